#pragma once
// The base of every measurement processor. The engine makes one per data
// cell, Init binds it to the cell's buffer, and the module drives it on its
// data-processing thread: CheckStart before each block, ProcessBlock per
// sample (or TakeRun for a run of samples) under the module lock, AfterBlock
// after the block. The base owns
// what every type shares: the start gates (start group, retrigger group,
// begin condition, control buttons), the channel lists and conversions, the
// record header of the reading, the input-error flags, the end of readings
// and the stores into the buffer, the reading listeners, the result dump and
// the log lines of every decision. Processors own no thread.
//
// Threads: the module thread runs everything except the two button calls,
// which come from the online interface; their fields are atomics, and the
// all-readings count and its end time change together under a small lock.
// The reading flags are atomics because dependents fed from other module
// threads read them.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/records/MeasHeader.h"
#include "platform/Time.h"
#include "processing/processors/ModuleInterfaces.h"
#include "processing/triggers/TriggerGate.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
class ParamsConditions;
class Unit;
struct SpecWindowSettings;
} // namespace k2200

namespace SignalAnalysis {

class SpeedSource;
class ProcNoiseLevel;
class WindowVector;
class TresholdGroup;
class SpeedDetectionGroup;

// One retrigger group (owned by the module; its members hold a pointer): the
// module allows it before each start pass and every member whose reading has
// not finished blocks it, so the members start only together.
struct RetrigEntry {
    std::atomic<bool> allowed{true};
    int32_t groupId = 0;
    // The item id of the member that blocked the group last.
    std::atomic<uint32_t> blockingMeas{0};
};

class DataProcessor : public IOnlineCellCmdListener {
public:
    using Errors = std::vector<std::string>;

    // The processors of one start group; a group restarts only when all its
    // members and their dependents are finished.
    struct Starter {
        std::vector<DataProcessor*> members;
        bool mayStart = true;
        // Recomputes mayStart (the module calls it once per group and block).
        void UpdateMayStart();
    };

    DataProcessor();
    virtual ~DataProcessor();
    DataProcessor(const DataProcessor&) = delete;
    DataProcessor& operator=(const DataProcessor&) = delete;

    // ---- control buttons (online interface thread) ----
    void OnOneReadingButton() override;
    void OnAllReadingsButton(uint32_t count, plat::FileTime until) override;
    virtual uint32_t CheckAllReadingsButton();
    uint32_t OnAllReadingsButtonTimeout() override { return CheckAllReadingsButton(); }

    // ---- groups and order ----
    virtual void SetTresholdGroup(std::shared_ptr<TresholdGroup>) {}
    virtual void SetSpeedDetectionGroup(std::shared_ptr<SpeedDetectionGroup>) {}
    virtual void AddToTresholdGroup(TresholdGroup*) {}
    virtual void AddToSpeedDetectionGroup(SpeedDetectionGroup*) {}
    virtual bool IsDependentOn(const DataProcessor* other) const;
    virtual bool IsIndependent() const { return true; }
    virtual bool UsesAcChannel(uint8_t channel) const;
    virtual bool UsesDcChannel(uint8_t channel) const;

    // ---- the block cycle ----
    virtual void CheckStart(HwModul* modul);
    virtual void ProcessBlock() {}
    // True when ProcessBlock does nothing at a step where `cursor` has no
    // sample: the module then calls the processor only at the steps where it
    // has one. False (the default), or a null cursor: at every step.
    virtual bool StepsWith(const SampleCursor*& cursor) const {
        cursor = nullptr;
        return false;
    }
    // Samples taken ahead of their steps: run holds what the processor would
    // read from the current step to the end of the block (its StepsWith
    // cursor's samples, or the block's steps when it steps at every step).
    // It takes as many leading samples as it can while they change nothing
    // but its own state (no reading completed, stored or restarted, nothing
    // read of the module, nobody told) and returns how many. The module then
    // calls ProcessBlock at none of the steps taken and at the first one not
    // taken, so every reading and its time stay as the per-sample calls make
    // them. The default takes none: ProcessBlock at every step, as before. A
    // class that changes ProcessBlock changes this with it.
    virtual int32_t TakeRun(const SampleRun& run) {
        (void)run;
        return 0;
    }
    virtual void CheckInputErrors(const ChannelFlags& flags);
    virtual void OnTriggerTimeout();
    virtual void OnInputEnd(bool ok);
    virtual void AfterBlock();
    virtual void Stop();
    virtual void FreeBuffers() {}

