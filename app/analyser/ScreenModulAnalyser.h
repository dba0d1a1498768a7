#pragma once
// The module screen of the analyser, route, run-up and octave modules: one
// class, the variant fixed at creation from the module number. It shows the
// variant's project list, the open project's items or the graphs of the open
// measuring place, measures that place with the engine, saves the readings
// and closes the project when the user leaves.
//
// Split by concern: ScreenModulAnalyser.cpp (members, closing),
// AnalyserStartup.cpp (variants, start-up, the project list, Enter, Escape,
// F3, small queries), AnalyserKeys.cpp (soft buttons, instrument keys, menus,
// status line, list notifications), AnalyserMeas.cpp (the measurement run),
// AnalyserNavigation.cpp (opening projects and places, the graph window),
// AnalyserNames.cpp (templates, name dialogs, user basic measurements),
// AnalyserChecks.cpp (engine set-up, sensor check, arrows, bump-test place),
// AnalyserLimits.cpp (limits of a measurement), AnalyserItems.cpp and
// AnalyserItemList.cpp (item commands, the item list), AnalyserProjectList.cpp,
// AnalyserViewCommands.cpp and AnalyserGraphKeys.cpp (measuring from the item
// view, the graph window's keys), AnalyserExports.cpp, AnalyserTransfers.cpp
// and AnalyserRecords.cpp (exports, transfers, recordings), AnalyserHistory.cpp
// (trend history), AnalyserGallery.cpp (route gallery and preview) and
// AnalyserTestRun.cpp (the test run).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/analyser/Analyzer.h"
#include "app/screens/ScreenModul.h"
#include "core/records/ProjectItem.h"
#include "modules/calibration/AutoTest.h"
#include "system/utils/ListOrderFile.h"

class Processor;
class SourceTarget;
class SourceSequence;
class Subscreen;
namespace k2200 {
class CGraphWnd;
class DataBuffer;
class DataCell;
class DataCellTypeParam;
class ProjectAnalyser;
struct BumpTestInRouteSettings;
struct BumpTestSettings;
struct GraphSettings;
struct Note;
namespace Ex {
class Setup;
}
} // namespace k2200
namespace analyser {
enum class Variant;
class RouteGalery;
class RoutePreviewWnd;
} // namespace analyser
namespace screens {
class GraphWindowKeys;
}

// The recordings measured one after another: the sequence that sets the
// source, a stop by the user that ends the run at the current entry, and the
// one message at the end.
class SourceQueue {
public:
    explicit SourceQueue(std::unique_ptr<SourceSequence> sequence);
    ~SourceQueue();
    // The user stopped the measurement: the next advance applies nothing.
    void Interrupt();
    // The next entry applied (true); false after a stop or at the end.
    bool Next();
    bool Exhausted() const;
    bool Select(int index);
    SourceSequence& Sequence() { return *sequence_; }

private:
    std::unique_ptr<SourceSequence> sequence_;
};

class ScreenModulAnalyser : public ScreenModul, public calibration::AutoTestAnalyser {
public:
    // Control ids of the lists.
    static constexpr int kProjectList = 2;
    static constexpr int kItemList = 3;
    static constexpr int kTrendList = 4;
    // The record chooser of the item view: export to the records folder, to the data disc.
    static constexpr int kRecordList = 8;
    static constexpr int kRecordListToDisc = 9;
    static constexpr std::uintptr_t kTestRunTimer = calibration::AutoTest::kTimerId;

    ScreenModulAnalyser();
    ~ScreenModulAnalyser() override;

    // ---- the framework's operations ----
    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    bool CanClose() override;
    void Close(bool force) override;
    void GetTitle(std::string& out) override;
    bool IsMeasuring() const override;
    bool CanStartNext() override { return false; }
    bool IsStartLocked() override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    void FillMenu1(MyListBox& menu) override;
    void FillMenu3(MyListBox& menu) override;
    bool OnMenuKey3() override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    void OnMenu3Command(int index, int id, std::string& text) override;
    bool OnCloseKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnKeyB() override;
    void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;
    void OnList2Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;
    void OnMeasSettingsChanged() override;
    void OnGlobalsChanged() override;
    void OnGraphPropertiesChanged() override;
    void OnSensorsChanged() override;

