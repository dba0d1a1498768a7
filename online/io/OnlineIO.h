#pragma once
// One I/O board of the online unit on a serial line: binary inputs read as
// measurements, current-loop outputs (4-20 mA) driven from measured values,
// relays switched by alarms, and the watchdog through which the engine also
// lets the unit's system relay fall off while a card reports an error. One
// polling thread per board runs while the engine measures; every pass hands
// the board's status record to the publisher.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/meas/EngineOnline.h"
#include "online/MeasScript.h"
#include "online/io/OnlineBinaryDataProcessor.h"
#include "online/io/OnlineIoProtocol.h"
#include "online/io/OnlineRelays.h"
#include "system/serial/SerialCom.h"
#include "system/utils/ServiceSlot.h"

class WorkerThread;

namespace utils {
class ReservationRegistry;
class SerialDevice;
}

namespace k2200 {

class DataBuffer;
class Logger;
class OnlineInterface;
class SharedMemBlock;
struct ParamsConditions;
struct RelaySettings;

// Settings of one board (section "ONLINE BOARD" or "ONLINE BOARD 2").
struct OnlineIoSettings {
    utils::SerialPortSettings serial;
    int32_t wdt = 10000;                // "wdt", sent as "WDT:%X;"
    bool keepVals = false;              // "keep vals"
    bool turnOffWhenIcpError = true;    // "turn off when icp error"

    // Keys missing from the section keep the current values.
    void Read(const std::string& file, const std::string& section);
    // "wdt=%d, keepVals=%d, turnOffWhenICPError=%d".
    std::string ToText() const;
};

class OnlineIO : public SignalAnalysis::OnlineIoBoard {
public:
    static constexpr const char* kBaseName = "K5800_ONLINE_BOARD";
    static constexpr size_t kMaxRelays = 128;
    static constexpr size_t kMaxLoops = 128;
    // The published status record and where its parts lie.
    static constexpr size_t kStatusBytes = 3728;
    static constexpr size_t kRelaySlots = 16;
    static constexpr size_t kLoopSlots = 1552;
    static constexpr size_t kLoopSlotBytes = 16;
    static constexpr size_t kInputStatus = 3600;
    using StatusRecord = std::array<uint8_t, kStatusBytes>;
    using Publisher = std::function<void(const StatusRecord&)>;

    // Kind 0 the only board, 1 the first of two, 2 the second (the unit's
    // inputs 4-7). registry: the serial ports' registry (null: the global one).
    explicit OnlineIO(utils::ReservationRegistry* registry = nullptr);
    ~OnlineIO() override;
    OnlineIO(const OnlineIO&) = delete;
    OnlineIO& operator=(const OnlineIO&) = delete;

    void Init(uint32_t kind, const OnlineIoSettings& settings);
    // The instrument's parameter conditions the binary inputs are checked against.
    void SetParamsConditions(std::shared_ptr<ParamsConditions> conditions) { conditions_ = std::move(conditions); }
    void SetPublisher(Publisher publisher) { publisher_ = std::move(publisher); }
    // While its polling thread runs, the board also keeps its status record in
    // a shared block for the service (the boards of a configuration do).
    void SetStatusBlock(bool on) { statusBlock_ = on; }
    bool UsesStatusBlock() const { return statusBlock_; }
    // The plain name for kinds 0 and 1, "<name>_<kind>" for the second board.
    std::string StatusBlockName() const;
    // The waits of the polling thread (the board's pace: 1000 and 2000 ms).
    // no program calls this: the boards keep their pace; tests shorten the waits
    void SetWaits(uint32_t roundMs, uint32_t retryMs) {
        roundMs_ = roundMs;
        retryMs_ = retryMs;
    }

    bool AddBinaryInputBuffer(DataBuffer* buffer, int32_t& errorCode);
    void BindMeasurement(DataBuffer* buffer);
    // False (nothing added) for more than 128 records; relays numbered at or
    // above the number of records are refused (logged). The cells bound so
    // far and later give the relays their alarms; relays left without one
    // are dropped at the end of the engine's initialisation.
    bool AddRelays(const std::vector<RelaySettings>& records);
    // The relays' clock (milliseconds, 32 bits); before AddRelays (tests).
    void SetRelayTicks(OnlineRelay::Ticks ticks) { relays_ = OnlineRelayList(std::move(ticks)); }
    size_t RelayCount() const { return relays_.Count(); }
    bool AddLoops(const std::vector<ScriptLoop>& records, Logger* loopLog);
    void Register(OnlineInterface* online, const std::string& setName,
                  const std::vector<std::shared_ptr<InstrumentStatus>>& statuses);
    bool Start();
    void RequestStop() { run_ = false; }
    void SetStartTime(plat::FileTime localTime, int32_t bias);
    // Stops the thread and frees everything.
    void Close();

