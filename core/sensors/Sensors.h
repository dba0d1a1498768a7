#pragma once
// The sensors of a cell: one sensor record (AC types) and one channel record
// (DC types) per channel. A plain value type; the record index of a data file
// shares one such object between the records it applies to.
#include <cstddef>
#include <vector>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"

namespace k2200 {

struct Sensors {
    // The record of a channel; the list grows with default records up to it.
    Sensor& At(size_t index);
    ChannelSettings& ChannelAt(size_t index);

    bool operator==(const Sensors& other) const = default;

    std::vector<Sensor> sensors;
    std::vector<ChannelSettings> channels;
};

} // namespace k2200
