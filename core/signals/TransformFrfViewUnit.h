#pragma once
// A frequency response (response per excitation) in another pair of units,
// integrated over frequency where the response's class changes, and inverted
// (excitation per response) when the target swaps the force to the other side.
#include "core/signals/TransformUnit.h"

namespace k2200 {

class TransformFrfViewUnit : public TransformUnit {
public:
    explicit TransformFrfViewUnit(SignalView* source) : TransformUnit(source) {}

    // Both prepare first.
    int32_t GetOrder() override;
    bool IsInverted() override;
    bool IsIdentity() const override { return factor_ == 1.0 && order_ == 0 && !inverted_; }
    void ResetFactors() override;
    void ComputeFactors(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeData(int32_t channel) override;

    double Factor() const { return factor_; }

private:
    double factor_ = 1.0;
    int32_t order_ = 0;
    bool inverted_ = false;
};

} // namespace k2200
