#include "processing/lines/LineLevels.h"

#include <algorithm>
#include <cmath>

namespace SignalAnalysis {

namespace {
SpectrumAxis axis_of(const LineBand& band) {
    SpectrumAxis a;
    a.abscissa.start = band.shift;
    a.abscissa.step = band.step;
    const int32_t top = int32_t(std::min<uint32_t>(band.count, INT32_MAX)) - 1;
    a.minIndex = std::clamp(band.first, 0, std::max(top, 0));
    a.maxIndex = std::min(band.last, top);
    // No line (or a reversed band) leaves nothing to evaluate.
    a.length = band.count > 0 && a.maxIndex >= a.minIndex ? a.maxIndex - a.minIndex + 1 : 0;
    return a;
}

double usable_enbw(double enbw) { return enbw > 0 && std::isfinite(enbw) ? enbw : 1.0; }
} // namespace

SpectrumLevels::SpectrumLevels(const double* amplitudes, const LineBand& band, double enbw)
    : band_(band), axis_(axis_of(band)), signal_(amplitudes, &axis_, usable_enbw(enbw)) {}

double SpectrumLevels::BandRms(double lower, double upper) const {
    if (lower > upper) std::swap(lower, upper);
    // A band wholly outside the evaluated lines fails rather than taking the
    // nearest line.
    return std::sqrt(signal_.BandPowerIdx(signal_.Index(lower), signal_.Index(upper)));
}

} // namespace SignalAnalysis
