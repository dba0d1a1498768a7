/*
 * Runs complex transforms on a set-up that is remade only when the power-of-two order changes.
 * Forward and both inverses call Prepare themselves, so callers need not do so.
 */
#include "processing/transforms/ComplexFft.h"

#include <bit>

#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {
// Read at every transform and not stored with the set-up, so a change of the setting applies from
// the next call.
bool conjugated() { return InstrumentGlobals::Global().IsDeviceModelKnown(); }
} // namespace

void ComplexFft::Prepare(int n) {
    if (n <= 0 || (n == size_ && ready_)) return;
    // Rounds down to a power of two: 1000 has a bit width of 10, which gives order 9 and 512
    // points.
    const int order = std::bit_width(static_cast<unsigned>(n)) - 1;
    // A new object has order 0 and no set-up: it needs one for n = 1 too.
    if (order == order_ && ready_) return;
    size_ = n;
    order_ = order;
    // After a failed set-up ready_ stays false, so the next call with the same length tries again.
    ready_ = spec_.Prepare(order);
}

void ComplexFft::Forward(const double* re, const double* im, double* outRe, double* outIm, int n) {
    if (n <= 0) return;
    Prepare(n);
    if (ready_) spec_.Forward(re, im, outRe, outIm, conjugated());
}

bool ComplexFft::Inverse(const double* re, const double* im, double* outRe, double* outIm, int n) {
    if (n <= 0) return false;
    Prepare(n);
    return ready_ && spec_.Inverse(re, im, outRe, outIm, conjugated());
}

bool ComplexFft::InverseInPlace(double* re, double* im, int n) {
    if (n <= 0) return false;
    Prepare(n);
    return ready_ && spec_.InverseInPlace(re, im, conjugated());
}

} // namespace SignalAnalysis
