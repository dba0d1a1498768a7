/*
 * Gives access to the records by channel index, creating missing ones on demand.
 */
#include "core/sensors/Sensors.h"

namespace k2200 {

Sensor& Sensors::At(size_t index) {
    // Index 3 on an empty list creates four records. Growing may move them, so references from
    // earlier calls must not be kept.
    if (index >= sensors.size()) sensors.resize(index + 1);
    return sensors[index];
}

ChannelSettings& Sensors::ChannelAt(size_t index) {
    if (index >= channels.size()) channels.resize(index + 1);
    return channels[index];
}

} // namespace k2200
