#pragma once
// Owners of one real forward transform set-up each: IppDftR for any length,
// IppFftR for 2^order points. Both give the spectrum in the CCS layout (n/2 + 1
// interleaved (re, im) pairs) divided by n. The set-up is made at construction
// and kept; a failed set-up leaves an object whose Forward fails.
#include "platform/dsp/Fft.h"

namespace SignalAnalysis {

class IppSpec {
public:
    virtual ~IppSpec() = default;
    // src: Size() values; dst: 2 (Size()/2 + 1) values. With `conjugate` the
    // imaginary parts are negated in the same pass. False without a set-up.
    virtual bool Forward(const double* src, double* dst, bool conjugate = false);
    int Size() const { return static_cast<int>(dft_.Size()); }
    bool IsReady() const { return dft_.Size() != 0; }

protected:
    IppSpec() = default;
    plat::dsp::RealDft dft_;
};

class IppDftR : public IppSpec {
public:
    // n >= 1 points.
    explicit IppDftR(int n);
};

class IppFftR : public IppSpec {
public:
    // 2^order points, order 0 ... 27.
    explicit IppFftR(int order);
};

} // namespace SignalAnalysis
