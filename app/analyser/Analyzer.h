#pragma once
// The analyser project holder: the open analyser project, the cursor in its
// item tree, the opened measuring place with one data buffer per measurement,
// a trend history shown beside it and the running-speed entry. The analyser
// screen owns one, the waveform-animation screen another, and the record
// runner of the engine builds a temporary one; the screen's graph window
// reaches it through the buffers provider.
//
// A facade: every change of the tree goes through the project and every
// measured value through the data buffers. It adds the bookkeeping of what is
// open, the order of opening, saving and closing, the texts of the project's
// result codes, and the names, paths and titles the screens show. Questions
// and busy windows go through the user prompt, so it runs without a window.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/analyser/SpeedEntry.h"
#include "core/buffers/BuffersProvider.h"
#include "platform/Time.h"

namespace Json {
class Value;
}

namespace k2200 {
class DataBuffer;
class DataCell;
class DataCellTypeParam;
class MeasPlaceSettings;
class ProjectAnalyser;
class k2200_item;
struct GraphSettings;
} // namespace k2200

class AnalyzerSet;

class Analyzer : public k2200::IBuffersProvider {
public:
    using Errors = std::vector<std::string>;
    using Items = std::vector<k2200::k2200_item*>;
    using Channels = std::set<uint32_t>;

    Analyzer();
    // Releases everything as CloseAll does, without saving.
    ~Analyzer() override;
    Analyzer(const Analyzer&) = delete;
    Analyzer& operator=(const Analyzer&) = delete;

    // ---- project lifecycle ----
    // Closes everything, then loads the project; code is preset to 13 and
    // gets the load's result; a failure's text is appended to errors.
    bool OpenProject(const std::string& folder, const std::string& name, int32_t& code, Errors& errors);
    // A new unsaved project whose only item is a copy of item (not a
    // measurement).
    bool OpenItemProject(const k2200::k2200_item& item);
    // Saves what changed (a failed save is shown and closing goes on), then
    // releases everything; a busy window shows meanwhile.
    void CloseProject();
    // Releases project, sets, history and trend without saving.
    void CloseAll();
    void ResetToTop();
    bool SetProjectName(const std::string& name);
    bool HasDiskChanges() const { return diskChanged_; }
    void MarkDiskChanged() { diskChanged_ = true; }

    // ---- tree cursor and queries ----
    bool IsProjectOpen() const;
    k2200::ProjectAnalyser* GetProject() const { return project_.get(); }
    k2200::k2200_item* GetCurrentItem() const { return treeActual_; }
    bool IsStructured() const { return structured_; }
    std::string GetProjectName() override;
    std::string GetProjectFolder() const;
    std::string GetProjectPath() const;
    std::string GetTitle() const;
    std::string GetSetTitle() const;
    // The project name and the display names below the top item, joined by "/".
    std::string GetItemPath(const k2200::k2200_item* item) const;
    std::string GetCurrentPath() const;
    bool IsAtTopLevel() const;
    k2200::k2200_item* FindChild(uint32_t id) const;
    k2200::k2200_item* FindNextSibling(uint32_t id) const;
    k2200::k2200_item* GetMachine() const;
    Items GetChildren() const;
    Items GetChildren(uint32_t id) const;
    // 1 all measurements below checked, 4 some, 0 none; plus 2 when any has
    // the second check flag.
    uint8_t GetItemMarks(uint32_t id) const;
    Json::Value GetItemLimits(uint32_t id) const;
    Json::Value GetProjectLimits() const;
    void SetItemLimits(uint32_t id, const Json::Value& setup, const Json::Value& levels);
    Json::Value GetProjectValue(const std::string& key) const;
    void SetProjectValue(const std::string& key, const Json::Value& value);
    k2200::k2200_item* GoToChild(uint32_t id);
    k2200::k2200_item* GoToParent();
    bool ChildNameExists(const std::string& name) const;
    // base + "%02d" from 01 that no child of the current item bears.
    std::string MakeChildName(const std::string& base) const;
    k2200::k2200_item* GetSetPlace() const;
    const k2200::MeasPlaceSettings* GetPlaceSettings() const;
    // The in-set buffers of the open set, in set order.
    std::vector<k2200::DataBuffer*> GetBuffers() const override;

    // ---- item editing (below the current item; false and a text on failure) ----
    k2200::k2200_item* AddItem(const k2200::k2200_item& item, uint32_t afterId, Errors& errors);
    k2200::k2200_item* AddItemUnder(uint32_t parentId, uint32_t afterId, const k2200::k2200_item& item,
                                    Errors& errors);
    k2200::k2200_item* CreateItem(const std::string& name, uint32_t afterId, const k2200::DataCell* cell,
                                  Errors& errors);
    k2200::k2200_item* CopyItem(uint32_t sourceId, const std::string& name, const k2200::DataCell* cell,
                                Errors& errors);
    bool RenameItem(uint32_t id, const std::string& name, Errors& errors);
    bool ClearItem(uint32_t id, Errors& errors);
    bool ClearItemLogged(uint32_t id, Errors& errors);
    bool DeleteItem(uint32_t id, Errors& errors);
    void UpdateMeasurementCell(uint32_t id, const k2200::DataCell& cell);
    // Clears the check-clearing file and the check flags of all items; with
    // markPending every reading of the open set becomes pending. False when
    // the project could not clear them.
    bool ClearChecks(bool markPending);

