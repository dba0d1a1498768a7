/*
 * Supplies the captions, accepted values, texts and visibility rules that the analysis-setting
 * parameters declare. The parameters keep no text of their own: captions and texts are fetched
 * from the shared text tables at each call. Most classes pair GetAllowed, which lists the values
 * on offer in display order, with GetTexts, which lists the wording in an order of its own. Flags
 * given at construction shorten some allowed lists but leave the text lists whole. The octave
 * range builds its text from numbers instead, and the manual-entry flag replaces formatting,
 * parsing and checking altogether.
 */
#include "core/params/catalogue/ParamDstEnums.h"

#include <cmath>
#include <iterator>

#include "core/params/Choices.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"
#include "core/text/UnitCaption.h"

namespace k2200 {

namespace {

// Shorthand for the shared table. The GetTexts methods return addresses of its members, so they
// rely on the table staying in place and must not be given a temporary copy.
const CatalogueTexts& t() { return catalogue_texts(); }

// The 32-bit value of a controlling parameter; 0 for one without such a value.
int64_t value_of(const Param& param) {
    // The template is tried once per value type because ParamDstTemplate<int32_t> and
    // ParamDstTemplate<uint32_t> are unrelated classes to dynamic_cast. Returning int64_t keeps a
    // uint32_t such as 4294967295 positive instead of turning it into -1.
    if (const auto* p = dynamic_cast<const ParamDstTemplate<int32_t>*>(&param)) return p->Value();
    if (const auto* p = dynamic_cast<const ParamDstTemplate<uint32_t>*>(&param)) return p->Value();
    // An enum parameter matches neither integer template, so a detection type needs a cast of its
    // own. Another enum used as the controlling parameter would need a further line here, or it
    // would count as 0.
    if (const auto* p = dynamic_cast<const ParamDstTemplate<DetectTypes>*>(&param)) return int32_t(p->Value());
    // ParamDstComponent::IsVisible compares this result with 0, so a parameter of any other value
    // type leaves the component shown.
    return 0;
}

} // namespace

std::string ParamDstDetectType::GetCaption() const { return t().Detect.Get(); }
std::vector<DetectTypes> ParamDstDetectType::GetAllowed() const {
    using D = DetectTypes;
    // This is the order of the choices, not of the texts: Scaled0P stands second here while its
    // text is seventh in GetTexts. The two lists therefore cannot be matched by position.
    return {D::Rms, D::Scaled0P, D::ScaledPP, D::True0P, D::TruePP, D::Avg, D::Crest, D::Kurtosis};
}
std::vector<const TrText*> ParamDstDetectType::GetTexts() const {
    // The order matters and differs from GetAllowed. Sorting these entries to match the choices
    // would attach wrong names to values; a new text has to go where its value belongs.
    return {&t().DetectRMS,  &t().DetectTrue0P,   &t().DetectTruePP,   &t().DetectCrest,
            &t().DetectKurtosis, &t().DetectAvg, &t().DetectScaled0P, &t().DetectScaledPP};
}

std::string ParamDstDetectTypeTolm::GetCaption() const { return t().Detect.Get(); }
std::vector<const TrText*> ParamDstDetectTypeTolm::GetTexts() const { return {&t().DetectRMS, &t().DetectPEAK}; }

std::string ParamDstAutocor::GetCaption() const { return core_texts().Autocorrelation.Get(); }
std::vector<Autocorr> ParamDstAutocor::GetAllowed() const {
    return {Autocorr::No, Autocorr::Normal, Autocorr::Biased, Autocorr::Unbiased};
}
std::vector<const TrText*> ParamDstAutocor::GetTexts() const {
    // The word for "no" is taken from the core texts, the three others from the catalogue, so the
    // list mixes addresses from two tables.
    return {&core_texts().No, &t().AutocorrNormal, &t().AutocorrBiased, &t().AutocorrUnbiased};
}

std::string ParamDstStatAvg::GetCaption() const { return t().AvgType.Get(); }
std::vector<StatAveragingTypes> ParamDstStatAvg::GetAllowed() const {
    using S = StatAveragingTypes;
    return {S::Linear, S::Maximum, S::Minimum, S::Median};
}
std::vector<const TrText*> ParamDstStatAvg::GetTexts() const {
    return {&t().AvgTypeLinear, &t().AvgTypeMaximum, &t().AvgTypeMinimum, &t().AvgTypeMedian};
}

std::string ParamDstSpecAvg::GetCaption() const { return t().AvgType.Get(); }
std::vector<SpecAveragingTypes> ParamDstSpecAvg::GetAllowed() const {
    using S = SpecAveragingTypes;
    // With the flag set, Exponential joins at the end, so the first two choices keep their places
    // in both cases.
    if (exponential_) return {S::Linear, S::PeakHold, S::Exponential};
    return {S::Linear, S::PeakHold};
}
std::vector<const TrText*> ParamDstSpecAvg::GetTexts() const {
    // The exponential text is listed whatever the flag says, so the wording does not depend on
    // whether the measurement offers that averaging.
    return {&t().AvgTypeLinear, &t().AvgTypePeakHold, &t().AvgTypeExponential};
}

std::string ParamDstSpecAvgEx::GetCaption() const { return t().AvgType.Get(); }
std::vector<SpecAveragingTypesEx> ParamDstSpecAvgEx::GetAllowed() const {
    using S = SpecAveragingTypesEx;
    if (exponential_) return {S::Linear, S::PeakHold, S::Exponential, S::TimeSynchro};
    // Without the flag TimeSynchro moves up to third place here, while its text stays fourth in
    // GetTexts. Dropping the exponential text to match would shift the time-synchronous one.
    return {S::Linear, S::PeakHold, S::TimeSynchro};
}
std::vector<const TrText*> ParamDstSpecAvgEx::GetTexts() const {
    return {&t().AvgTypeLinear, &t().AvgTypePeakHold, &t().AvgTypeExponential, &t().AvgTypeTimeSynchro};
}

std::string ParamDstFrespResult::GetCaption() const { return t().FrespResultType.Get(); }
std::vector<FrespResult> ParamDstFrespResult::GetAllowed() const {
    return {FrespResult::H1, FrespResult::H2, FrespResult::H3, FrespResult::Pas};
}
std::vector<const TrText*> ParamDstFrespResult::GetTexts() const {
    return {&t().FrespResultTypeH1, &t().FrespResultTypeH2, &t().FrespResultTypeH3, &t().FrespResultTypePAS};
}

std::string ParamDstComponent::GetCaption() const { return t().Component.Get(); }
// The controlling parameter is read at each call, so the answer follows its value without a
// listener. The null test must come first because value_of takes a reference.
bool ParamDstComponent::IsVisible() const { return !control_ || value_of(*control_) == 0; }
std::vector<const TrText*> ParamDstComponent::GetTexts() const { return {&t().Acdc, &t().Ac, &t().Dc}; }

std::string ParamDstSampling::GetCaption() const { return t().Sampling.Get(); }
std::vector<Sampling> ParamDstSampling::GetAllowed() const {
    // Fast is added by the flag alone. A value that is already Fast keeps the parameter visible
    // but does not bring Fast back into this list.
    if (fast_) return {Sampling::Standard, Sampling::Fast};
    return {Sampling::Standard};
}
std::vector<const TrText*> ParamDstSampling::GetTexts() const { return {&t().SamplingStandard, &t().SamplingFast}; }

std::string ParamDstPointDirection::GetCaption() const { return t().PointDirection.Get(); }
std::vector<const TrText*> ParamDstPointDirection::GetTexts() const {
    return {&t().PointDirectionRadial, &t().PointDirectionAxial};
}

std::string ParamDstSeverityType::GetCaption() const { return core_texts().SeverityType.Get(); }
std::vector<const TrText*> ParamDstSeverityType::GetTexts() const {
    return {&t().SeverityAbsolute, &t().SeverityBySpeed};
}

std::string ParamDstOctResolution::GetCaption() const { return t().OctResolution.Get(); }
std::vector<OctResolutions> ParamDstOctResolution::GetAllowed() const {
    using O = OctResolutions;
    return {O::Octave1, O::Octave3, O::Octave12, O::Octave24};
}
std::vector<const TrText*> ParamDstOctResolution::GetTexts() const {
    return {&t().OctResolution1, &t().OctResolution3, &t().OctResolution12, &t().OctResolution24};
}

std::string ParamDstOctRange::GetCaption() const {
    // Without a unit text the caption stands alone.
    if (!scaling_.unitText) return t().OctFreqRange.Get();
    return label_with_unit(t().OctFreqRange.Get(), *scaling_.unitText);
}
std::vector<OctRanges> ParamDstOctRange::GetAllowed() const {
    using O = OctRanges;
    // Widest band first, for display. The edge table in FormatValue has a different order, with
    // 1-1000 second, because it is indexed by the enum's number.
    return {O::F16To16000, O::F8To8000, O::F4To4000, O::F2To2000, O::F1To1000,
            O::F1To500,    O::F1To250,  O::F1To125,  O::F1To63};
}
std::string ParamDstOctRange::FormatValue(const OctRanges& value) const {
    struct Edges { int64_t lower, upper; };
    // The position of a pair is the numeric value of its enumerator, so a new range must be added
    // at the place its number gives. The edges are in Hz and 64 bits wide, since a factor near 1e9
    // times 16000 is far beyond 32 bits.
    static constexpr Edges kEdges[] = {{16, 16000}, {1, 1000}, {2, 2000}, {4, 4000}, {8, 8000},
                                       {1, 500},    {1, 250},  {1, 125},  {1, 63}};
    // The unsigned cast lets one comparison catch both ends: a negative number becomes a very
    // large index and is refused like one past the table.
    const uint32_t index = uint32_t(value);
    if (index >= std::size(kEdges)) return WordOf(nullptr);
    // The display factor as a whole number; one that does not fit shows Hz.
    const double multiplier = double(scaling_.multiplier);
    // The range test comes before the cast because converting NaN, infinity or a number too large
    // for int64_t is undefined in C++. With a multiplier of 60 the band 16-16000 reads
    // "960-960000"; with NaN the factor is 1 and it reads "16-16000".
    const int64_t factor = (std::isfinite(multiplier) && std::fabs(multiplier) < 1e9) ? int64_t(multiplier) : 1;
    return std::to_string(factor * kEdges[index].lower) + "-" + std::to_string(factor * kEdges[index].upper);
}

std::string ParamDstOctWeighting::GetCaption() const { return t().OctFrequencyWeighting.Get(); }
std::vector<OctWeightings> ParamDstOctWeighting::GetAllowed() const {
    using O = OctWeightings;
    return {O::None, O::A, O::B, O::C, O::D};
}
std::vector<const TrText*> ParamDstOctWeighting::GetTexts() const {
    return {&t().OctFrequencyWeightingNone, &t().OctWeightingA, &t().OctWeightingB, &t().OctWeightingC,
            &t().OctWeightingD};
}

std::string ParamDstDensityInterval::GetCaption() const { return t().Interval.Get(); }
std::map<DensityInterval, const TrText*> ParamDstDensityInterval::GetTextMap() const {
    // The texts are keyed by value rather than listed by position, because the enumerators are the
    // numbers 2 and 10 and a positional list would be mostly gaps.
    return {{DensityInterval::Octave, &core_texts().Octave}, {DensityInterval::Decade, &core_texts().Decade}};
}

std::string ParamDstStartOfRec::GetCaption() const { return t().RecTrigger.Get(); }
std::vector<QR7_RecorderTrigger> ParamDstStartOfRec::GetAllowed() const {
    using R = QR7_RecorderTrigger;
    return {R::Freerun, R::External, R::Amplitude};
}
std::vector<const TrText*> ParamDstStartOfRec::GetTexts() const {
    return {&t().RecTriggerFreerun, &t().RecTriggerExternal, &t().RecTriggerAmplitude};
}

ParamDstManualEntry::ParamDstManualEntry(QR7_Subtype* bound, Listener listener) : ParamDstTemplate(bound) {
    // An empty listener is not registered. Adding the given one during construction puts it ahead
    // of those added later by users of the finished parameter.
    if (listener) AddListener(std::move(listener));
}
std::string ParamDstManualEntry::GetCaption() const { return t().ManualEntry.Get(); }
std::string ParamDstManualEntry::FormatValue(const QR7_Subtype& value) const {
    // Every subtype other than ManualEntry reads as "no", including one that CheckValue would
    // refuse.
    return value == QR7_Subtype::ManualEntry ? core_texts().Yes.Get() : core_texts().No.Get();
}
// No text is accepted, not even the words FormatValue shows. A new value has to come from
// GetChoices.
QR7_Subtype ParamDstManualEntry::ParseValue(const std::string&) const { throw Exceptions::InvalidText(this); }
void ParamDstManualEntry::CheckValue(const QR7_Subtype& value) const {
    // QR7_Subtype is a wider enum than this yes/no question, so each value but these two is
    // refused rather than folded into "no".
    if (value != QR7_Subtype::Measured && value != QR7_Subtype::ManualEntry) throw Exceptions::InvalidValue(this);
}
ChoiceList ParamDstManualEntry::GetChoices() const {
    // "Yes" is offered before "no", although Measured is the default. The false argument marks the
    // list as closed to free entry, in line with AcceptsUserValue.
    return MakeChoices(std::vector<QR7_Subtype>{QR7_Subtype::ManualEntry, QR7_Subtype::Measured}, false);
}

} // namespace k2200
