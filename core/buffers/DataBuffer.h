#pragma once
// The measured data of one data cell: the current record (header and the
// per-type values), a private copy of the project item with its DataCell, the
// sensors of the channels, the record index and the open data file of the
// cell, the live and stored trends, the reference record, the buffers linked
// as conditions and the listeners told of each stored record.
//
// One subclass per data type supplies the value arrays and the byte layout of
// a record's data part. The buffer does not lock itself: whoever reads or
// writes its arrays holds Lock() (a recursive mutex, since some queries lock
// again while their caller holds it).
//
// The data file "Data_%05d.bin" holds records only: a 131-byte header, the
// cell parameter block and channel blocks when the header's flags say so, then
// the data part. The first record after the file was opened carries the
// blocks; later records are written as raw headers with their data. A failed
// append is cut away, so the file always ends with whole records.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/buffers/IndexWindow.h"
#include "core/buffers/OverlayGroups.h"
#include "core/cells/RecordIndex.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "platform/Time.h"

namespace Json {
class Value;
}

namespace k2200 {

class ContSavingLimits;
class DataBufferOld;
class GraphPropertiesGlobals;
class ProjectAnalyserView;
class Reference;
class SignalFileReader;
class SignalView;
class TrendHistory;
struct ProjectBandEntry;
struct TriggerParam;

// The display selection of a buffer: an entry of the record index, or the
// live record with a range of entries.
struct RecordSelection {
    bool hasEntry = false;  // false: the live record
    int32_t index = -1;     // the selected entry
    int32_t from = 0;       // range words of the live selection
    int32_t to = 0;
};

// The band list built from the project's data for a buffer's main view.
struct ProjectBands {
    std::vector<ProjectBandEntry> entries;
    const SignalView* view = nullptr;
    double step = 0.0;
    uint32_t count = 0;
};

class DataBuffer {
public:
    using Listener = std::function<void(const DataBuffer*)>;

    DataBuffer();
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;
    // A copy detaches from the shared file first; the original appends a
    // waiting reading, refreshes the item's summary and closes the file.
    virtual ~DataBuffer();

