#pragma once
// A double with its unit. Stored as a 48-byte block (the value, then the unit
// block) and as the JSON object {"value", "unit"}.
#include <cstdint>
#include <string>

#include "core/units/Unit.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

class ValueWithUnit {
public:
    static constexpr uint32_t kSerializedSize = 48;

    ValueWithUnit() = default;
    ValueWithUnit(double value, const k2200::Unit& unit) : value_(value), unit_(unit) {}

    double Value() const { return value_; }
    const k2200::Unit& Unit() const { return unit_; }
    void SetValue(double value) { value_ = value; }
    void Set(double value, const k2200::Unit& unit) {
        value_ = value;
        unit_ = unit;
    }
    // Value 0 and the default unit.
    void Reset() { *this = ValueWithUnit(); }

    // Values equal (two NaNs count as equal) and units equal.
    bool operator==(const ValueWithUnit& other) const;
    bool operator!=(const ValueWithUnit& other) const { return !(*this == other); }

    bool HasUnit() const { return !unit_.IsNone(); }
    bool IsSet() const { return HasUnit(); }
    // Has a unit and the value is above x.
    bool IsAbove(double x) const { return HasUnit() && value_ > x; }
    bool IsPositive(double x) const { return IsAbove(x); }
    bool IsFrequency() const { return unit_.QuantityClass() == kQuantityFrequency; }
    bool IsVelocity() const { return unit_.QuantityClass() == kQuantityVelocity; }

    // The value in the target unit; throws std::runtime_error "unit conversion
    // error" when the units do not convert.
    ValueWithUnit ConvertTo(const k2200::Unit& target) const;
    // As ConvertTo, but a circumferential speed and a rotation convert into each
    // other through the diameter when the plain conversion fails. A diameter
    // without unit or not above 0 throws "undefined diameter".
    ValueWithUnit ConvertTo(const k2200::Unit& target, const ValueWithUnit& diameter) const;
    ValueWithUnit ConvertWithDiameter(const k2200::Unit& target, const ValueWithUnit& diameter) const {
        return ConvertTo(target, diameter);
    }

    // The value formatted as format_number does, a blank and the unit's text.
    std::string ToText(int digits, bool stripZeros, bool engineering, bool smallExtraDigits) const;

    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    static constexpr uint32_t SerializedSize() { return kSerializedSize; }
    void ToJson(Json::Value& value) const;
    // Members that are missing or of the wrong type keep their values; false
    // when value is not an object.
    bool FromJson(const Json::Value& value);

private:
    double value_ = 0.0;
    k2200::Unit unit_;
};

} // namespace k2200
