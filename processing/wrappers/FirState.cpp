/*
 * Guards a FIR filter with a ready flag and a sign check, since a negative count cast to size_t
 * would become a huge length.
 */
#include "processing/wrappers/FirState.h"

namespace SignalAnalysis {

bool FirState::Init(const double* taps, int count) {
    // Freed first, so a refused Init leaves no earlier state usable.
    Free();
    ready_ = count > 0 && fir_.Init(taps, static_cast<size_t>(count));
    return ready_;
}

bool FirState::Filter(const double* src, double* dst, int count) {
    return ready_ && count >= 0 && fir_.Filter(src, dst, static_cast<size_t>(count));
}

bool FirState::FilterInPlace(double* values, int count) {
    return ready_ && count >= 0 && fir_.FilterInPlace(values, static_cast<size_t>(count));
}

void FirState::Free() {
    fir_ = plat::dsp::FirFilter();
    ready_ = false;
}

} // namespace SignalAnalysis
