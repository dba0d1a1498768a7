#pragma once
// The engine status shown on a module screen while a measurement set runs:
// one information window per device in the bottom-right corner (initialising,
// settling count-down, waiting for speed, trigger or retrigger, stopping,
// finishing averages, errors, battery level), a progress window while the
// devices read out their input buffers after a stop, the ICP-error and the
// caller's notifications, a window while the multiplexer is being opened, and
// one line in the status bar (measuring or continual saving, real-time state,
// readings and free disk space).
//
// It reads the devices' InstrumentStatus records, which their threads update,
// each under the record's own lock from TakeChanged to the end of that
// device's step. It runs only on the user-interface thread. One instance at a
// time, held globally; while it exists the display is kept on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/status/EngineStatusView.h"

class InstrumentStatus;

// What the display asks of the rest of the program; tests replace members.
struct StatusDisplayEnv {
    // The bytes the program may write on the file system holding folder (the
    // instrument's free-space query, as the recorder's); false when unknown.
    std::function<bool(const std::string& folder, uint64_t& freeBytes)> freeSpace;
    // The work directory whose drive is watched (AppPaths::WorkDir by default).
    std::function<std::string()> workDir;
    // The set runs on a multiplexed instrument.
    std::function<bool()> multiplexed;
    // The engine and devices keep retrying to switch the multiplexer.
    std::function<bool()> multiplexerRetry;
    // A signal-source sequence exists (no "End of Record" message then).
    std::function<bool()> sequenceExists;
    // The global setting "stop if icp error".
    std::function<bool()> stopIfIcpError;
    // Speed texts in the selected speed unit (value in Hz) and the unit's name.
    // The placeholder when hz equals unset.
    std::function<std::string(double hz, double unset)> speedText;
    std::function<std::string()> speedUnitName;
    // The device asks for no title line when it is the only one (the status
    // record's own definition has no such flag: none asks by default).
    std::function<bool(const InstrumentStatus&)> noTitle;

    // AppPaths, the instrument and the global settings.
    static StatusDisplayEnv Default();
};

class MeasEngineGuiUtils {
public:
    static constexpr uint32_t kTimerFastMs = 25;
    static constexpr uint32_t kTimerMs = 125;
    static constexpr uint32_t kTimerSlowMs = 1000;
    static constexpr uint32_t kBatteryShownMs = 3000;
    // Below this many GiB free the measurement stops.
    static constexpr double kMinFreeGiB = 0.9995;

    using Statuses = std::vector<std::shared_ptr<InstrumentStatus>>;

    // Replaces the global instance (the old one's destructor runs first). The
    // view is the screen's and must outlive the instance (Destroy before the
    // screen goes).
    static MeasEngineGuiUtils& Create(EngineStatusView& view, Statuses statuses, bool showDiskSpace,
                                      bool continualSaving, StatusDisplayEnv env = StatusDisplayEnv::Default());
    static void Destroy();
    // The global instance; null when none.
    static MeasEngineGuiUtils* Get();
    static bool IsStartAllowed() { return true; }

    // Only Create makes one.
    class Key {
        friend class MeasEngineGuiUtils;
        Key() = default;
    };
    MeasEngineGuiUtils(Key, EngineStatusView& view, Statuses statuses, bool showDiskSpace, bool continualSaving,
                       StatusDisplayEnv env);
    ~MeasEngineGuiUtils();
    MeasEngineGuiUtils(const MeasEngineGuiUtils&) = delete;
    MeasEngineGuiUtils& operator=(const MeasEngineGuiUtils&) = delete;

    // The screen's timer 2: 25 ms when fast, else 125 ms.
    void StartTimer(bool fast);
    void OnTimer();
    // True when a message about the measurement was shown.
    bool Finish();
    void ShowNotification(const std::string& text);
    void CloseNotifications();
    bool HasNotification() const { return textOpen_ || icpOpen_; }
    void RefreshKeys();
    // The battery window's time-out ended (the view calls this).
    void HideInfo(int index);
    static std::string BatteryText(int32_t percent);

    // The service test screens set it after Create.
    bool ignoreIcpErrors = false;
    // The screen stops the engine when it sees this after OnTimer.
    bool stopRequested = false;
    bool diskFull = false;

    int InfoWidth() const { return infoWidth_; }
    int InfoHeight() const { return infoHeight_; }
    uint32_t MaxProgress() const { return maxProgress_; }

private:
    // One device's step of OnTimer; returns whether its status had changed.
    bool StepDevice(size_t i, bool& realTime, int32_t& readings, bool& reading, uint32_t& smallestPercent);
    void RetrigTexts(InstrumentStatus& status);
    void TriggerTexts(InstrumentStatus& status);
    // Stacks the visible windows upwards from y (the bottom or the progress window's top).
    void Layout(int& y);
    int LayoutBottom() const;
    void CloseIcp();
    void CloseText();
    void CloseProgress();

    EngineStatusView& view_;
    StatusDisplayEnv env_;
    bool showDiskSpace_;
    bool continualSaving_;
    bool icpNotificationPending_ = false;
    bool icpNotificationClosed_ = false;
    bool progressOpen_ = false;
    bool textOpen_ = false;
    bool icpOpen_ = false;
    std::vector<uint8_t> visible_;
    Statuses statuses_;
    bool multiplexerOpen_ = false;
    bool timerSlowed_ = false;
    int infoHeight_ = 0;
    int infoWidth_ = 0;
    uint32_t maxProgress_ = 0;
    std::string triggerLine_, triggerDetail_;
    std::string retrigLine_, retrigDetail_;
};
