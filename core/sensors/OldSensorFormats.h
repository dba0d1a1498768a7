#pragma once
// Sensor and tacho records of the older fixed-size formats (old recordings and
// old projects) turned into the current records.
#include <cstdint>

namespace k2200 {

struct Sensor;
struct TachoSettings;

// The old 21-byte sensor record: 0 uint32 (the reserved word), 4 uint8 (ICP),
// 5 float sensitivity, 9 uint32 unit id, 13 uint32 unit prefix, 17-20 unused.
inline constexpr uint32_t kOldSensorSize = 21;

// The default sensor with the old record's fields, the given range as its
// angle and a unit of the old id and prefix (its other fields default).
void sensor_from_old(const uint8_t* record, float range, Sensor& out);
// The default tacho settings with the old trigger threshold.
void tacho_from_old_threshold(double threshold, TachoSettings& out);

} // namespace k2200
