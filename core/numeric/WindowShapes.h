#pragma once
// The coefficient shapes of the spectral windows, written into a caller's
// array of count values (nothing for count <= 0 or a null array). The
// settings record fills its window with them, and the analysis objects'
// window vectors do the same.
#include <cstdint>

namespace k2200 {

// c[i] = 1 - cos(2 pi i / (count - 1)): peak 2, mean 1. A single coefficient is 1.
void window_hanning(double* c, int count);
// c[i] = 1 - 1.93 cos(x) + 1.29 cos(2x) - 0.388 cos(3x) + 0.0322 cos(4x),
// x = 2 pi i / (count - 1). A single coefficient is 1.
void window_flat_top(double* c, int count);
// c[i] = 1 for start <= i <= start + length (both ends included), else 0.
void window_gate(double* c, int count, int64_t start, int64_t length);
// c[i] = 0 before start, 1 at start, each later one the previous times factor;
// for a negative start c[0] = factor^(-start) and the recursion runs from 1.
// A product that underflows to 0 (or below) keeps the previous coefficient.
void window_exponential(double* c, int count, int64_t start, double factor);

} // namespace k2200
