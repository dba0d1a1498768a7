/*
 * Produces a sine from a running phase. Next advances the phase before it takes the sine, so the
 * constructor starts one step early.
 */
#include "processing/tools/SineGenerator.h"

#include <cmath>
#include <numbers>

namespace SignalAnalysis {

SineGenerator::SineGenerator(double amplitude, double phase, double frequency, double rate)
    : amplitude_(amplitude), step_(frequency * 2 * std::numbers::pi / rate) {
    // At 50 Hz and a rate of 1000 the step is pi / 10, so a period takes 20 calls.
    phase_ = phase - step_;
}

double SineGenerator::Next() {
    phase_ += step_;
    return amplitude_ * std::sin(phase_);
}

} // namespace SignalAnalysis
