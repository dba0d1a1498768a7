#pragma once
// The sensor of an AC (vibration) channel: ICP power, sensitivity, unit,
// mounting angle, the DC channel paired with it and a name; for a sensor that
// belongs to a measuring device which reports its own channels, the device's
// serial number and channel kind, from which sensitivity and unit derive.
// A plain record copied by value; stored as a block and as a JSON object.
#include <cfloat>
#include <cstdint>
#include <string>
#include <utility>

#include "core/units/Unit.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;
struct SensorDescription;

struct Sensor {
    static constexpr uint32_t kRecordSize = 212;
    // Bytes of a stored name.
    static constexpr size_t kNameSize = 128;
    // Block length of a default sensor: own sensor, empty name.
    static constexpr uint32_t kBaseBlockSize = 42 + Unit::kSerializedSize;
    static constexpr uint8_t kNoDcChannel = 255;

    // Source types.
    static constexpr uint32_t kSourceOwn = 0;
    static constexpr uint32_t kSourceDevice = 1;

    // Device channel kinds (source channel).
    enum : uint32_t {
        kKindZ = 0,
        kKindY = 1,
        kKindX = 2,
        kKindPressure = 3,
        kKindMagnetic = 4,
        kKindFrequency = 5,
    };

    // The largest valid board sample (24-bit 0x7E0000) in mV of the 13800 mV
    // full scale: 13584.3766 mV.
    static double MaxBoardMillivolts();

    Sensor() = default;
    Sensor(bool icpOn, float sens, const Unit& sensUnit) : icp(icpOn), sensitivity(sens), unit(sensUnit) {}

    // ---- source ----
    bool IsFromSource() const { return sourceType == kSourceDevice; }
    bool IsOwn() const { return sourceType != kSourceDevice; }
    bool IsPlain() const { return sourceType == kSourceOwn; }
    uint32_t GetSourceType() const { return sourceType; }
    // The device channel kind of a sensor from the source, else -1.
    int64_t GetSourceChannel() const { return IsFromSource() ? int64_t{sourceChannel} : -1; }
    // (from the source, serial number).
    std::pair<bool, uint32_t> GetSourceInfo() const { return {IsFromSource(), sourceSerial}; }

    // ---- effective values ----
    // Own sensor: the stored sensitivity. From the source: derived from the
    // device channel kind (mV per unit), times the source sensitivity for the
    // acceleration kinds 0-2; 1 for the other kinds.
    double GetSensitivity() const;
    // Own sensor: the stored unit. From the source: g for kinds 0-2, Pa, T, Hz for
    // kinds 3-5, no unit for others.
    Unit GetUnit() const;
    // FLT_MAX (not set) for a sensor from the source.
    float GetAngle() const { return IsFromSource() ? FLT_MAX : angle; }
    // 255 (none) for a sensor from the source.
    uint8_t GetDcChannel() const { return IsFromSource() ? kNoDcChannel : dcChannel; }
    // False for a sensor from the source.
    bool IsIcpOn() const { return IsFromSource() ? false : icp; }
    // From the source, kinds 0-2: mV per m/s^2 of the channel's range; else 1.
    double GetVoltsPerUnit() const;
    // From the source, kinds 0-2: the range in m/s^2; else the board's full
    // scale in mV.
    double GetFullScale() const;

    // For a sensor from the source: ICP off, the derived sensitivity and unit,
    // angle and DC channel not set, and the applied flag set. Nothing otherwise.
    void ApplySourceSettings();
    // All fields of other; a serial number of 0 in other keeps this one's.
    void AssignKeepingSerial(const Sensor& other);

    // ---- comparison ----
    // Every field but the reserved word and the applied flag.
    bool operator==(const Sensor& other) const;
    bool operator!=(const Sensor& other) const { return !(*this == other); }
    // The same physical sensor (see the definition for the rules by source type).
    bool IsSameSensor(const Sensor& other) const;
    bool SameNameAndNumber(const Sensor& other) const {
        return name == other.name && sensorNumber == other.sensorNumber;
    }
    bool SameName(const Sensor& other) const { return name == other.name; }

    // ---- descriptions ----
    // ICP, sensitivity, unit, name and the source fields of the description.
    void FromDescription(const SensorDescription& description);

    // ---- stored forms ----
    // Block: length, reserved word, ICP, sensitivity, angle, unit block (the
    // invalid unit for a sensor from a source whose settings are not applied),
    // DC channel, name (count and at most 128 bytes), sensor number, source
    // type, serial number, source channel, for a source type other than 0 the
    // unit block again, source sensitivity. Reading starts from the defaults;
    // fields behind the block's end keep them, a longer name keeps its first
    // 128 bytes (the rest is skipped), a newer writer's trailing fields are
    // skipped. Failures leave the stream's result code (20 for a field cut short).
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t SerializedSize() const;
    // {"name", "icp", "sensitivity", "unit", "source type", "source_sn",
    // "source_channel", "source_sensitivity"}.
    void ToJson(Json::Value& value) const;
    // Members missing or of the wrong type keep their fields; the name keeps at
    // most 127 bytes (whole characters). False when value is not an object.
    bool FromJson(const Json::Value& value);

    // ---- texts (UTF-8) ----
    // Own sensor: "<sensitivity> mV / <unit>"; from the source: "wired" (in the
    // active language), the serial number, " / " and the axis; otherwise empty.
    std::string ToText() const;
    // "<name> (<ToText>)", or ToText alone without a name.
    std::string ToTextWithName() const;

    uint32_t recordSize = kRecordSize;  // not stored
    uint32_t reserved = 0;              // stored and read back, used by nothing
    bool icp = true;
    float sensitivity = 100.0f;         // mV per unit
    float angle = FLT_MAX;              // degrees; FLT_MAX: not set
    Unit unit = kG;
    uint8_t dcChannel = kNoDcChannel;   // 0-3, 255 none
    std::string name;                   // narrow, at most 128 bytes stored
    uint32_t sensorNumber = 0;
    uint32_t sourceType = kSourceOwn;
    uint32_t sourceSerial = 0;
    uint32_t sourceChannel = 0;
    float sourceSensitivity = 1.0f;     // correction of the derived sensitivity
    bool sourceApplied = false;         // in memory only
};

} // namespace k2200