    // ---- virtual operations (subclasses override what their type needs) ----
    virtual bool IsTransferFunction() const { return false; }
    virtual void GetSignalViews(std::vector<std::shared_ptr<SignalView>>& out) const { (void)out; }
    virtual void GetShownViews(std::vector<std::shared_ptr<SignalView>>& out) const { (void)out; }
    virtual bool IsBinaryInput() const { return false; }
    virtual std::vector<double*> GetDataArrays() const { return valueArrays; }
    virtual uint32_t GetExtraBlockSize() const { return 0; }
    virtual bool WriteExtraBlock(Stream& stream) const {
        (void)stream;
        return true;
    }
    // The unit of the cell's values.
    virtual const Unit* GetUnit(int column) const;
    // A copy of in, padded with its last value up to the number of complex
    // values when it holds some but fewer values.
    virtual void ConvertValues(std::vector<double>& out, const std::vector<double>& in) const;
    // Room for count values in every array; arrays only grow.
    virtual void Allocate(uint32_t count) = 0;
    // Bytes of the data part of a record of count values, saturated at
    // UINT32_MAX (such a count fits no record).
    virtual uint32_t GetRecordBytes(uint32_t count) const = 0;
    // The fewest data bytes a stored record of count values may hold (types
    // with optional trailing arrays accept records without them); selecting a
    // record with less is refused before anything is sized by its count.
    virtual uint32_t GetMinRecordBytes(uint32_t count) const { return GetRecordBytes(count); }
    virtual void ToOldArray(DataBufferOld& a) const = 0;
    virtual void FromOldArray(const DataBufferOld& a) = 0;
    virtual int GetOldArrayBytes(const DataBufferOld& a) const;
    virtual double* GetData() { return nullptr; }
    virtual void UpdateStatistics() {}
    virtual void ClearData() {}
    // Writes the data part of the current record; its byte count, 0 on
    // failure.
    virtual uint32_t WriteData(Stream& stream) = 0;
    // Reads the data part of index entry index into the arrays (made large
    // enough by the caller). False when the seek or a read fails: the arrays
    // then show no data (zeroed), never the previous record's values.
    virtual bool ReadRecord(uint32_t index) = 0;
    virtual void CopyIndexWindow(const DataBuffer* other);
    virtual void SetupViews(bool phaseAgainstRotation) { (void)phaseAgainstRotation; }
    virtual void ApplyDisplaySettings(const GraphPropertiesGlobals& globals) { (void)globals; }
    virtual bool IsStorable() const { return true; }
    virtual uint32_t GetTrendValueCount() const { return 0; }
    virtual void AddToTrend() {}
    virtual uint32_t GetTrendColumnCount() const { return GetTrendValueCount(); }
    virtual void RebuildTrend() {}
    // Loads the reference of the cell from the project, else from
    // "Ref_%05d.bin" in folder. True.
    virtual bool LoadReference(const std::string& folder);
    virtual bool ReadReference(Stream& stream, bool fromProject);
    virtual SignalView* GetMainView() const { return nullptr; }
    virtual bool SetCondition(CellCondition* c) {
        (void)c;
        return false;
    }
    // A condition is linked: its readings run without waiting for a trigger.
    bool HasCondition() const { return condition != nullptr; }
    virtual bool CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
        (void)ignoreIcp;
        (void)ignoreOverload;
        (void)status;
        return true;
    }
    virtual void FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const;
    virtual void FillSummary(CellReading& summary) const;
    virtual const double* GetSignalData() const { return nullptr; }
    virtual uint32_t GetSignalLength() const { return 0; }
    virtual bool HasSignal() const { return false; }
    virtual uint32_t GetSignalCount() const { return 0; }
    virtual double GetLineSpacing() const;
    virtual double GetHeaderFrequency() const { return 0.0; }
    virtual bool HasTextStatistics() const { return false; }
    virtual void WriteTextStatistics(std::ostream& out) const { (void)out; }
    // ---- what the CSV export asks: its layout follows these, not the class ----
    // The buffer writes its own table (the density statistics) with WriteCsv,
    // every line ended by CR LF.
    virtual bool WritesOwnCsv() const { return false; }
    virtual void WriteCsv(std::ostream& out) const { (void)out; }
    // The record lives in signal views (the transfer-function buffers).
    bool IsFrequencyResponse() const { return IsTransferFunction(); }
    // A record is an array of values along an abscissa (times, lines, orders,
    // octave bands, density classes).
    virtual bool HasArrayRecords() const { return false; }
    // A record is a set of single values, kept in the stored trend.
    virtual bool HasStaticValues() const { return false; }
    // Single value i of the current record (stored ones first, then those
    // derived from them); the invalid value when the record has no such value.
    virtual double CurrentValue(uint32_t i) const;
    // Every regular file of sourceFolder, in name order, becomes one record in
    // destFolder's "data" folder. Never throws; a file that cannot be
    // imported is skipped with a logged error.
    virtual void ImportTextFiles(const std::string& destFolder, const std::string& sourceFolder);
    // One file; false when it was skipped.
    virtual bool ImportTextFile(const std::string& destFolder, const std::string& sourceFolder,
                                const std::string& name);
    virtual bool HasTrend() const { return false; }
    virtual uint32_t GetStoredTrendLength() const;
    virtual const plat::FileTime* GetStoredTrendTimes() const;
    virtual bool HasMinMax() const { return false; }
    virtual double GetMin() const { return 0.0; }
    virtual double GetMax() const { return 0.0; }
    virtual double GetRecordDuration() const;
    virtual double GetTotalDurationFor(const TriggerParam& trigger) const;
    virtual double GetTotalDuration(int32_t mode) const;
    virtual double GetAveragedDuration(int32_t mode) const;
    virtual bool TrendHasExtraColumn() const { return false; }
    // The instrument's graph globals (not owned; may be null).
    virtual void SetInstrumentGlobals(const GraphPropertiesGlobals* globals) { graphGlobals = globals; }

    // ---- life and contents ----
    void Clear();
    void ResetSensors();
    const Sensor& GetSensor(unsigned ch) const;
    const ChannelSettings& GetChannelRecord(unsigned ch) const;
    void SetSensor(unsigned ch, const Sensor& s);
    void SetChannelRecord(unsigned ch, const ChannelSettings& c);
    void SetItemName(const std::string& name);
    void SetCellTypeParam(const DataCellTypeParam& p, bool keepData);
    void SetGraphSettings(const GraphSettings& g);
    void SetCellState();
    void RefreshItemFromProject();
    // False (nothing added) for an empty function.
    bool AddListener(Listener listener);
    void Lock() const { lock.lock(); }
    void Unlock() const { lock.unlock(); }
    std::recursive_mutex& Mutex() const { return lock; }

