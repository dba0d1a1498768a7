#pragma once
// Numeric parameters shown in a display unit: the frequency template scales by
// a multiplier and names a unit text owned by the caller; the value-with-unit
// template converts linearly between the stored unit and the display unit.
#include <cmath>
#include <cstdint>
#include <limits>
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

// A number computed in double as the value type: ints round to the nearest;
// false when it does not fit (a finite number that overflows the type).
template <class T>
bool to_value_type(double x, T& out) {
    if constexpr (std::is_same_v<T, int32_t>) {
        if (!std::isfinite(x)) return false;
        const double r = std::nearbyint(x);
        if (r < double(std::numeric_limits<int32_t>::min()) ||
            r > double(std::numeric_limits<int32_t>::max()))
            return false;
        out = int32_t(r);
        return true;
    } else {
        if (std::isfinite(x) && std::fabs(x) > double(std::numeric_limits<T>::max())) return false;
        out = T(x);
        return true;
    }
}

} // namespace param_detail

// T is float, double or int. Shown as value x multiplier; typed text is divided
// by the multiplier.
template <class T>
class ParamDstFreqTempl : public ParamDstUFloatTempl<T> {
public:
    ParamDstFreqTempl(T* bound, const NumberFormat& format, const UnitScaling& scaling)
        : ParamDstUFloatTempl<T>(bound, format), scaling_(scaling) {}

    std::string FormatValue(const T& value) const override {
        return this->GetNumberFormat().Format(double(value) * Scale());
    }
    T ParseValue(const std::string& text) const override {
        const T parsed = this->ParseNumber(text);
        const double scale = Scale();
        if (scale == 1.0) return parsed;
        T value{};
        if (!param_detail::to_value_type(double(parsed) / scale, value))
            throw Exceptions::InvalidText(this);
        return value;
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
    double Scale() const { return param_detail::usable_scale(double(scaling_.multiplier)); }

private:
    UnitScaling scaling_;
};

// Stored in one unit, shown in another: shown = value x multiplier + offset.
// Units that do not convert show the value as stored.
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
        return this->GetNumberFormat().Format(double(value) * Multiplier() + double(offset_));
    }
    T ParseValue(const std::string& text) const override {
        const T parsed = this->ParseNumber(text);
        T value{};
        if (!param_detail::to_value_type((double(parsed) - double(offset_)) / Multiplier(), value))
            throw Exceptions::InvalidText(this);
        return value;
    }
    std::string GetUnitText() const override { return unitText_; }

    float GetMultiplier() const { return multiplier_; }
    float GetOffset() const { return offset_; }

private:
    double Multiplier() const { return param_detail::usable_scale(double(multiplier_)); }

    float multiplier_ = 1.0f;
    float offset_ = 0.0f;
    std::string unitText_;
};

} // namespace k2200
