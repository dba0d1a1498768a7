#pragma once
// Real ("Re") and imaginary ("Im") parts from amplitude and phase in degrees.
#include <vector>

#include "core/signals/SignalTransform.h"
#include "core/signals/SignalView.h"

namespace k2200 {

class TransformRealImag : public SignalTransform {
public:
    // amplitude and phase must outlive the transform.
    TransformRealImag(SignalView* amplitude, SignalView* phase);

    void Prepare() override;
    void Compute(int32_t channel) override;

    SignalView* RealView() const { return FirstView(); }
    SignalView* ImagView() const { return SecondView(); }

private:
    SignalView* amplitude_;
    SignalView* phase_;
    std::vector<double> radians_;
};

} // namespace k2200