    // ---- the measurement run ----
    void StartMeas(bool resume) override;
    void StopMeas() override;
    void OnMeasStopped() override;
    void PrepareInstrument() override;
    void OnSpeedsKnown(bool detected) override;
    void EndMeasurement(bool completed);
    void EnterManualValues(bool& onlyManual);
    // The buffers a start measures: the shown graphs' in the actual view,
    // else the open set's (the history view's graphs show stored readings).
    std::vector<k2200::DataBuffer*> BuffersToMeasure() const;
    void ReportReadingStatus();
    void SaveAfterMeas();
    // After a route point's save: back to the point list (the run's end then
    // chooses the next point), when there is one and nothing is left unsaved.
    void ForwardToNextPlace();
    // The running speed typed by the user into the place's speed entry.
    void EnterSpeed();

    // ---- closing ----
    bool CloseProject(bool askExport, bool withCancel, bool force);
    bool CloseViews(bool withCancel, bool askSave);
    void LeaveProject();
    void AskExportProject(const std::string& name);
    void UpdateProjectEntry(const std::string& name);
    bool CheckMeasLoaded();

    // ---- start-up and variants ----
    std::string GetSortFileName() const;
    std::string GetSortFilePath() const;
    void ShowOpenedProject();
    static std::string GetCloseMark();
    bool CanMeasure(int mode) const;
    bool IsRunupOrPlaceMarked() const;
    bool HasPlaceMark() const;
    void GetBuffers(std::vector<k2200::DataBuffer*>& out) const;

    // ---- the project list ----
    void BuildProjectList();
    // check may refuse the new project (it may change the top item and the
    // bump-test settings first); create fills the new project before it is saved.
    using NewProjectCheck = std::function<bool(k2200::k2200_item& top, k2200::BumpTestSettings& settings)>;
    using NewProjectCreate = std::function<void(k2200::ProjectAnalyser& project, const k2200::k2200_item& top,
                                                const k2200::BumpTestSettings& settings)>;
    void NewProject(int kind, const NewProjectCheck& check, const NewProjectCreate& create, bool bumpTest);
    void NewBumpTestProject();
    bool CreateBumpTest(k2200::k2200_item& item, k2200::BumpTestSettings& settings);
    void AddBumpTestMeasToProject(k2200::ProjectAnalyser& project, const k2200::k2200_item& parent,
                                  const k2200::BumpTestSettings& settings);
    void CopyProject();
    void DeleteProjects();
    void ClearProjectsData();
    void ClearProjectsChecks();
    // The history folders of the open project as the second list.
    void BuildTrendList();
    void DeleteTrends();
    // The recordings of the selected graph's measurement as the second list
    // (listId kRecordList or kRecordListToDisc); a single one is exported at once.
    void ShowRecordList(int listId);
    // Exports recording folders of the selected graph's measurement (toDisc:
    // to the data disc, else to the recorder's folder).
    void ExportRecords(bool toDisc, const std::vector<std::string>& names);
    // Enter or Right on the record chooser exports the chosen recording; every code hides the list.
    void OnRecordListCommand(int listId, int code, const std::string& chosen);
    // The records folder of the selected graph's measurement; whether it holds anything.
    std::string GetActiveMeasDataFolder() const;
    bool ActiveMeasHasData() const;
    // "Sort Alphabetically": the stored order forgotten, the same row selected.
    void SortProjectsAlphabetically();

