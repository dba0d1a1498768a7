// The balancer screen's measurement run: the start over the job's items, the
// timer, the stop and the one end of each run.
#include "app/balancer/ScreenModulBalancer.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"

using k2200::texts::Messages;

// The early returns above SetEngine leave no engine behind. From there on each failed step ends in
// OnMeasStopped, which closes and releases the engine; without that the next start would return at
// its first line, because an engine would still be there.
void ScreenModulBalancer::StartRunMeas() {
    if (Engine()) return;
    UpdateStatusBar();
    if (IsDetectingSpeed()) return;
    k2200::app_log().Log(0, "Starting meas");
    // A false result needs no message here: CanEditRun has then told the user the reason or got a
    // No to its question.
    if (!CanEditRun(true)) return;

    std::vector<std::string> errors;
    SetEngine(NewEngine());
    if (!Engine()->Init(errors, GetProjectName(), nullptr)) {
        MsgBoxLines(Messages.Error, errors);
        OnMeasStopped();
        return;
    }
    PrepareInstrument();
    if (!CheckTachoPulses()) {
        OnMeasStopped();
        return;
    }
    k2200::MeasPlaceSettings sources;
    Instrument::Global().GetSourcesSettings(sources);
    std::vector<k2200::DataBuffer*> buffers;
    job_.BuildMeasurements(buffers, sources);
    Refresh();

    bool abandoned = false;
    for (k2200::DataBuffer* buffer : buffers) {
        std::vector<std::string> itemErrors, warnings;
        int32_t code = 0;
        if (!Engine()->AddMeas(buffer, buffers, code, itemErrors, warnings)) {
            // A refused item does not end the start by itself: the loop goes on with the next
            // buffer unless the user picks the stop button.
            std::string text;
            for (const std::string& line : itemErrors) text += (text.empty() ? "" : "\n") + line;
            // "Stop\nMeas" abandons the start; "Run\nMeas" goes on with the next item.
            if (CMsgDlg(Messages.Error, msgbits::kRunMeas | msgbits::kStopMeas, 0, text).DoModal() ==
                msgbits::kStopMeas) {
                abandoned = true;
                break;
            }
        } else if (!warnings.empty()) {
            MsgBoxLines(Messages.Warning, warnings);
        }
    }
    if (abandoned) {
        OnMeasStopped();
        return;
    }
    // When every refused item was passed over, the engine may have nothing left to work on.
    if (!Engine()->HasProcessors()) {
        CMsgDlg(Messages.NoMeasurableGraph, msgbits::kOk, 0, std::string()).DoModal();
        OnMeasStopped();
        return;
    }
    if (!Engine()->EndInitialisation(errors, false)) {
        MsgBoxLines(Messages.Error, errors);
        OnMeasStopped();
        return;
    }
    if (measWnd_) measWnd_->UpdateScale();
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    if (!Engine()->StartMeasuring()) {
        MsgBoxLines(Messages.Error, errors);
        OnMeasStopped();
        return;
    }
    // One timer drives the run: that of the status object if there is one, otherwise the screen's
    // own.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(false);
    else
        Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    k2200::app_log().Log(0, "Meas started");
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::PrepareInstrument() {
    Instrument& instrument = Instrument::Global();
    // The reset comes first, so that the trigger values set below are the ones that stay.
    instrument.ResetActiveMeasSettings();
    // The online meter runs free; a single reading waits for its trigger.
    instrument.SetTrigAll(job_.Project().GetSettings().settingA == 0 ? 1 : 0);
    instrument.SetTrigSourceAll(4);
    instrument.SetPretrigAll(0);
}

// The engine is not released here. OnTimer finds its thread ended and calls OnMeasStopped for
// that.
void ScreenModulBalancer::StopMeas() {
    if (Engine()) Engine()->Stop(false, true);
}

void ScreenModulBalancer::OnMeasStopped() {
    // The end is reported twice (the timer's check and the device's message):
    // only the first, which still finds the engine, stores and checks.
    if (!Engine()) return;
    RefreshPreview();
    bool reported = false;
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        // The result is kept because the object is destroyed next; it decides whether the job's
        // status text still has to be shown.
        reported = gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    Screen::KillTimer(kMeasTimer);
    Engine()->Close();
    // Released before the dialogs below: a second report that arrives while one is open finds no
    // engine and returns.
    ReleaseEngine();
    if (!reported && job_.HasStatus())
        CMsgDlg(job_.GetStatusText(), msgbits::kOk, 0, std::string()).DoModal();
    job_.StoreMeasuredReadings();
    CheckRun(false);
    // CheckRun may have cleared the run on Cancel. GiveTrialInstructions then finds it incomplete
    // and drops the flag again.
    if (IsTrialRunNow()) trialRunPending_ = true;
    GiveTrialInstructions();
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}

void ScreenModulBalancer::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (measWnd_) measWnd_->UpdateLive();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) Engine()->Stop(false, true);
    }
    if (Engine() && !Engine()->IsThreadRunning()) {
        // Stopped first, so that no further tick comes in while the end is handled.
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}
