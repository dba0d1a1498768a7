// The project screen's keys, menus and status line per mode, and the
// measurement road of an open project: the start with its checks, the timer
// and the end. Every start that does not reach the measuring ends in
// OnMeasStopped, so neither engine nor timer outlives a failed start.
#include "app/projectscreen/Project2Wnd.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "app/screens/ScreenKeys.h"
#include "app/shell/MainDialog.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

// ---- soft buttons ----

void ScreenModulProject2::SetupKeys() {
    // Notification keys, when set, own the whole panel, so nothing below may overwrite them.
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    // An existing engine counts as measuring throughout this screen, which includes the start
    // phase before the first block is measured.
    const bool measuring = Engine() != nullptr;
    if (measuring) {
        // The menu keys 5 to 9 are blanked while an engine exists. They are set before the menu
        // and list branches return, so those branches inherit them.
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        p.SetButton(5, nullptr, wnd_ ? &wnd_->GetMenu1Caption() : &texts::Menu.Project, 1);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        if (wnd_)
            p.SetButton(7, nullptr, &wnd_->GetMenu3Caption(), 1);
        else
            p.SetButton(7, nullptr, nullptr, 0);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, wnd_ ? &texts::Menu.CloseProject : &texts::Menu.MainScreen, 1);
    }
    // An open menu comes before an open list, and both come before the window; the first match
    // sets the remaining keys and returns.
    if (MenuBox()) {
        SetupMenuSoftKeys();
        return;
    }
    // An open list takes the keys, over the project list and over an open
    // project's window alike (MENU opens the signal sources and profiles).
    if (List1() || List2()) {
        SetupListSoftKeys();
        return;
    }
    if (!wnd_) {
        ShowInfoTexts(false);
        for (int b : {0, 1, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        p.SetButton(2, &BtnIconStop, &texts::Menu.MainScreen, 1);
        return;
    }
    ShowInfoTexts(false);
    for (int b : {0, 1, 3, 10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    // A screen with a record preview keeps the Record key visible, but it can be pressed only once
    // the preview layer exists.
    if (HasRecordPreview())
        p.SetButton(4, nullptr, &texts::SignalSource.Record, GetPreviewLayer() ? 1 : 0);
    else
        p.SetButton(4, nullptr, nullptr, 0);
    wnd_->SetupButtons();
    // START needs both no engine and a window that can start. The STOP key stays enabled and
    // changes its text instead: Stop with an engine, Close without one.
    p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, !measuring && wnd_->CanStart() ? 1 : 0);
    p.SetButton(2, &BtnIconStop, measuring ? &texts::Buttons.Stop : &texts::Buttons.Close, 1);
    // An active record preview sets its own buttons last.
    if (IsPreviewActive()) GetPreviewLayer()->Refresh();
}

// ---- instrument keys ----

void ScreenModulProject2::UpdateKeyBar() {
    if (HwKeysHeld(true)) return;
    KeyPanel& keys = KeyPanel::Global();
    const bool measuring = Engine() != nullptr;
    if (MenuBox()) {
        SetupMenuHwKeys();
        return;
    }
    // A list over an open window takes the else branch, so the window's function keys give way
    // until the list closes.
    const bool list = List1() || List2();
    if (wnd_ && !list) {
        wnd_->SetupFunctionKeys();
        // Key 0 has one meaning at a time, in this order: Record for a preview layer, Stop while
        // measuring, Start if the window can start, otherwise empty. With a preview layer open
        // during a measurement, stopping is left to Esc.
        if (GetPreviewLayer())
            keys.SetKey(0, &texts::SignalSource.Record, 1, nullptr, &setLayer1Cmd);
        else if (measuring)
            keys.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &escKeyCmd);
        else if (wnd_->CanStart())
            keys.SetKey(0, &texts::Buttons.Start, 1, nullptr, &enterKeyCmd);
        else
            keys.ClearKey(0);
        // Enter starts what START starts (a window's results view has none).
        keys.SetKey(KeyPanel::kEnter, nullptr, measuring || wnd_->CanStart() ? 1 : 0, nullptr, &enterKeyCmd);
        keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        keys.SetKey(6, &wnd_->GetMenu1Caption(), measuring ? 0 : 1, nullptr, &menuKey1Cmd);
        keys.SetKey(8, &wnd_->GetMenu3Caption(), measuring ? 0 : 1, nullptr, &menuKey3Cmd);
    } else {
        // Everything from 0 to 9 is cleared first, so no key of a window that was shown before
        // stays active over the list.
        for (int k = 0; k <= 9; ++k) keys.ClearKey(k);
        keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        // The list's menu key is instrument key 6; an open window's keys
        // come back when its list closes.
        if (list) SetupListHwKeys(false);
        keys.ClearKey(8);
    }
    // Keys 7 and 9 are set after both branches because the clearing loop above would otherwise
    // remove them. Both are disabled while measuring.
    keys.SetKeyStr(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !measuring ? 1 : 0, nullptr, &shortcut8Cmd);
    keys.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
    keysSet = true;
}

// The order matters: a record preview leaves the choice to the base class, then the open window's
// main list is used, and the project list comes last.
plat::Window* ScreenModulProject2::GetLayerWnd() {
    if (HasRecordPreview()) return ScreenModul::GetLayerWnd();
    if (wnd_) return wnd_->GetMainList();
    return ProjectList();
}

// ---- the status line ----

void ScreenModulProject2::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    // UpdateInfoBar returns the number of the pane it has filled itself, and that pane is left
    // alone below. With 0, for example, the first text is dropped and the second still goes to
    // pane 1.
    const int listPane = UpdateInfoBar();
    // Without a window both texts are empty, which wipes what a closed project left in the panes.
    const std::string text = wnd_ ? wnd_->GetStatusText() : std::string();
    const std::string text2 = wnd_ ? wnd_->GetStatusText2() : std::string();
    if (listPane != 0) TopBar().SetPaneText(text, 0, CMyStatusBar::kLeft);
    if (TopBar().PaneCount() > 1 && listPane != 1) TopBar().SetPaneText(text2, 1, CMyStatusBar::kLeft);
}

