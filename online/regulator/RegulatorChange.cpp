#include "online/regulator/RegulatorChange.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/records/MeasHeader.h"
#include "core/text/Format.h"

namespace k2200 {

namespace {

constexpr double kLinePartEnd = 10.0;     // Hz
constexpr double kBandPartEnd = 1600.0;   // Hz, also the first octave's lower edge
constexpr double kFirstOctaveTop = 3200.0;
constexpr uint32_t kUnflaggedBands = 3;

// A relative change d / smaller: an undefined 0/0 (or any zero base) counts
// as reaching every threshold.
double relative_change(double d, double smaller) { return smaller == 0.0 ? HUGE_VAL : d / smaller; }

// Root of the summed squares of lines first..last; a band of several lines is
// divided by the window's noise bandwidth.
double band_value(const double* lines, uint32_t first, uint32_t last, double enbw) {
    double sum = 0.0;
    for (uint32_t i = first; i <= last; ++i) sum += lines[i] * lines[i];
    const double root = std::sqrt(sum);
    return last > first && enbw > 0.0 ? root / std::sqrt(enbw) : root;
}

bool any_at_least(const double* lines, uint32_t first, uint32_t last, double m) {
    for (uint32_t i = first; i <= last; ++i)
        if (lines[i] >= m) return true;
    return false;
}

} // namespace

double ReducedSpectrum::BandFrequency(uint32_t i) const {
    if (i < lineEnd) return i * lineSpacing;
    if (i < octaveStart) return (i - lineEnd) * bandWidth;
    return kBandPartEnd * std::ldexp(1.0, static_cast<int>(i - octaveStart));
}

void MarkLocalMaxima(const double* values, uint32_t count, uint32_t first, uint32_t last, std::vector<bool>& flags) {
    if (first > last || last >= count || last >= flags.size()) return;
    for (uint32_t i = first; i <= last; ++i) {
        const bool hasRight = i + 1 < count;
        bool below = false;
        if (i == first) {
            below = hasRight && values[i] < values[i + 1];
        } else {
            below = values[i] < values[i - 1] || (hasRight && values[i] < values[i + 1]);
        }
        if (below) flags[i] = false;
    }
}

bool ReduceSpectrum(const SpectrumReduceInput& in, ReducedSpectrum& target, BandHistogram& histogram) {
    const double df = in.lineSpacing;
    const uint32_t n = in.count;
    if (!(std::isfinite(df) && df > 0.0) || n == 0 || in.lines == nullptr) {
        // Without a spacing no line has a frequency: nothing to compare.
        target = ReducedSpectrum();
        return false;
    }
    const double* lines = in.lines;
    target.active = true;
    target.lineSpacing = df;
    target.bandWidth = std::max(df, kMinBandWidth);
    const double bw = target.bandWidth;

    double m = in.minThreshold;
    const double largest = *std::max_element(lines, lines + n);
    if (largest / m > 5.0) m *= 2.0;

    uint32_t entries = 0;
    auto put = [&](double value, bool flag) {
        if (entries < target.values.size()) {
            target.values[entries] = value;
            target.peaks[entries] = flag;
        } else {
            target.values.push_back(value);
            target.peaks.push_back(flag);
        }
        ++entries;
    };

    // Lines up to 10 Hz.
    for (uint32_t i = 0; i < n && i * df <= kLinePartEnd; ++i) {
        const double value = in.ignoreBelow10Hz ? 0.0 : lines[i];
        bool flag = value >= m;
        if (i < kUnflaggedBands && in.ignoreBelow10Hz && !in.demod) flag = false;
        put(value, flag);
    }
    target.lineEnd = entries;
    if (entries > 0) MarkLocalMaxima(lines, n, 0, entries - 1, target.peaks);

    // Constant bands up to 1600 Hz, again from 0 Hz.
    uint32_t w = 0;
    for (uint32_t b = 0; b * bw <= kBandPartEnd; ++b) {
        double upperF = std::round((b * bw + bw / 2.0) / df);
        uint32_t upper = upperF >= n ? n : static_cast<uint32_t>(upperF);
        upper = std::max(upper, w);
        const uint32_t last = upper > w ? upper - 1 : w;
        bool flag = any_at_least(lines, w, last, m);
        if (b < kUnflaggedBands && !in.demod) flag = false;
        put(band_value(lines, w, last, in.windowEnbw), flag);
        w = upper;
        if (w >= n) break;
    }
    target.octaveStart = entries;
    if (entries > target.lineEnd)
        MarkLocalMaxima(target.values.data(), entries, target.lineEnd, entries - 1, target.peaks);

    // Octaves above 1600 Hz.
    for (double c = kFirstOctaveTop; w < n; c *= 2.0) {
        const double upperF = std::round(c / df);
        uint32_t upper = upperF >= n - 1 ? n - 1 : static_cast<uint32_t>(upperF);
        upper = std::max(upper, w);
        put(band_value(lines, w, upper, in.windowEnbw), any_at_least(lines, w, upper, m));
        w = upper + 1;
    }
    target.values.resize(entries);
    target.peaks.resize(entries);

    const size_t bands = entries - target.octaveStart + 1;
    if (bands == histogram.bands.size()) return false;
    histogram.bands.resize(bands, 0);
    return true;
}

bool FindSpectrumChange(const ReducedSpectrum& reference, const ReducedSpectrum& current, double absThreshold,
                        double relThreshold, BandHistogram& histogram, SpectrumChange& change) {
    const size_t count = current.values.size();
    if (count == 0 || reference.values.size() != count || current.peaks.size() != count ||
        reference.peaks.size() != count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!current.peaks[i]) continue;
        const double a = current.values[i], r = reference.values[i];
        const double d = std::fabs(a - r);
        if (absThreshold > d) continue;
        if (relThreshold > relative_change(d, std::min(std::fabs(a), std::fabs(r)))) continue;
        if (reference.peaks[i]) {
            const size_t band = i < reference.octaveStart ? 0 : i - reference.octaveStart + 1;
            if (band < histogram.bands.size()) ++histogram.bands[band];
        } else {
            ++histogram.newComponents;
        }
        change = SpectrumChange{i, reference.BandFrequency(i), r, a, reference.peaks[i], current.peaks[i]};
        return true;
    }
    return false;
}

