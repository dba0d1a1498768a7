#pragma once
// The point detectors of the TOLM traces: each point summarises a fixed
// number of samples, either as its minimum and maximum, or as two values in
// the time order of its extremes (the RMS of its positive samples and the
// negated RMS of its other samples).
#include <cstdint>

namespace SignalAnalysis {

class TolmMinMaxDetector {
public:
    // Samples per point = rate / point rate, truncated (0 acts as 1).
    void Init(double rate, double pointRate, double scale);
    // True when the sample completed a point (then Min, Max and Flags hold it).
    bool Feed(double x, uint8_t flagA, uint8_t flagB);
    void Clear();
    double Min() const { return outMin_; }
    double Max() const { return outMax_; }
    uint8_t Flags() const { return outFlags_; }
    uint32_t SamplesPerPoint() const { return perPoint_; }

private:
    uint32_t perPoint_ = 1;
    double scale_ = 1.0;
    uint32_t n_ = 0;
    double min_ = 0.0, max_ = 0.0;
    uint8_t flags_ = 0;
    double outMin_ = 0.0, outMax_ = 0.0;
    uint8_t outFlags_ = 0;
};

struct TolmPoint {
    double first = 0.0;   // the earlier extreme's value
    double second = 0.0;  // the later one's
    double sumPositive = 0.0;
    double sumOther = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    uint8_t flags = 0;
};

class TolmRmsDetector {
public:
    // mode 2: the maximum and minimum themselves instead of the RMS values.
    void Init(uint32_t samplesPerPoint, int mode);
    bool Feed(double x, uint8_t flagA, uint8_t flagB);
    void Clear();
    const TolmPoint& Point() const { return out_; }
    uint32_t SamplesPerPoint() const { return perPoint_; }

private:
    uint32_t perPoint_ = 1;
    int mode_ = 0;
    uint32_t n_ = 0;
    uint32_t nPositive_ = 0;
    uint32_t minAt_ = 0, maxAt_ = 0;
    TolmPoint cur_;
    TolmPoint out_;
};

} // namespace SignalAnalysis
