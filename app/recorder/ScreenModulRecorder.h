#pragma once
// The recorder module's screen: the list of records in the recorder folder,
// one open record with its view (selection, zoom, properties, saving a
// selection as a new record), the record settings of the next recording, and
// the recording itself: the raw blocks of the instrument's live sources go
// through the recorder cell's writer straight into the open record while the
// live panel shows the latest block. For a run the screen installs a writer
// factory whose OpenRecordWriter wraps the recordings layer's RecordProcessor
// bound to the open record; the processor's own (empty) recording lies in the
// hidden ".writing" folder, removed with the run, and the factory and
// RecordingTarget in force before come back. Entries of the recorder folder
// starting with "." are the screen's work folders, never records.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"
#include "core/recordings/ProjectRecorder.h"
#include "graphs/panels/RecActual.h"
#include "processing/processors/RecordWriter.h"
#include "processing/processors/RecordingTarget.h"

namespace k2200 {
class CellWrapper;
struct RecordSettings;
struct SignalSourceSettings;
} // namespace k2200
class CGraphRecActual;
class LayerWndRecPreviewAll;
class MySelectDlg;
class StoredRecording;
class StoredRecordPreview;
struct RecordingProperties;
struct WavExportSettings;

// The dialogs the screen opens, replaceable for tests: each edits its
// arguments and returns true on OK.
struct RecorderDialogs {
    // The record settings of the open record (source settings and trigger block).
    std::function<bool(k2200::SignalSourceSettings& source, k2200::RecordSettings& record)> recordSettings;
    // The read-only properties of a record.
    std::function<void(const std::string& name, const RecordingProperties& properties, int64_t lengthSeconds,
                       bool lostTriggers)>
        properties;
    // The global WAV export settings.
    std::function<bool(WavExportSettings& settings)> wavExport;
};

class ScreenModulRecorder : public ScreenModul {
public:
    static constexpr unsigned kModule = 5;
    static constexpr int kRecordList = 2;
    static constexpr const char* kRecordsFolderName = "QR7recorder";
    // The longest name a record takes, and the characters a name refuses.
    static constexpr int kNameLength = 49;

    ScreenModulRecorder();
    ~ScreenModulRecorder() override;

    static RecorderDialogs& Dialogs();
    // "%02d:%02d:%02d" of 100-ns ticks.
    static std::string HmsText(uint64_t ticks);

    // ---- screen operations ----
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void GetTitle(std::string& out) override { out.clear(); }
    void OnCreateScreen() override;
    // A record opened without data asks for its record settings.
    void OnScreenOpened() override;
    void Close(bool programEnds) override;
    bool IsMeasuring() const override { return Engine() != nullptr; }
    void SetupKeys() override;
    void UpdateKeyBar() override;
    void UpdateStatusBar() override;
    void FillMenu1(MyListBox& menu) override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    bool OnMenuKey3() override;
    bool OnEscKey() override;
    bool OnEnterKey() override;
    bool OnCloseKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnArrowKey(int vk) override;
    bool OnList1RightKey() override;
    void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;
    void OnGlobalsChanged() override;
    void OnMeasSettingsChanged() override;

    // ---- the measurement ----
    void StopMeas() override;
    // Acts once per run: the timer and the device's message may both report the end.
    void OnMeasStopped() override;
    void PrepareInstrument() override;

    // ---- records ----
    const std::string& RecordsFolder() const { return recordsFolder_; }
    void FillRecordList();
    // The record list when it is shown.
    MySelectDlg* RecordList() const;
    bool OpenRecord(const std::string& name);
    void CloseRecord();
    void BackToList();
    void BuildRecordView();
    void StartRecording();
    // The record settings dialog over the open record; on OK the header is written.
    void EditRecordSettings();
    void ShowProperties(const k2200::ProjectRecorder& record);

    // ---- list commands (menu 1) ----
    void OnNewRecord();
    void OnCopyRecord();
    void OnRenameRecord();
    void OnDeleteRecords();
    void OnClearRecords();
    void OnRecordNotices();
    void OnExportRecords();
    void OnExportToWav();
    void OnExportToCsv();
    void OnWavExportSettings();
    void ChangeSpeed();

    // ---- record editing ----
    // The view's selection copied into a new record; true when saved.
    bool SaveSelectionAs();
    // Blocks first..last of the open record into a new record named by the
    // user; an empty span saves nothing ("Selection not saved").
    bool SaveBlocksAs(int64_t firstBlock, int64_t lastBlock);

    // ---- state, for the key layer and tests ----
    k2200::ProjectRecorder& Record() { return record_; }
    bool HasOpenRecord() const { return record_.IsOpen(); }
    LayerWndRecPreviewAll* View() const { return view_.get(); }
    // The record as the view plays it; null without a view.
    StoredRecording* Playback() const { return playback_.get(); }
    CGraphRecActual* LivePanel() const { return live_.get(); }
    k2200::DataBuffer* RecordBuffer() const;
    // The name of the record that was the instrument's source when the screen opened.
    const std::string& SourceRecordName() const { return sourceRecord_; }

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    // Checked rows, else the current row; first: the index of the first.
    std::vector<std::string> ChosenRecords(int& first) const;
    bool ChosenRecordHasData() const;
    // The chosen records of a conversion job, with keys and status refreshed first.
    std::vector<std::string> ChosenForConversion();
    void RefillAt(int position);
    void RefillSelecting(const std::string& name);
    void AfterOpened();
    void DestroyView();
    void DeleteLivePanel();
    void ResetRecordBuffer();
    void FillLiveRecord();
    void EndStart(const std::vector<std::string>& errors);
    void RemoveWriteFolder();
    // Page 0 and page 1 of the instrument keys over the view.
    void SetupViewKeys();

    k2200::ProjectRecorder record_;
    std::unique_ptr<k2200::CellWrapper> recordCell_;
    std::unique_ptr<StoredRecording> playback_;
    std::unique_ptr<StoredRecordPreview> preview_;
    RecorderLiveRecord liveRecord_;
    std::unique_ptr<CGraphRecActual> live_;
    std::unique_ptr<LayerWndRecPreviewAll> view_;
    std::string sourceRecord_;
    std::string recordsFolder_;
    // Where the recorder cell would put a recording of its own while the
    // screen's writer sends the blocks into the open record.
    std::string writeFolder_;
    int64_t shownDuration_ = -1;
    // The writer in force before a recording, back after it (the target comes
    // back with the engine, ScreenModul::HoldRecordingTarget).
    bool writerInstalled_ = false;
    SignalAnalysis::RecordWriterFactory previousFactory_;
    // A view command on an instrument key (auto-repeat accelerates it).
    class ViewKeyCmd : public Ftion {
    public:
        using Step = void (LayerWndRecPreviewAll::*)(int repeat);
        ViewKeyCmd(const ScreenModulRecorder* screen, Step step) : screen_(screen), step_(step) {}
        void Call() override;
        bool CallBool() override {
            Call();
            return true;
        }

    private:
        const ScreenModulRecorder* screen_;
        Step step_;
    };
    ViewKeyCmd shorterCmd_, longerCmd_, zoomInXCmd_, zoomOutXCmd_, zoomInYCmd_, zoomOutYCmd_, moveUpCmd_,
        moveDownCmd_, moveLeftCmd_, moveRightCmd_;
};

// Puts the screen into the module table for module 5.
void RegisterRecorderScreen();