    // ---- transfers (AnalyserTransfers.cpp) ----
    // Projects to the data disc or into another module's folder, places to
    // the run-up folder, history folders to the disc, one project as the
    // online unit's measurement script.
    void ExportProjectToDisc(const std::string& name);
    void ExportProjectsToDisc();
    void ExportProjectsToRunup();
    void ExportProjectsToAnalyser();
    void ExportSetsToRunup();
    void ExportTrendsToDisc();
    void CreateOnlineScript();
    // The list predicates of the transfer commands (false without that list).
    bool ProjectListUsable() const;
    bool ProjectListSingleUnlocked() const;
    bool ItemListOfMachine() const;
    std::vector<uint32_t> GetChosenItemIds() const;
    // Runs a job under its title (the dialogs' runJob when set).
    void RunJob(Processor& job, const std::string& title);

    // ---- the unattended test run ----
    bool CanStartTestRun() const;
    bool IsTestRunning() const { return testRun_ != nullptr; }
    void StartTestRun();
    // The global menu's "Test" item.
    bool CanRunTest() override { return CanStartTestRun(); }
    void RunTest() override { StartTestRun(); }
    calibration::AutoTest* TestRun() const { return testRun_.get(); }
    void StartTimer(std::uintptr_t id, std::uint32_t ms) override;
    // The run's start: the views closed, the item list (or a flat project's set) shown.
    void TestBegin();
    // A flat project's one place opened afresh and shown, the readings saved
    // (asked) first: where a flat project's route starts.
    void ShowFlatPlace();
    void MeasuringStep() override;
    void AdvancingStep() override;
    int BatteryPercent() const override;

    // ---- navigation and the item view ----
    // False on every failure; an old-format project the user lets convert is
    // converted and selected in the rebuilt project list.
    bool OpenProjectByName(const std::string& name);
    bool CloseViewsIfSaved();
    void OpenPlace(uint32_t placeId);
    void OpenPlaceMeasurement(uint32_t placeId, uint32_t measurementId);
    void GoToChildItem(uint32_t id);
    k2200::k2200_item* GoToParentItem();
    void AfterSetOpened(bool measure);
    void ShowSet();
    void CreateGraphWindow();
    // The graph window made when missing; the id of its selected graph, or -1.
    int EnsureGraphWindow();
    // ---- set-up checks and the item view's keys (AnalyserChecks.cpp) ----
    // The measurements into the engine; a refused one is not measured, and
    // false only when the user chose "Stop Meas" at a warning or error.
    bool SetupEngineFromBuffers(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors);
    bool SetupEngineFromGraphs(SignalAnalysis::MeasEngine& engine, std::vector<std::string>& errors);
    // Once per opened place: its sensors compared with the instrument's on
    // the channels its measurements use (changed: the instrument took them).
    void CheckPlaceSettings(bool& changed);
    bool OnArrowKey(int vk) override;
    void EditPlaceBumpTestSettings();
    // The bump test of a bump-test place, made when the place is shown.
    void CreateBumpTestSubscreen();
    // The template of an item kind (0-3) with its word and the title of its
    // name dialog; a kind-2 template takes the sources' current settings.
    // False for another kind (out is then the default item).
    bool GetLevelTemplate(int kind, bool bumpTest, k2200::k2200_item& out, const std::string** word = nullptr,
                          const std::string** title = nullptr);
    // The name dialog of a new, copied or renamed item below the current
    // item (name: the proposed text in, the typed one out): a name another
    // child bears is refused and asked again; own is the renamed item's
    // name, which stays allowed. False when cancelled.
    bool AskItemName(std::string& name, const std::string& title, const std::string& own = {});
    // The name dialog of a measurement of the open place; a name taken there
    // (ItemNameExists) is refused and asked again.
    bool RenameMeas(std::string& name);
    // Taken: a measurement of the open set has it (case ignored); without a
    // set, a child of the place the item list shows has it.
    bool ItemNameExists(const std::string& name) const;
    // A user basic measurement after the chosen entry of the list.
    void InsertBasicMeas();
    // Enter in the item view: the shown measurement (or the machine's first)
    // measured alone; without one the list one level up. True when a run began.
    bool MeasureSelected();
    // The route's close mark of a project row (full-screen look, project list shown).
    void RefreshProjectRow(const std::string& name);
    // A data disc is present and holds no copy of the project or the instrument's own.
    bool DiscCopyIsOwn(const std::string& name) const;

