#pragma once
// Real-valued parameters with a number format: multipliers, alarm levels,
// the dB reference, the speed range and fixed analysis frequencies.
#include <functional>
#include <string>

#include "core/params/ParamDstFreqTempl.h"

namespace k2200 {

// Any value, typed.
class ParamDstMultiplier : public ParamDstUFloatTempl<float> {
public:
    using ParamDstUFloatTempl<float>::ParamDstUFloatTempl;
    std::string GetCaption() const override;
    float GetDefault() const override { return 1.0f; }
    // Above 0.
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
};

class ParamDstAccLimitsMultiplier final : public ParamDstMultiplier {
public:
    using ParamDstMultiplier::ParamDstMultiplier;
    std::string GetCaption() const override;
};

class ParamDstVelLimitsMultiplier final : public ParamDstMultiplier {
public:
    using ParamDstMultiplier::ParamDstMultiplier;
    std::string GetCaption() const override;
};

class ParamDstMultiplier64 final : public ParamDstUFloatTempl<double> {
public:
    using ParamDstUFloatTempl<double>::ParamDstUFloatTempl;
    std::string GetCaption() const override;
    double GetDefault() const override { return 1.0; }
    // Above 0.
    void CheckValue(const double& value) const override;
    ChoiceList GetChoices() const override;
};

// Alarm levels and the dB reference: above 0.
class ParamDstPositiveLevel : public ParamDstUFloatTempl<double> {
public:
    using ParamDstUFloatTempl<double>::ParamDstUFloatTempl;
    double GetDefault() const override { return 1.0; }
    void CheckValue(const double& value) const override;
    ChoiceList GetChoices() const override;
};

class ParamDstWarning final : public ParamDstPositiveLevel {
public:
    using ParamDstPositiveLevel::ParamDstPositiveLevel;
    std::string GetCaption() const override;
};

class ParamDstDanger final : public ParamDstPositiveLevel {
public:
    using ParamDstPositiveLevel::ParamDstPositiveLevel;
    std::string GetCaption() const override;
};

class ParamDstRef100 final : public ParamDstPositiveLevel {
public:
    using ParamDstPositiveLevel::ParamDstPositiveLevel;
    std::string GetCaption() const override;
};

// The speed range of a speed source, with the frequency unit.
class ParamDstMaxSpeed final : public ParamDstFreqTempl<float> {
public:
    using ParamDstFreqTempl<float>::ParamDstFreqTempl;
    std::string GetCaption() const override;
    float GetDefault() const override;  // +infinity: no maximum
    void CheckValue(const float&) const override {}
    ChoiceList GetChoices() const override;
};

class ParamDstMinSpeed final : public ParamDstFreqTempl<float> {
public:
    using ParamDstFreqTempl<float>::ParamDstFreqTempl;
    std::string GetCaption() const override;
    float GetDefault() const override { return 0.0f; }
    void CheckValue(const float&) const override {}
    ChoiceList GetChoices() const override;
};

// A centre frequency: above 0 and at most 90000 Hz. The provider gives the
// centre that the settings can realise nearest to the chosen one.
class ParamDstCenterFreq final : public ParamDstFreqTempl<float> {
public:
    using Provider = std::function<double()>;
    ParamDstCenterFreq(float* bound, const NumberFormat& format, const UnitScaling& scaling, Provider provider)
        : ParamDstFreqTempl<float>(bound, format, scaling), provider_(std::move(provider)) {}
    std::string GetCaption() const override;
    std::string GetHint() const override { return "FC"; }
    // "nearest possible = <centre> <unit>" while the realised centre differs.
    std::string GetNote() const override;
    float GetDefault() const override { return 6400.0f; }
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;

private:
    Provider provider_;  // may be empty
};

// A fixed analysis frequency: 0 (the speed) or 0.1 to 2000 Hz.
class ParamDstFrequency final : public ParamDstFreqTempl<double> {
public:
    using ParamDstFreqTempl<double>::ParamDstFreqTempl;
    // The unit is dropped while the value is 0.
    std::string GetCaption() const override;
    // A choice always reads with the unit.
    std::string GetCaptionFor(const Variable& context) const override;
    // "f", empty while the speed is the reference.
    std::string GetHint() const override { return Value() != 0.0 ? "f" : std::string(); }
    // 0 reads "speed", and that word reads back as 0.
    std::string FormatValue(const double& value) const override;
    double ParseValue(const std::string& text) const override;
    double GetDefault() const override { return 0.0; }
    void CheckValue(const double& value) const override;
    ChoiceList GetChoices() const override;
};

// TOLM sampling frequencies; the note can show the frequency range they give.
class ParamDstFsTolm final : public ParamDstFreqTempl<float> {
public:
    ParamDstFsTolm(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint32_t showRange)
        : ParamDstFreqTempl<float>(bound, format, scaling), showRange_(showRange != 0) {}
    std::string GetCaption() const override;
    std::string GetHint() const override { return "TOLM FS"; }
    // "Range = <fmax> <unit>" when the range is shown.
    std::string GetNote() const override;
    float GetDefault() const override { return 1024.0f; }
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
    bool ShowsRange() const { return showRange_; }

private:
    bool showRange_;
};

// The sampling frequency of a recording.
class ParamDstFsRecord final : public ParamDstFreqTempl<int32_t> {
public:
    using ParamDstFreqTempl<int32_t>::ParamDstFreqTempl;
    std::string GetCaption() const override;
    // "Frequency Range = <fmax> <unit>".
    std::string GetNote() const override;
    int32_t GetDefault() const override { return 65536; }
    void CheckValue(const int32_t& value) const override;
    ChoiceList GetChoices() const override;
};

} // namespace k2200
