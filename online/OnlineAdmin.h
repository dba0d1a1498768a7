#pragma once
// The supervisor of the online unit's engine: starts the measurement set,
// writes its heartbeat into "K5800_WATCHDOG" about once a second, publishes
// the card count in "K5800_GLOBAL" and the queue's state in "K5800_QUEUE"
// (with its heartbeat), polls the service's stop request in
// "K5800_STOP_RQ", and keeps the reset board's ready handshake with the
// machine's memory and processor load in "rdy.log". Run returns when the
// service asks the engine to stop.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/SharedMemBlock.h"
#include "online/SystemLoad.h"
#include "platform/Time.h"

class Resetator;
class WorkerThread;

namespace k2200 {

class AliveProgram;
class Logger;

class OnlineAdmin {
public:
    static constexpr const char* kWatchdogBlock = "K5800_WATCHDOG";
    static constexpr const char* kStopBlock = "K5800_STOP_RQ";
    static constexpr const char* kGlobalBlock = "K5800_GLOBAL";
    static constexpr int32_t kGlobalRecordSize = 8;

    // The measurement set the supervisor runs (the engine build supplies the
    // one over MeasEngine).
    class Measurement {
    public:
        virtual ~Measurement() = default;
        // Loads the script and creates the buffers; false (with the reasons)
        // when there is nothing to measure.
        virtual bool Prepare(std::vector<std::string>& errors) {
            (void)errors;
            return true;
        }
        // Starts measuring the prepared set; false (with the reasons) when
        // the set does not run.
        virtual bool Start(std::vector<std::string>& errors) = 0;
        // Measurement cards of the instrument, for the global block.
        virtual int32_t CardCount() = 0;
        virtual void Stop() = 0;
        virtual bool IsRunning() = 0;
    };

    struct Settings {
        bool alwaysDisableWatchdog = false;  // "ONLINE", "always disable wd"
        bool logAlive = false;               // "LOG", "log alive"
        // The alive program; empty: "tovrand" in the program folder.
        std::string aliveProgram;
        uint32_t aliveLineMs = 60000;        // between two lines of "alive.log"
        std::string logFolder;               // where "rdy.log" goes
        uint32_t roundMs = 1000;             // the stop poll's sleep per round
        uint32_t reportSpacingMs = 60000;    // between two ready reports
        std::string procRoot = "/proc";
    };

    // Creates the watchdog block; the reset board comes from the installed
    // factory ("Resetator (main loop)"), none when there is no factory.
    OnlineAdmin(std::unique_ptr<Measurement> measurement, Settings settings);
    // Disarms the board's watchdog when asked (stop request 1 or the
    // setting), releases the watchdog block.
    ~OnlineAdmin();
    OnlineAdmin(const OnlineAdmin&) = delete;
    OnlineAdmin& operator=(const OnlineAdmin&) = delete;

    // StartMeas, MeasLoop, release of the global block.
    void Run();
    bool StartMeas();
    void MeasLoop();
    // Sleeps ms in steps of a second, polling the stop block after each;
    // the positive request, or 0.
    int32_t WaitStopRequest(uint32_t ms);
    // A stop request from inside the process (a stop signal), seen by the
    // next poll as if the service had written it. Any thread.
    void RequestStop(int32_t request) { localStop_.store(request); }
    void WriteHeartbeat();
    // What the current queue holds and dropped; skipped while the queue is
    // busy storing. Without a queue: a record of zeros ("no queue") once
    // measuring has started without one, before that an empty block, which
    // the service reads as not known.
    void WriteQueueState();
    // Starts the alive program ("log alive" on) or ends the one a run started.
    void StartAliveProgram();
    // The alive log's loop, on its own thread.
    void AliveLoop(WorkerThread& worker);
    const AliveProgram* Alive() const { return alive_.get(); }

    plat::FileTime Heartbeat() const { return heartbeat_; }
    int32_t StopRequest() const { return stopRequest_; }

private:
    // The writer's reopening rule, then the write.
    static bool WriteBlock(SharedMemBlock& block, const void* data, int32_t length);
    // One ready exchange with its load report; false once the board is given up.
    void ReadySection(Logger& readyLog);

    std::unique_ptr<Measurement> measurement_;
    Settings settings_;
    std::unique_ptr<AliveProgram> alive_;
    plat::FileTime heartbeat_ = 0;
    SharedMemBlock watchdog_;
    SharedMemBlock stop_;
    SharedMemBlock global_;
    SharedMemBlock queue_;
    int32_t stopRequest_ = 0;
    std::atomic<int32_t> localStop_{0};
    std::unique_ptr<Resetator> resetator_;
    bool boardUsed_ = false;
    // Measuring has started: the queue it uses, if any, has been made.
    bool measuring_ = false;
    int32_t readyFailures_ = 0;
    bool readyFailed_ = true;
    CpuTimes lastCpu_;
    double highestLoad_ = 0.0;
    uint32_t lastReportTick_ = 0;
};

} // namespace k2200
