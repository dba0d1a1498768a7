/*
 * Tracks what a lazy computation still has to do, through one prepared flag and a computed mark
 * per channel that views and transforms set and clear.
 */
#include "core/signals/SignalTransform.h"

#include "core/signals/SignalView.h"

namespace k2200 {

SignalTransform::SignalTransform() = default;

// Defined here because destroying views_ needs the complete SignalView type, which the header only
// forward-declares.
SignalTransform::~SignalTransform() = default;

void SignalTransform::MarkComputed(int32_t channel) {
    prepared_ = true;
    computed_[channel] = true;
}

void SignalTransform::MarkPending(int32_t channel) { computed_[channel] = false; }

void SignalTransform::Reset() {
    prepared_ = false;
    computed_.clear();
}

bool SignalTransform::IsPending(int32_t channel) const {
    const auto it = computed_.find(channel);
    return it == computed_.end() || !it->second;
}

// no program calls this: one of the transform's state queries beside IsPending
bool SignalTransform::NoneComputed() const {
    for (const auto& [channel, done] : computed_)
        if (done) return false;
    return true;
}

} // namespace k2200
