#pragma once
// Amplitudes in another unit of the same quantity: value x factor + offset,
// optionally integrated over frequency by an order its owner sets.
#include "core/signals/TransformUnit.h"

namespace k2200 {

class TransformAmplViewUnit : public TransformUnit {
public:
    explicit TransformAmplViewUnit(SignalView* source) : TransformUnit(source) {}

    // Prepares first.
    int32_t GetOrder() override;
    bool IsIdentity() const override { return factor_ == 1.0 && offset_ == 0.0 && order_ == 0; }
    void ResetFactors() override;
    // The unit conversion without integration (factor 1, offset 0 when the units
    // do not convert); the order is left as it is.
    void ComputeFactors(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeData(int32_t channel) override;

    // The integration order over frequency; a change recomputes the result.
    void SetOrder(int32_t order);
    double Factor() const { return factor_; }
    double Offset() const { return offset_; }

private:
    double factor_ = 1.0;
    double offset_ = 0.0;
    int32_t order_ = 0;
};

} // namespace k2200
