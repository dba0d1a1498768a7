#include "processing/audio/EnvelopeFollower.h"

#include <cmath>

namespace SignalAnalysis {

void EnvelopeFollower::Init(double fs) {
    value_ = 0.0;
    decay_ = std::exp(-212.7659574468085 / fs);
}

} // namespace SignalAnalysis
