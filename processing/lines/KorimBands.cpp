/*
 * Lays a temporary axis over the caller's values and lets SpectrumSignal measure the whole range
 * and the bands at multiples of f.
 */
#include "processing/lines/KorimBands.h"

#include "processing/lines/LineSignal.h"

namespace SignalAnalysis {

// A noise bandwidth that is not positive becomes 1, which leaves the powers undivided.
KorimBands::KorimBands(int32_t count, int32_t firstLine, double noiseBandwidth, double firstLineFrequency,
                       double lineSpacing)
    : count_(count), firstLine_(firstLine), enbw_(noiseBandwidth > 0 ? noiseBandwidth : 1.0),
      f0_(firstLineFrequency), df_(lineSpacing) {}

KorimPowers KorimBands::Measure(const double* values, double f) const {
    KorimPowers p;
    if (!values || count_ <= 0 || firstLine_ < 0 || firstLine_ >= count_) return p;
    SpectrumAxis axis;
    axis.abscissa.start = f0_;
    axis.abscissa.step = df_ > 0 ? df_ : 1.0;
    axis.minIndex = firstLine_;
    axis.maxIndex = count_ - 1;
    axis.length = count_;
    const SpectrumSignal signal(values, &axis, enbw_);
    p.total = signal.TotalPower();
    // The total does not depend on f, so it is kept while the speed bands stay 0. The negated
    // tests also stop NaN.
    if (!(df_ > 0) || !(f > 0)) return p;
    p.first = signal.BandPowerLinesSafe(f, 2);
    p.second = signal.BandPowerLinesSafe(2 * f, 2);
    for (int k = 3; k <= 7; ++k) p.harmonics += signal.BandPowerLinesSafe(k * f, 2);
    return p;
}

} // namespace SignalAnalysis
