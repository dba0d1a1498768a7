#pragma once
// The refusal of a typed number that its field's type cannot hold: said as a
// bound passed, not as text that is no number. The bound is the field's own
// limit where its check has one at the type's end, else the type's end.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "core/exceptions/ParamException.h"
#include "core/params/ParamDstTemplate.h"
#include "core/text/NumberText.h"

namespace k2200 {

// Throws for text, which the conversion of T refused: MustBeLessOrEq or
// MustBeGreaterOrEq when its number lies beyond T, else InvalidText.
template <class T>
[[noreturn]] void throw_refused_number(const ParamDstTemplate<T>& param, const std::string& text) {
    static_assert(std::is_arithmetic_v<T>);
    const T high = std::numeric_limits<T>::max();
    const T low = std::is_integral_v<T> ? std::numeric_limits<T>::min() : T(-high);
    const int side = number_beyond(text, double(low), double(high), std::is_integral_v<T>);
    if (side == 0) throw Exceptions::InvalidText(&param);
    const T end = side > 0 ? high : low;
    try {
        param.CheckValue(end);
    } catch (const Exceptions::LimitExcess&) {
        throw;
    } catch (...) {
        // Not a limit: the type's end says more.
    }
    // The largest float is shown as "no value": the bound is said as the
    // next float towards 0, which its digits round to the same.
    T shown = end;
    if constexpr (std::is_floating_point_v<T>) shown = std::nextafter(end, T(0));
    if (side > 0) throw Exceptions::MustBeLessOrEq(&param, param.FormatValue(shown));
    throw Exceptions::MustBeGreaterOrEq(&param, param.FormatValue(shown));
}

} // namespace k2200
