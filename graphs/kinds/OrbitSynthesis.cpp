/*
 * Sums the cosines of the chosen orders at both probes over time and turns each pair of sums into
 * an x, y point. The output starts out full-size and invalid, so an early return still gives
 * arrays of the usual length, and HasValidPoint tells such a result from a real orbit. A last pass
 * over the points finds the extremes for the axes.
 */
#include "graphs/kinds/OrbitSynthesis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/buffers/ReadingMath.h"
#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"

namespace k2200 {

// A point counts only when both coordinates are drawable; one alone cannot be plotted.
bool OrbitSynthesis::HasValidPoint() const {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (IsDrawableValue(x[i]) && IsDrawableValue(y[i])) return true;
    return false;
}

OrbitSynthesis SynthesiseOrbit(const OrbitSynthesis::Orders& amplitudeA, const OrbitSynthesis::Orders& phaseA,
                               const OrbitSynthesis::Orders& amplitudeB, const OrbitSynthesis::Orders& phaseB,
                               const std::array<bool, OrbitSynthesis::kOrders>& flags, int first, int last,
                               double speedHz, bool againstRotation, const ProbeGeometry& geometry) {
    constexpr int n = OrbitSynthesis::kRevolutions * OrbitSynthesis::kPointsPerRevolution;
    OrbitSynthesis out;
    out.x.assign(n, invalid_value());
    out.y.assign(n, invalid_value());
    out.revolutionStart.assign(n, 0);
    for (int i = 0; i < n; i += OrbitSynthesis::kPointsPerRevolution) out.revolutionStart[std::size_t(i)] = 1;
    // A reading without a speed has no time base: no orbit, rather than
    // points of infinite time that would all be not-a-number.
    if (!(speedHz > 0) || !std::isfinite(speedHz)) return out;
    first = std::max(first, 0);
    // Clamping keeps the order loop inside the arrays; if first still exceeds last, the loop is
    // empty and both sums stay 0.
    last = std::min(last, OrbitSynthesis::kOrders - 1);
    constexpr double kRad = std::numbers::pi / 180.0;
    double a[OrbitSynthesis::kOrders] = {}, b[OrbitSynthesis::kOrders] = {};
    double pa[OrbitSynthesis::kOrders] = {}, pb[OrbitSynthesis::kOrders] = {};
    for (int k = 0; k < OrbitSynthesis::kOrders; ++k) {
        const std::size_t i = std::size_t(k);
        // A skipped order keeps amplitude 0 and adds nothing, so one missing reading cannot spoil
        // the whole sum.
        if (!flags[i] || !IsDrawableValue(amplitudeA[i]) || !IsDrawableValue(phaseA[i]) || !IsDrawableValue(amplitudeB[i]) ||
            !IsDrawableValue(phaseB[i]))
            continue;
        // RMS to peak: 10 RMS becomes a cosine of amplitude 14.14.
        a[k] = amplitudeA[i] * std::numbers::sqrt2;
        b[k] = amplitudeB[i] * std::numbers::sqrt2;
        pa[k] = phaseA[i] * kRad;
        pb[k] = phaseB[i] * kRad;
    }
    const double sign = againstRotation ? -1.0 : 1.0;
    // At 50 Hz the step is 1/25600 s, so 1024 points span 0.04 s, two revolutions.
    out.step = 1.0 / (OrbitSynthesis::kPointsPerRevolution * speedHz);
    for (int p = 0; p < n; ++p) {
        const double t = p * out.step;
        double va = 0, vb = 0;
        for (int k = first; k <= last; ++k) {
            // Index 0 is the half order, which needs both revolutions for one full cycle.
            const double w = 2 * std::numbers::pi * speedHz * (k == 0 ? 0.5 : double(k));
            va += a[k] * std::cos(w * t + sign * pa[k]);
            vb += b[k] * std::cos(w * t + sign * pb[k]);
        }
        geometry.Convert(va, vb, out.x[std::size_t(p)], out.y[std::size_t(p)]);
    }
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int p = 0; p < n; ++p) {
        for (double v : {out.x[std::size_t(p)], out.y[std::size_t(p)]}) {
            if (!IsDrawableValue(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // The start values are still crossed when no point was drawable; rounding them would make no
    // sense, so min and max stay 0.
    if (lo > hi) return out;
    RoundRangeOutward(lo, hi);
    out.min = lo;
    // With lo = -8 and hi = 5 after rounding, max becomes 8.
    out.max = std::max(std::fabs(lo), std::fabs(hi));
    return out;
}

} // namespace k2200
