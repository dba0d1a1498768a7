#pragma once
// Band limits, ranges and the sampling frequency of a measurement. Frequencies
// are stored in Hz and shown in the user's frequency unit. Dependent limits
// keep each other consistent through hooks that their constructors add: an
// upper limit guards its lower limit, and the sampling frequency follows the
// upper limit it is derived from.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/params/ParamDstFreqTempl.h"
#include "core/params/catalogue/HookOwner.h"

namespace k2200 {

using FloatParamPtr = std::shared_ptr<ParamDstTemplate<float>>;

// The value 0 ("no filter") reads "none" unless it is a number like any other.
class ParamDstFilterFreq : public ParamDstFreqTempl<float> {
public:
    ParamDstFilterFreq(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber)
        : ParamDstFreqTempl<float>(bound, format, scaling), zeroIsNumber_(zeroIsNumber != 0) {}
    std::string FormatValue(const float& value) const override;
    // The word for 0 reads back as 0.
    float ParseValue(const std::string& text) const override;
    bool IsZeroNumber() const { return zeroIsNumber_; }

    // Stores the setting under `key` with its value in Hz, as bound, instead of
    // under the caption with the number shown: both of those follow the
    // language and the frequency unit, so a stored value would not read back
    // after either changed.
    void StoreInHertz(std::string key) { hertzKey_ = std::move(key); }
    std::string GetKey() const override { return hertzKey_.empty() ? CaptionKey() : hertzKey_; }
    std::string GetStoredText() const override;
    // A number in Hz (InvalidText for anything else), then SetValue.
    void SetStoredText(const std::string& text) override;

protected:
    // The key while the setting is not stored in Hz.
    virtual std::string CaptionKey() const { return GetCaption(); }

private:
    bool zeroIsNumber_;
    std::string hertzKey_;
};

// Lower band limits.
class ParamDstFmin : public ParamDstFilterFreq {
public:
    ParamDstFmin(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                 ParamPtr unitParam)
        : ParamDstFilterFreq(bound, format, scaling, zeroIsNumber), unitParam_(std::move(unitParam)) {}

    virtual float GetLowLimit() const = 0;
    virtual float GetHighLimit() const = 0;
    virtual const std::vector<float>& GetValueList() const = 0;
    virtual bool IsFreeEntry() const { return true; }
    virtual bool IsZeroAllowed() const = 0;

    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
    std::string GetHint() const override { return "Bmin"; }
    // At 0 with a unit reached by integrating a measured signal: the
    // integrator's own 1 Hz lower limit applies ("1 Hz (integrator)").
    std::string GetNote() const override;
    const ParamPtr& GetUnitParam() const { return unitParam_; }

private:
    ParamPtr unitParam_;  // may be null
};

// Upper band limits and ranges. With a lower limit, the two stay ordered: this
// check wants a value above the lower one, and a validator on the lower
// parameter refuses a value that is not below this one (0 on either side is
// "no filter" and always passes).
class ParamDstFmax : public ParamDstFilterFreq, protected HookOwner {
public:
    ParamDstFmax(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                 FloatParamPtr lowerParam);

    virtual float GetLowLimit() const = 0;
    virtual float GetHighLimit() const = 0;
    virtual const std::vector<float>& GetValueList() const = 0;
    virtual bool IsFreeEntry() const { return false; }
    virtual bool IsFreeEntryTolerated() const { return false; }
    virtual bool IsZeroAllowed() const = 0;

    void CheckValue(const float& value) const override;
    // The list, then "user" only when free entry is offered.
    ChoiceList GetChoices() const override;
    std::string GetHint() const override { return "Bmax"; }
    const FloatParamPtr& GetLowerParam() const { return lowerParam_; }

private:
    FloatParamPtr lowerParam_;  // may be null
};

// An upper limit whose note shows the sampling frequency that will be used.
class ParamDstFmaxWithFs : public ParamDstFmax {
public:
    using FsProvider = std::function<int()>;
    ParamDstFmaxWithFs(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                       FloatParamPtr lowerParam, FsProvider fsProvider)
        : ParamDstFmax(bound, format, scaling, zeroIsNumber, std::move(lowerParam)),
          fsProvider_(std::move(fsProvider)) {}
    // "fs = <fs> <unit>" while there is a provider.
    std::string GetNote() const override;

private:
    FsProvider fsProvider_;  // may be empty
};

// ---- lower limits ----

class ParamDstHighpass final : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    std::string GetCaption() const override;
    float GetDefault() const override { return 10.0f; }
    float GetLowLimit() const override { return 1.0f; }
    float GetHighLimit() const override { return 75000.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return true; }
};

