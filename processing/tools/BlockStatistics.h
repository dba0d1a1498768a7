#pragma once
// Statistics of a signal: the running extremes and power sums of a block or
// of samples added one at a time, from which peak, peak-to-peak, mean, RMS,
// crest factor and kurtosis follow; and the peak, RMS and mean of index
// ranges of an array (graph read-outs, exports, the stethoscope). Sums over
// arrays run four values per step.
#include <cstdint>

namespace SignalAnalysis {

class BlockStatistics {
public:
    // Samples per period = trunc(a / b) (0 when that is not a number the
    // record can hold); the wanted count is that times *periods for a periods
    // count above 0, else 4096. Then Reset.
    void Init(float a, float b, const int32_t* periods);
    // Extremes empty (DBL_MAX, -DBL_MAX), count and sums 0.
    void Reset();
    void Add(double x);
    // The block's extremes, count and sums replace the record's. The array is
    // work space: it holds x^4 afterwards.
    void SetFromBlock(double* values, int n);

    double Peak() const;
    double PeakToPeak() const { return maximum_ - minimum_; }
    double MeanAbs() const { return sumAbs_ / count_; }
    double Mean() const { return sum_ / count_; }
    double Rms() const;
    double Crest() const { return Peak() / Rms(); }
    double Kurtosis() const;

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    double SumOfSquares() const { return sumSquares_; }
    double SumOfFourthPowers() const { return sumFourth_; }
    int32_t WantedCount() const { return wanted_; }
    int32_t Count() const { return count_; }
    int32_t SamplesPerPeriod() const { return samplesPerPeriod_; }

private:
    double minimum_ = 1.7976931348623157e308;
    double maximum_ = -1.7976931348623157e308;
    double sumSquares_ = 0.0;
    double sumFourth_ = 0.0;
    double sumAbs_ = 0.0;
    double sum_ = 0.0;
    int32_t wanted_ = 4096;
    int32_t count_ = 0;
    int32_t samplesPerPeriod_ = 0;
};

// max(|maximum + offset|, |minimum + offset|) over values[first ... last],
// both limited to 0 ... n - 1; 0 for an empty range.
double MaxAbsInRange(const double* values, int first, int last, int n, double offset);
// sqrt(sum of (values[i] + offset)^2 / (last - first + 1)) over first ... last,
// last limited to n - 1 and first to 0; 0 for an empty range.
double RmsInRange(const double* values, int first, int last, int n, double offset);
// The power of the lines first ... last of a spectrum (limited as in
// RmsInRange): the sum of squares over the window's noise bandwidth factor;
// 0 for an empty range or a factor that is not above 0.
double SpectrumPower(const double* values, int first, int last, int n, double enbw);
// The mean of n values; 0 for n <= 0.
double Mean(const double* values, int n);
// The RMS over n of the values below the threshold and of the others; both
// 0 for n <= 0.
void RmsSplitAt(const double* values, int n, double threshold, double& below, double& above);

// 2^n (1 for n <= 0).
int32_t PowerOfTwo(int n);
// The smallest i with 2^i >= a (0 for a <= 1), for a up to 2^30.
int32_t CeilLog2(int64_t a);
// The largest i with 2^i <= a, for a from 1 to 2^30; -1 for a <= 0.
int32_t FloorLog2(int64_t a);

} // namespace SignalAnalysis
