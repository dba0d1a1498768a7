#include "processing/audio/EnvelopeFollower.h"

#include <cmath>

namespace SignalAnalysis {

void EnvelopeFollower::Init(double fs) {
    value_ = 0.0;
    decay_ = std::exp(-212.7659574468085 / fs);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// Four lanes in one vector; it never leaves this function.
typedef double FollowerLanes __attribute__((vector_size(32)));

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
    for (size_t k = together; k < kLanes; ++k) in[k] = in[0];
    double start[kLanes] = {};
    for (size_t k = 0; k < together; ++k) start[k] = same[k]->value_;
    FollowerLanes value = {start[0], start[1], start[2], start[3]};
    const FollowerLanes decay = FollowerLanes{} + same[0]->decay_;
    // Every lane written by its own fixed index: the vector stays in its
    // registers.
    double* const o0 = out[0];
    double* const o1 = together > 1 ? out[1] : out[0];
    double* const o2 = together > 2 ? out[2] : out[0];
    double* const o3 = together > 3 ? out[3] : out[0];
    for (int i = 0; i < n; ++i) {
        const FollowerLanes x = {in[0][i], in[1][i], in[2][i], in[3][i]};
        const FollowerLanes decayed = value * decay;
        value = x > value ? x : decayed;
        o0[i] = value[0];
        if (together > 1) o1[i] = value[1];
        if (together > 2) o2[i] = value[2];
        if (together > 3) o3[i] = value[3];
    }
    const double end[kLanes] = {value[0], value[1], value[2], value[3]};
    for (size_t k = 0; k < together; ++k) same[k]->value_ = end[k];
}
#pragma GCC diagnostic pop

} // namespace SignalAnalysis
