#pragma once
// Section "BufferError": the texts of the set-up result codes of a
// measurement (0 no error ... 11 unsupported sensor type), keyed "E1" for
// code 0 up to "E12" for code 11, and "Eunknown" for any other code.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BufferErrorSection : public TextSection {
public:
    BufferErrorSection();

    std::string E1;
    std::string E2;
    std::string E3;
    std::string E4;
    std::string E5;
    std::string E6;
    std::string E7;
    std::string E8;
    std::string E9;
    std::string E10;
    std::string E11;
    std::string E12;
    std::string Eunknown;

    // The text of a set-up result code in the active language.
    const std::string& ForCode(int code) const;
};

extern BufferErrorSection BufferError;

} // namespace k2200::texts