    // The item copy and what the buffer knows of its project.
    const k2200_item& Item() const { return item; }
    k2200_item& Item() { return item; }
    uint32_t ItemId() const { return item.id; }
    const DataCellTypeParam& CellParams() const { return item.Cell().typeParam; }
    // Sets the item copy (the factory's step); header count and current record
    // follow, then Clear and ResetSensors.
    void SetItem(const k2200_item& newItem);
    void SetProject(ProjectAnalyserView* p) { project = p; }
    ProjectAnalyserView* GetProject() const { return project; }

    // ---- records ----
    // Copies h as the current record, counts it, tells the listeners, adds it
    // to the live trend and appends it to the data file when one is open.
    bool StoreRecord(const MeasHeader& h, bool store, bool countAverage);
    bool IsAveragingComplete() const;
    bool GetNewRecordTime(plat::FileTime& t) const;
    int GetSpeedLineIndex() const;
    // Element i of the list under key; std::out_of_range for an absent key
    // (or an element beyond the list).
    double GetKeyedValue(int32_t key, size_t i) const;

    // ---- columns ----
    int32_t GetValueKind() const { return valueKind; }
    uint32_t GetColumnKind(unsigned i) const;
    double* GetColumnData(unsigned i) const;
    uint32_t GetColumnCount(bool arrays) const;
    double* GetTrendColumn(unsigned i) const;
    uint8_t* GetFirstFlagArray() const;

