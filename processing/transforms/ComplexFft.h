#pragma once
// A complex Fourier transform that keeps its set-up between calls and applies
// the instrument's phase-sign convention (InstrumentGlobals::IsDeviceModelKnown:
// forward results conjugated, inverse inputs conjugated). A length that is not
// a power of two is transformed on its first 2^floor(log2 n) points; only
// those points of the output are written.
#include <cstdint>

#include "processing/wrappers/ComplexFftSetup.h"

namespace SignalAnalysis {

class ComplexFft {
public:
    // Nothing when n equals the last size; otherwise a new set-up of
    // 2^floor(log2 n) points, made only when that order differs from the
    // current one (the size is then n). Nothing for n <= 0.
    void Prepare(int n);
    // Forward, divided by the transform length. Nothing for n <= 0.
    void Forward(const double* re, const double* im, double* outRe, double* outIm, int n);
    // Unscaled inverse; the input is never written unless it is the output.
    bool Inverse(const double* re, const double* im, double* outRe, double* outIm, int n);
    bool InverseInPlace(double* re, double* im, int n);

    int32_t Size() const { return size_; }
    int32_t Order() const { return order_; }
    // The number of points the current set-up transforms (0 without one).
    int32_t Points() const { return ready_ ? int32_t{1} << order_ : 0; }

private:
    int32_t size_ = 0;
    int32_t order_ = 0;
    bool ready_ = false;
    ComplexFftSpec spec_;
};

} // namespace SignalAnalysis
