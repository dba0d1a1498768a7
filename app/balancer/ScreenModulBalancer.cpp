// The balancer screen's start-up, its projects and project list, the keys
// per state, menus 1 and 3, the status line and the registration.
#include "app/balancer/ScreenModulBalancer.h"

#include <algorithm>

#include "app/shell/ShellScreen.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "modules/balancing/BalancerBasePicture.h"
#include "modules/balancing/BalancerConverter.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/Time.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/text/TextLines.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/BalancerDlgs.h"
#include "ui/text/DateTexts.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// A disabled entry is still added, only not selectable, so the menu shows the same rows whether or
// not a command applies.
void bal_add_entry(MyListBox& menu, const std::string& label, int id, bool enabled) {
    MyListItem row;
    row.label = label, row.id = id, row.selectable = enabled;
    menu.AddItem(row);
}

} // namespace

// The static set is built on the first call and handed out by reference, so a dialog replaced by a
// caller stays replaced for later calls too.
ScreenModulBalancer::SettingsDialogs& ScreenModulBalancer::Dialogs() {
    static SettingsDialogs dialogs{
        [](k2200::BalancerSettings& s, std::vector<k2200::PlaneMapEntry>& planes) {
            // Each opening gets a new picture, whose ownership passes to the dialog.
            return RunBalBasicDialog(s, planes, std::make_unique<k2200::BalancerBasePicture>());
        },
        [](k2200::BalancerSettings& s) { return RunBalUnitsDialog(s, true); },
        [](const k2200::ProjectBalancer& p, k2200::BalancerSettings& s) { return RunBalRotorDialog(p, s); },
    };
    return dialogs;
}

ScreenModulBalancer::ScreenModulBalancer() = default;

ScreenModulBalancer::~ScreenModulBalancer() {
    // The engine reads the job's buffers: it ends before the job goes.
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    // job_ is a member, so it is destroyed only after this body has run; the engine and the window
    // that work on it are both gone by then.
    ReleaseEngine();
    measWnd_.reset();
}

// Modal: the call returns once the box is answered. A result other than Yes counts as No.
bool ScreenModulBalancer::Ask(const std::string& question) {
    return CMsgDlg(question, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes;
}

// ---- start-up ----

void ScreenModulBalancer::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    projectFolder_ = AppPaths::BalancerDir();
    // The folder has to exist before the import below writes into it.
    k2200::make_dirs(projectFolder_);
    if (utils::IsFlashImportEnabled()) {
        k2200::app_log().Log(0, "importing from flash...");
        // The job takes the disc folder's name and finds the disc itself.
        datadisc::ImportFilesFromDataDisc(kDiscFolder, projectFolder_);
        k2200::app_log().Log(0, "imported");
    }
    SetFocus();
}

