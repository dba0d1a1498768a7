// What the user of the analyser screen sees and presses outside the run
// itself: the soft buttons per state, the instrument keys, menus 1 and 3,
// the status line and the list notifications.
#include <algorithm>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ItemList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/Subscreen.h"
#include "app/screens/ScreenKeys.h"
#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/units/ValueWithUnit.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/entry/SpeedEntry.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/FilesAndPaths.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The id is what the menu command handlers switch on, and its meaning depends on the list shown:
// 15 exports to the run-up in the project list but is "New" in the item list. A row with enabled
// false stays visible and cannot be chosen.
void add_entry(MyListBox& menu, const std::string& label, int id, bool enabled) {
    MyListItem row;
    row.label = label;
    row.id = id;
    row.selectable = enabled;
    menu.AddItem(row);
}

// Button labels serve as menu rows too, and a row has one line: "A\nB" becomes "A B". The change
// is made on a copy, so the shared text keeps its break.
std::string one_line(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

} // namespace

// The history view shows stored readings: nothing starts from it (a reading
// taken there would show only after "View Actual").
bool ScreenModulAnalyser::IsStartLocked() { return ShowsHistoryView(); }

// One key press serves both kinds of waiting engine: the trigger goes out in either case, and an
// engine that works with interval ticks gets its interval signal right after it. Without an engine
// nothing happens.
void ScreenModulAnalyser::PressControlButton() {
    SignalAnalysis::MeasEngine* engine = Engine();
    if (!engine) return;
    engine->Trigger();
    if (engine->UsesIntervalTicks()) engine->SignalIntervalAll();
}

// The run-up's manual retrig asks for Enter as a manual trigger does.
bool ScreenModulAnalyser::TakesTriggerKey() const {
    // Soft button 12 and the Enter key of the panel without a graph window both take their state
    // from here, so they agree on whether a trigger is awaited. Without an engine the answer is
    // false.
    return Engine() && (Engine()->HasManualTrigger() || Engine()->UsesIntervalTicks());
}

// A window alone is not enough: the commands that use this work on the selected graph, and a
// window may have none.
bool ScreenModulAnalyser::GraphReady() const { return graphWnd_ && graphWnd_->GetActiveGraph(); }

// The window shows the stored history (the window's own ShowsHistory tells
// whether the place offers one).
bool ScreenModulAnalyser::ShowsHistoryView() const {
    // The flag is global and not the window's own, so it counts only while a window exists.
    return graphWnd_ && k2200::HistoryPosition::Global().historyView;
}

// ---- soft buttons ----

