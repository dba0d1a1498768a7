#pragma once
// One measurement set: the measurements (data buffers), the processor of
// each, the hardware modules that feed them (grouped by source slot and key),
// the speed sources, the threshold and speed-detection groups, the boards
// beside the modules and, on the online unit, the online objects.
//
// Callers build a set in a fixed order (Init, AddMeas per measurement,
// EndInitialisation, GetInstrumentStatuses, StartMeasuring), poll
// IsThreadRunning, and end with Stop and Close. Close waits for the engine
// thread and every module thread, so no thread outlives it; it refuses to run
// on the engine thread itself (it would wait for itself).
//
// Threads: the caller's thread does the set-up and the run control; the
// engine thread runs MeasLoop; the run flags are atomics polled in 100 ms
// steps. Processors, modules and their factories are replaceable seams.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/meas/EngineModule.h"
#include "engine/meas/EngineOnline.h"
#include "processing/processors/ModuleInterfaces.h"
#include "system/threads/WorkerThread.h"

namespace k2200 {
class DataBuffer;
class SpeedSourceParam;
} // namespace k2200

class TemperatureBoard;

namespace SignalAnalysis {

class DataProcessor;
class ProcessorFactory;
class SpeedDetectionGroup;
class SpeedSource;
class SpeedSourceCache;
class TresholdGroup;

// The set-up error codes and their names.
enum BufferError : int32_t {
    BUFFER_ERROR_OK = 0,
    BUFFER_ERROR_UNKNOWN_DATA_TYPE = 1,
    BUFFER_ERROR_MEAS_SETTINGS = 2,
    BUFFER_ERROR_CHANNELS_SETTINGS = 3,
    BUFFER_ERROR_SENSOR_SETTINGS = 4,
    BUFFER_ERROR_SENSOR_ANGLES = 5,
    BUFFER_ERROR_TRIGGER_SETTINGS = 6,
    BUFFER_ERROR_IMPROPER_FREQ_RANGES = 7,
    BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES = 8,
    BUFFER_ERROR_SIGNAL_SOURCE = 9,
    BUFFER_ERROR_SENSOR_SN = 10,
    BUFFER_ERROR_SENSOR_TYPE = 11,
    BUFFER_ERROR_UNKNOWN = 13,
};
// The name of a code; codes without a name (12, above 13, negative) give
// the name of 13.
const char* buffer_error_name(int32_t code);

// The names and slots the processors of a set see: the set's name, the
// caller's context and the instrument.
class EngineNaming : public ProcessorNaming {
public:
    using NameLookup = std::function<std::string(uint32_t)>;
    // names: the display name of a measurement of the set (empty when none).
    EngineNaming(std::string setName, std::shared_ptr<void> context, const EngineInstrument* instrument,
                 NameLookup names = {})
        : setName_(std::move(setName)),
          context_(std::move(context)),
          instrument_(instrument),
          names_(std::move(names)) {}
    std::string NameOf(uint32_t itemId) const override;
    const SlotView* FindSlot(const k2200::DataCellTypeParam& cell) const override;
    const std::string& SetName() const { return setName_; }
    const std::shared_ptr<void>& Context() const { return context_; }

private:
    std::string setName_;
    std::shared_ptr<void> context_;
    const EngineInstrument* instrument_;
    NameLookup names_;
};

class MeasEngine {
public:
    using Errors = std::vector<std::string>;
    using Buffers = std::vector<k2200::DataBuffer*>;

    // The instrument must outlive the engine.
    explicit MeasEngine(EngineInstrument& instrument);
    ~MeasEngine();
    MeasEngine(const MeasEngine&) = delete;
    MeasEngine& operator=(const MeasEngine&) = delete;

    // ---- seams (before Init) ----
    void SetProcessorFactory(std::shared_ptr<ProcessorFactory> factory);
    // Null: the installed engine_module_factory(), else the hardware module.
    void SetModuleFactory(std::shared_ptr<EngineModuleFactory> factory);
    // The online unit's measurement interval in seconds (the script's; 1 for 0 or 1).
    void SetMeasInterval(uint32_t seconds) { measInterval_ = seconds > 1 ? seconds : 1; }
    uint32_t MeasInterval() const { return measInterval_; }
    // The condition values the online interface of the set serves; kept by
    // the caller until Close.
    void SetConditionValues(k2200::VexelValueContext* context) { conditionValues_ = context; }

    // ---- set-up ----
    // The buffers handed to AddMeas are the caller's and must stay until Close.
    bool Init(Errors& errors, const std::string& setName, std::shared_ptr<void> context);
    bool AddMeas(k2200::DataBuffer* buffer, const Buffers& allBuffers, int32_t& errorCode, Errors& errors,
                 Errors& warnings);
    bool AddDataProcessor(k2200::DataBuffer* buffer, const Buffers& allBuffers, int32_t& errorCode, Errors& errors,
                          Errors& warnings);
    std::unique_ptr<DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer, const Buffers& allBuffers,
                                                       int32_t& errorCode, Errors& errors, Errors& warnings,
                                                       std::shared_ptr<ProcessorNaming> conditions);
    // Takes the processor on success.
    bool AssignToModul(std::unique_ptr<DataProcessor>& processor, int32_t& errorCode, Errors& errors,
                       Errors& warnings);
    EngineModule* GetModul(const SlotView* slot, const std::vector<uint8_t>& acChannels,
                           const std::vector<uint8_t>& dcChannels, const std::vector<uint8_t>& tachoChannels);
    bool EndInitialisation(Errors& errors, bool onlineOption);
    std::vector<std::shared_ptr<InstrumentStatus>> GetInstrumentStatuses() const;
    k2200::DataBuffer* GetDataBufferById(uint32_t id, bool skipAttached) const;