// A start project that opens goes straight to its run. With no name, a refused name or a failed
// open, the screen falls back to the project list.
void ScreenModulBalancer::OnScreenOpened() {
    bool opened = false;
    if (!startArgument.empty()) {
        // The name comes from the start command: one entry of the project folder only.
        if (!k2200::is_safe_name(startArgument)) {
            // Only this copy is cleaned up, for the log line. The refused name is not opened under
            // its corrected spelling.
            std::string shown = startArgument;
            k2200::make_valid_file_name(shown);
            k2200::app_log().Logf(0, "ScreenModulBalancer: start project name refused (%s)", shown.c_str());
        } else if (OpenProject(startArgument)) {
            AfterOpen();
            opened = true;
        }
    }
    // A converted old project has its list already, with its row chosen.
    if (!opened && !ShownProjectList()) FillProjectList();
    SetFocus();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::GetTitle(std::string& out) {
    out = HasOpenProject() ? GetProjectName() : texts::Moduls.Balancer;
}

std::string ScreenModulBalancer::GetProjectName() const { return HasOpenProject() ? job_.Project().GetName() : ""; }

bool ScreenModulBalancer::IsMeasuring() const { return Engine() != nullptr; }

// Gives -1 without a window, so comparisons with 0 (run screen) and 1 (result screen) both fail
// and no null check is needed at the call.
int ScreenModulBalancer::View() const { return measWnd_ ? measWnd_->View() : -1; }

bool ScreenModulBalancer::IsTrialRunNow() const { return job_.Project().IsTrialRun(CurrentRun()); }

bool ScreenModulBalancer::CurrentRunComplete() const { return job_.Project().IsRunComplete(CurrentRun()); }

bool ScreenModulBalancer::SlidingBlocks() const {
    return job_.Project().GetSettings().correctionMethod == k2200::kCorrectionEqualWeights;
}

// The instrument's counting direction is taken over only while no run holds data. Once one does,
// the project keeps its own direction, so angles already recorded keep their meaning.
void ScreenModulBalancer::AdoptAngleCounting() {
    if (!HasOpenProject() || job_.Project().AnyRunHasData()) return;
    job_.SetAngleDirection(InstrumentGlobals::Global().GetAnglesCounting());
}

// ---- projects ----

bool ScreenModulBalancer::OpenProject(const std::string& name) {
    // Cleared before the name is checked, so a refused or failed open drops the pending trial run
    // as well.
    trialRunPending_ = false;
    // Only one entry of the project folder is ever opened.
    if (!k2200::is_safe_name(name)) {
        k2200::app_log().Log(0, "ScreenModulBalancer: project name refused");
        MsgBox(texts::Messages.CannotOpen, k2200::InterfaceErrorToText(12));
        return false;
    }
    bool oldFormat = false;
    std::vector<std::string> errors;
    bool ok = false;
    {
        // The block ends the busy display before a question or message box can come up.
        utils::BusyScope busy(texts::Messages.Loading);
        // A failure comes in two kinds: oldFormat set leads to the offer to convert, otherwise the
        // collected error lines are shown.
        ok = job_.Open(projectFolder_, name, oldFormat, errors);
    }
    if (ok) {
        k2200::app_log().Logf(0, "project \"%s\" opened", name.c_str());
        return true;
    }
    if (oldFormat) {
        if (Ask(texts::Messages.Convert)) {
            // The converter is given the addresses of the dialog and of these defaults, and the
            // dialog that of the converter, so all three must live until DoModal returns.
            const k2200::BalancerSettings defaults = InstrumentGlobals::Global().GetBalancerSettings();
            GuiLongProcessDlg dlg;
            k2200::BalancerConverter converter(projectFolder_, name, &dlg, &defaults);
            dlg.SetJob(texts::Messages.Converting, &converter);
            dlg.DoModal();
            FillProjectList();
            // The row is chosen again by name, because filling the list anew loses the earlier
            // selection.
            if (MySelectDlg* list = ShownProjectList()) list->SelectCellByText(name);
        }
        // False even after a conversion: no project is open yet, and the user opens the converted
        // one from the list.
        return false;
    }
    MsgBoxLines(texts::Messages.CannotOpen, errors);
    return false;
}

// Expects a project that OpenProject has just opened, and does nothing without one. A project
// without runs gets the basic settings dialog first, and this method then creates no measurement
// window.
void ScreenModulBalancer::AfterOpen() {
    if (!HasOpenProject()) return;
    AdoptAngleCounting();
    if (job_.Project().RunCount() == 0) {
        OpenBasicSettings();
        return;
    }
    job_.Reset();
    // The window is built after the reset, so it starts from the reset job, and the run check
    // follows when the window is already up.
    CreateMeasWnd();
    CheckRun(false);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::DeleteMeasWnd() {
    measWnd_.reset();
    ClosePreview();
}

void ScreenModulBalancer::CreateMeasWnd() {
    UpdateWindow();
    {
        utils::BusyScope busy(texts::Messages.LoadingBitmaps);
        // The old window and its preview go first. If Create fails below, measWnd_ therefore stays
        // empty, and callers must test it after this call.
        DeleteMeasWnd();
        auto wnd = std::make_unique<BalancerMeasWnd>();
        plat::Rect rect = GetWorkRect();
        GetPlacedRect(rect, rect);
        if (!wnd->Create(this, job_, rect, 0)) return;
        measWnd_ = std::move(wnd);
        PlaceWindow(measWnd_.get(), rect);
    }
    // Outside the busy block, since Refresh can also give the user the trial-weight instructions.
    Refresh();
}

void ScreenModulBalancer::Refresh() {
    if (measWnd_) measWnd_->Refresh();
    GiveTrialInstructions();
}

// Takes things down from the outside in: countdown, engine display, engine, lists and other open
// boxes, measurement window, and the job last. It may be called with no project open; the early
// steps still run and it stops at the check.
void ScreenModulBalancer::CloseProject() {
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    CloseAll();
    DeleteMeasWnd();
    if (!HasOpenProject()) return;
    // Name and modified state are read before the job closes, because GetProjectName gives an
    // empty text afterwards. The copy to the data disc is made from the name once the job is
    // closed.
    const std::string name = GetProjectName();
    const bool modified = job_.Modified();
    job_.Close();
    if (modified) ExportToDataDisc(name);
}

void ScreenModulBalancer::Close(bool force) {
    (void)force;
    // Closing asks nothing here, so a forced close and a normal one take the same path.
    CloseProject();
}

void ScreenModulBalancer::BackToList() {
    if (!HasOpenProject()) return;
    // Kept for choosing the row again, as the project has no name once it is closed.
    // FillProjectList calls CloseProject again, which then finds nothing open.
    const std::string name = GetProjectName();
    CloseProject();
    FillProjectList();
    if (MySelectDlg* list = ShownProjectList()) list->SelectCellByText(name);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::GoToRun(int run) {
    // Moves backwards only. With run 3 current and 1 asked for, it steps back until run 1 is
    // current; asked for run 3 or later it does nothing. It also ends when the job refuses to go
    // back, so it cannot loop forever.
    while (CurrentRun() > run && job_.PreviousRun()) {
    }
}

// ---- the project list ----

MySelectDlg* ScreenModulBalancer::ShownProjectList() const {
    // The first list slot can hold other lists too, so the id decides. The menu code takes null to
    // mean that the project commands do not apply.
    MySelectDlg* list = List1();
    return list && list->GetId() == kProjectList ? list : nullptr;
}

// Showing the list ends an open project, including its running measurement and its export to the
// disc. Callers that need the project's name must save it first.
void ScreenModulBalancer::FillProjectList() {
    CloseProject();
    utils::BusyScope busy(texts::Messages.Loading);
    MySelectDlg* list = OpenProjectList1(kProjectList, &texts::MenuProject.ProjectList, &texts::Menu.Project);
    if (!list) return;
    // Repeated from the start-up, in case the folder has gone since then.
    k2200::make_dirs(projectFolder_);
    // Projects are files: folders are not listed, unfinished ".err" files go with the listing.
    std::vector<k2200::DirEntry> entries;
    k2200::list_valid_files(entries, projectFolder_, "*");
    std::vector<std::string> names;
    for (const k2200::DirEntry& e : entries) names.push_back(e.name);
    utils::SortStrings(names);
    // Only the names are sorted, so each one is looked up again for its time. The names came from
    // these same entries, so the search finds a match and its result is used without a check.
    for (const std::string& name : names) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const k2200::DirEntry& e) { return e.name == name; });
        plat::FileTime local = 0;
        // If the conversion to local time fails, the row shows the UTC time instead of being
        // dropped.
        if (!plat::utc_to_local(found->writeTime, local)) local = found->writeTime;
        list->AddItem(name, 0, std::string(), std::string(), ui::FileTimeToText(local));
    }
    RefreshList();
}

