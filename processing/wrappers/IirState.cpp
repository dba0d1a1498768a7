/*
 * Runs biquad cascades one sample, one block or several lanes at a time, and refuses work until
 * InitBiquad has succeeded. The delay line carries over from call to call, so blocks must come in
 * stream order.
 */
#include "processing/wrappers/IirState.h"

namespace SignalAnalysis {

bool IirState::InitBiquad(const double* coefficients, int sections) {
    Free();
    ready_ = sections > 0 && iir_.Init(coefficients, static_cast<size_t>(sections));
    return ready_;
}

bool IirState::Filter(const double* src, double* dst, int count) {
    return ready_ && count >= 0 && iir_.Filter(src, dst, static_cast<size_t>(count));
}

bool IirState::FilterInPlace(double* values, int count) {
    return ready_ && count >= 0 && iir_.FilterInPlace(values, static_cast<size_t>(count));
}

bool IirState::FilterLanes(IirState* const* states, const double* const* src, double* const* dst,
                           const double* inGains, const double* outGains, size_t count, int n) {
    // The upper bound on count keeps the loop below inside the fixed array of kLanes pointers.
    if (!states || count == 0 || count > plat::dsp::BiquadCascade::kLanes || n < 0) return false;
    plat::dsp::BiquadCascade* lanes[plat::dsp::BiquadCascade::kLanes] = {};
    for (size_t k = 0; k < count; ++k) {
        // Each state is checked before the joint call, so one that is not ready fails the whole
        // group with no delay line advanced.
        if (!states[k] || !states[k]->ready_) return false;
        lanes[k] = &states[k]->iir_;
    }
    return plat::dsp::BiquadCascade::FilterLanes(lanes, src, dst, inGains, outGains, count, static_cast<size_t>(n));
}

bool IirState::FilterOne(double src, double& dst) { return ready_ && iir_.FilterOne(src, dst); }

void IirState::Free() {
    iir_ = plat::dsp::BiquadCascade();
    ready_ = false;
}

} // namespace SignalAnalysis
