// The item commands of the analyser screen: notes of projects, items and the
// shown place, renaming projects and items, the project lock, the
// measurements of a place (new, copy, edit, information, delete) and the
// set-up of a new bump-test item; and the menu commands that run them.
#include <algorithm>

#include "app/analyser/ItemList.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/BumpTestSubscreen.h"
#include "app/screens/AnalyserPresets.h"
#include "app/screens/NotesFiles.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/BumpTestSettings.h"
#include "core/cells/GraphSettings.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/projects/Project.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/NotesDlgSection.h"
#include "core/texts/SubtypesSection.h"
#include "core/params/ParamBase.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/ResultCodes.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace texts = k2200::texts;

namespace {

// The measurement of the graph window's selected graph; null without one.
const k2200::k2200_item* selected_measurement(k2200::CGraphWnd* wnd) {
    // The pointer leads into the graph window's own buffer, so callers that open a dialog copy
    // what they need from it first.
    k2200::DataBuffer* buffer = wnd ? wnd->GetActiveData() : nullptr;
    return buffer ? &buffer->Item() : nullptr;
}

// An empty path means no disc folder is set; a set path must also be an existing directory.
bool data_disc_present() { return !AppPaths::DiscDir().empty() && k2200::is_dir(AppPaths::DiscDir()); }

} // namespace

// ---- notes ----

void ScreenModulAnalyser::EditProjectNotes() {
    // Works on one unlocked project at the cursor: an empty list, checked rows or a locked project
    // end it silently. The notes hang on the project's first item, which is read straight from
    // disk because the chosen project need not be the loaded one.
    MySelectDlg* list = ShownProjectList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell() || ChosenProjectLocked()) return;
    const std::string name = list->GetCurCellText();
    if (!k2200::is_safe_name(name)) return;
    const std::string path = k2200::path_join(projectFolder_, name);
    k2200::k2200_item top;
    if (!k2200::ProjectAnalyser::ReadFirstItem(path, top)) return;
    // The row is kept because BuildProjectList replaces the list; it is the fallback when the name
    // can't be found again.
    const unsigned position = list->GetCurIndex();
    bool changed = false;
    notes::EditItemNotes(path, static_cast<int>(top.id), name, changed, 0, 0, dialogs_.notes);
    if (!changed) return;
    BuildProjectList();
    // The name is tried first, since the rebuilt list may order its rows differently. Failing
    // that, the old row is clamped: row 4 in a list that now has 4 rows becomes row 3. The count
    // test keeps the subtraction from wrapping below zero.
    if (MySelectDlg* rebuilt = ShownProjectList(); rebuilt && !rebuilt->SelectCellByTextOnly(name) &&
                                                   rebuilt->GetCount() > 0)
        rebuilt->SelectCell(std::min(position, rebuilt->GetCount() - 1), true);
    AskExportProject(name);
}

// The row's cell id is the id of a child in the loaded project, so the item is looked up by id and
// not by its text.
void ScreenModulAnalyser::EditItemNotes() {
    MySelectDlg* list = ShownItemList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const int id = list->GetCurCellId();
    const k2200::k2200_item* item = analyzer_.FindChild(static_cast<uint32_t>(id));
    if (!item) return;
    bool changed = false;
    notes::EditItemNotes(analyzer_.GetProjectPath(), id, item->GetName(), changed, 0, 0, dialogs_.notes);
    // The list is refreshed even when the notes stayed as they were; the disk state is marked as
    // changed only after a real edit.
    RefreshItemListAt(id);
    if (changed) analyzer_.MarkDiskChanged();
}

// What is annotated depends on the current item: while a place is current it is the root of the
// project, and for any other kind it is the loaded set's place. Without a set there is nothing to
// attach the notes to, so the user is told.
void ScreenModulAnalyser::EditViewNotes() {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    const k2200::ProjectAnalyser* project = analyzer_.GetProject();
    if (!current || !project) return;
    const k2200::k2200_item* item = nullptr;
    if (current->Kind() != k2200::kItemMeasPlace) {
        item = analyzer_.GetSetPlace();
        if (!item) {
            MsgBox("No set loaded", std::string());
            return;
        }
    } else {
        item = project->GetRoot();
    }
    if (!item) return;
    bool changed = false;
    notes::EditItemNotes(analyzer_.GetProjectPath(), static_cast<int>(item->id), item->GetName(), changed, 0, 0,
                         dialogs_.notes);
    if (changed) analyzer_.MarkDiskChanged();
}