void ScreenModulBalancer::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    const int code = static_cast<int>(wp);
    // lp carries the id of the list that sent the command; the base class handles the other lists.
    if (lp != kProjectList) {
        Screen::OnList1Command(wp, lp, id, index, text);
        return;
    }
    if (code == 1 || code == 4) {
        if (text.empty()) return;
        // A copy, because text belongs to the caller and the list it came from is closed or
        // rebuilt below.
        const std::string name = text;
        if (HasOpenProject()) CloseProject();
        // The list is closed only once the project is open. After a failure it is filled again,
        // which also shows a project converted meanwhile, and the cursor returns to the tried
        // name.
        if (OpenProject(name)) {
            // The screen takes the keys again.
            CloseList1(true);
            AfterOpen();
        } else {
            FillProjectList();
            if (MySelectDlg* list = ShownProjectList()) list->SelectCellByText(name);
        }
        UpdateKeys();
        UpdateStatusBar();
    } else if (code == 2) {
        CloseScreen();
    }
}

// ---- soft buttons ----

void ScreenModulBalancer::SetupKeys() {
    // While notifications are up they own the buttons, and nothing below may overwrite them.
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = Engine() != nullptr;
    if (!measuring) {
        // Button 5 names the innermost thing open: the second list, else the first list, else the
        // measurement window. With a second list it is only a title and stays disabled.
        if (List2())
            p.SetButton(5, nullptr, List2()->title, 0);
        else if (List1())
            p.SetButton(5, nullptr, List1()->title, 1);
        else if (measWnd_)
            p.SetButton(5, nullptr, &texts::Moduls.Balancer, 1);
        p.SetButtonEnabled(5, List2() ? 0 : 1);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        if (HasOpenProject())
            p.SetButton(7, nullptr, &texts::Menu.BalancerSettings, 1);
        else
            p.SetButtonEnabled(7, 0);
        p.SetButton(9, nullptr, HasOpenProject() ? &texts::Menu.CloseProject : &texts::Menu.MainScreen, 1);
    } else {
        // The menus and settings are out of reach during a measurement, so the job cannot be
        // changed through these buttons while the engine reads its buffers.
        for (int b : {5, 6, 7, 8, 9}) p.SetButtonEnabled(b, 0);
    }
    // What lies in front decides the remaining buttons: a menu before a list, a list before the
    // measurement window.
    if (MenuBox()) {
        SetupMenuSoftKeys();
        return;
    }
    if (List1() || List2()) {
        SetupListSoftKeys();
        return;
    }
    PreviewStrip* layer = GetPreviewLayer();
    if (!layer || !layer->IsActive()) ShowInfoTexts(false);
    // Every button of this group first gets its label in the disabled state, and the cases below
    // enable only what they allow. A new case therefore starts with these buttons off, not with
    // those of the state before.
    p.SetButton(0, nullptr, &texts::Buttons.EditTrial, 0);
    p.SetButton(1, nullptr, &texts::Buttons.EnterDF, 0);
    p.SetButton(3, nullptr, &texts::Buttons.Edit, 0);
    p.SetButton(4, nullptr, nullptr, 0);
    p.SetButton(12, &BtnIconStart, measWnd_ ? &texts::Buttons.Start : &texts::Buttons.Ok, 0);
    p.SetButton(10, &BtnIconRight, nullptr, 0);
    p.SetButton(11, &BtnIconLeft, nullptr, 0);
    p.SetButton(13, &BtnIconDown, nullptr, 0);
    p.SetButton(14, &BtnIconUp, nullptr, 0);
    if (layer && layer->IsActive()) {
        p.SetButtonEnabled(4, 1);
        p.SetButtonEnabled(12, 1);
        return;
    }
    if (measuring) {
        p.SetButton(2, &BtnIconStop, &texts::Buttons.Stop, 1);
        p.SetButtonEnabled(4, layer ? 1 : 0);
        return;
    }
    if (!measWnd_) {
        p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
        return;
    }
    p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
    p.SetButtonEnabled(4, layer ? 1 : 0);
    // The same condition as in OnArrowKey: the user leaves a run downwards only when it is
    // complete.
    p.SetButtonEnabled(13, CurrentRunComplete() ? 1 : 0);
    if (View() == 0) {
        const bool trial = IsTrialRunNow();
        p.SetButtonEnabled(0, trial ? 1 : 0);
        p.SetButtonEnabled(1, trial ? 1 : 0);
        p.SetButtonEnabled(3, 1);
        // Point 0 is A and point 1 is B, so just one of the two side arrows is on: at point 0 the
        // right one, at point 1 the left one.
        p.SetButtonEnabled(10, job_.MeasuredPoint() == 0 ? 1 : 0);
        p.SetButtonEnabled(11, job_.MeasuredPoint() == 1 ? 1 : 0);
        p.SetButtonEnabled(12, 1);
        p.SetButtonEnabled(14, CurrentRun() > 0 ? 1 : 0);
    } else {
        // From the result screen there is a step back even in run 0, namely to that run's own
        // screen.
        p.SetButtonEnabled(14, 1);
    }
}