    // ---- the data exports (AnalyserExports.cpp) ----
    // To the data disc's "csv", "uff" and "wav" folders; in the multi-reading
    // mode (the history view) of all stored readings, else of the current one.
    void ExportCsvAll();
    void ExportCsvActive();
    void ExportUff();
    void ExportWav();
    // The menu entries' predicates (false without a graph window).
    bool CanExportCsvAny() const;
    bool CanExportCsvActive() const;
    bool CanExportUffActive() const;
    bool CanExportWavActive() const;
    bool IsMultiReadingMode() const;
    bool IsSingleItemView() const;
    // The note of the CSV export: the open set's notes stamped at its first reading.
    void BuildExportNote(std::string& out) const;
    // Empties the data folder's "txt" and, with [globals] "txt export" on,
    // opens the engine's text dumps there; false stops the start.
    bool PrepareTxtDump();

    // ---- trend history and continuous saving (AnalyserHistory.cpp) ----
    // The graph window (made when missing) shows the history of the open set.
    void ShowHistory();
    // The history of the open set from the newest of those history folders
    // that opens; "Error" with the names when none does.
    bool OpenHistory(const std::vector<std::string>& folderNames);
    // Run-up: the trend list of the history folders; else the history of the
    // chosen place or measurement from the project's own data files.
    void ViewTrend();
    void KeyBarAction();
    // Enter or Right on the trend list opens the chosen history folder; the
    // list goes with every code.
    void OnTrendListNotify(int code);
    // A run-up measurement, or a place marked for it, keeps every reading.
    void ArmContSaving();
    // The timer's answer to a new run or period: the next files, then on.
    void RestartContSaving();
    // The status line's value in the history view: "Trend/History - " and the
    // date of the shown reading, or "No Data".
    std::string HistoryStatusText() const;

    // ---- item commands (AnalyserItems.cpp) ----
    // The dialogs the item commands open; tests put theirs in. An empty one
    // opens the program's dialog.
    struct ItemDialogs {
        // The measurement parameters over a copy (viewOnly: information
        // only); perChannel (when given) offers the per-channel choice.
        std::function<bool(k2200::DataCellTypeParam& cell, bool viewOnly, bool* perChannel)> measParams;
        std::function<bool(k2200::BumpTestSettings& settings)> bumpTestParams;
        std::function<bool(const std::string& caption, std::vector<k2200::Note>& notes, int a, int b)> notes;
        // Runs a background job under its title (the processors dialog when empty).
        std::function<void(Processor& job, const std::string& title)> runJob;
        // The bump-test trigger settings of the open place.
        std::function<bool(k2200::BumpTestInRouteSettings& settings)> placeBumpTest;
        // The limits of a measurement over its setup's document (viewOnly: shown only).
        std::function<bool(k2200::Ex::Setup& setup, bool viewOnly)> limits;
    };
    ItemDialogs& Dialogs() { return dialogs_; }
    void EditProjectNotes();
    void EditItemNotes();
    void EditViewNotes();
    void RenameProject();
    void RenameItem();
    void SetProjectsLocked(bool lock);
    bool EditMeasParams(k2200::DataCell& cell, bool* perChannel);
    void AddMeasurement(const k2200::DataCell& cell, bool askName, const std::string& name,
                        const k2200::GraphSettings* graph);
    void AddBasicMeas(int row);
    void OnPresetChosen(int index);
    void AddAdvancedMeas();
    void CopyMeas();
    void EditMeas();
    void ShowMeasInfo();
    // The limits of the selected graph's measurement (AnalyserLimits.cpp).
    void EditMeasLimits();
    // The selected graph checks its value against limits.
    bool SelectedGraphAcceptsLimits() const;
    void DeleteMeas();
    // Menu commands of the item list, the item view and menu 3; false for an
    // id that is not theirs.
    bool OnItemMenu1Command(int id);
    void OnItemMenu3Command(int id);

