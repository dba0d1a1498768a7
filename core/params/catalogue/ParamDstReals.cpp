#include "core/params/catalogue/ParamDstReals.h"

#include <limits>
#include <vector>

#include "core/numeric/SamplingTables.h"
#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200 {

namespace {

template <class T>
ChoiceList user_only() {
    return MakeChoices(std::vector<T>{}, true);
}

const std::vector<float> kTolmFs = {8192, 4096, 2048, 1024, 512, 256, 128, 64};
const std::vector<int32_t> kRecordFs = {196608, 65536, 32768, 16384, 8192, 4096,
                                        2048,   1024,  512,   256,   128,  64};

} // namespace

std::string ParamDstMultiplier::GetCaption() const { return catalogue_texts().Multiplier.Get(); }
void ParamDstMultiplier::CheckValue(const float& value) const {
    if (!(value > 0.0f)) throw Exceptions::MustBeGreater(this, FormatValue(0.0f));
}
ChoiceList ParamDstMultiplier::GetChoices() const { return user_only<float>(); }
std::string ParamDstAccLimitsMultiplier::GetCaption() const { return catalogue_texts().AccLimitsMultiplier.Get(); }
std::string ParamDstVelLimitsMultiplier::GetCaption() const { return catalogue_texts().VelLimitsMultiplier.Get(); }
std::string ParamDstMultiplier64::GetCaption() const { return catalogue_texts().Multiplier.Get(); }
void ParamDstMultiplier64::CheckValue(const double& value) const {
    if (!(value > 0.0)) throw Exceptions::MustBeGreater(this, FormatValue(0.0));
}
ChoiceList ParamDstMultiplier64::GetChoices() const { return user_only<double>(); }

void ParamDstPositiveLevel::CheckValue(const double& value) const {
    if (!(value > 0.0)) throw Exceptions::MustBeGreater(this, FormatValue(0.0));
}
ChoiceList ParamDstPositiveLevel::GetChoices() const { return user_only<double>(); }
std::string ParamDstWarning::GetCaption() const { return catalogue_texts().Warning.Get(); }
std::string ParamDstDanger::GetCaption() const { return catalogue_texts().Danger.Get(); }
std::string ParamDstRef100::GetCaption() const { return catalogue_texts().Ref100.Get(); }

std::string ParamDstMaxSpeed::GetCaption() const { return CaptionWithUnit(catalogue_texts().MaximumSpeed.Get()); }
float ParamDstMaxSpeed::GetDefault() const { return std::numeric_limits<float>::infinity(); }
ChoiceList ParamDstMaxSpeed::GetChoices() const {
    return MakeChoices(std::vector<float>{std::numeric_limits<float>::infinity()}, true);
}
std::string ParamDstMinSpeed::GetCaption() const { return CaptionWithUnit(catalogue_texts().MinimumSpeed.Get()); }
ChoiceList ParamDstMinSpeed::GetChoices() const { return MakeChoices(std::vector<float>{0.0f}, true); }

std::string ParamDstCenterFreq::GetCaption() const { return CaptionWithUnit(catalogue_texts().CenterFreq.Get()); }
void ParamDstCenterFreq::CheckValue(const float& value) const {
    if (!(value > 0.0f)) throw Exceptions::MustBeGreater(this, FormatValue(0.0f));
    if (!(value <= 90000.0f)) throw Exceptions::MustBeLessOrEq(this, FormatValue(90000.0f));
}
ChoiceList ParamDstCenterFreq::GetChoices() const { return user_only<float>(); }
std::string ParamDstCenterFreq::GetNote() const {
    if (!provider_) return {};
    const float nearest = float(provider_());
    if (nearest == Value()) return {};
    return catalogue_texts().Nearestpossible.Get() + " = " + FormatValue(nearest) + " " + GetUnitText();
}

std::string ParamDstFrequency::GetCaption() const {
    const std::string& label = catalogue_texts().Frequency.Get();
    return Value() == 0.0 ? label : CaptionWithUnit(label);
}
std::string ParamDstFrequency::GetCaptionFor(const Variable&) const {
    return CaptionWithUnit(catalogue_texts().Frequency.Get());
}
std::string ParamDstFrequency::FormatValue(const double& value) const {
    if (value == 0.0) return ValueWord(catalogue_texts().ResolutionSpeed);
    return ParamDstFreqTempl<double>::FormatValue(value);
}
double ParamDstFrequency::ParseValue(const std::string& text) const {
    if (catalogue_texts().ResolutionSpeed.Matches(text)) return 0.0;
    return ParamDstFreqTempl<double>::ParseValue(text);
}
void ParamDstFrequency::CheckValue(const double& value) const {
    if (value == 0.0) return;
    if (!(value >= 0.1)) throw Exceptions::MustBeGreaterOrEq(this, FormatValue(0.1));
    if (!(value <= 2000.0)) throw Exceptions::MustBeLessOrEq(this, FormatValue(2000.0));
}
ChoiceList ParamDstFrequency::GetChoices() const { return MakeChoices(std::vector<double>{0.0}, true); }

std::string ParamDstFsTolm::GetCaption() const { return CaptionWithUnit(catalogue_texts().TolmSampling.Get()); }
void ParamDstFsTolm::CheckValue(const float& value) const { FindInList(value, kTolmFs); }
ChoiceList ParamDstFsTolm::GetChoices() const { return MakeChoices(kTolmFs, false); }
std::string ParamDstFsTolm::GetNote() const {
    if (!showRange_) return {};
    // Below 1 Hz (or not a number) there is no table row: no range.
    const float fs = Value();
    const uint32_t fsWord = fs >= 1.0f && fs < 4294967296.0f ? uint32_t(fs) : 0u;
    return catalogue_texts().Range.Get() + " = " + FormatValue(float(fmax_for_fs(fsWord))) + " " + GetUnitText();
}

std::string ParamDstFsRecord::GetCaption() const { return CaptionWithUnit(catalogue_texts().SamplingFreq.Get()); }
void ParamDstFsRecord::CheckValue(const int32_t& value) const { FindInList(value, kRecordFs); }
ChoiceList ParamDstFsRecord::GetChoices() const { return MakeChoices(kRecordFs, false); }
std::string ParamDstFsRecord::GetNote() const {
    const uint32_t fs = Value() > 0 ? uint32_t(Value()) : 0u;
    return catalogue_texts().FrequencyRange.Get() + " = " + FormatValue(int32_t(fmax_for_fs(fs))) + " " +
           GetUnitText();
}

} // namespace k2200