// ---- renaming ----

void ScreenModulAnalyser::RenameProject() {
    // Renames on local disc first, then on the data disc, and rebuilds the list last. The
    // project's kind is read from disk to find the level template, which supplies the dialog
    // title.
    MySelectDlg* list = ShownProjectList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell() || ChosenProjectLocked()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    const analyser::ProjectKind kind = analyser::ReadProjectKind(projectFolder_, source);
    k2200::k2200_item level;
    const std::string* title = nullptr;
    if (!GetLevelTemplate(static_cast<int>(kind.kind), kind.bumpTest, level, nullptr, &title) || !title) return;
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    // The name lives outside the loop, so after a refused rename the dialog opens again with what
    // the user last typed.
    std::string name = source;
    while (prompt.EditText(*title, name, analyser::kCopyNameLength, analyser::kRefusedNameCharacters, std::string())) {
        // The same name: nothing to do on disc.
        if (name == source) return;
        // Project::Rename takes the new name before the old one.
        const int code = k2200::Project::Rename(projectFolder_, name, source);
        if (code != k2200::RC_OK) {
            prompt.ShowMessage(k2200::InterfaceErrorToText(code), std::string());
            continue;
        }
        // The copy on the data disc follows; when it cannot, the local name goes back.
        if (data_disc_present() && !datadisc::RenameOnDataDisc(discFolderName_, source, name)) {
            // The arguments are swapped against the call above, which turns the new name back into
            // the source. The loop then asks again, with both places meant to agree on one name.
            k2200::Project::Rename(projectFolder_, source, name);
            continue;
        }
        // The renamed project keeps its place among the rows as the user left
        // them; the old list must not store its rows with the old name as it goes.
        if (MySelectDlg* shown = ShownProjectList(); shown && shown->HasOrderStore()) {
            // The new name takes the old one's slot: rows A, B, C with B renamed to D are stored
            // as A, D, C. The order has to be saved before BuildProjectList runs, or the renamed
            // project would have no stored position.
            std::vector<std::string> order = shown->GetAllTexts();
            std::replace(order.begin(), order.end(), source, name);
            shown->SetOrderStore(nullptr);
            sortOrder_.Save(order);
        }
        BuildProjectList();
        if (MySelectDlg* rebuilt = ShownProjectList()) rebuilt->SelectCellByTextOnly(name);
        return;
    }
}

void ScreenModulAnalyser::RenameItem() {
    MySelectDlg* list = ShownItemList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const int id = list->GetCurCellId();
    const k2200::k2200_item* item = analyzer_.FindChild(static_cast<uint32_t>(id));
    if (!item) return;
    // Items linked to a database keep their names; they are refused before any dialog opens.
    if (analyser::HasDatabaseLink(*item)) {
        MsgBox(texts::Messages.CannotRenameItem, texts::Messages.CannotRenameQuesselItems);
        return;
    }
    k2200::k2200_item level;
    const std::string* title = nullptr;
    // A place with bump-test settings has a level template of its own, so the flag goes along with
    // the kind.
    const bool bump = item->Kind() == k2200::kItemMeasPlace && item->Place().bumpTest;
    if (!GetLevelTemplate(static_cast<int>(item->Kind()), bump, level, nullptr, &title) || !title) return;
    const std::string old = item->GetName();
    std::string name = old;
    // Repeats until the rename succeeds, the user cancels, or the name equals the old one. Each
    // refusal shows the collected errors, and the list is refreshed after a success or a cancel
    // but not for an unchanged name.
    while (AskItemName(name, *title, old)) {
        if (name == old) return;
        ::Analyzer::Errors errors;
        if (analyzer_.RenameItem(static_cast<uint32_t>(id), name, errors)) {
            analyzer_.MarkDiskChanged();
            break;
        }
        MsgBoxLines(texts::Messages.CannotRenameItem, errors);
    }
    RefreshItemListAt(id);
}

