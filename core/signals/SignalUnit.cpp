/*
 * Creates immutable shared units and compares them first by kind, then field by field.
 * SignalView::SetUnit skips its invalidation when IsEqual returns true, so a comparison that
 * ignored a field would leave views showing values in the previous unit. The none and degree units
 * are built once, at the first call, and handed out by reference.
 */
#include "core/signals/SignalUnit.h"

namespace k2200 {

std::shared_ptr<const SignalUnitCommon> SignalUnitCommon::Make(const k2200::Unit& unit) {
    return std::make_shared<const SignalUnitCommon>(unit);
}

bool SignalUnitCommon::IsEqual(const SignalUnit& other) const {
    // The cast gives null for another kind, so a plain unit never equals an amplitude unit, even
    // when both wrap the same Unit.
    const auto* o = dynamic_cast<const SignalUnitCommon*>(&other);
    return o != nullptr && o->unit_ == unit_;
}

std::shared_ptr<const SignalUnitAmpl> SignalUnitAmpl::Make(const k2200::Unit& unit, int32_t detection,
                                                           int32_t scale, double reference, int32_t option) {
    return std::make_shared<const SignalUnitAmpl>(unit, detection, scale, reference, option);
}

bool SignalUnitAmpl::IsEqual(const SignalUnit& other) const {
    const auto* o = dynamic_cast<const SignalUnitAmpl*>(&other);
    // The reference is compared exactly: 1.0 and 1.0000001 make two different units.
    return o != nullptr && o->unit_ == unit_ && o->detection_ == detection_ && o->scale_ == scale_ &&
           o->reference_ == reference_ && o->option_ == option_;
}

std::shared_ptr<const SignalUnitFrf> SignalUnitFrf::Make(const k2200::Unit& input, const k2200::Unit& output,
                                                         int32_t scale) {
    return std::make_shared<const SignalUnitFrf>(input, output, scale);
}

bool SignalUnitFrf::IsEqual(const SignalUnit& other) const {
    const auto* o = dynamic_cast<const SignalUnitFrf*>(&other);
    return o != nullptr && o->input_ == input_ && o->output_ == output_ && o->scale_ == scale_;
}

const SignalUnitPtr& signal_unit_none() {
    static const SignalUnitPtr unit = SignalUnitCommon::Make(kNoUnit);
    return unit;
}

const SignalUnitPtr& signal_unit_degree() {
    static const SignalUnitPtr unit = SignalUnitCommon::Make(kDegree);
    return unit;
}

} // namespace k2200
