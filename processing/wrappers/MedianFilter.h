#pragma once
// The running median over 2h + 1 samples (the ends of each block repeated, see
// plat::dsp::MedianFilter), with the share of the mask that its users read.
#include <cstdint>

#include "platform/dsp/Median.h"

namespace SignalAnalysis {

class MedianFilter {
public:
    // h: half width (a negative one counts as 0); x: a percentage of the 2h
    // samples around the centre, kept as SpanShare() = h x / 50 (integer).
    MedianFilter(int32_t h, int32_t x);

    int32_t HalfWidth() const { return half_; }
    int32_t SpanShare() const { return share_; }
    int32_t WindowLength() const { return length_; }

    // False when the arrays overlap other than being the same.
    bool Filter(const double* src, double* dst, int count);

private:
    int32_t half_;
    int32_t share_;
    int32_t length_;
    plat::dsp::MedianFilter median_;
};

} // namespace SignalAnalysis
