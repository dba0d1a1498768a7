#pragma once
// One key of the phone-style keypad: the characters repeated presses cycle
// through, and the caption and second text its soft button shows.
#include <cstdint>
#include <string>
#include <string_view>

struct KeypadKey {
    std::int32_t digit = 0;
    std::int32_t count = 0; // characters in `characters`
    std::string characters;
    std::string caption;
    std::string subText;

    // From an alphabet text "digit@characters@letters" without the excluded
    // characters: caption = the digit, and the letters on a second line when
    // there are any; characters and caption in upper (lower) case. A text that
    // does not split into exactly three non-empty parts leaves the key unchanged.
    void LoadUpper(std::string_view text, std::string_view excluded);
    void LoadLower(std::string_view text, std::string_view excluded);
    // The digit with extra characters: caption the digit, second text the extras.
    void SetNumeric(std::int32_t digitValue, std::string_view extra);

private:
    bool Load(std::string_view text, std::string_view excluded);
};

