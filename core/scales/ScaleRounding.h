#pragma once
// Rounding of numbers to simple values: axis range ends, tick steps, decibel
// tops, octave band frequencies and the decimals a value needs. The axes, their
// labels, the value formatters and the static scales all round through these.
//
// The decade of a positive x is the integer power of ten at or below it; the
// mantissa is x over its decade, in [1, 10).
#include <cstdint>
#include <string>

namespace k2200 {

// The mantissas the axes round their range ends to, ascending.
inline constexpr double kAxisSteps[] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
inline constexpr int kAxisStepCount = 10;

// The preferred number series R80 (80 values per decade, 1.00 .. 9.75),
// ascending; R10, R20 and R40 are every 8th, 4th and 2nd entry.
extern const double kSeriesR80[80];

// 10^floor(log10 x) for a positive finite x.
double Decade(double x);

// The decade times the first table mantissa at or above x's mantissa (ten
// times the decade when there is none); 0 stays 0, a negative x rounds down in
// magnitude. The table is ascending.
double RoundUpToSteps(double x, const double* table, int count);
// The decade times the last table mantissa at or below x's mantissa.
double RoundDownToSteps(double x, const double* table, int count);

// Widens min..max by a tenth of each end's magnitude and rounds the ends
// outward to the axis steps; 0..0 becomes 0..1.
void RoundRangeOutward(double& min, double& max);
// Up to 1, 2, 5 or 10 times the decade; 0 at or below zero.
void RoundStep125(double& x);
// Mantissa up to 1.5 or else up to a whole number; 0 at or below zero.
void RoundUpCoarse(double& x);
// The smallest multiple of 10 above x's integer part (truncated towards zero).
void RoundStepDb(double& x);
// Up to 10, 45, 90 or else 180 degrees.
void RoundStepAngle(double& x);
// The smallest multiple of step above x's integer part, step being half the
// decibel range held to 1..20.
void RoundUpToDbStep(double& x, int dbRange);

// The preferred number nearest to x in the series of the band spacing: R10 for
// thirds (3), R20 for 6, R40 for 12, R80 for 24 bands per octave; 1 or 2 bands
// take R10. A tie takes the upper value. x at or below zero, or not finite,
// comes back unchanged.
double NominalFrequency(double x, int bandsPerOctave);

// Makes min..max a usable span: an inverted range becomes 0..1, a top of 0
// becomes 1, a span narrower than a tenth of the top is widened by that tenth
// around its middle, and a negative bottom becomes 0.
void EnsureMinimalSpan(double& min, double& max);

// The label step of n octave bands: 1 for none, n + 1 (mode 1) or 3 for a few,
// else the smallest 3 * 2^k above n.
int OctaveLabelStep(int n, int mode);

// The decimals that x needs at most maxDecimals of them ("%.*f" without its
// trailing zeros), in 0..maxDecimals.
int CountDecimals(double x, int maxDecimals);

// Removes the whole trailing run of ch. Zeros are removed only from a text with
// a decimal point, so that "100" never becomes "1".
void TrimTrailingChar(std::string& text, char ch);
// x with four decimals, then without trailing zeros and point: 2.5 "2.5", 3 "3".
void FormatTrimmed4(std::string& text, double x);

// no program calls this: kept with the scale rounding helpers
inline int64_t ValueOrDefault(const int64_t* value, const int64_t* fallback) {
    return value ? *value : *fallback;
}

// Step candidates of the date-time labels: each takes a proposed step s and a
// unit u and says whether a step of that unit fits, rounding s up to it.
// At most one unit.
bool StepAtLeast(double& s, double u);
// 1, 2 or 5 units; refused above 5 units.
bool StepMultiple125(double& s, double u);
// 1, 2 or 3 units; refused above 3 units.
bool StepMultiple123(double& s, double u);
// 1, 2, 6 or 12 units; refused above 12 units.
bool StepMultiple12612(double& s, double u);

} // namespace k2200
