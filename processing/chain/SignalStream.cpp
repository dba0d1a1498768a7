#include "processing/chain/SignalStream.h"

#include <cstdio>

namespace SignalAnalysis {

void SignalStream::DeriveFrom(const SignalStream& from) {
    const double* keepSamples = samples;
    const int32_t keepCount = count;
    *this = from;
    parent = &from;
    samples = keepSamples;
    count = keepCount;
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
