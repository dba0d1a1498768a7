/*
 * Splits polar data into Cartesian parts, both written in the same pass. Compute updates amplitude
 * and phase for the channel, converts the phase to radians and fills both views before marking the
 * channel.
 */
#include "core/signals/TransformRealImag.h"

#include "core/signals/SignalMath.h"

namespace k2200 {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
}

TransformRealImag::TransformRealImag(SignalView* amplitude, SignalView* phase)
    : amplitude_(amplitude), phase_(phase) {
    const char* names[] = {"Re", "Im"};
    for (int i = 0; i < 2; ++i) {
        views_[i] = std::make_unique<SignalView>(amplitude, phase, this);
        views_[i]->SetName(names[i]);
        views_[i]->SetCharacteristics(std::make_shared<SignalCharacteristicsCommon>());
    }
}

void TransformRealImag::Prepare() {
    if (IsPrepared()) return;
    amplitude_->Prepare();
    phase_->Prepare();
    SetPrepared();
}

void TransformRealImag::Compute(int32_t channel) {
    if (!IsPending(channel)) return;
    amplitude_->Update(channel);
    phase_->Update(channel);
    // The member buffer is overwritten for each channel, so its storage can be reused; it holds
    // nothing that outlasts this call.
    mul_const(phase_->Samples(channel), kRadiansPerDegree, radians_);
    polar_to_cart(amplitude_->Samples(channel), radians_, views_[0]->Writable(channel),
                  views_[1]->Writable(channel));
    MarkComputed(channel);
}

} // namespace k2200
