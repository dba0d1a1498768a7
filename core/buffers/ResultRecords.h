#pragma once
// Fixed binary records that the fault-source, condition-module and motor-current
// buffers store as their readings: little-endian, packed, written field by field.
//
//   KorimResult     79 bytes  the 70-byte KorimLevels, a double (DBL_MAX when
//                             empty), a flag byte
//   McsaRecord      56 bytes  four assessment bytes; current, phase angle and
//                             harmonic distortion of three phases (floats);
//                             supply frequency, synchronous speed, speed, slip
//   VexelValueSet 2244 bytes  the condition-module value set of a point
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

// The value set of a condition-module point, kept as its stored bytes. A new
// set holds the initial state that the point's own constructors give: the size
// word, four window headers, six value records and a final word.
class VexelValueSet {
public:
    static constexpr size_t kSize = 2244;
    static constexpr size_t kWindowHeaderSize = 28;
    static constexpr size_t kPointValuesSize = 354;
    static constexpr size_t kPointValuesCount = 6;
    static constexpr size_t kAveragingWindowSize = 57;
    static_assert(4 + 4 * kWindowHeaderSize + kPointValuesCount * kPointValuesSize + 4 == kSize);

    VexelValueSet() { Reset(); }
    void Reset();

    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    std::array<uint8_t, kSize>& Bytes() { return bytes_; }

    bool Write(Stream& stream) const;
    // All 2244 bytes or nothing: a failed read leaves the initial state.
    bool Read(Stream& stream);
    // From a byte block of exactly the set's size; false (initial state) otherwise.
    bool FromBytes(const uint8_t* data, size_t length);

    bool operator==(const VexelValueSet&) const = default;

    // Offset of value record i (0-5) inside the set.
    static constexpr size_t PointValuesOffset(size_t i) { return 4 + 4 * kWindowHeaderSize + i * kPointValuesSize; }

private:
    std::array<uint8_t, kSize> bytes_{};
};

} // namespace k2200
