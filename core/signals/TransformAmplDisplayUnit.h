#pragma once
// RMS amplitudes scaled for display: to the target's detection type, and to
// dB over the target's reference when its scale is logarithmic.
#include "core/signals/SignalCharacteristics.h"
#include "core/signals/TransformUnit.h"

namespace k2200 {

class TransformAmplDisplayUnit : public TransformUnit {
public:
    // The maxima of a channel in the display unit, taken from the source view's
    // characteristics of the same channel; cached until invalidated.
    class SignalCharacteristicsAmplInDisplayUnit : public SignalCharacteristicsCommon {
    public:
        explicit SignalCharacteristicsAmplInDisplayUnit(TransformAmplDisplayUnit* transform)
            : transform_(transform) {}
        std::shared_ptr<SignalCharacteristics> Clone() const override;
        // Drops both cached values: the held maximum follows the source's.
        void Invalidate() override;
        double MaxAbs() override;
        double HeldMax() override;

    private:
        int32_t Channel() const;
        TransformAmplDisplayUnit* transform_;
    };

    explicit TransformAmplDisplayUnit(SignalView* source) : TransformUnit(source) {}

    bool IsIdentity() const override { return factor_ == 1.0 && !db_; }
    void ResetFactors() override;
    void ComputeFactors(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeData(int32_t channel) override;
    SignalCharacteristicsPtr MakeCharacteristics() override;

    // One value in the display unit: x x factor; with dB no value below 1e-18,
    // else 20 x log10.
    double ToDisplay(double x) const;

    double Factor() const { return factor_; }
    bool IsDb() const { return db_; }

private:
    double factor_ = 1.0;
    bool db_ = false;
};

} // namespace k2200
