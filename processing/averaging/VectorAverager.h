#pragma once
// Averages complex values line by line: the magnitude as a root mean square
// (or the maximum in peak mode) and the phase of the vector sum, given only
// where the vectors agree well enough (|sum z| / sum |z| not below the
// threshold). A value at or beyond the no-value marker (the largest double)
// poisons its line until the next Init. Init allocates; Add never does.
#include <cstdint>
#include <functional>
#include <vector>

namespace SignalAnalysis {

// atan2(im, re) in degrees in (-180, 180] (-180 becomes 180); the no-value
// marker when re or im is at or beyond it.
double PhaseDegrees(double re, double im);

class VectorAverager {
public:
    using PhaseFunction = std::function<double(double, double)>;

    // size lines, count readings per cycle (at least 1), from reading 1; mode
    // 1 (peak) or averaging (any other value, and null). keepMinMax keeps the
    // smallest and largest magnitude per line.
    void Init(unsigned size, unsigned count, double threshold, const int* mode, bool keepMinMax);
    // Folds one value of one line into the current reading and gives the
    // line's magnitude and phase so far. An index at or beyond the size is ignored.
    void Add(unsigned index, double re, double im, double* magnitude, double* phase);
    // The next reading; after count readings back to 1 (wrap).
    void NextReading();
    void Restart() { n_ = 1; }
    void SetPhaseFunction(PhaseFunction function) { phase_ = std::move(function); }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    void Release();

    uint32_t Size() const { return size_; }
    uint32_t Reading() const { return n_; }
    const std::vector<double>& Minimum() const { return minimum_; }
    const std::vector<double>& Maximum() const { return maximum_; }

private:
    uint32_t size_ = 0;
    std::vector<double> power_;
    std::vector<double> magnitudeSum_;
    std::vector<double> sumRe_;
    std::vector<double> sumIm_;
    double threshold_ = 0.0;
    int32_t mode_ = 0;
    PhaseFunction phase_ = PhaseDegrees;
    std::vector<double> minimum_;
    std::vector<double> maximum_;
    uint32_t count_ = 1;
    uint32_t n_ = 1;
    bool wrap_ = true;
};

// The relation between two channels given as amplitude and phase (degrees):
// amplitude ratio, phase difference and coherence over a cycle of `count`
// readings, which restarts by itself.
class TransferAverager {
public:
    void Init(unsigned count);
    void Reset();
    // All three outputs are the no-value marker when a power sum or the cross
    // sum is 0.
    void Add(double a1, double phi1, double a2, double phi2, double* ratio, double* phaseDifference,
             double* coherence);

private:
    uint32_t count_ = 1;
    uint32_t n_ = 0;
    double inputPower_ = 0.0;
    double outputPower_ = 0.0;
    double crossRe_ = 0.0;
    double crossIm_ = 0.0;
};

} // namespace SignalAnalysis
