#include "processing/peaks/LineView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/records/MeasHeader.h"
#include "processing/peaks/VectorStats.h"

namespace SignalAnalysis {

int32_t SpectrumView::Index(double x) const { return IndexOf(x, x0_, dx_); }

double SpectrumView::RangeEnergy(int first, int last) const {
    if (!Usable()) return 0.0;
    return SignalAnalysis::RangeEnergy(values_, count_, first, last) / scale_;
}

// no program calls this: no graph reads the energy between two frequencies
double SpectrumView::BandEnergy(double fromX, double toX) const {
    if (!Usable()) return 0.0;
    return RangeEnergy(Index(fromX), Index(toX));
}

double SpectrumView::LineEnergy(double x, int halfLines) const {
    if (!Usable(x, halfLines)) return 0.0;
    const int i = Index(x);
    return RangeEnergy(i - halfLines, i + halfLines);
}

double SpectrumView::HarmonicsEnergy(double x, int halfLines) const {
    // Harmonics closer than one line cannot be told apart, and a tiny x would
    // walk billions of them: no family then.
    if (!Usable(x, halfLines) || x < dx_) return 0.0;
    double sum = 0.0;
    for (double n = std::max(std::trunc(x0_ / x), 1.0);; n += 1.0) {
        const int i = Index(n * x);
        if (i >= count_ || i == INT32_MAX) break;
        if (i < 0) continue;
        sum += LineEnergy(n * x, halfLines);
    }
    return sum;
}

double SpectrumView::TotalEnergy() const { return RangeEnergy(0, count_ - 1); }

double SpectrumView::HarmonicRatio(double x, int harmonics) const {
    if (!Usable(x, 0)) return 0.0;
    const double e1 = LineEnergy(x, 1);
    double ek = 0.0;
    for (int k = 2; k <= harmonics; ++k) ek += LineEnergy(k * x, 1);
    // Without a fundamental there is no ratio: no value, not inf or NaN.
    if (!(e1 > 0.0)) return k2200::invalid_value();
    return std::sqrt(ek) / std::sqrt(e1);
}

// no program calls this: no screen shows the fault energies of a spectrum
void SpectrumView::FaultEnergies(double x, double& total, double& first, double& second, double& higher) const {
    total = TotalEnergy();
    first = LineEnergy(x, 2);
    second = LineEnergy(2 * x, 2);
    higher = 0.0;
    for (int k = 3; k <= 7; ++k) higher += LineEnergy(k * x, 2);
}

// ---- SpectrumEnergyTable ---------------------------------------------------------

namespace {

// The half width shrunk until the windows around f and 2 f are apart.
int separated_half_width(double f, double x0, double dx, int half) {
    const int i1 = IndexOf(f, x0, dx);
    const int i2 = IndexOf(2.0 * f, x0, dx);
    while (half > 0 && i2 - half <= i1 + half) --half;
    return half;
}

} // namespace

void SpectrumEnergyTable::Compute(const double* values, int count, double overall, double x0, double dx,
                                  double speed, double baseFrequency, double scale, int halfLines) {
    valid_ = true;
    const double b = overall * overall;
    const SpectrumView view(values, count, scale, x0, dx);
    auto set = [&](int row, double energy) {
        rows_[row][0] = std::sqrt(energy);
        rows_[row][1] = b > 0.0 ? energy / b * 100.0 : 0.0;
    };
    auto set_none = [&](int row) { rows_[row][0] = rows_[row][1] = DBL_MAX; };

    if (speed <= 4.0 * dx) {
        for (int row = 0; row < 3; ++row) set_none(row);
    } else {
        const int h = separated_half_width(speed, x0, dx, halfLines);
        const int below = IndexOf(speed, x0, dx) - h - 1;  // trunc((speed - x0) / dx + 0.5), held to the int range
        const double sub = std::min(view.RangeEnergy(0, below), b);
        const double harmonics = std::min(view.HarmonicsEnergy(speed, h), b);
        const double rest = std::clamp(b - harmonics - sub, 0.0, b);
        set(0, sub);
        set(1, harmonics);
        set(2, rest);
    }
    if (baseFrequency <= 4.0 * dx) {
        set_none(3);
    } else {
        const int h = separated_half_width(baseFrequency, x0, dx, halfLines);
        set(3, std::min(view.HarmonicsEnergy(baseFrequency, h), b));
    }
}

} // namespace SignalAnalysis
