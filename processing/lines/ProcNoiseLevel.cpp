/*
 * Run turns one quantile of the spectrum into a linear level and up to three decibel lines,
 * clearing the previous lines first so that repeated runs do not accumulate.
 */
#include "processing/lines/ProcNoiseLevel.h"

#include <cmath>
#include <stdexcept>

namespace SignalAnalysis {

void ProcNoiseLevel::Run() {
    if (lines_) lines_->clear();
    try {
        level_ = signal_.Quantile(3, 4, from_, to_);
        // A level of 0.01 under a largest line of 1 gives -40 dB.
        const double noise = 20.0 * std::log10(level_ / signal_.MaxAll());
        if (lines_) {
            lines_->push_back({noise, 0});
            lines_->push_back({noise + offset1_, 1});
            lines_->push_back({noise + offset2_, 2});
        }
    } catch (const std::exception&) {
        level_ = 0.0;
    }
}

} // namespace SignalAnalysis
