/*
 * Rounds a number by splitting it into a decade and a mantissa, picking a simple mantissa and
 * multiplying back, with Decade as the shared first step. Decade takes a logarithm, so its callers
 * deal with zero and negative input before they reach it. The decibel and date-time steps work
 * with multiples of a unit instead, and the text functions print at a fixed precision and then
 * trim.
 */
#include "core/scales/ScaleRounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace k2200 {

const double kSeriesR80[80] = {
    1.00, 1.03, 1.06, 1.09, 1.12, 1.15, 1.18, 1.22, 1.25, 1.28, 1.32, 1.36, 1.40, 1.45, 1.50, 1.55,
    1.60, 1.65, 1.70, 1.75, 1.80, 1.85, 1.90, 1.95, 2.00, 2.06, 2.12, 2.18, 2.24, 2.30, 2.36, 2.43,
    2.50, 2.58, 2.65, 2.72, 2.80, 2.90, 3.00, 3.07, 3.15, 3.25, 3.35, 3.45, 3.55, 3.65, 3.75, 3.87,
    4.00, 4.12, 4.25, 4.37, 4.50, 4.62, 4.75, 4.87, 5.00, 5.15, 5.30, 5.45, 5.60, 5.80, 6.00, 6.15,
    6.30, 6.50, 6.70, 6.90, 7.10, 7.30, 7.50, 7.75, 8.00, 8.25, 8.50, 8.75, 9.00, 9.25, 9.50, 9.75};

double Decade(double x) {
    // The floor also holds below one: 0.05 has a log10 near -1.3, so d is 0.01 and the mantissa 5.
    double d = std::pow(10.0, std::floor(std::log10(x)));
    // log10 of an exact power of ten may land a hair off; keep the mantissa in [1, 10).
    if (x / d < 1.0) d /= 10.0;
    else if (x / d >= 10.0) d *= 10.0;
    return d;
}

double RoundUpToSteps(double x, const double* table, int count) {
    if (x == 0.0) return 0.0;
    // Up means towards plus infinity, so a negative x loses magnitude: -22 becomes -20 with the
    // axis steps.
    if (x < 0.0) return -RoundDownToSteps(-x, table, count);
    const double d = Decade(x);
    const double m = x / d;
    for (int i = 0; i < count; ++i)
        if (table[i] >= m) return d * table[i];
    // Reached when the table ends below the mantissa: 98 has mantissa 9.8, past R80's last entry
    // 9.75, and gives 100.
    return 10.0 * d;
}

double RoundDownToSteps(double x, const double* table, int count) {
    if (x == 0.0) return 0.0;
    if (x < 0.0) return -RoundUpToSteps(-x, table, count);
    const double d = Decade(x);
    const double m = x / d;
    for (int i = count - 1; i >= 0; --i)
        if (table[i] <= m) return d * table[i];
    return 10.0 * d;
}

void RoundRangeOutward(double& min, double& max) {
    if (min == 0.0 && max == 0.0) {
        max = 1.0;
        return;
    }
    // The margin comes before the rounding, so a nonzero end already on a step still moves:
    // -20..95 widens to -22..104.5 and ends as -25..150.
    min -= std::fabs(min) * 0.1;
    max += std::fabs(max) * 0.1;
    min = RoundDownToSteps(min, kAxisSteps, kAxisStepCount);
    max = RoundUpToSteps(max, kAxisSteps, kAxisStepCount);
}

void RoundStep125(double& x) {
    if (!(x > 0.0)) {
        x = 0.0;
        return;
    }
    const double d = Decade(x);
    const double m = x / d;
    x = d * (m <= 1.0 ? 1.0 : m <= 2.0 ? 2.0 : m <= 5.0 ? 5.0 : 10.0);
}

void RoundUpCoarse(double& x) {
    if (!(x > 0.0)) {
        x = 0.0;
        return;
    }
    const double d = Decade(x);
    const double m = x / d;
    // A mantissa of exactly 1.5 fails the strict test and goes on to 2: 120 becomes 150, but 150
    // becomes 200.
    x = d * (m < 1.0 ? 1.0 : m < 1.5 ? 1.5 : std::ceil(m));
}

namespace {

// The smallest multiple of step strictly above x's integer part.
double next_multiple_above(double x, double step) {
    return (std::floor(std::trunc(x) / step) + 1.0) * step;
}

} // namespace