void ScreenModulAnalyser::SetupKeys() {
    // The states are tested by precedence: notification, subscreen, running engine, menu box,
    // list, graph window, and last the empty screen. The first that applies sets the buttons and
    // returns, so a new state must be placed with care and has to cover the buttons that earlier
    // states may have left set.
    if (SetNotificationKeys()) return;
    // The bump test's level step has its own buttons.
    if (subscreen_ && subscreen_->OwnsKeys() && !List1() && !List2() && !MenuBox()) {
        // A list or the menu box lying over the subscreen needs its own buttons, so the subscreen
        // gets them only while none of these is open.
        subscreen_->SetupKeys();
        return;
    }
    BtnPanel& p = ScreenBtnPanel;
    // While an engine exists, only the trigger and Stop are offered here. Returning at the end of
    // this branch keeps menus, sensors and closing out of reach until the measurement is over.
    if (Engine()) {
        if (TakesTriggerKey())
            p.SetButton(12, &BtnIconStart, &texts::Buttons.Trigger, 1);
        else
            p.SetButton(12, nullptr, nullptr, 0);
        p.SetButton(2, &BtnIconStop, &texts::Buttons.Stop, 1);
        if (!graphWnd_) {
            ShowInfoTexts(false);
            // Together with 2 and 12 above this covers buttons 0 to 14, so no label from the
            // previous state remains.
            for (int b : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        } else {
            // Only the menu buttons are cleared; 0, 1, 3, 4, 10, 11, 13 and 14 stay as they are
            // while the graph window is open.
            for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
        }
        return;
    }
    const bool list = List1() || List2();
    if (list) {
        // The menu of the list's rows, named by what they are.
        const MySelectDlg* top = TopList();
        // The list on top supplies its own label. Without a list, without a label, or with
        // f8Enabled other than 1, the button is off.
        p.SetButton(5, nullptr, top ? top->f8Text : nullptr, top && top->f8Text && top->f8Enabled == 1 ? 1 : 0);
    } else if (graphWnd_) {
        p.SetButton(5, nullptr, &texts::Menu.Set, 1);
    } else {
        p.SetButton(5, nullptr, nullptr, 0);
    }
    // The measurement menu works on the graph window, so a list lying over the window switches it
    // off.
    p.SetButton(7, nullptr, &texts::Menu.Meas, graphWnd_ && !list ? 1 : 0);
    p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
    p.SetButton(8, nullptr, &texts::Menu.Global, 1);
    p.SetButton(9, nullptr, HasOpenProject() ? &texts::Menu.CloseProject : &texts::Menu.MainScreen, 1);
    // Buttons 5 to 9 are set by now, because the menu, list, graph and empty states share them;
    // each branch below adds only the rest.
    if (MenuBox()) {
        SetupMenuSoftKeys();
        return;
    }
    if (list) {
        SetupListSoftKeys();
        // Runs after the general list buttons, so its setting wins wherever both set the same
        // button.
        SetupItemListSoftKeys();
        return;
    }
    if (graphWnd_) {
        const bool history = ShowsHistoryView();
        // Start needs at least one shown graph, and it is off in the history view in line with
        // IsStartLocked.
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, !graphWnd_->ShownGraphs().empty() && !history ? 1 : 0);
        // Button 2 names what leaving means in each case: from the history to the actual readings,
        // back within a structured project, or out of a flat project, which has no level above its
        // place.
        if (history)
            p.SetButton(2, &BtnIconStop, &texts::Buttons.ViewActual, 1);
        else if (analyzer_.IsStructured())
            p.SetButton(2, &BtnIconStop, &texts::Buttons.Back, 1);
        else
            p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
        graphWnd_->UpdateKeyBar();
        return;
    }
    ShowInfoTexts(false);
    // With 5 to 9 set above, these complete buttons 0 to 14.
    for (int b : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
}

void ScreenModulAnalyser::UpdateKeyBar() {
    // This return, like those for the overlays and the subscreen below, leaves keysSet alone; it
    // becomes true only when the function runs to its end.
    if (HwKeysHeld()) return;
    // A menu or list over the screen gets its keys from the call itself. A list additionally needs
    // the notices key; without an overlay the screen's own keys follow.
    switch (SetupOverlayHwKeys()) {
    case OverlayKeys::Menu: return;
    case OverlayKeys::List: ShowNoticesKey(); return;
    case OverlayKeys::None: break;
    }
    KeyPanel& panel = KeyPanel::Global();
    if (subscreen_ && subscreen_->OwnsKeys()) {
        subscreen_->UpdateKeyBar();
        return;
    }
    // Keys 6-9 first: Set, the user's key, Meas, MENU; cleared while
    // measuring. The graph layers 2-4 then take them for their pairs.
    if (Engine()) {
        for (int k = 6; k <= 8; ++k) panel.ClearKey(k);
        panel.SetKey(9, &texts::Menu.Set, 0, nullptr, &menuKey4Cmd);
    } else {
        // Without a graph window Set keeps its label but is disabled, whereas Meas is cleared
        // altogether.
        panel.SetKey(6, &texts::Menu.Set, graphWnd_ ? 1 : 0, nullptr, &menuKey1Cmd);
        if (graphWnd_)
            panel.SetKey(8, &texts::Menu.Meas, 1, nullptr, &menuKey3Cmd);
        else
            panel.ClearKey(8);
        // The user's key and MENU, as beside the lists.
        SetupListFunctionKeys();
    }
    if (graphWnd_) {
        SetupGraphWndHwKeys(graphKeys_.get(), KeyLayer(), true);
    } else {
        for (int k = 0; k <= 5; ++k) panel.ClearKey(k);
        // Enter works only while a trigger is awaited; Esc stays enabled either way, so there is a
        // way out in both cases.
        panel.SetKey(KeyPanel::kEnter, nullptr, TakesTriggerKey() ? 1 : 0, nullptr, &enterKeyCmd);
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    }
    keysSet = true;
}

// ---- menus ----

void ScreenModulAnalyser::AddSpeedEntries(MyListBox& menu) {
    // Entering a speed is offered each time, cancelling only while there is one. The wording
    // follows the place for entering; for cancelling, an active tag of 1 also selects the linear
    // text, even where the place itself is not linear.
    SpeedEntry& speed = analyzer_.BindSpeed();
    const bool linear = speed.IsLinear();
    add_entry(menu, linear ? texts::MenuAnalyzer.EnterLinearSpeed : texts::MenuAnalyzer.EnterSpeed, 33, true);
    if (speed.HasSpeed())
        add_entry(menu,
                  speed.GetActiveTag() == 1 || linear ? texts::MenuAnalyzer.CancelLinearSpeed
                                                      : texts::MenuAnalyzer.CancelSpeed,
                  34, true);
}

void ScreenModulAnalyser::FillMenu1(MyListBox& menu) {
    // The trend list is looked for first, so its entries win even if List1 is present as well. The
    // first matching state fills the whole menu; if none matches, the menu stays empty. Each id
    // added here needs a case in OnMenu1Command or in OnItemMenu1Command.
    if (List2() && List2()->GetId() == kTrendList) {
        const bool rows = List2()->GetCount() > 0;
        add_entry(menu, texts::Buttons.Delete, 38, rows);
        add_entry(menu, texts::MenuProject.Export, 39, rows);
        return;
    }
    MySelectDlg* list = List1();
    if (list && list->GetId() == kProjectList) {
        // Three conditions recur below: rows means there is something to act on, !checked limits a
        // command to a single project, and !locked guards what changes or exports it. For a
        // locked, unmarked project Copy and Unlock can be chosen, while Rename, Delete, Clear data
        // and Export cannot.
        const bool rows = list->GetCount() > 0;
        const bool checked = list->HasCheckedCell();
        const bool locked = rows && ChosenProjectLocked();
        // The order of the tests matters for cost: the project's data is looked up only when there
        // is a row and it is not locked.
        const bool clearable = rows && !locked && ChosenProjectHasData();
        if (!route_) add_entry(menu, texts::MenuProject.New, 1, true);
        if (analyser_) add_entry(menu, texts::MenuProject.NewBumpTest, 56, true);
        if (!route_) add_entry(menu, texts::MenuProject.Copy, 5, rows && !checked);
        add_entry(menu, texts::MenuProject.Rename, 6, rows && !checked && !locked);
        add_entry(menu, texts::MenuProject.Delete, 7, rows && !locked);
        add_entry(menu, texts::MenuProject.ClearData, 8, clearable);
        if (route_) add_entry(menu, texts::MenuAnalyzer.ClearChecks, 9, clearable);
        add_entry(menu, texts::MenuProject.Notices, 10, rows && !checked && !locked);
        add_entry(menu, texts::MenuProject.Export, 11, rows && !locked);
        if (analyser_) add_entry(menu, texts::MenuAnalyzer.ExportToRunup, 15, rows && !locked);
        if (runup_) add_entry(menu, texts::MenuAnalyzer.ExportToAnalyzer, 14, rows && !locked);
        // Unlock does not depend on ProjectLockingAllowed, so a project that is already locked can
        // be released even where locking is not allowed. Lock needs that consent and at least one
        // row.
        if (locked)
            add_entry(menu, texts::MenuAnalyzer.Unlock, 50, !checked);
        else if (rows && analyser::ProjectLockingAllowed())
            add_entry(menu, texts::MenuAnalyzer.Lock, 49, !checked);
        add_entry(menu, texts::MenuAnalyzer.ExportToOnline, 48, rows && !checked && !locked);
        if (!list->IsSortedByText()) add_entry(menu, texts::MenuProject.SortAlphabetically, 54, true);
        return;
    }
    if (list && list->GetId() == kItemList) {
        // The kind of the current item decides what the rows are: inside a measuring place they
        // are measurements, with basic and advanced creation, Info and Edit; elsewhere they are
        // items of the tree with New and Notices. A null item is treated like the latter.
        const k2200::k2200_item* current = analyzer_.GetCurrentItem();
        const bool place = current && current->Kind() == k2200::kItemMeasPlace;
        const bool rows = list->GetCount() > 0;
        const bool checked = list->HasCheckedCell();
        bool data = false;
        if (rows) {
            // Clear data concerns the marked rows, or the selected row when none is marked, and
            // one row with data is enough. With rows 4 and 7 marked and data only in 7, the entry
            // is enabled even if the cursor stands on an empty row 2.
            std::vector<int> ids;
            int first = 0;
            list->GetCheckedIds(ids, first);
            if (ids.empty()) ids.push_back(list->GetCurCellId());
            for (int id : ids) data = data || analyzer_.ItemHasData(static_cast<uint32_t>(id), true);
        }
        // The trend is shown for the selected row alone, so this is tested apart from the marked
        // rows.
        const bool selectedData = rows && analyzer_.ItemHasData(static_cast<uint32_t>(list->GetCurCellId()), true);
        if (place) {
            add_entry(menu, texts::MenuMeas.NewBasic, 16, true);
            add_entry(menu, texts::MenuMeas.NewAdvanced, 17, true);
        } else {
            add_entry(menu, texts::MenuProject.New, 15, true);
            // A bump test is offered only directly below a machine.
            if (current && current->Kind() == k2200::kItemMachine)
                add_entry(menu, texts::MenuProject.NewBumpTest, 55, true);
        }
        add_entry(menu, texts::MenuProject.Copy, 20, rows && !checked);
        if (place) {
            add_entry(menu, texts::MenuMeas.Info, 18, rows);
            add_entry(menu, texts::MenuMeas.Edit, 19, rows);
        }
        add_entry(menu, texts::MenuProject.Rename, 21, rows && !checked);
        add_entry(menu, texts::MenuProject.Delete, 22, rows);
        add_entry(menu, texts::MenuProject.ClearData, 23, data);
        if (!place) add_entry(menu, texts::MenuProject.Notices, 25, rows && !checked);
        if (!analyzer_.IsAtTopLevel()) AddSpeedEntries(menu);
        add_entry(menu, one_line(texts::Buttons.ViewTrend), 27, !checked && selectedData);
        add_entry(menu, one_line(texts::Buttons.ViewActual), 28, rows);
        if (analyser_ && current && current->Kind() == k2200::kItemMachine)
            add_entry(menu, texts::MenuAnalyzer.ExportToRunup, 26, rows);
        return;
    }
    if (!graphWnd_) return;
    // The stored history offers no saving, speed or bump test entries; it returns before they are
    // added.
    if (ShowsHistoryView()) {
        add_entry(menu, texts::MenuProject.Notices, 32, true);
        add_entry(menu, texts::MenuProject.ClearData, 30, CanMeasure(1));
        add_entry(menu, texts::MenuProject.ClearLastData, 31, CanMeasure(1));
        add_entry(menu, one_line(texts::Buttons.ViewActual), 28, true);
        if (runup_) add_entry(menu, one_line(texts::Buttons.ViewTrend), 27, true);
        return;
    }
    if (!runup_) add_entry(menu, texts::MenuAnalyzer.SaveData, 29, analyzer_.HasPendingReadings());
    add_entry(menu, texts::MenuProject.Notices, 32, true);
    // A set with a single measurement gets no Clear data entry. When there is no set at all the
    // condition still holds, so the entry is shown.
    if (!(analyzer_.GetSet() && analyzer_.GetSet()->Single()))
        add_entry(menu, texts::MenuProject.ClearData, 30, CanMeasure(1));
    AddSpeedEntries(menu);
    add_entry(menu, one_line(texts::Buttons.ViewTrend), 27, CanMeasure(0));
    // The settings pointer may be null, and then the bump test entries are left out. Starting a
    // new test also needs the subscreen.
    if (const k2200::MeasPlaceSettings* place = analyzer_.GetPlaceSettings(); place && place->bumpTest) {
        add_entry(menu, texts::BumpTest.BumpTestSettings, 57, true);
        add_entry(menu, texts::BumpTest.NewTest, 58, subscreen_ != nullptr);
    }
}

// Carries out what FillMenu1 offered. As one id can belong to several lists and the screen may
// have changed since the menu was filled, many cases test their condition again and do nothing
// when it fails. Ids without a case go on to OnItemMenu1Command, and one that it refuses too is
// logged.
void ScreenModulAnalyser::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    // Project-list commands act only while that list is shown; the trend
    // commands only with the trend list.
    const bool projects = ShownProjectList() != nullptr;
    const bool trends = List2() && List2()->GetId() == kTrendList;
    switch (id) {
    case 1:
        // A route project starts from a root item and grows into a tree; elsewhere the measuring
        // place itself is the root, which makes the project flat.
        if (projects) NewProject(route_ ? k2200::kItemRoot : k2200::kItemMeasPlace, {}, {}, false);
        break;
    case 56:
        if (projects) NewBumpTestProject();
        break;
    case 5:
        if (projects) CopyProject();
        break;
    case 7:
        if (projects) DeleteProjects();
        break;
    case 8:
        if (projects) ClearProjectsData();
        break;
    case 9:
        if (projects) ClearProjectsChecks();
        break;
    case 38:
        if (trends) DeleteTrends();
        break;
    case 33:
        if (HasOpenProject()) EnterSpeed();
        break;
    case 34: analyzer_.BindSpeed().CancelSpeed(); break;
    case 29:
        if (CheckMeasLoaded()) SaveAfterMeas();
        break;
    case 54:
        if (projects) SortProjectsAlphabetically();
        break;
    // Transfers (AnalyserTransfers.cpp).
    case 11:
        if (projects) ExportProjectsToDisc();
        break;
    case 14:
        if (projects && runup_) ExportProjectsToAnalyser();
        break;
    // Three outcomes: without the project list the id goes to the item list's commands, with it an
    // analyser screen exports to the run-up, and any other screen does nothing.
    case 15:
        // The item list's 15 is its "New".
        if (!projects)
            OnItemMenu1Command(id);
        else if (analyser_)
            ExportProjectsToRunup();
        break;
    case 26:
        if (analyser_ && ItemListOfMachine()) ExportSetsToRunup();
        break;
    case 39:
        if (trends) ExportTrendsToDisc();
        break;
    case 48:
        if (projects && ProjectListSingleUnlocked()) CreateOnlineScript();
        break;
    default:
        if (!OnItemMenu1Command(id))
            k2200::app_log().Logf(0, "ScreenModulAnalyser: unknown menu 1 command %d", id);
        break;
    }
    // Done after each command, since it may have opened or closed a list or window on which the
    // keys and the status line depend.
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::EnterSpeed() {
    SpeedEntry& speed = analyzer_.BindSpeed();
    // The active speed is the starting value of the entry. If the user abandons it, the function
    // returns before SetSpeed and the old speed stays.
    k2200::ValueWithUnit value = speed.GetActive();
    if (!RunningSpeedEntry::EnterValue(true, speed.IsLinear(), value, false)) return;
    // The entry keeps what fits the place (a linear speed needs a diameter).
    speed.SetSpeed(value, 0);
}

bool ScreenModulAnalyser::OnMenuKey3() {
    // F7 of the bump test's level step: the place's trigger settings.
    if (subscreen_ && subscreen_->OwnsKeys()) {
        EditPlaceBumpTestSettings();
        return true;
    }
    // Without a graph window there is no menu to open, but the key still counts as handled.
    if (!graphWnd_) return true;
    return MenuKey(3);
}

void ScreenModulAnalyser::FillMenu3(MyListBox& menu) {
    if (!graphWnd_) return;
    const bool ready = GraphReady();
    // Entries that need a selected graph stay visible without one and merely cannot be chosen.
    add_entry(menu, texts::MenuMeas.Info, 6, ready);
    const bool limits = ready && SelectedGraphAcceptsLimits();
    // The history view and the route keep Info, the limits and the exports.
    if (!ShowsHistoryView() && !route_) {
        add_entry(menu, texts::MenuMeas.Edit, 4, ready);
        // Only a set that is not Single may gain or lose measurements from here; for a Single one
        // Edit is the only entry this block adds.
        const bool several = analyzer_.GetSet() && !analyzer_.GetSet()->Single();
        if (several && !octave_) {
            add_entry(menu, texts::MenuMeas.NewBasic, 2, true);
            add_entry(menu, texts::MenuMeas.NewAdvanced, 1, true);
            add_entry(menu, texts::MenuMeas.Copy, 3, ready);
            add_entry(menu, texts::MenuMeas.Delete, 5, ready);
        } else if (several) {
            // An octave set gets its octave spectrum here: its only way in.
            add_entry(menu, texts::MenuProject.New, 1, true);
        }
    }
    add_entry(menu, texts::Limits.Limits, 17, limits);
    // A record measurement exports its recordings; the others their readings.
    const k2200::DataBuffer* active = graphWnd_->GetActiveData();
    // With no active data this test fails, and the exports of readings are listed, each with its
    // own condition.
    if (active && active->CellParams().type == k2200::DataType::Record) {
        const bool records = ready && ActiveMeasHasData();
        add_entry(menu, texts::MenuMeas.ExportToRecords, 14, records);
        add_entry(menu, utils::ToNextGenerationName(texts::MenuMeas.ExportToQR7_DISC), 15, records);
        return;
    }
    add_entry(menu, texts::MenuMeas.ExportToUff, 7, ready && CanExportUffActive());
    add_entry(menu, texts::MenuMeas.ExportToWav, 8, CanExportWavActive());
    add_entry(menu, texts::MenuMeas.ExportToCsv, 9, CanExportCsvActive());
    // Asks for any exportable reading, so it can be available while the export of the active one
    // is not.
    add_entry(menu, texts::MenuMeas.ExportToCsvAll, 10, CanExportCsvAny());
}

void ScreenModulAnalyser::OnMenu3Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    // A command chosen after its window went does nothing.
    if (!graphWnd_) return;
    // Both record exports first open a list from which the recordings are chosen. The list's id
    // carries the choice of target: 14 opens kRecordList and 15 kRecordListToDisc, and
    // OnList2Command hands that id on to OnRecordListCommand.
    if (id == 14 || id == 15) {
        ShowRecordList(id == 14 ? kRecordList : kRecordListToDisc);
        UpdateKeys();
        return;
    }
    switch (id) {
    case 7: ExportUff(); break;
    case 8: ExportWav(); break;
    case 9: ExportCsvActive(); break;
    case 10: ExportCsvAll(); break;
    // The remaining ids of FillMenu3, 1 to 6 and 17, are handled there.
    default: OnItemMenu3Command(id); break;
    }
    UpdateKeys();
    UpdateStatusBar();
}