class ParamDstHighpassEnv final : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    std::string GetCaption() const override;
    float GetDefault() const override { return 500.0f; }
    float GetLowLimit() const override { return 0.0f; }
    float GetHighLimit() const override { return 75000.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return false; }
};

class ParamDstHighpassTolm final : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    std::string GetCaption() const override;
    float GetDefault() const override { return 500.0f; }
    float GetLowLimit() const override { return 0.0f; }
    float GetHighLimit() const override { return 25500.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return true; }
};

// Has no unit parameter; the extra word is kept for its owner.
class ParamDstHighpassVfdBearing final : public ParamDstFmin {
public:
    ParamDstHighpassVfdBearing(float* bound, const NumberFormat& format, const UnitScaling& scaling,
                               uint8_t zeroIsNumber, uint32_t word)
        : ParamDstFmin(bound, format, scaling, zeroIsNumber, nullptr), word_(word) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 500.0f; }
    float GetLowLimit() const override { return 0.0f; }
    float GetHighLimit() const override { return 25500.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return true; }
    uint32_t GetWord() const { return word_; }

private:
    uint32_t word_;
};

class ParamDstAccFmin final : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    std::string GetCaption() const override;
    // Limit-setup bands take no part in cell descriptions.
    std::string GetHint() const override { return {}; }
    float GetDefault() const override { return 500.0f; }
    float GetLowLimit() const override { return 1.0f; }
    float GetHighLimit() const override { return 12800.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return true; }
};

class ParamDstVelFmin final : public ParamDstFmin {
public:
    using ParamDstFmin::ParamDstFmin;
    std::string GetCaption() const override;
    // Limit-setup bands take no part in cell descriptions.
    std::string GetHint() const override { return {}; }
    float GetDefault() const override { return 10.0f; }
    float GetLowLimit() const override { return 1.0f; }
    float GetHighLimit() const override { return 10.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return false; }
};

// ---- upper limits and ranges ----

// The range flag opens free entry between the limits.
class ParamDstLowpass final : public ParamDstFmax {
public:
    ParamDstLowpass(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                    FloatParamPtr lowerParam, int32_t rangeFlag)
        : ParamDstFmax(bound, format, scaling, zeroIsNumber, std::move(lowerParam)), freeEntry_(rangeFlag != 0) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 1000.0f; }
    float GetLowLimit() const override { return 25.0f; }
    float GetHighLimit() const override { return 90000.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsFreeEntry() const override { return freeEntry_; }
    bool IsZeroAllowed() const override { return true; }

private:
    bool freeEntry_;
};

// How the lowest speed of an order spectrum is shown.
struct SpeedUnit {
    double factor = 1.0;
    const std::string* unitText = nullptr;  // owned by the caller; may be null
};

// The fmax of an order spectrum: one of the list chosen by the list key.
class ParamDstLowpassOrdSpec final : public ParamDstFmax {
public:
    using LowSpeedProvider = std::function<double()>;
    ParamDstLowpassOrdSpec(float* bound, const NumberFormat& format, const UnitScaling& scaling,
                           uint8_t zeroIsNumber, const SpeedUnit& speedUnit, LowSpeedProvider provider,
                           int32_t listKey)
        : ParamDstFmax(bound, format, scaling, zeroIsNumber, nullptr),
          speedUnit_(speedUnit), provider_(std::move(provider)), listKey_(listKey) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 3200.0f; }
    float GetLowLimit() const override { return 25.0f; }
    // The first entry of the list.
    float GetHighLimit() const override;
    // A key without a list throws std::out_of_range.
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return false; }
    bool HasValue() const override { return false; }
    // "low speed = <speed> <unit>" while there is a provider.
    std::string GetNote() const override;

private:
    SpeedUnit speedUnit_;
    LowSpeedProvider provider_;  // may be empty
    int32_t listKey_;
};

// The envelope range; Fix raises an unlisted value to the table's next fmax.
class ParamDstRangeEnv final : public ParamDstFmax {
public:
    using ParamDstFmax::ParamDstFmax;
    std::string GetCaption() const override;
    std::string GetHint() const override { return "R"; }
    float GetDefault() const override { return 1600.0f; }
    float GetLowLimit() const override { return 25.0f; }
    float GetHighLimit() const override { return 6400.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return false; }
    float GetNearestValid(const float& value) const override;
};

