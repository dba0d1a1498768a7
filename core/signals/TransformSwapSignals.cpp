#include "core/signals/TransformSwapSignals.h"

namespace k2200 {

TransformSwapSignals::TransformSwapSignals(SignalView* first, SignalView* second, TransformUnit* controller)
    : first_(first), second_(second), controller_(controller) {
    // Each view may show either source, so both sources invalidate both views;
    // the controller's view invalidates them when the inversion changes.
    views_[0] = std::make_unique<SignalView>(first, second, this);
    views_[1] = std::make_unique<SignalView>(second, first, this);
    controller->ResultView()->AddDependent(views_[0].get());
    controller->ResultView()->AddDependent(views_[1].get());
}

void TransformSwapSignals::Prepare() {
    if (IsPrepared()) return;
    const bool inverted = controller_->IsInverted();
    first_->Prepare();
    second_->Prepare();
    views_[0]->SetSource(inverted ? second_ : first_);
    views_[1]->SetSource(inverted ? first_ : second_);
    SetPrepared();
}

void TransformSwapSignals::Compute(int32_t channel) {
    first_->Update(channel);
    second_->Update(channel);
    MarkComputed(channel);
}

} // namespace k2200
