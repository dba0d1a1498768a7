#pragma once
// The cepstrum of a channel: each record is windowed, transformed, its
// magnitude spectrum averaged over readings (root mean square), and the
// magnitude of the inverse transform of the spectrum's decimal logarithm is
// the result. The transform length follows the frequency range (the counts
// 64 ... 2097152 of the ranges 25 ... 819200 Hz). Init allocates; Compute
// never does.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/averaging/BlockAverager.h"
#include "processing/wrappers/ComplexFftSetup.h"

namespace k2200 {
struct SpecWindowSettings;
}

namespace SignalAnalysis {

class Cepstrum {
public:
    // Nothing is prepared (Size() 0) without a range or for one beyond the
    // series. A window that is absent or rectangular weights nothing; its
    // coefficients are multiplied by gain.
    void Init(const int32_t* range, const k2200::SpecWindowSettings* window, double dt, int origin, double gain,
              unsigned averages);
    // One record of Size() samples.
    void Compute(const double* record);
    // The magnitudes of the inverse transform, min(length, Size()) values.
    void Magnitude(double* out, int length) const;
    void Reset();

    int32_t Size() const { return n_; }

private:
    int32_t n_ = 0;
    std::unique_ptr<ComplexFftSpec> fft_;
    std::vector<double> re_;
    std::vector<double> im_;
    std::vector<double> outRe_;
    std::vector<double> outIm_;
    std::vector<double> window_;
    int32_t origin_ = 0;
    double dt_ = 0.0;
    double gain_ = 1.0;
    BlockAverager averager_;
};

} // namespace SignalAnalysis
