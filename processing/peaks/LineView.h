#pragma once
// Energies of single lines, harmonic families and ranges of a magnitude
// spectrum (the caller's array), each divided by a scale. A frequency becomes
// the line (x - x0) / dx to the nearest integer; ranges are clamped into the
// array as RangeEnergy clamps them.
#include <cstdint>

namespace SignalAnalysis {

class SpectrumView {
public:
    SpectrumView(const double* values, int32_t count, double scale)
        : SpectrumView(values, count, scale, 0.0, 0.0) {}
    SpectrumView(const double* values, int32_t count, double scale, double x0, double dx)
        : values_(values), count_(count), scale_(scale), x0_(x0), dx_(dx) {}

    // Every function gives 0 when x0 < 0 or dx <= 0, and those with a
    // frequency x also when x <= 0 or a half width is negative.
    double RangeEnergy(int first, int last) const;
    // Lines index(fromX) ... index(toX).
    double BandEnergy(double fromX, double toX) const;
    // Lines index(x) - halfLines ... index(x) + halfLines.
    double LineEnergy(double x, int halfLines) const;
    // LineEnergy at the harmonics n x, (n+1) x, ... from n = max(trunc(x0 / x),
    // 1), skipping those before the first line, while their line lies in the array.
    double HarmonicsEnergy(double x, int halfLines) const;
    double TotalEnergy() const;
    // sqrt(sum of the energies of one line each side of k x, k = 2 ... N) /
    // sqrt(that of x).
    double HarmonicRatio(double x, int harmonics) const;
    // total; first, second: five lines around x and 2x; higher: the same
    // around 3x ... 7x summed.
    void FaultEnergies(double x, double& total, double& first, double& second, double& higher) const;

private:
    bool Usable() const { return x0_ >= 0.0 && dx_ > 0.0; }
    bool Usable(double x, int half) const { return Usable() && x > 0.0 && half >= 0; }
    int32_t Index(double x) const;

    const double* values_;
    int32_t count_;
    double scale_;
    double x0_;
    double dx_;
};

// The overall energy of a spectrum split into a sub-synchronous part, the
// harmonics of the running speed, the rest, and the harmonics of a second
// base frequency: each row an RMS value and a per cent of the overall.
class SpectrumEnergyTable {
public:
    static constexpr int kRows = 4;

    // Rows that cannot be computed (speed or base frequency at or below 4 dx)
    // hold the no-value marker (the largest double) in both columns.
    void Compute(const double* values, int count, double overall, double x0, double dx, double speed,
                 double baseFrequency, double scale, int halfLines);

    bool IsValid() const { return valid_; }
    double Rms(int row) const { return rows_[row][0]; }
    double Percent(int row) const { return rows_[row][1]; }

private:
    bool valid_ = false;
    double rows_[kRows][2] = {};
};

} // namespace SignalAnalysis