    // ---- the item list (AnalyserItemList.cpp) ----
    void RefreshItemList();
    using ItemCheck = std::function<bool(k2200::k2200_item& item, k2200::BumpTestSettings& settings)>;
    using ItemCreate = std::function<void(const k2200::k2200_item& added, const k2200::BumpTestSettings& settings)>;
    void NewListItem(const ItemCheck& check, const ItemCreate& create, bool bumpTest);
    void NewBumpTestItem();
    void AddBumpTestMeasToItem(const k2200::k2200_item& place, const k2200::BumpTestSettings& settings);
    void CopyListItem();
    void DeleteListItems();
    void ClearListItems();
    void AddMeasToPlace(const k2200::DataCell& cell, const std::string& name, const k2200::GraphSettings* graph);
    void ClearPlaceData();
    void ClearLastData();
    // List notifications of the item list (1 Enter, 2 Escape, 3 Left, 4 Right).
    void OnItemListNotify(int code);
    // The basic-measurement list chosen from (Enter or Right).
    void OnPresetListNotify(int code);
    bool OnListButton0();
    bool OnListButton3();
    bool OnSubListButton0();
    bool OnSubListButton1();
    bool OnSubListButton2();
    bool OnList1F2Key() override { return OnListButton3(); }
    // Soft button 0 of the route's point and measurement lists is START, and
    // so is the instrument's first key.
    void HandleKey(int vk, plat::LParam data) override;
    bool OnExtraKey1() override;
    void SetupItemListSoftKeys();
    // The item list's preview of last values and its picture gallery
    // (AnalyserGallery.cpp); they go with the list.
    void AttachItemListCompanions();
    analyser::RoutePreviewWnd* RoutePreview() const { return routePreview_.get(); }
    analyser::RouteGalery* RouteGallery() const { return routeGalery_.get(); }
    bool GalleryOn() const { return galeryOn_; }
    bool OnList2F2Key() override;
    bool OnList2F3Key() override;
    bool OnList2RightKey() override;
    // The list's id of the basic measurements.
    static constexpr int kPresetList = 7;

