#pragma once
// The OPC UA server of the data server with its two threads: the server
// thread waits on the stack's sockets, with the stack's next timed work
// (publishing, sampling, time-outs) as the time-out and, while a client is
// connected, at most the update period; it runs one pass under the UA lock
// whenever a request arrives or the timed work is due, and with no client it
// sleeps until one connects. The update thread runs the owner's
// value-update cycle every ua/UpdateRateMS and, in between, the owner's short
// work (speed requests). The stack's log goes to the OPC log through
// UaLogCallback, its lines about refused peers and input rate-limited. Both
// threads are joined by Stop, which wakes the server thread at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WakeFd.h"
#include "server/ua/UaLogins.h"
#include "system/threads/WorkerThread.h"

namespace utils {
class LogThrottle;
}

namespace k2200::opcua {
class Server;
enum class LogLevel;
} // namespace k2200::opcua

namespace k2200::service {

// The longest the server thread waits between passes while a client is
// connected, for an update rate: the rate, at least 50 ms. Requests and timed
// work end the wait sooner.
int32_t UaIterationPeriodMs(int32_t updateRateMs);
// The minimum publishing and sampling intervals: min(rate, 100).
double UaMinimumIntervalMs(int32_t updateRateMs);

class ServiceSettings;

class UaHost {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1"; // ua/bind
        uint16_t port = 58162;                 // ua/port; 0: any free port (tests)
        int32_t updateRateMs = 500;            // ua/UpdateRateMS, at least 50
        bool oldBehaviour = false;             // only logged here
        bool allowTransfer = false;            // GetUaAllowTransferSubscriptions
        int32_t channelTimeoutSec = 10;        // ua/ChannelTimeoutSec: a channel without an activated session
        int32_t maxConnectionsPerPeer = 4;     // ua/MaxConnectionsPerPeer, sessions too
        int32_t maxMonitoredItemsPerSession = 5000; // ua/MaxMonitoredItemsPerSession
        int32_t maxMonitoredItems = 10000;          // ua/MaxMonitoredItems, half of the free per peer
        int32_t loginDelayMaxMs = 4000;             // ua/LoginDelayMaxMs
        // What tells one peer from another for those shares (the owner of a
        // local peer's socket); unset: the address.
        std::function<std::string(int fd, const std::string& address)> peerShare;
        // The longest the server thread waits between passes; 0: UaIterationPeriodMs(updateRateMs).
        int32_t iterationPeriodMs = 0;
        std::vector<UaLogin> logins;
        // One value-update cycle; runs on the update thread without the UA lock.
        std::function<void()> updateCycle;
        // Short work between cycles (queued speed requests), run on the update
        // thread before each cycle and whenever WakeUpdate asks for it.
        std::function<void()> betweenCycles;
    };

    explicit UaHost(Options options);
    ~UaHost();
    UaHost(const UaHost&) = delete;
    UaHost& operator=(const UaHost&) = delete;

    // Starts the server thread, which starts the stack and the update thread.
    void Start();
    // Logs "Stopping UA", ends both threads, logs "UA stopped"; again: joins nothing.
    void Stop();

    // The UA lock: held around every call into the stack.
    std::recursive_mutex& Lock() { return lock_; }
    // The stack; call it only under Lock().
    opcua::Server& Server() { return *server_; }
    // The port listened on once started (0 before, or when the start failed).
    uint16_t Port() const { return port_.load(); }
    bool Running() const { return running_.load(); }
    // Passes of the stack the server thread has run.
    uint64_t Iterations() const { return iterations_.load(); }
    // Runs the work between cycles on the update thread now (work was queued).
    void WakeUpdate();
    // Times the update thread has woken (cycles, work between them, stops).
    uint64_t UpdateWakeUps() const { return updateWakeUps_.load(); }

private:
    void ServerThread();
    void UpdateLoop();
    void Wake();
    void LogRefusal(const std::string& text);
    enum class UpdateWait { Due, Woken, Stopped };
    UpdateWait WaitUpdate(uint32_t ms);

    Options options_;
    std::recursive_mutex lock_;
    std::unique_ptr<opcua::Server> server_;
    std::atomic<bool> running_{false};
    std::atomic<uint16_t> port_{0};
    std::atomic<uint64_t> iterations_{0};
    plat::WakeFd wake_; // Stop wakes the server thread's wait
    // The update thread sleeps until its next cycle unless work or a stop wakes it.
    std::mutex updateWakeLock_;
    std::condition_variable updateWake_;
    bool updateWoken_ = false;
    std::atomic<uint64_t> updateWakeUps_{0};
    std::unique_ptr<utils::LogThrottle> refusals_;
    WorkerThread serverThread_;
    WorkerThread updateThread_;
};

// The host's options from the service's settings (ua/...) and its logins file;
// the owner adds the update cycle and the work between cycles.
UaHost::Options UaHostOptions(ServiceSettings& settings, const std::string& loginsFile);

} // namespace k2200::service
