#pragma once
// Small vector helpers shared by the analysis objects. Results equal the
// plain loops: ties keep the first index, sums run in index order.
#include <cstdint>

namespace SignalAnalysis {

// The largest value (count >= 1; with count 0 max is left unchanged).
void MaxValue(const double* values, int32_t count, double& max);
// The largest value and the index of its first occurrence (count >= 1; with
// count 0 both are left unchanged).
void MaxValueIndex(const double* values, int32_t count, double& max, int32_t& index);
// Sum of a[i] b[i] in index order; with a and b the same array, the energy.
void DotProduct(const double* a, const double* b, int32_t count, double& sum);

} // namespace SignalAnalysis
