#pragma once
// The base of every measurement module screen. It owns the measurement engine
// while the screen measures, shows the engine's status (information windows,
// notifications, the status line: it is the engine status display's view),
// the count-down bar in the status bar, runs the running-speed and
// line-frequency detection that may precede a measurement, and places the
// screen's main window below an optional record-preview strip.
//
// The detection and the preview strip are reached through two interfaces
// (SpeedDetector, PreviewStrip) whose makers the program installs; without a
// maker there is no detection (nothing is required) and no strip.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/Screen.h"
#include "core/sensors/Sensor.h"
#include "core/units/ValueWithUnit.h"
#include "engine/status/EngineStatusView.h"
#include "processing/processors/RecordingTarget.h"

namespace k2200 {
class DataBuffer;
}
namespace SignalAnalysis {
class EngineInstrument;
class MeasEngine;
class InstrumentEngineView;
} // namespace SignalAnalysis
class InfoWnd;
struct SpeedDetectionSettings;
namespace screens {
class PreviewKeys;
}

// Decides from the measurements about to start whether the running speed and
// the line frequency are needed, takes entered values where its settings say
// so, and prepares at most two detection measurements; afterwards it reads the
// detected values from their buffers.
class SpeedDetector {
public:
    using Measurements = std::vector<k2200::DataBuffer*>;
    virtual ~SpeedDetector() = default;
    virtual void Init(const Measurements& measurements, bool option1, bool option2, bool option3,
                      const k2200::ValueWithUnit& enteredSpeed, const SpeedDetectionSettings* settings) = 0;
    // The detection measurements (none when nothing must be detected, or when
    // one could not be prepared: the reason was shown then).
    virtual Measurements DetectionMeasurements() = 0;
    virtual void CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown, k2200::ValueWithUnit& lineFrequency,
                             bool& lineFrequencyKnown) = 0;
    virtual bool NeedsSpeedAndLineFreq() const = 0;
    virtual bool IsComplete() const = 0;
    // The engine's error lines under the detector's title, in a message box.
    virtual void ShowErrors(const std::vector<std::string>& errors) = 0;
    // On every tick of the detection run: what it still waits for.
    virtual void ShowProgress() {}
};

// The strip above a module's main window that previews the instrument's
// record.
class PreviewStrip {
public:
    virtual ~PreviewStrip() = default;
    virtual bool Create(plat::Window& parent, const plat::Rect& rect) = 0;
    virtual void Activate(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual void Refresh() = 0;
    virtual plat::Window& StripWindow() = 0;
    // What the screen's key layer 1 drives; none by default.
    virtual screens::PreviewKeys* Keys() { return nullptr; }
};

struct ModuleScreenServices {
    std::function<std::unique_ptr<SpeedDetector>()> speedDetector;
    // A strip for the record to preview; empty when there is none.
    std::function<std::unique_ptr<PreviewStrip>()> previewStrip;
    // The preview strip's height.
    std::function<int()> previewHeight;
    // Replaces the count-down bar in the status bar's pane (tests); without
    // it the bar is made when the count-down record is valid.
    std::function<std::unique_ptr<plat::Window>(CMyStatusBar& bar, int pane)> countDown;
    // The engine's view of the instrument (the global instrument by default).
    std::function<SignalAnalysis::EngineInstrument&()> engineInstrument;
    // Replace the global instrument's calls (tests): the user-entered speeds
    // of every source slot back to none, and every slot's speed-source mode
    // and trigger off for a detection run.
    std::function<void()> resetUserSpeeds;
    std::function<void()> detectionSourceModes;
};
ModuleScreenServices& ModuleServices();

class ScreenModul : public Screen, public EngineStatusView {
public:
    static constexpr std::uintptr_t kMeasTimer = 2;
    static constexpr std::uint32_t kMeasTimerMs = 125;

    ScreenModul();
    ~ScreenModul() override;

    // Set by the module opener before the window is created.
    std::string startArgument;

    // ---- the module's measurement contract ----
    virtual void StartMeas(bool afterDetection) { (void)afterDetection; }
    virtual void StopMeas() = 0;
    void OnMeasStopped() override = 0;
    virtual void PrepareInstrument();
    virtual void OnSpeedsKnown(bool detected) { (void)detected; }

