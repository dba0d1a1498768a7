#pragma once
// The measurement of one balancing reading: a first-order amplitude and phase
// (data type 10) on one input channel, with the sources' speed source and the
// channel's sensor and settings, as both balancers measure it.
#include <cstdint>
#include <memory>

namespace k2200 {

class DataBuffer;
class MeasPlaceSettings;
class k2200_item;
class Unit;

// A default measurement item with this id measuring channel in unit over
// averages (at least 1) with the sources' speed source. The caller may change
// the order-analysis parameters before the buffer is made.
void make_balancing_item(k2200_item& item, uint32_t id, uint8_t channel, const Unit& unit, uint32_t averages,
                         const MeasPlaceSettings& sources);
// The item's buffer with the channel's sensor and settings; null when no
// buffer can be made.
std::unique_ptr<DataBuffer> make_balancing_buffer(const k2200_item& item, uint8_t channel,
                                                  MeasPlaceSettings& sources);

} // namespace k2200
