/*
 * Finds each window's extremes sample by sample and orders them by their positions.
 */
#include "processing/wrappers/MinMaxDetector.h"

#include <cfloat>

namespace SignalAnalysis {

void MinMaxDetector::Init(int32_t n) {
    window_ = n > 0 ? 2 * n : 0;
    count_ = 0;
    min_ = DBL_MAX;
    max_ = -DBL_MAX;
}

bool MinMaxDetector::Process(double x) {
    if (count_ == 0) {
        min_ = DBL_MAX;
        max_ = -DBL_MAX;
        minIndex_ = maxIndex_ = 0;
    }
    if (x < min_) {
        min_ = x;
        minIndex_ = count_;
    }
    if (x > max_) {
        max_ = x;
        maxIndex_ = count_;
    }
    // With a window of 0 every sample completes a window.
    if (++count_ < window_) return false;
    // Samples 3, 1, 5, 2 give first 1 and second 5.
    const bool minFirst = minIndex_ < maxIndex_;
    first_ = minFirst ? min_ : max_;
    second_ = minFirst ? max_ : min_;
    count_ = 0;
    return true;
}

} // namespace SignalAnalysis
