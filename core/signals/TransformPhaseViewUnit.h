#pragma once
// Phases that follow the unit conversion of their amplitudes: turned by the
// integration order of the controlling amplitude transform, negated when it
// inverts, and wrapped into (-180, 180] or [0, 360).
#include "core/signals/SignalTransform.h"
#include "core/signals/TransformUnit.h"

namespace k2200 {

class TransformPhaseViewUnit : public SignalTransform {
public:
    // source and controller must outlive the transform.
    TransformPhaseViewUnit(SignalView* source, TransformUnit* controller);

    void Prepare() override;
    void Compute(int32_t channel) override;

    // A change recomputes the result.
    void SetRange360(bool on);
    void SetConvention(bool on);

    SignalView* ResultView() const { return FirstView(); }
    double Shift() const { return shift_; }
    bool IsInverted() const { return inverted_; }

private:
    SignalView* source_;
    TransformUnit* controller_;
    double shift_ = 0.0;
    bool inverted_ = false;
    bool range360_ = false;
    bool convention_ = false;
};

} // namespace k2200
