/*
 * Hands out samples around a trigger, one Push and then Get for each index. Push writes the rings,
 * looks at the trigger flag and decides whether anything is ready; Get delivers either the ring
 * contents or the current sample. After a capture, Get must be called until it returns false
 * before the next Push, because Push ends the delivery. The source arrays are not copied as a
 * whole, so they must stay valid while samples are pushed and fetched.
 */
#include "processing/tools/TriggeredCapture.h"

#include <cstddef>

namespace SignalAnalysis {

void TriggeredCapture::Free() {
    firstRing_.clear();
    secondRing_.clear();
    flagRing_.clear();
    capacity_ = 0;
    position_ = delivery_ = triggerPosition_ = 0;
    countdown_ = 0;
    captured_ = ready_ = false;
}

void TriggeredCapture::Init(const double* first, const double* second, const uint8_t* flags, int32_t length,
                            bool useTrigger, bool secondOption) {
    Free();
    firstSource_ = first;
    secondSource_ = second;
    flags_ = flags;
    useTrigger_ = useTrigger;
    secondOption_ = secondOption;
    if (length <= 0) {
        capacity_ = 0;
        // INT32_MIN has no positive counterpart in 32 bits, so its delay is set to the largest
        // value instead of overflowing.
        delay_ = length == INT32_MIN ? INT32_MAX : -length;
    } else {
        capacity_ = length;
        delay_ = 0;
        const auto n = static_cast<std::size_t>(length);
        if (first) firstRing_.assign(n, 0.0);
        if (second) secondRing_.assign(n, 0.0);
        if (flags) flagRing_.assign(n, 0);
    }
    armed_ = useTrigger;
}

void TriggeredCapture::Push(int32_t index) {
    index_ = index;
    captured_ = false;
    // The rings are written before the trigger is tested, so the triggering sample itself is the
    // newest one in a capture.
    if (capacity_ > 0) {
        const auto p = static_cast<std::size_t>(position_);
        if (!firstRing_.empty()) firstRing_[p] = firstSource_[index];
        if (!secondRing_.empty()) secondRing_[p] = secondSource_[index];
        if (!flagRing_.empty()) flagRing_[p] = flags_[index];
        position_ = (position_ + 1) % capacity_;
    }
    if (armed_) {
        // The trigger's own sample only sets the countdown. With a delay of 3 and a trigger at
        // index 10, indices 11 and 12 count down and index 13 is the first one handed out. Flags
        // seen during the countdown are ignored.
        if (countdown_ > 0) {
            if (--countdown_ == 0) armed_ = false;
        } else if (flags_ && flags_[index]) {
            if (delay_ > 0) {
                countdown_ = delay_;
            } else {
                armed_ = false;
                if (capacity_ > 0) {
                    // The ring now holds the samples up to the trigger, the
                    // oldest at the write position.
                    captured_ = ready_ = true;
                    triggerPosition_ = delivery_ = position_;
                    // Returns early because the last line would be right for ready_ but the
                    // delivery starts from the ring, not from the current sample.
                    return;
                }
            }
        }
    }
    ready_ = !armed_;
}

bool TriggeredCapture::Get(double& first, double& second, uint8_t& flag) {
    if (!ready_) return false;
    if (captured_) {
        const auto d = static_cast<std::size_t>(delivery_);
        first = firstRing_.empty() ? 0.0 : firstRing_[d];
        second = secondRing_.empty() ? 0.0 : secondRing_[d];
        flag = flagRing_.empty() ? 0 : flagRing_[d];
        delivery_ = (delivery_ + 1) % capacity_;
        // Back at the start after capacity_ calls: with 4 slots and a trigger position of 2 the
        // order is 2, 3, 0, 1. A ring that had not filled before the trigger gives its initial
        // zeros first.
        if (delivery_ == triggerPosition_) ready_ = false;
        return true;
    }
    first = firstSource_ ? firstSource_[index_] : 0.0;
    second = secondSource_ ? secondSource_[index_] : 0.0;
    flag = flags_ ? flags_[index_] : 0;
    // Each pushed sample is handed out once; a second Get before the next Push returns false.
    ready_ = false;
    return true;
}

} // namespace SignalAnalysis
