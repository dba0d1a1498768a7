#pragma once
// Four doubles in one vector, for the lane kernels of platform/dsp's .cpp
// files (vector extensions: the compiler maps them to the widest registers of
// the target it compiles for, see Clones.h). The vectors never cross a
// function boundary of another unit (every helper is inlined), so the ABI note
// about 32-byte vectors does not apply. Only for the .cpp files of
// platform/dsp.
#include <cstddef>

namespace plat::dsp::lanes {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Vec4 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) Vec4 load4(const double* p) {
    Vec4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline __attribute__((always_inline)) void store4(double* p, const Vec4& v) { __builtin_memcpy(p, &v, sizeof v); }

// A 4 x 4 block of values transposed: row i of the result is column i of
// the block.
inline __attribute__((always_inline)) void transpose4(Vec4& a, Vec4& b, Vec4& c, Vec4& d) {
    const Vec4 ta = {a[0], b[0], c[0], d[0]};
    const Vec4 tb = {a[1], b[1], c[1], d[1]};
    const Vec4 tc = {a[2], b[2], c[2], d[2]};
    const Vec4 td = {a[3], b[3], c[3], d[3]};
    a = ta;
    b = tb;
    c = tc;
    d = td;
}
#pragma GCC diagnostic pop

} // namespace plat::dsp::lanes
