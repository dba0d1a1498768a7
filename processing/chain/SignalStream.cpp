#include "processing/chain/SignalStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "processing/triggers/TriggerConnectors.h"

namespace SignalAnalysis {

void SignalStream::DeriveFrom(const SignalStream& from) {
    const double* keepSamples = samples;
    const int32_t keepCount = count;
    *this = from;
    parent = &from;
    samples = keepSamples;
    count = keepCount;
    stage = nullptr;
}

double SignalStream::PhaseAgainstFlags(double hz) const {
    // Each stage's response as a unit phasor: ten poles deep in a stop band
    // would otherwise leave too little of the product to take an angle of.
    std::complex<double> turn = 1.0;
    const SignalStream* s = this;
    for (; s->parent; s = s->parent) {
        if (!s->stage) continue;
        const std::complex<double> r = s->stage->Response(hz);
        const double m = std::abs(r);
        if (m > 0.0 && std::isfinite(m)) turn *= r / m;
    }
    const double rootRate = s->Rate();
    if (!(rootRate > 0.0) || !std::isfinite(hz)) return 0.0;
    // The flags come late by the delay line and, on average, by their
    // reduction to this stream's samples: the tone is seen that much later.
    const double late = std::max(delay, 0) + FlagDecimator::MeanLateness(rateNum);
    return std::arg(turn * std::polar(1.0, 2.0 * std::numbers::pi * hz * late / rootRate));
}

void SignalStream::ScaleRateDown(int32_t factor) {
    if (factor <= 0) return;
    if (rateDen % factor == 0)
        rateDen /= factor;
    else
        rateNum *= factor;
}

void SignalStream::ScaleRateUp(int32_t factor) {
    if (factor <= 0) return;
    if (rateNum % factor == 0)
        rateNum /= factor;
    else
        rateDen *= factor;
}

std::string SignalStream::ToText() const {
    char head[160];
    if (hasCentral)
        std::snprintf(head, sizeof head, "ch: %2d, fcentral: %5gHz", channel, fcentral);
    else
        std::snprintf(head, sizeof head, "ch: %2d, fsc: %5dHz, f1: %4gHz, f2: %5gHz, I: %2d", channel, fs,
                      static_cast<double>(f1), static_cast<double>(f2), integration);
    char text[200];
    std::snprintf(text, sizeof text, "%s, len: %5d", head, count);
    return text;
}

} // namespace SignalAnalysis
