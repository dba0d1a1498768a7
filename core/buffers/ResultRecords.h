#pragma once
// Fixed binary records that the fault-source, condition-module and motor-current
// buffers store as their readings: little-endian, packed, written field by field.
//
//   KorimResult     79 bytes  the 70-byte KorimLevels, a double (DBL_MAX when
//                             empty), a flag byte
//   McsaRecord      56 bytes  four assessment bytes; current, phase angle and
//                             harmonic distortion of three phases (floats);
//                             supply frequency, synchronous speed, speed, slip
//   (the condition module's node values: core/records/VexelNodeValues.h)
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/limits/Severity.h"

namespace k2200 {

class Stream;

struct KorimResult {
    static constexpr size_t kSize = 79;
    static_assert(KorimLevels::kStoredSize == 70);

    KorimLevels levels;
    double extra = 1.7976931348623157e308;  // DBL_MAX: none
    uint8_t flag = 0;

    std::array<uint8_t, kSize> ToBytes() const;
    // The first min(length, 79) bytes over the empty record: a short record
    // leaves the rest empty.
    static KorimResult FromBytes(const uint8_t* data, size_t length);
};

struct McsaRecord {
    static constexpr size_t kSize = 56;

    std::array<uint8_t, 4> assessment{};  // 1-255, 0 when not assessed
    std::array<float, 3> current{};       // A
    std::array<float, 3> phaseAngle{};    // degrees
    std::array<float, 3> distortion{};    // a fraction
    float supplyFrequency = 0.0f;
    float syncSpeed = 0.0f;
    float speed = 0.0f;
    float slipSpeed = 0.0f;

    std::array<uint8_t, kSize> ToBytes() const;
    static McsaRecord FromBytes(const uint8_t* data, size_t length);
    // The largest harmonic distortion, never below 0.
    double MaxDistortion() const;
};

} // namespace k2200
