#pragma once
// Excitation and response signals exchanged while the controlling transform
// inverts its frequency response: the first view shows the first source (the
// second when inverted), the second view the other one.
#include "core/signals/SignalTransform.h"
#include "core/signals/TransformUnit.h"

namespace k2200 {

class TransformSwapSignals : public SignalTransform {
public:
    // The sources and the controller must outlive the transform.
    TransformSwapSignals(SignalView* first, SignalView* second, TransformUnit* controller);

    void Prepare() override;
    void Compute(int32_t channel) override;

private:
    SignalView* first_;
    SignalView* second_;
    TransformUnit* controller_;
};

} // namespace k2200