// ---- the project lock ----

void ScreenModulAnalyser::SetProjectsLocked(bool lock) {
    // Locks or unlocks all chosen projects after one code entry. ChosenProjects also fills in the
    // row to go back to, and the names are collected before the list is rebuilt.
    int first = 0;
    const std::vector<std::string> names = ChosenProjects(first);
    if (names.empty()) return;
    // The code stands in the title: it makes the user stop and read, nothing more.
    const std::string code = analyser::ProjectLockCode();
    std::string typed;
    if (!utils::GetUserPrompt().EditText(analyser::FillIn(texts::Common.Enter, "%s", code), typed, 3, std::string(),
                                         std::string()))
        return;
    // A wrong code changes no project and gives no message; the list is still rebuilt below.
    // Cancelling leaves earlier, without a rebuild.
    if (typed == code) {
        for (const std::string& name : names) {
            // An unusable name is skipped and the others go on, whereas a failed lock operation
            // ends the loop. Projects handled before the failure keep their new state.
            if (!k2200::is_safe_name(name)) continue;
            const int rc = lock ? k2200::ProjectAnalyser::CreateLock(projectFolder_, name)
                                : k2200::ProjectAnalyser::RemoveLock(projectFolder_, name);
            if (rc != k2200::RC_OK) {
                std::shared_ptr<utils::UtilsError> error = utils::MakeError(rc);
                MsgBox(texts::Messages.Error, error ? error->Join("\n") : k2200::InterfaceErrorToText(rc));
                break;
            }
        }
    }
    BuildProjectList();
    // The row is clamped at both ends: with 3 rows, 5 becomes 2 and -1 becomes 0. Negative values
    // must be raised before the cast, which would turn them into huge unsigned numbers.
    if (MySelectDlg* list = ShownProjectList(); list && list->GetCount() > 0)
        list->SelectCell(std::min(static_cast<unsigned>(std::max(first, 0)), list->GetCount() - 1), true);
}

// ---- measurements of a place ----

bool ScreenModulAnalyser::EditMeasParams(k2200::DataCell& cell, bool* perChannel) {
    // The dialog edits copies, so the cell and the per-channel flag stay untouched on cancel. A
    // null perChannel means the caller has no use for the one-measurement-per-channel choice, and
    // it is passed on as null.
    k2200::DataCellTypeParam params = cell.typeParam;
    bool channels = perChannel ? *perChannel : false;
    bool ok = false;
    {
        StatusMessageScope shown(texts::MeasDlg.EditMeasurement);
        PrepareInstrument();
        // A dialog function set in dialogs_ takes the place of the built-in dialog; both get the
        // same arguments.
        ok = dialogs_.measParams ? dialogs_.measParams(params, false, perChannel ? &channels : nullptr)
                                 : RunMeasParamsDialog(params, false, perChannel ? &channels : nullptr);
    }
    UpdateStatusBar();
    if (!ok) return false;
    cell.typeParam = params;
    if (perChannel) *perChannel = channels;
    return true;
}

void ScreenModulAnalyser::AddMeasurement(const k2200::DataCell& cell, bool askName, const std::string& name,
                                         const k2200::GraphSettings* graph) {
    // The shared path of the preset, advanced and copy commands. The order is name, then
    // parameters, then adding; cancelling either of the first two adds nothing.
    std::string chosen = name;
    if (askName && !RenameMeas(chosen)) return;
    k2200::DataCell edited = cell;
    bool perChannel = false;
    if (!EditMeasParams(edited, &perChannel)) return;
    if (!perChannel) {
        AddMeasToPlace(edited, chosen, graph);
        return;
    }
    // The count comes from the edited parameters, not from the cell passed in, because the dialog
    // may have changed them.
    const uint32_t channels = Instrument::Global().GetChannelCount(edited.typeParam);
    for (auto& [each, eachCell] : analyser::PerChannelMeasurements(edited, chosen, channels)) {
        std::string eachName = each;
        // Every channel's name is asked for in turn and its measurement added at once. Cancelling
        // at the third of four therefore leaves the first two in the place.
        if (askName && !RenameMeas(eachName)) return;
        AddMeasToPlace(eachCell, eachName, graph);
    }
}