void RoundStepDb(double& x) { x = next_multiple_above(x, 10.0); }

void RoundStepAngle(double& x) { x = x <= 10.0 ? 10.0 : x <= 45.0 ? 45.0 : x <= 90.0 ? 90.0 : 180.0; }

void RoundUpToDbStep(double& x, int dbRange) {
    // The lower bound keeps a range of 0 or 1 from giving a zero divisor; a range of 30 gives step
    // 15, which takes 63 to 75.
    x = next_multiple_above(x, std::clamp(dbRange / 2, 1, 20));
}

double NominalFrequency(double x, int bandsPerOctave) {
    if (!(x > 0.0) || !std::isfinite(x)) return x;
    const double d = Decade(x);
    const double m = x / d;
    // More than 24 bands per octave would give no stride at all: take every entry.
    const int e = bandsPerOctave > 2 ? std::max(1, 24 / bandsPerOctave) : 8;
    // Preset for a mantissa above the last full stride, where the loop finds no pair: with e = 8
    // that is 8.00 to 10.
    double lo = kSeriesR80[80 - e], hi = 10.0;
    for (int i = 0; i + e <= 79; i += e) {
        if (kSeriesR80[i] <= m && m <= kSeriesR80[i + e]) {
            lo = kSeriesR80[i];
            hi = kSeriesR80[i + e];
            break;
        }
    }
    // 1100 in R10 lies between 1.00 and 1.25, nearer the lower one, and gives 1000.
    return d * (m - lo < hi - m ? lo : hi);
}

void EnsureMinimalSpan(double& min, double& max) {
    if (max < min) {
        min = 0.0;
        max = 1.0;
    }
    if (max == 0.0) max = 1.0;
    const double c = max * 0.1;
    if (c > max - min) {
        min -= c / 2;
        max += c / 2;
    }
    if (min < 0.0) min = 0.0;
}

int OctaveLabelStep(int n, int mode) {
    if (n <= 0) return 1;
    if (n < 3) return mode == 1 ? n + 1 : 3;
    // The result must exceed n, so n = 6 goes on past 6 to 12, just as n = 10 does.
    int s = 3;
    // The largest such step of an int ends the search.
    while (s <= n && s <= INT_MAX / 2) s *= 2;
    return s;
}

int CountDecimals(double x, int maxDecimals) {
    if (maxDecimals <= 0 || !std::isfinite(x)) return 0;
    // A double has no more than 17 significant digits; a huge precision only
    // adds zeros.
    const int digits = std::min(maxDecimals, 40);
    const int n = std::snprintf(nullptr, 0, "%.*f", digits, x);
    if (n <= 0) return 0;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", digits, x);
    text.resize(static_cast<size_t>(n));
    TrimTrailingChar(text, '0');
    // A whole number such as 3 has become "3." by now, which counts as 0 decimals; 2.5 gives 1.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) return 0;
    return std::clamp(static_cast<int>(text.size() - dot - 1), 0, maxDecimals);
}

void TrimTrailingChar(std::string& text, char ch) {
    if (ch == '0' && text.find('.') == std::string::npos) return;
    const size_t keep = text.find_last_not_of(ch);
    text.resize(keep == std::string::npos ? 0 : keep + 1);
}

// no program calls this: the octave band labels are written through ui's FormatSignificantAxisMode
void FormatTrimmed4(std::string& text, double x) {
    const int n = std::snprintf(nullptr, 0, "%.4f", x);
    text.assign(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.4f", x);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    TrimTrailingChar(text, '0');
    TrimTrailingChar(text, '.');
}

bool StepAtLeast(double& s, double u) {
    if (s > u) return false;
    s = u;
    return true;
}

bool StepMultiple125(double& s, double u) {
    // A refusal leaves s as it was, so another unit can still be tried; with u = 3, a step of 7
    // becomes 15.
    if (s > 5 * u) return false;
    s = s <= u ? u : s <= 2 * u ? 2 * u : 5 * u;
    return true;
}

bool StepMultiple123(double& s, double u) {
    if (s > 3 * u) return false;
    s = s <= u ? u : s <= 2 * u ? 2 * u : 3 * u;
    return true;
}

bool StepMultiple12612(double& s, double u) {
    if (s > 12 * u) return false;
    s = s <= u ? u : s <= 2 * u ? 2 * u : s <= 6 * u ? 6 * u : 12 * u;
    return true;
}

} // namespace k2200