    // ---- state ----
    virtual bool IsFinished() const { return finished; }
    virtual bool HasFinishedReading() const;
    virtual bool IsCompleteOrTransient() const;
    virtual bool IsReadingDone() const;
    virtual bool IsReadingDoneOrTransient() const;
    virtual bool IsWaitingForTrigger() const;
    virtual bool IsContinuous() const { return false; }
    // What it wrote to files of its own could not be written on (a recording).
    virtual bool HasWriteError() const { return false; }
    virtual bool IsPrefilling() const { return false; }
    virtual uint32_t GetProcessedCount() const { return 0; }
    virtual const DataProcessor* GetLeadingProcessor() const { return this; }
    virtual bool HasResultDump() const { return false; }
    virtual double GetTreshold() const;

    // ---- set-up ----
    bool Init(k2200::DataBuffer* buffer, int flag, int* errorCode, Errors& errors, Errors* warnings,
              std::shared_ptr<ProcessorNaming> naming);
    bool Attach(HwModul* modul, int* errorCode, Errors& errors, int flag);
    void SetInvalidContext(k2200::DataBuffer* buffer, std::shared_ptr<ProcessorNaming> naming);
    bool Start(BlockFormat* format, int flag);
    static bool StartAll(const std::vector<DataProcessor*>& processors, BlockFormat* format, int flag);
    void AttachOnlineCell(OnlineInterface* online, int flag);
    void SetSpeedSource(std::shared_ptr<SpeedSource> source) { speedSource = std::move(source); }
    void SetRetrig(RetrigEntry* entry) { retrig = entry; }
    void SetLog(CellLog* cellLog) { log = cellLog; }
    void SetButtonMask(int mask) { buttonMask = mask; }

    // ---- start groups ----
    void JoinStarter(DataProcessor* other);
    // Blocks the processor's retrigger group (nothing without one).
    void MarkRetrigBlocked();
    const RetrigEntry* GetRetrig() const { return retrig; }
    const std::shared_ptr<Starter>& GetStarter() const { return starter; }
    void AddDependent(DataProcessor* dependent) { dependents.push_back(dependent); }

    // ---- stores ----
    // Called with the buffer locked. The store's result.
    bool StoreReading(bool final, bool forced);
    // StoreReading without telling the reading listeners: a store that
    // calls TellReadingStored once its buffer lock is released, so that a
    // dependent (which may lock other buffers) never runs under it.
    bool StoreReadingUntold(bool final, bool forced);
    void TellReadingStored();
    void StoreStatusReading(k2200::MeasStatus bits, bool* changed = nullptr);
    // As StoreStatusReading, but the header as it is (no fresh header when
    // no reading was in progress): a dependent's merged source status.
    void StoreStatusReadingAsIs(k2200::MeasStatus bits, bool* changed = nullptr);
    void StoreStatusReadingWithSpeed(k2200::MeasStatus bits);
    void StoreCurrentReading(bool* changed = nullptr) { StoreStatusReading(0, changed); }
    void ApplyChannelFlags();
    // The end of a module's cycle: with final the record the buffer held
    // back is written to its data file (a record already written is not
    // written again); without, the current record waits. When that succeeds
    // and the start is complete (or stored nothing) the processor stops.
    // Takes the buffer lock. Returns finished.
    bool AppendPendingRecord(bool final);
    bool IsAtRepeatLimit() const;
    void UpdateHeaderSpeed() { UpdateHeaderSpeed(speedSource.get()); }
    // The same from that source, or from the module's speed table without one.
    void UpdateHeaderSpeed(SpeedSource* source);
    // A speed found since the reading began is the reading's speed: the
    // cell's own source, else the slot's that the module's speed follows.
    void UpdateHeaderSpeedWhenFresh();
    void UpdateRecordTime();
    void AddReadingListener(std::function<void()> listener) { readingListeners.push_back(std::move(listener)); }

    // ---- result dump ----
    // "%05d.txt" of the item id, or "%03d_%05d.txt" of sequence index + 1 and
    // the id when the index is not negative; always made anew.
    bool OpenResultDump(const std::string& folder);
    void WriteResultDump();
    bool IsResultDumpOpen() const { return dumpFile != nullptr; }
    static std::string ResultDumpName(int32_t sequenceIndex, uint32_t itemId);

