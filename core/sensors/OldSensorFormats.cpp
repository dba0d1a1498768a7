/*
 * Fills current records from old data by resetting the target to its defaults and then overwriting
 * the fields the old format supplies, so nothing from an earlier use of the target survives.
 */
#include "core/sensors/OldSensorFormats.h"

#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "platform/ByteOrder.h"

namespace k2200 {

void sensor_from_old(const uint8_t* record, float range, Sensor& out) {
    out = Sensor();
    out.reserved = plat::load_le<uint32_t>(record);
    out.icp = record[4] != 0;
    // The record is packed, so this float starts at the odd offset 5.
    out.sensitivity = plat::load_le<float>(record + 5);
    out.angle = range;
    Unit unit;
    unit.id = plat::load_le<uint32_t>(record + 9);
    unit.prefix = plat::load_le<uint32_t>(record + 13);
    out.unit = unit;
}

void tacho_from_old_threshold(double threshold, TachoSettings& out) {
    out = TachoSettings();
    out.threshold = static_cast<float>(threshold);
}

} // namespace k2200
