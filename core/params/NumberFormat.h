#pragma once
// How a numeric parameter writes its number: the arguments of format_number.
#include <cstdint>
#include <string>

#include "core/text/NumberText.h"

namespace k2200 {

struct NumberFormat {
    int32_t digits = 3;
    bool stripZeros = true;
    bool engineering = false;
    bool smallExtraDigits = false;

    std::string Format(double x) const {
        return format_number(x, digits, stripZeros, engineering, smallExtraDigits);
    }
};

} // namespace k2200
