#include "core/signals/TransformAmplViewUnit.h"

#include "core/signals/SignalMath.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

int32_t TransformAmplViewUnit::GetOrder() {
    Prepare();
    return order_;
}

void TransformAmplViewUnit::ResetFactors() {
    factor_ = 1.0;
    offset_ = 0.0;
    order_ = 0;
}

void TransformAmplViewUnit::ComputeFactors(const SignalUnit& source, const SignalUnit& target) {
    if (!get_conversion(source.GetUnit(), target.GetUnit(), factor_, offset_)) {
        factor_ = 1.0;
        offset_ = 0.0;
    }
}

void TransformAmplViewUnit::ComputeData(int32_t channel) {
    SignalView* result = ResultView();
    std::vector<double>& out = result->Writable(channel);
    scale_offset(source_->Samples(channel), factor_, offset_, out);
    if (order_ != 0) integrate_view_channel(out, *result->Abscissa(), order_);
}

// no program calls this: the integration order is its owner's to set; no Part names an owner that integrates in
// this view (the cells integrate their spectra when they are computed)
void TransformAmplViewUnit::SetOrder(int32_t order) {
    if (order == order_) return;
    order_ = order;
    ResultView()->InvalidateAll();
}

} // namespace k2200
