#pragma once
// The refusal of a typed number that its field's type cannot hold: said as a
// bound passed, not as text that is no number. The bound is the field's own
// limit where its check has one at the type's end, else the type's end.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "core/exceptions/ParamException.h"
#include "core/params/NumberFormat.h"
#include "core/params/ParamDstTemplate.h"
#include "core/text/NumberText.h"

namespace k2200 {

// Throws for text, which the conversion of T refused: MustBeLessOrEq or
// MustBeGreaterOrEq when its number lies beyond T, else InvalidText. The
// type's end is said in the typed number's own terms: an integer in full, a
// real with format (the field's display conversion does not apply to it).
template <class T>
[[noreturn]] void throw_refused_number(const ParamDstTemplate<T>& param, const std::string& text,
                                       [[maybe_unused]] const NumberFormat& format = NumberFormat{}) {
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
    std::string shown;
    if constexpr (std::is_floating_point_v<T>)
        shown = format.FormatBound(double(end));
    else
        shown = std::to_string(end);
    if (side > 0) throw Exceptions::MustBeLessOrEq(&param, shown);
    throw Exceptions::MustBeGreaterOrEq(&param, shown);
}

// What a user typed into an integer field of T: the whole text naming an
// integer in T's range exactly ("1e3" is 1000, "2.8e1" 28); anything else is
// refused by throw_refused_number, never cut to its leading digits.
template <class T>
T parse_typed_integer(const ParamDstTemplate<T>& param, const std::string& text) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    int64_t value = 0;
    if (text_to_exact_int64(text, value) && value >= int64_t(std::numeric_limits<T>::min()) &&
        value <= int64_t(std::numeric_limits<T>::max()))
        return T(value);
    throw_refused_number(param, text);
}

} // namespace k2200
