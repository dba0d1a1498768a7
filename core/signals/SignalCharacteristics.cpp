/*
 * Computes sample maxima lazily and makes fresh objects of the same kind. MaxAbs scans the owner
 * packet's samples once and caches the result until Invalidate; HeldMax goes through MaxAbs, so
 * the held value is current too. Each concrete class overrides Clone because the class itself
 * tells what a channel holds.
 */
#include "core/signals/SignalCharacteristics.h"

#include "core/signals/SignalMath.h"
#include "core/signals/SignalPacket.h"

namespace k2200 {

std::shared_ptr<SignalCharacteristics> SignalCharacteristics::Clone() const {
    // Neither the maxima nor the owner is carried over.
    return std::make_shared<SignalCharacteristics>();
}

double SignalCharacteristicsMax::MaxAbs() {
    if (current_ == kNotComputed) {
        const SignalPacket* owner = Owner();
        // Without an owner the 0.0 is cached as well and stays until Invalidate, since SetOwner
        // does not clear it.
        current_ = owner ? max_abs(owner->Samples()) : 0.0;
        // The unset value -DBL_MAX lies below any maximum, so the first one is held. If 3 is
        // followed by Invalidate and a maximum of 2, current_ becomes 2 and held_ stays 3.
        if (current_ > held_) held_ = current_;
    }
    return current_;
}

double SignalCharacteristicsMax::HeldMax() {
    // After a reset of the held maximum alone, the cached current maximum is
    // the first value held; the held maximum never lies below it.
    const double current = MaxAbs();
    if (current > held_) held_ = current;
    return held_;
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsCommon::Clone() const {
    return std::make_shared<SignalCharacteristicsCommon>();
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsAmpl::Clone() const {
    return std::make_shared<SignalCharacteristicsAmpl>();
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsTime::Clone() const {
    return std::make_shared<SignalCharacteristicsTime>();
}

const SignalCharacteristicsPtr& default_signal_characteristics() {
    static const SignalCharacteristicsPtr characteristics = std::make_shared<SignalCharacteristics>();
    return characteristics;
}

} // namespace k2200