// ---- key slots ----

bool ScreenModulAnalyser::OnCloseKey() {
    // An open project is left first, and the screen itself closes only when there is none. Escape
    // in the project list comes here too.
    if (HasOpenProject()) {
        LeaveProject();
        return true;
    }
    return Screen::OnCloseKey();
}

bool ScreenModulAnalyser::OnTabKey() {
    if (graphWnd_) graphWnd_->NextKeyMode();
    return true;
}

bool ScreenModulAnalyser::OnF2Key() {
    if (graphWnd_) graphWnd_->SwitchKeyMode();
    return true;
}

bool ScreenModulAnalyser::OnF10Key() {
    // Without a window this key is reported as not taken, as in OnKeyB; Tab and F2 return true in
    // either case.
    if (!graphWnd_) return false;
    graphWnd_->NextSubMode();
    return true;
}

bool ScreenModulAnalyser::OnKeyB() {
    if (!graphWnd_) return false;
    // The selected graph's own slot for the key (as the instrument keys give it).
    if (k2200::CGraph* graph = graphWnd_->GetActiveGraph()) graph->Command(k2200::CGraph::kExtra).Call();
    return true;
}

void ScreenModulAnalyser::OnMeasSettingsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void ScreenModulAnalyser::OnGlobalsChanged() {
    // Set before the graphs are refreshed, so the refresh already works with the new axis.
    SetTrendAxis();
    if (graphWnd_) {
        graphWnd_->RefreshGraphs(false);
        graphWnd_->Invalidate();
    }
    // The trend rows show dates in the user's format: built again, same row selected.
    if (MySelectDlg* trends = List2(); trends && trends->GetId() == kTrendList && trends->GetCount() > 0) {
        // Remembered by position because the list is built anew; for the same reason List2() is
        // asked again afterwards instead of using the old pointer.
        const unsigned selected = trends->GetCurIndex();
        BuildTrendList();
        if (MySelectDlg* rebuilt = List2(); rebuilt && rebuilt->GetCount() > 0)
            rebuilt->SelectCell(std::min(selected, rebuilt->GetCount() - 1), true);
    }
}

