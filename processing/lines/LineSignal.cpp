/*
 * Answers questions about levels, bands, ratios and peaks on an array of lines, limited by the
 * first and last usable index of the axis. Frequencies become indices through Index, and band sums
 * run through BandPowerIdx, where ClampRange clips the range or throws std::out_of_range. The Safe
 * and Total forms and HarmonicLevels catch that exception and give 0 or a shorter sum; the other
 * band measures pass it on to the caller.
 */
#include "processing/lines/LineSignal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/records/MeasHeader.h"
#include "processing/peaks/PeakSearch.h"
#include "processing/peaks/VectorStats.h"
#include "processing/wrappers/VectorHelpers.h"

namespace SignalAnalysis {

namespace {
const char* const kZeroLength = "Signal: zero length";
const char* const kBelowMin = "Signal: index is less than min";
const char* const kAboveMax = "Signal: index is greater than max";
const char* const kReversed = "Signal: lower index is greater than upper";
} // namespace

int32_t SpectrumSignal::Index(double f) const { return IndexOf(f, axis_->abscissa.start, axis_->abscissa.step); }

double SpectrumSignal::ValueAt(double f) const {
    if (axis_->length == 0) throw std::out_of_range(kZeroLength);
    const int32_t i = Index(f);
    if (i < axis_->minIndex) throw std::out_of_range(kBelowMin);
    if (i > axis_->maxIndex) throw std::out_of_range(kAboveMax);
    return values_[i];
}

void SpectrumSignal::ClampRange(int32_t& lower, int32_t& upper) const {
    lower = std::max(lower, axis_->minIndex);
    upper = std::min(upper, axis_->maxIndex);
    if (axis_->length == 0) throw std::out_of_range(kZeroLength);
    if (lower > axis_->maxIndex) {
        lower = axis_->maxIndex;
        throw std::out_of_range(kAboveMax);
    }
    if (upper < axis_->minIndex) {
        upper = axis_->minIndex;
        throw std::out_of_range(kBelowMin);
    }
    // Reached with a crossed range only when the caller passed the limits in the wrong order, as
    // ranges off either end have thrown before.
    if (lower > upper) {
        lower = upper;
        throw std::out_of_range(kReversed);
    }
}

// Lines of 3 and 4 with a noise bandwidth of 1.5 give 25 / 1.5 = 16.7. The limits are taken by
// value, so clipping does not reach the caller.
double SpectrumSignal::BandPowerIdx(int32_t a, int32_t b) const {
    ClampRange(a, b);
    double sum = 0.0;
    for (int32_t i = a; i <= b; ++i) sum += values_[i] * values_[i];
    return sum / enbw_;
}

double SpectrumSignal::BandPowerLines(double f, int32_t k) const {
    const int32_t i = Index(f);
    // In 64 bits: an index near the int range and k do not overflow.
    const auto lo = static_cast<int32_t>(std::clamp<int64_t>(int64_t{i} - k, INT32_MIN, INT32_MAX));
    const auto hi = static_cast<int32_t>(std::clamp<int64_t>(int64_t{i} + k, INT32_MIN, INT32_MAX));
    return BandPowerIdx(lo, hi);
}

// A band cut by the edge still counts with its remaining lines; only one wholly outside gives 0.
double SpectrumSignal::BandPowerLinesSafe(double f, int32_t k) const {
    try {
        return BandPowerLines(f, k);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

// no program calls this: the motor-current readings take their bands by lines around a frequency
double SpectrumSignal::BandPowerClipped(double f1, double f2) const {
    // Limiting the frequencies first makes a band beyond the axis collapse onto the edge instead
    // of throwing. std::clamp needs lo <= hi, so the axis must not be reversed.
    const double lo = Frequency(axis_->minIndex);
    const double hi = Frequency(axis_->maxIndex);
    return BandPowerIdx(Index(std::clamp(f1, lo, hi)), Index(std::clamp(f2, lo, hi)));
}

double SpectrumSignal::TotalPower() const {
    try {
        return BandPowerIdx(axis_->minIndex, axis_->maxIndex);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

double SpectrumSignal::TotalRms() const { return std::sqrt(TotalPower()); }

// Each harmonic covers its line and one on each side. With total 100, h1 64, h2 16 and h3 9, rest
// is 25 and sum 89, so the output is 10, 8, 4, 3, 9.43, 5 and 3.32.
void SpectrumSignal::HarmonicLevels(double f, int32_t highest, double out[7]) const {
    const double total = TotalPower();
    const double h1 = BandPowerLinesSafe(f, 1);
    const double h2 = BandPowerLinesSafe(2 * f, 1);
    const double h3 = BandPowerLinesSafe(3 * f, 1);
    double rest = h2 + h3;
    try {
        // Uses the throwing form so that the first harmonic beyond the spectrum ends the loop.
        for (int32_t h = 4; h <= highest; ++h) rest += BandPowerLines(h * f, 1);
    } catch (const std::out_of_range&) {
        // The harmonics summed so far stay.
    }
    const double sum = rest + h1;
    out[0] = std::sqrt(total);
    out[1] = std::sqrt(h1);
    out[2] = std::sqrt(h2);
    out[3] = std::sqrt(h3);
    out[4] = std::sqrt(sum);
    out[5] = std::sqrt(rest);
    // At low speeds neighbouring bands overlap and count lines twice, so sum can exceed total; the
    // limit keeps the root from becoming NaN.
    out[6] = std::sqrt(std::max(total - sum, 0.0));
}

// Unlike in HarmonicLevels, a harmonic outside the lines throws to the caller. Harmonic powers of
// 9 and 16 over a fundamental of 100 give 5 / 10 = 0.5.
double SpectrumSignal::HarmonicRatio(double f, int32_t highest) const {
    double harmonics = 0.0;
    for (int32_t h = 2; h <= highest; ++h) harmonics += BandPowerLines(h * f, 1);
    // Without a fundamental there is no ratio: no value, not inf or NaN.
    const double fundamental = BandPowerLines(f, 1);
    if (!(fundamental > 0.0)) return k2200::invalid_value();
    return std::sqrt(harmonics) / std::sqrt(fundamental);
}

// Walks from a towards b in either direction and stops at the first line low enough. With 10 at a
// and ratio 4, a line of 2 counts (5 > 4) but one of 2.5 does not. A zero line below a positive
// start gives infinity and counts as a drop.
bool SpectrumSignal::HasDrop(int32_t a, int32_t b, double ratio) const {
    if (a == b || axis_->length == 0) return false;
    if (a < axis_->minIndex || a > axis_->maxIndex || b < axis_->minIndex || b > axis_->maxIndex) return false;
    const double top = values_[a];
    const int32_t step = b > a ? 1 : -1;
    for (int32_t i = a + step;; i += step) {
        if (top / values_[i] > ratio) return true;
        if (i == b) return false;
    }
}

double SpectrumSignal::PeakFrequency(double f1, double f2, int width, int kind) const {
    PeakSearch search(values_, axis_->length,
                      std::make_shared<AbscissaForPeakByParams>(0.0, axis_->abscissa.step), kind);
    SpectralBand band(f1, f2);
    search.FindBestBand(band, width, 0.0, f1, f2);
    // This is a runtime_error, so a caller that handles only std::out_of_range will not catch it.
    if (!band.IsPeak()) throw std::runtime_error("not a peak");
    return search.PeakFrequency(band);
}

double SpectrumSignal::MaxAll() const {
    const int32_t count = axis_->maxIndex - axis_->minIndex + 1;
    if (axis_->length == 0 || count <= 0) return 0.0;
    double max = 0.0;
    MaxValue(values_ + axis_->minIndex, count, max);
    return max;
}

double SpectrumSignal::Quantile(int num, int den, double f1, double f2) const {
    int32_t a = Index(f1), b = Index(f2);
    ClampRange(a, b);
    const int64_t n = int64_t{b} - a + 1;
    // For 10 lines, 1/2 gives k = 5 and 1/1 is held to 9, the largest value; den = 0 also selects
    // the largest. The 64-bit product cannot overflow.
    const int64_t k = den == 0 ? n - 1 : std::min<int64_t>(n - 1, n * num / den);
    return NthSmallest(values_ + a, static_cast<int32_t>(n), static_cast<int32_t>(k));
}

// The marker on the higher line keeps its place and the other moves to its mirror image about the
// midpoint of the centres. With centres 40 and 60 and the stronger marker at 41, the other goes to
// 59. On equal values the first one moves.
void SpectrumSignal::MirrorPair(SpectrumMarker& a, SpectrumMarker& b) const {
    SpectrumMarker& first = a.centre <= b.centre ? a : b;
    SpectrumMarker& second = a.centre <= b.centre ? b : a;
    const double c = (first.centre + second.centre) / 2.0;
    try {
        if (ValueAt(first.frequency) > ValueAt(second.frequency))
            second.frequency = 2.0 * c - first.frequency;
        else
            first.frequency = 2.0 * c - second.frequency;
    } catch (const std::out_of_range&) {
        // Both stay.
    }
}

// no program calls this: no cursor set mirrors marker pairs
void SpectrumSignal::MirrorPairs(std::vector<SpectrumMarker>& markers,
                                 const std::vector<std::pair<int, int>>& pairs) const {
    const auto size = static_cast<int>(markers.size());
    // Pairs are handled in order, so a marker in two pairs enters the second with its moved
    // frequency. Pairs with an invalid index are skipped.
    for (const auto& [i, j] : pairs) {
        if (i < 0 || j < 0 || i >= size || j >= size) continue;
        MirrorPair(markers[static_cast<size_t>(i)], markers[static_cast<size_t>(j)]);
    }
}

} // namespace SignalAnalysis
