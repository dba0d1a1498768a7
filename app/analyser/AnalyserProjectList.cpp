// The analyser screen's project list (its rows in the stored order, the
// "Notices" button, sorting alphabetically) and its commands (new, bump-test,
// copy, delete, clear data, clear checks), and the trend list of the open
// project. The folder work is in ProjectList.h; here are the questions, the
// list and its selection.
#include <algorithm>

#include "app/analyser/ItemList.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/BumpTestSettings.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/ResultCodes.h"
#include "settings/projects/ProjectManager.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/keys/KeyPanel.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

namespace {

bool ask_yes(const std::string& question) {
    return CMsgDlg(question, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes;
}

// Selects the row at position, or the nearest one left. With position 4 and three rows remaining,
// last is 2 and row 2 is selected; a negative position gives row 0.
void select_kept(MySelectDlg* list, int position) {
    // The count must not be zero below: it is unsigned, and subtracting one would wrap to a huge
    // index.
    if (!list || list->GetCount() == 0) return;
    const unsigned last = list->GetCount() - 1;
    list->SelectCell(position < 0 ? 0 : std::min(static_cast<unsigned>(position), last), true);
}

// The project list built again with the row at position (clamped) selected.
void rebuild_at(ScreenModulAnalyser& screen, int position) {
    // The build can return early, and it may replace the list, so the pointer is fetched
    // afterwards and its id checked before a row is selected.
    screen.BuildProjectList();
    MySelectDlg* list = screen.List1();
    select_kept(list && list->GetId() == ScreenModulAnalyser::kProjectList ? list : nullptr, position);
}

} // namespace

// The flags are tested in a fixed order, and Analyser is also the answer when none of them is set.
analyser::Variant ScreenModulAnalyser::GetVariant() const {
    return route_    ? analyser::Variant::Route
           : runup_  ? analyser::Variant::Runup
           : octave_ ? analyser::Variant::Octave
                     : analyser::Variant::Analyser;
}

// The first list can hold something other than projects, so its id decides. Callers must expect
// null.
MySelectDlg* ScreenModulAnalyser::ShownProjectList() const {
    MySelectDlg* list = List1();
    return list && list->GetId() == kProjectList ? list : nullptr;
}

// Passes back in first the position that the delete and clear commands hand to rebuild_at after
// the list was built again.
std::vector<std::string> ScreenModulAnalyser::ChosenProjects(int& first) const {
    return projectscreen::ChosenNames(ShownProjectList(), first);
}

// One locked project among the chosen ones is enough. Names that are not a plain folder entry are
// skipped before they are joined to a path.
bool ScreenModulAnalyser::ChosenProjectLocked() const {
    int first = 0;
    for (const std::string& name : ChosenProjects(first))
        if (k2200::is_safe_name(name) && k2200::ProjectAnalyser::IsLocked(projectFolder_, name)) return true;
    return false;
}

// Works like ChosenProjectLocked: the first chosen project with data settles the answer.
bool ScreenModulAnalyser::ChosenProjectHasData() const {
    int first = 0;
    for (const std::string& name : ChosenProjects(first))
        if (k2200::is_safe_name(name) && k2200::ProjectAnalyser::ProjectHasData(projectFolder_, name)) return true;
    return false;
}

// ---- the project list ----

void ScreenModulAnalyser::BuildProjectList() {
    // An open project is closed first (with the export question); a kept one keeps its view.
    if (!CanClose()) return;
    // Starts after CanClose, so a question asked there does not come up under the busy notice.
    utils::BusyScope busy(texts::Messages.Loading);
    // Enter opens a project; the list's Right key stays off.
    MySelectDlg* list = OpenProjectList1(kProjectList, listTitle_, itemWord_, false);
    if (!list) return;
    // Without a project folder the list stays empty, but its keys are still set up below.
    if (!projectFolder_.empty()) {
        k2200::make_dirs(projectFolder_);
        k2200::ProjectManagerForDirectories manager(projectFolder_, discFolderName_, nullptr);
        analyser::RowContext context;
        context.variant = GetVariant();
        context.fullScreen = InstrumentGlobals::Global().IsFullScreen();
        // The callback holds this and is used for the rows built in this call, while context is
        // alive.
        context.discCopyOwn = [this](const std::string& name) { return DiscCopyIsOwn(name); };
        // Sorted, then in the order the user gave the list (kept in the variant's sort file).
        const std::vector<std::string> names = sortOrder_.Load(GetSortFilePath(), analyser::ListProjects(manager, {}));
        for (const std::string& name : names) {
            const analyser::ProjectRow row = analyser::BuildProjectRow(projectFolder_, name, context);
            list->AddItem(row.label, 0, row.mark, std::string(), row.note, row.noticeMark);
        }
        // The order the user moves the rows into is stored when the list goes.
        list->SetOrderStore(&sortOrder_);
    }
    // The "Notices" button of the rows (instrument key 8).
    list->extraKeyShown = 1;
    // The list is given addresses here, so the text and the command must outlive it; a global text
    // and a member of the screen do.
    list->extraKeyText = &texts::MenuProject.Notices;
    list->extraKeyCommand = &noticesKeyCmd_;
    list->action = onProjectNotices_;
    RefreshList();
    UpdateKeys();
}

// Key 8 is left as it is when the top list has no action. Otherwise it is shown, and enabled only
// with at least one row and no checked rows.
void ScreenModulAnalyser::ShowNoticesKey() {
    MySelectDlg* list = TopList();
    if (!list || !list->extraKeyShown || !list->action) return;
    bool enabled = list->GetCount() > 0 && !list->HasCheckedCell();
    // The lock matters only for the project list; another list with an action is not tested for
    // it.
    if (enabled && list == ShownProjectList()) enabled = !ChosenProjectLocked();
    KeyPanel::Global().SetKey(8, list->extraKeyText, enabled ? 1 : 0, nullptr, &noticesKeyCmd_);
}

// Tests the conditions of ShowNoticesKey again instead of relying on the state in which the key
// was last drawn.
void ScreenModulAnalyser::OnNoticesKey() {
    MySelectDlg* list = TopList();
    if (!list || !list->action || list->GetCount() == 0 || list->HasCheckedCell()) return;
    if (list == ShownProjectList() && ChosenProjectLocked()) return;
    // The action may replace the list: a copy runs.
    const std::function<void()> action = list->action;
    // The call goes through the local copy, because the list may be gone before the action
    // returns, and its own function object with it.
    action();
}

void ScreenModulAnalyser::SortProjectsAlphabetically() {
    MySelectDlg* list = ShownProjectList();
    if (!list) return;
    // The text is remembered, not the position, since sorting moves the row.
    const std::string selected = list->GetCount() > 0 ? list->GetCurCellText() : std::string();
    // The list must not store its old order as it goes.
    list->SetOrderStore(nullptr);
    // Has to come before the rebuild, which loads the row order through sortOrder_ again.
    sortOrder_.Reset();
    BuildProjectList();
    if (MySelectDlg* rebuilt = ShownProjectList(); rebuilt && !selected.empty()) rebuilt->SelectCellByText(selected);
}

// Makes a project from the template of the given kind. The optional check runs on the template and
// the settings, and the optional create fills the new project from the same settings object, so
// what check writes there is what create reads.
void ScreenModulAnalyser::NewProject(int kind, const NewProjectCheck& check, const NewProjectCreate& create,
                                     bool bumpTest) {
    if (!ShownProjectList()) return;
    k2200::k2200_item top;
    const std::string* title = nullptr;
    if (!GetLevelTemplate(kind, bumpTest, top, nullptr, &title) || !title) return;
    k2200::BumpTestSettings settings(InstrumentGlobals::Global().unitsType);
    std::function<bool()> checkNow;
    // This callback and the fill below refer to locals by reference, so they may be called only
    // until NewProjectByName returns.
    if (check) checkNow = [&] { return check(top, settings); };
    analyser::CreateFill fill;
    if (create)
        fill = [&](k2200::ProjectAnalyser& project, const k2200::k2200_item& item) { create(project, item, settings); };
    // The bump test's text also serves when no module variant has set moduleName_, which would
    // otherwise be a null dereference.
    const std::string& base = bumpTest || !moduleName_ ? texts::Moduls.BumpTest : *moduleName_;
    const std::string name = analyser::NewProjectByName(projectFolder_, *title, base, top, checkNow, fill);
    // An empty name means that no project was made; the list and its selection stay as they are.
    if (name.empty()) return;
    UpdateProjectEntry(name);
    BuildProjectList();
    if (MySelectDlg* list = ShownProjectList()) list->SelectCellByTextOnly(name);
}

void ScreenModulAnalyser::AddBumpTestMeasToProject(k2200::ProjectAnalyser& project, const k2200::k2200_item& parent,
                                                   const k2200::BumpTestSettings& settings) {
    analyser::AddBumpTestMeasurements(project, parent, settings, InstrumentGlobals::Global().unitsType);
}

// CreateBumpTest gets the settings first, and AddBumpTestMeasToProject then turns them into
// measurements of the new project.
void ScreenModulAnalyser::NewBumpTestProject() {
    NewProject(
        k2200::kItemMeasPlace,
        [this](k2200::k2200_item& item, k2200::BumpTestSettings& settings) { return CreateBumpTest(item, settings); },
        [this](k2200::ProjectAnalyser& project, const k2200::k2200_item& top, const k2200::BumpTestSettings& settings) {
            AddBumpTestMeasToProject(project, top, settings);
        },
        true);
}

// Copies the one row under the cursor, so it does nothing while rows are checked.
void ScreenModulAnalyser::CopyProject() {
    MySelectDlg* list = ShownProjectList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    const analyser::ProjectKind kind = analyser::ReadProjectKind(projectFolder_, source);
    k2200::k2200_item top;
    const std::string* title = nullptr;
    // Only the title is needed from the template here; the content of the copy comes from the
    // source project.
    if (!GetLevelTemplate(static_cast<int>(kind.kind), kind.bumpTest, top, nullptr, &title) || !title) return;
    analyser::VariantProjects projects(GetVariant(), projectFolder_);
    const std::string name = analyser::CopyProjectByName(projects.Manager(), source, *title);
    if (name.empty()) return;
    UpdateProjectEntry(name);
    BuildProjectList();
    if (MySelectDlg* shown = ShownProjectList()) shown->SelectCellByTextOnly(name);
}

// The position in first is taken before the deletion and used after it. With first at 3 and three
// rows left, the selection lands on row 2.
void ScreenModulAnalyser::DeleteProjects() {
    int first = 0;
    const std::vector<std::string> names = ChosenProjects(first);
    if (names.empty()) return;
    if (!ask_yes(analyser::ChosenQuestion(names, texts::Messages.Delete, texts::Messages.DeleteItems))) return;
    // The copies on the data disc go together with the projects, not just the local folders.
    datadisc::DeleteItemsAndDiscCopies(analyser::ModuleFolderName(GetVariant()), projectFolder_, names);
    rebuild_at(*this, first);
}

void ScreenModulAnalyser::ClearProjectsData() {
    int first = 0;
    const std::vector<std::string> names = ChosenProjects(first);
    if (names.empty()) return;
    if (!ask_yes(analyser::ChosenQuestion(names, texts::Messages.Clear, texts::Messages.ClearItems))) return;
    // Declared outside the block so that the busy notice is gone before an error is shown.
    analyser::BatchResult result;
    {
        utils::BusyScope busy(texts::Messages.Clearing);
        result = analyser::ClearProjectsData(projectFolder_, names,
                                             [this](const std::string& name) { UpdateProjectEntry(name); });
    }
    if (result.code != k2200::RC_OK)
        MsgBoxLines(texts::Messages.CannotClearItem, {k2200::InterfaceErrorToText(result.code)});
    // Also done after an error, because some of the projects may already have been cleared.
    rebuild_at(*this, first);
}

// Unlike deleting and clearing data, this runs without asking first.
void ScreenModulAnalyser::ClearProjectsChecks() {
    int first = 0;
    const std::vector<std::string> names = ChosenProjects(first);
    if (names.empty()) return;
    analyser::ClearProjectsChecks(projectFolder_, names, [this](const std::string& name) { UpdateProjectEntry(name); });
    rebuild_at(*this, first);
}

// ---- the trend list ----

void ScreenModulAnalyser::BuildTrendList() {
    if (!HasOpenProject()) return;
    // The folders are read only when no names are held. A caller that has changed them on disc
    // must call ListHistoryFolders itself, as DeleteTrends does.
    if (analyzer_.GetHistoryNames().empty()) analyzer_.ListHistoryFolders();
    if (!OpenList2(kTrendList)) return;
    MySelectDlg* list = List2();
    if (!list) return;
    list->title = &texts::Analyzer.TrendList;
    list->f8Text = &texts::Menu.Trend;
    list->f8Enabled = 1;
    list->enterKeyEnabled = 1;
    list->escapeKeyEnabled = 1;
    list->SetMarkAllowed(true);
    list->okCaption = &texts::Buttons.Ok;
    list->cancelCaption = &texts::Buttons.Cancel;
    const std::vector<std::string>& names = analyzer_.GetHistoryNames();
    const std::string shown = analyzer_.GetHistoryProjectName();
    int selected = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string text = analyzer_.GetHistoryRowText(i);
        if (text.empty()) continue;
        // The row's id is its index in the history names, not its row number, because names
        // without text are skipped. With four names and the second skipped, the ids are 0, 2 and
        // 3. DeleteTrends looks the name up by this id.
        list->AddItem(text, static_cast<int>(i));
        // The row just added is the last one, so its number is the count less one: in the example
        // above, name 3 is row 2. The first match wins.
        if (selected < 0 && !shown.empty() && names[i] == shown) selected = static_cast<int>(list->GetCount()) - 1;
    }
    // Without a shown trend the last row is selected.
    if (list->GetCount() > 0) list->SelectCell(selected >= 0 ? static_cast<unsigned>(selected) : list->GetCount() - 1, true);
    RefreshList();
    UpdateKeys();
}