// ---- instrument keys ----

void ScreenModulBalancer::UpdateKeyBar() {
    if (HwKeysHeld(true)) return;
    KeyPanel& panel = KeyPanel::Global();
    if (MenuBox()) {
        SetupMenuHwKeys();
        return;
    }
    const bool measuring = Engine() != nullptr;
    const bool list = List1() || List2();
    // Keys 6-9: Balancer, the framework's key 7, Balancer Settings, MENU.
    const auto functionKeys = [&] {
        // With a list open, key 6 keeps what the list's own set-up gave it.
        if (!list) panel.SetKey(6, &texts::Moduls.Balancer, measWnd_ && !measuring ? 1 : 0, nullptr, &menuKey1Cmd);
        panel.SetKey(8, &texts::Menu.BalancerSettings, measWnd_ && !measuring ? 1 : 0, nullptr, &menuKey3Cmd);
        panel.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
    };
    if (list) {
        SetupListHwKeys(true);
        SetupListFunctionKeys();
        // Called after the list's function keys, so that keys 8 and 9 end up with this screen's
        // commands.
        functionKeys();
        keysSet = true;
        return;
    }
    if (measuring) {
        functionKeys();
        // Key 0 and Esc carry the same command, which OnEscKey turns into a stop while the engine
        // exists.
        panel.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &escKeyCmd);
        for (int k : {1, 2, 3, 4, 5}) panel.ClearKey(k);
        for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown, KeyPanel::kEnter})
            panel.ClearKey(k);
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        keysSet = true;
        return;
    }
    if (!measWnd_) {
        // Without a window there is nothing to start or edit, so Esc is the only key set again
        // after the layer is cleared.
        panel.ClearLayer();
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        keysSet = true;
        return;
    }
    functionKeys();
    for (int k : {1, 2, 3, 4, 5}) panel.ClearKey(k);
    panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    // In run 0 the key is off on the run screen but on in the result screen, which can still go
    // back to the run.
    panel.SetKey(KeyPanel::kUp, nullptr, View() == 1 || CurrentRun() > 0 ? 1 : 0, &BtnIconUp, &upKeyCmd);
    panel.SetKey(KeyPanel::kDown, nullptr, CurrentRunComplete() ? 1 : 0, &BtnIconDown, &downKeyCmd);
    if (View() == 0) {
        const bool trial = IsTrialRunNow();
        panel.SetKey(0, &texts::Buttons.Start, 1, nullptr, &enterKeyCmd);
        // Key 1 makes the same choice as OnF10Key. Sliding blocks can be edited in every run, a
        // trial weight only in a trial run.
        if (SlidingBlocks())
            panel.SetKey(1, &texts::Buttons.EditSlidingBlocks, 1, nullptr, &f10KeyCmd);
        else
            panel.SetKey(1, &texts::Buttons.EditTrial, trial ? 1 : 0, nullptr, &f10KeyCmd);
        panel.SetKey(2, &texts::Buttons.EnterDF, trial ? 1 : 0, nullptr, &tabKeyCmd);
        panel.SetKey(3, &texts::Buttons.Edit, 1, nullptr, &f2KeyCmd);
        panel.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &enterKeyCmd);
        panel.SetKey(KeyPanel::kLeft, nullptr, job_.MeasuredPoint() == 1 ? 1 : 0, &BtnIconLeft, &leftKeyCmd);
        panel.SetKey(KeyPanel::kRight, nullptr, job_.MeasuredPoint() == 0 ? 1 : 0, &BtnIconRight, &rightKeyCmd);
    } else {
        // The result screen has nothing to start: key 0 stays empty.
        panel.ClearKey(0);
        for (int k : {KeyPanel::kEnter, KeyPanel::kLeft, KeyPanel::kRight}) panel.ClearKey(k);
    }
    keysSet = true;
}

