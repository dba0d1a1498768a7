#pragma once
// The base of everything that turns one signal source into decoded blocks:
// one measurement thread runs connection, set-up, the initialisation interval
// (blocks that only settle filters), the transfer start and the
// data-processing loop in turn, checking every frame head and handing each
// complete block to the subclass; for measurement boards a board watchdog
// resets a board that delivers nothing for a while.
//
// Threads are WorkerThreads; the flags between them are atomics and every
// wait is a loop of 100 ms steps that ends when running clears, so Stop takes
// effect within 100 ms and no thread outlives StopMeasLoop or the destructor.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/DcLogger.h"
#include "platform/Event.h"
#include "platform/Time.h"
#include "settings/instrument/InstrumentStatus.h"
#include "system/threads/WorkerThread.h"

class SignalSource;
class SourceSlot;
namespace SignalAnalysis {
class SpeedSource;
}

class QR7Device {
public:
    static constexpr uint32_t kStepMs = 100;
    static constexpr uint32_t kWatchdogTimeoutMs = 60000;
    // A board reset before is back once it has delivered this many of its
    // watchdog time-outs of data without a break (its blocks' own time).
    static constexpr uint32_t kBoardBackTimeouts = 5;
    // Steps of 100 ms between two multiplexer switches that failed.
    static constexpr uint32_t kMultiplexerRetrySteps = 5000;
    // Device errors set here.
    static constexpr int32_t kErrorNoConnection = 2;
    static constexpr int32_t kErrorUtility = 4;
    static constexpr int32_t kErrorHead = 17;
    static constexpr int32_t kErrorStopConnecting = 18;
    static constexpr int32_t kErrorMemory = 19;
    static constexpr int32_t kErrorOther = 20;
    // Set-up codes of CreateSignalSource.
    static constexpr int kErrorSignalSource = 9;
    static constexpr int kErrorSensorSerial = 10;

    QR7Device();
    virtual ~QR7Device();
    QR7Device(const QR7Device&) = delete;
    QR7Device& operator=(const QR7Device&) = delete;

    // Creates the slot's source (engine/devices/SourceFactory.h) and takes it
    // as SetSignalSource does. wireless and wirelessId are the engine's
    // module key. False with errorCode 9 ("Signal source error": no source or
    // its Init failed) or 10 ("Undefined sensor serial number": a wireless
    // key without a device number) and that text appended to errors.
    bool CreateSignalSource(SourceSlot* slot, bool wireless, uint32_t wirelessId, bool boardFlag, int* errorCode,
                            std::vector<std::string>& errors);
    // Takes the source (the engine's source factory makes it from the slot):
    // initialises the status and, for a source with DC channels, makes a new
    // board watchdog for the slot's board. boardFlag (a measurement board)
    // lets the measurement loop switch a fitted multiplexer first.
    void SetSignalSource(std::unique_ptr<SignalSource> source, SourceSlot* slot, bool boardFlag = false);
    SignalSource* GetSignalSource() const { return source_.get(); }

    // False (logged) when the thread cannot be started.
    bool StartMeasLoop();
    // Ends the measurement thread and waits for it; refused (logged) on that thread.
    void StopMeasLoop();
    bool UserTermination(bool keepSource);
    void SignalInterval();
    // Whether the measurement loop may run again after an end (the engine
    // forbids it while it cycles through several source groups).
    void SetRestartPermitted(bool on) { restartPermitted = on; }
    void SetReferenceTime(plat::FileTime time, int32_t bias);
    // Seconds as whole blocks of the current set-up.
    uint32_t SecondsToBlocks(double seconds) const;

    void AddAcListener(std::shared_ptr<SignalAnalysis::AcSignalListener> l) { dcLogger_.AddAcListener(std::move(l)); }
    void AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> l) { dcLogger_.AddDcListener(std::move(l)); }
    void AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> l) {
        dcLogger_.AddTachoListener(std::move(l));
    }
    // The speed source the engine made for this device from the slot's
    // speed setting (may be empty). Kept for the processing order: the
    // processor behind it runs first. The engine registers it as a listener.
    void SetTachoSink(std::shared_ptr<SignalAnalysis::SpeedSource> sink) { tachoSink_ = std::move(sink); }
    const std::shared_ptr<SignalAnalysis::SpeedSource>& TachoSink() const { return tachoSink_; }
    void SetDcChannelSource(int channel, DcValueSource* provider) {
        dcLogger_.SetDcSource(static_cast<uint32_t>(channel), provider);
    }

    InstrumentStatus& Status() { return *status_; }
    std::shared_ptr<InstrumentStatus> SharedStatus() const { return status_; }
    DcLogger& DataPath() { return dcLogger_; }
    const DcLogger& DataPath() const { return dcLogger_; }
    bool IsRunning() const { return running_.load(); }
    bool IsThreadAlive() const { return threadAlive_.load(); }
    // Blocks until the measurement loop's thread has ended (at once when none
    // runs); not on that thread.
    void WaitMeasLoopEnd() const;

    // The watchdog's time-out (tests shorten it); boards are reset through
    // the installed reset board (engine/devices/Resetator.h).
    void SetWatchdogTimeout(uint32_t ms) { watchdogTimeoutMs_ = ms; }
    // The wall clock that stamps blocks where the engine's policy asks for
    // it (local time and time-zone bias in minutes); set before the loop
    // starts. Empty: the system's local time.
    using WallClock = std::function<void(plat::FileTime& time, int32_t& biasMinutes)>;
    void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }

    // The process-wide measurement delay in seconds (the service test
    // screens): the initialisation interval lasts at least that long.
    static void SetMeasurementDelay(double seconds);
    // The initialisation interval: the filters' blocks, raised to the
    // measurement delay, prolonged by the slot's settling seconds, at least
    // the data path's settling time, plus the sensors' ICP and the codec's
    // settling seconds (waited before the transfer). The log lines go to lines.
    struct InitIntervalInput {
        int64_t blockDuration = 0;
        uint32_t blocks = 0;
        double delaySeconds = 0.0;
        uint32_t prolongSeconds = 0;
        int settlingSeconds = 0;
        bool icp = false;
        uint32_t icpSeconds = 0;
        bool codec = false;
    };
    struct InitInterval {
        int64_t total = 0;
        uint32_t blocks = 0;
        uint32_t extraSeconds = 0;
    };
    static InitInterval ComputeInitInterval(const InitIntervalInput& in, const std::string& name,
                                            std::vector<std::string>* lines);
    static double GetMeasurementDelay();

