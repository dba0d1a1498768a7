/*
 * Adjusts phases to match what the controlling transform does to the amplitudes. Prepare takes
 * order and inversion from the controller and chooses between passing the source through and
 * holding own data; Compute then shifts, negates and wraps each sample.
 */
#include "core/signals/TransformPhaseViewUnit.h"

#include <cmath>

#include "core/records/MeasHeader.h"
#include "core/signals/SignalMath.h"
#include "core/units/Phasor.h"

namespace k2200 {

TransformPhaseViewUnit::TransformPhaseViewUnit(SignalView* source, TransformUnit* controller)
    : source_(source), controller_(controller) {
    views_[0] = std::make_unique<SignalView>(source, this);
    // The controller supplies no samples, but its order and inversion shape this result, so its
    // view must invalidate this one.
    controller->ResultView()->AddDependent(ResultView());
}

void TransformPhaseViewUnit::SetRange360(bool on) {
    if (on == range360_) return;
    range360_ = on;
    ResultView()->InvalidateAll();
}

void TransformPhaseViewUnit::SetConvention(bool on) {
    if (on == convention_) return;
    convention_ = on;
    ResultView()->InvalidateAll();
}

void TransformPhaseViewUnit::Prepare() {
    if (IsPrepared()) return;
    const int32_t order = controller_->GetOrder();
    inverted_ = controller_->IsInverted();
    SignalView* result = ResultView();
    if (order != 0 || inverted_ || range360_) {
        result->SetCharacteristics(nullptr);
        shift_ = integrate_phase(0.0, order, convention_);
    } else {
        result->SetSource(source_);
        shift_ = 0.0;
    }
    SetPrepared();
}

void TransformPhaseViewUnit::Compute(int32_t channel) {
    if (!IsPending(channel)) return;
    source_->Update(channel);
    SignalView* result = ResultView();
    if (result->HoldsOwnData()) {
        const std::vector<double>& in = source_->Samples(channel);
        std::vector<double>& out = result->Writable(channel);
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            // A phase without value stays without value: shifted or negated it
            // would become a number.
            if (is_invalid_value(in[i])) {
                out[i] = in[i];
                continue;
            }
            // Shift before negation: 30 with a shift of 90 inverts to -120, while negating first
            // would give 60.
            double x = in[i] + shift_;
            if (inverted_) x = -x;
            // The remainder keeps the sign of x and stays within 360 of zero, so one turn is
            // enough: 270 becomes -90, and -180 becomes 180.
            double r = std::fmod(x, 360.0);
            if (range360_) {
                if (r < 0.0) r += 360.0;
                // A tiny negative remainder plus 360 can round to exactly 360, which lies outside
                // the range.
                if (r >= 360.0) r -= 360.0;
            } else {
                if (r > 180.0) r -= 360.0;
                if (r <= -180.0) r += 360.0;
            }
            out[i] = r;
        }
    }
    MarkComputed(channel);
}

} // namespace k2200