// ---- menus ----

void ScreenModulBalancer::FillMenu1(MyListBox& menu) {
    if (MySelectDlg* list = ShownProjectList()) {
        const bool rows = list->GetCount() > 0;
        const bool checked = list->HasCheckedCell();
        bool anyData = false;
        if (rows) {
            // Checked rows outrank the cursor: with rows 1 and 3 checked only these two are looked
            // at, with none checked only the current row. The search ends at the first project
            // with data, as one is enough to enable the clearing.
            for (unsigned i = 0; i < list->GetCount() && !anyData; ++i) {
                const bool chosen = checked ? list->IsCellChecked(i) : i == list->GetCurIndex();
                if (chosen) anyData = k2200::ProjectBalancer::HasData(projectFolder_, list->GetCellText(i));
            }
        }
        bal_add_entry(menu, texts::MenuProject.New, 1, true);
        // Copy and Rename work on a single project, so they are off as soon as a row is checked.
        // Delete also takes several.
        bal_add_entry(menu, texts::MenuProject.Copy, 5, rows && !checked);
        bal_add_entry(menu, texts::MenuProject.Rename, 6, rows && !checked);
        bal_add_entry(menu, texts::MenuProject.Delete, 7, rows);
        bal_add_entry(menu, texts::MenuProject.ClearData, 8, anyData);
        if (utils::IsFlashImportEnabled()) bal_add_entry(menu, texts::MenuProject.Export, 11, rows);
        return;
    }
    if (!HasOpenProject()) return;
    bal_add_entry(menu, texts::MenuBalancer.BalancingReport, 35, true);
    bal_add_entry(menu, texts::MenuBalancer.BalancingReport + " (csv)", 53, true);
    bal_add_entry(menu, texts::MenuBalancer.BalancingVectors, 36, true);
    bal_add_entry(menu, texts::MenuBalancer.TotalMass, 37, true);
    // The entries for each plane change a calculated correction, so they appear only on the result
    // screen.
    if (View() != 1) return;
    const k2200::ProjectBalancer& project = job_.Project();
    for (int i = 0; i < Planes(); ++i) {
        std::string text;
        int id = 0;
        // With more than two positions the user picks the pair that takes the weight; with two or
        // fewer, the angles of the split. In both cases the entry turns into its undo once a
        // choice is stored for this run.
        if (project.GetPositionCount(i) > 2) {
            const bool chosen = project.HasPositionPair(CurrentRun(), i);
            text = chosen ? texts::Balancer.SetDefaultComponents : texts::Balancer.ChangeComponents;
            // The id is a base plus the plane index, which OnMenu1Command subtracts again: a
            // chosen pair in the second plane gives 46 + 1 = 47 and arrives as plane 1. The bases
            // lie two apart, so an index of 2 would run into the next command.
            id = chosen ? 46 + i : 42 + i;
        } else {
            const bool split = project.HasFixedAngles(CurrentRun(), i);
            text = split ? texts::Balancer.SetDefaultAngle : texts::Balancer.SplitCorrectionWeight;
            id = split ? 44 + i : 40 + i;
        }
        if (Planes() > 1) text += " (" + texts::Balancer.Plane + " " + std::to_string(i + 1) + ")";
        bal_add_entry(menu, text, id, true);
    }
}

