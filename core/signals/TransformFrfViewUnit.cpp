/*
 * Converts frequency responses with one factor, an integration order and an optional reciprocal.
 * ComputeFactors derives all three from the input and output units, and ComputeData applies them
 * in that order.
 */
#include "core/signals/TransformFrfViewUnit.h"

#include "core/signals/SignalMath.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

bool is_force(const Unit& unit) { return unit.QuantityClass() == kQuantityForce; }

// The factor and order of a conversion; 1 and 0 when the units do not convert.
void conversion(const Unit& from, const Unit& to, double& factor, int32_t& order) {
    double offset;
    if (!get_conversion_ex(from, to, factor, offset, order)) {
        factor = 1.0;
        order = 0;
    }
}

} // namespace

int32_t TransformFrfViewUnit::GetOrder() {
    Prepare();
    return order_;
}

bool TransformFrfViewUnit::IsInverted() {
    Prepare();
    return inverted_;
}

void TransformFrfViewUnit::ResetFactors() {
    factor_ = 1.0;
    order_ = 0;
    inverted_ = false;
}

void TransformFrfViewUnit::ComputeFactors(const SignalUnit& source, const SignalUnit& target) {
    const Unit sIn = source.GetInputUnit(), sOut = source.GetOutputUnit();
    const Unit tIn = target.GetInputUnit(), tOut = target.GetOutputUnit();
    // Force moving from input to output, or the reverse, marks a swapped target; each source side
    // is then matched with the opposite target side.
    inverted_ = (is_force(sIn) && is_force(tOut)) || (is_force(sOut) && is_force(tIn));
    double k1, k2;
    int32_t o1, o2;
    conversion(sIn, inverted_ ? tOut : tIn, k1, o1);
    conversion(sOut, inverted_ ? tIn : tOut, k2, o2);
    // Output is divided by input, so k1 = 2 and k2 = 10 give 5, and the orders subtract likewise.
    factor_ = k2 / k1;
    order_ = o2 - o1;
}

void TransformFrfViewUnit::ComputeData(int32_t channel) {
    SignalView* result = ResultView();
    std::vector<double>& out = result->Writable(channel);
    mul_const(source_->Samples(channel), factor_, out);
    if (order_ != 0) integrate_view_channel(out, *result->Abscissa(), order_);
    // Last, because factor and order describe the source's orientation: 4 x 5 = 20 becomes 0.05.
    if (inverted_) reciprocal(out);
}

} // namespace k2200
