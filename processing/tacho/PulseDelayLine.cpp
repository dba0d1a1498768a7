/*
 * A ring of delay + 1 bytes in which the slot after the newest byte holds the oldest one.
 */
#include "processing/tacho/PulseDelayLine.h"

#include <algorithm>
#include <new>

namespace SignalAnalysis {

bool PulseDelayLine::Init(uint32_t delay) {
    std::vector<uint8_t>().swap(storage_);
    write_ = 0;
    const size_t length = delay >= 2147483647u ? 1 : static_cast<size_t>(delay) + 1;
    try {
        storage_.assign(length, 0);
    } catch (const std::bad_alloc&) {
        storage_.assign(1, 0);
        return false;
    }
    return true;
}

void PulseDelayLine::Push(uint8_t value, uint8_t& out) {
    if (storage_.empty()) {
        out = value;
        return;
    }
    storage_[write_] = value;
    // The step comes before the read. With delay 2 the ring has 3 slots: the third push writes
    // slot 2, wraps to slot 0 and gives the first byte.
    write_ = write_ + 1 == storage_.size() ? 0 : write_ + 1;
    out = storage_[write_];
}

void PulseDelayLine::Clear() {
    std::fill(storage_.begin(), storage_.end(), 0);
    write_ = 0;
}

} // namespace SignalAnalysis
