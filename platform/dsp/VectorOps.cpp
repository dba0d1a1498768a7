/*
 * Runs numeric kernels over arrays that the caller owns, with the length passed in and no state
 * kept between calls. The extremes are searched in parallel lanes and merged at the end, while
 * sums run through a single accumulator. Complex data comes either as separate re and im arrays or
 * as interleaved pairs, where element i sits at 2i and 2i + 1. The tone generators share one phase
 * helper, and the phase they hand back must go into the next call for consecutive blocks to join
 * without a jump.
 */
#include "platform/dsp/VectorOps.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace plat::dsp {

namespace {

// Four independent running extremes let the loop use vector registers without
// reassociating a floating-point reduction.
constexpr size_t kLanes = 4;

// The running value goes in as a and the new sample as b. A comparison with NaN is false, so a NaN
// sample is passed over, while a NaN already held in a stays. Swapping the arguments would reverse
// both.
inline double lesser(double a, double b) { return b < a ? b : a; }
inline double greater(double a, double b) { return b > a ? b : a; }

} // namespace

bool min_max(const double* src, size_t n, double& min, double& max) {
    if (n == 0) return false;
    double lo[kLanes], hi[kLanes];
    // Seeding each lane with src[0] keeps the merge valid when a lane receives no samples, as with
    // n = 3, where only the tail loop runs. It also means that a NaN in src[0] fills the lanes and
    // becomes the result.
    for (size_t k = 0; k < kLanes; ++k) lo[k] = hi[k] = src[0];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            lo[k] = lesser(lo[k], src[i + k]);
            hi[k] = greater(hi[k], src[i + k]);
        }
    }
    // The remainder goes to lane 0 alone: for n = 10 the lanes take samples 0 to 7 in two rounds,
    // and 8 and 9 are folded in here.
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

bool min(const double* src, size_t n, double& min) {
    if (n == 0) return false;
    double lo[kLanes];
    for (size_t k = 0; k < kLanes; ++k) lo[k] = src[0];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) lo[k] = lesser(lo[k], src[i + k]);
    for (; i < n; ++i) lo[0] = lesser(lo[0], src[i]);
    for (size_t k = 1; k < kLanes; ++k) lo[0] = lesser(lo[0], lo[k]);
    min = lo[0];
    return true;
}

bool max_index(const double* src, size_t n, double& max, size_t& index) {
    if (n == 0) return false;
    double top = src[0];
    size_t at = 0;
    for (size_t i = 1; i < n; ++i) {
        // One pass without lanes, since the strict comparison in index order is what settles ties:
        // for 2, 5, 5 the index is 1. A NaN after the first element never wins; a NaN in front is
        // never replaced and gives index 0.
        if (src[i] > top) {
            top = src[i];
            at = i;
        }
    }
    max = top;
    index = at;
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
    // The test for n keeps memmove from being called with null pointers for an empty block.
    if (n > 0 && src != dst) std::memmove(dst, src, n * sizeof(double));
}

void move_bytes(const uint8_t* src, uint8_t* dst, size_t n) {
    if (n > 0 && src != dst) std::memmove(dst, src, n);
}

void set(double value, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = value;
}

void abs(const double* src, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = std::fabs(src[i]);
}

void square(const double* src, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i] * src[i];
}

void add(const double* a, const double* b, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}

void mul(const double* a, const double* b, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = a[i] * b[i];
}

void mul_inplace(const double* src, double* srcDst, size_t n) {
    for (size_t i = 0; i < n; ++i) srcDst[i] *= src[i];
}

double sum(const double* src, size_t n) {
    double s = 0.0;
    // Lanes would add in another order and so round differently, which is why this loop isn't
    // split like the extremes.
    for (size_t i = 0; i < n; ++i) s += src[i];
    return s;
}

double dot(const double* a, const double* b, size_t n) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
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

void magnitude_c(const double* z, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double re = z[2 * i], im = z[2 * i + 1];
        // With dst equal to z the writes stay behind the reads: i = 3 reads places 6 and 7 and
        // writes place 3.
        dst[i] = std::sqrt(re * re + im * im);
    }
}

void phase_c(const double* z, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double re = z[2 * i], im = z[2 * i + 1];
        dst[i] = std::atan2(im, re);
    }
}

void real_part(const double* z, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = z[2 * i];
}

void imag_part(const double* z, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = z[2 * i + 1];
}

void conjugate(const double* z, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = z[2 * i];
        // A zero imaginary part turns into -0.0, so phase_c gives -pi instead of pi for the
        // conjugate of a negative real number.
        dst[2 * i + 1] = -z[2 * i + 1];
    }
}

void mul_c(const double* a, const double* b, double* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // All four parts are read before the first write; otherwise, with dst equal to a or b, the
        // imaginary line would use the new real part. Example: (1 + 2i)(3 + 4i) gives 3 - 8 = -5
        // and 4 + 6 = 10.
        const double ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        dst[2 * i] = ar * br - ai * bi;
        dst[2 * i + 1] = ar * bi + ai * br;
    }
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The phase after n samples, in [0, 2 pi): whole cycles are dropped before
// the multiplication by 2 pi so that long blocks keep the phase exact.
double advance_phase(double phase, double freq, size_t n) {
    const double cycles = freq * static_cast<double>(n);
    // Subtracting the floor leaves a fraction that isn't negative even for a negative frequency:
    // -0.25 cycles become 0.75. With freq 0.25, n = 10 and phase 0, 2.5 cycles leave 0.5, so the
    // result is pi.
    double next = std::fmod(phase + kTwoPi * (cycles - std::floor(cycles)), kTwoPi);
    // fmod keeps the sign of its first argument, so a negative starting phase can still leave a
    // negative remainder.
    if (next < 0.0) next += kTwoPi;
    // A tiny negative remainder plus 2 pi can round to 2 pi itself, which would fall outside the
    // half-open range.
    if (next >= kTwoPi) next = 0.0;
    return next;
}

} // namespace

bool tone(double* dst, size_t n, double magnitude, double freq, double& phase) {
    // A phase that isn't finite would otherwise be carried into the blocks that follow. The
    // magnitude isn't checked.
    if (!std::isfinite(freq) || !std::isfinite(phase)) return false;
    const double step = kTwoPi * freq;
    for (size_t i = 0; i < n; ++i) dst[i] = magnitude * std::cos(phase + step * static_cast<double>(i));
    // Updated only after the loop, whose angles all count from the phase at the start of the
    // block. With n = 0 this merely brings the phase into range.
    phase = advance_phase(phase, freq, n);
    return true;
}

bool tone_add(double* dst, size_t n, double magnitude, double freq, double& phase) {
    if (!std::isfinite(freq) || !std::isfinite(phase)) return false;
    const double step = kTwoPi * freq;
    for (size_t i = 0; i < n; ++i) dst[i] += magnitude * std::cos(phase + step * static_cast<double>(i));
    phase = advance_phase(phase, freq, n);
    return true;
}

bool tone_c(double* re, double* im, size_t n, double magnitude, double freq, double& phase) {
    if (!std::isfinite(freq) || !std::isfinite(phase)) return false;
    const double step = kTwoPi * freq;
    for (size_t i = 0; i < n; ++i) {
        // Cosine and sine share one angle, so each pair lies on a circle of radius |magnitude|; a
        // negative frequency runs round it the other way.
        const double angle = phase + step * static_cast<double>(i);
        re[i] = magnitude * std::cos(angle);
        im[i] = magnitude * std::sin(angle);
    }
    phase = advance_phase(phase, freq, n);
    return true;
}

} // namespace plat::dsp
