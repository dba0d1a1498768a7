#include "app/stethoscope/ScreenModulListening.h"

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "core/texts/StethoscopeSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "engine/stethoscope/MeasEngineStethoscope.h"
#include "platform/audio/AudioPlayback.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

ScreenModulListening::ScreenModulListening()
    : startCmd_(this, &ScreenModulListening::StartCommand, false),
      stopCmd_(this, &ScreenModulListening::StopCommand, false) {}

ScreenModulListening::~ScreenModulListening() { EndDevice(); }

void ScreenModulListening::StartCommand() {
    if (!device_) StartMeas(false);
}

bool ScreenModulListening::StartDevice(bool ultrasound, const std::vector<uint8_t>& channels,
                                       const StethoscopeSettings* settings, bool fastTimer) {
    if (device_) return false;
    k2200::app_log().Log(0, "Starting meas");
    auto device = std::make_unique<MeasEngineStethoscope>(ultrasound);
    std::vector<std::string> errors;
    if (!device->Init(errors, channels)) {
        // The device is closed with its deletion; none stays.
        device.reset();
        MsgBoxLines(texts::Messages.Error, errors);
        return false;
    }
    if (settings) device->SetSettings(*settings);
    AskRecordAnalysisStart(false);
    MeasEngineGuiUtils::Create(*this, {device->SharedStatus()}, false, false);
    if (!device->StartMeasuring()) {
        MeasEngineGuiUtils::Destroy();
        k2200::app_log().Log(0, "Meas not started");
        return false;
    }
    device_ = std::move(device);
    audioErrorShown_ = false;
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->StartTimer(fastTimer);
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

void ScreenModulListening::StopMeas() {
    if (device_) device_->Stop();
}

bool ScreenModulListening::OnEnterKey() {
    if (OnContinueKey()) return true;
    if (device_)
        StopMeas();
    else
        StartMeas(false);
    return true;
}

bool ScreenModulListening::OnArrowKey(int vk) {
    if (IsPreviewActive()) return Screen::OnArrowKey(vk);
    switch (vk) {
    case plat::VK_RIGHT: volumeDownCmd.Call(); break;
    case plat::VK_LEFT: volumeUpCmd.Call(); break;
    case plat::VK_UP: muteCmd.Call(); break;
    default: break;
    }
    return true;
}

void ScreenModulListening::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    PlaceWork();
}

void ScreenModulListening::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (device_) TickPanel();
    RefreshPreview();
    if (!IsPreviewActive()) UpdateVolumeText();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && device_) device_->Stop();
    }
    UpdateBuffering();
    // The device's message reports the end as well; whichever comes first acts.
    if (device_ && !device_->IsThreadAlive()) {
        OnMeasStopped();
        return;
    }
    ShowAudioError();
}

void ScreenModulListening::ShowAudioError() {
    // The output opens with the first block: a sound card that cannot be
    // opened is told while the user waits for the sound, not at the stop.
    AudioError error;
    if (!device_ || audioErrorShown_ || !device_->GetAudioError(error)) return;
    // Set before the box runs: the timer goes on ticking under it.
    audioErrorShown_ = true;
    CMsgDlg box(AudioErrorMessage(error.code), msgbits::kOk | msgbits::kCancel, 0, std::string());
    box.DoModal();
}

void ScreenModulListening::UpdateBuffering() {
    int percent = -1;
    if (device_) device_->GetBufferingProgress(percent);
    if (percent < 0) {
        buffering_.reset();
        return;
    }
    if (!buffering_) buffering_ = std::make_unique<CNotifyWnd>(texts::Stethoscope.Buffering, false, true);
    buffering_->SetProgress(percent);
}

void ScreenModulListening::OnMeasStopped() {
    // Reported by the device's message and by the timer: only the first
    // report, which still finds the device, acts.
    if (!device_) return;
    Screen::KillTimer(kMeasTimer);
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    AudioError error;
    // An error already shown during the run is not shown again.
    const bool failed = !audioErrorShown_ && device_->GetAudioError(error);
    // The device goes before the message box: a report arriving while the
    // box runs finds no device.
    device_.reset();
    buffering_.reset();
    ClearPanel();
    if (failed) {
        CMsgDlg box(AudioErrorMessage(error.code), msgbits::kOk | msgbits::kCancel, 0, std::string());
        box.DoModal();
    }
    // The stopped screen's keys are layer 0's: a layer chosen while playing
    // (the volume keys) has no START.
    ResetKeyLayer();
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}

void ScreenModulListening::EndDevice() {
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Screen::KillTimer(kMeasTimer);
    // Deleting the device stops and joins its threads; it posts nothing then.
    device_.reset();
    buffering_.reset();
}

std::string ScreenModulListening::AudioErrorMessage(int32_t code) {
    return std::string("Audio Error:\n") + AudioErrorText(code);
}

void ScreenModulListening::UpdateVolumeText() {
    SetInfoText1Pair(texts::Stethoscope.Volume,
                     GetAudioClip() ? texts::Error.Overload : k2200::format("%d", GetAudioVolumeStep() + 50));
}

const std::string& ScreenModulListening::MuteCaption() {
    return plat::GetSpeakerMute() ? texts::Stethoscope.Unmute : texts::Stethoscope.Mute;
}

void ScreenModulListening::SetupVolumeButtons(BtnPanel& panel) {
    if (IsPreviewActive()) return;
    ShowInfoTexts(true);
    panel.SetButton(11, &BtnIconUp, nullptr, CanVolumeUp() ? 1 : 0);
    panel.SetButton(10, &BtnIconDown, nullptr, CanVolumeDown() ? 1 : 0);
    UpdateVolumeText();
    panel.SetButton(13, &BtnIconDown, nullptr, 0);
    panel.SetButton(14, nullptr, &MuteCaption(), 1);
    SetInfoText2(std::string());
}

void ScreenModulListening::SetupRecordButton(BtnPanel& panel) {
    panel.SetButton(4, nullptr, &texts::SignalSource.Record, GetPreviewLayer() ? 1 : 0);
}

void ScreenModulListening::SetupRecordKey() {
    KeyPanel& keys = KeyPanel::Global();
    if (GetPreviewLayer())
        keys.SetKey(0, &texts::Graph.Record, 1, nullptr, &setLayer1Cmd);
    else if (device_)
        keys.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &stopCmd_);
    else
        keys.SetKey(0, &texts::Buttons.Start, 1, nullptr, &startCmd_);
}

void ScreenModulListening::SetupShortcutKey() {
    KeyPanel::Global().SetKeyStr(7, GetShortcutCaption(6), 1, nullptr, &shortcut7Cmd);
}

void ScreenModulListening::EndStatusMessage() {
    SetStatusMessage(std::string());
    HideStatusMessage();
}