    // ---- the open measuring place ----
    bool OpenSet(uint32_t placeId);
    bool OpenSetOne(uint32_t placeId, uint32_t measurementId);
    void CloseSet();
    AnalyzerSet* GetSet() const { return setActual_.get(); }
    const std::vector<k2200::DataBuffer*>* GetSetBuffers() const;
    void GetInSetBuffers(std::vector<k2200::DataBuffer*>& out) const;
    k2200::DataBuffer* AddMeasurement(const k2200::DataCell& cell, uint32_t afterId, const std::string& name,
                                      const k2200::GraphSettings* graph);
    void RemoveMeasurement(uint32_t id);
    void RemoveAllMeasurements();
    k2200::DataBuffer* ReplaceCell(const k2200::DataCellTypeParam& params, uint32_t id, bool newTitle) override;
    void MarkPendingAt(plat::FileTime time);
    void SwapMeasurements(uint32_t a, uint32_t b);
    bool SaveSetData();
    // "Save data?" when the setting asks and readings wait; false on Cancel.
    bool AskSaveData(bool withCancel);
    void ClearSetData(bool markPending);
    bool HasPendingReadings() const;
    bool HasCheckedMeasurement() const;
    bool GetChannels(Channels& ac, Channels& dc, Channels& ac2, Channels& dc2) const;
    void GetFirstTimeStamp(plat::FileTime& out, bool pendingOnly) const;
    std::string MakeMeasurementName(const std::string& base) const;
    bool MeasurementNameExists(const std::string& name) const;
    void UpdatePlaceSettings(const k2200::MeasPlaceSettings& settings, bool force);
    void UpdatePlaceSettingsFromInstrument();
    void ClearSetBuffers();
    bool IsRunupOrPlaceMarked() const;
    bool PlaceHasData(bool withRecords) const;
    bool ItemHasData(uint32_t id, bool withRecords) const;

    // ---- trend history (history folders of the open project) ----
    void ListHistoryFolders();
    bool HasHistoryFolders() const;
    void ClearHistoryNames() { historyNames_.clear(); }
    const std::vector<std::string>& GetHistoryNames() const { return historyNames_; }
    std::string GetHistoryName(size_t index) const;
    // The trend row of the history at index: its start and, from its trend
    // project's last reading, its end; empty when the name shows as no row.
    std::string GetHistoryRowText(size_t index) const;
    std::string GetLastHistoryName() const;
    bool DeleteHistoryFolder(const std::string& name, Errors& errors);
    bool IsOpenHistory(const std::string& name) const;
    std::string GetHistoryProjectName() const;
    void CloseHistory();
    const std::vector<k2200::DataBuffer*>* GetHistoryBuffers() const;
    // The history of the open set from the history folder F of the project,
    // or from the project's own data files; false leaves no history open.
    bool OpenHistoryFromFolder(const std::string& folderName);
    bool OpenOwnHistory();
    bool OpenHistoryDataFiles();

    // ---- continuous saving (AnalyzerContSaving.cpp) ----
    // Every new reading of the open set is appended at once: into a new
    // history folder of the run (inHistory), else into the project's data
    // files. Failures are logged and set the continuous-saving error, which
    // stops the measurement.
    void StartContSaving(bool inHistory);
    void StopContSaving();
    // The local time a replayed run's folder is named after; tests fix it.
    void SetLocalClock(std::function<plat::FileTime()> clock) { localClock_ = std::move(clock); }

    // ---- running speed ----
    SpeedEntry& BindSpeed();

    // ---- the graph window's provider ----
    const std::vector<k2200::DataBuffer*>* GetActualBuffers() override;
    const std::vector<k2200::DataBuffer*>* GetTrendBuffers() override;
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) override;
    bool NextReadingTime(plat::FileTime t, plat::FileTime& out) override;
    bool PreviousReadingTime(plat::FileTime t, plat::FileTime& out) override;
    k2200::DataBuffer* AddMeasurement(const k2200::k2200_item& item, uint32_t afterId, const std::string& name,
                                      int extra) override;
    void RemoveBuffer(uint32_t id) override;
    void SwapBuffers(uint32_t id1, uint32_t id2) override;
    void MarkDeleted(plat::FileTime time) override;
    bool ShowsHistory() override;

private:
    void ReleaseSet();
    bool OpenSetWith(uint32_t placeId, const std::function<bool(AnalyzerSet&, k2200::k2200_item*)>& open);
    bool Fail(int32_t code, Errors& errors) const;
    k2200::k2200_item* AddedOrFail(int32_t code, k2200::k2200_item* item, Errors& errors) const;

    k2200::k2200_item* treeActual_ = nullptr;
    std::unique_ptr<k2200::ProjectAnalyser> project_;
    std::unique_ptr<AnalyzerSet> setActual_;
    std::unique_ptr<k2200::ProjectAnalyser> historyProject_;
    std::unique_ptr<AnalyzerSet> setHistory_;
    std::unique_ptr<k2200::ProjectAnalyser> trendProject_;
    std::vector<std::string> historyNames_;
    bool structured_ = false;
    bool diskChanged_ = false;
    SpeedEntry speed_;
    bool trendInHistory_ = false;
    std::function<plat::FileTime()> localClock_;
};
