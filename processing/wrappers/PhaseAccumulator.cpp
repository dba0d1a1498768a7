#include "processing/wrappers/PhaseAccumulator.h"

namespace SignalAnalysis {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void PhaseAccumulator::SetFrequency(double fs, double f) { increment_ = kTwoPi * f / fs; }

bool PhaseAccumulator::WrapsNext() const { return phase_ + increment_ >= kTwoPi; }

bool PhaseAccumulator::Advance() {
    phase_ += increment_;
    if (phase_ >= kTwoPi) {
        phase_ -= kTwoPi;
        return true;
    }
    return false;
}

} // namespace SignalAnalysis
