/*
 * Runs one measurement over a set of cells on a module screen and keeps the soft buttons and
 * instrument keys in step with it. Whether an engine exists is the state that tells idle from
 * measuring, and the key, button and timer code test it. RunEngine creates the engine, adds the
 * cells, starts it and sets a timer going; OnTimer then steps the work window and watches for the
 * engine's thread to end. A finished run and a failed start both go through OnMeasStopped, which
 * closes and releases the engine. StopMeas only tells the engine to stop, so the teardown comes
 * later.
 */
#include "app/screens/ScreenModulSingle.h"

#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/base/Graph.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

void StepGraph(k2200::CGraph& graph) {
    k2200::DataBuffer* b = graph.Buffer();
    if (!b) return;
    // Held until the flag is cleared: a reading stored under the same lock cannot slip in between
    // the redraw and the clearing and go undrawn.
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    if (!b->newData) return;
    graph.UpdateFromData();
    // A graph without a place yet keeps newData set, so a later tick takes the reading up again
    // and draws it.
    if (graph.IsPlaced()) {
        graph.Redraw();
        b->newData = false;
    }
}

ScreenModulSingle::ScreenModulSingle() : settingsCmd_(this, &ScreenModulSingle::OnMenuKey3) {}

ScreenModulSingle::~ScreenModulSingle() = default;

// The key counts as handled during a run too, though the settings open only when idle.
bool ScreenModulSingle::OnMenuKey3() {
    if (!Engine()) RunSettings();
    return true;
}

void ScreenModulSingle::SetupWindowButtons(BtnPanel& panel) {
    for (int b : {0, 1, 3}) panel.SetButton(b, nullptr, nullptr, 0);
}

void ScreenModulSingle::SetupWindowKeys() {
    for (int k = 1; k <= 5; ++k) KeyPanel::Global().ClearKey(k);
}

void ScreenModulSingle::SetupKeys() {
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = Engine() != nullptr;
    SetupModuleButtons(measuring, SettingsCaption());
    // With a list or menu box open, only the module buttons set above are refreshed; the rest stay
    // as they are.
    if (List1() || List2() || MenuBox()) return;
    if (!WorkWindow()) {
        ShowInfoTexts(false);
        for (int b : {0, 1, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        p.SetButton(2, &BtnIconStop, &texts::Menu.MainScreen, 1);
        return;
    }
    p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, measuring ? 0 : 1);
    p.SetButton(2, &BtnIconStop, measuring ? &texts::Buttons.Stop : &texts::Menu.MainScreen, 1);
    // While a preview is active, buttons 10, 11, 13 and 14 and the info texts are left alone.
    if (!IsPreviewActive()) {
        ShowInfoTexts(false);
        for (int b : {10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    }
    p.SetButton(4, nullptr, &texts::SignalSource.Record, GetPreviewLayer() ? 1 : 0);
    SetupWindowButtons(p);
}

void ScreenModulSingle::UpdateKeyBar() {
    if (HwKeysHeld()) return;
    KeyPanel& panel = KeyPanel::Global();
    const bool measuring = Engine() != nullptr;
    panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown}) panel.ClearKey(k);
    if (!WorkWindow()) {
        panel.ClearKey(KeyPanel::kEnter);
        for (int k = 0; k <= 9; ++k) panel.ClearKey(k);
        return;
    }
    panel.SetKey(KeyPanel::kEnter, nullptr, measuring ? 0 : 1, nullptr, &enterKeyCmd);
    if (measuring)
        panel.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &escKeyCmd);
    else
        panel.SetKey(0, &texts::Buttons.Start, 1, nullptr, &enterKeyCmd);
    SetupWindowKeys();
    panel.ClearKey(6);
    panel.SetKey(8, &SettingsCaption(), measuring ? 0 : 1, nullptr, &settingsCmd_);
    panel.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
}

// A pending continue takes the key first. Without a work window the key is returned unhandled, as
// there is nothing to measure into.
bool ScreenModulSingle::OnEnterKey() {
    if (OnContinueKey()) return true;
    if (!WorkWindow()) return false;
    StartMeas(false);
    return true;
}

