#include "platform/dsp/VectorOps.h"

#include <cmath>
#include <cstring>

namespace plat::dsp {

namespace {

// Four independent running extremes let the loop use vector registers without
// reassociating a floating-point reduction.
constexpr size_t kLanes = 4;

inline double lesser(double a, double b) { return b < a ? b : a; }
inline double greater(double a, double b) { return b > a ? b : a; }

} // namespace

bool min_max(const double* src, size_t n, double& min, double& max) {
    if (n == 0) return false;
    double lo[kLanes], hi[kLanes];
    for (size_t k = 0; k < kLanes; ++k) lo[k] = hi[k] = src[0];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            lo[k] = lesser(lo[k], src[i + k]);
            hi[k] = greater(hi[k], src[i + k]);
        }
    }
    for (; i < n; ++i) {
        lo[0] = lesser(lo[0], src[i]);
        hi[0] = greater(hi[0], src[i]);
    }
    for (size_t k = 1; k < kLanes; ++k) {
        lo[0] = lesser(lo[0], lo[k]);
        hi[0] = greater(hi[0], hi[k]);
    }
    min = lo[0];
    max = hi[0];
    return true;
}

bool max(const double* src, size_t n, double& max) {
    if (n == 0) return false;
    double hi[kLanes];
    for (size_t k = 0; k < kLanes; ++k) hi[k] = src[0];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) hi[k] = greater(hi[k], src[i + k]);
    for (; i < n; ++i) hi[0] = greater(hi[0], src[i]);
    for (size_t k = 1; k < kLanes; ++k) hi[0] = greater(hi[0], hi[k]);
    max = hi[0];
    return true;
}

void add_const(const double* src, double c, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i] + c;
}

void add_const_inplace(double c, double* srcDst, size_t n) {
    for (size_t i = 0; i < n; ++i) srcDst[i] += c;
}

void mul_const(const double* src, double c, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i] * c;
}

void mul_const_inplace(double c, double* srcDst, size_t n) {
    for (size_t i = 0; i < n; ++i) srcDst[i] *= c;
}

void copy(const double* src, double* dst, size_t n) {
    if (n > 0 && src != dst) std::memmove(dst, src, n * sizeof(double));
}

void magnitude(const double* re, const double* im, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

void phase(const double* re, const double* im, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = std::atan2(im[i], re[i]);
}

void polar_to_cart(const double* mag, const double* phase, double* re, double* im, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Read both inputs first: re or im may be the same array as an input.
        const double m = mag[i];
        const double p = phase[i];
        re[i] = m * std::cos(p);
        im[i] = m * std::sin(p);
    }
}

} // namespace plat::dsp