// ---- menus ----

void ScreenModulProject2::FillMenu1(MyListBox& menu) {
    if (wnd_) {
        wnd_->FillMenu1(menu);
        return;
    }
    MySelectDlg* list = ProjectList();
    if (!list) return;
    const bool rows = list->GetCount() > 0;
    // Copy and Rename work on the current row, so a single check mark already disables them: three
    // rows without a mark give true, three rows with one mark give false.
    const bool one = rows && !list->HasCheckedCell();
    int first = -1;
    bool hasData = false;
    for (const std::string& name : projectscreen::ChosenNames(list, first)) {
        // Asked in list order until the first project with data.
        if (k2200::is_safe_name(name) && ProjectHasData(name)) {
            hasData = true;
            break;
        }
    }
    // The numbers are the ids that OnMenu1Command switches on; change them in both places
    // together.
    menu.AddTextItem(texts::MenuProject.New, 1, true);
    menu.AddTextItem(texts::MenuProject.Copy, 5, one);
    menu.AddTextItem(texts::MenuProject.Rename, 6, one);
    menu.AddTextItem(texts::MenuProject.Delete, 7, rows);
    menu.AddTextItem(texts::MenuProject.ClearData, 8, hasData);
    menu.AddTextItem(texts::MenuProject.Export, 11, rows);
}

void ScreenModulProject2::FillMenu3(MyListBox& menu) {
    if (wnd_) wnd_->FillMenu3(menu);
}

bool ScreenModulProject2::OnMenuKey1() {
    // The window may use the key for itself; the menu is opened only when it declines.
    if (wnd_ && wnd_->OnKey1()) return true;
    return MenuKey(1);
}

bool ScreenModulProject2::OnMenuKey3() {
    if (wnd_ && wnd_->OnKey3()) return true;
    return MenuKey(3);
}

void ScreenModulProject2::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    // The same test on wnd_ decides in FillMenu1 who fills the menu, so an id reaches the side
    // that issued it. The window's ids are its own and may overlap the numbers below.
    if (wnd_) {
        wnd_->OnMenu1Command(id);
    } else if (ProjectList()) {
        switch (id) {
        case 1: OnNewProject(); break;
        case 5: OnCopyProject(); break;
        case 6: OnRenameProject(); break;
        case 7: OnDeleteProjects(); break;
        case 8: OnClearProjects(); break;
        case 11: OnExportProjects(); break;
        default: break;
        }
    }
    // A command can change the rows, the check marks or the window, and the keys and the status
    // line depend on these.
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::OnMenu3Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    if (wnd_) wnd_->OnMenu3Command(id);
}

