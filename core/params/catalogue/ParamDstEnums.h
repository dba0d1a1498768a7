/*
 * Each class here binds one enum field, passed as a pointer at construction, to what is needed to
 * show and edit it: caption, default, allowed values and texts. The template bases use these
 * overrides, so a class mostly answers questions and holds little state beyond an optional flag,
 * controlling parameter or scaling. Each default is also in the class's allowed values whatever
 * the flags are, and that has to stay true when a list is shortened. Visibility is worked out when
 * asked and is separate from which values are allowed.
 */
#pragma once
// Enumeration parameters of the analysis settings: detection, averaging,
// frequency-response result, component, sampling, direction, severity,
// autocorrelation, the octave settings, the density interval, the recorder's
// start of recording, and the manual-entry flag of a data cell.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/params/ParamDstEnum.h"
#include "core/params/ParamDstFreqTempl.h"
#include "core/params/ParamEnums.h"

namespace k2200 {

// Covers the full set of detection types. ParamDstDetectTypeTolm is the reduced counterpart on an
// enum of its own, so values of the two cannot be exchanged without a conversion.
class ParamDstDetectType final : public ParamDstEnum<DetectTypes> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    // A fixed word, in contrast to the caption, which is read from the text tables.
    std::string GetHint() const override { return "detect"; }
    DetectTypes GetDefault() const override { return DetectTypes::Rms; }
    // RMS, the scaled and true peaks, AVG, crest and kurtosis.
    std::vector<DetectTypes> GetAllowed() const override;
    // One text for each of the eight allowed values, but in another order than GetAllowed.
    std::vector<const TrText*> GetTexts() const override;
};

// Knows RMS and peak only, with no split into scaled and true peaks or into 0-P and P-P as in
// ParamDstDetectType.
class ParamDstDetectTypeTolm final : public ParamDstEnum<TolmDetectType> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    TolmDetectType GetDefault() const override { return TolmDetectType::Rms; }
    std::vector<TolmDetectType> GetAllowed() const override { return {TolmDetectType::Rms, TolmDetectType::Peak}; }
    std::vector<const TrText*> GetTexts() const override;
};

// The value No switches the function off and is an ordinary entry of the list, so no separate
// on/off parameter exists in this class.
class ParamDstAutocor final : public ParamDstEnum<Autocorr> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    Autocorr GetDefault() const override { return Autocorr::No; }
    std::vector<Autocorr> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// Averaging of single values, which offers minimum and median. The spectrum classes below use
// other enums with peak hold in their place.
class ParamDstStatAvg final : public ParamDstEnum<StatAveragingTypes> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    StatAveragingTypes GetDefault() const override { return StatAveragingTypes::Linear; }
    std::vector<StatAveragingTypes> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// Exponential averaging only where the measurement allows it.
class ParamDstSpecAvg final : public ParamDstEnum<SpecAveragingTypes> {
public:
    // The flag arrives as a byte and any non-zero value counts as set, so 1 and 255 behave alike.
    ParamDstSpecAvg(SpecAveragingTypes* bound, uint8_t exponential)
        : ParamDstEnum(bound), exponential_(exponential != 0) {}
    std::string GetCaption() const override;
    SpecAveragingTypes GetDefault() const override { return SpecAveragingTypes::Linear; }
    std::vector<SpecAveragingTypes> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;

private:
    // Fixed at construction. A change in what the measurement allows needs a new parameter object.
    bool exponential_;
};

// Adds time-synchronous averaging to the choices of ParamDstSpecAvg. That choice does not depend
// on the exponential flag, which controls the exponential entry alone.
class ParamDstSpecAvgEx final : public ParamDstEnum<SpecAveragingTypesEx> {
public:
    ParamDstSpecAvgEx(SpecAveragingTypesEx* bound, uint8_t exponential)
        : ParamDstEnum(bound), exponential_(exponential != 0) {}
    std::string GetCaption() const override;
    SpecAveragingTypesEx GetDefault() const override { return SpecAveragingTypesEx::Linear; }
    std::vector<SpecAveragingTypesEx> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;

private:
    // Read by GetAllowed only; the default and the texts are the same for both settings.
    bool exponential_;
};

// The three estimators H1 to H3 and Pas share one list and are offered without conditions.
class ParamDstFrespResult final : public ParamDstEnum<FrespResult> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    FrespResult GetDefault() const override { return FrespResult::H1; }
    std::vector<FrespResult> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// Shown while there is no controlling parameter or its 32-bit value is 0.
class ParamDstComponent final : public ParamDstEnum<Component> {
public:
    // The controlling parameter is only read, in IsVisible. Passing null is valid and makes the
    // component permanently visible.
    ParamDstComponent(Component* bound, ParamPtr control) : ParamDstEnum(bound), control_(std::move(control)) {}
    std::string GetCaption() const override;
    std::string GetKey() const override { return "component"; }
    std::string GetHint() const override { return "component"; }
    // The combined AC and DC value is the default and also leads both the allowed list and the
    // texts.
    Component GetDefault() const override { return Component::AcDc; }
    // Decides visibility alone: the stored component is not reset while the parameter is hidden.
    bool IsVisible() const override;
    std::vector<Component> GetAllowed() const override { return {Component::AcDc, Component::Ac, Component::Dc}; }
    std::vector<const TrText*> GetTexts() const override;

private:
    ParamPtr control_;  // may be null
};

