#pragma once
// The running statistics of one block of an overall value and the detection
// values taken from them (RMS, peak, peak to peak, crest factor, kurtosis,
// mean of absolute values, RMS-derived peak and peak to peak).
#include <cstdint>

namespace SignalAnalysis {

struct WidebandStats {
    static constexpr uint32_t kDefaultCapacity = 4096;

    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    double sumSquares = 0.0;
    double sumFourth = 0.0;
    double sumAbs = 0.0;
    double sum = 0.0;
    uint32_t capacity = kDefaultCapacity;
    uint32_t count = 0;
    uint32_t ratio = 1;

    // Without a positive sample count the block holds 4096 samples; otherwise
    // ratio = input rate / Fs (at least 1: a slower input than the cell's
    // rate still gives whole blocks) and capacity = ratio x samples.
    void Init(double inputRate, double fs, const uint32_t* samples);
    void Add(double x);
    // n samples x[0], x[stride], ... as n calls of Add would take them.
    void AddRun(const double* x, int32_t stride, uint32_t n);
    // The statistics of n samples at once (the array is left as it is).
    void AddAll(const double* x, uint32_t n);
    void Reset();
    bool IsFull() const { return count >= capacity; }

    double Rms() const;
    double Mean() const { return count ? sum / count : 0.0; }
    // The detection value of type with the channel factor c: 0 RMS, 1 peak,
    // 2 peak to peak, 3 crest factor, 4 kurtosis (these two unscaled; the
    // no-value sentinel for a block without RMS), 5 mean of absolute values,
    // 6 RMS x sqrt 2, 7 RMS x 2 sqrt 2; 0 for other types.
    double Detection(int type, double c) const;
    // The DC mode's adjustment of a detection value v: mode 2 the signed
    // mean x c, mode 1 the root of v^2 - (mean x c)^2 (never of a negative
    // rounding residue), v otherwise.
    double ApplyDcMode(int mode, double v, double c) const;
};

} // namespace SignalAnalysis