// These ids count for menu 3 alone. Id 11 is the export in menu 1, and the separate handlers keep
// the two apart.
void ScreenModulBalancer::FillMenu3(MyListBox& menu) {
    if (!HasOpenProject()) return;
    bal_add_entry(menu, texts::MenuBalancerSettings.BasicSettings, 11, true);
    bal_add_entry(menu, texts::MenuBalancerSettings.UnitsSettings, 12, true);
    bal_add_entry(menu, texts::MenuBalancerSettings.RotorSettings, 13, true);
}

void ScreenModulBalancer::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    // Both states are taken before the command runs, because a command may itself open or close a
    // project. An id that does not fit the state is ignored.
    const bool projects = ShownProjectList() != nullptr;
    const bool open = HasOpenProject();
    switch (id) {
    case 1: if (projects) OnNewProject(); break;
    case 5: if (projects) OnCopyProject(); break;
    case 6: if (projects) OnRenameProject(); break;
    case 7: if (projects) OnDeleteProjects(); break;
    case 8: if (projects) OnClearProjects(); break;
    case 11: if (projects) OnExportProjects(); break;
    case 35: if (open) WriteRtfReport(); break;
    case 53: if (open) WriteCsvProtocol(); break;
    case 36: if (open) ShowBalancingVectors(); break;
    case 37: if (open) ShowTotalMass(); break;
    case 40: case 41: if (open) SplitCorrectionWeight(id - 40); break;
    case 42: case 43: if (open) ChangeComponents(id - 42); break;
    case 44: case 45: if (open) SetDefaultAngle(id - 44); break;
    case 46: case 47: if (open) SetDefaultComponents(id - 46); break;
    default: break;
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::OnMenu3Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    if (!HasOpenProject()) return;
    switch (id) {
    case 11: OpenBasicSettings(); break;
    case 12: OpenUnitsSettings(); break;
    case 13: OpenRotorSettings(); break;
    default: break;
    }
}

