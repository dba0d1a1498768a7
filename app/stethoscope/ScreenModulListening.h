#pragma once
// The base of the two screens that listen through the stethoscope device (the
// stethoscope and the ultrasound screen): the device's life from the start to
// the end of playing, the output volume and mute on the arrows, the volume
// info text, the buffering window while the output fills, and the audio
// error, shown when the output fails (at the start when it cannot open) or
// else after the end. The end is reported by the device's message and
// noticed by the timer as well; only the first report acts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"

class BtnPanel;
class CNotifyWnd;
class MeasEngineStethoscope;
struct StethoscopeSettings;

class ScreenModulListening : public ScreenModul {
public:
    ScreenModulListening();
    ~ScreenModulListening() override;

    bool IsMeasuring() const override { return device_ != nullptr; }
    bool OnEnterKey() override;
    bool OnF3Key() override { return TogglePreviewLayer(); }
    bool OnArrowKey(int vk) override;
    void OnMeasSettingsChanged() override { RefreshPreview(); }
    void OnSensorsChanged() override { PlaceWork(); }
    void StopMeas() override;
    void OnMeasStopped() override;

    MeasEngineStethoscope* Device() const { return device_.get(); }
    CNotifyWnd* BufferingWindow() const { return buffering_.get(); }

    // The volume info text: "Volume" over the volume step + 50, or over
    // "overload" while the output clips.
    static void UpdateVolumeText();
    // The message shown after a run whose sound output failed.
    static std::string AudioErrorMessage(int32_t code);

protected:
    // Makes the device in its mode for the channels and starts it: the
    // device's errors under "Error", a failed start silently; true when it
    // plays. settings: the playback settings (none in ultrasound mode).
    bool StartDevice(bool ultrasound, const std::vector<uint8_t>& channels, const StethoscopeSettings* settings,
                     bool fastTimer);
    // The timer's step of the screen's panel while the device plays.
    virtual void TickPanel() = 0;
    // The panel after the end of a run (its values cleared).
    virtual void ClearPanel() = 0;
    // Places the screen's windows in the work area below the record preview.
    virtual void PlaceWork() = 0;
    void OnSize(int cx, int cy) override;
    // The measuring timer's step, and the end of a run when the device's
    // thread ended.
    void OnTimer(std::uintptr_t id) override;
    // Ends a playing device at once and drops the status display and the
    // buffering window (closing the screen).
    void EndDevice();
    // Soft buttons 10, 11, 13 and 14: volume and mute (unless the record
    // preview takes the arrows), the volume info text, info group 2 empty.
    void SetupVolumeButtons(BtnPanel& panel);
    // Soft button 4 and instrument key F2: the record preview.
    void SetupRecordButton(BtnPanel& panel);
    void SetupRecordKey();
    // Takes the settings dialog's status message away, also where it took the
    // status line's last pane (the small display).
    static void EndStatusMessage();
    // Instrument key F9: the user's shortcut.
    void SetupShortcutKey();
    // The mute caption by the speaker's state.
    static const std::string& MuteCaption();

    FtionVoid<ScreenModulListening> startCmd_;
    FtionVoid<ScreenModulListening> stopCmd_;

private:
    void StartCommand();
    void StopCommand() { StopMeas(); }
    void UpdateBuffering();
    // The sound output's failure, once a run, as soon as the device reports it.
    void ShowAudioError();

    std::unique_ptr<MeasEngineStethoscope> device_;
    std::unique_ptr<CNotifyWnd> buffering_;
    bool audioErrorShown_ = false;
};