// Deletes the checked trends, or the one under the cursor when none is checked, and builds the
// list again near the old position.
void ScreenModulAnalyser::DeleteTrends() {
    MySelectDlg* list = List2();
    if (!list || list->GetId() != kTrendList || list->GetCount() == 0) return;
    std::vector<int> ids;
    int first = -1;
    list->GetCheckedIds(ids, first);
    if (ids.empty()) {
        ids.push_back(list->GetCurCellId());
        first = static_cast<int>(list->GetCurIndex());
    }
    // The question gives the number of trends and not their names.
    if (!ask_yes(analyser::CountText(texts::Messages.DeleteItems, ids.size()))) return;
    for (int id : ids) {
        const std::string name = analyzer_.GetHistoryName(static_cast<size_t>(id < 0 ? 0 : id));
        if (name.empty()) continue;
        // The view never shows a removed folder: the open set is shown first.
        if (analyzer_.IsOpenHistory(name)) {
            ShowSet();
            analyzer_.CloseHistory();
        }
        ::Analyzer::Errors errors;
        // The first failure ends the loop. Trends removed before it stay removed, so the list is
        // still read and built again below.
        if (!analyzer_.DeleteHistoryFolder(name, errors)) {
            // Gives the message at least the folder's name when no reason was reported.
            if (errors.empty()) errors.push_back(name);
            MsgBoxLines(texts::Messages.Error, errors);
            break;
        }
    }
    CloseMenu(false);
    // Needed because BuildTrendList keeps the names it finds and would list the removed folders
    // again.
    analyzer_.ListHistoryFolders();
    BuildTrendList();
    // The build may have returned without a trend list, so the second list is checked again;
    // select_kept accepts null.
    select_kept(List2() && List2()->GetId() == kTrendList ? List2() : nullptr, first);
}
