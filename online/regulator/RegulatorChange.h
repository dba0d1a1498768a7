#pragma once
// What counts as a significant change between two readings of an online cell,
// for the three shapes a reading can have (complex values, amplitudes with
// phases, spectra), and the reduction of a spectrum to a few lines, bands and
// octaves with peak flags. A change needs both thresholds: absolute and relative.
// Pure functions; the regulator owns the state they update.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2200 {

// A spectrum reduced to lines up to 10 Hz, constant bands up to 1600 Hz and
// octaves above, each entry with a flag for a local maximum over the minimum.
struct ReducedSpectrum {
    bool active = false;
    std::vector<double> values;
    std::vector<bool> peaks;
    uint32_t lineEnd = 0;
    double lineSpacing = 0.0;
    uint32_t octaveStart = 0;
    double bandWidth = 0.0;

    // Lines: their frequency; bands: their centre; octaves: their lower edge.
    double BandFrequency(uint32_t i) const;
};

struct AmplPhaseList {
    bool active = false;
    std::vector<double> amplitudes;
    std::vector<double> phases;  // degrees
};

// Spectrum changes per band: entry 0 everything up to 1600 Hz, entry k >= 1
// octave k - 1; and changes at entries where the reference had no peak.
struct BandHistogram {
    std::vector<uint32_t> bands;
    uint32_t newComponents = 0;
};

struct SpectrumReduceInput {
    const double* lines = nullptr;
    uint32_t count = 0;
    double lineSpacing = 0.0;  // Hz
    double minThreshold = 0.0;
    bool demod = false;          // envelope types keep flags in their lowest bands
    bool ignoreBelow10Hz = false;
    double windowEnbw = 1.0;
};

inline constexpr double kMinBandWidth = 4.0;

// Reduces into target (entries reused). True when the octave count changed
// the histogram's size (it is then resized, new entries 0). A line spacing of
// 0 or not finite reduces nothing: the target becomes inactive and empty.
bool ReduceSpectrum(const SpectrumReduceInput& in, ReducedSpectrum& target, BandHistogram& histogram);

// Clears the flag of each entry first..last (inclusive) that is not a local
// maximum of values; equal neighbours keep it.
void MarkLocalMaxima(const double* values, uint32_t count, uint32_t first, uint32_t last, std::vector<bool>& flags);

struct SpectrumChange {
    uint32_t index = 0;
    double frequency = 0.0;
    double refValue = 0.0, value = 0.0;
    bool refPeak = false, peak = false;
};
// The first peak of current that moved by both thresholds; counts it in the
// histogram (or as a new component when the reference had no peak there).
bool FindSpectrumChange(const ReducedSpectrum& reference, const ReducedSpectrum& current, double absThreshold,
                        double relThreshold, BandHistogram& histogram, SpectrumChange& change);

struct AmplPhaseChange {
    uint32_t index = 0;
    double refAmplitude = 0.0, refPhase = 0.0, amplitude = 0.0, phase = 0.0;
};
bool FindAmplPhaseChange(const AmplPhaseList& reference, const AmplPhaseList& current, double absThreshold,
                         double relThreshold, double minThreshold, AmplPhaseChange& change);

using ComplexValue = std::pair<double, double>;  // re, im
// Whether a moved by both thresholds from b; explain (when given) gets the
// "abs change" and "rel change" parts of the cell log line.
bool IsValueChanged(const ComplexValue& a, const ComplexValue& b, double absThreshold, double relThreshold,
                    std::string* explain = nullptr);

} // namespace k2200
