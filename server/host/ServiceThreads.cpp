/*
 * Runs the engine watchdog on a worker thread beside the command server and keeps their order. A
 * start binds the port, starts the watchdog and then lets the server run; a stop ends the watchdog
 * first. controlMutex_ serialises watchdog starts and stops, while clockMutex_ guards just the
 * pointer through which a stop reaches a blocked wait. The server holds the address of the
 * watchdog's stop flag, so raising that flag reaches both.
 */
#include "server/host/ServiceThreads.h"

#include "platform/Event.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {

ServiceThreads::ServiceThreads(const CommandTable& table, WatchdogFactory factory)
    : factory_(std::move(factory)), server_(table) {
    server_.SetCloseClientsFlag(&watchdogStop_);
}

ServiceThreads::~ServiceThreads() { Stop(); }

bool ServiceThreads::StartWatchdog() {
    std::lock_guard lock(controlMutex_);
    if (watchdogRunning_.load()) return false;
    WriteLog("WD : Thread start");
    watchdogStop_ = false;
    watchdogRunning_ = true;
    // The run lives on this thread's stack, so engine, signals, clock and watchdog are destroyed
    // when the body returns.
    const bool started = watchdogThread_.Start([this] {
        WriteLog("WD : Init");
        WatchdogRun run = factory_(dataServer_, powerOff_);
        SetWatchdogClock(run.clock.get());
        if (run.watchdog && run.watchdog->Run(watchdogStop_)) {
            rebootAsked_ = true;
            if (rebootNotice_) rebootNotice_();
        }
        // Cleared while run still owns the clock. StopWatchdog calls Wake under the same mutex, so
        // the clock cannot be destroyed during that call.
        SetWatchdogClock(nullptr);
        WriteLog("WD : Closed");
    });
    // After a successful start the flag stays set even if the body ends by itself; StopWatchdog
    // joins the thread and clears it.
    if (!started) watchdogRunning_ = false;
    return started;
}

void ServiceThreads::StopWatchdog() {
    std::lock_guard lock(controlMutex_);
    if (!watchdogRunning_.load()) return;
    WriteLog("WD : Thread stop");
    // Set before the wake: a wait that ended first could find the flag still false and block
    // again.
    watchdogStop_ = true;
    {
        // The watchdog's waits block; its clock ends the one under way.
        std::lock_guard clock(clockMutex_);
        if (clock_) clock_->Wake();
    }
    // The stop sequence is bounded (grace and terminations); wait for it.
    watchdogThread_.Stop(plat::kInfinite);
    // Lowered after the join, or the body could miss the request.
    watchdogStop_ = false;
    watchdogRunning_ = false;
    WriteLog("WD : Thread stopped");
}

void ServiceThreads::SetWatchdogClock(WatchdogClock* clock) {
    std::lock_guard hold(clockMutex_);
    clock_ = clock;
}

int ServiceThreads::Start(const CommandServer::Options& options) {
    // Sampled before Listen changes it, so that the return value tells whether the server was up
    // on entry.
    const bool listening = server_.IsListening();
    auto logStart = [&options] {
        WriteLog("TCP : Thread start");
        WriteLog("TCP : Socket Idle Timeout Sec:%d", int(options.idleTimeoutSec));
        WriteLog("TCP : Creating socket on port %d", int(options.port));
        WriteLog("TCP : Starting server...");
    };
    // No engine runs without the service's own command port: the port is
    // taken before the watchdog may start one, and while another program
    // holds it neither starts.
    if (!listening && server_.Listen(options) != 0) {
        logStart();
        WriteLog("TCP : Can't create server : %d", server_.LastError());
        return 1;
    }
    StartWatchdog();
    if (listening) return 0;
    logStart();
    if (server_.Start(options) != 0) WriteLog("TCP : Can't create server : %d", server_.LastError());
    else WriteLog("TCP : Server created");
    return 1;
}

void ServiceThreads::Stop() {
    // With nothing running this returns without logging, so the destructor adds no lines after an
    // explicit Stop.
    if (!watchdogRunning_.load() && !server_.IsListening()) return;
    WriteLog("Stop threads..");
    StopWatchdog();
    if (!server_.IsListening()) return;
    WriteLog("TCP : Thread stopping");
    server_.Stop();
    WriteLog("TCP : Thread stopped");
}

} // namespace k2200::service
