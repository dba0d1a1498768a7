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
// the block. In two rounds of shuffles (pairs within each half, then the
// halves), which AVX does in eight instructions.
inline __attribute__((always_inline)) void transpose4(Vec4& a, Vec4& b, Vec4& c, Vec4& d) {
    const Vec4 ab0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);  // a0 b0 a2 b2
    const Vec4 ab1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);  // a1 b1 a3 b3
    const Vec4 cd0 = __builtin_shufflevector(c, d, 0, 4, 2, 6);
    const Vec4 cd1 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    c = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}
#pragma GCC diagnostic pop

} // namespace plat::dsp::lanes
