#pragma once
// Owner of one complex transform set-up of 2^order points on split arrays:
// forward divided by N, inverse unscaled. Prepare replaces the set-up.
#include "platform/dsp/Fft.h"

namespace SignalAnalysis {

class ComplexFftSpec {
public:
    // False for an order outside 0 ... 27 (then no set-up).
    bool Prepare(int order);
    int Order() const { return fft_.Order(); }

    // Each false without a set-up. `conjugate` negates the forward output's
    // imaginary parts; `conjugateInput` transforms the conjugate input without
    // writing it.
    bool Forward(const double* re, const double* im, double* outRe, double* outIm, bool conjugate = false) {
        return fft_.Forward(re, im, outRe, outIm, conjugate);
    }
    bool Inverse(const double* re, const double* im, double* outRe, double* outIm, bool conjugateInput = false) {
        return fft_.Inverse(re, im, outRe, outIm, conjugateInput);
    }
    bool InverseInPlace(double* re, double* im, bool conjugateInput = false) {
        return fft_.InverseInPlace(re, im, conjugateInput);
    }

private:
    plat::dsp::ComplexFft fft_;
};

} // namespace SignalAnalysis