    // ---- shared measurement work ----
    // True when the caller must not start its own measurement now.
    bool StartSpeedDetection(const SpeedDetector::Measurements& measurements, bool option1, bool option2,
                             bool option3, const k2200::ValueWithUnit& enteredSpeed,
                             const SpeedDetectionSettings* settings);
    void OnSpeedDetectionStopped();
    bool IsDetectingSpeed() const { return speedDetector_ != nullptr; }
    // On every tick of the measurement timer while the detection runs.
    void ShowSpeedDetectionProgress() {
        if (speedDetector_) speedDetector_->ShowProgress();
    }
    void ShowCountDown();
    void CloseCountDown();
    plat::Window* CountDownWindow() const { return countDownWnd_.get(); }
    void CloseNotifications();
    bool OnContinueKey();
    bool OnStopMeasKey();
    bool SetNotificationKeys();
    // The start every screen's instrument key bar shares: true when the screen
    // sets none of its keys now (soft-button mode, or a notification holds the
    // keys; withNotificationKeys sets the notification's keys first).
    bool HwKeysHeld(bool withNotificationKeys = false);
    // The open menu box's or list's keys; the screen may add its function keys
    // on top. None: neither is open and nothing was set.
    enum class OverlayKeys { None, Menu, List };
    OverlayKeys SetupOverlayHwKeys();
    bool ToggleMeas();
    SignalAnalysis::MeasEngine* Engine() const { return engine_.get(); }
    // Takes the engine the module built (the previous one goes).
    void SetEngine(std::unique_ptr<SignalAnalysis::MeasEngine> engine);
    // A new engine over the instrument's engine view.
    std::unique_ptr<SignalAnalysis::MeasEngine> NewEngine();
    // Sets the process's recording target for the run of this screen's engine;
    // the target in force before comes back when the engine goes
    // (ReleaseEngine), however the run ends.
    void HoldRecordingTarget(const std::string& directory, const std::string& name);

    const k2200::ValueWithUnit& Speed() const { return speed_; }
    bool SpeedKnown() const { return speedKnown_; }
    const k2200::ValueWithUnit& LineFrequency() const { return lineFrequency_; }
    bool LineFrequencyKnown() const { return lineFrequencyKnown_; }

    // The loudspeaker character, then "overload" while the playback clips,
    // else the volume step + 50.
    static std::string FormatVolumeLabel();

    // ---- the main window's placement below the preview strip ----
    void PlaceWindow(plat::Window* wnd, const plat::Rect& rect);
    void GetPlacedRect(plat::Rect& out, const plat::Rect& rect);
    void ClosePreview();
    bool IsPreviewActive() const;
    void RefreshPreview();
    PreviewStrip* GetPreviewLayer() const { return previewLayer_.get(); }
    // The record preview's key (F3): its layer taken in or given up; true.
    bool TogglePreviewLayer();
    // Soft buttons 5-9 of a single-measurement screen: all off while it
    // measures, else Sensors, the settings, Global and Main Screen.
    void SetupModuleButtons(bool measuring, const std::string& settingsCaption);

    // ---- screen operations ----
    void OnCreateScreen() override;
    plat::Window* GetLayerWnd() override;
    bool OnSpaceKey() override;
    bool IsIdle() override { return !IsMeasuring(); }
    // The engine's thread runs.
    bool IsMeasuring() const override;

    // ---- the engine status display's view ----
    StatusRect ScreenArea() const override;
    int LineHeight() const override;
    int TitleLineHeight() const override;
    int LineWidth(const std::string& text) const override;
    int TitleWidth(const std::string& text) const override;
    int MaxWindowWidth() const override;
    void CreateInfo(int index, const StatusRect& rect, const std::string& title) override;
    void SetInfoLines(int index, const std::string& line1, const std::string& line2,
                      const std::string& line3) override;
    void SetInfoTimeout(int index, uint32_t ms) override;
    void PlaceInfo(int index, int right, int bottom) override;
    void HideInfo(int index) override;
    void DestroyInfo(int index) override;
    void OpenNotification(Notification kind, const std::string& text, bool progressBar) override;
    void SetNotificationProgress(Notification kind, uint32_t percent) override;
    int NotificationTop(Notification kind) const override;
    void CloseNotification(Notification kind) override;
    bool HasStatusBar() const override { return true; }
    void SetStatusLine(const std::string& line) override;
    void SetTimer(uint32_t ms) override;
    void KillTimer() override;
    bool HasHardwareKeys() const override;
    void NotifyKeysChanged() override;
    void SetStopButtons(const std::string& button12, const std::string& button2) override;
    void ShowMessage(const std::string& caption) override;
    void UpdateMainWindow() override;

