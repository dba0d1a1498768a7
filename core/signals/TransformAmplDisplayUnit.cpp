/*
 * Converts RMS amplitudes to the detection type of a target unit and, for a logarithmic scale, to
 * decibels. ComputeFactors reduces the unit to a factor and a dB flag, which ComputeData applies
 * to a channel and ToDisplay to a single value. The nested characteristics convert the source's
 * maxima with ToDisplay and cache them until invalidated.
 */
#include "core/signals/TransformAmplDisplayUnit.h"

#include <cfloat>
#include <cmath>

#include "core/numeric/NumericHelpers.h"
#include "core/signals/SignalMath.h"

namespace k2200 {

void TransformAmplDisplayUnit::ResetFactors() {
    factor_ = 1.0;
    db_ = false;
}

void TransformAmplDisplayUnit::ComputeFactors(const SignalUnit&, const SignalUnit& target) {
    // The amplitudes are held as RMS values.
    const int32_t detection = target.GetDetection();
    factor_ = detection != 0 ? detect_factor(kDetectRms, detection) : 1.0;
    db_ = target.GetScale() == SignalUnit::kScaleDb;
    // Dividing here makes the reference read 0 dB: with factor 1 and reference 0.001, a sample of
    // 0.1 becomes 100, or 40 dB.
    if (db_) factor_ /= target.GetReference();
}

void TransformAmplDisplayUnit::ComputeData(int32_t channel) {
    std::vector<double>& out = ResultView()->Writable(channel);
    mul_const(source_->Samples(channel), factor_, out);
    if (db_) to_db(out);
}

SignalCharacteristicsPtr TransformAmplDisplayUnit::MakeCharacteristics() {
    return std::make_shared<SignalCharacteristicsAmplInDisplayUnit>(this);
}

double TransformAmplDisplayUnit::ToDisplay(double x) const {
    x *= factor_;
    if (!db_) return x;
    return x < 1e-18 ? DBL_MAX : 20.0 * std::log10(x);
}

// ---- characteristics in the display unit ----

std::shared_ptr<SignalCharacteristics> TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::Clone()
    const {
    return std::make_shared<SignalCharacteristicsAmplInDisplayUnit>(transform_);
}

void TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::Invalidate() {
    current_ = kNotComputed;
    held_ = kNotComputed;
}

int32_t TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::Channel() const {
    const SignalPacket* owner = Owner();
    // The channel comes from the owning packet, so characteristics without an owner read channel
    // 0.
    return owner ? owner->Channel() : 0;
}

// Converts the source's maximum instead of scanning displayed samples: at reference 1, values
// 0.001 and 1 become -60 and 0 dB, where the largest absolute value would pick the smaller
// amplitude.
double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::MaxAbs() {
    if (current_ == kNotComputed)
        current_ = transform_->ToDisplay(transform_->SourceView()->Characteristics(Channel())->MaxAbs());
    return current_;
}

double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::HeldMax() {
    if (held_ == kNotComputed)
        held_ = transform_->ToDisplay(transform_->SourceView()->Characteristics(Channel())->HeldMax());
    return held_;
}

} // namespace k2200
