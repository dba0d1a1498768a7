#pragma once
// The live state of one measuring device and its signal source: its phase
// (set-up, initialisation countdown, waiting for speed, running, reading the
// input buffer, stopping, finishing averages, the wireless states), the first
// error, the per-channel ICP and overload flags, the trigger and retrigger
// waits and the battery level of a wireless device. The device, source and
// module threads write it; the status display reads it under the same lock on
// its screen timer. Every change is logged ("%s: ..." with the source's id).
//
// One recursive lock guards every field, so a reader holding it (Lock) may
// call TakeChanged and GetState and the getters. While it is held only the
// application log's lock and the CPU report's lock are taken. The 33-byte
// status block is published through a sink after the lock is released; the
// desktop program installs no sink, the engine build one per card.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace k2200 {
struct Sensor;
struct PlaceOptions;
}

// Where the status block goes: the engine build's shared memory.
class StatusBlockSink {
public:
    static constexpr size_t kBlockSize = 33;
    using Block = std::array<uint8_t, kBlockSize>;

    virtual ~StatusBlockSink() = default;
    // Stores the block; false when the destination cannot be opened for
    // writing (the status itself is unaffected).
    virtual bool Write(const Block& block) = 0;
};

// Makes the sink of a device by its card number; installed by the engine
// build at start-up. Without a factory no block is published.
using StatusBlockSinkFactory = std::function<std::shared_ptr<StatusBlockSink>(int32_t cardNumber)>;
void SetStatusBlockSinkFactory(StatusBlockSinkFactory factory);

// The 33-byte block: length 33, local time of the publication (FILETIME),
// first error code, ICP error per AC channel, flags (bit 0 waiting for
// trigger), AC and DC overload per channel, not keeping up with real time.
struct StatusBlock {
    int32_t length = 33;
    int64_t time = 0;
    int32_t errorCode = 0;
    std::array<uint8_t, 4> icpError{};
    uint32_t flags = 0;
    std::array<uint8_t, 4> acOverload{};
    std::array<uint8_t, 4> dcOverload{};
    uint8_t nonRealTime = 0;

    static constexpr uint32_t kWaitingForTrigger = 0x1;

    // Little-endian, field by field, no padding.
    StatusBlockSink::Block ToBytes() const;
};

class InstrumentStatus {
public:
    // Device phases; 7 to 12 are the wireless states of the discovery pool.
    enum Phase : int32_t {
        kSetup = 0,
        kInitialising = 1,
        kWaitingForSpeed = 2,
        kRunning = 3,
        kReadingBuffer = 4,
        kStopping = 5,
        kFinishingAveraging = 6,
    };

    InstrumentStatus() = default;
    ~InstrumentStatus() = default;
    InstrumentStatus(const InstrumentStatus&) = delete;
    InstrumentStatus& operator=(const InstrumentStatus&) = delete;

    // Resets the status for a (re)created source: trigger references cleared,
    // the sink replaced (by the installed factory's, or none), error and
    // flags cleared, battery -1, phase running, active; publishes.
    void Init(bool isBoard, int32_t cardNumber, const std::string& name, const std::string& id);

    // The first error wins until ClearError; logs "%s: error (%d)".
    void SetError(int32_t code, bool flag, const std::string& text);
    // Logs "%s: ok" when there was an error; flag and text stay.
    void ClearError();
    // Channels 0-3; others are ignored.
    void SetIcpError(int channel, bool on);
    void SetAcOverload(int channel, bool on);
    void SetDcOverload(int channel, bool on);
    bool AnyIcpError() const;
    // Logs "%s: error nonRT" (and asks for a CPU report) or "%s: RT".
    void SetNonRealTime(bool on);
    void SetWaitingForTrigger(bool on);
    void SetWaitingForRunupSpeed(bool on);
    void SetNegativeAveraging(bool on);
    void SetStoreFailed(bool on);
    void SetEndOfData(bool on);
    // While waiting, the time shown against the retrigger interval (100 ns).
    void SetWaitingForRetrigger(bool on, int64_t time);
    void SetBatteryLevel(int32_t percent);
    // Does not mark a change.
    void SetReadingsCount(int32_t count);
    // The wireless states 0 and 7-12, stored as the phase.
    void SetDeviceStatus(int32_t code);