// ---- key slots ----

bool ScreenModulBalancer::OnCloseKey() {
    if (HasOpenProject()) {
        // During a measurement the key is swallowed without effect; the measurement has to be
        // stopped first.
        if (!Engine()) BackToList();
        return true;
    }
    return Screen::OnCloseKey();
}

bool ScreenModulBalancer::OnEnterKey() {
    // A notification uses up the key press, so closing it does not start a measurement at the same
    // time.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get(); gui && gui->HasNotification()) {
        gui->CloseNotifications();
        return true;
    }
    if (!measWnd_) return false;
    if (View() == 0) StartRunMeas();
    // On the result screen Enter does nothing but still counts as handled.
    return true;
}

bool ScreenModulBalancer::OnEscKey() {
    // One press goes back one level: it stops the measurement, the next returns to the list, and
    // without a project the key is left to the caller.
    if (Engine()) {
        StopMeas();
        return true;
    }
    if (!HasOpenProject()) return false;
    return OnCloseKey();
}

bool ScreenModulBalancer::OnTabKey() {
    // Where typing is not possible the key is still reported as handled, so it has no other effect
    // on this screen.
    if (measWnd_ && View() == 0 && !Engine()) EnterDynamicFactors();
    return true;
}

bool ScreenModulBalancer::OnF2Key() {
    if (measWnd_ && View() == 0 && !Engine()) EditRunValues();
    return true;
}

bool ScreenModulBalancer::OnF3Key() {
    if (PreviewStrip* strip = GetPreviewLayer()) strip->Activate(!strip->IsActive());
    UpdateKeys();
    return true;
}

bool ScreenModulBalancer::OnF10Key() {
    if (!measWnd_ || View() != 0 || Engine()) return true;
    if (SlidingBlocks())
        EnterSlidingBlocks();
    else if (IsTrialRunNow())
        EnterTrialWeight();
    return true;
}

