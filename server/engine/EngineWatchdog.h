#pragma once
// The engine watchdog: starts the engine when a script is present (or attaches
// to one that runs), keeps the data server across engine restarts, watches the
// heartbeat block "K5800_WATCHDOG" and ends an engine that hangs, starts it
// again when it ends, and reboots the unit when it stays down longer than
// General/RestartMin minutes. Its stop asks the engine to end through the
// block "K5800_STOP_RQ" (1 soft stop, 2 power off), grants a grace, then
// ends it. Every wait blocks until its time is up or the stop is set; times
// are injectable.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/engine/DataServerSeam.h"
#include "server/engine/EngineProcess.h"

namespace k2200 {
class SharedMemBlock;
}
namespace utils {
class SystemPower;
}

namespace k2200::service {

struct WatchdogTimings {
    uint32_t scriptMessageRepeatMs = 60'000;
    uint32_t suspendedWaitMs = 100;
    uint32_t startPauseMs = 2000;
    uint32_t launchWaitMs = 5000;
    uint32_t pollMs = 500;
    uint32_t hungMs = 61'000;
    // A heartbeat standing this long (a few of its one-second beats) marks the
    // engine's values without communication long before it is called hung.
    uint32_t stalledMs = 5000;
    uint32_t terminateAttempts = 5;
    uint32_t terminatePauseMs = 1000;
    uint32_t runningTestMs = 121'000;
    uint32_t heartbeatTestMs = 601'000;
    uint32_t downWaitMs = 100;
    uint32_t stopGracePasses = 15;
    uint32_t stopGracePassMs = 1000;
};

// Milliseconds and interruptible sleeps; tests use a fake that advances on sleep.
class WatchdogClock {
public:
    virtual ~WatchdogClock() = default;
    virtual uint32_t NowMs() = 0;
    // Sleeps up to ms; false when the stop flag was seen (the sleep ends then).
    virtual bool Sleep(uint32_t ms, const std::atomic<bool>& stop) = 0;
    // Called after the stop flag was set: a sleep under way sees it at once.
    virtual void Wake() {}
};

// The tick counter, and sleeps that block on a condition until their time is
// up or Wake is called: no wake-ups in between.
class TickClock : public WatchdogClock {
public:
    uint32_t NowMs() override;
    bool Sleep(uint32_t ms, const std::atomic<bool>& stop) override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

// The 8-byte heartbeat and the stop request, as the engine shares them.
class EngineSignals {
public:
    virtual ~EngineSignals() = default;
    virtual bool ReadHeartbeat(uint64_t& value) = 0;
    // Writes the stop request (0 none, 1 soft, 2 power off).
    virtual bool WriteStopRequest(int32_t value) = 0;
    // No request pending: the block is marked not valid.
    virtual void ReleaseStopRequest() = 0;
};

// The shared-memory blocks "K5800_WATCHDOG" and "K5800_STOP_RQ".
class SharedEngineSignals : public EngineSignals {
public:
    SharedEngineSignals();
    ~SharedEngineSignals() override;
    bool ReadHeartbeat(uint64_t& value) override;
    bool WriteStopRequest(int32_t value) override;
    void ReleaseStopRequest() override;

private:
    std::unique_ptr<SharedMemBlock> heartbeat_, stop_;
};

class EngineWatchdog {
public:
    enum class State { Suspended, Launching, Running, Hung, Down, Reboot, Stopping };

    struct Parts {
        EngineProcess* engine = nullptr;
        EngineSignals* signals = nullptr;
        WatchdogClock* clock = nullptr;
        DataServerSlot* dataServer = nullptr;
        std::function<bool()> scriptsPresent;    // engine or Vexel script exists
        std::function<bool()> programPresent;    // the engine program exists
        std::function<bool()> programExecutable; // and may be run (none: it may)
        // Empties the unit status blocks that an engine before left, so that
        // each reads as without communication until the next engine has
        // written its own (none: nothing to empty).
        std::function<void()> emptyStatusBlocks;
        std::string programPath;                 // for the log lines
        std::function<int32_t()> restartMinutes; // 0 or less: no reboot
        std::shared_ptr<utils::SystemPower> power;
        const std::atomic<bool>* powerOff = nullptr; // stop for a shutdown
    };

    EngineWatchdog(Parts parts, WatchdogTimings timings);

    // The whole life: passes until the stop flag, then the stop sequence.
    // Returns after a reboot was asked (true) or the stop (false).
    bool Run(const std::atomic<bool>& stop);
    // One pass of the loop; the state it ends in (Stopping when the stop
    // flag was seen, Reboot when the unit was asked to restart).
    State Pass(const std::atomic<bool>& stop);
    // Asks the engine to stop, grants the grace and ends it; deletes the data server.
    void StopSequence();

    void Begin();

private:
    // An engine has just been started or attached: whatever the one before
    // did (its stall, its absence) is over, and its heartbeat is watched
    // from now on.
    void NewEngine(bool launched);
    // For an engine that runs after its start or attach: makes the data
    // server when there is none, or again when its files changed.
    void EnsureDataServer();
    void DropDataServer(bool logIt);
    // Marks the engine's values as without communication, once per absence.
    void EngineAway();
    // The heartbeat stands (or moves again): the data server is told, when
    // its lock can be had now; else on a later pass.
    void MarkStalled(uint32_t standingMs);
    void MarkAnswering();
    // Whether the engine link may ask the engine (the slot's flag).
    void HoldEngineLink(bool stalled);
    // Writes the stop request, grants the grace, then ends the engine by
    // force and withdraws the request.
    void EndEngine(int32_t request);
    // Has the data server read the unit status, when its lock can be had
    // now; with make, makes one first when there is none.
    void RefreshStatus(bool make);
    // The waits after a start or an attach: ms in all, the engine watched at
    // each poll period meanwhile: its unit status read, so that it reads as
    // soon as the engine has written its blocks, its heartbeat checked, and
    // an engine that ended marked away at once. False when the stop was seen
    // (at once).
    bool WaitWatching(uint32_t ms, const std::atomic<bool>& stop);
    enum class Beat { Unread, Moving, Standing, Hung };
    // Reads the heartbeat; marks a stall when it has stood StalledMs since
    // the engine last beat, and its end when it moves again.
    Beat WatchHeartbeat();
    State RunningCheck(const std::atomic<bool>& stop);
    State DownHandling(const std::atomic<bool>& stop);

    Parts parts_;
    WatchdogTimings timings_;
    uint32_t lastSeen_ = 0, scriptMessageTime_ = 0, lastChange_ = 0;
    bool scriptMessageLogged_ = false, changeSeen_ = false;
    uint64_t lastHeartbeat_ = 0;
    bool testStarted_ = false;
    uint32_t lastTest_ = 0;
    bool engineAway_ = false;
    bool stalled_ = false;
    // The engine has beaten since it was started or attached: before that a
    // standing heartbeat is one of its start, not a stall.
    bool beatSinceStart_ = false;
    uint64_t stalledHeartbeat_ = 0;
};

} // namespace k2200::service