    // ---- conditions at a reading's end ----
    bool SetEndConditionBuffer(DataBuffer* b);
    bool SetThresholdBuffer(DataBuffer* b);
    bool IsBlockedByEndCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) const;
    bool HasThresholdStatus(bool ignoreIcp, bool ignoreOverload, uint32_t& status) const;
    bool IsSpeedOutOfRange(double speed) const;
    static bool IsMotionForcePair(const Sensor* a, const Sensor* b);
    bool HasMotionForcePair() const;

    // ---- trends ----
    void CreateLiveTrend(uint32_t start, uint32_t capacity, bool restartOnError);
    // With an origin the stored trend counts its seconds from it (the
    // history graphs' time origin) instead of the run's time base.
    void RebuildStoredTrend(const Unit& unit, const plat::FileTime* origin = nullptr);
    bool GetTrendStatistics(uint32_t column, double& min, double& max) const;
    // The live trend's values of one series, oldest first; false (out empty)
    // without a live trend or beyond its series.
    bool GetLiveTrendSeries(uint32_t series, std::vector<double>& out) const;
    // The speeds of the live trend's readings (the record's speed, Hz), oldest
    // first; false (out empty) without a live trend.
    bool GetLiveTrendSpeeds(std::vector<double>& out) const;
    TrendHistory* LiveTrend() const { return liveTrend.get(); }
    TrendHistory* StoredTrend() const { return storedTrend.get(); }

    // ---- project links (no-ops without a project) ----
    const Json::Value& GetItemJson() const;
    void UpdateItemAlarms(int32_t a, int32_t b);
    bool SaveItemInProject();
    void BuildProjectBands();
    const CellReading& GetShownSummary() const;

    // ---- the data file ----
    // Opens the existing "Data_%05d.bin" in folder and builds the index. True
    // when the file does not exist (the buffer then works without a file);
    // otherwise the scan's result.
    bool Open(const std::string& folder, const std::string& name);
    // Opens or creates the file at its end, without an index; a waiting
    // reading is dropped.
    bool OpenForAppend(const std::string& folder);
    void Close();
    bool IsFileOpen() const { return stream.Descriptor() >= 0; }
    const std::string& DataFilePath() const { return dataPath; }
    bool AppendRecord(bool store);
    // Writes the reading a non-final store held back (cut away again on
    // failure); true when it was written or nothing was waiting.
    bool AppendPending();
    bool SaveCurrentRecord(const std::string& folder, plat::FileTime time, const std::string& name);
    // Shows index entry index. False (no data shown) out of range, for an
    // entry whose counts do not fit its data or the file (20), and when
    // reading fails.
    bool SelectRecord(unsigned index);
    void SelectView(const RecordSelection& selection);
    // Shows the entry stamped exactly at time (a time cursor stands on
    // reading times); without one no data is shown and false is returned.
    bool SelectRecordAt(plat::FileTime time);
    // True with exact = the entry stamped at time; else false with exact = -1
    // and before, after = the entries just before and after it (-1 for none).
    bool GetHistoryCursor(plat::FileTime time, int& exact, int& before, int& after) const;
    bool GetSelection(int& index, int& from, int& to) const;
    bool ReadEntryInfo(unsigned index, RecordReader& reader);
    void GetRecordTimeRange(plat::FileTime& first, plat::FileTime& last) const;
    void GetNextRecordTime(plat::FileTime time, plat::FileTime& out, int step) const;
    void GetPreviousRecordTime(plat::FileTime time, plat::FileTime& out, int step) const;
    bool DeleteLastRecord(plat::FileTime time, const std::string& folder);
    // Reads the first count values of entry index into array. False out of
    // range, beyond the entry's data or the file (20), or when the read fails.
    bool ReadArrayAt(unsigned index, double* array, uint32_t count);
    // The value count of entry index once checked against the entry's data
    // and the file: false (20) when the header's count does not fit them, so
    // nothing is sized by a count the file cannot back.
    bool StoredValueCount(unsigned index, uint32_t& count);
    const RecordIndex& Index() const { return recordIndex; }
    // A buffer of the same item and project reading the same file through a
    // descriptor of its own, with a copy of the record index; it never closes
    // the original's file. Null when the factory makes no buffer. Made by the
    // buffer factory; the caller owns it.
    std::unique_ptr<DataBuffer> CreateEmptyCopy() const;
    // The file half of CreateEmptyCopy: opens original's data file for reading
    // through a descriptor of this buffer and copies its record index and
    // selection. The buffer is flagged as a copy.
    bool TakeFileStateOf(const DataBuffer& original);
    bool IsCopy() const { return isCopy; }

    // Where appends are counted: the program's one record, unless another is
    // set (tests; null restores the program's).
    static void SetSavingLimits(ContSavingLimits* limits);
    static ContSavingLimits& SavingLimits();

    // The current record shown (the live record, or a selected entry's copy).
    const MeasHeader& CurrentHeader() const { return *curHeader; }
    const DataCellTypeParam& CurrentParams() const { return *curTypeParam; }
    const Sensors& CurrentSensors() const { return *curSensors; }
    uint32_t ValueCount() const { return curHeader->valueCount; }

    // ---- members (in the order of the record layout) ----
    int32_t valueKind = 0;
    std::vector<uint32_t> columnKinds;
    std::vector<double*> valueArrays;
    std::vector<double*> secondArrays;
    std::vector<uint8_t*> flagArrays;
    std::vector<uint32_t> recordList1;
    std::vector<uint32_t> recordList2;
    uint32_t firstIndex = 0;
    std::map<int32_t, std::vector<double>> keyedLists;
    std::map<int32_t, std::array<uint8_t, 20>> keyedRecords;
    bool hasData = false;
    bool notInFile = false;
    bool pending = false;
    bool newData = true;
    bool averagingComplete = false;
    bool storeFlag = false;
    int32_t spareWord = -1;
    int32_t recordCount = 0;
    bool spareFlag1 = false;
    bool spareFlag2 = false;
    double spareValue = 0.0;
    std::vector<std::pair<double, double>> complexValues;
    double* values = nullptr;
    int32_t valueCount = 0;
    double* secondValues = nullptr;
    int32_t secondCount = 0;

    // ---- what the processor of the cell keeps here for the screens and the
    // engine while readings run (never stored) ----
    // Set when a reading starts, then the processor's finished state after
    // each final store; read from other threads.
    std::atomic<bool> readingState{false};
    // The count-down display of a long reading and the seconds it shows
    // (written under the lock).
    uint8_t countDownFlag = 0;
    uint32_t countDownValue = 0;
    // The cell's place in a sequence of result dumps; negative: none.
    int32_t sequenceIndex = -1;
    // Another measurement names this cell as its condition: its reading gates
    // the others of its module. The module clears conditionMet before each
    // transfer; the cell's processor sets it once the condition holds.
    bool conditionCell = false;
    std::atomic<bool> conditionMet{false};
    // Readings of the cells of one group start together (0: no group).
    int32_t readingGroup = 0;