    // ---- the engine's view ----
    bool AddBinaryInput(DataBuffer* buffer, int32_t& errorCode, Errors& errors) override;
    void RegisterBuffer(DataBuffer* buffer) override { BindMeasurement(buffer); }
    bool HasInputs() const override { return !inputs_.empty(); }
    void EndInitialisation(SignalAnalysis::OnlineInterface* online,
                           std::shared_ptr<SignalAnalysis::ProcessorNaming> conditions,
                           const std::vector<std::shared_ptr<InstrumentStatus>>& statuses) override;
    bool StartThread() override { return Start(); }
    void WaitThread() override;
    void Stop() override { RequestStop(); }
    void CycleDone() override {}
    void SetReferenceTime(plat::FileTime time, int32_t bias) override { SetStartTime(time, bias); }
    std::recursive_mutex& Lock() override { return lock_; }

    // ---- state (tests and the status publisher) ----
    const std::string& Name() const { return name_; }
    uint32_t Kind() const { return kind_; }
    const OnlineIoSettings& Settings() const { return settings_; }
    size_t InputCount() const { return inputs_.size(); }
    size_t LoopCount() const { return loops_.size(); }
    bool SystemRelayOff() const { return systemRelayOff_.load(); }
    bool IsActive() const { return active_.load(); }
    // A copy taken under the board's lock.
    StatusRecord Status();
    void GetStartTime(plat::FileTime& localTime, int32_t& bias);

private:
    struct Loop {
        explicit Loop(const ScriptLoop& record) : record(record), mapping(record) {}
        ScriptLoop record;
        LoopMapping mapping;
        DataBuffer* buffer = nullptr;
        std::string lastText;
        bool lastSendOk = true;
    };

    void Run();
    bool InitSequence(bool keepVals);
    bool Exchange(const std::string& command);
    bool AllOk() const;
    void Cycle();
    void PollInputs();
    void UpdateLoop(Loop& loop);
    void ResetOutputs();
    // Waits ms; false when the run flag was cleared meanwhile.
    bool Wait(uint32_t ms);
    void SetInputStatus(int32_t inputWord, int32_t reset);
    void Publish(SharedMemBlock* block);

    utils::ReservationRegistry* registry_;
    uint32_t kind_ = 0;
    std::string name_ = kBaseName;
    OnlineIoSettings settings_;
    std::unique_ptr<utils::SerialDevice> line_;
    std::vector<std::unique_ptr<OnlineBinaryDataProcessor>> inputs_;
    OnlineRelayList relays_;
    std::vector<DataBuffer*> relayBuffers_;
    size_t relayCount_ = 0;
    std::vector<std::unique_ptr<Loop>> loops_;
    size_t loopRecords_ = 0;
    Logger* loopLog_ = nullptr;
    std::shared_ptr<ParamsConditions> conditions_;
    std::vector<std::shared_ptr<InstrumentStatus>> statuses_;
    Publisher publisher_;
    bool statusBlock_ = false;

    std::recursive_mutex lock_;
    std::mutex timeLock_;
    plat::FileTime startTime_ = 0;
    int32_t startBias_ = 0;
    std::unique_ptr<WorkerThread> thread_;
    std::atomic<bool> run_{false};
    std::atomic<bool> active_{false};
    std::atomic<bool> systemRelayOff_{false};
    StatusRecord status_{};
    uint32_t roundMs_ = 1000;
    uint32_t retryMs_ = 2000;
};

// The script's outputs for the boards of the next set: relays go to the
// first board, loops to the last (both to the only one).
struct OnlineIoOutputs {
    std::vector<RelaySettings> relays;
    std::vector<ScriptLoop> loops;
    Logger* loopLog = nullptr;  // "loops.log", or none
};
OnlineIoOutputs& online_io_outputs();

// The boards of the "ONLINE BOARD" sections of a configuration file: none,
// one of kind 0, or kinds 1 and 2 (the second's watchdog settings default to
// the first's).
class OnlineIoBoardFactory : public SignalAnalysis::OnlineIoFactory {
public:
    // An empty file name: the online configuration of the application paths.
    explicit OnlineIoBoardFactory(std::string configFile = {}, utils::ReservationRegistry* registry = nullptr)
        : configFile_(std::move(configFile)), registry_(registry) {}
    std::vector<std::unique_ptr<SignalAnalysis::OnlineIoBoard>> CreateBoards() override;

private:
    std::string configFile_;
    utils::ReservationRegistry* registry_;
};

} // namespace k2200
