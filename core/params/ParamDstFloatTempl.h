#pragma once
// Numeric parameters with a number format: the value is shown by
// format_number with the format's significant digits and flags, and read by the
// text conversion of its type (a text that is no number throws InvalidText).
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/exceptions/TextConversionError.h"
#include "core/params/BeyondRange.h"
#include "core/params/NumberFormat.h"
#include "core/params/ParamDstTemplate.h"
#include "core/text/NumberText.h"

namespace k2200 {

// T is float, double or int.
template <class T>
class ParamDstFloatTempl : public ParamDstTemplate<T> {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int32_t>);

public:
    ParamDstFloatTempl(T* bound, const NumberFormat& format)
        : ParamDstTemplate<T>(bound), format_(format) {}

    std::string FormatValue(const T& value) const override { return format_.Format(double(value)); }
    T ParseValue(const std::string& text) const override { return ParseNumber(text); }

    const NumberFormat& GetNumberFormat() const { return format_; }

protected:
    // The text read by the conversion of T (an integer read whole and
    // exactly); in place of the conversion's own error the bound a number
    // beyond T passed, else InvalidText.
    T ParseNumber(const std::string& text) const {
        if constexpr (std::is_same_v<T, int32_t>) {
            return parse_typed_integer<T>(*this, text);
        } else {
            try {
                if constexpr (std::is_same_v<T, float>)
                    return text_to_float(text);
                else
                    return text_to_double(text);
            } catch (const Exceptions::TextConversionError&) {
                throw_refused_number<T>(*this, text, format_);
            }
        }
    }

private:
    NumberFormat format_;
};

// Entered without a sign key.
template <class T>
class ParamDstUFloatTempl : public ParamDstFloatTempl<T> {
public:
    using ParamDstFloatTempl<T>::ParamDstFloatTempl;
    int32_t GetEditKind() const override { return kEditUnsignedReal; }
};

// Entered with a sign.
template <class T>
class ParamDstSFloatTempl : public ParamDstFloatTempl<T> {
public:
    using ParamDstFloatTempl<T>::ParamDstFloatTempl;
    int32_t GetEditKind() const override { return kEditSignedReal; }
};

} // namespace k2200
