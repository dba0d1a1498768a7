#pragma once
// The answer of a limit check: the alarm level of the zone that holds a value,
// the range of that zone as text, a label and a zone letter; and a border
// between zones with the level whose colour it is drawn in.
#include <string>

namespace k2200 {

class AlarmLevel;

class AlarmZone {
public:
    // The empty zone: no level, empty texts, letter 0 (no limits).
    AlarmZone() = default;
    // lower -DBL_MAX or upper DBL_MAX leave that side open. The range text is
    // "> lower, < upper", "> lower", "< upper" or empty, each border written
    // with three significant digits.
    AlarmZone(const AlarmLevel* level, double lower, double upper, std::string label, char16_t letter);

    const AlarmLevel* GetLevel() const { return level_; }
    const std::string& GetRangeText() const { return rangeText_; }
    const std::string& GetLabel() const { return label_; }
    char16_t GetLetter() const { return letter_; }
    double GetLower() const { return lower_; }
    double GetUpper() const { return upper_; }
    bool IsEmpty() const { return level_ == nullptr && letter_ == 0; }

    void SetLabel(std::string label) { label_ = std::move(label); }
    void SetLetter(char16_t letter) { letter_ = letter; }

private:
    const AlarmLevel* level_ = nullptr;  // in the window's level table
    double lower_ = 0.0;
    double upper_ = 0.0;
    std::string rangeText_;
    std::string label_;
    char16_t letter_ = 0;
};

struct LimitBorder {
    double value = 0.0;
    const AlarmLevel* level = nullptr;  // in the window's level table
};

} // namespace k2200
