#pragma once
// Recording durations shown in a chosen time unit, the window time
// parameters, trigger levels and thresholds, and the spectral window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/numeric/FftWindowSettings.h"
#include "core/params/ParamDstEnum.h"
#include "core/params/ParamDstFreqTempl.h"
#include "core/params/ParamEnums.h"
#include "core/params/RecordSpace.h"

namespace k2200 {

// A duration held in minutes and shown in the record's remembered time unit
// (0 minutes, 1 seconds). The choices offer the default and the two units;
// choosing a unit only changes how the value reads.
class ParamDstDuration : public ParamDstUFloatTempl<float> {
public:
    ParamDstDuration(float* bound, const NumberFormat& format, int32_t* timeUnit)
        : ParamDstUFloatTempl<float>(bound, format), timeUnit_(timeUnit) {}
    // The caption without a unit.
    virtual std::string GetShortCaption() const = 0;

    // "<short caption> [minutes]".
    std::string GetCaption() const override;
    std::string GetCaptionFor(const Variable& context) const override;
    void SetTextFor(const std::string& text, const Variable& context) override;
    std::string FormatValue(const float& value) const override;
    float ParseValue(const std::string& text) const override;
    ChoiceList GetChoices() const override;
    // Minutes without a remembered unit.
    int32_t TimeUnit() const { return timeUnit_ ? *timeUnit_ : 0; }

private:
    int32_t* timeUnit_;  // may be null
};

// The length of a recording; 0 records until stopped. A length beyond the free
// space is cut to it, and the caller is told.
class ParamDstRecordLength final : public ParamDstDuration {
public:
    using SpaceFunction = std::function<RecordSpace()>;
    ParamDstRecordLength(float* bound, const NumberFormat& format, int32_t* timeUnit, SpaceFunction space);
    std::string GetShortCaption() const override;
    // The short caption alone while the value is 0.
    std::string GetCaption() const override;
    // "Available space: <MB> MB / hh:m:s" while there is a space function: the
    // longest length the space allows, the one a longer length is cut to.
    std::string GetNote() const override;
    float GetDefault() const override { return 0.0f; }
    // 0 reads "manually stopped", and that word reads back as 0.
    std::string FormatValue(const float& value) const override;
    float ParseValue(const std::string& text) const override;
    void CheckValue(const float& value) const override;

private:
    SpaceFunction space_;  // may be empty
};

// Minutes recorded before the start; shown while the recording waits for a
// trigger (the start of recording is not "freerun").
class ParamDstPretrig final : public ParamDstDuration {
public:
    using StartParam = std::shared_ptr<ParamDstTemplate<QR7_RecorderTrigger>>;
    ParamDstPretrig(float* bound, const NumberFormat& format, int32_t* timeUnit, StartParam start)
        : ParamDstDuration(bound, format, timeUnit), start_(std::move(start)) {}
    std::string GetShortCaption() const override;
    float GetDefault() const override { return 0.0f; }
    bool IsVisible() const override { return start_ && start_->Value() != QR7_RecorderTrigger::Freerun; }
    void CheckValue(const float& value) const override;

private:
    StartParam start_;  // may be null
};

using RecordDuration = std::function<double()>;  // seconds

// The length of a transient or exponential window in ms: within the record.
class ParamDstLength final : public ParamDstUFloatTempl<float> {
public:
    ParamDstLength(float* bound, const NumberFormat& format, RecordDuration duration)
        : ParamDstUFloatTempl<float>(bound, format), duration_(std::move(duration)) {}
    std::string GetCaption() const override;
    // A tenth of the record, 10 ms without one.
    float GetDefault() const override;
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;

private:
    RecordDuration duration_;  // may be empty
};

// The shift of a window in ms: less than a record either way.
class ParamDstShift final : public ParamDstSFloatTempl<float> {
public:
    ParamDstShift(float* bound, const NumberFormat& format, RecordDuration duration)
        : ParamDstSFloatTempl<float>(bound, format), duration_(std::move(duration)) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 0.0f; }
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;

private:
    RecordDuration duration_;  // may be empty
};

// The amplitude trigger level in the trigger input's unit; any value but 0.
class ParamDstTrigLevel final : public ParamDstUFloatTempl<float> {
public:
    ParamDstTrigLevel(float* bound, const NumberFormat& format, const Unit& unit)
        : ParamDstUFloatTempl<float>(bound, format), unit_(unit) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 1.0f; }
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;

private:
    Unit unit_;
};

// An alarm threshold, stored in one unit and shown in another; none by default.
class ParamDstTreshold final : public ParamDstValueWithUnitTempl<float> {
public:
    using ParamDstValueWithUnitTempl<float>::ParamDstValueWithUnitTempl;
    std::string GetCaption() const override;
    float GetDefault() const override;  // +infinity
    void CheckValue(const float&) const override {}
    ChoiceList GetChoices() const override;
};

// The window kind of a window record; transient and exponential windows carry
// their shift and length as sub-parameters bound into the same record.
class ParamDstWindow final : public ParamDstEnum<SpecWindows> {
public:
    ParamDstWindow(SpecWindowSettings* window, const NumberFormat& format, RecordDuration duration)
        : ParamDstEnum<SpecWindows>(&window->kind), window_(window), format_(format), duration_(std::move(duration)) {}
    std::string GetCaption() const override;
    SpecWindows GetDefault() const override { return WinHanning; }
    std::vector<SpecWindows> GetAllowed() const override;
    std::vector<const TrText*> GetTexts() const override;
    ParamList GetSubParams() const override;

private:
    SpecWindowSettings* window_;
    NumberFormat format_;
    RecordDuration duration_;  // may be empty
};

} // namespace k2200
