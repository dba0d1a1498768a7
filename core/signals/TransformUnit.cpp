/*
 * Decides once per preparation whether a conversion is needed, then serves channels accordingly.
 * Derived classes supply the factors and the arithmetic; this class keeps the order of source
 * update, computation and marking.
 */
#include "core/signals/TransformUnit.h"

namespace k2200 {

TransformUnit::TransformUnit(SignalView* source) : source_(source) {
    views_[0] = std::make_unique<SignalView>(source, this);
}

TransformUnit::~TransformUnit() = default;

void TransformUnit::SetTargetUnit(SignalUnitPtr unit) { ResultView()->SetUnit(std::move(unit)); }

void TransformUnit::Prepare() {
    if (IsPrepared()) return;
    source_->Prepare();
    SignalView* result = ResultView();
    const SignalUnitPtr s = source_->Unit();
    const SignalUnitPtr t = result->Unit();
    if (!s->IsEqual(*t)) {
        ComputeFactors(*s, *t);
        if (!IsIdentity()) {
            result->SetCharacteristics(MakeCharacteristics());
            SetPrepared();
            return;
        }
    }
    // Nothing to convert: the result shows the source's data.
    result->SetDataOwner(source_);
    // Clears factors left from an earlier target unit, so that order and inversion read by
    // dependents match the unconverted data.
    ResetFactors();
    SetPrepared();
}

void TransformUnit::Compute(int32_t channel) {
    if (!IsPending(channel)) return;
    source_->Update(channel);
    // When the source's data is shown directly, updating the source was all the work.
    if (ResultView()->HoldsOwnData()) ComputeData(channel);
    MarkComputed(channel);
}

} // namespace k2200
