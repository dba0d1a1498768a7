// The item list of the open project: its rows, the moves through the tree
// from it, and the editing of the tree through it (new items and bump-test
// sets, copies, deleting, clearing); the clearing of the shown place's
// readings; the soft-button actions of the item list and of the list of
// basic measurements.
#include <algorithm>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ItemList.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/AnalyserPresets.h"
#include "app/screens/BasicMeasListFile.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/SoftButtons.h"
#include "core/cells/BumpTestSettings.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/text/CodePages.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/text/TitleTexts.h"

namespace texts = k2200::texts;

namespace {

// Shows the children of the current project item as a list and turns its keys and buttons into
// moves through the tree or changes to it. RefreshItemList rebuilds the list after every move or
// change, and OnItemListNotify decides by code and item kind whether a row is opened or entered.
// Changes follow one pattern: copy what is needed from the list, ask the user, change the tree
// through analyzer_, mark the disk as changed and rebuild. After a rebuild the list has to be
// fetched again with ShownItemList. The preset handlers at the end work on the second list in the
// same way.
bool answered_yes(const std::string& question) { return AskYesNo(question, std::string()) == msgbits::kYes; }

// The row at position (clamped to the last) selected.
void select_position(MySelectDlg* list, int position) {
    // The empty test also keeps GetCount() - 1 from wrapping below.
    if (!list || list->GetCount() == 0) return;
    // After the last of five rows (position 4) is deleted, four remain and min(4, 3) selects the
    // new last one. A position of -1 becomes 0.
    list->SelectCell(std::min(static_cast<unsigned>(std::max(position, 0)), list->GetCount() - 1), true);
}

} // namespace

// The first list slot can hold other lists, so the id decides. Callers take null to mean that no
// item list is up and give up their action.
MySelectDlg* ScreenModulAnalyser::ShownItemList() const {
    MySelectDlg* list = List1();
    return list && list->GetId() == kItemList ? list : nullptr;
}

void ScreenModulAnalyser::RefreshItemListAt(int id) {
    RefreshItemList();
    // Fetched after the refresh, which may return early or open no list at all.
    if (MySelectDlg* list = ShownItemList()) list->SelectCellById(id);
}

bool ScreenModulAnalyser::ShowAddedItem(const k2200::k2200_item* added, const std::string& caption,
                                        const std::vector<std::string>& errors) {
    if (!added) {
        MsgBoxLines(caption, errors);
        return false;
    }
    // Copied before the refresh, so that nothing depends on the item pointer once views and list
    // have been rebuilt.
    const int id = static_cast<int>(added->id);
    analyzer_.MarkDiskChanged();
    RefreshItemListAt(id);
    return true;
}

// ---- the list ----

