#pragma once
// The vibration-severity class of a machine (machine group and foundation of
// ISO 10816-3) and the zone boundaries that follow from it. A measuring place
// holds one per channel, and the limit checkers take it as the class of a
// measuring point; stored as a 6-byte block and, elsewhere, as one byte.
#include <cstdint>

namespace k2200 {

class Stream;

struct IsoMachineClass {
    static constexpr uint32_t kSerializedSize = 6;

    IsoMachineClass() = default;
    IsoMachineClass(uint8_t machineGroup, uint8_t machineFoundation)
        : group(machineGroup), foundation(machineFoundation) {}

    // Group 1-4.
    bool IsValid() const { return group >= 1 && group <= 4; }
    bool IsFlexible() const { return foundation == 1; }

    // Zone boundaries in mm/s RMS: groups 1 and 3 take the table of large
    // machines, every other group that of medium machines.
    double GetLimitAB() const;
    double GetLimitBC() const;
    double GetLimitCD() const;

    // Bits 0-5 the group (0 when not below 5), bit 6 the foundation.
    void FromByte(uint8_t b);
    uint8_t ToByte() const { return static_cast<uint8_t>((foundation << 6) | group); }

    bool operator==(const IsoMachineClass& other) const {
        return group == other.group && foundation == other.foundation;
    }
    bool operator!=(const IsoMachineClass& other) const { return !(*this == other); }

    // Block: length 6, group, foundation. Fields behind the block's end keep
    // their values.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    uint32_t size = 0;        // not stored
    uint8_t group = 0;        // 1-4; 0 not set
    uint8_t foundation = 0;   // 1 flexible; any other value rigid
};

} // namespace k2200
