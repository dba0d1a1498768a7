#pragma once
// The hardware module: the device that measures one source slot with the data
// processors of every measurement on that source. It owns the processors, the
// processing chain that filters each block once for all of them, the
// threshold and speed-detection groups of its processors and the speed check
// on its channels; on every block it paces file sources, lets the chain
// filter the block, applies the start rules of the slot's run mode, steps
// every processor through the block sample by sample and applies the stop
// rules. The processors see it through the narrow interfaces of
// processing/processors/ModuleInterfaces.h (HwModul, BlockFormat).
//
// Intended use by the engine (one module per source slot and source key):
//
//   HwModul module(&services);                       // services: the engine
//   module.Init(slot, wireless, wirelessId, &code, errors);     // the source
//   module.AddDataProcessor(std::move(p), &code, errors, &warnings);  // each
//   module.SetTachoSink(...), AddAcListener(...) ...  // the speed sources
//   module.EndInitialisation(online, errors);         // order, groups, options
//   module.StartMeas();                               // the measurement thread
//   ... the screen's timer: std::lock_guard g(module.ProcessingLock());
//   ... module.Pause() / module.Resume()              // at block boundaries
//   module.Stop(keepSource, waitForReadings);         // any thread
//   module.FinishMeas();                              // not on its own thread
//   module.Clear() or destruction                     // processors deleted
//
// The slot gives the run mode (its active trigger value, 0 single reading,
// 1-7 start rules) and, in its active settings, the trigger kind ("trig": 1
// external, 2 manual, 3 amplitude, 4 tacho, 5 manual sequential), the start
// interval, the speed-change threshold and the amplitude trigger's channel.
//
// Init, AddDataProcessor, AddAdditional and EndInitialisation run on the
// engine's thread before StartMeas. Blocks are processed on the measurement
// thread under the module lock (a std::recursive_mutex: what runs inside the
// block work may take it again through Lock()); the processors' steps under
// the processing lock, always taken after the module lock. Stop takes the
// module lock, so it waits for the block in work.
//
// Processors that read one another share a dependency chain (Link: the
// processor's start group). The cells of one reading group form a retrigger
// group: before each start pass the group is allowed, and every member whose
// reading has not finished blocks it, so its members start only together. A
// cell that another measurement names as its condition gates every start of
// the module until its processor marks the condition met.
//
// A cycle of the module ends when its own rules stop it (its stop rules, a
// stop-all, a write error of continuous saving, the readings limit, a
// multiplexed module waiting too long): after that block every processor
// writes the reading its buffer held back, and a processor whose start is
// complete stops (one still owing readings of its start goes on in the next
// cycle of a multiplexed set). A stop from the engine's thread ends no cycle:
// the engine stops every processor itself. Every module of a set shares
// the measurement cycle: the first start time (GlobalStartTime), continuous
// saving's segment switch (ContSavingLimits) and the condition scripts'
// pause and stop-all (MeasCycleRequests); making or clearing a module starts
// the cycle over. A write error of continuous saving in use stops the
// measurement at the next block, as a stop-all does.
//
// The class shares its name with the processors' interface
// SignalAnalysis::HwModul: where `using namespace SignalAnalysis` is in force,
// name this one ::HwModul.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/recordings/SignalSourceSettings.h"
#include "engine/devices/ModuleAudioMonitor.h"
#include "engine/devices/QR7Device.h"
#include "processing/processors/ModuleInterfaces.h"
#include "settings/support/RealTimePacer.h"

namespace k2200 {
class CellWrapper;
class DataBuffer;
class DataCellTypeParam;
class SpeedSourceParam;
} // namespace k2200

namespace SignalAnalysis {
class ConnectorCursor;
class DataProcessor;
class ProcessingChain;
class SpeedCheck;
class SpeedDetectionGroup;
class SpeedSource;
struct RetrigEntry;
class StepGate;
class StreamConnector;
class TresholdGroup;
} // namespace SignalAnalysis

class HwModul;

// What a module asks of the engine that owns it. Every call comes from the
// engine's thread during set-up, except the count-down calls: Update after
// every measured block and ClearStarted before every transfer come from the
// module's measurement thread.
class ModuleServices {
public:
    using Errors = std::vector<std::string>;
    virtual ~ModuleServices() = default;

