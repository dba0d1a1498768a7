/*
 * Judges short windows of a spectrum as peaks: a band rises to its middle and falls after it, has
 * the sum of its squares as energy, and gets its frequency by interpolating around the middle.
 * IsPeak and Energy keep their first answer, so later changes to the array go unnoticed. ToText
 * computes nothing and shows only what earlier calls have stored.
 */
#include "processing/peaks/PeakBand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/Format.h"
#include "processing/peaks/AbscissaForPeak.h"

namespace SignalAnalysis {

namespace {

// Marks a result not computed yet; Energy tests for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The offset from the base of the interpolated peak; a flat neighbourhood
// (a zero denominator) gives 0 instead of a NaN.
double interpolate(double left, double v, double right, int kind, int& base) {
    // Uses the middle and its larger neighbour, counted from the left one of the pair. For 0.8, 1,
    // 0.2 the base is -1 and kind 0 gives 1.2 / 1.8 = 0.667, so the peak lies 0.333 before the
    // middle; kind 1 gives 0.556.
    if (kind == 0 || kind == 1) {
        const bool leftPair = left > right;
        const double a = leftPair ? left : v;
        const double b = leftPair ? v : right;
        base = leftPair ? -1 : 0;
        if (a + b == 0.0) return 0.0;
        return kind == 0 ? (2.0 * b - a) / (a + b) : b / (a + b);
    }
    base = 0;
    // The vertex of a parabola through the three values: 1, 3, 2 give -0.5 / -3 = 0.167 after the
    // middle.
    const double den = left - 2.0 * v + right;
    return den == 0.0 ? 0.0 : 0.5 * (left - right) / den;
}

} // namespace

SpectralBand::SpectralBand(double lower, double upper)
    : energy_(kNaN), frequency_(kNaN), lower_(lower), upper_(upper) {}

SpectralBand::SpectralBand(const double* values, int32_t index, int32_t width, double lower, double upper)
    : values_(values), index_(index), width_(width), energy_(kNaN), frequency_(kNaN), lower_(lower), upper_(upper) {}

bool SpectralBand::IsPeak() {
    if (peak_ >= 0) return peak_ == 1;
    bool peak = values_ != nullptr && width_ > 0;
    const int half = width_ / 2;
    // Equal neighbours pass, so a flat band counts as a peak; a NaN among several values fails.
    for (int j = 0; peak && j < half; ++j) peak = values_[j] <= values_[j + 1];
    for (int k = width_ - 1; peak && k > half; --k) peak = values_[k] <= values_[k - 1];
    peak_ = peak ? 1 : 0;
    return peak;
}

double SpectralBand::Energy() {
    if (!std::isnan(energy_)) return energy_;
    double e = 0.0;
    // A band that is no peak stores energy 0 and so is never stronger than another.
    if (IsPeak())
        for (int i = 0; i < width_; ++i) e += values_[i] * values_[i];
    energy_ = e;
    return e;
}

bool SpectralBand::IsStronger(SpectralBand& other) { return Energy() > other.Energy(); }

double SpectralBand::PeakFrequency(const AbscissaForPeak& abscissa, int32_t kind) {
    if (!values_ || width_ <= 0) return frequency_;
    const int m = width_ / 2;
    const double v = values_[m];
    // A neighbour outside the band counts as 0, even if the spectrum goes on there.
    const double left = m > 0 ? values_[m - 1] : 0.0;
    const double right = m + 1 < width_ ? values_[m + 1] : 0.0;
    int base = 0;
    const double offset = interpolate(left, v, right, kind, base);
    frequency_ = abscissa.FromIndex(index_ + m + base + offset);
    return frequency_;
}

std::string SpectralBand::ToText() const {
    if (peak_ > 0)
        return k2200::format("f1: %6.4g, f2: %6.4g, f: %6.4g, E: %6.4g", lower_, upper_, frequency_, energy_);
    return k2200::format("f1: %6.4g, f2: %6.4g, f: -, E: -", lower_, upper_);
}

// no program calls this: a text of a band list that nothing logs
std::string BandListText(const std::vector<SpectralBand>& bands) {
    std::string text;
    for (size_t i = 0; i < bands.size(); ++i)
        text += k2200::format("%d. %s ", static_cast<int>(i + 1), bands[i].ToText().c_str());
    return text;
}

// no program calls this: no reading interpolates a peak on a bare array
double InterpolatePeak(const double* values, int count, int index, int kind) {
    if (!values) return 0.0;
    if (index < 0 || index >= count) return index;
    const double v = values[index];
    const double left = index > 0 ? values[index - 1] : 0.0;
    const double right = index + 1 < count ? values[index + 1] : 0.0;
    int base = 0;
    const double offset = interpolate(left, v, right, kind, base);
    return index + base + offset;
}

void WindowStartRange(unsigned width, int count, int from, int to, int& first, int& last) {
    const int half = static_cast<int>(width / 2);
    to = std::min(to, count - 1);
    // Width 5, from 10 to 20 in 100 lines gives starts 8 ... 18, whose windows centre on 10 ...
    // 20. When no window fits, last ends up below first.
    first = std::max(from - half, 0);
    last = std::min(count - 1, to + half) - static_cast<int>(width) + 1;
}

} // namespace SignalAnalysis
