#pragma once
// A read-only view of an amplitude spectrum with its frequency axis and its
// window's noise bandwidth, answering band measures: the value at a
// frequency, the power in a band, the levels at a running speed and its
// harmonics, a peak frequency, the largest line, a quantile. A frequency
// becomes the line round((f - origin) / step). Range errors are
// std::out_of_range with the texts "Signal: zero length", "Signal: index is
// less than min", "Signal: index is greater than max" and "Signal: lower
// index is greater than upper"; the Safe and Total forms give 0 instead.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/signals/SignalAbscissa.h"

namespace SignalAnalysis {

// The axis of a spectrum: the abscissa of its lines and the range of lines
// that hold values (values are indexed by line from 0).
struct SpectrumAxis {
    k2200::SignalAbscissa abscissa;
    int32_t minIndex = 0;
    int32_t maxIndex = 0;
    int32_t length = 0;
};

// A marker on a spectrum: its frequency and the centre it belongs to.
struct SpectrumMarker {
    double frequency = 0.0;
    double centre = 0.0;
};

struct BandLimits {
    double lower = 0.0;
    double upper = 0.0;
};

class SpectrumSignal {
public:
    // values and axis are not owned. The lighter form (enbw 1) serves single lookups.
    SpectrumSignal(const double* values, const SpectrumAxis* axis, double enbw = 1.0)
        : values_(values), axis_(axis), enbw_(enbw) {}

    int32_t Index(double f) const;
    double ValueAt(double f) const;
    // Limits lower to at least minIndex and upper to at most maxIndex, then
    // throws when the range is still unusable (after setting the offending
    // index to the nearest usable one).
    void ClampRange(int32_t& lower, int32_t& upper) const;

    // The sum of squares of lines a ... b (clamped) divided by the enbw.
    double BandPowerIdx(int32_t a, int32_t b) const;
    // Lines index(f) - k ... index(f) + k.
    double BandPowerLines(double f, int32_t k) const;
    double BandPowerLinesSafe(double f, int32_t k) const;
    // Between two frequencies, first limited to the axis' frequency range.
    double BandPowerClipped(double f1, double f2) const;
    double TotalPower() const;
    double TotalRms() const;

    // RMS values: [0] total, [1] at f, [2] at 2f, [3] at 3f, [4] the sum of
    // all harmonics up to N, [5] the harmonics from 2f on, [6] the rest
    // (total less the harmonics, not below 0). One line each side.
    void HarmonicLevels(double f, int32_t highest, double out[7]) const;
    // sqrt(power of the harmonics 2 ... N) / sqrt(power at f).
    double HarmonicRatio(double f, int32_t highest) const;
    // True when, going from line a towards line b, some line x has
    // x[a] / x > ratio; false when a = b or on a range error.
    bool HasDrop(int32_t a, int32_t b, double ratio) const;
    bool HasDrop(double fa, double fb, double ratio) const { return HasDrop(Index(fa), Index(fb), ratio); }
    // The interpolated frequency of the strongest peak band of `width` lines
    // between f1 and f2; std::runtime_error "not a peak" when there is none.
    double PeakFrequency(double f1, double f2, int width, int kind) const;
    double PeakFrequency(const BandLimits& band, int width, int kind) const {
        return PeakFrequency(band.lower, band.upper, width, kind);
    }
    // The largest line of minIndex ... maxIndex; 0 without lines.
    double MaxAll() const;
    // The k-th smallest line between f1 and f2 (n lines after clamping), k =
    // min(n - 1, n num / den).
    double Quantile(int num, int den, double f1, double f2) const;
    // Mirrors the weaker of two markers about the mean of their centres onto
    // the stronger; a range error leaves both unchanged.
    void MirrorPair(SpectrumMarker& a, SpectrumMarker& b) const;
    // MirrorPair for each pair of marker indexes; a pair with an index
    // outside the markers, or a range error, is skipped.
    void MirrorPairs(std::vector<SpectrumMarker>& markers, const std::vector<std::pair<int, int>>& pairs) const;

private:
    double Frequency(int32_t index) const { return axis_->abscissa.start + axis_->abscissa.step * index; }

    const double* values_;
    const SpectrumAxis* axis_;
    double enbw_;
};

} // namespace SignalAnalysis
