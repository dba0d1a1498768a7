/*
 * Converts, formats, stores and loads a number paired with its unit. Conversions ask
 * get_conversion for a factor and an offset and return a new object. The overload with a diameter
 * works in metres, m/s and Hz, then hands the last step back to the plain overload. Write and Read
 * nest the unit's block inside the value's own.
 */
#include "core/units/ValueWithUnit.h"

#include "core/json/Json.h"

#include <limits>
#include <stdexcept>

#include <json/json.h>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/text/NumberText.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

bool ValueWithUnit::operator==(const ValueWithUnit& other) const {
    // Nothing is converted first: 1 inch and 0.0254 m are unequal.
    return equal_or_both_nan(value_, other.value_) && unit_ == other.unit_;
}

ValueWithUnit ValueWithUnit::ConvertTo(const k2200::Unit& target) const {
    if (unit_ == target) return *this;
    double factor, offset;
    if (!get_conversion(unit_, target, factor, offset)) throw std::runtime_error("unit conversion error");
    // The factor applies before the offset: with 1.8 and 32, a value of 100 becomes 212.
    return ValueWithUnit(value_ * factor + offset, target);
}

ValueWithUnit ValueWithUnit::ConvertTo(const k2200::Unit& target, const ValueWithUnit& diameter) const {
    double factor, offset;
    // The diameter is looked at only after the plain conversion fails, so it may be unset between
    // convertible units.
    if (unit_ == target || get_conversion(unit_, target, factor, offset)) return ConvertTo(target);
    if (!diameter.IsAbove(0.0)) throw std::runtime_error("undefined diameter");

    // A circumferential speed turned into a rotation...
    double vf, vo, df, dOff, tf, tOff;
    if (get_conversion(unit_, kMPerS, vf, vo) && get_conversion(diameter.unit_, kMeter, df, dOff) &&
        get_conversion(kHz, target, tf, tOff)) {
        const double v = value_ * vf + vo;
        const double d = diameter.value_ * df + dOff;
        // Speed over circumference gives turns per second: 3.1416 m/s on a 0.5 m diameter is 2 Hz.
        return ValueWithUnit(v / (d * kPi), kHz).ConvertTo(target);
    }
    // ...or a rotation into a circumferential speed.
    const double f = ConvertTo(kHz).Value();
    // A diameter whose unit does not convert to metres throws here; 2 Hz on 0.5 m gives 3.1416
    // m/s.
    const double d = diameter.ConvertTo(kMeter).Value();
    return ValueWithUnit(kPi * d * f, kMPerS).ConvertTo(target);
}

std::string ValueWithUnit::ToText(int digits, bool stripZeros, bool engineering,
                                  bool smallExtraDigits) const {
    return format_number(value_, digits, stripZeros, engineering, smallExtraDigits) + " " + unit_.ToText();
}

bool ValueWithUnit::Write(Stream& stream) const {
    BlockWriter writer;
    return writer.Open(stream, kSerializedSize) && writer.WriteF64(value_) && unit_.Write(stream) &&
           writer.Close();
}

bool ValueWithUnit::Read(Stream& stream) {
    *this = ValueWithUnit();
    BlockReader reader;
    if (!reader.Open(stream) || !reader.ReadF64(value_)) return false;
    // A block that ends after the value is accepted and keeps the default unit set above.
    if (reader.HasMore() && !unit_.Read(stream)) {
        // The data ended inside this block, not merely before a new one.
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return reader.Close();
}

void ValueWithUnit::ToJson(Json::Value& value) const {
    value = Json::Value(Json::objectValue);
    value["value"] = Json::Value(value_);
    Json::Value unit;
    unit_.ToJson(unit);
    value["unit"] = unit;
}

bool ValueWithUnit::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    json_get_double(value["value"], value_);
    const Json::Value& unit = value["unit"];
    if (unit.isObject()) unit_.FromJson(unit);
    return true;
}

} // namespace k2200
