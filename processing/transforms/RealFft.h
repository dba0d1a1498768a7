#pragma once
// A real forward Fourier transform that keeps its set-up for its length:
// n/2 + 1 interleaved (re, im) pairs in the CCS layout, divided by n, with
// every imaginary part negated while InstrumentGlobals::IsDeviceModelKnown is
// true (the phase-sign convention). A sine of amplitude A on line k gives A/2
// there.
#include <cstdint>
#include <memory>

#include "processing/wrappers/IppSetup.h"

namespace SignalAnalysis {

class RealFft {
public:
    // Nothing when n equals the size; otherwise a new transform object: an
    // FFT of order log2 n for a power of two, a DFT of n points otherwise.
    // Nothing (and no object) for n <= 0.
    void Prepare(int n);
    // dst receives 2 (n/2 + 1) values. False when there is no transform for n.
    bool Forward(const double* src, double* dst, int n);
    void Release();

    int32_t Size() const { return size_; }
    // The transform object (an IppFftR or an IppDftR), or null.
    const IppSpec* Spec() const { return spec_.get(); }

private:
    int32_t size_ = 0;
    std::unique_ptr<IppSpec> spec_;
};

} // namespace SignalAnalysis