// ---- key slots ----

bool ScreenModulProject2::OnCloseKey() {
    if (!wnd_) return Screen::OnCloseKey();
    // While measuring, the key is consumed without effect, so a project can't be closed under a
    // running engine.
    if (!Engine()) BackToList();
    return true;
}

bool ScreenModulProject2::OnEnterKey() {
    // A pending continue takes Enter first, so that press does not also start a measurement.
    if (OnContinueKey()) return true;
    if (wnd_ && !Engine()) StartMeasurement();
    return false;
}

bool ScreenModulProject2::OnEscKey() {
    // Esc goes one level back per press: it stops a measurement, then lets the window handle the
    // key, then returns to the list, and from the list it closes the screen. Stopping does not
    // leave the project.
    if (Engine()) {
        StopMeas();
    } else if (!wnd_ || !wnd_->OnKeyEscape()) {
        if (wnd_)
            BackToList();
        else
            CloseScreen();
    }
    return true;
}

bool ScreenModulProject2::OnTabKey() { return wnd_ && wnd_->OnKeyTab(); }

bool ScreenModulProject2::OnF2Key() { return wnd_ && wnd_->OnKeyF2(); }

bool ScreenModulProject2::OnF10Key() { return wnd_ && wnd_->OnKeyF10(); }

bool ScreenModulProject2::OnF3Key() {
    if (PreviewStrip* strip = GetPreviewLayer()) {
        // The strip is toggled before the keys are updated, since SetupKeys lets an active preview
        // set its own buttons. The window gets F3 afterwards as well.
        strip->Activate(!strip->IsActive());
        UpdateKeys();
    }
    return wnd_ ? wnd_->OnKeyF3() : true;
}

bool ScreenModulProject2::OnArrowKey(int vk) {
    if (Screen::OnArrowKey(vk)) return true;
    if (PreviewStrip* strip = GetPreviewLayer(); strip && strip->IsActive()) {
        if (screens::PreviewKeys* keys = strip->Keys()) {
            const bool horizontal = vk == plat::VK_LEFT || vk == plat::VK_RIGHT;
            // Left and right take the cursor pair, up and down the channel pair; left and up are
            // the first command of a pair. VK_DOWN, for example, gives Channel().second.
            const screens::KeyPairCmds pair = horizontal ? keys->Cursor() : keys->Channel();
            const bool firstKey = vk == plat::VK_LEFT || vk == plat::VK_UP;
            const screens::KeyCmd& cmd = firstKey ? pair.first : pair.second;
            if (cmd.enabled && cmd.command) cmd.command->Call();
        }
        // An active strip consumes the arrow even if its command is disabled, so the window's
        // selection does not move by accident.
        return true;
    }
    return wnd_ && wnd_->OnArrowKey(vk);
}

// ---- changes of settings ----

void ScreenModulProject2::OnMeasSettingsChanged() {
    RefreshPreview();
    if (wnd_) wnd_->Relayout();
}

void ScreenModulProject2::OnGlobalsChanged() {
    if (wnd_) wnd_->RefreshValues();
}

void ScreenModulProject2::OnGraphPropertiesChanged() {
    if (wnd_) wnd_->RefreshValues();
}

void ScreenModulProject2::OnSensorsChanged() {
    // The screen lays itself out first, and the window is then laid out again within the result.
    Layout();
    if (wnd_) wnd_->Relayout();
}

// ---- the measurement road ----

namespace {

bool battery_low() {
    // The cast fails when the main window is of another type. Then, as with a missing battery
    // checker, the battery counts as not low.
    auto* main = dynamic_cast<CQR7Dlg*>(utils::GetMainWindow());
    BatteryChecker* battery = main ? main->Battery() : nullptr;
    return battery && battery->LowAlarm();
}

// The lines in a box with Run Meas and Stop Meas; true for Run Meas.
bool ask_run_on(const std::string& caption, const std::vector<std::string>& lines) {
    CMsgDlg box(caption, msgbits::kRunMeas | msgbits::kStopMeas, 0, std::string());
    box.SetText(lines);
    // Any other way out of the box, such as closing it, counts as Stop Meas.
    return box.DoModal() == msgbits::kRunMeas;
}

} // namespace

void ScreenModulProject2::EndFailedStart() {
    // A failed start leaves no timer behind even if one was set.
    Screen::KillTimer(kMeasTimer);
    OnMeasStopped();
}

