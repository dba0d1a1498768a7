/*
 * Keeps sensors and equally long channels in vectors sized once by the constructor, with indexed
 * access passing through one bounds check.
 */
#include "modules/zev/Records.h"

#include <stdexcept>

namespace zev {

namespace {

// Deduces the constness of the list, so one check serves readers and writers.
template <typename List>
auto& checked(List& list, unsigned i) {
    if (i >= list.size()) throw std::out_of_range("invalid vector subscript");
    return list[i];
}

} // namespace

Record::Record(unsigned sensorCount, unsigned channelCount, unsigned length)
    : sensors_(sensorCount), channels_(channelCount, std::vector<double>(length, 0.0)) {}

const k2200::Sensor& Record::GetSensor(unsigned i) const {
    return checked(sensors_, i);
}

void Record::SetSensor(unsigned i, const k2200::Sensor& sensor) { checked(sensors_, i) = sensor; }

// The first channel speaks for all, since the constructor gives them one length.
unsigned Record::Length() const { return channels_.empty() ? 0 : static_cast<unsigned>(channels_[0].size()); }

const double* Record::Channel(unsigned i) const {
    return checked(channels_, i).data();
}

double* Record::ChannelForWrite(unsigned i) { return checked(channels_, i).data(); }

} // namespace zev
