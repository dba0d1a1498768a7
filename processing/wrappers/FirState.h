#pragma once
// Owner of one FIR filter state with a delay line that persists between calls,
// so consecutive blocks filter as one stream; Init starts it at zero.
#include "platform/dsp/Fir.h"

namespace SignalAnalysis {

class FirState {
public:
    // Replaces any state; false (no state) for no taps or a tap that is not finite.
    bool Init(const double* taps, int count);
    // Each false without a state.
    bool Filter(const double* src, double* dst, int count);
    bool FilterInPlace(double* values, int count);
    void Free();
    bool IsReady() const { return ready_; }

private:
    plat::dsp::FirFilter fir_;
    bool ready_ = false;
};

} // namespace SignalAnalysis
