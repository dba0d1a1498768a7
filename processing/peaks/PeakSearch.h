#pragma once
// Finds peaks in a magnitude spectrum (the caller's array) and reports them
// on the spectrum's abscissa, interpolating each peak's position from its
// neighbours according to the spectrum's window kind (0 hanning, 1
// rectangular, other values parabolic).
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/peaks/AbscissaForPeak.h"
#include "processing/peaks/PeakBand.h"

namespace SignalAnalysis {

class PeakSearch {
public:
    PeakSearch(const double* values, int32_t count, std::shared_ptr<AbscissaForPeak> abscissa, int32_t kind);
    static std::unique_ptr<PeakSearch> Create(const double* values, int32_t count,
                                              std::shared_ptr<AbscissaForPeak> abscissa, int32_t kind);

    // The interpolated frequency of the strongest line between lower and
    // upper when the three lines around it form a peak with more energy than
    // minEnergy, and the frequency lies between the limits; else 0 (also
    // when the strongest line is the first or the last of the array).
    double FindPeak(double lower, double upper, double minEnergy);
    // Every peak window of `width` lines whose centre lies between lines from
    // and to (to limited to count - 1; a negative to means count - 1) with
    // more energy than minEnergy.
    std::vector<SpectralBand> FindBands(int width, double minEnergy, int from, int to);
    // The strongest peak window between two frequencies whose interpolated
    // frequency lies between them; an empty band (index -1) when none.
    void FindBestBand(SpectralBand& out, int width, double minEnergy, double lower, double upper);
    void FindBestBandAround(SpectralBand& out, int width, double minEnergy, double centre, double halfSpan);
    // The band's interpolated frequency (computed once and kept in the band).
    double PeakFrequency(SpectralBand& band);
    // Both limits brought into the abscissa range of lines 0 ... count - 1.
    void ClampRange(double& lower, double& upper) const;

    const AbscissaForPeak& Abscissa() const { return *abscissa_; }
    int32_t Count() const { return count_; }
    int32_t Kind() const { return kind_; }

private:
    double Limit(double x) const;

    const double* values_;
    int32_t count_;
    std::shared_ptr<AbscissaForPeak> abscissa_;
    int32_t kind_;
};

} // namespace SignalAnalysis