void ScreenModulProject2::StartMeasurement() {
    if (Engine() || !wnd_) return;
    // Set before the first check, because OnMeasStopped ignores a report while this is false and a
    // failed start would not be cleaned up.
    runOpen_ = true;
    // CheckBattery asks about a low battery; true: "Stop Meas" was chosen.
    if (CheckBattery(true)) {
        EndFailedStart();
        return;
    }
    // The user may have chosen to run on a low battery, so the window is told the battery state
    // again here.
    if (!wnd_->PrepareMeas(battery_low())) {
        EndFailedStart();
        return;
    }
    UpdateStatusBar();
    k2200::app_log().Log(0, "Starting meas");
    // From here on Engine() is not null, so each early return below must go through EndFailedStart
    // to release it.
    SetEngine(NewEngine());
    SignalAnalysis::MeasEngine::Errors errors, warnings;
    if (!Engine()->Init(errors, GetProjectName(), nullptr)) {
        MsgBoxLines(texts::Messages.Error, errors);
        EndFailedStart();
        return;
    }
    PrepareInstrument();
    wnd_->BeforeMeas();
    if (!CheckTachoPulses()) {
        EndFailedStart();
        return;
    }
    // The whole list goes along with each cell into AddMeas, so it is fetched once and must not
    // change during the loop.
    const std::vector<k2200::DataBuffer*> cells = wnd_->GetMeasList();
    for (k2200::DataBuffer* cell : cells) {
        errors.clear();
        warnings.clear();
        int32_t code = 0;
        const bool added = Engine()->AddMeas(cell, cells, code, errors, warnings);
        if (added && warnings.empty()) continue;
        // Run Meas after a warning keeps the added cell; after an error it goes on without the
        // refused one. Stop Meas gives up the whole start, including cells added before.
        if (!ask_run_on(added ? texts::Messages.Warning : texts::Messages.Error, added ? warnings : errors)) {
            EndFailedStart();
            return;
        }
    }
    // Reached with nothing to measure when the list is empty or when each cell was refused and the
    // user still chose Run Meas.
    if (!Engine()->HasProcessors()) {
        CMsgDlg(texts::Messages.NoMeasurableGraph, msgbits::kOk, 0, std::string()).DoModal();
        EndFailedStart();
        return;
    }
    errors.clear();
    if (!Engine()->EndInitialisation(errors, false)) {
        MsgBoxLines(texts::Messages.Error, errors);
        EndFailedStart();
        return;
    }
    AskRecordAnalysisStart(false);
    // The status display and the countdown exist before the engine runs; if StartMeasuring fails,
    // OnMeasStopped takes them down again.
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    ShowCountDown();
    if (!Engine()->StartMeasuring()) {
        MsgBoxLines(texts::Messages.Error, errors);
        EndFailedStart();
        return;
    }
    // The timer comes last: OnTimer takes an engine whose thread is not running for a finished
    // measurement and would end a start still in progress.
    Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    k2200::app_log().Log(0, "Meas started");
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::StopMeas() {
    SignalAnalysis::MeasEngine* engine = Engine();
    if (!engine) return;
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get(); gui && gui->HasNotification()) gui->CloseNotifications();
    // This only asks the engine to stop. The cleanup follows in OnMeasStopped, once the end is
    // reported, so Engine() is still set when this returns.
    engine->Stop(false, true);
}

void ScreenModulProject2::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (wnd_ && Engine()) wnd_->OnTimer();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        // A stop requested in the status display takes the same road as StopMeas; the thread check
        // below then notices the end on this or a later tick.
        if (gui->stopRequested && Engine()) Engine()->Stop(false, true);
    }
    AdvanceCountDown();
    if (!Engine() || !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulProject2::OnMeasStopped() {
    // The end is reported by the timer and by the device's message; a start
    // that failed reports it itself. Only the first report of a start acts.
    if (!runOpen_) return;
    // Cleared before the cleanup, so a second report that arrives while it runs returns at the
    // check above.
    runOpen_ = false;
    Screen::KillTimer(kMeasTimer);
    RefreshPreview();
    CloseCountDown();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        // The status display was created from the engine's instrument statuses, so it is finished
        // and destroyed while the engine still exists.
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    if (wnd_) wnd_->OnMeasStopped();
    // The keys are set after the engine's release because they read Engine() to choose between
    // Start and Stop.
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}