std::string ScreenModulAnalyser::UniqueMeasName(const std::string& base) const {
    // With a graph window open the analyzer builds the name by its measurement rule. In the list
    // the base is kept as it stands while no child has it, and a new name is made only on a clash.
    if (graphWnd_) return analyzer_.MakeMeasurementName(base);
    return analyzer_.ChildNameExists(base) ? analyzer_.MakeChildName(base) : base;
}

void ScreenModulAnalyser::AddBasicMeas(int row) {
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    const std::shared_ptr<BasicMeasPresets> file = BasicMeasListSlot().Get();
    // OpenList2 comes last in the test, so no list is opened when the presets or their names are
    // not available.
    if (!presets || !file || !OpenList2(kPresetList)) return;
    MySelectDlg* list = List2();
    if (!list) return;
    list->title = &texts::Subtypes.SelectRequiredMeasurement;
    list->enterKeyEnabled = 1;
    list->escapeKeyEnabled = 1;
    list->okCaption = &texts::Buttons.Ok;
    list->cancelCaption = &texts::Buttons.Cancel;
    list->SetMarkAllowed(true);
    // The entry's parameters on Right.
    list->screenF2Shown = 1;
    list->rightKeyEnabled = 1;
    list->customF3Shown = 1;
    list->customF3Text = &texts::Common.Insert;
    list->customF4Shown = 1;
    list->customF4Text = &texts::NotesDlg.Delete;
    // The row's id is the preset's index, and the same index picks its display name; both sources
    // have to keep the same order.
    for (size_t i = 0; i < presets->size(); ++i) list->AddItem(file->DisplayName(i), static_cast<int>(i));
    if (list->GetCount() > 0)
        list->SelectCell(std::min(static_cast<unsigned>(std::max(row, 0)), list->GetCount() - 1), true);
    RefreshList();
    UpdateKeys();
}

void ScreenModulAnalyser::OnPresetChosen(int index) {
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    // The sign is checked before the cast, since a negative index would otherwise become a very
    // large one.
    if (!presets || index < 0 || static_cast<size_t>(index) >= presets->size()) return;
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    // Everything except the type parameters comes from the default measurement; the preset
    // replaces just that part.
    k2200::DataCell cell = item.Cell();
    cell.typeParam = analyser::PresetParams(GetPreset(*presets, static_cast<size_t>(index)));
    const std::shared_ptr<BasicMeasPresets> file = BasicMeasListSlot().Get();
    // Only route mode asks for a name, so a proposal is made only there. Elsewhere the name stays
    // empty, as in the advanced and copy commands.
    const std::string name =
        route_ && file ? UniqueMeasName(file->DisplayName(static_cast<size_t>(index))) : std::string();
    AddMeasurement(cell, route_, name, nullptr);
}

void ScreenModulAnalyser::AddAdvancedMeas() {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCell cell = item.Cell();
    // The base gets its unique form here, before the user sees it as a proposal.
    const std::string name = route_ ? UniqueMeasName("Meas") : std::string();
    if (!octave_) {
        AddMeasurement(cell, route_, name, nullptr);
        return;
    }
    // Octave bands are read in decibels.
    cell.typeParam.SetType(k2200::DataType::OctaveSpectrum, 0, true);
    // The axis is changed in a local copy of the default graph settings. Its address may be handed
    // on because it outlives the AddMeasurement call.
    k2200::GraphSettings graph = InstrumentGlobals::Global().DefaultGraphSettings(false);
    graph.yAxisKind() = k2200::AxeMetrics::Db;
    AddMeasurement(cell, route_, name, &graph);
}

