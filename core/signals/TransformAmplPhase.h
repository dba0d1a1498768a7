#pragma once
// Amplitude ("A") and phase in degrees ("P") from real and imaginary parts.
#include "core/signals/SignalTransform.h"
#include "core/signals/SignalView.h"

namespace k2200 {

class TransformAmplPhase : public SignalTransform {
public:
    // re and im must outlive the transform.
    TransformAmplPhase(SignalView* re, SignalView* im);

    void Prepare() override;
    void Compute(int32_t channel) override;

    SignalView* AmplitudeView() const { return FirstView(); }
    SignalView* PhaseView() const { return SecondView(); }

private:
    SignalView* re_;
    SignalView* im_;
};

} // namespace k2200