void ScreenModulAnalyser::OnGraphPropertiesChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void ScreenModulAnalyser::OnSensorsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

// ---- list notifications (1 Enter, 2 Escape, 3 Left, 4 Right) ----

void ScreenModulAnalyser::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    (void)id, (void)index;
    // lp tells which list reports and wp what was pressed. Lists that are not this screen's own
    // fall through to the base class.
    const int code = static_cast<int>(wp);
    if (lp == kProjectList) {
        if (code == 1 || code == 4) {
            // The row's text is the project name, and the screen changes only if the project could
            // be opened.
            if (!text.empty() && OpenProjectByName(text)) ShowOpenedProject();
        } else if (code == 2) {
            OnCloseKey();
        }
        return;
    }
    if (lp == kItemList) {
        if (Engine()) {
            // While measuring, Enter is first offered to OnContinueKey and triggers only if that
            // declines. Escape stops the measurement; Left and Right are ignored, so the list
            // cannot navigate away under a running engine.
            if (code == 1 && !OnContinueKey()) PressControlButton();
            if (code == 2) StopMeas();
            return;
        }
        OnItemListNotify(code);
        return;
    }
    Screen::OnList1Command(wp, lp, id, index, text);
}

void ScreenModulAnalyser::OnList2Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    if (lp == kPresetList) {
        OnPresetListNotify(static_cast<int>(wp));
        return;
    }
    if (lp == kRecordList || lp == kRecordListToDisc) {
        // Both record lists share one handler, so the list id goes along to tell them apart.
        OnRecordListCommand(static_cast<int>(lp), static_cast<int>(wp), text);
        return;
    }
    if (lp == kTrendList) {
        OnTrendListNotify(static_cast<int>(wp));
        return;
    }
    Screen::OnList2Command(wp, lp, id, index, text);
}

