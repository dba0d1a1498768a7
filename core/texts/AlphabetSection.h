#pragma once
// Section "Alphabet": the on-screen keypad's ten digit keys.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class AlphabetSection : public TextSection {
public:
    AlphabetSection();

    // The keypad's key texts by digit: the digit, "@", the characters the
    // key enters, "@", the short caption shown after the digit.
    std::string Digits[10];
};

extern AlphabetSection Alphabet;

} // namespace k2200::texts
