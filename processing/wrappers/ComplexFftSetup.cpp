/*
 * Releases the held set-up first, so a refused order leaves none.
 */
#include "processing/wrappers/ComplexFftSetup.h"

namespace SignalAnalysis {

bool ComplexFftSpec::Prepare(int order) {
    fft_.Release();
    return fft_.Prepare(order);
}

} // namespace SignalAnalysis