// ---- the status line ----

std::string ScreenModulAnalyser::SpeedValuesText() const {
    if (!analyzer_.GetSet()) return {};
    // BindSpeed is not const, hence the cast; the entry is only read here.
    const SpeedEntry& speed = const_cast<Analyzer&>(analyzer_).BindSpeed();
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    // Each known value becomes one part and unknown ones add none, so the separators at the end
    // fall only between parts that exist.
    std::vector<std::string> parts;
    // Linear speed: the entered surface speed in the user's unit, or the
    // undefined text while the place waits for one.
    const k2200::ValueWithUnit& active = speed.GetActive();
    // Records that a linear speed, or its undefined text, was written, because only then is a
    // missing diameter worth reporting below.
    bool linearShown = false;
    if (active.IsAbove(0) && active.IsVelocity()) {
        parts.push_back("LS: " + active.ConvertTo(globals.GetLinearSpeedUnit()).ToText(3, true, false, false));
        linearShown = true;
    } else if (speed.IsLinear() && speed.HasPlace() && !active.IsAbove(0)) {
        parts.push_back("LS: " + texts::MeasDlg.Undef);
        linearShown = true;
    }
    // A known diameter is shown in any case. An unknown one is reported only beside a linear speed
    // of a place, which cannot be used without it.
    const k2200::ValueWithUnit diameter = speed.GetDiameter();
    if (diameter.IsAbove(0))
        parts.push_back("D: " + diameter.ToText(3, true, false, false));
    else if (linearShown && speed.HasPlace())
        parts.push_back("D: " + texts::MeasDlg.Undef);
    // A known speed takes precedence; the undefined text appears only when none is known and one
    // is needed. The value is held in Hz and converted to the user's unit, so 25 Hz reads as 1500
    // in revolutions per minute. fromPlace adds a note in brackets on where it comes from.
    const auto [hz, fromPlace] = speed.GetSpeedHz();
    if (hz > 0) {
        const k2200::Unit unit(static_cast<uint32_t>(globals.speedUnit), k2200::kNoPrefix);
        std::string text = k2200::format("%s: %s", texts::Common.Speed.c_str(),
                                         k2200::ValueWithUnit(hz, k2200::kHz).ConvertTo(unit).ToText(3, true, false, false).c_str());
        if (fromPlace) text += " (" + texts::MeasDlg.DataTypeKorim + ")";
        parts.push_back(text);
    } else if (speed.NeedsSpeed()) {
        parts.push_back(k2200::format("%s: %s", texts::Common.Speed.c_str(), texts::MeasDlg.Undef.c_str()));
    }
    std::string out;
    // Puts the separator before each part except the first: "LS: a" and "D: b" give "LS: a; D: b".
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

void ScreenModulAnalyser::UpdateStatusBar() {
    // During a measurement this function leaves the bar alone, and before the bar is created there
    // is nothing to write to.
    if (Engine() || !TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    std::string title;
    if (HasOpenProject()) {
        const k2200::k2200_item* current = analyzer_.GetCurrentItem();
        // The path is shown while the current item is not a measuring place; at a place, or with
        // no current item, the project name stands instead.
        title = current && current->Kind() != k2200::kItemMeasPlace ? analyzer_.GetCurrentPath()
                                                                   : analyzer_.GetProjectName();
    } else if (moduleName_) {
        title = *moduleName_;
    }
    std::string values;
    if (graphWnd_ || (List1() && List1()->GetId() == kItemList)) values = SpeedValuesText();
    if (mode == 1) {
        // In mode 1 the title and the values share the first field. Without values that field is
        // not written here.
        if (!values.empty()) TopBar().SetPaneText(title + "; " + values, 0, CMyStatusBar::kLeft);
    } else {
        // Only in mode 0 with a list open does the first field keep its text.
        if (mode != 0 || !(List1() || List2())) TopBar().SetPaneText(title, 0, CMyStatusBar::kLeft);
        std::string right;
        if (graphWnd_) {
            if (ShowsHistoryView())
                right = HistoryStatusText();
            else
                right = values.empty() ? texts::Analyzer.Actual : texts::Analyzer.Actual + "; " + values;
        } else {
            right = values;
        }
        // Written even when empty, so that values from an earlier state do not stay in the last
        // field.
        TopBar().SetLastPaneValue(right);
    }
    // A test run shows its wait in the first field.
    if (testRun_) TopBar().SetPaneText(testRun_->DelayText(), 0, CMyStatusBar::kLeft);
}