bool ScreenModulSingle::OnEscKey() {
    // Escape stops a run; an idle screen is left for the home screen, as
    // soft button 2 and F9 leave it.
    if (!Engine()) return CloseScreen();
    StopMeas();
    return true;
}

bool ScreenModulSingle::OnF3Key() { return TogglePreviewLayer(); }

// Arrow keys reach the base screen only during a preview; otherwise they are swallowed.
bool ScreenModulSingle::OnArrowKey(int vk) {
    if (IsPreviewActive()) return Screen::OnArrowKey(vk);
    return true;
}

void ScreenModulSingle::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    PlaceWork();
}

void ScreenModulSingle::PlaceWork() {
    if (WorkWindow()) PlaceWindow(WorkWindow(), plat::Rect{});
}

// The reset must come first, as it would undo the trigger values set after it. For the same reason
// RunEngine enters the speeds only after this call.
void ScreenModulSingle::PrepareInstrument() {
    Instrument& instrument = Instrument::Global();
    instrument.ResetActiveMeasSettings();
    instrument.SetTrigAll(trigMode);
    instrument.SetTrigSourceAll(0);
    instrument.SetPretrigAll(0);
}

void ScreenModulSingle::FailStart(const std::vector<std::string>& errors) {
    MsgBoxLines(texts::Messages.Error, errors);
    OnMeasStopped();
}

// The stages are engine set-up, instrument settings, cells, end of initialisation, the replay
// question, status display and start. A failure at one of them goes through FailStart, so the
// engine is released again and the caller gets false.
bool ScreenModulSingle::RunEngine(const std::vector<k2200::DataBuffer*>& cells, bool resume,
                                  const std::function<void()>& afterAdded) {
    std::vector<std::string> errors, warnings;
    SetEngine(NewEngine());
    if (!Engine()->Init(errors, std::string(), nullptr)) {
        PrepareInstrument();
        FailStart(errors);
        return false;
    }
    PrepareInstrument();
    // The entered speed for every source (after the reset of the settings).
    Instrument::Global().SetUserSpeedAll(enteredSpeedHz);
    Instrument::Global().SetRunSpeedAll(enteredSpeedHz);
    for (k2200::DataBuffer* cell : cells) {
        int32_t code = 0;
        // An accepted refusal lets the loop go on to the next cell. Otherwise the start ends here:
        // if the second of three cells is refused, the third is never offered to the engine.
        if (Engine()->AddMeas(cell, cells, code, errors, warnings) || RefusalAccepted(cell)) continue;
        FailStart(errors);
        return false;
    }
    if (!Engine()->EndInitialisation(errors, false)) {
        FailStart(errors);
        return false;
    }
    AskRecordAnalysisStart(resume);
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    ShowCountDown();
    if (afterAdded) afterAdded();
    if (!Engine()->StartMeasuring()) {
        FailStart(errors);
        return false;
    }
    // One timer is started, not both: the status display's if there is one, else the screen's own.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(false);
    else
        Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

void ScreenModulSingle::StopMeas() {
    if (Engine()) Engine()->Stop(false, false);
}

void ScreenModulSingle::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (WorkWindow() && !IsDetectingSpeed()) TickWindow();
    ShowSpeedDetectionProgress();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        // The stop is only requested here; the engine is kept until its thread is seen to have
        // ended.
        if (gui->stopRequested && Engine()) Engine()->Stop(false, false);
    }
    AdvanceCountDown();
    // Last in the tick, because OnMeasStopped may release the engine that the steps above use.
    if (Engine() && !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulSingle::OnMeasStopped() {
    // The end is reported by the timer and by the device's message: only the
    // first report, which still finds the engine, acts.
    if (!Engine()) return;
    // Speed detection has its own ending, so the teardown of a normal run below is skipped.
    if (IsDetectingSpeed()) {
        OnSpeedDetectionStopped();
        return;
    }
    Screen::KillTimer(kMeasTimer);
    CloseCountDown();
    // The last readings are drawn while the engine still exists.
    if (WorkWindow()) RefreshWindow();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    Engine()->Close();
    // The keys are updated only after this release: with no engine left, they show Start and the
    // settings again.
    ReleaseEngine();
    AfterRun();
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}
