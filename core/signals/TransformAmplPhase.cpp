/*
 * Derives two views from one pair of inputs in a single pass. Compute brings both inputs up to
 * date for the channel, fills both results and marks the channel once, so neither result is ever
 * newer than the other.
 */
#include "core/signals/TransformAmplPhase.h"

#include "core/signals/SignalMath.h"

namespace k2200 {

TransformAmplPhase::TransformAmplPhase(SignalView* re, SignalView* im) : re_(re), im_(im) {
    views_[0] = std::make_unique<SignalView>(re, im, this);
    views_[0]->SetName("A");
    views_[0]->SetCharacteristics(std::make_shared<SignalCharacteristicsAmpl>());
    views_[1] = std::make_unique<SignalView>(re, im, this);
    views_[1]->SetName("P");
    views_[1]->SetCharacteristics(std::make_shared<SignalCharacteristicsCommon>());
    // The phase unit is fixed here because phase_degrees yields degrees whatever unit the inputs
    // carry.
    views_[1]->SetUnit(signal_unit_degree());
}

void TransformAmplPhase::Prepare() {
    if (IsPrepared()) return;
    re_->Prepare();
    im_->Prepare();
    SetPrepared();
}

void TransformAmplPhase::Compute(int32_t channel) {
    if (!IsPending(channel)) return;
    re_->Update(channel);
    im_->Update(channel);
    const std::vector<double>& re = re_->Samples(channel);
    const std::vector<double>& im = im_->Samples(channel);
    magnitude(re, im, views_[0]->Writable(channel));
    phase_degrees(re, im, views_[1]->Writable(channel));
    MarkComputed(channel);
}

} // namespace k2200