protected:
    virtual bool IsModeSix() const { return false; }
    virtual void OnLoopRound() {}
    virtual void OnSetupDone() {}
    virtual void OnError(bool /*sourceEnded*/) {}
    virtual void ProcessBlock() {}
    virtual void ProcessInitBlock() {}
    virtual void OnTransferStarted() {}
    virtual void OnMeasuringStarted() {}
    virtual void OnMeasLoopEnd() {}

    // Filled by the subclass before measuring.
    DeviceTriggerOptions triggerOptions;
    DataPathPlaces places;
    std::atomic<uint32_t> initBlockCount{0};
    uint32_t icpSeconds = 0;
    bool framesNumbered = true;
    std::atomic<bool> restartPermitted{true};
    std::atomic<bool> runFinal{false};
    std::atomic<bool> tickForTrigger{false};
    std::atomic<bool> tickForModule{false};

    // Before every block fetched (a subclass that waits between blocks feeds it too).
    void FeedWatchdog();
    // From the block hook: the transfer ends after this block and the
    // measurement loop prepares the device again (OnLoopRound, set-up)
    // instead of finishing. A stop wins over it.
    void RequestRestart() { restartRequest_ = true; }
    int64_t BlockDuration() const { return blockDuration_; }
    plat::FileTime BlockTime() const { return blockTime_; }
    int32_t BlockBias() const { return blockBias_; }
    plat::FileTime SecondTime() const { return secondTime_; }
    int32_t SecondBias() const { return secondBias_; }

private:
    class Watchdog;

    void MeasLoop();
    // The loop's thread has ended: clears the flag and wakes its waiters.
    void MarkLoopEnded();
    // Switches a fitted multiplexer to the slot, retrying while running.
    void SwitchMultiplexer();
    void Pass();
    bool Connect();
    bool Setup();
    bool StartTransfer();
    bool InitLoop();
    void DataProcessing();
    void Disconnect();
    bool CheckFrameHead();
    // "stop if icp error" and an ICP fault: ends the loops without restart
    // (never in the engine, whose ICP state only reaches the card block).
    bool IcpStop();
    void ErrorTail();
    void ResetBoard();
    // A complete block came: a board reset before may be back.
    void BoardDelivered();
    // Up to steps x 100 ms while running.
    void WaitSteps(uint32_t steps);
    int64_t ComputeBlockDuration() const;
    // Swaps the source under the source lock; the old one goes after it is released.
    void ReplaceSource(std::unique_ptr<SignalSource> source);
    std::string Name() const;

    std::shared_ptr<InstrumentStatus> status_;
    DcLogger dcLogger_;
    std::unique_ptr<SignalSource> source_;
    SourceSlot* slot_ = nullptr;
    bool boardFlag_ = false;
    int64_t blockDuration_ = 0;
    plat::FileTime blockTime_ = 0;
    int32_t blockBias_ = 0;
    plat::FileTime secondTime_ = 0;
    int32_t secondBias_ = 0;
    mutable std::mutex deviceLock_;
    // Held while the source is replaced and while another thread stops its
    // transfer, so a stop never reaches a source being destroyed.
    std::mutex sourceLock_;
    plat::FileTime referenceTime_ = 0;
    int32_t referenceBias_ = 0;
    std::atomic<bool> threadAlive_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> restart_{false};
    std::atomic<bool> restartRequest_{false};
    // A user's stop: no pass that ends afterwards starts another one, even
    // when it began (and chose to restart) before the stop came.
    std::atomic<bool> stopRequested_{false};
    bool restartPass_ = false;
    std::atomic<bool> finishing_{false};
    std::atomic<bool> transferStarted_{false};
    std::atomic<std::thread::id> loopThread_{};
    uint8_t expectedFrame_ = 0;
    bool frameKnown_ = false;
    bool errorReported_ = false;
    uint32_t watchdogTimeoutMs_ = kWatchdogTimeoutMs;
    std::unique_ptr<Watchdog> watchdog_;
    std::shared_ptr<SignalAnalysis::SpeedSource> tachoSink_;
    // A block's settling weights when the interval is too long for a table.
    std::vector<double> taperScratch_;
    WallClock wallClock_;
    // Last: the thread ends before what it uses goes.
    WorkerThread thread_;
};