    // The status display's windows, for what draws or checks them.
    InfoWnd* Info(int index) const;
    InfoWnd* NotificationWnd(Notification kind) const;

    // ---- the module's own channel sensors ----
    // The module's sensors take the place of the instrument's own ones on
    // channels 0 ... count - 1; the instrument's are kept for the restore.
    void ApplyModuleSensors(const k2200::Sensor* sensors, unsigned count);
    // The module's sensors as they are now into previous (count of them), the
    // kept ones back into their channels, the boards told; nothing without kept ones.
    void RestoreChannelSensors(k2200::Sensor* previous, unsigned count);
    const std::vector<k2200::Sensor>& KeptChannelSensors() const { return keptSensors_; }
    // 1 when a measurement may start; 0 after the message that the tacho
    // pulses per rotation are not a whole number.
    int CheckTachoPulses();
    // Where a recording stopped part-way is analysed from: the "rec play
    // start" setting (0 continue, 1 begin, 2 again from the last start, 3
    // ask) for a fresh start, continue for one that goes on (again).
    static constexpr int32_t kRecordStartContinue = 0, kRecordStartBegin = 1, kRecordStartAgain = 2,
                             kRecordStartAsk = 3;
    void AskRecordAnalysisStart(bool again);

protected:
    void OnDestroy() override;
    void OnTimer(std::uintptr_t id) override;
    void OnPaint(plat::Dc& dc) override;
    // The default measurement poll of timer 2: the status display's step, and
    // OnMeasStopped once the engine's thread has ended.
    void PollMeasurement();
    // Every measurement timer's tick: the count-down bar takes the seconds the
    // running reading has counted.
    void AdvanceCountDown();
    // Stops and deletes the engine and its view. A screen whose members hold
    // the engine's buffers calls it in its own destructor: the base destructor
    // runs after those members are gone.
    void ReleaseEngine();
    // Ends a run: the count-down and the status utilities go, timer 2 stops,
    // the engine is closed and released.
    void EndEngine();

    FtionBool<ScreenModul> continueCallback;
    FtionBool<Screen> escCallback;

private:
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> engineView_;
    // The view of an engine made while another one is kept; it becomes
    // engineView_ with SetEngine.
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> pendingView_;
    std::unique_ptr<SignalAnalysis::MeasEngine> engine_;
    std::optional<SignalAnalysis::RecordingTargetHold> recordingTarget_;
    std::unique_ptr<plat::Window> countDownWnd_;
    std::unique_ptr<SpeedDetector> speedDetector_;
    k2200::ValueWithUnit speed_;
    bool speedKnown_ = false;
    k2200::ValueWithUnit lineFrequency_;
    bool lineFrequencyKnown_ = false;
    std::unique_ptr<PreviewStrip> previewLayer_;
    std::map<int, std::unique_ptr<InfoWnd>> infos_;
    std::map<Notification, std::unique_ptr<InfoWnd>> notifications_;
    std::vector<k2200::Sensor> keptSensors_;
};

// Reads unsigned numbers separated by any of the separator characters; stops
// at the first empty token.
void ParseUIntList(const std::string& text, const std::string& separators, std::vector<unsigned>& out);

// What a module without a screen of its own opens: its title and that the
// module is not available; Escape leaves it.
class PlaceholderScreen : public ScreenModul {
public:
    PlaceholderScreen(unsigned module, std::string title);
    ~PlaceholderScreen() override;

    void Close(bool programEnds) override { (void)programEnds; }
    // The placeholder has no content of its own: its keys are set once it shows.
    void OnScreenOpened() override;
    void GetTitle(std::string& out) override { out = title_; }
    void StopMeas() override;
    void OnMeasStopped() override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    bool OnEscKey() override { return CloseScreen(); }
    unsigned Module() const { return module_; }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    unsigned module_;
    std::string title_;
};
