#include "processing/audio/EnvelopeFollower.h"

#include <cmath>

#include "platform/dsp/PeakFollow.h"

namespace SignalAnalysis {

void EnvelopeFollower::Init(double fs) {
    value_ = 0.0;
    decay_ = std::exp(-212.7659574468085 / fs);
}

void EnvelopeFollower::ProcessLanes(EnvelopeFollower* const* followers, const double* const* src, double* const* dst,
                                    size_t count, int n) {
    if (!followers || count == 0 || count > kLanes) return;
    const double* in[kLanes] = {};
    double* out[kLanes] = {};
    EnvelopeFollower* same[kLanes] = {};
    size_t together = 0;
    for (size_t k = 0; k < count; ++k) {
        if (followers[k]->decay_ != followers[0]->decay_) {
            followers[k]->ProcessBlock(src[k], dst[k], n);
            continue;
        }
        same[together] = followers[k];
        in[together] = src[k];
        out[together++] = dst[k];
    }
    if (together == 1) {
        same[0]->ProcessBlock(in[0], out[0], n);
        return;
    }
    if (n <= 0) return;
    double values[kLanes] = {};
    for (size_t k = 0; k < together; ++k) values[k] = same[k]->value_;
    plat::dsp::follow_peaks_lanes(in, out, together, static_cast<size_t>(n), same[0]->decay_, values);
    for (size_t k = 0; k < together; ++k) same[k]->value_ = values[k];
}

} // namespace SignalAnalysis