protected:
    // The writer behind StoreRecord and SaveCurrentRecord's first record: the
    // header with its blocks; bytes written, 0 on failure.
    uint32_t WriteHeaderWithBlocks(Stream& out);
    // After a failed read: no data shown, the first n values of every array
    // zeroed.
    void ShowNoData(uint32_t n);
    // Checks an entry's counts against its data length and the file (20).
    bool EntryFits(const RecordIndexEntry& entry, uint32_t countBytes);
    void PointAtLive();
    // After a failed append: the file cut back to where the record began, the
    // write-error flag of continuous saving set.
    void CutFailedAppend();
    // What a final class's destructor calls while the subclass still exists:
    // a waiting reading is written, the summary refreshed and the file closed
    // (a copy only closes its own descriptor).
    void FinishFile();
    // After ReadArrayAt: subclasses whose array list depends on what was read
    // rebuild it.
    virtual void RebuildArrayList() {}
    void FlushSummary();
    void TellProject(bool update);
    // The data file as the subclasses read it.
    // (A subclass reading through it moves the position: the next append
    // looks for the end again.)
    StreamFile& File() {
        appendPosition = -1;
        return stream;
    }
    const RecordIndexEntry* EntryAt(uint32_t index) const;
    // The values an index entry keeps of a record appended now (as the index
    // scan reads them back): the first value of each array for single-reading
    // types.
    virtual void FillEntryValues(RecordIndexEntry& entry) const;

    mutable std::recursive_mutex lock;
    CellCondition* condition = nullptr;
    DataBuffer* endConditionBuffer = nullptr;
    DataBuffer* thresholdBuffer = nullptr;
    bool headerWritten = false;
    StreamFile stream;
    // Where the next record goes while the position is known to be there;
    // -1 after anything that may have moved it.
    int64_t appendPosition = -1;
    // The start of the record an append was writing (for cutting it away).
    int64_t appendStart = -1;
    // One record assembled for a single write.
    std::vector<uint8_t> recordBytes;
    std::string dataPath;
    RecordIndex recordIndex;
    RecordSelection selection;
    std::unique_ptr<Reference> reference;
    std::unique_ptr<SignalFileReader> referenceReader;
    std::unique_ptr<ProjectBands> projectBands;
    bool restartTrendOnError = false;
    std::unique_ptr<TrendHistory> liveTrend;
    std::unique_ptr<TrendHistory> storedTrend;
    ProjectAnalyserView* project = nullptr;
    const GraphPropertiesGlobals* graphGlobals = nullptr;
    MeasHeader header;
    k2200_item item;
    Sensors sensors;
    // The record shown: the live members, or the copies below of a selected
    // entry (never pointers into the index, which grows with each append).
    const MeasHeader* curHeader = nullptr;
    const DataCellTypeParam* curTypeParam = nullptr;
    const Sensors* curSensors = nullptr;
    MeasHeader shownHeader;
    std::shared_ptr<const DataCellTypeParam> shownParams;
    std::shared_ptr<const Sensors> shownSensors;
    std::string sourceName;
    IndexWindow indexWindow;
    bool isCopy = false;
    std::vector<Listener> listeners;
    OverlayGroups overlays;

public:
    IndexWindow& Window() { return indexWindow; }
    const IndexWindow& Window() const { return indexWindow; }
    Reference* GetReference() const { return reference.get(); }
    // The reader of the reference curves a graph of this buffer shows (null
    // when none is set); the buffer owns it.
    SignalFileReader* ReferenceReader() const { return referenceReader.get(); }
    void SetReferenceReader(std::unique_ptr<SignalFileReader> reader);
    const Sensors& LiveSensors() const { return sensors; }
    MeasHeader& LiveHeader() { return header; }
    // The alarm-level and frequency-marker groups the graphs draw over the
    // data; read and written under the lock.
    OverlayGroups& Overlays() { return overlays; }
    const OverlayGroups& Overlays() const { return overlays; }
    bool HeaderWritten() const { return headerWritten; }
};

// The class the factory makes of a buffer type: its destructor runs while the
// typed arrays still exist, so a waiting reading can still be written.
template <class T>
class FinalBuffer final : public T {
public:
    using T::T;
    ~FinalBuffer() override { this->FinishFile(); }
};

} // namespace k2200