    // A processor for a buffer, made by the engine's factory and initialised
    // (not yet attached to a module); null with texts in errors.
    virtual std::unique_ptr<SignalAnalysis::DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer,
                                                                               int* errorCode, Errors& errors,
                                                                               Errors* warnings) = 0;
    // The speed source of a measurement's speed setting; empty when it cannot
    // be made (only logged).
    virtual std::shared_ptr<SignalAnalysis::SpeedSource> CreateSpeedSource(const k2200::SpeedSourceParam& setting,
                                                                            HwModul& module) {
        (void)setting;
        (void)module;
        return nullptr;
    }
    virtual std::shared_ptr<SignalAnalysis::TresholdGroup> CreateTresholdGroup(int32_t machine) {
        (void)machine;
        return nullptr;
    }
    virtual std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> CreateSpeedDetectionGroup(uint32_t machine,
                                                                                          uint32_t sourceNumber) {
        (void)machine;
        (void)sourceNumber;
        return nullptr;
    }
    // The set's count-down: a processor to consider (set-up), one measured
    // block done (measurement thread), a new transfer (measurement thread).
    virtual void CountDownConsider(SignalAnalysis::DataProcessor& processor) { (void)processor; }
    virtual void CountDownUpdate() {}
    virtual void CountDownClearStarted() {}
};

// The preferred and lowest acceptable module rate of a processor and whether
// its measurement reaches down to 0 Hz; read from its buffer's cell unless a
// test installs its own query.
struct ProcessorRates {
    int32_t preferred = 65536;
    int32_t lowest = 0;
    bool zeroLowLimit = false;
};

// Waiting limits of a slot in seconds (0: none).
struct ModuleWaitLimits {
    double multiplexedMinSeconds = 0.0;
    double multiplexedMaxSeconds = 0.0;
    double triggerWaitMaxSeconds = 0.0;
};

class HwModul : public QR7Device, public SignalAnalysis::HwModul, public SignalAnalysis::BlockFormat {
public:
    using Errors = std::vector<std::string>;
    using DataProcessor = SignalAnalysis::DataProcessor;
    using RateQuery = std::function<ProcessorRates(const DataProcessor&)>;
    // "none" for the waiting maxima in blocks.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Set-up result codes of the module.
    static constexpr int kCodeImproperRates = 7;
    static constexpr int kCodeSignalSource = 9;
    static constexpr int kCodeSensorSerial = 10;
    static constexpr int kCodeChecking = 13;

    explicit HwModul(ModuleServices* services = nullptr);
    ~HwModul() override;

    // ---- set-up (engine's thread) ----
    // Stops the measurement thread and deletes every processor.
    void Clear();
    // Creates the slot's source (codes 9 and 10 with one text in errors).
    bool Init(SourceSlot* slot, bool wireless, uint32_t wirelessId, int* errorCode, Errors& errors);
    // Attaches the processor and checks its rate against the module's
    // (code 7, "Improper frequency ranges"); the module keeps it on success
    // and deletes it on failure.
    bool AddDataProcessor(std::unique_ptr<DataProcessor> processor, int* errorCode, Errors& errors,
                          Errors* warnings);
    // An auxiliary processor for another processor (and for the engine's
    // spectrum speed sources): a processor already measuring an equal cell,
    // else a new one through the engine's factory over a transient buffer of
    // the cell (id -1) that the module keeps. Null on failure.
    DataProcessor* CreateAdditionalProcessor(const k2200::DataCellTypeParam& cell, int* errorCode, Errors& errors,
                                             Errors* warnings);
    // The same for a parent processor that reads the auxiliary processor's
    // results, where the auxiliary one reads source's: the three then share
    // one dependency chain (null parent or source: no link there).
    DataProcessor* CreateAdditionalProcessor(DataProcessor* parent, const k2200::DataCellTypeParam& cell,
                                             const k2200::DataBuffer* source, int* errorCode, Errors& errors,
                                             Errors* warnings);
    // Puts two processors into one dependency chain: their readings start
    // together, once every member and every dependent has finished (nothing
    // for a null one).
    static void Link(DataProcessor* a, DataProcessor* b);
    // Condition processors, online cells, speed sources, groups, processing
    // order and device options; false with one text in errors.
    bool EndInitialisation(SignalAnalysis::OnlineInterface* online, Errors& errors);
    void SetMultiplexed(bool on) { multiplexed_ = on; }
    // Processors take runs of samples ahead of their steps (on by default;
    // off, every processor of every module is called at each of its steps:
    // the path the runs must match, for comparisons). Read at each block.
    static void SetSampleRuns(bool on) { sampleRuns_ = on; }
    void SetWaitLimits(const ModuleWaitLimits& limits) { waitLimits_ = limits; }
    // Tests: the rates of a processor.
    void SetRateQuery(RateQuery query) { rateQuery_ = std::move(query); }