    void BeginSetup();
    void BeginInitialisation(int64_t time);
    // Unless stopping: lowers the remaining time by delta, not below 0; always
    // marks a change.
    void ElapseInitialisation(int64_t delta);
    void SetWaitingForSpeed();
    void SetRunning();
    // The first amount read from the buffer is kept as the start; later ones
    // never exceed it.
    void SetReadingBuffer(uint32_t left);
    void SetStopping();
    void SetFinishingAveraging();
    // The user's stop ended the device: the later phase changes keep this
    // state until the next set-up begins.
    void SetTerminated();
    // Some processor of the module is in the middle of taking data.
    void SetBusy(bool on);
    // The module stopped because every module was asked to stop.
    void SetStopRequested(bool on);

    // ---- readers (hold the lock around them) ----
    void Lock() const { lock_.lock(); }
    void Unlock() const { lock_.unlock(); }
    // The changed mark, cleared.
    bool TakeChanged();
    void GetState(int32_t& phase, uint32_t& bufferLeft, uint32_t& bufferStart, int64_t& initTimeLeft) const;
    std::string GetId() const;
    std::string GetName() const;
    bool IsBoard() const;
    bool IsActive() const;
    int32_t GetErrorCode() const;
    bool GetErrorFlag() const;
    std::string GetErrorText() const;
    int32_t GetBatteryLevel() const;
    int32_t GetReadingsCount() const;
    int64_t GetRetriggerTime() const;
    bool IsWaitingForRunupSpeed() const;
    bool IsWaitingForRetrigger() const;
    bool IsEndOfData() const;
    bool IsStoreFailed() const;
    bool IsNegativeAveraging() const;
    bool IsSetupStarted() const;
    bool IsTerminated() const;
    bool IsBusy() const;
    bool IsStopRequested() const;
    StatusBlock GetBlock() const;

    // Writes the block through the sink (when there is one) with the current
    // local time; runs after the lock is released.
    void Publish();

    // Set by the hardware module when it initialises; cleared by Init.
    void SetTriggerReferences(const k2200::PlaceOptions* trigger, const int32_t* retrigger,
                              const k2200::Sensor* sensor);
    const k2200::PlaceOptions* GetTrigger() const;
    const int32_t* GetRetrigger() const;
    const k2200::Sensor* GetTriggerSensor() const;

private:
    using Guard = std::lock_guard<std::recursive_mutex>;
    bool SetChannelFlag(std::array<uint8_t, 4>& flags, int channel, bool on, const char* onText,
                        const char* offText);
    // The block stamped with the current local time and the sink to write it
    // to, for a write after the lock; false without a sink.
    bool StampLocked(std::shared_ptr<StatusBlockSink>& sink, StatusBlockSink::Block& bytes);

    mutable std::recursive_mutex lock_;
    std::string id_;
    std::string name_;
    bool isBoard_ = false;
    bool errorFlag_ = false;
    std::string errorText_;
    bool changed_ = false;
    std::shared_ptr<StatusBlockSink> sink_;
    int32_t cardNumber_ = 0;
    bool active_ = false;
    bool setupStarted_ = false;
    StatusBlock status_;
    bool waitingRunupSpeed_ = false;
    bool waitingRetrigger_ = false;
    bool endOfData_ = false;
    bool storeFailed_ = false;
    bool negativeAveraging_ = false;
    bool terminated_ = false;
    bool busy_ = false;
    bool stopRequested_ = false;
    int32_t batteryLevel_ = -1;
    int32_t readingsCount_ = 0;
    int32_t phase_ = kRunning;
    uint32_t bufferLeft_ = 0;
    uint32_t bufferStart_ = 0;
    int64_t initTimeLeft_ = 0;
    int64_t retriggerTime_ = 0;
    const k2200::PlaceOptions* trigger_ = nullptr;
    const int32_t* retrigger_ = nullptr;
    const k2200::Sensor* triggerSensor_ = nullptr;
};