class ParamDstLowpassEnv final : public ParamDstFmaxWithFs {
public:
    using Provider = std::function<double()>;
    ParamDstLowpassEnv(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                       FloatParamPtr lowerParam, FsProvider fsProvider, uint8_t rangeFlag, Provider provider2)
        : ParamDstFmaxWithFs(bound, format, scaling, zeroIsNumber, std::move(lowerParam), std::move(fsProvider)),
          freeEntry_(rangeFlag != 0), provider2_(std::move(provider2)) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 25600.0f; }
    float GetLowLimit() const override { return 25.0f; }
    float GetHighLimit() const override { return 90000.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsFreeEntry() const override { return freeEntry_; }
    bool IsZeroAllowed() const override { return false; }

private:
    bool freeEntry_;
    Provider provider2_;  // kept for the owner; may be empty
};

class ParamDstLowpassVfdBearing final : public ParamDstFmaxWithFs {
public:
    ParamDstLowpassVfdBearing(float* bound, const NumberFormat& format, const UnitScaling& scaling,
                              uint8_t zeroIsNumber, FloatParamPtr lowerParam, FsProvider fsProvider, uint32_t word)
        : ParamDstFmaxWithFs(bound, format, scaling, zeroIsNumber, std::move(lowerParam), std::move(fsProvider)),
          word_(word) {}
    std::string GetCaption() const override;
    float GetDefault() const override { return 25600.0f; }
    float GetLowLimit() const override { return 25.0f; }
    float GetHighLimit() const override { return 25600.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsFreeEntry() const override { return true; }
    bool IsFreeEntryTolerated() const override { return true; }
    bool IsZeroAllowed() const override { return true; }
    uint32_t GetWord() const { return word_; }

private:
    uint32_t word_;
};

// The frequency range of a spectrum, stored under "range[Hz]".
class ParamDstRange : public ParamDstFmaxWithFs {
public:
    using Provider = std::function<double()>;
    ParamDstRange(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t zeroIsNumber,
                  FloatParamPtr lowerParam, FsProvider fsProvider, Provider provider2)
        : ParamDstFmaxWithFs(bound, format, scaling, zeroIsNumber, std::move(lowerParam), std::move(fsProvider)),
          provider2_(std::move(provider2)) {}
    std::string GetCaption() const override;
    std::string CaptionKey() const override { return "range[Hz]"; }
    float GetDefault() const override { return 1600.0f; }
    float GetLowLimit() const override { return 25.0f; }
    float GetHighLimit() const override { return 90000.0f; }
    const std::vector<float>& GetValueList() const override;
    bool IsZeroAllowed() const override { return false; }
    float GetNearestValid(const float& value) const override;

private:
    Provider provider2_;  // kept for the owner; may be empty
};

// A range that also takes any value within the limits (and 0) without offering it.
class ParamDstRangeTolerateUser final : public ParamDstRange {
public:
    using ParamDstRange::ParamDstRange;
    bool IsFreeEntryTolerated() const override { return true; }
    bool IsZeroAllowed() const override { return true; }
};

// ---- sampling frequency ----

// 0 means "derived from fmax". With an fmax parameter the two follow each
// other: a changed fmax resets an explicit value it cannot use, fmax set to 0
// keeps the sampling frequency it had, and an explicit value lowers an fmax
// that it cannot carry.
class ParamDstFs final : public ParamDstFreqTempl<float>, protected HookOwner {
public:
    ParamDstFs(float* bound, const NumberFormat& format, const UnitScaling& scaling, uint8_t freeFs,
               FloatParamPtr fmaxParam);
    std::string GetCaption() const override;
    float GetDefault() const override { return 0.0f; }
    bool IsEditable() const override;
    // 0 reads "by fmax", and that word reads back as 0.
    std::string FormatValue(const float& value) const override;
    float ParseValue(const std::string& text) const override;
    // 0 with an fmax parameter: the sampling frequency that fmax needs.
    std::string GetValueText() const override;
    std::string GetNote() const override;
    std::string GetHint() const override { return "FS"; }
    void CheckValue(const float& value) const override;
    ChoiceList GetChoices() const override;
    static const std::vector<float>& AllowedList();

private:
    void FollowFmax(float fmax, float oldFmax);
    bool LimitFmax(float fs);

    bool freeFs_;
    FloatParamPtr fmaxParam_;  // may be null
};

} // namespace k2200
