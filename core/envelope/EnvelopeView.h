#pragma once
// The channels an envelope works on: channel 0 holds the measured curve,
// channel 1 the lower and channel 2 the upper limit, one value per point of the
// graph's x grid. A signal view provides them; the references it returns stay
// valid while the envelope reader uses them.
#include <cstdint>
#include <vector>

namespace k2200 {

class EnvelopeView {
public:
    virtual ~EnvelopeView() = default;
    // The channel's values; an empty vector for a channel that does not exist.
    virtual const std::vector<double>& Samples(int32_t channel) const = 0;
    // The channel's own values for writing, created when missing.
    virtual std::vector<double>& Writable(int32_t channel) = 0;
};

} // namespace k2200
