#pragma once
// Section "Keyboard": the captions of the on-screen keyboard's special keys
// and its nine rows of character keys (a row lists its keys separated by
// blanks; a key's first character is its caption, the rest its alternatives).
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class KeyboardSection : public TextSection {
public:
    KeyboardSection();

    std::string Enter;
    std::string Esc;
    std::string Back;
    std::string Shift;
    std::string Caps;
    std::string Symbols;
    std::string Left;
    std::string Right;
    std::string Delete;
    std::string lower1;
    std::string lower2;
    std::string lower3;
    std::string upper1;
    std::string upper2;
    std::string upper3;
    std::string symbols1;
    std::string symbols2;
    std::string symbols3;
};

extern KeyboardSection Keyboard;

} // namespace k2200::texts
