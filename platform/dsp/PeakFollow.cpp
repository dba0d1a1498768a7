#include "platform/dsp/PeakFollow.h"

#include "platform/dsp/Clones.h"
#include "platform/dsp/Vec4.h"

namespace plat::dsp {

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using namespace lanes;

// v = x > v ? x : v decay, lane by lane; x becomes the new v.
inline __attribute__((always_inline)) void follow(Vec4& x, Vec4& v, const Vec4& decay) {
    v = x > v ? x : v * decay;
    x = v;
}

// Four samples of the four lanes at a time, turned into four steps of one
// vector and back, so that the lanes meet in registers, not through memory
// one value at a time. Lanes beyond count read the first block and are
// never written.
K2200_DSP_CLONES void follow_lanes(const double* const* src, double* const* dst, size_t count, size_t n,
                                   double decay, double* values) {
    const double* in[4] = {src[0], count > 1 ? src[1] : src[0], count > 2 ? src[2] : src[0],
                           count > 3 ? src[3] : src[0]};
    Vec4 v = {values[0], count > 1 ? values[1] : 0.0, count > 2 ? values[2] : 0.0, count > 3 ? values[3] : 0.0};
    const Vec4 d = {decay, decay, decay, decay};
    size_t i = 0;
    if (count == 4)
        for (; i + 4 <= n; i += 4) {
            Vec4 a = load4(in[0] + i), b = load4(in[1] + i), c = load4(in[2] + i), e = load4(in[3] + i);
            transpose4(a, b, c, e);
            follow(a, v, d);
            follow(b, v, d);
            follow(c, v, d);
            follow(e, v, d);
            transpose4(a, b, c, e);
            store4(dst[0] + i, a);
            store4(dst[1] + i, b);
            store4(dst[2] + i, c);
            store4(dst[3] + i, e);
        }
    for (; i < n; ++i) {
        Vec4 x = {in[0][i], in[1][i], in[2][i], in[3][i]};
        follow(x, v, d);
        for (size_t k = 0; k < count; ++k) dst[k][i] = v[k];
    }
    for (size_t k = 0; k < count; ++k) values[k] = v[k];
}
#pragma GCC diagnostic pop

} // namespace

void follow_peaks_lanes(const double* const* src, double* const* dst, size_t count, size_t n, double decay,
                        double* values) {
    if (!src || !dst || !values || count == 0 || count > 4) return;
    follow_lanes(src, dst, count, n, decay, values);
}

} // namespace plat::dsp