bool FindAmplPhaseChange(const AmplPhaseList& reference, const AmplPhaseList& current, double absThreshold,
                         double relThreshold, double minThreshold, AmplPhaseChange& change) {
    const size_t count = current.amplitudes.size();
    if (count == 0 || reference.amplitudes.size() != count || current.phases.size() != count ||
        reference.phases.size() != count)
        return false;
    constexpr double kRad = std::numbers::pi / 180.0;
    for (uint32_t i = 0; i < count; ++i) {
        const double a = current.amplitudes[i];
        if (!is_valid_value(a) || a < minThreshold) continue;
        const double r = reference.amplitudes[i], pr = reference.phases[i], pa = current.phases[i];
        bool changed;
        if (!is_valid_value(r)) {
            changed = true;
        } else if (!is_valid_value(pr)) {
            if (is_valid_value(pa)) {
                changed = true;
            } else {
                const double d = std::fabs(a - r);
                changed = d >= absThreshold && relative_change(d, std::min(std::fabs(a), std::fabs(r))) >= relThreshold;
            }
        } else if (!is_valid_value(pa)) {
            changed = true;
        } else {
            const double d = std::hypot(r * std::cos(pr * kRad) - a * std::cos(pa * kRad),
                                        r * std::sin(pr * kRad) - a * std::sin(pa * kRad));
            changed = d >= absThreshold && relative_change(d, std::min(a, r)) >= relThreshold;
        }
        if (changed) {
            change = AmplPhaseChange{i, r, pr, a, pa};
            return true;
        }
    }
    return false;
}

bool IsValueChanged(const ComplexValue& a, const ComplexValue& b, double absThreshold, double relThreshold,
                    std::string* explain) {
    const double d = std::hypot(a.first - b.first, a.second - b.second);
    if (explain) *explain += format("abs change: %10g; ", d);
    if (absThreshold > d) return false;
    const double r = relative_change(d, std::min(std::hypot(a.first, a.second), std::hypot(b.first, b.second)));
    if (explain) *explain += format("rel change: %g; ", r);
    return r >= relThreshold;
}

} // namespace k2200
