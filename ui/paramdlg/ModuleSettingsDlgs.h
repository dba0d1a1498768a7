/*
 * Declares five dialogs that share one life cycle. Load copies a record into settings_, BuildItems
 * binds rows to that copy, ApplyChoice and ApplyText change it, and GetResult hands it out after
 * the dialog has closed. Cancelling needs no undo, because the caller's record is not touched
 * until the opener copies the result back.
 */
#pragma once
// The small settings records of the modules, each edited on a copy: the
// run-up limits, the speed check, the stethoscope's playback, the
// ultrasound level scale and the lubrication channel.
#include <cstdint>
#include <string>

#include "core/records/SpeedCheckSettings.h"
#include "settings/store/ModuleSettings.h"
#include "ui/dialogs/ModalParamDlg.h"

class RunupGlobalsDlg : public ModalParamDlg {
public:
    // The ids link a row in BuildItems with its cases in FillSubmenu, ApplyText and IsTextEntry.
    // They are unique only within one dialog.
    enum Row : int { kMemory = 1, kTimeUnit = 2, kLength = 3, kTrendAxis = 4, kTrendLength = 5 };
    // Upper limit for a typed memory size. A larger number is replaced by this one after a
    // message.
    static constexpr int32_t kMaxMemoryMB = 10000;

    void Load(const RunupGlobals& settings) { settings_ = settings; }
    const RunupGlobals& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override { return id == kMemory || id == kTrendLength; }

private:
    // Rows hold addresses inside this record, so the dialog object must not be moved or destroyed
    // while its rows are in use.
    RunupGlobals settings_;
};

class SpeedCheckParamDlg : public ModalParamDlg {
public:
    enum Row : int { kUse = 1, kChannel = 2, kExpected = 3, kTolerance = 4 };

    void Load(const k2200::SpeedCheckSettings& settings) { settings_ = settings; }
    const k2200::SpeedCheckSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override { return (void)id, true; }

private:
    k2200::SpeedCheckSettings settings_;
};

// Typed text reaches only the playback speed, through the free-entry choice in its submenu. The
// stereo row is a plain yes or no.
class StethoscopeDialog : public ModalParamDlg {
public:
    enum Row : int { kPlaybackSpeed = 1, kStereo = 2 };
    // Limits typed speeds and equals the fastest speed offered as a choice, so raising one calls
    // for a look at the other.
    static constexpr double kMaxPlaybackSpeed = 10.0;

    void Load(const StethoscopeSettings& settings) { settings_ = settings; }
    const StethoscopeSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }

private:
    StethoscopeSettings settings_;
};

// Both rows are typed numbers, so there are no choices to fill.
class UltrasoundDlg : public ModalParamDlg {
public:
    enum Row : int { kScaleMin = 1, kScaleMax = 2 };

    void Load(const UltrasoundSettings& settings) { settings_ = settings; }
    const UltrasoundSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override { return (void)id, true; }

private:
    UltrasoundSettings settings_;
};

// The single row takes its value from the channel list alone, so there is no ApplyText here.
class LubriDialog : public ModalParamDlg {
public:
    static constexpr int kChannel = 1;

    void Load(const LubriSettings& settings) { settings_ = settings; }
    const LubriSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }

private:
    LubriSettings settings_;
};

// A playback speed as the stethoscope shows it: "0.25x", "1x".
std::string PlaybackSpeedText(double factor);

// The openers: each runs over a copy and hands it back only on OK (the
// module screens show their status text meanwhile). 1 when accepted.
int RunRunupGlobalsDialog(RunupGlobals& copy);
int RunSpeedCheckDialog(k2200::SpeedCheckSettings& copy);
int RunStethoscopeDialog(StethoscopeSettings& copy);
int RunUltrasoundDialog(UltrasoundSettings& copy);
int RunLubriDialog(LubriSettings& copy);
