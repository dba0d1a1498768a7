/*
 * Does the arithmetic on sample vectors for the signal code. The bulk operations size their output
 * and pass raw pointers to the plat::dsp routines, while decibels, reciprocals and spectral
 * integration are plain loops here. Overloads taking Samples forward to the pointer versions or
 * work in place. Small thresholds keep logarithms and divisions away from zero.
 */
#include "core/signals/SignalMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/dsp/VectorOps.h"

namespace k2200 {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Smallest value that to_db and reciprocal still compute with.
constexpr double kTiny = 1e-18;
// Smallest angular frequency, in radians, that integration divides by.
constexpr double kZeroOmega = 1e-15;

} // namespace

double max_abs(const double* values, size_t count) {
    double lo, hi;
    // lo and hi are set only when there are samples, so the result must be tested before they are
    // used.
    if (!plat::dsp::min_max(values, count, lo, hi)) return 0.0;
    // The largest magnitude can sit at either end: extremes of -5 and 3 give 5.
    return std::max(std::fabs(lo), std::fabs(hi));
}

double max_abs(const Samples& v) { return max_abs(v.data(), v.size()); }

bool min_max(const double* values, size_t count, double& min, double& max) {
    return plat::dsp::min_max(values, count, min, max);
}

bool min_max(const Samples& v, double& min, double& max) { return min_max(v.data(), v.size(), min, max); }

bool max_value(const Samples& v, double& max) { return plat::dsp::max(v.data(), v.size(), max); }

void add_const(const Samples& in, double c, Samples& out) {
    out.resize(in.size());
    plat::dsp::add_const(in.data(), c, out.data(), in.size());
}

void add_const(Samples& v, double c) { plat::dsp::add_const_inplace(c, v.data(), v.size()); }

void mul_const(const Samples& in, double c, Samples& out) {
    out.resize(in.size());
    plat::dsp::mul_const(in.data(), c, out.data(), in.size());
}

void mul_const(Samples& v, double c) { plat::dsp::mul_const_inplace(c, v.data(), v.size()); }

void copy_samples(const Samples& in, Samples& out) {
    // A vector copied onto itself already holds the result, and the copy routine is not handed
    // overlapping ranges.
    if (&in == &out) return;
    out.resize(in.size());
    plat::dsp::copy(in.data(), out.data(), in.size());
}

void scale_offset(const Samples& in, double factor, double offset, Samples& out) {
    // The factor is applied before the offset: factor 2 and offset 3 turn 5 into 10 and then 13.
    // The offset step works on out, because in still holds the unscaled samples.
    if (factor != 1.0) {
        mul_const(in, factor, out);
        if (offset != 0.0) add_const(out, offset);
    } else if (offset != 0.0) {
        add_const(in, offset, out);
    } else {
        copy_samples(in, out);
    }
}

void magnitude(const Samples& re, const Samples& im, Samples& out) {
    // The common length is taken before the resize, since out may be one of the inputs and would
    // change its size.
    const size_t n = std::min(re.size(), im.size());
    out.resize(n);
    plat::dsp::magnitude(re.data(), im.data(), out.data(), n);
}

void phase_degrees(const Samples& re, const Samples& im, Samples& out) {
    const size_t n = std::min(re.size(), im.size());
    out.resize(n);
    plat::dsp::phase(re.data(), im.data(), out.data(), n);
    // The phase routine delivers radians, so a second pass converts them: 1.5708 becomes about 90.
    plat::dsp::mul_const_inplace(kDegreesPerRadian, out.data(), n);
}

// Phases from phase_degrees must be turned back into radians before they are passed here.
void polar_to_cart(const Samples& magnitude, const Samples& phase, Samples& re, Samples& im) {
    const size_t n = std::min(magnitude.size(), phase.size());
    // Resizing an output that is also an input only drops what is not read.
    re.resize(n);
    im.resize(n);
    plat::dsp::polar_to_cart(magnitude.data(), phase.data(), re.data(), im.data(), n);
}

void to_db(double* values, size_t count) {
    // A value of 10 gives 20 dB and 1 gives 0 dB. Negative values also fall below the threshold,
    // so no logarithm of them is taken.
    for (size_t i = 0; i < count; ++i)
        values[i] = values[i] < kTiny ? DBL_MAX : 20.0 * std::log10(values[i]);
}

void to_db(Samples& v) { to_db(v.data(), v.size()); }

void reciprocal(Samples& v) {
    // Negative values count as too small as well and become 0; 4 becomes 0.25.
    for (double& x : v) x = x < kTiny ? 0.0 : 1.0 / x;
}

// no program calls this: one of the signal math helpers
void negate(Samples& v) {
    for (double& x : v) x = -x;
}

void integrate_spectrum(double* values, size_t count, double step, int32_t order, double start) {
    // Any other order must leave here, because the default case of the switch below stands for -2.
    if (order != 1 && order != 2 && order != -1 && order != -2) return;
    for (size_t i = 0; i < count; ++i) {
        const double omega = kTwoPi * (start + static_cast<double>(i) * step);
        // The absolute value keeps the sign of a line at a negative frequency from flipping; the
        // square needs no such step.
        const double w = std::fabs(omega);
        switch (order) {
            case 1:
                // The line at frequency 0 keeps its value here, while differentiation multiplies
                // it by 0.
                if (w >= kZeroOmega) values[i] /= w;
                break;
            case 2:
                if (w >= kZeroOmega) values[i] /= omega * omega;
                break;
            case -1:
                values[i] *= w;
                break;
            default:
                values[i] *= omega * omega;
                break;
        }
    }
}

void integrate_view_channel(Samples& v, const SignalAbscissa& abscissa, int32_t order) {
    // Step goes before start in this call; both are doubles, so swapping them would compile
    // unnoticed.
    integrate_spectrum(v.data(), v.size(), abscissa.step, order, abscissa.start);
}

// no program calls this: one of the signal math helpers
bool complex_equal(const std::complex<double>& a, const std::complex<double>* b) {
    // The null test must come first, as the comparisons dereference b. A NaN part makes the result
    // false.
    return b != nullptr && a.real() == b->real() && a.imag() == b->imag();
}

} // namespace k2200