    // ---- run ----
    bool StartMeas();
    // Any thread. With waitForReadings the readings in progress end first
    // (a second call stops at once).
    void Stop(bool keepSource, bool waitForReadings);
    // Ends the measurement thread; every processor stops; the chain is cleared.
    void FinishMeas();
    // Cooperative: the measurement thread waits at the next block boundary
    // until Resume (or a stop).
    void Pause();
    void Resume();
    bool IsPaused() const { return paused_; }

    // The module's audio monitor (switched on and its channel chosen from any
    // thread; stepped for every block).
    ModuleAudioMonitor& AudioMonitor() { return audioMonitor_; }

    // ---- locks ----
    std::recursive_mutex& ModuleLock() { return moduleLock_; }
    std::recursive_mutex& ProcessingLock() { return processingLock_; }

    // ---- queries ----
    DataProcessor* FindProcessorByBuffer(const k2200::DataBuffer* buffer) const;
    DataProcessor* FindProcessorById(uint32_t id) const;
    bool HasProcessors() const { return !processors_.empty(); }
    // Every processor has a finished reading stored (or a transient buffer).
    bool HasFinished() const;
    // Every processor that asks to be checked before a start passes its check
    // (SignalAnalysis::ProcessorCheck); the failures' texts are appended to
    // text, one line each.
    bool CheckProcessors(std::string& text) const;
    // Processors whose buffer is a condition cell, in processing order.
    const std::vector<DataProcessor*>& ConditionProcessors() const { return conditions_; }
    // The distinct dependency chains, refreshed once per block.
    size_t ChainCount() const { return chains_.size(); }
    const std::vector<DataProcessor*>& Processors() const { return order_; }
    int32_t SamplingFrequency() const { return samplingFrequency_; }
    bool Supports65536() const { return supports65536_; }
    void GetPositionTime(plat::FileTime& time, int32_t& bias) const;
    bool UsesAcChannel(unsigned n) const;
    bool UsesDcChannel(unsigned n) const;
    uint32_t GetIcpSeconds() const { return RunMode() == 1 ? 5 : 10; }
    int32_t RunMode() const;
    int32_t ReadingCount() const { return readingCount_; }
    bool IsStopPending() const { return stopPending_; }
    bool IsMultiplexed() const { return multiplexed_; }
    SourceSlot* Slot() const { return moduleSlot_; }
    // The chain's streams are valid while the module measures.
    SignalAnalysis::ProcessingChain& Chain() { return *chain_; }
    // The channel set-up handed to the source: rate, 0 Hz flag, channels in use, slot.
    const k2200::SignalSourceSettings& ChannelSetup() const { return channelSetup_; }

    // The run mode's start decision for one block (speed window first).
    struct StartInputs {
        int32_t runMode = 0;
        double speed = 0.0;
        double low = 0.0;
        double high = 3.4028234663852886e38;
        bool allFinished = false;
        bool anyFinished = false;
        bool tick = false;
        int64_t t = 0;
        int64_t lastStart = 0;
        int64_t interval = 0;
        double lastSpeed = -1.7976931348623157e308;
        double threshold = 0.0;
    };
    struct StartDecision {
        bool start = false;
        bool outOfWindow = false;
        // Modes 3 and 7: the time left until the interval has passed.
        int64_t remaining = 0;
    };
    static StartDecision DecideStart(const StartInputs& in);
    // The run-up inputs of the start rule from a slot's options: the time step
    // in 100-ns ticks, the speed step and, in the analyser, the speed window.
    // A value that is not finite or lies beyond what a run can use is held
    // to it, as no file or setting may give the rule an undefined value.
    struct RunupInputs {
        int64_t interval = 0;
        double threshold = 0.0;
        double low = 0.0;
        double high = 3.4028234663852886e38;
    };
    static RunupInputs RunupFromOptions(const k2200::PlaceOptions& options, bool speedWindow);

