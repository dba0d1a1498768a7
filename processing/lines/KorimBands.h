#pragma once
// The band powers that the fault-source rating splits: the total power of a
// spectrum and the power round the running speed, twice it and its 3rd to 7th
// harmonics, each over the nearest line and two lines each side, divided by
// the window's noise bandwidth (band measures of SpectrumSignal).
#include <cstdint>

namespace SignalAnalysis {

struct KorimPowers {
    double total = 0.0;
    double first = 0.0;      // 1x
    double second = 0.0;     // 2x
    double harmonics = 0.0;  // 3x ... 7x
};

class KorimBands {
public:
    // count lines from firstLine on; frequency of line 0 and line spacing in Hz.
    KorimBands(int32_t count, int32_t firstLine, double noiseBandwidth, double firstLineFrequency,
               double lineSpacing);

    // All 0 for a spacing that is not positive, f <= 0 or no values; the
    // harmonic bands stop where they leave the spectrum.
    KorimPowers Measure(const double* values, double f) const;

private:
    int32_t count_;
    int32_t firstLine_;
    double enbw_;
    double f0_;
    double df_;
};

} // namespace SignalAnalysis
