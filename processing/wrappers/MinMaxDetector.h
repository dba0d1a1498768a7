#pragma once
// The extremes of successive windows of 2n samples, in the order in which
// they came: `first` is the one that came first in the window.
#include <cstdint>

namespace SignalAnalysis {

class MinMaxDetector {
public:
    void Init(int32_t n);
    // True at the last sample of a window, when First() and Second() hold its
    // extremes.
    bool Process(double x);
    double First() const { return first_; }
    double Second() const { return second_; }
    double Minimum() const { return min_; }
    double Maximum() const { return max_; }

private:
    int32_t window_ = 0;
    int32_t count_ = 0;
    int32_t minIndex_ = 0;
    int32_t maxIndex_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
    double first_ = 0.0;
    double second_ = 0.0;
};

} // namespace SignalAnalysis