    // ---- helpers of the types ----
    std::pair<double, double> GetOverallFromSpectrum(const double* spectrum, unsigned lines, double value) const;
    uint32_t PerMinimumSpeed(double n) const;
    // After a frame or value is stored: a finished reading goes to the online
    // cell and reading starts again (true); otherwise nothing (false).
    bool RestartIfFinished();
    // The trigger is armed again when the block format retriggers.
    void Retrigger();
    // The stream of the processor's first channel, and with twoChannels the
    // second channel's beside it, both over f1..f2 of the cell's rate (f2 of
    // 0 runs to the rate), each with its own integration. Null when the
    // module cannot build it or the channels are missing.
    SampleCursor* RequestChannelStreams(bool twoChannels, float f1, float f2);
    // The same over the cell's own band (fmin, fmax).
    SampleCursor* RequestCellStreams(bool twoChannels);
    // The first channel's request of RequestCellStreams, for a processor that
    // adds to it (the first AC channel must exist).
    StreamRequest CellStreamRequest() const;
    // The first AC channel at rate (the module's own, not the cell's), from
    // the cell's fmin up to the rate, with the channel's integration.
    StreamRequest RateStreamRequest(double rate) const;
    // A TOLM stream: the source's own rate (the band's high-pass stays the
    // request's) reduced by min/max pairs to tolmFs points a second.
    void SetTolmRate(StreamRequest& request, double tolmFs) const;
    // The revolutions of a record taken by revolutions, held to the range of
    // the instrument's parameter conditions (1 to 16 without them).
    uint32_t ClampedRevolutions(const k2200::DataCellTypeParam& cell) const;
    // The window of the settings over count samples of the sample period
    // (rectangular: no coefficients).
    static void SetupSpectrumWindow(WindowVector& window, const k2200::SpecWindowSettings& settings, uint32_t count,
                                    double samplePeriod);
    // Takes live settings that differ from current under the buffer lock and
    // then rebuilds the window; true when it did.
    bool UpdateWindow(const k2200::SpecWindowSettings* live, k2200::SpecWindowSettings& current,
                      WindowVector& window, uint32_t count, double samplePeriod);
    // Noise-level steps run over the processor's FFT lines; not owned.
    void AddNoiseLevel(ProcNoiseLevel* level) { noiseLevels.push_back(level); }
    void ClearNoiseLevels() { noiseLevels.clear(); }
    void ResetNoiseLevels();
    static void AddError(Errors& errors, const std::string& text) { errors.push_back(text); }
    // The buffer as the class the processor writes; null, with the message,
    // when it is another class.
    template <class T>
    static T* BufferAs(k2200::DataBuffer* buf, Errors& errors) {
        T* typed = dynamic_cast<T*>(buf);
        if (!typed) errors.push_back("wrong buffer type");
        return typed;
    }
    static void AddErrorWithSource(Errors& errors, const std::string& text, const char* file, int line);

    // ---- accessors ----
    k2200::DataBuffer* GetBuffer() const { return buffer; }
    const k2200::MeasHeader& Header() const { return header; }
    k2200::MeasHeader& Header() { return header; }
    bool IsBlocked() const { return blocked; }
    bool IsErrorReading() const { return errorReading; }
    bool HasNewReading() const { return newReading; }
    int StoredCount() const { return storedCount; }
    uint32_t ReadingsPerStart() const { return readingsPerStart; }
    double ElapsedSeconds() const { return elapsedSeconds; }
    // The signal time the reading in progress has taken, from its start to
    // the block in work: all its averages, not only the frame being filled;
    // 0 between readings and while one waits for its trigger.
    double ReadingSeconds() const;
    bool IsCountDownOn() const { return countDownOn; }
    void SetCountDownOn(bool on) { countDownOn = on; }
    // The buffer's reading-state flag (false without a buffer).
    bool ReadingState() const;
    OnlineCell* GetOnlineCell() const { return onlineCell; }
    const std::vector<uint8_t>& AcChannels() const { return acChannels; }
    const std::vector<uint8_t>& DcChannels() const { return dcChannels; }
    const std::vector<uint8_t>& TachoChannels() const { return tachoChannels; }
    const std::vector<double>& AcGains() const { return acGains; }
    const std::vector<double>& AcOffsets() const { return acOffsets; }
    const std::vector<double>& DcGains() const { return dcGains; }
    const std::vector<double>& DcOffsets() const { return dcOffsets; }
    const std::vector<int>& Integrations() const { return integrations; }
    const std::vector<double>& TachoGains() const { return tachoGains; }
    const std::vector<double>& TachoOffsets() const { return tachoOffsets; }
    bool SecondSensorAhead() const { return secondSensorAhead; }
    std::vector<std::pair<double, double>>& Values() { return values; }

