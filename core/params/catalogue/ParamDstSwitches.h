/*
 * Each switch wraps a caller's bool that is off by default, and takes its caption from the
 * catalogue texts. Three of them also receive a flag at construction that decides whether they are
 * shown. That flag is copied, so a later change of the conditions needs a new parameter object,
 * while the bool is read through Value() at each call.
 */
#pragma once
// Yes/no and on/off parameters of the measurement and graph settings.
#include <string>

#include "core/params/ParamDstBool.h"

namespace k2200 {

class ParamDstAllChannels final : public ParamDstBoolYesNo {
public:
    using ParamDstBoolYesNo::ParamDstBoolYesNo;
    std::string GetCaption() const override;
    bool GetDefault() const override { return false; }
};

// Shown while the measurement offers it or it is set.
class ParamDstFullSpectrum final : public ParamDstBoolYesNo {
public:
    ParamDstFullSpectrum(bool* bound, uint8_t offered) : ParamDstBoolYesNo(bound), offered_(offered) {}
    std::string GetCaption() const override;
    bool GetDefault() const override { return false; }
    // The set value counts too: with offered_ 0 and the bool true the switch stays visible, so it
    // can still be turned off, and disappears after that.
    bool IsVisible() const override { return offered_ != 0 || Value(); }

private:
    uint8_t offered_;
};

class ParamDstZoomSpectrum final : public ParamDstBoolYesNo {
public:
    ParamDstZoomSpectrum(bool* bound, uint8_t offered) : ParamDstBoolYesNo(bound), offered_(offered) {}
    std::string GetCaption() const override;
    bool GetDefault() const override { return false; }
    // Same rule as for the full spectrum switch.
    bool IsVisible() const override { return offered_ != 0 || Value(); }

private:
    uint8_t offered_;
};

class ParamDstNegAveraging final : public ParamDstBoolYesNo {
public:
    using ParamDstBoolYesNo::ParamDstBoolYesNo;
    std::string GetCaption() const override;
    // A fixed word, independent of the caption's text.
    std::string GetKey() const override { return "neg averaging"; }
    bool GetDefault() const override { return false; }
};

// On only while the measurement can be triggered.
class ParamDstTrigControl final : public ParamDstBoolOnOff {
public:
    ParamDstTrigControl(bool* bound, uint8_t available) : ParamDstBoolOnOff(bound), available_(available) {}
    std::string GetCaption() const override;
    bool GetDefault() const override { return false; }
    // Visible does not mean it can be turned on: with available_ 0 and the value on it is shown,
    // but CheckValue accepts nothing except off.
    bool IsVisible() const override { return available_ != 0 || Value(); }
    void CheckValue(const bool& value) const override;
    bool IsAvailable() const { return available_ != 0; }

private:
    uint8_t available_;
};

class ParamDstUsePeaksList final : public ParamDstBoolOnOff {
public:
    using ParamDstBoolOnOff::ParamDstBoolOnOff;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "use peak list"; }
    bool GetDefault() const override { return false; }
};

} // namespace k2200