void ScreenModulAnalyser::RefreshItemList() {
    // Asked before anything is closed: a refusal leaves the screen as it is. The run-up skips the
    // question.
    if (!runup_ && !analyzer_.AskSaveData(true)) return;
    DeleteViews();
    CloseAll();
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    // A measurement has no children to list, so the function ends here with the views already
    // closed.
    if (!current || current->Kind() == k2200::kItemMeasurement) return;
    if (!OpenList1(kItemList)) return;
    MySelectDlg* list = List1();
    if (!list) return;
    const uint32_t kind = current->Kind();
    if (kind == k2200::kItemRoot) {
        list->title = route_ ? &texts::Analyzer.MachineList : &texts::Analyzer.Level1List;
        list->f8Text = route_ ? &texts::Menu.Machine : &texts::Menu.Level1;
    } else if (kind == k2200::kItemMachine) {
        list->title = route_ ? &texts::Analyzer.PointList : &texts::Analyzer.SetList;
        list->f8Text = route_ ? &texts::Menu.Point : &texts::Menu.Set;
    } else {
        list->title = &texts::Analyzer.MeasList;
        list->f8Text = &texts::Menu.Meas;
    }
    list->f8Enabled = 1;
    list->enterKeyEnabled = 1;
    list->escapeKeyEnabled = 1;
    list->leftKeyEnabled = 1;
    // The conditional covers the whole condition, since || binds tighter. Root gives 1 with or
    // without a route, a machine only on a route, and a place 0.
    list->rightKeyEnabled = kind == k2200::kItemRoot || (route_ && kind == k2200::kItemMachine) ? 1 : 0;
    const bool routeStart = route_ && kind != k2200::kItemRoot;
    list->okCaption = routeStart ? &texts::Buttons.Start : &texts::Buttons.Ok;
    // START on the instrument's first key as well (the soft button 0 of the classic look).
    list->customF2Shown = routeStart ? 1 : 0;
    list->customF2Text = &texts::Buttons.Start;
    // The caption matches codes 2 and 3 of OnItemListNotify, which leave the project at the top
    // level and go to the parent elsewhere.
    list->cancelCaption = analyzer_.IsAtTopLevel() ? &texts::Menu.CloseProject : &texts::Buttons.Back;
    list->SetMarkAllowed(true);
    // OnListButton3 tests customF3Shown, so this also decides whether the button does anything.
    if (kind != k2200::kItemRoot) {
        // The history of the chosen place on the list's F2 button.
        list->customF3Shown = 1;
        list->customF3Text = &texts::Buttons.ViewTrend;
    }
    // The "Notices" button of the rows (instrument key 8).
    list->extraKeyShown = 1;
    list->extraKeyText = &texts::MenuProject.Notices;
    list->extraKeyCommand = &noticesKeyCmd_;
    list->action = onItemNotices_;
    analyser::ItemRowContext context;
    context.route = route_;
    context.channelLimit = Instrument::Global().GetAcChannelTotal();
    // The item's id becomes the cell id, which lets the handlers turn GetCurCellId straight back
    // into an item.
    for (const analyser::ItemRow& row : analyser::BuildItemRows(analyzer_, context))
        list->AddItem(row.label, static_cast<int>(row.id), row.mark, row.noticeMark, row.note);
    if (list->GetCount() > 0) list->SelectCell(0, true);
    RefreshList();
    // Needs the rows and the selection in place, because the companions read the current row while
    // they are being built.
    AttachItemListCompanions();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::OnItemListNotify(int code) {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    if (!HasOpenProject() || !current || current->Kind() == k2200::kItemMeasurement) {
        CloseList1(true);
        return;
    }
    MySelectDlg* list = ShownItemList();
    const bool rows = list && list->GetCount() > 0;
    // The 0 stands in for a missing row and is never used as an id: codes 1 and 4, which read it,
    // return first when there are no rows.
    const uint32_t chosen = rows ? static_cast<uint32_t>(list->GetCurCellId()) : 0;
    const uint32_t kind = current->Kind();
    // Kept for the way up, where it is needed after the current item has changed.
    const uint32_t currentId = current->id;
    switch (code) {
    case 1:
        if (!rows) return;
        // Code 1 opens a measurement from a place and a whole place from a machine. Only from the
        // root does it go one level down.
        if (kind == k2200::kItemMeasPlace) {
            OpenPlaceMeasurement(currentId, chosen);
            AfterSetOpened(true);
        } else if (kind == k2200::kItemMachine) {
            OpenPlace(chosen);
            AfterSetOpened(true);
        } else {
            GoToChildItem(chosen);
            RefreshItemList();
        }
        return;
    case 2:
    case 3:
        if (analyzer_.IsAtTopLevel()) {
            LeaveProject();
            return;
        }
        GoToParentItem();
        // The item just left is a row of its parent's list and becomes the selected one, so going
        // up and down again returns to the same spot.
        RefreshItemListAt(static_cast<int>(currentId));
        return;
    case 4:
        if (!rows) return;
        // Code 4 opens at the last list level only: a place's rows on a route, a machine's rows
        // without one. A machine on a route is therefore entered here, while code 1 opens the
        // chosen place at once.
        if ((route_ && kind == k2200::kItemMeasPlace) || (!route_ && kind == k2200::kItemMachine)) {
            if (kind == k2200::kItemMeasPlace)
                OpenPlaceMeasurement(currentId, chosen);
            else
                OpenPlace(chosen);
            CloseAll();
            ShowSet();
            return;
        }
        GoToChildItem(chosen);
        RefreshItemList();
        return;
    default: return;
    }
}

// ---- new items ----

void ScreenModulAnalyser::NewListItem(const ItemCheck& check, const ItemCreate& create, bool bumpTest) {
    MySelectDlg* list = ShownItemList();
    if (!list) return;
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    // The new item lies one level below the current one, hence the + 1; without a current item
    // level 0 is used.
    const int kind = current ? static_cast<int>(current->Kind()) + 1 : 0;
    k2200::k2200_item item;
    const std::string* word = nullptr;
    const std::string* title = nullptr;
    if (!GetLevelTemplate(kind, bumpTest, item, &word, &title) || !word || !title) return;
    std::string name = analyzer_.MakeChildName(*word);
    // The new item is placed by the current row's id; an empty list gives 0.
    const int after = list->GetCount() > 0 ? list->GetCurCellId() : 0;
    if (!AskItemName(name, *title)) return;
    item.SetName(name, k2200::kUtf8CodePageNumber);
    if (kind == k2200::kItemMeasurement) {
        k2200::k2200_item fresh;
        k2200::make_default_measurement_item(fresh);
        // The edits go into a copy of the default cell and reach the item only when the dialog is
        // accepted.
        k2200::DataCell cell = fresh.Cell();
        if (!EditMeasParams(cell, nullptr)) return;
        item.Cell() = cell;
    }
    k2200::BumpTestSettings settings(InstrumentGlobals::Global().unitsType);
    // Runs before the item is added and gets it by reference, so it can still change it, and a
    // false result leaves the tree untouched. An empty function means there is nothing to check.
    if (check && !check(item, settings)) return;
    ::Analyzer::Errors errors;
    const k2200::k2200_item* added = analyzer_.AddItem(item, static_cast<uint32_t>(after), errors);
    // Only after a successful add, since the children are added under the new item's id.
    if (added && create) create(k2200::k2200_item(*added), settings);
    ShowAddedItem(added, texts::Messages.CannotAddItem, errors);
}

void ScreenModulAnalyser::NewBumpTestItem() {
    // Both callbacks are handed the one settings object held by NewListItem, so what the first
    // puts into it is what the second builds the measurements from.
    NewListItem(
        [this](k2200::k2200_item& item, k2200::BumpTestSettings& settings) { return CreateBumpTest(item, settings); },
        [this](const k2200::k2200_item& place, const k2200::BumpTestSettings& settings) {
            AddBumpTestMeasToItem(place, settings);
        },
        true);
}

void ScreenModulAnalyser::AddBumpTestMeasToItem(const k2200::k2200_item& place,
                                                const k2200::BumpTestSettings& settings) {
    // Each new measurement is added after the one before it, which keeps the order of MakeItems.
    // Three items use kNoId, then the first's id, then the second's.
    uint32_t after = k2200::ProjectAnalyser::kNoId;
    // Taken by value, because the loop writes the name into the item.
    for (k2200::k2200_item item : settings.MakeItems(InstrumentGlobals::Global().unitsType)) {
        item.SetName(ui::MeasTitleToText(item.Cell().typeParam, true, true), k2200::kUtf8CodePageNumber);
        ::Analyzer::Errors errors;
        const k2200::k2200_item* added = analyzer_.AddItemUnder(place.id, after, item, errors);
        if (!added) {
            MsgBoxLines(texts::Messages.CannotAddItem, errors);
            // Stops at the first failure; the measurements added until then remain.
            return;
        }
        after = added->id;
    }
}

// ---- copy, delete, clear ----

void ScreenModulAnalyser::CopyListItem() {
    MySelectDlg* list = ShownItemList();
    // Copies one row only, the current one, and does nothing while any row is checked.
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const k2200::k2200_item* source = analyzer_.FindChild(static_cast<uint32_t>(list->GetCurCellId()));
    if (!source) return;
    // The id outlasts the dialog where the pointer might not, and is used for the second lookup.
    const uint32_t sourceId = source->id;
    const bool bump = source->Kind() == k2200::kItemMeasPlace && source->Place().bumpTest;
    k2200::k2200_item level;
    const std::string* title = nullptr;
    // The source's own kind, without the + 1 of NewListItem, because the copy lands on the same
    // level. No word is asked for, as the name comes from the source.
    if (!GetLevelTemplate(static_cast<int>(source->Kind()), bump, level, nullptr, &title) || !title) return;
    std::string name = analyzer_.MakeChildName(analyser::CopyBaseName(source->GetName()));
    if (!AskItemName(name, *title)) return;
    // The source may have gone while the dialog ran: look it up again.
    source = analyzer_.FindChild(sourceId);
    if (!source) return;
    // Read from the source found again, so the edit starts from its present values. Only a
    // measurement hands this cell on to CopyItem.
    k2200::DataCell cell = source->Cell();
    const bool measurement = source->Kind() == k2200::kItemMeasurement;
    if (measurement && !EditMeasParams(cell, nullptr)) return;
    ::Analyzer::Errors errors;
    ShowAddedItem(analyzer_.CopyItem(sourceId, name, measurement ? &cell : nullptr, errors),
                  texts::Messages.CannotCopyItem, errors);
}

namespace {

// The checked rows' ids in list order, else the current row's; first: the
// position of the first of them.
std::vector<int> chosen_ids(MySelectDlg& list, int& first) {
    std::vector<int> ids;
    // Stays -1 for an empty list; select_position later treats that as the first row.
    first = -1;
    if (list.GetCount() == 0) return ids;
    list.GetCheckedIds(ids, first);
    if (ids.empty()) {
        ids.push_back(list.GetCurCellId());
        first = static_cast<int>(list.GetCurIndex());
    }
    return ids;
}

} // namespace

void ScreenModulAnalyser::DeleteListItems() {
    MySelectDlg* list = ShownItemList();
    if (!list) return;
    int first = -1;
    // Holds copies of id and name, so the deleting loop needs no item pointers, which an earlier
    // deletion could leave dangling.
    struct Chosen {
        uint32_t id;
        std::string name;
        bool kept;
    };
    std::vector<Chosen> items;
    for (int id : chosen_ids(*list, first))
        if (const k2200::k2200_item* item = analyzer_.FindChild(static_cast<uint32_t>(id)))
            // The route keeps what came from the PC database.
            items.push_back({item->id, item->GetName(), route_ && analyser::HasDatabaseLink(*item)});
    if (items.empty()) return;
    const size_t kept = static_cast<size_t>(std::count_if(items.begin(), items.end(), [](const Chosen& c) { return c.kept; }));
    // With five chosen rows of which two are kept, the question counts three and adds the sentence
    // about the kept ones. If all are kept, a message replaces the question.
    const size_t deleted = items.size() - kept;
    std::string question;
    if (items.size() == 1) {
        if (kept) {
            MsgBox(texts::Messages.CannotDeleteItem, texts::Messages.CannotDeleteQuesselItems);
            return;
        }
        question = analyser::ChosenQuestion({items[0].name}, texts::Messages.Delete, texts::Messages.DeleteItems);
    } else if (deleted == 0) {
        MsgBox(texts::Messages.CannotDeleteItems, texts::Messages.CannotDeleteQuesselItems);
        return;
    } else {
        question = analyser::CountText(texts::Messages.DeleteItems, deleted);
        if (kept > 0) question += "\n" + texts::Messages.CannotDeleteQuesselItems;
    }
    if (!answered_yes(question)) return;
    for (const Chosen& c : items) {
        if (c.kept) continue;
        ::Analyzer::Errors errors;
        if (!analyzer_.DeleteItem(c.id, errors)) {
            MsgBoxLines(texts::Messages.CannotDeleteItem, errors);
            // Ends the loop but not the function: items already deleted stay deleted, and the list
            // is still rebuilt to show that.
            break;
        }
        // Marked after each success, so a run that breaks off halfway is recorded as well.
        analyzer_.MarkDiskChanged();
    }
    RefreshItemList();
    // Selects by position, because the id of the first chosen row may be gone by now.
    select_position(ShownItemList(), first);
}

void ScreenModulAnalyser::ClearListItems() {
    MySelectDlg* list = ShownItemList();
    if (!list) return;
    int first = -1;
    const std::vector<int> ids = chosen_ids(*list, first);
    if (ids.empty()) return;
    std::vector<std::string> names;
    if (ids.size() == 1) {
        const k2200::k2200_item* item = analyzer_.FindChild(static_cast<uint32_t>(ids[0]));
        if (!item) return;
        names.push_back(item->GetName());
    } else {
        // Several rows pass blank names, so the vector carries only their number into the
        // question.
        names.resize(ids.size());
    }
    if (!answered_yes(analyser::ChosenQuestion(names, texts::Messages.Clear, texts::Messages.ClearItems))) return;
    for (int id : ids) {
        ::Analyzer::Errors errors;
        // There is no test for a database link here as there is for deleting: rows a route keeps
        // can still be cleared.
        if (!analyzer_.ClearItem(static_cast<uint32_t>(id), errors)) {
            MsgBoxLines(texts::Messages.CannotClearItem, errors);
            break;
        }
        analyzer_.MarkDiskChanged();
    }
    RefreshItemList();
    select_position(ShownItemList(), first);
}

// ---- measurements of the shown place ----

void ScreenModulAnalyser::AddMeasToPlace(const k2200::DataCell& cell, const std::string& name,
                                         const k2200::GraphSettings* graph) {
    k2200::DataCell made = cell;
    // Without given graph settings, the default depends on whether the measurement is of a static
    // type.
    made.graph = graph ? *graph : InstrumentGlobals::Global().DefaultGraphSettings(cell.typeParam.IsStaticType());
    // An open graph window takes the measurement itself. The list below is used only without one,
    // and only while it shows the rows of a place.
    if (graphWnd_) {
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.Cell() = made;
        graphWnd_->AddMeasurement(item, name, 0);
        analyzer_.MarkDiskChanged();
        return;
    }
    MySelectDlg* list = ShownItemList();
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    if (!list || !current || current->Kind() != k2200::kItemMeasPlace) return;
    const uint32_t after = list->GetCount() > 0 ? static_cast<uint32_t>(list->GetCurCellId()) : 0;
    // Without a name the measurement is named by its cell, as the graph window names it.
    const std::string shown = name.empty() ? ui::MeasTitleToText(cell.typeParam, true, true) : name;
    ::Analyzer::Errors errors;
    ShowAddedItem(analyzer_.CreateItem(shown, after, &made, errors), texts::Messages.CannotAddItem, errors);
}

void ScreenModulAnalyser::ClearPlaceData() {
    const AnalyzerSet* set = analyzer_.GetSet();
    // Clears whole sets only; a measurement opened alone is refused before the user is asked.
    if (!set || set->Single()) return;
    const std::string title = analyzer_.GetSetTitle();
    if (title.empty()) return;
    if (!answered_yes(k2200::format("%s %s?", texts::Messages.Clear.c_str(), title.c_str()))) return;
    // Leaves the history view before the data under it is cleared.
    if (graphWnd_ && ShowsHistoryView()) ShowSet();
    analyzer_.ClearSetData(!IsRunupOrPlaceMarked());
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void ScreenModulAnalyser::ClearLastData() {
    // Works only in the history view and removes one reading, in contrast to ClearPlaceData.
    if (!graphWnd_ || !ShowsHistoryView()) return;
    if (!answered_yes(texts::MenuProject.ClearLastDataQuestion)) return;
    utils::BusyScope busy(texts::Messages.Clearing);
    graphWnd_->DeleteLastReading();
}

// ---- soft-button actions ----

namespace {

// The route's point and measurement lists start measuring from soft button 0 (F10).
constexpr int kStartListKey = 0x79;

} // namespace

bool ScreenModulAnalyser::RouteStartOffered() const {
    // The soft button, the key and OnExtraKey1 all ask this one test, so they are offered
    // together. It includes the list itself, which is why SetupItemListSoftKeys can use the
    // pointer without testing it.
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    return route_ && !Engine() && !MenuBox() && !List2() && ShownItemList() && current &&
           current->Kind() != k2200::kItemRoot;
}

void ScreenModulAnalyser::SetupItemListSoftKeys() {
    if (!RouteStartOffered()) return;
    // Disabled without rows, where code 1 would return without doing anything.
    ScreenBtnPanel.SetButton(0, nullptr, &texts::Buttons.Start, ShownItemList()->GetCount() > 0 ? 1 : 0);
}

void ScreenModulAnalyser::HandleKey(int vk, plat::LParam data) {
    // The repeat bit is tested so that holding the key down starts the action only once. A
    // repeated press falls through to the base class.
    if (vk == kStartListKey && !HardwareKeyMode && RouteStartOffered() && screens::IsScreenKeyEnabled(vk) &&
        (data & plat::KF_REPEAT_BIT) == 0) {
        OnListButton0();
        // The action may leave the screen without its window, so this is tested before the keys
        // are updated.
        if (!IsCreated()) return;
        UpdateKeys();
        UpdateStatusBar();
        return;
    }
    ScreenModul::HandleKey(vk, data);
}

bool ScreenModulAnalyser::OnExtraKey1() { return RouteStartOffered() && OnListButton0(); }

bool ScreenModulAnalyser::OnListButton0() {
    if (!ShownItemList()) return false;
    // Start does the same as confirming the row. The result is true even for an empty list, as the
    // button belongs to this list either way.
    OnItemListNotify(1);
    return true;
}

bool ScreenModulAnalyser::OnListButton3() {
    MySelectDlg* list = ShownItemList();
    if (!list || !list->customF3Shown) return false;
    ViewTrend();
    return true;
}

namespace {

MySelectDlg* preset_list(MySelectDlg* list) {
    return list && list->GetId() == ScreenModulAnalyser::kPresetList ? list : nullptr;
}

// The basic measurement of the list's current row; null without the list,
// its rows or the entry.
const AnalyserMeasPreset* current_preset(MySelectDlg* list2, int& index) {
    MySelectDlg* list = preset_list(list2);
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    // A row's cell id is its position in the preset list. The index is set even when null is
    // returned, and is then -1 or out of range unless there are no presets.
    index = list && list->GetCount() > 0 ? list->GetCurCellId() : -1;
    if (!presets || index < 0 || static_cast<size_t>(index) >= presets->size()) return nullptr;
    return &GetPreset(*presets, static_cast<size_t>(index));
}

} // namespace

void ScreenModulAnalyser::OnPresetListNotify(int code) {
    MySelectDlg* list = preset_list(List2());
    if (!list) return;
    std::vector<int> rows;
    int first = -1;
    // Read before the list is closed. Other codes leave rows empty, so they only close it.
    if (code == 1 || code == 4) rows = chosen_ids(*list, first);
    CloseList2(true);
    // Every checked entry in list order, else the current one.
    for (int row : rows) OnPresetChosen(row);
}

bool ScreenModulAnalyser::OnSubListButton0() {
    if (!preset_list(List2())) return false;
    int index = -1;
    const AnalyserMeasPreset* preset = current_preset(List2(), index);
    // True although nothing was done: the preset list is up, so the key is used up here. False is
    // kept for the case where it is not.
    if (!preset) return true;
    PrepareInstrument();
    ShowMeasParams(analyser::PresetParams(*preset), List2()->GetCurCellText());
    return true;
}

bool ScreenModulAnalyser::OnSubListButton1() {
    if (!preset_list(List2())) return false;
    InsertBasicMeas();
    return true;
}

bool ScreenModulAnalyser::OnSubListButton2() {
    MySelectDlg* list = preset_list(List2());
    if (!list) return false;
    int index = -1;
    if (!current_preset(list, index)) return true;
    // Needs no null test, as current_preset has just found an entry in it.
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    bool yes = false;
    {
        // The braces end the status message with the question, before the status bar is updated.
        StatusMessageScope shown(texts::Messages.DeleteBasicMeasurement);
        yes = answered_yes(
            analyser::FillIn(texts::Messages.DeleteBasicMeasurementQuestion, "%s", list->GetCurCellText()));
    }
    UpdateStatusBar();
    if (!yes) return true;
    ErasePreset(*presets, static_cast<size_t>(index));
    SaveMeasTemplates();
    AddBasicMeas(index);
    return true;
}

// The base class gets the key only when the preset list is not up, because the handler returns
// true in every other case. The same holds for the two keys below.
bool ScreenModulAnalyser::OnList2F2Key() { return OnSubListButton1() || Screen::OnList2F2Key(); }

bool ScreenModulAnalyser::OnList2F3Key() { return OnSubListButton2() || Screen::OnList2F3Key(); }

bool ScreenModulAnalyser::OnList2RightKey() { return OnSubListButton0() || Screen::OnList2RightKey(); }
