/*
 * Steps a phase once per sample and reports each wrap.
 */
#include "processing/wrappers/PhaseAccumulator.h"

namespace SignalAnalysis {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void PhaseAccumulator::SetFrequency(double fs, double f) { increment_ = kTwoPi * f / fs; }

bool PhaseAccumulator::WrapsWithin(int n) const {
    // Summed one step at a time, as Advance sums.
    double phase = phase_;
    for (int k = 0; k < n; ++k) {
        phase += increment_;
        if (phase >= kTwoPi) return true;
    }
    return false;
}

bool PhaseAccumulator::Advance() {
    phase_ += increment_;
    if (phase_ >= kTwoPi) {
        // The excess carries into the next cycle: at fs = 1000 and f = 300 the fourth step from 0
        // reaches 2.4 pi and leaves 0.4 pi.
        phase_ -= kTwoPi;
        return true;
    }
    return false;
}

} // namespace SignalAnalysis