    // ---- speed sources and groups ----
    std::shared_ptr<SpeedSource> CreateSpeedSource(const k2200::SpeedSourceParam* setting);
    DataProcessor* GetDataProcessorForSpectrumSpeedSource(uint32_t acChannel);
    std::shared_ptr<TresholdGroup> CreateTresholdGroup(int32_t machineId);
    std::shared_ptr<SpeedDetectionGroup> CreateSpeedDetectionGroup(uint32_t machineId, uint32_t multiplex);
    const std::map<int32_t, std::shared_ptr<SpeedSource>>& ServerSpeedSources() const { return serverSpeeds_; }
    size_t SpeedCacheSize() const;

    // ---- queries ----
    bool HasProcessors() const;
    bool CheckAllModules(std::string& text) const;
    bool HasSourceEnded() const;
    bool UsesIntervalTicks() const;
    bool UsesBuffer(const k2200::DataBuffer* buffer) const;
    // A module's source waits for the user's trigger (manual or manual
    // sequential trigger kind).
    bool HasManualTrigger() const;
    size_t ModuleCount() const { return modules_.size(); }
    EngineModule* Module(size_t i) const { return modules_[i].get(); }
    const std::vector<int32_t>& ModuleIds() const { return moduleIds_; }
    const Buffers& Measurements() const { return measurements_; }
    const std::vector<DataProcessor*>& ProcessorList() const { return processors_; }
    size_t IoBoardCount() const { return ioBoards_.size(); }
    EngineOnlineInterface* Online() const { return online_.get(); }
    const std::shared_ptr<EngineNaming>& InitConditions() const { return conditions_; }

    // ---- run and stop ----
    // Every processor that writes a text dump of its readings opens its file
    // in folder (before StartMeasuring); false as soon as one fails.
    bool OpenTxtDumps(const std::string& folder);
    bool StartMeasuring();
    void Stop(bool keepSource, bool waitForReadings);
    // False (nothing done, logged) when called on the engine thread.
    bool Close();
    // The control button: the modules' trigger flag (counted presses) and
    // every processor's one-reading request.
    void Trigger();
    uint32_t TriggerPresses() const { return triggerPresses_.load(); }
    void SuspendMeas();
    void ResumeMeas();
    bool IsSuspended() const { return suspended_.load(); }
    // Every module's processing lock, then every IO board's; the screen's
    // timer holds them while it reads the buffers, so no processor steps
    // meanwhile (lock order: processing, then a buffer's own lock).
    void LockAll();
    void UnlockAll();
    // LockAll for the life of the object.
    class AllLocked {
    public:
        explicit AllLocked(MeasEngine& engine) : engine_(engine) { engine_.LockAll(); }
        ~AllLocked() { engine_.UnlockAll(); }
        AllLocked(const AllLocked&) = delete;
        AllLocked& operator=(const AllLocked&) = delete;

    private:
        MeasEngine& engine_;
    };
    void SignalIntervalAll();
    void SetReferenceTimeAll(plat::FileTime time, int32_t bias);
    bool IsThreadRunning() const { return threadRunning_.load(); }
    bool IsRunRequested() const { return runRequested_.load(); }
    int32_t CurrentGroup() const { return groupIndex_.load(); }

private:
    std::shared_ptr<SpeedSource> CreateSpeedSourceAt(const k2200::SpeedSourceParam* setting, int depth);
    std::shared_ptr<SpeedSource> MakeSpeedSource(const k2200::SpeedSourceParam& setting, int depth);
    const SlotView* SlotAt(uint32_t index) const;
    void AddModuleId(int32_t id);
    void BindTreshold(k2200::DataBuffer* buffer);
    void CreateIoBoards();
    void DeleteIoBoards();
    void MeasLoop();
    void StartGroup();
    bool NextGroup(bool& wrapped);
    void FinishGroup();
    void WaitGroupThreads();
    void WaitIoThreads();
    bool AnyRunMode() const;
    bool GroupHasUnfinished(int32_t group) const;
    std::unique_ptr<EngineModule> NewModule();
    bool OnEngineThread() const;

    EngineInstrument& instrument_;
    std::shared_ptr<ProcessorFactory> processorFactory_;
    std::shared_ptr<EngineModuleFactory> moduleFactory_;

    std::atomic<bool> suspended_{false};
    std::atomic<uint32_t> triggerPresses_{0};
    std::unique_ptr<EngineOnlineInterface> online_;
    k2200::VexelValueContext* conditionValues_ = nullptr;
    uint32_t measInterval_ = 1;
    OnlineIoBoard* firstInputBoard_ = nullptr;
    OnlineIoBoard* secondInputBoard_ = nullptr;
    std::vector<std::unique_ptr<OnlineIoBoard>> ioBoards_;
    std::unique_ptr<TemperatureBoard> temperatureBoard_;
    std::unique_ptr<MultiplexerSwitch> multiplexer_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> groupThreads_;
    std::vector<OnlineIoBoard*> ioThreads_;
    std::map<int32_t, std::shared_ptr<SpeedSource>> serverSpeeds_;
    std::unique_ptr<SpeedSourceCache> speedCache_;
    std::shared_ptr<EngineNaming> conditions_;
    Buffers measurements_;
    std::vector<DataProcessor*> processors_;
    std::atomic<bool> threadRunning_{false};
    std::atomic<bool> runRequested_{false};
    std::atomic<int32_t> groupIndex_{0};
    std::vector<int32_t> moduleIds_;
    // Stop may come from any thread at any time: it and the teardown of the
    // module and board lists in Close never overlap.
    std::mutex teardownLock_;
    WorkerThread thread_;
    std::atomic<std::thread::id> engineThreadId_{};
};

} // namespace SignalAnalysis