void ScreenModulAnalyser::CopyMeas() {
    const k2200::k2200_item* source = selected_measurement(graphWnd_.get());
    if (!source) return;
    // Cell and name are copied before AddMeasurement, because its dialogs run and the graph window
    // changes while the source is still needed. The graph settings passed along point into this
    // copy, so the new measurement starts with the look of the old one.
    const k2200::DataCell cell = source->Cell();
    const std::string name = route_ ? UniqueMeasName(source->GetName()) : std::string();
    AddMeasurement(cell, route_, name, &cell.graph);
}

void ScreenModulAnalyser::EditMeas() {
    // From the graph window the selected graph's measurement, from the
    // measurement list the chosen row's.
    const k2200::k2200_item* item = selected_measurement(graphWnd_.get());
    MySelectDlg* list = ShownItemList();
    // The list counts only when there is no graph window; with one open, its selected graph
    // decides even if a list is present.
    if (!graphWnd_ && list && list->GetCount() > 0) item = analyzer_.FindChild(static_cast<uint32_t>(list->GetCurCellId()));
    if (!item || item->Kind() != k2200::kItemMeasurement) return;
    if (analyser::HasDatabaseLink(*item)) {
        MsgBox(texts::Messages.CannotEditItem, texts::Messages.CannotEditQuesselItems);
        return;
    }
    // Id and cell are taken out before the dialog opens, so the item pointer isn't used after it.
    const uint32_t id = item->id;
    k2200::DataCell cell = item->Cell();
    // The null says that one existing measurement is edited and can't be split into one per
    // channel.
    if (!EditMeasParams(cell, nullptr)) return;
    if (graphWnd_) {
        // The window gets just the new type parameters and the id, while the list branch writes
        // the whole cell back and marks the disk state itself.
        graphWnd_->ReplaceGraphCell(cell.typeParam, id, route_);
    } else if (list) {
        analyzer_.UpdateMeasurementCell(id, cell);
        analyzer_.MarkDiskChanged();
        RefreshItemListAt(static_cast<int>(id));
    }
}

void ScreenModulAnalyser::ShowMeasInfo() {
    const k2200::k2200_item* item = selected_measurement(graphWnd_.get());
    if (!graphWnd_)
        if (MySelectDlg* list = ShownItemList(); list && list->GetCount() > 0)
            item = analyzer_.FindChild(static_cast<uint32_t>(list->GetCurCellId()));
    // The chosen row may be another kind of item, such as a place, which has no measurement
    // parameters to show.
    if (!item || item->Kind() != k2200::kItemMeasurement) return;
    ShowMeasParams(item->Cell().typeParam, texts::MenuMeas.Info);
}

void ScreenModulAnalyser::ShowMeasParams(const k2200::DataCellTypeParam& cell, const std::string& status) {
    // A copy: nothing shown here is stored.
    k2200::DataCellTypeParam params = cell;
    {
        StatusMessageScope shown(status);
        if (dialogs_.measParams)
            dialogs_.measParams(params, true, nullptr);
        else
            RunMeasParamsDialog(params, true, nullptr);
    }
    UpdateStatusBar();
}

void ScreenModulAnalyser::DeleteMeas() {
    // Works on the graph window's selected graph alone. A measurement linked to a database is
    // refused before the question is asked.
    const k2200::k2200_item* item = selected_measurement(graphWnd_.get());
    if (!item) return;
    if (analyser::HasDatabaseLink(*item)) {
        MsgBox(texts::Messages.CannotDeleteItem, texts::Messages.CannotDeleteQuesselItems);
        return;
    }
    // The window is tested again after the answer, because the question runs between finding the
    // item and removing the graph.
    if (AskYesNo(texts::Messages.DeleteMeas, std::string()) != msgbits::kYes || !graphWnd_) return;
    graphWnd_->RemoveActiveGraph();
    analyzer_.MarkDiskChanged();
}

// ---- the bump-test item ----

