/*
 * Passes transforms to a set-up sized by the constructors, which skip Prepare for a length or
 * order out of range.
 */
#include "processing/wrappers/IppSetup.h"

namespace SignalAnalysis {

bool IppSpec::Forward(const double* src, double* dst, bool conjugate) { return dft_.Forward(src, dst, conjugate); }

IppDftR::IppDftR(int n) {
    if (n >= 1) dft_.Prepare(static_cast<size_t>(n));
}

IppFftR::IppFftR(int order) {
    if (order >= 0 && order <= 27) dft_.Prepare(size_t{1} << order);
}

} // namespace SignalAnalysis