// Fast sampling only where the measurement allows it; shown then or while set.
class ParamDstSampling final : public ParamDstEnum<Sampling> {
public:
    ParamDstSampling(Sampling* bound, uint8_t fast) : ParamDstEnum(bound), fast_(fast != 0) {}
    std::string GetCaption() const override;
    Sampling GetDefault() const override { return Sampling::Standard; }
    // A stored Fast stays visible even where the measurement does not allow it, so the user can
    // see it and go back to Standard. With the flag clear and Standard stored there is a single
    // choice left, and the parameter is hidden.
    bool IsVisible() const override { return fast_ || Value() == Sampling::Fast; }
    std::vector<Sampling> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;

private:
    bool fast_;
};

// Two fixed choices, so the allowed list is written here and needs no flag. A further direction
// has to be added to this list and to GetTexts together.
class ParamDstPointDirection final : public ParamDstEnum<PointDirection> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    // The key contains a space, unlike "severity_type" below. It is a literal that does not follow
    // the caption, so rewording the caption leaves it unchanged.
    std::string GetKey() const override { return "point direction"; }
    PointDirection GetDefault() const override { return PointDirection::Radial; }
    std::vector<PointDirection> GetAllowed() const override { return {PointDirection::Radial, PointDirection::Axial}; }
    std::vector<const TrText*> GetTexts() const override;
};

// Chooses between an absolute severity and one that depends on speed. This class stores the choice
// only; it holds no limits and no speed.
class ParamDstSeverityType final : public ParamDstEnum<SeverityType> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "severity_type"; }
    SeverityType GetDefault() const override { return SeverityType::Absolute; }
    std::vector<SeverityType> GetAllowed() const override { return {SeverityType::Absolute, SeverityType::BySpeed}; }
    std::vector<const TrText*> GetTexts() const override;
};

// The numbers in the enumerators are fractions of an octave: Octave3 stands for third-octave
// bands, Octave12 for twelfths. The coarsest resolution is the default.
class ParamDstOctResolution final : public ParamDstEnum<OctResolutions> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    OctResolutions GetDefault() const override { return OctResolutions::Octave1; }
    std::vector<OctResolutions> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// A band of centre frequencies, shown as its edges in the display frequency
// unit ("16-16000"); the caption carries the unit.
class ParamDstOctRange final : public ParamDstEnum2<OctRanges> {
public:
    // The scaling is copied; its unit text belongs to the caller and outlives
    // the parameter.
    ParamDstOctRange(OctRanges* bound, const UnitScaling& scaling) : ParamDstEnum2(bound), scaling_(scaling) {}
    // Appends the unit when the scaling has a unit text, so that FormatValue can leave it out of
    // each entry.
    std::string GetCaption() const override;
    OctRanges GetDefault() const override { return OctRanges::F16To16000; }
    // Offered from the widest band down.
    std::vector<OctRanges> GetAllowed() const override;
    // Replaces a text list: the words are computed from the band edges and the display factor,
    // which is why this class has no GetTexts.
    std::string FormatValue(const OctRanges& value) const override;

private:
    // A copy, so later changes to the caller's scaling object do not reach this parameter. The
    // unit text inside it is still only pointed to.
    UnitScaling scaling_;
};

// None is a regular entry and the default, followed by the weightings A to D in alphabetical
// order.
class ParamDstOctWeighting final : public ParamDstEnum<OctWeightings> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    OctWeightings GetDefault() const override { return OctWeightings::None; }
    std::vector<OctWeightings> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// Bands per octave (2) or per decade (10).
class ParamDstDensityInterval final : public ParamDstEnum3<DensityInterval> {
public:
    using ParamDstEnum3::ParamDstEnum3;
    std::string GetCaption() const override;
    DensityInterval GetDefault() const override { return DensityInterval::Octave; }
    std::vector<DensityInterval> GetAllowed() const override { return {DensityInterval::Octave, DensityInterval::Decade}; }
    // A map instead of the positional list of the other classes, since the values 2 and 10 are not
    // consecutive.
    std::map<DensityInterval, const TrText*> GetTextMap() const override;
};

// Freerun, the default, starts without waiting for a trigger; the other two choices wait for an
// external signal or for an amplitude.
class ParamDstStartOfRec final : public ParamDstEnum<QR7_RecorderTrigger> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    QR7_RecorderTrigger GetDefault() const override { return QR7_RecorderTrigger::Freerun; }
    std::vector<QR7_RecorderTrigger> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
};

// Whether a data cell's value was entered by hand (subtype 1000) or measured
// (0). Shown "yes"/"no"; chosen, never typed.
class ParamDstManualEntry final : public ParamDstTemplate<QR7_Subtype> {
public:
    // The listener, when given, runs first after a new subtype is stored.
    ParamDstManualEntry(QR7_Subtype* bound, Listener listener = {});
    std::string GetCaption() const override;
    QR7_Subtype GetDefault() const override { return QR7_Subtype::Measured; }
    std::string FormatValue(const QR7_Subtype& value) const override;
    // Throws InvalidText for every text, consistent with AcceptsUserValue returning false.
    QR7_Subtype ParseValue(const std::string& text) const override;
    // Accepts Measured and ManualEntry and throws InvalidValue for every other subtype. Both
    // choices from GetChoices pass.
    void CheckValue(const QR7_Subtype& value) const override;
    ChoiceList GetChoices() const override;
    bool AcceptsUserValue() const override { return false; }
};

} // namespace k2200