bool ScreenModulBalancer::OnArrowKey(int vk) {
    if (!HasOpenProject() || Engine()) return false;
    // An active preview strip needs the arrows for itself, so they are passed on unhandled.
    if (PreviewStrip* strip = GetPreviewLayer(); strip && strip->IsActive()) return false;
    if (!measWnd_) return false;
    switch (vk) {
    case plat::VK_DOWN:
        // Leaving by break still updates the keys and reports the arrow as handled.
        if (!CurrentRunComplete()) break;
        // Next returns false when there is nowhere further to go, and only then does the message
        // appear.
        if (measWnd_->Next())
            CheckRun(true);
        else
            MsgBox(texts::BalancerError.NoMoreRuns, std::string());
        break;
    case plat::VK_UP:
        if (measWnd_->Previous()) Refresh();
        break;
    case plat::VK_RIGHT:
        if (View() == 0 && job_.MeasuredPoint() == 0) measWnd_->SelectPointB();
        break;
    case plat::VK_LEFT:
        if (View() == 0 && job_.MeasuredPoint() == 1) measWnd_->SelectPointA();
        break;
    default: return false;
    }
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

void ScreenModulBalancer::OnMeasSettingsChanged() {
    if (PreviewStrip* strip = GetPreviewLayer()) strip->Refresh();
}

void ScreenModulBalancer::OnGlobalsChanged() {
    // Comes before the window is rebuilt, so the new window already works with the adopted
    // direction.
    AdoptAngleCounting();
    if (!measWnd_) return;
    // The rebuilt window is a new object, so the view is saved here and set again. The second
    // check is needed because CreateMeasWnd can leave no window behind.
    const int view = measWnd_->View();
    CreateMeasWnd();
    if (measWnd_) {
        measWnd_->SetView(view);
        measWnd_->Refresh();
    }
}

void ScreenModulBalancer::OnGraphPropertiesChanged() { OnGlobalsChanged(); }

void ScreenModulBalancer::OnSensorsChanged() {
    if (measWnd_) PlaceWindow(measWnd_.get(), plat::Rect{});
}

// ---- the status line ----

std::string ScreenModulBalancer::RunTitle() const {
    const int run = CurrentRun();
    const int planes = Planes();
    if (run == 0) return texts::Balancer.InitialRunx;
    // Run numbers map to titles by the plane count. With two planes, run 0 is the initial run, 1
    // and 2 are trial runs 1 and 2, and run 3 is correction run 3 - 2 = 1. With one plane the
    // single trial run carries no number.
    if (run <= planes)
        return planes == 1 ? texts::Balancer.TrialRunx
                           : k2200::format("%s %d", texts::Balancer.TrialRunx.c_str(), run);
    return k2200::format("%s %d", texts::Balancer.CorrectionRunx.c_str(), run - planes);
}

void ScreenModulBalancer::UpdateStatusBar() {
    // Updates can arrive before the bar has been created.
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 1) return;
    // With a list open and mode 0 the left pane keeps its text. It also stays as it is when a
    // project is open without a window, while the last pane gets the project name in both cases,
    // empty without a project.
    if (!(List1() || List2()) || mode != 0) {
        if (!HasOpenProject())
            TopBar().SetPaneText(std::string(), 0, CMyStatusBar::kLeft);
        else if (measWnd_)
            TopBar().SetPaneText(View() == 1 ? texts::Balancer.Result : RunTitle(), 0, CMyStatusBar::kLeft);
    }
    TopBar().SetLastPaneValue(GetProjectName());
}

// ---- registration ----

void RegisterBalancerScreen() {
    shell::RegisterModuleScreen(ScreenModulBalancer::kModule, [] {
        // Each call builds a new screen. The explicit conversion makes the lambda return the base
        // pointer type instead of one to this class.
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulBalancer>());
    });
}
