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

bool IirState::FilterOne(double src, double& dst) { return ready_ && iir_.FilterOne(src, dst); }

void IirState::Free() {
    iir_ = plat::dsp::BiquadCascade();
    ready_ = false;
}

} // namespace SignalAnalysis
