#pragma once
// The description of a DC channel: sensitivity, offset, mounting angle, unit,
// name and channel number. A plain record; stored as a block.
#include <cfloat>
#include <cstdint>
#include <string>

#include "core/units/Unit.h"

namespace k2200 {

class Stream;
struct SensorDescription;

struct ChannelSettings {
    static constexpr uint32_t kRecordSize = 184;
    static constexpr size_t kNameSize = 128;
    // Block length with an empty name.
    static constexpr uint32_t kBaseBlockSize = 24 + Unit::kSerializedSize;

    // Every stored field equal.
    bool operator==(const ChannelSettings& other) const;
    bool operator!=(const ChannelSettings& other) const { return !(*this == other); }
    // Other's sensitivity and offset each within +-10 % of this one's; equal
    // angle, unit, name and channel number.
    bool IsSameChannel(const ChannelSettings& other) const;
    bool SameNameAndNumber(const ChannelSettings& other) const {
        return name == other.name && channelNumber == other.channelNumber;
    }
    bool SameName(const ChannelSettings& other) const { return name == other.name; }

    // Sensitivity, offset, unit and name of the description.
    void FromDescription(const SensorDescription& description);

    // Block: length, sensitivity, offset, angle, unit block, name (count and at
    // most 128 bytes), channel number. Read as the sensor block is.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t SerializedSize() const;

    // UTF-8: "<sensitivity> mV / <unit>", then ", <offset> mV" for an offset.
    std::string ToText() const;
    // "<name> (<ToText>)", or ToText alone without a name.
    std::string ToTextWithName() const;

    uint32_t recordSize = kRecordSize;  // not stored
    float sensitivity = 1.0f;           // mV per unit
    float offset = 0.0f;                // mV
    float angle = FLT_MAX;              // degrees; FLT_MAX: not set
    Unit unit = kMV;
    std::string name;                   // narrow, at most 128 bytes stored
    uint32_t channelNumber = 0;
};

} // namespace k2200
