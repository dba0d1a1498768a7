/*
 * Replaces the stored block as a whole under lock_, so readers find speeds and flags of equal
 * length from the same block.
 */
#include "processing/speed/TachoSpeedSource.h"

namespace SignalAnalysis {

void TachoSpeedSource::Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    speeds_.clear();
    flags_.clear();
}

void TachoSpeedSource::OnSpeeds(const double* speeds, const uint8_t* flags, unsigned count) {
    std::lock_guard<std::mutex> guard(lock_);
    speeds_.assign(speeds, speeds + count);
    flags_.assign(flags, flags + count);
}

} // namespace SignalAnalysis
