#pragma once
// Owner of one biquad cascade state (six coefficients b0 b1 b2 a0 a1 a2 per
// section, a b0 or a0 of 0 taken as 1) with a delay line that persists
// between calls; InitBiquad starts it at zero.
#include <cstddef>

#include "platform/dsp/Iir.h"

namespace SignalAnalysis {

class IirState {
public:
    // Replaces any state; false (no state) for no sections or a coefficient
    // that is not finite.
    bool InitBiquad(const double* coefficients, int sections);
    // Each false without a state.
    bool Filter(const double* src, double* dst, int count);
    bool FilterInPlace(double* values, int count);
    bool FilterOne(double src, double& dst);
    // Up to BiquadCascade::kLanes states side by side, each over its own block,
    // from src into dst with the lanes' input and output gains on the way.
    static bool FilterLanes(IirState* const* states, const double* const* src, double* const* dst,
                            const double* inGains, const double* outGains, size_t count, int n);
    void Free();
    bool IsReady() const { return ready_; }

private:
    plat::dsp::BiquadCascade iir_;
    bool ready_ = false;
};

} // namespace SignalAnalysis