    // ---- state the tests and the other parts read ----
    ::Analyzer& GetAnalyzer() { return analyzer_; }
    k2200::CGraphWnd* GraphWindow() const { return graphWnd_.get(); }
    // The bump test of a bump-test place (app/bumptest); it goes with the views.
    ::Subscreen* GetSubscreen() const { return subscreen_.get(); }
    void SetSubscreen(std::unique_ptr<::Subscreen> subscreen);
    screens::GraphWindowKeys* GraphKeys() const { return graphKeys_.get(); }
    bool IsAnalyser() const { return analyser_; }
    bool IsRoute() const { return route_; }
    bool IsRunup() const { return runup_; }
    bool IsOctave() const { return octave_; }
    const std::string& ProjectFolder() const { return projectFolder_; }
    const std::string& DiscFolderName() const { return discFolderName_; }
    const std::string* ListTitle() const { return listTitle_; }
    const std::string* ItemWord() const { return itemWord_; }
    const std::string* ModuleName() const { return moduleName_; }
    const std::array<k2200::k2200_item, 4>& Templates() const { return templates_; }
    bool MeasureEmptyOnly() const { return measureEmptyOnly_; }
    utils::ListOrderFile& SortOrder() { return sortOrder_; }
    // A queue of recordings to measure one after another (the source list
    // makes it; tests give theirs).
    void SetSourceQueue(std::unique_ptr<SourceQueue> queue);
    SourceQueue* Queue() const { return queue_.get(); }
    // Program-wide: "Always\nContinue" was answered once.
    static bool& DoNotAskAgain();

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    void SetVariant(unsigned module);
    // Run-up trends count seconds from the history start unless the run-up
    // settings ask for the date and time; every other variant shows dates.
    void SetTrendAxis();
    void ShowList1Keys();
    void AddSpeedEntries(MyListBox& menu);
    bool HasOpenProject() const;
    bool GraphReady() const;
    // The selected graph's 1-based position among the shown ones (0: none).
    int ActiveGraphPosition() const;
    bool ShowsHistoryView() const;
    // Enter while measuring: the engine's control button, and the next
    // interval tick for a set that waits for one (a manual trigger, the
    // run-up's manual retrig): each press starts the next reading.
    void PressControlButton();
    // Whether the running set takes Enter as its trigger (TRIGGER offered).
    bool TakesTriggerKey() const;
    bool IsPlaceOpen() const;
    std::string SpeedValuesText() const;
    void DeleteViews();
    analyser::Variant GetVariant() const;
    MySelectDlg* ShownProjectList() const;
    // The checked rows' texts in list order, else the current row's; first:
    // the position of the first of them.
    std::vector<std::string> ChosenProjects(int& first) const;
    bool ChosenProjectLocked() const;
    bool ChosenProjectHasData() const;
    // A measurement name no other measurement of the shown place bears, made from base.
    std::string UniqueMeasName(const std::string& base) const;
    bool RouteStartOffered() const;
    // The measurement parameter dialog in its information form over a copy,
    // with the status text meanwhile.
    void ShowMeasParams(const k2200::DataCellTypeParam& cell, const std::string& status);
    // The item list when it is shown; null otherwise.
    MySelectDlg* ShownItemList() const;
    // The item list built again with the row of that item selected.
    void RefreshItemListAt(int id);
    // An item added to the tree: shown selected in the rebuilt list (true);
    // null: the errors under the caption.
    bool ShowAddedItem(const k2200::k2200_item* added, const std::string& caption,
                       const std::vector<std::string>& errors);

    // Spelled ::Analyzer: some files use the texts namespace, whose section shares the name.
    ::Analyzer analyzer_;
    std::unique_ptr<k2200::CGraphWnd> graphWnd_;
    std::unique_ptr<screens::GraphWindowKeys> graphKeys_;
    std::unique_ptr<Subscreen> subscreen_;
    bool galeryOn_ = true;
    std::unique_ptr<analyser::RoutePreviewWnd> routePreview_;
    std::unique_ptr<analyser::RouteGalery> routeGalery_;
    std::array<k2200::k2200_item, 4> templates_{};
    bool octave_ = false, route_ = false, analyser_ = false, runup_ = false;
    std::string projectFolder_;
    std::string discFolderName_;
    const std::string* listTitle_ = nullptr;
    const std::string* itemWord_ = nullptr;
    const std::string* moduleName_ = nullptr;
    bool placeChecked_ = false;
    bool measureEmptyOnly_ = false;
    utils::ListOrderFile sortOrder_;
    std::unique_ptr<SourceQueue> queue_;
    bool startEndedByManualEntry_ = false;
    ItemDialogs dialogs_;
    std::function<void()> onProjectNotices_, onItemNotices_, onKeyBarAction_;
    std::unique_ptr<calibration::AutoTest> testRun_;
    // The "Notices" button of a shown list (instrument key 8): runs the list's action.
    FtionVoid<ScreenModulAnalyser> noticesKeyCmd_{this, &ScreenModulAnalyser::OnNoticesKey, false};
    void OnNoticesKey();
    void ShowNoticesKey();
};

// The instrument-key layers' view of a graph window.
std::unique_ptr<screens::GraphWindowKeys> MakeGraphWindowKeys(k2200::CGraphWnd& wnd);

// The analyser screen for modules 1, 2, 3 and 9 in the main dialog's table,
// and the record preview of the played recording for its graph windows.
void RegisterAnalyserScreens();