    // ---- channel and sensor set-up ----
    bool SetupChannels(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors);
    bool SetupConversions(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors);
    bool CheckSensorAngles(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors);
    bool CheckTriggerKind(const k2200::DataBuffer* buf, const SlotView& slot, Errors& errors);
    bool SetupGapChannel(const SlotView& slot, unsigned acLocal, const k2200::Unit& target, int* gapIndex,
                         double* gain, double* offset) const;
    // Sensor unit (or millivolts times the sensitivity) to target.
    static bool ConvertAcSensor(const k2200::Unit& target, const k2200::Sensor& sensor, double* gain,
                                double* offset, int* steps, bool integrationAllowed, bool derivationAllowed);
    bool ConvertDcChannel(const SlotView& slot, const k2200::Unit& target, const k2200::ChannelSettings& dc,
                          double* gain, double* offset) const;
    // As ConvertDcChannel with the description's unit, sensitivity and offset
    // given one by one.
    bool ConvertDcValue(const SlotView& slot, const k2200::Unit& target, const k2200::Unit& from, double* gain,
                        double* offset, double sensitivity, double dcOffset) const;

protected:
    // ---- what the types supply ----
    virtual void OnInit(k2200::DataBuffer*) {}
    virtual void OnInitFailed() {}
    virtual void HandleInvalidMeas(k2200::DataBuffer*) {}
    virtual bool Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) = 0;
    virtual bool CheckDependencies(int) { return true; }
    virtual bool AttachToModul(HwModul*, int*, Errors&, int) { return true; }
    virtual bool BeginMeasuring(int flag) = 0;
    virtual void ResetReading() = 0;
    virtual int GetValueCount() const { return 0; }
    virtual void StoreValues() {}
    // The time the all-readings button compares with (tests pin it).
    virtual plat::FileTime Now() const;

    // The parameter conditions the cell was checked under, else the program's.
    std::shared_ptr<const k2200::ParamsConditions> CellConditions() const;
    // The header's start time as text, for the log lines.
    std::string StartText() const;
    void WriteLog(const char* event);
    // The base input check of CheckInputErrors without the dependents.
    void CheckOwnInputErrors(const ChannelFlags& flags);
    // Starts a fresh header from the module (times, block number, gaps, speed).
    void FreshHeader();
    // Steps 5 and 6 of a status store (after the repeat-limit check and flags).
    void StoreStatusLocked(bool* changed);

    k2200::DataBuffer* buffer = nullptr;
    std::shared_ptr<ProcessorNaming> naming;
    HwModul* modul = nullptr;
    const SlotView* sourceSlot = nullptr;
    BlockFormat* blockFormat = nullptr;
    std::shared_ptr<SpeedSource> speedSource;
    // The speeds of the source above (or the module's) seen so far.
    uint64_t speedsSeen = 0;
    RetrigEntry* retrig = nullptr;
    double treshold = 0.0;
    uint32_t readingsPerStart = 1;
    std::shared_ptr<Starter> starter;
    double defaultSpeed = 0.0;
    double slotLineFrequency = 0.0;
    bool useMeasuredSpeed = false;
    OnlineCell* onlineCell = nullptr;
    CellLog* log = nullptr;
    int valueDetection = 0;
    std::atomic<bool> oneReadingRequested{false};
    // Count and end time of the all-readings button, changed together.
    mutable std::mutex buttonLock;
    uint32_t allReadingsCount = 0;
    plat::FileTime allReadingsUntil = 0;
    std::atomic<bool> newReading{false};
    std::atomic<bool> finished{true};
    std::atomic<bool> errorReading{false};
    std::atomic<bool> blocked{false};
    int storedCount = 0;
    TriggerGate trigger;
    uint32_t dataLength = 0;
    bool secondSensorAhead = false;
    std::vector<uint8_t> acChannels, dcChannels, tachoChannels;
    std::vector<int> integrations;
    std::vector<double> acGains, dcGains, tachoGains;
    std::vector<double> acOffsets, dcOffsets, tachoOffsets;
    std::vector<bool> icpErrors, acOverloads, dcOverloads, tachoFlags;
    k2200::MeasHeader header;
    int buttonMask = 0;
    bool countDownOn = false;
    double sampleRate = 0.0;
    double expectedSeconds = 0.0;
    double elapsedSeconds = 0.0;
    bool countDownStarted = false;
    int gapIndex1 = -1;
    double gapGain1 = 1.0, gapOffset1 = 0.0;
    int gapIndex2 = -1;
    double gapGain2 = 1.0, gapOffset2 = 0.0;
    int64_t recordDuration = 0;
    uint32_t minBlocks = 1;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> dumpFile{nullptr, &std::fclose};
    std::vector<DataProcessor*> dependents;
    std::vector<std::function<void()>> readingListeners;
    bool told = true;  // the last store's listeners were called
    std::vector<ProcNoiseLevel*> noiseLevels;
    // The value list of thresholds and online cells.
    std::vector<std::pair<double, double>> values;
};

} // namespace SignalAnalysis
