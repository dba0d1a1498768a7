#pragma once
// The levels of one amplitude spectrum that its processor fills in place:
// the band energy between the first and last evaluated line, the energy
// round a frequency, the speed harmonics and named bands. Energies are sums
// of squared lines over the window's noise bandwidth (ENBW). A line range is
// clipped to the evaluated band first; one that then lies wholly outside it
// fails (the Safe and Total forms give 0, the others throw std::out_of_range).
#include <cstdint>

#include "core/buffers/LineAxis.h"
#include "processing/lines/LineSignal.h"

namespace SignalAnalysis {

using LineBand = k2200::LineAxis;

class SpectrumLevels {
public:
    // amplitudes stays owned by the caller and is read at every question.
    SpectrumLevels(const double* amplitudes, const LineBand& band, double enbw);
    SpectrumLevels(const SpectrumLevels&) = delete;
    SpectrumLevels& operator=(const SpectrumLevels&) = delete;

    // The band energy; 0 when the band has no line.
    double TotalPower() const { return signal_.TotalPower(); }
    double TotalRms() const { return signal_.TotalRms(); }
    // The energy of lines index(f) - w ... index(f) + w; 0 on failure.
    double PowerAt(double f, int32_t w) const { return signal_.BandPowerLinesSafe(f, w); }
    // Seven RMS values at speed f (Hz) with n harmonics: band, 1x, 2x, 3x,
    // harmonics 1..n, harmonics 2..n, the rest of the band (not below 0).
    void Harmonics(double f, double out[7], int32_t n) const { signal_.HarmonicLevels(f, n, out); }
    // The RMS of the lines between two frequencies (clipped to the evaluated
    // lines); throws when none of them lies between.
    double BandRms(double lower, double upper) const;

    const LineBand& Band() const { return band_; }

private:
    LineBand band_;
    SpectrumAxis axis_;
    SpectrumSignal signal_;
};

} // namespace SignalAnalysis
