#include "core/sensors/Sensor.h"

#include <json/value.h>

#include "core/sensors/SensorDescription.h"
#include "core/sensors/SensorHelpers.h"
#include "core/sensors/SensorJson.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"
#include "core/texts/CoreTexts.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

// Ranges of the acceleration channels of a measuring device, in m/s^2.
constexpr double kRangeZ = 489.0;
constexpr double kRangeXY = 154.0;

bool is_acceleration_kind(uint32_t kind) { return kind <= Sensor::kKindX; }

double kind_range(uint32_t kind) { return kind == Sensor::kKindZ ? kRangeZ : kRangeXY; }

Unit kind_unit(uint32_t kind) {
    switch (kind) {
        case Sensor::kKindZ:
        case Sensor::kKindY:
        case Sensor::kKindX: return kG;
        case Sensor::kKindPressure: return kPa;
        case Sensor::kKindMagnetic: return kTesla;
        case Sensor::kKindFrequency: return kHz;
        default: return kNoUnit;
    }
}

// The derived sensitivity of a device channel kind, in mV per unit of the kind.
double kind_sensitivity(uint32_t kind, float sourceSensitivity) {
    if (!is_acceleration_kind(kind)) return 1.0;
    const double f = get_conversion_factor(kind_unit(kind), kMPerS2);
    const float base = static_cast<float>(f * Sensor::MaxBoardMillivolts() / kind_range(kind));
    return static_cast<double>(base) * static_cast<double>(sourceSensitivity);
}

// A nested unit block, when the block still has room for one.
bool read_unit(BlockReader& reader, Stream& stream, Unit& unit) {
    if (!reader.HasMore()) return true;
    if (unit.Read(stream)) return true;
    // The data ended inside this block, not merely before a new one.
    if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
    return false;
}

} // namespace

double Sensor::MaxBoardMillivolts() { return 13800.0 / 8388607.0 * 8257536.0; }

double Sensor::GetSensitivity() const {
    if (!IsFromSource()) return sensitivity;
    return kind_sensitivity(sourceChannel, sourceSensitivity);
}

Unit Sensor::GetUnit() const { return IsFromSource() ? kind_unit(sourceChannel) : unit; }

// no program calls this: the sensitivity is read from the sensor's own fields
double Sensor::GetVoltsPerUnit() const {
    if (IsFromSource() && is_acceleration_kind(sourceChannel)) return MaxBoardMillivolts() / kind_range(sourceChannel);
    return 1.0;
}

double Sensor::GetFullScale() const {
    if (IsFromSource() && is_acceleration_kind(sourceChannel)) return kind_range(sourceChannel);
    return MaxBoardMillivolts();
}

void Sensor::ApplySourceSettings() {
    if (!IsFromSource()) return;
    icp = false;
    sensitivity = static_cast<float>(kind_sensitivity(sourceChannel, sourceSensitivity));
    unit = kind_unit(sourceChannel);
    angle = FLT_MAX;
    dcChannel = kNoDcChannel;
    sourceApplied = true;
}

// no program calls this: sensors are copied whole
void Sensor::AssignKeepingSerial(const Sensor& other) {
    const uint32_t serial = sourceSerial;
    *this = other;
    if (other.sourceSerial == 0) sourceSerial = serial;
}

bool Sensor::operator==(const Sensor& other) const {
    return icp == other.icp && sensitivity == other.sensitivity && angle == other.angle &&
           unit == other.unit && dcChannel == other.dcChannel && name == other.name &&
           sensorNumber == other.sensorNumber && sourceType == other.sourceType &&
           sourceSerial == other.sourceSerial && sourceChannel == other.sourceChannel &&
           sourceSensitivity == other.sourceSensitivity;
}

// no program calls this: one of the sensor record's comparisons
bool Sensor::IsSameSensor(const Sensor& other) const {
    if (sourceType != other.sourceType) return false;
    if (sourceType == kSourceDevice) {
        if (sourceSerial != other.sourceSerial || sourceChannel != other.sourceChannel ||
            sourceSensitivity != other.sourceSensitivity)
            return false;
    } else if (sourceType == kSourceOwn) {
        if (icp != other.icp || differs_by_percent(sensitivity, other.sensitivity, 10.0) ||
            angle != other.angle || unit != other.unit || dcChannel != other.dcChannel)
            return false;
    } else {
        return true;
    }
    return SameNameAndNumber(other);
}

void Sensor::FromDescription(const SensorDescription& d) {
    icp = d.icp;
    sensitivity = d.sensitivity;
    unit = d.unit;
    name = d.name;
    sourceType = d.sourceType;
    sourceSerial = d.sourceSerial;
    sourceChannel = d.sourceChannel;
    sourceSensitivity = d.sourceSensitivity;
}

// ---- block ----

uint32_t Sensor::SerializedSize() const {
    const uint32_t second = sourceType != kSourceOwn ? Unit::kSerializedSize : 0;
    return kBaseBlockSize + static_cast<uint32_t>(bounded_length(name, kNameSize)) + second;
}

bool Sensor::Write(Stream& stream) const {
    // Until the device's settings are applied, older readers (which know only
    // the first unit) must not take the record's unit for the device's.
    const bool hasSecondUnit = sourceType != kSourceOwn;
    const Unit& first = hasSecondUnit && !sourceApplied ? kInvalidUnit : unit;
    BlockWriter w;
    return w.Open(stream, SerializedSize()) && w.WriteU32(reserved) && w.WriteBool(icp) &&
           w.WriteF32(sensitivity) && w.WriteF32(angle) && first.Write(stream) && w.WriteU8(dcChannel) &&
           w.WriteChars(name, kNameSize) && w.WriteU32(sensorNumber) && w.WriteU32(sourceType) &&
           w.WriteU32(sourceSerial) && w.WriteU32(sourceChannel) && (!hasSecondUnit || unit.Write(stream)) &&
           w.WriteF32(sourceSensitivity) && w.Close();
}

bool Sensor::Read(Stream& stream) {
    *this = Sensor();
    BlockReader r;
    if (!r.Open(stream) || !r.ReadU32(reserved) || !r.ReadBool(icp) || !r.ReadF32(sensitivity) ||
        !r.ReadF32(angle) || !read_unit(r, stream, unit))
        return false;
    // A name longer than the field keeps its first bytes; the rest is read
    // past, so the fields after it stay in place.
    if (!r.ReadU8(dcChannel) || !r.ReadChars(name, kNameSize) || !r.ReadU32(sensorNumber) ||
        !r.ReadU32(sourceType) || !r.ReadU32(sourceSerial) || !r.ReadU32(sourceChannel))
        return false;
    if (sourceType != kSourceOwn && !read_unit(r, stream, unit)) return false;
    return r.ReadF32(sourceSensitivity) && r.Close();
}

// ---- JSON ----

void Sensor::ToJson(Json::Value& value) const {
    value = Json::Value(Json::objectValue);
    sensor_json::write_common(*this, value);
}

bool Sensor::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    sensor_json::read_common(*this, value);
    return true;
}

// ---- texts ----

std::string Sensor::ToText() const {
    if (sourceType == kSourceOwn) return sensitivity_text(sensitivity) + " mV / " + unit.ToText();
    if (sourceType == kSourceDevice)
        return core_texts().Wired.Get() + " " + std::to_string(sourceSerial) + " / " + axis_text(sourceChannel);
    return std::string();
}

std::string Sensor::ToTextWithName() const {
    if (name.empty()) return ToText();
    return sensor_name_utf8(name) + " (" + ToText() + ")";
}

} // namespace k2200
