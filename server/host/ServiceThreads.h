#pragma once
// The service's two long-running threads: the engine watchdog and the command
// server (its listener and clients). Commands stop and start the watchdog
// around configuration changes; the host stops both at the end. Stops are
// cooperative: flags are atomics, and the watchdog's clock is woken when its
// flag is set.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "server/commands/CommandServer.h"
#include "server/engine/DataServerSeam.h"
#include "server/engine/EngineWatchdog.h"
#include "system/threads/WorkerThread.h"

namespace k2200::service {

class ServiceThreads {
public:
    // Builds the watchdog of one run (the thread owns what it returns).
    struct WatchdogRun {
        std::unique_ptr<EngineProcess> engine;
        std::unique_ptr<EngineSignals> signals;
        std::unique_ptr<WatchdogClock> clock;
        std::unique_ptr<EngineWatchdog> watchdog;
    };
    using WatchdogFactory = std::function<WatchdogRun(DataServerSlot& slot, const std::atomic<bool>& powerOff)>;

    ServiceThreads(const CommandTable& table, WatchdogFactory factory);
    ~ServiceThreads();

    // Starts the watchdog when it is not running, then the command server
    // unless it runs: 0 when the command server was already started, else 1.
    // The command port is taken first: when it cannot be, nothing starts
    // (Server().IsListening() stays false).
    int Start(const CommandServer::Options& options);
    // False when the watchdog thread already runs.
    bool StartWatchdog();
    // Stops the watchdog (and with it the engine); the command server runs on.
    void StopWatchdog();
    // The watchdog, then the command server.
    void Stop();
    bool WatchdogRunning() const { return watchdogRunning_.load(); }
    // Set once the watchdog asked for a reboot (the host then ends).
    bool RebootAsked() const { return rebootAsked_.load(); }
    // Called on the watchdog thread when it asks for a reboot, after
    // RebootAsked turned true: whoever waits for the end hears it at once.
    void SetRebootNotice(std::function<void()> notice) { rebootNotice_ = std::move(notice); }

    void SetPowerOff(bool value) { powerOff_ = value; }
    CommandServer& Server() { return server_; }
    DataServerSlot& DataServer() { return dataServer_; }

private:
    void SetWatchdogClock(WatchdogClock* clock);

    WatchdogFactory factory_;
    CommandServer server_;
    DataServerSlot dataServer_;
    std::mutex controlMutex_;
    WorkerThread watchdogThread_;
    std::atomic<bool> watchdogStop_{false};
    std::atomic<bool> watchdogRunning_{false};
    std::atomic<bool> powerOff_{false};
    std::atomic<bool> rebootAsked_{false};
    std::function<void()> rebootNotice_; // set before the watchdog starts
    std::mutex clockMutex_;
    WatchdogClock* clock_ = nullptr; // the running watchdog's, under clockMutex_
};

} // namespace k2200::service
