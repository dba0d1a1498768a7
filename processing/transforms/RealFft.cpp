/*
 * Runs a real forward transform on an object kept for one length. Forward prepares the length it
 * is given, so alternating between two lengths builds a new object at each change.
 */
#include "processing/transforms/RealFft.h"

#include <bit>

#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

void RealFft::Prepare(int n) {
    if (n == size_) return;
    spec_.reset();
    size_ = 0;
    // A length of 0 or below still drops the previous object, since the reset comes first.
    if (n <= 0) return;
    size_ = n;
    const auto u = static_cast<unsigned>(n);
    // A power of two has one bit set: 1024 has a bit width of 11, which gives order 10.
    if (std::has_single_bit(u))
        spec_ = std::make_unique<IppFftR>(std::bit_width(u) - 1);
    else
        spec_ = std::make_unique<IppDftR>(n);
}

bool RealFft::Forward(const double* src, double* dst, int n) {
    Prepare(n);
    if (!spec_ || n <= 0) return false;
    // Every imaginary part, the last pair of an odd length included.
    return spec_->Forward(src, dst, InstrumentGlobals::Global().IsDeviceModelKnown());
}

void RealFft::Release() {
    spec_.reset();
    size_ = 0;
}

} // namespace SignalAnalysis