    // ---- SignalAnalysis::HwModul ----
    plat::FileTime GetBlockTime() const override;
    uint32_t GetBlockNumber() const override { return blockNumber_; }
    unsigned GetSpeedIndex() const override;
    double GetSpeedAt(unsigned index) const override;
    SignalAnalysis::SpeedSource* GetSpeedSource() const override { return speedChecked_ ? nullptr : TachoSink().get(); }
    const SignalAnalysis::ChannelFlags& GetChannelFlags() const override { return channelFlags_; }
    double GetDcValue(unsigned localChannel) const override;
    bool GetDcTrigger() const override;
    bool IsRepeatMode() const override;
    std::recursive_mutex& Lock() override { return moduleLock_; }
    const k2200::Sensor* GetAcSensor(unsigned localChannel) const override;
    const k2200::ChannelSettings* GetDcChannel(unsigned localChannel) const override;
    k2200::DataBuffer* AddAdditional(const k2200::DataCellTypeParam& cell) override;
    DataProcessor* GetProcessorOf(const k2200::DataBuffer* buffer) const override {
        return FindProcessorByBuffer(buffer);
    }

    // ---- SignalAnalysis::BlockFormat ----
    double SamplingRate() const override { return samplingFrequency_; }
    double MinimumSpeed() const override;
    bool Retriggers() const override;
    bool FreeRun() const override;
    uint8_t CurrentMark() const override;
    SignalAnalysis::SampleCursor* RequestStream(const SignalAnalysis::StreamRequest& request,
                                                const SignalAnalysis::StreamRequest* second) override;
    // The chain's shared octave filter set; the chain runs it on every block
    // before the processors step through it.
    SignalAnalysis::OctaveFilterSet* GetFilterBank(const SignalAnalysis::StreamRequest& request,
                                                   const SignalAnalysis::OctaveFilterSettings& settings) override;
    // The source's speed (0 without one), taken at the start of every block
    // before the processors step through it.
    const double* GetSpeedInterval(const SignalAnalysis::SpeedSource& source) override;

protected:
    bool IsModeSix() const override { return RunMode() == 6; }
    void OnSetupDone() override;
    void OnError(bool sourceEnded) override;
    void ProcessBlock() override;
    void ProcessInitBlock() override;
    void OnTransferStarted() override;
    void OnMeasLoopEnd() override;

private:
    struct Entry;

    ProcessorRates RatesOf(const DataProcessor& processor) const;
    // Steps 2-4 of adding a processor: the rate rule (code 7 on a conflict).
    bool CheckRate(const DataProcessor& processor, int* errorCode, Errors& errors);
    bool Accept(std::unique_ptr<DataProcessor> processor, bool additional, int* errorCode, Errors& errors,
                Errors* warnings);
    void SortProcessors();
    bool SetupDeviceOptions(Errors& errors);
    // The block's speed trace: the slot's speed source, then the speed check.
    void SpeedCheckStep();
    // The processors through the block's steps: each one that reads its
    // stream alone only at the steps where that stream has a sample, taking
    // runs of its samples where it can.
    void StepBlock();
    void UpdateChannelFlags();
    void StartRules();
    void TriggerWaitCheck(uint32_t count);
    void StopRules();
    bool IsFinishedProcessor(const DataProcessor* p) const;
    // Taking data now (not finished and not waiting for its trigger).
    bool IsBusyProcessor(const DataProcessor* p) const;
    // Start rule 1: false while a condition is not met (the block then
    // starts no reading).
    bool ConditionsAllowStart(bool triggered);
    // The condition and reading-group marks of the processors, and the
    // distinct chains (end of the set-up).
    void MarkConditionCells();
    // One retrigger group per reading group number other than 0, handed to
    // the stepping processors of that group.
    void MakeReadingGroups();
    // The module stops itself: the cycle ends after this block.
    void EndCycle();
    // The cycle's end: every processor writes what its buffer held back.
    void AppendPendingRecords();
    void CollectChains();
    // Stopping as Stop(false, true) does, under the module lock.
    void StopLocked(bool keepSource, bool waitForReadings);
    // Links now, or once the processor being attached is kept.
    void LinkOrDefer(DataProcessor* a, DataProcessor* b);
    // While continuous saving switches segments or the condition scripts are
    // busy: 100 ms steps until that ends or the module stops.
    void WaitWhileCyclePaused();
    bool IsDoneProcessor(const DataProcessor* p) const;
    void WaitWhilePaused();
    // The monitor's view of one AC channel of the current block.
    ModuleAudioMonitor::ChannelBlock MonitorBlock(int channel);

