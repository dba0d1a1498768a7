/*
 * Turns limits given as frequencies or line numbers into ranges of array lines, tests short
 * windows there for a peak shape and enough energy, and interpolates the frequency of those that
 * pass. FindPeak looks only around the single strongest line, while FindBands and FindBestBand
 * slide a window over the range. Bands point into the caller's array, so that array has to outlive
 * both the search and the bands it hands out.
 */
#include "processing/peaks/PeakSearch.h"

#include <cmath>
#include <limits>

#include "processing/wrappers/VectorHelpers.h"

namespace SignalAnalysis {

namespace {

// A fractional index made whole and held to the int range; NaN gives the
// lowest int, which every caller treats as outside the array.
int whole(double x) {
    // Casting a NaN or an out-of-range double to int is undefined, so these cases are settled
    // before the cast.
    if (std::isnan(x)) return std::numeric_limits<int>::min();
    if (x >= 2147483647.0) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

} // namespace

PeakSearch::PeakSearch(const double* values, int32_t count, std::shared_ptr<AbscissaForPeak> abscissa, int32_t kind)
    : values_(values), count_(count), abscissa_(std::move(abscissa)), kind_(kind) {}

std::unique_ptr<PeakSearch> PeakSearch::Create(const double* values, int32_t count,
                                               std::shared_ptr<AbscissaForPeak> abscissa, int32_t kind) {
    return std::make_unique<PeakSearch>(values, count, std::move(abscissa), kind);
}

// Reads the last line's abscissa, so count_ must be above 0; callers check that first. It relies
// on an abscissa that rises with the index. A NaN passes through unchanged.
double PeakSearch::Limit(double x) const {
    const double x0 = abscissa_->AtIndex(0);
    const double xn = abscissa_->AtIndex(count_ - 1);
    return x0 > x ? x0 : std::min(x, xn);
}

void PeakSearch::ClampRange(double& lower, double& upper) const {
    if (count_ <= 0) return;
    lower = Limit(lower);
    upper = Limit(upper);
}

double PeakSearch::FindPeak(double lower, double upper, double minEnergy) {
    if (!values_ || count_ < 3) return 0.0;
    const double lo = Limit(lower);
    const double hi = Limit(upper);
    // Rounding goes inwards, so only lines lying within the limits compete. With lines at 0, 1, 2
    // ..., limits 10.4 and 10.8 give i0 = 11 and i1 = 10, and the result is 0.
    const int i0 = whole(std::ceil(abscissa_->ToIndex(lo)));
    const int i1 = whole(std::floor(abscissa_->ToIndex(hi)));
    if (i0 < 0 || i1 >= count_ || i1 < i0) return 0.0;
    double max = 0.0;
    int32_t k = 0;
    MaxValueIndex(values_ + i0, i1 - i0 + 1, max, k);
    k += i0;
    if (k <= 0 || k >= count_ - 1) return 0.0;
    SpectralBand band(values_ + (k - 1), k - 1, 3, lo, hi);
    // The neighbours may lie outside the limits. If one of them is higher, the shape test fails
    // and 0 is returned; no weaker line is tried.
    if (!band.IsPeak() || !(band.Energy() > minEnergy)) return 0.0;
    const double f = band.PeakFrequency(*abscissa_, kind_);
    return (f >= lo && f <= hi) ? f : 0.0;
}

std::vector<SpectralBand> PeakSearch::FindBands(int width, double minEnergy, int from, int to) {
    std::vector<SpectralBand> bands;
    if (!values_ || count_ <= 0 || width < 1) return bands;
    const double lower = abscissa_->AtIndex(from);
    const double upper = abscissa_->AtIndex(to);
    if (to < 0 || to > count_ - 1) to = count_ - 1;
    int first = 0, last = -1;
    WindowStartRange(static_cast<unsigned>(width), count_, from, to, first, last);
    for (int i = first; i <= last; ++i) {
        SpectralBand band(values_ + i, i, width, lower, upper);
        // Equal neighbours pass the shape test, so a flat top is reported more than once: 1 2 2 1
        // at width 3 gives two bands. Bands come out by rising start line.
        if (band.IsPeak() && band.Energy() > minEnergy) {
            band.MarkPeak(band.Energy());
            bands.push_back(band);
        }
    }
    return bands;
}

void PeakSearch::FindBestBand(SpectralBand& out, int width, double minEnergy, double lower, double upper) {
    const double lo = count_ > 0 ? Limit(lower) : lower;
    const double hi = count_ > 0 ? Limit(upper) : upper;
    out = SpectralBand(lo, hi);
    if (!values_ || count_ <= 0 || width < 1) return;
    // Rounding goes outwards here, unlike in FindPeak, because a peak centred just outside the
    // limits can still interpolate to a frequency inside them. Limits 10.4 and 10.8 on unit
    // spacing search centres 10 and 11.
    const int from = whole(std::floor(abscissa_->ToIndex(lo)));
    const int to = std::min(whole(std::ceil(abscissa_->ToIndex(hi))), count_ - 1);
    if (from == std::numeric_limits<int>::min()) return;
    int first = 0, last = -1;
    WindowStartRange(static_cast<unsigned>(width), count_, from, to, first, last);
    double best = 0.0;
    for (int i = first; i <= last; ++i) {
        SpectralBand band(values_ + i, i, width, lo, hi);
        if (!band.IsPeak()) continue;
        const double e = band.Energy();
        // Equal energies keep the earlier window. The negated comparisons also turn away NaN.
        if (!(e > best) || !(e > minEnergy)) continue;
        const double f = band.PeakFrequency(*abscissa_, kind_);
        // Tested before best is raised, so a strong peak that interpolates outside the limits
        // cannot hide a weaker one inside.
        if (!(f >= lo && f <= hi)) continue;
        out = band;
        best = e;
    }
}

// no program calls this: the searches run between two frequencies (FindBestBand)
void PeakSearch::FindBestBandAround(SpectralBand& out, int width, double minEnergy, double centre,
                                    double halfSpan) {
    FindBestBand(out, width, minEnergy, centre - halfSpan, centre + halfSpan);
}

double PeakSearch::PeakFrequency(SpectralBand& band) {
    // NaN marks a frequency not yet computed; a band from FindBestBand already carries its own.
    if (!std::isnan(band.Frequency())) return band.Frequency();
    return band.PeakFrequency(*abscissa_, kind_);
}

} // namespace SignalAnalysis
