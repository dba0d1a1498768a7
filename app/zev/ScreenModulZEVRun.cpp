// Measuring and storing on the deflection-shape screen: the sensor check
// against the project's earlier readings, the engine's set-up, timer and end,
// and storing the waiting reading for the selected directions.
#include <mutex>

#include "app/zev/ScreenModulZEV.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/Sensor.h"
#include "core/text/NumberText.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/window/GraphWnd.h"
#include "modules/zev/Binders.h"
#include "modules/zev/ZevProject.h"
#include "modules/zev/ZevWindow.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/StatusTexts.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

namespace {

// Puts the stored value before the present one, for example "name: what (stored - present)" with
// the channel's display name in front. Callers must keep this order, as the text does not say
// which is which.
std::string zev_sensor_line(int channel, const std::string& what, const std::string& stored,
                            const std::string& present) {
    return ui::ChannelNameToText(channel) + ": " + what + " (" + stored + " - " + present + ")";
}

// The line break is added only once there is text before it, so two lines "a" and "b" give "a\nb"
// without a trailing break, and an empty list gives an empty string.
std::string zev_joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

// The engine's existence is the state itself. It stays true after StopMeas has asked for the end,
// until OnMeasStopped has released the engine.
bool ScreenModulZEV::IsMeasuring() const { return Engine() != nullptr; }

void ScreenModulZEV::ResetMeasSettings() {
    Instrument::Global().ResetActiveMeasSettings();
    Instrument::Global().SetTrigAll(0);
}

bool ScreenModulZEV::HasUnsavedReading() const {
    if (!binder_) return false;
    k2200::DataBuffer& b = binder_->Buffer();
    // The engine's thread writes to this buffer, so its data flag is read under the buffer's
    // mutex.
    std::lock_guard<std::recursive_mutex> hold(b.Mutex());
    return b.hasData && newReading_;
}

// Pairs the first two stored sensors with the binder's channels by index. A changed unit is an
// error and prevents the start; a changed sensitivity or ICP state is a warning the user may
// accept. Channels without a counterpart are passed over.
void ScreenModulZEV::CompareSensors(std::vector<std::string>& errors, std::vector<std::string>& warnings) {
    if (!binder_) return;
    const std::vector<k2200::Sensor> stored = project_->GetSensors();
    for (size_t i = 0; i < stored.size() && i < 2; ++i) {
        const uint8_t* channel = binder_->Params().GetChannelByIndex(static_cast<int>(i));
        if (!channel) continue;
        const k2200::Sensor* present = Instrument::Global().GetAcChannel(*channel);
        if (!present) continue;
        const k2200::Sensor& was = stored[i];
        const k2200::Unit wasUnit = was.GetUnit(), nowUnit = present->GetUnit();
        if (!(wasUnit == nowUnit))
            errors.push_back(zev_sensor_line(*channel, texts::Common.UnitChanged, ui::UnitToText(&wasUnit),
                                             ui::UnitToText(&nowUnit)));
        // Compared as float, so differences below that precision raise no warning: 100.0 and
        // 100.000000001 count as equal.
        if (static_cast<float>(was.GetSensitivity()) != static_cast<float>(present->GetSensitivity()))
            warnings.push_back(zev_sensor_line(*channel, texts::Common.SenssitivityChaged,
                                               k2200::format_number(was.GetSensitivity(), 5, true, false, false),
                                               k2200::format_number(present->GetSensitivity(), 5, true, false, false)));
        if (was.IsIcpOn() != present->IsIcpOn())
            warnings.push_back(zev_sensor_line(*channel, texts::Common.IcpChanged,
                                               was.IsIcpOn() ? texts::Common.On : texts::Common.Off,
                                               present->IsIcpOn() ? texts::Common.On : texts::Common.Off));
    }
}

void ScreenModulZEV::FailStart(const std::vector<std::string>& errors) { MsgBoxLines(texts::Messages.Error, errors); }

// On false the engine remains set, whichever step failed. The caller must then run OnMeasStopped,
// as StartMeasurement does, or IsMeasuring would stay true and block the next start.
bool ScreenModulZEV::RunEngine() {
    std::vector<std::string> errors, warnings;
    SetEngine(NewEngine());
    if (!Engine()->Init(errors, projectName, nullptr)) {
        FailStart(errors);
        return false;
    }
    ResetMeasSettings();
    // The binder's buffer receives the reading, so the binder has to outlive the run.
    k2200::DataBuffer* buffer = &binder_->Buffer();
    int32_t code = 0;
    if (!Engine()->AddMeas(buffer, {buffer}, code, errors, warnings)) {
        FailStart(errors);
        return false;
    }
    if (!Engine()->EndInitialisation(errors, false)) {
        FailStart(errors);
        return false;
    }
    AskRecordAnalysisStart(false);
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    ShowCountDown();
    if (!Engine()->StartMeasuring()) {
        FailStart(errors);
        return false;
    }
    // Without the status helper the screen runs its own timer, as OnTimer is what notices the end
    // of the engine's thread.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(true);
    else
        Screen::SetTimer(kMeasTimer, MeasEngineGuiUtils::kTimerFastMs);
    if (TopBar().IsCreated()) TopBar().SetPaneText(std::string(), 1, CMyStatusBar::kLeft);
    return true;
}

void ScreenModulZEV::StartMeasurement() {
    if (IsMeasuring() || !binder_) return;
    // Checked before runActive_ is set: a start refused here has changed nothing and needs no end.
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    // Every start that got this far ends once, refused or run.
    runActive_ = true;
    UpdateStatusBar();
    std::vector<std::string> errors, warnings;
    CompareSensors(errors, warnings);
    bool started = false;
    if (!errors.empty()) {
        CMsgDlg(texts::Messages.Error, msgbits::kStopMeas, 0, zev_joined(errors)).DoModal();
        ResetMeasSettings();
    } else if (!warnings.empty() &&
               CMsgDlg(texts::Messages.Warning, msgbits::kStopMeas | msgbits::kRunMeas, 0, zev_joined(warnings))
                       .DoModal() == msgbits::kStopMeas) {
        ResetMeasSettings();
    } else {
        started = RunEngine();
    }
    if (modelWnd_) SelectDirections(modelWnd_->GetSelectedDirs());
    // Noted before the animation is stopped and before OnMeasStopped reads it. On a refused start
    // the animation is still running, so OnMeasStopped does not start it again.
    animationWasRunning_ = modelWnd_ && modelWnd_->IsAnimating();
    if (started) {
        StopShapeAnimation();
        if (graphWnd_) graphWnd_->RefreshGraphs(true);
    } else {
        OnMeasStopped();
    }
    RefreshAll();
}

void ScreenModulZEV::StopMeas() {
    if (Engine()) Engine()->Stop(false, true);
}

void ScreenModulZEV::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModulProject::OnTimer(id);
        return;
    }
    if (graphWnd_) graphWnd_->UpdateGraphs();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) StopMeas();
    }
    AdvanceCountDown();
    // The graphs were updated above, so the last data is drawn before the run ends. The timer is
    // killed first, so that no further tick arrives while OnMeasStopped works.
    if (!Engine() || !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulZEV::OnMeasStopped() {
    // The timer and the device's late report both end a run: one end per start.
    if (!runActive_ && !Engine()) return;
    runActive_ = false;
    Invalidate();
    // The status helper was created from the engine's statuses, so it is finished before the
    // engine is ended.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->Finish();
    EndEngine();
    if (graphWnd_) graphWnd_->RefreshGraphs(true);
    if (animationWasRunning_ && modelWnd_ && !modelWnd_->IsAnimating()) StartShapeAnimation();
    RefreshAll();
    k2200::app_log().Log(0, "Meas stopped");
}

void ScreenModulZEV::StoreReading() {
    if (!binder_ || !HasUnsavedReading()) return;
    k2200::DataBuffer& b = binder_->Buffer();
    try {
        std::lock_guard<std::recursive_mutex> hold(b.Mutex());
        // Inverts the binder in place, so that the project stores the turned data; the mutex keeps
        // the buffer unchanged from here until it is stored.
        if (phaseShift180_) binder_->Invert();
        // The reading is the project's measurement item's.
        binder_->Header().itemId = project_->MeasurementItem().id;
        k2200::MeasPlaceSettings place;
        Instrument::Global().GetSourcesSettings(place);
        std::vector<uint32_t> ids;
        for (int id : modelWnd_ ? modelWnd_->GetSelectedDirs() : std::vector<int>()) ids.push_back(uint32_t(id));
        project_->StoreMeasurement(ids, *binder_, binder_->ReferenceSpectrum(), place);
        // Cleared only after the store succeeded. If it throws, the reading still counts as
        // waiting and can be stored again.
        newReading_ = false;
    } catch (...) {
        // Turned back: the reading stays waiting as it was measured.
        if (phaseShift180_) binder_->Invert();
        ReportError();
        RefreshAll();
        return;
    }
    // The turn applies to one reading; the next one starts unturned.
    phaseShift180_ = false;
    UpdateMeasuredMarks();
    // Gives the keys back to the model for choosing the next direction: layouts 1 and 2 become 1,
    // layouts 0 and 3 become 0.
    SetLayout(layout_ == 1 || layout_ == 2 ? 1 : 0);
    RefreshAll();
}
