#pragma once
// A transform that converts the values of one source view into the unit of its
// result view. When the source's unit and the target unit are equal, or the
// conversion changes nothing, the result view shows the source's data without
// a copy; otherwise it holds its own data, computed channel by channel.
#include <cstdint>

#include "core/signals/SignalTransform.h"
#include "core/signals/SignalUnit.h"
#include "core/signals/SignalView.h"

namespace k2200 {

class TransformUnit : public SignalTransform {
public:
    // source must outlive the transform.
    explicit TransformUnit(SignalView* source);
    ~TransformUnit() override;

    void Prepare() override;
    void Compute(int32_t channel) override;

    // Integration order of the conversion (0 here).
    virtual int32_t GetOrder() { return 0; }
    // Whether the conversion inverts the values (false here).
    virtual bool IsInverted() { return false; }
    virtual bool IsIdentity() const = 0;
    virtual void ResetFactors() = 0;
    virtual void ComputeFactors(const SignalUnit& source, const SignalUnit& target) = 0;
    virtual void ComputeData(int32_t channel) = 0;
    // Characteristics for the result view when it holds its own data (none here:
    // a clone of the source's).
    virtual SignalCharacteristicsPtr MakeCharacteristics() { return nullptr; }

    // The target unit: the result view's own unit.
    void SetTargetUnit(SignalUnitPtr unit);

    SignalView* ResultView() const { return FirstView(); }
    SignalView* SourceView() const { return source_; }

protected:
    SignalView* source_;
};

} // namespace k2200