    ModuleServices* services_;
    SourceSlot* moduleSlot_ = nullptr;
    k2200::SignalSourceSettings channelSetup_;
    int32_t samplingFrequency_ = 65536;
    bool supports65536_ = false;
    std::vector<std::unique_ptr<DataProcessor>> processors_;
    // The processor being attached: what it adds through AddAdditional is
    // linked with it.
    DataProcessor* attaching_ = nullptr;
    std::vector<std::pair<DataProcessor*, DataProcessor*>> pendingLinks_;
    // One member of each distinct dependency chain, in the order of the
    // chains' identities (no processor order).
    std::vector<DataProcessor*> chains_;
    // Their rates at acceptance, for the re-check when the rate rises.
    std::vector<int32_t> acceptedRates_;
    std::vector<DataProcessor*> order_;
    std::vector<DataProcessor*> stepping_;
    // The steps of a block at which each of stepping_ is called (see
    // StepBlock).
    std::unique_ptr<SignalAnalysis::StepGate> gate_;
    std::vector<DataProcessor*> conditions_;
    // By reading group number; the processors hold pointers to the entries.
    std::map<int32_t, std::unique_ptr<SignalAnalysis::RetrigEntry>> readingGroups_;
    // Set by EndCycle on the measurement thread, taken at the block's end.
    bool cycleEnds_ = false;
    std::set<const DataProcessor*> additional_;
    std::vector<std::shared_ptr<k2200::CellWrapper>> additionalCells_;
    std::vector<std::shared_ptr<SignalAnalysis::TresholdGroup>> tresholdGroups_;
    std::vector<std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>> speedGroups_;
    std::unique_ptr<SignalAnalysis::ProcessingChain> chain_;
    std::vector<std::unique_ptr<SignalAnalysis::ConnectorCursor>> cursors_;
    // Per member of stepping_: the cursor it steps with and that cursor as
    // the module's own (null when it is none).
    std::vector<std::pair<const SignalAnalysis::SampleCursor*, const SignalAnalysis::ConnectorCursor*>> stepCursors_;
    static std::atomic<bool> sampleRuns_;
    std::unique_ptr<SignalAnalysis::SpeedCheck> speedCheck_;
    // Scratch pulse flags of the slot's speed source, one per sample.
    std::vector<uint8_t> sinkFlags_;
    // A speed check set this block's speed.
    bool speedChecked_ = false;
    // The speeds kept per block for the processors' speed sources (map nodes
    // stay where they are, so the addresses handed out stay valid).
    std::map<SignalAnalysis::SpeedSource*, double> blockSpeeds_;
    RealTimePacer pacer_;
    ModuleAudioMonitor audioMonitor_;
    RateQuery rateQuery_;
    ModuleWaitLimits waitLimits_;
    SignalAnalysis::ChannelFlags channelFlags_;

    std::atomic<bool> multiplexed_{false};
    std::atomic<bool> countLimited_{false};
    bool hasTimer_ = false;
    uint32_t timerStart_ = 0;
    uint32_t timerDurationMs_ = 0;
    std::atomic<int32_t> readingCount_{0};
    std::atomic<bool> stopPending_{false};
    std::atomic<bool> paused_{false};
    // A stop waits for the module lock: a block paused for the cycle lets go.
    std::atomic<bool> stopWaiting_{false};
    std::atomic<uint32_t> blockNumber_{0};

    // Start-rule state.
    double lastStartSpeed_ = -1.7976931348623157e308;
    double speedThreshold_ = 0.0;
    plat::FileTime lastStartTime_ = 0;
    int64_t startInterval_ = 0;
    int64_t remaining_ = 0;
    int64_t samplingRate64_ = 0;
    double speedLow_ = 0.0;
    double speedHigh_ = 3.4028234663852886e38;
    uint32_t blocksWaitingStart_ = 0;
    uint32_t blocksWaitingTrigger_ = 0;
    uint32_t blocksWaitingCondition_ = 0;
    uint32_t initBlocksSeen_ = 0;
    uint32_t blocks2p5_ = 0;
    uint32_t multiplexedMax_ = kNone;
    uint32_t triggerWaitMax_ = kNone;

    std::recursive_mutex processingLock_;
    std::recursive_mutex moduleLock_;
};
