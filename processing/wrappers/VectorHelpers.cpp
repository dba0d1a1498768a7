#include "processing/wrappers/VectorHelpers.h"

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

void MaxValue(const double* values, int32_t count, double& max) {
    if (count > 0) plat::dsp::max(values, static_cast<size_t>(count), max);
}

void MaxValueIndex(const double* values, int32_t count, double& max, int32_t& index) {
    size_t at = 0;
    if (count > 0 && plat::dsp::max_index(values, static_cast<size_t>(count), max, at)) index = static_cast<int32_t>(at);
}

// no program calls this: no reading sums a product of two arrays
void DotProduct(const double* a, const double* b, int32_t count, double& sum) {
    sum = count > 0 ? plat::dsp::dot(a, b, static_cast<size_t>(count)) : 0.0;
}

} // namespace SignalAnalysis
