#pragma once
// How a numeric parameter writes its number: the arguments of format_number.
#include <cfloat>
#include <cmath>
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
    // A bound that a refusal names: always a finite number. Where Format would
    // say "no value" (the largest float, the largest double and beyond) or
    // "inf", the next double towards 0 is said, which its digits round to the
    // same; NaN, which bounds nothing, is said as 0.
    std::string FormatBound(double x) const {
        if (std::isnan(x)) x = 0.0;
        if (std::fabs(x) >= DBL_MAX) x = std::copysign(DBL_MAX, x);
        if (std::fabs(x) >= DBL_MAX || std::fabs(x) == double(FLT_MAX)) x = std::nextafter(x, 0.0);
        return Format(x);
    }
};

} // namespace k2200
