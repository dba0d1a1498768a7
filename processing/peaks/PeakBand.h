#pragma once
// One candidate window of spectrum lines: its place in the caller's array,
// its band limits, and (computed once and kept) whether it is a peak, its
// energy and its interpolated peak frequency.
#include <cstdint>
#include <string>
#include <vector>

namespace SignalAnalysis {

class AbscissaForPeak;

class SpectralBand {
public:
    // An empty band (index -1, no values): never a peak.
    SpectralBand(double lower, double upper);
    // The window of `width` lines starting at values (the line `index` of the
    // caller's array, not owned).
    SpectralBand(const double* values, int32_t index, int32_t width, double lower, double upper);

    // Its values do not fall before the middle and do not rise after it:
    // v[j] <= v[j+1] for j < width/2 and v[k] <= v[k-1] for k > width/2.
    bool IsPeak();
    // The sum of squares of the window when it is a peak, else 0.
    double Energy();
    // Energy greater than the other's.
    bool IsStronger(SpectralBand& other);
    // The interpolated peak frequency for a window kind (0 hanning, 1
    // rectangular, others parabolic), kept in the band.
    double PeakFrequency(const AbscissaForPeak& abscissa, int32_t kind);
    // "f1: %6.4g, f2: %6.4g, f: %6.4g, E: %6.4g" for a peak, else with "-"
    // for f and E.
    std::string ToText() const;

    const double* Values() const { return values_; }
    int32_t Index() const { return index_; }
    int32_t Width() const { return width_; }
    double Lower() const { return lower_; }
    double Upper() const { return upper_; }
    // The kept frequency (NaN until computed).
    double Frequency() const { return frequency_; }
    double KeptEnergy() const { return energy_; }
    // -1 not tested yet, 0 not a peak, 1 a peak.
    int32_t PeakState() const { return peak_; }
    void MarkPeak(double energy) {
        peak_ = 1;
        energy_ = energy;
    }

private:
    const double* values_ = nullptr;
    int32_t index_ = -1;
    int32_t width_ = 0;
    double energy_;
    double frequency_;
    double lower_;
    double upper_;
    int32_t peak_ = -1;
};

// For each band i from 1, "%d. %s " with i and the band's text.
std::string BandListText(const std::vector<SpectralBand>& bands);

// The fractional peak position at a centre index of an array, by window kind,
// as a band of three lines would interpolate it; 0 for a null array.
double InterpolatePeak(const double* values, int count, int index, int kind);

// The window starts for windows of `width` whose centres lie between from and
// to (to limited to count - 1): first = max(from - width/2, 0), last =
// min(count - 1, to + width/2) - width + 1.
void WindowStartRange(unsigned width, int count, int from, int to, int& first, int& last);

} // namespace SignalAnalysis
