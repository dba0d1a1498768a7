#include "platform/dsp/Iir.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

#include "platform/dsp/Clones.h"
#include "platform/dsp/Vec4.h"

namespace plat::dsp {

// ---- BiquadCascade -------------------------------------------------------------

bool BiquadCascade::Init(const double* coefficients, size_t sections) {
    if (!coefficients || sections == 0) return false;
    for (size_t i = 0; i < 6 * sections; ++i)
        if (!std::isfinite(coefficients[i])) return false;
    std::vector<double> c(5 * sections);
    for (size_t s = 0; s < sections; ++s) {
        const double* in = coefficients + 6 * s;
        const double b0 = in[0] == 0.0 ? 1.0 : in[0];
        const double a0 = in[3] == 0.0 ? 1.0 : in[3];
        double* out = c.data() + 5 * s;
        out[0] = b0 / a0;
        out[1] = in[1] / a0;
        out[2] = in[2] / a0;
        out[3] = in[4] / a0;
        out[4] = in[5] / a0;
    }
    coeffs_ = std::move(c);
    state_.assign(2 * sections, 0.0);
    return true;
}

void BiquadCascade::Reset() { std::fill(state_.begin(), state_.end(), 0.0); }

namespace {

// Sections whose b0 and b2 are exactly 1 (the rate designs' Butterworth
// sections) take x itself for those two products: the same results with
// fewer multiplications. The integrating designs lead with such sections and
// end with one that is not, so the unit sections are counted from the first
// on (Units of a group's S); kernels exist for none, all but the last, and
// all of them.
template <int S>
constexpr int kUnitKinds[3] = {0, S - 1, S};

// The leading sections of c (b0 b1 b2 a1 a2 each) whose b0 and b2 are 1.
size_t leading_units(const double* c, size_t sections) {
    size_t s = 0;
    while (s < sections && c[5 * s] == 1.0 && c[5 * s + 2] == 1.0) ++s;
    return s;
}

// S sections (b0 b1 b2 a1 a2 each, their two states each) over a block in
// transposed direct form II, sample by sample through all S; the first
// Units sections without the b0 and b2 products.
template <int S, int Units>
void run_sections(const double* c, double* z, const double* in, double* out, size_t n) {
    double b0[S], b1[S], b2[S], a1[S], a2[S], z1[S], z2[S];
    for (int s = 0; s < S; ++s) {
        b0[s] = c[5 * s];
        b1[s] = c[5 * s + 1];
        b2[s] = c[5 * s + 2];
        a1[s] = c[5 * s + 3];
        a2[s] = c[5 * s + 4];
        z1[s] = z[2 * s];
        z2[s] = z[2 * s + 1];
    }
    for (size_t i = 0; i < n; ++i) {
        double x = in[i];
        for (int s = 0; s < S; ++s) {
            const double y = (s < Units ? x : b0[s] * x) + z1[s];
            z1[s] = b1[s] * x - a1[s] * y + z2[s];
            z2[s] = (s < Units ? x : b2[s] * x) - a2[s] * y;
            x = y;
        }
        out[i] = x;
    }
    for (int s = 0; s < S; ++s) {
        z[2 * s] = z1[s];
        z[2 * s + 1] = z2[s];
    }
}

template <int S>
void run_units(size_t units, const double* c, double* z, const double* in, double* out, size_t n) {
    if (units >= size_t(S))
        run_sections<S, kUnitKinds<S>[2]>(c, z, in, out, n);
    else if (units + 1 == size_t(S))
        run_sections<S, kUnitKinds<S>[1]>(c, z, in, out, n);
    else
        run_sections<S, 0>(c, z, in, out, n);
}

void run_group(size_t group, size_t units, const double* c, double* z, const double* in, double* out, size_t n) {
    switch (group) {
    case 5: run_units<5>(units, c, z, in, out, n); break;
    case 4: run_units<4>(units, c, z, in, out, n); break;
    case 3: run_units<3>(units, c, z, in, out, n); break;
    case 2: run_units<2>(units, c, z, in, out, n); break;
    default: run_units<1>(units, c, z, in, out, n); break;
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// Four lanes of one biquad recursion.
using Lanes = lanes::Vec4;

// The inputs and outputs of up to four blocks side by side; lanes beyond
// `count` read the first block and are never written.
struct LaneBlocks {
    const double* in[4];
    double* out[4];
    size_t count;
};

inline __attribute__((always_inline)) void store_lanes(const LaneBlocks& io, size_t i, Lanes x) {
    io.out[0][i] = x[0];
    if (io.count > 1) io.out[1][i] = x[1];
    if (io.count > 2) io.out[2][i] = x[2];
    if (io.count > 3) io.out[3][i] = x[3];
}

// One step of the sections skewed over the samples: section s takes sample
// i - s, the output section s - 1 gave one step earlier (held in v[s]), so
// that the S recursions of a step do not wait for one another. Each section
// sees its samples in order and computes each as run_sections does. Checked
// leaves out the sections whose sample lies before or after the block.
template <int S, int Units, bool Checked>
inline __attribute__((always_inline)) void skewed_step(const Lanes* b0, const Lanes* b1, const Lanes* b2,
                                                       const Lanes* a1, const Lanes* a2, Lanes* z1, Lanes* z2,
                                                       Lanes* v, const LaneBlocks& io, Lanes inGain, Lanes outGain,
                                                       size_t n, size_t i) {
    for (int s = S - 1; s >= 0; --s) {
        const size_t u = static_cast<size_t>(s);
        if (Checked && (i < u || i - u >= n)) continue;
        const Lanes x = s == 0 ? Lanes{io.in[0][i], io.in[1][i], io.in[2][i], io.in[3][i]} * inGain : v[s];
        const Lanes y = (s < Units ? x : b0[s] * x) + z1[s];
        z1[s] = b1[s] * x - a1[s] * y + z2[s];
        z2[s] = (s < Units ? x : b2[s] * x) - a2[s] * y;
        if (s == S - 1)
            store_lanes(io, i - u, y * outGain);
        else
            v[s + 1] = y;
    }
}

// S sections over up to four blocks side by side, lane k with its own
// coefficients c[k], each sample through all S as run_sections does; each
// input is multiplied by its lane's input gain first and each output by its
// output gain last (gains of 1 change nothing). An output block may be its
// input block: section 0 reads sample i before the last section writes
// sample i - S + 1.
template <int S, int Units>
inline __attribute__((always_inline)) void run_lane_sections(const double* const* c, double* const* z,
                                                             const double* const* in, double* const* out,
                                                             Lanes inGain, Lanes outGain, size_t count, size_t n) {
    Lanes b0[S], b1[S], b2[S], a1[S], a2[S], z1[S], z2[S], v[S];
    for (int s = 0; s < S; ++s) {
        b0[s] = b1[s] = b2[s] = a1[s] = a2[s] = z1[s] = z2[s] = v[s] = Lanes{};
        for (size_t k = 0; k < 4; ++k) {
            const double* ck = c[k < count ? k : 0] + 5 * s;
            b0[s][k] = ck[0];
            b1[s][k] = ck[1];
            b2[s][k] = ck[2];
            a1[s][k] = ck[3];
            a2[s][k] = ck[4];
            z1[s][k] = k < count ? z[k][2 * s] : 0.0;
            z2[s][k] = k < count ? z[k][2 * s + 1] : 0.0;
        }
    }
    const LaneBlocks io = {{in[0], count > 1 ? in[1] : in[0], count > 2 ? in[2] : in[0], count > 3 ? in[3] : in[0]},
                           {out[0], count > 1 ? out[1] : out[0], count > 2 ? out[2] : out[0],
                            count > 3 ? out[3] : out[0]},
                           count};
    constexpr size_t kSkew = S - 1;
    size_t i = 0;
    for (; i < kSkew && i < n + kSkew; ++i)
        skewed_step<S, Units, true>(b0, b1, b2, a1, a2, z1, z2, v, io, inGain, outGain, n, i);
    for (; i < n; ++i) skewed_step<S, Units, false>(b0, b1, b2, a1, a2, z1, z2, v, io, inGain, outGain, n, i);
    for (; i < n + kSkew; ++i) skewed_step<S, Units, true>(b0, b1, b2, a1, a2, z1, z2, v, io, inGain, outGain, n, i);
    for (int s = 0; s < S; ++s)
        for (size_t k = 0; k < count; ++k) {
            z[k][2 * s] = z1[s][k];
            z[k][2 * s + 1] = z2[s][k];
        }
}

template <int S>
inline __attribute__((always_inline)) void run_lane_units(size_t units, const double* const* c, double* const* z,
                                                          const double* const* in, double* const* out, Lanes inGain,
                                                          Lanes outGain, size_t count, size_t n) {
    if (units >= size_t(S))
        run_lane_sections<S, kUnitKinds<S>[2]>(c, z, in, out, inGain, outGain, count, n);
    else if (units + 1 == size_t(S))
        run_lane_sections<S, kUnitKinds<S>[1]>(c, z, in, out, inGain, outGain, count, n);
    else
        run_lane_sections<S, 0>(c, z, in, out, inGain, outGain, count, n);
}

inline __attribute__((always_inline)) void run_lane_group(size_t group, size_t units, const double* const* c,
                                                          double* const* z, const double* const* in,
                                                          double* const* out, Lanes inGain, Lanes outGain,
                                                          size_t count, size_t n) {
    switch (group) {
    case 5: run_lane_units<5>(units, c, z, in, out, inGain, outGain, count, n); break;
    case 4: run_lane_units<4>(units, c, z, in, out, inGain, outGain, count, n); break;
    case 3: run_lane_units<3>(units, c, z, in, out, inGain, outGain, count, n); break;
    case 2: run_lane_units<2>(units, c, z, in, out, inGain, outGain, count, n); break;
    default: run_lane_units<1>(units, c, z, in, out, inGain, outGain, count, n); break;
    }
}

// All sections of cascades of one section count over the lanes (c[k]: lane
// k's coefficients), five at a time as Filter groups them (each section
// computes the same either way): the first group reads the inputs with their
// gains, the last applies the output gains. Unit sections are left out only
// where they are unit in every lane.
K2200_DSP_CLONES void run_lanes(const double* const* c, size_t sections, double* const* z, const double* const* in,
                                double* const* out, const double* inGains, const double* outGains, size_t count,
                                size_t n) {
    const double* cs[4] = {};
    double* zs[4] = {};
    const Lanes one = {1.0, 1.0, 1.0, 1.0};
    Lanes inGain = one, outGain = one;
    for (size_t k = 0; k < count; ++k) {
        inGain[k] = inGains[k];
        outGain[k] = outGains[k];
    }
    for (size_t s = 0; s < sections;) {
        const size_t group = std::min<size_t>(sections - s, 5);
        size_t units = group;
        for (size_t k = 0; k < count; ++k) {
            cs[k] = c[k] + 5 * s;
            zs[k] = z[k] + 2 * s;
            units = std::min(units, leading_units(cs[k], group));
        }
        const double* const* from = s == 0 ? in : out;
        const Lanes gin = s == 0 ? inGain : one;
        const Lanes gout = s + group == sections ? outGain : one;
        run_lane_group(group, units, cs, zs, from, out, gin, gout, count, n);
        s += group;
    }
}
#pragma GCC diagnostic pop

} // namespace

bool BiquadCascade::FilterLanes(BiquadCascade* const* lanes, double* const* values, size_t count, size_t n) {
    return FilterLanes(lanes, values, values, nullptr, nullptr, count, n);
}

bool BiquadCascade::FilterLanes(BiquadCascade* const* lanes, const double* const* src, double* const* dst,
                                const double* inGains, const double* outGains, size_t count, size_t n) {
    if (!lanes || !src || !dst || count == 0 || count > kLanes) return false;
    for (size_t k = 0; k < count; ++k)
        if (!lanes[k] || lanes[k]->coeffs_.empty() || (n > 0 && (!src[k] || !dst[k]))) return false;
    if (n == 0) return true;
    // The cascades of one section count share vectors, each lane with its
    // own coefficients; a cascade without another of its length runs alone.
    bool done[kLanes] = {};
    for (size_t first = 0; first < count; ++first) {
        if (done[first]) continue;
        const size_t sections = lanes[first]->Sections();
        const double* coeffs[kLanes] = {};
        const double* from[kLanes] = {};
        double* blocks[kLanes] = {};
        double* states[kLanes] = {};
        double gin[kLanes] = {}, gout[kLanes] = {};
        size_t together = 0;
        for (size_t k = first; k < count; ++k) {
            if (done[k] || lanes[k]->Sections() != sections) continue;
            done[k] = true;
            coeffs[together] = lanes[k]->coeffs_.data();
            from[together] = src[k];
            blocks[together] = dst[k];
            gin[together] = inGains ? inGains[k] : 1.0;
            gout[together] = outGains ? outGains[k] : 1.0;
            states[together++] = lanes[k]->state_.data();
        }
        if (together == 1)
            lanes[first]->FilterScaled(from[0], blocks[0], gin[0], gout[0], n);
        else
            run_lanes(coeffs, sections, states, from, blocks, gin, gout, together, n);
    }
    return true;
}

// As a lane alone: src x inGain into dst, the cascade in place, x outGain
// (the steps of the lanes, a gain of 1 leaving its step out).
void BiquadCascade::FilterScaled(const double* src, double* dst, double inGain, double outGain, size_t n) {
    if (inGain != 1.0 || src != dst)
        for (size_t i = 0; i < n; ++i) dst[i] = src[i] * inGain;
    FilterInPlace(dst, n);
    if (outGain != 1.0)
        for (size_t i = 0; i < n; ++i) dst[i] *= outGain;
}

bool BiquadCascade::Filter(const double* src, double* dst, size_t n) {
    if (coeffs_.empty() || (n > 0 && (!src || !dst))) return false;
    if (n == 0) return true;
    if (dst != src) {
        const std::less<const double*> less;
        if (less(src, dst + n) && less(dst, src + n)) return false;
    }
    // Up to five sections at a time, sample by sample, so that the sections'
    // recursions overlap; each section computes exactly as on its own. The
    // first group reads the input, the others work in place on the output.
    const double* in = src;
    for (size_t s = 0, count = Sections(); s < count;) {
        const size_t group = std::min<size_t>(count - s, 5);
        double* c = coeffs_.data() + 5 * s;
        double* z = state_.data() + 2 * s;
        run_group(group, leading_units(c, group), c, z, in, dst, n);
        s += group;
        in = dst;
    }
    return true;
}

bool BiquadCascade::FilterOne(double x, double& y) {
    if (coeffs_.empty()) return false;
    for (size_t s = 0, count = Sections(); s < count; ++s) {
        const double* c = coeffs_.data() + 5 * s;
        double& z1 = state_[2 * s];
        double& z2 = state_[2 * s + 1];
        const double out = c[0] * x + z1;
        z1 = c[1] * x - c[3] * out + z2;
        z2 = c[2] * x - c[4] * out;
        x = out;
    }
    y = x;
    return true;
}

// ---- Butterworth band-pass -----------------------------------------------------

namespace {

using cplx = std::complex<double>;

// One section with zeros at +1 and -1 and the given poles (a conjugate pair or
// two real poles), scaled to unit magnitude at e^(i wc).
void bandpass_section(cplx p1, cplx p2, double wc, double* out) {
    const double a1 = -(p1 + p2).real();
    const double a2 = (p1 * p2).real();
    const cplx z = std::polar(1.0, wc);
    const cplx zi = 1.0 / z;
    const cplx h = (1.0 - zi * zi) / (1.0 + a1 * zi + a2 * zi * zi);
    const double g = 1.0 / std::abs(h);
    out[0] = g;
    out[1] = 0.0;
    out[2] = -g;
    out[3] = 1.0;
    out[4] = a1;
    out[5] = a2;
}

} // namespace

bool butterworth_bandpass(int order, double fs, double f1, double f2, double* sos) {
    if (!sos || order < 1 || order > 16 || !std::isfinite(fs) || !std::isfinite(f1) || !std::isfinite(f2) ||
        !(fs > 0.0) || !(f1 > 0.0) || !(f2 > f1) || !(f2 < fs / 2.0))
        return false;
    const double pi = std::numbers::pi;
    const double k = 2.0 * fs;
    const double w1 = k * std::tan(pi * f1 / fs);
    const double w2 = k * std::tan(pi * f2 / fs);
    const double w0 = std::sqrt(w1 * w2);
    const double bw = w2 - w1;
    const double wc = 2.0 * std::atan(w0 / k);
    auto to_z = [k](cplx s) { return (k + s) / (k - s); };
    // Each prototype pole p in the upper half plane becomes two band-pass
    // poles, each of which forms a section with its conjugate (the image of
    // the conjugate prototype pole); a real prototype pole gives one section
    // with both of its band-pass poles.
    int written = 0;
    for (int i = 1; i <= order; ++i) {
        const cplx p = std::polar(1.0, pi * (2.0 * i + order - 1) / (2.0 * order));
        if (p.imag() < -1e-12) continue;
        const cplx root = std::sqrt(p * p * bw * bw - 4.0 * w0 * w0);
        const cplx s1 = (p * bw + root) / 2.0;
        const cplx s2 = (p * bw - root) / 2.0;
        if (std::fabs(p.imag()) <= 1e-12) {
            bandpass_section(to_z(s1), to_z(s2), wc, sos + 6 * written++);
        } else {
            bandpass_section(to_z(s1), std::conj(to_z(s1)), wc, sos + 6 * written++);
            bandpass_section(to_z(s2), std::conj(to_z(s2)), wc, sos + 6 * written++);
        }
    }
    return written == order;
}

} // namespace plat::dsp