bool ScreenModulAnalyser::CreateBumpTest(k2200::k2200_item& item, k2200::BumpTestSettings& settings) {
    // The kind is checked first because the settings are stored in the item's place data, which
    // the last step writes to.
    if (item.Kind() != k2200::kItemMeasPlace) {
        MsgBoxLines("Cannot create bump test", {"Item level error"});
        return false;
    }
    // Edits go to a copy, and on success the caller's settings and the item are updated together.
    // On cancel or a wrong kind neither changes.
    k2200::BumpTestSettings copy = settings;
    bool ok = false;
    {
        StatusMessageScope shown(texts::BumpTest.BumpTestSettings);
        if (dialogs_.bumpTestParams) {
            ok = dialogs_.bumpTestParams(copy);
        } else {
            // The channel choices follow the instrument's active source.
            std::shared_ptr<k2200::ParamsConditions> conditions = Instrument::Global().CreateParamsConditions(false);
            ok = RunParamsNewDialog<k2200::BumpTestSettings>(
                copy,
                [conditions](k2200::BumpTestSettings& edited, k2200::ParamList& out) {
                    for (auto& p : edited.BuildParamList(conditions)) out.push_back(p);
                },
                false);
        }
    }
    UpdateStatusBar();
    if (!ok) return false;
    settings = copy;
    // The item gets an object of its own, replacing any bump-test settings it had; later changes
    // to the caller's settings don't reach it.
    item.Place().bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>(settings);
    return true;
}

// ---- menu commands ----

bool ScreenModulAnalyser::OnItemMenu1Command(int id) {
    // The same number can mean different things, so the shown view is settled first: project list,
    // then item list, then graph window. Command 27, for example, is OnListButton3 in the item
    // list and ViewTrend in the graph window. A false result tells the caller that the command
    // wasn't handled in this view.
    if (ShownProjectList()) {
        switch (id) {
        case 6: RenameProject(); return true;
        case 10: EditProjectNotes(); return true;
        case 49: SetProjectsLocked(true); return true;
        case 50: SetProjectsLocked(false); return true;
        default: return false;
        }
    }
    if (MySelectDlg* list = List1(); list && list->GetId() == kItemList) {
        switch (id) {
        case 15: NewListItem({}, {}, false); return true;
        case 55: NewBumpTestItem(); return true;
        case 16: AddBasicMeas(0); return true;
        case 17: AddAdvancedMeas(); return true;
        case 18: ShowMeasInfo(); return true;
        case 19: EditMeas(); return true;
        case 20: CopyListItem(); return true;
        case 21: RenameItem(); return true;
        case 22: DeleteListItems(); return true;
        case 23: ClearListItems(); return true;
        case 25: EditItemNotes(); return true;
        case 27: OnListButton3(); return true;
        default: return false;
        }
    }
    if (!graphWnd_) return false;
    switch (id) {
    case 30: ClearPlaceData(); return true;
    case 31: ClearLastData(); return true;
    case 32: EditViewNotes(); return true;
    case 27: ViewTrend(); return true;
    case 57: EditPlaceBumpTestSettings(); return true;
    case 58:
        // A new test: back to the level step.
        if (auto* bump = dynamic_cast<BumpTestSubscreen*>(subscreen_.get())) bump->RestartLevel();
        return true;
    case 28:
        // Outside the history view this does nothing but is likewise reported as handled.
        if (ShowsHistoryView()) ShowSet();
        return true;
    default: return false;
    }
}

void ScreenModulAnalyser::OnItemMenu3Command(int id) {
    // These numbers are separate from those of menu 1: 6 shows the measurement information here
    // but renames a project there. There is no result to return, so an unknown number is logged.
    switch (id) {
    case 1: AddAdvancedMeas(); break;
    case 2: AddBasicMeas(0); break;
    case 3: CopyMeas(); break;
    case 4: EditMeas(); break;
    case 5: DeleteMeas(); break;
    case 6: ShowMeasInfo(); break;
    case 17: EditMeasLimits(); break;
    default: k2200::app_log().Logf(0, "ScreenModulAnalyser: unknown menu 3 command %d", id); break;
    }
}
