#include "platform/dsp/Iir.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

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

// S sections (b0 b1 b2 a1 a2 each, their two states each) over a block in
// transposed direct form II, sample by sample through all S.
template <int S>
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
            const double y = b0[s] * x + z1[s];
            z1[s] = b1[s] * x - a1[s] * y + z2[s];
            z2[s] = b2[s] * x - a2[s] * y;
            x = y;
        }
        out[i] = x;
    }
    for (int s = 0; s < S; ++s) {
        z[2 * s] = z1[s];
        z[2 * s + 1] = z2[s];
    }
}

} // namespace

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
        switch (group) {
        case 5: run_sections<5>(c, z, in, dst, n); break;
        case 4: run_sections<4>(c, z, in, dst, n); break;
        case 3: run_sections<3>(c, z, in, dst, n); break;
        case 2: run_sections<2>(c, z, in, dst, n); break;
        default: run_sections<1>(c, z, in, dst, n); break;
        }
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
