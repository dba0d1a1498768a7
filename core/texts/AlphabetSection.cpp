#include "core/texts/AlphabetSection.h"

namespace k2200::texts {

AlphabetSection::AlphabetSection() : TextSection("Alphabet") {
    AddText(Digits[0], "0", "0@0.,;-+_/?!:<>%@.,;");
    AddText(Digits[1], "1", "1@ 1@space");
    AddText(Digits[2], "2", "2@abc2@abc");
    AddText(Digits[3], "3", "3@def3@def");
    AddText(Digits[4], "4", "4@ghi4@ghi");
    AddText(Digits[5], "5", "5@jkl5@jkl");
    AddText(Digits[6], "6", "6@mno6@mno");
    AddText(Digits[7], "7", "7@pqrs7@pqrs");
    AddText(Digits[8], "8", "8@tuv8@tuv");
    AddText(Digits[9], "9", "9@wxyz9@wxyz");
}

AlphabetSection Alphabet;

} // namespace k2200::texts
