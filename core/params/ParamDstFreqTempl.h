#pragma once
// Numeric parameters shown in a display unit: the frequency template scales by
// a multiplier and names a unit text owned by the caller; the value-with-unit
// template converts linearly between the stored unit and the display unit.
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/params/ParamDstFloatTempl.h"
#include "core/text/UnitCaption.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

// Display scaling of a frequency parameter.
struct UnitScaling {
    float multiplier = 1.0f;
    uint32_t word1 = 0;                   // carried unchanged
    const std::string* unitText = nullptr;  // owned by the caller; may be null
    uint32_t word2 = 0;                   // carried unchanged
};

namespace param_detail {

// A scale that would lose the value (0, NaN, infinity) scales nothing.
inline double usable_scale(double multiplier) {
    return (multiplier == 0.0 || !std::isfinite(multiplier)) ? 1.0 : multiplier;
}
inline float usable_scale(float multiplier) {
    return (multiplier == 0.0f || !std::isfinite(multiplier)) ? 1.0f : multiplier;
}

} // namespace param_detail

// T is float, double or int. Shown as value x multiplier; typed text is divided
// by the multiplier, in the arithmetic of T: an int parameter multiplies by the
// whole part of the multiplier in integers and divides truncating toward zero
// (a multiplier below 1 scales nothing); a float one computes in single
// precision; a double one in double precision.
template <class T>
class ParamDstFreqTempl : public ParamDstUFloatTempl<T> {
public:
    ParamDstFreqTempl(T* bound, const NumberFormat& format, const UnitScaling& scaling)
        : ParamDstUFloatTempl<T>(bound, format), scaling_(scaling) {}

    std::string FormatValue(const T& value) const override {
        return this->GetNumberFormat().Format(Shown(value));
    }
    T ParseValue(const std::string& text) const override {
        const T parsed = this->ParseNumber(text);
        if constexpr (std::is_same_v<T, int32_t>) {
            return parsed / WholeFactor();
        } else if constexpr (std::is_same_v<T, float>) {
            const float value = parsed / param_detail::usable_scale(scaling_.multiplier);
            // A finite text that the division takes beyond float is no value.
            if (std::isfinite(parsed) && !std::isfinite(value)) throw Exceptions::InvalidText(this);
            return value;
        } else {
            const double value = parsed / param_detail::usable_scale(double(scaling_.multiplier));
            if (std::isfinite(parsed) && !std::isfinite(value)) throw Exceptions::InvalidText(this);
            return value;
        }
    }
    // The unit text, "???" without one.
    std::string GetUnitText() const override {
        return scaling_.unitText ? *scaling_.unitText : std::string("???");
    }

    const UnitScaling& GetScaling() const { return scaling_; }

protected:
    // "<label> [<unit text>]", for the captions of the concrete classes.
    std::string CaptionWithUnit(const std::string& label) const {
        return label_with_unit(label, GetUnitText());
    }

    // The shown number of a stored value, computed as the template says.
    double Shown(const T& value) const {
        if constexpr (std::is_same_v<T, int32_t>) {
            // In 64 bits: the product of two ints cannot overflow there.
            return double(int64_t(value) * int64_t(WholeFactor()));
        } else if constexpr (std::is_same_v<T, float>) {
            const float shown = value * param_detail::usable_scale(scaling_.multiplier);
            return double(shown);
        } else {
            return value * param_detail::usable_scale(double(scaling_.multiplier));
        }
    }

private:
    // The whole part of the multiplier; a part below 1 (which would divide by
    // zero or change the sign) counts as 1.
    int32_t WholeFactor() const {
        const float m = scaling_.multiplier;
        if (!(m >= 1.0f) || m >= 2147483648.0f) return 1;
        return int32_t(m);
    }

    UnitScaling scaling_;
};

// Stored in one unit, shown in another: shown = value x multiplier + offset,
// computed in single precision both ways. Units that do not convert show the
// value as stored.
template <class T>
class ParamDstValueWithUnitTempl : public ParamDstUFloatTempl<T> {
    static_assert(std::is_same_v<T, float>);

public:
    ParamDstValueWithUnitTempl(T* bound, const NumberFormat& format, const Unit& storedUnit,
                               const Unit& displayUnit)
        : ParamDstUFloatTempl<T>(bound, format), unitText_(displayUnit.ToText()) {
        double factor = 1.0;
        double offset = 0.0;
        if (get_conversion(storedUnit, displayUnit, factor, offset)) {
            multiplier_ = float(factor);
            offset_ = float(offset);
        }
    }

    std::string FormatValue(const T& value) const override {
        const float shown = value * Multiplier() + offset_;
        return this->GetNumberFormat().Format(double(shown));
    }
    T ParseValue(const std::string& text) const override {
        const float parsed = this->ParseNumber(text);
        const float value = (parsed - offset_) / Multiplier();
        if (std::isfinite(parsed) && !std::isfinite(value)) throw Exceptions::InvalidText(this);
        return value;
    }
    std::string GetUnitText() const override { return unitText_; }

    float GetMultiplier() const { return multiplier_; }
    float GetOffset() const { return offset_; }

private:
    float Multiplier() const { return param_detail::usable_scale(multiplier_); }

    float multiplier_ = 1.0f;
    float offset_ = 0.0f;
    std::string unitText_;
};

} // namespace k2200
