#pragma once
// The service's spine: builds the path table, opens the logs, writes the
// configuration into the log, installs the crash handler and starts the
// watchdog, the command server and the external watchdog program; the stop
// undoes it in reverse order. The program runs it in the foreground under
// systemd; SIGTERM and SIGINT stop it.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "server/host/ServiceThreads.h"
#include "system/process/Process.h"
#include "system/process/SingleInstance.h"

namespace utils {
class SystemClock;
}

namespace k2200::service {

class ServiceHost {
public:
    struct Options {
        std::string root;                    // installation root
        // The command server's port; none: the setting Socket/CommandPort.
        std::optional<uint16_t> commandPort;
        WatchdogTimings timings;
        std::shared_ptr<utils::SystemClock> clock; // default: the real clock
        DataServerMaker dataServerMaker;     // none: the unit's data server on the paths and settings
        // Called on the watchdog thread once it asks for a reboot.
        std::function<void()> rebootAsked;
    };

    explicit ServiceHost(Options options);
    ~ServiceHost();

    // Starts everything; returns once started. False, with the reason on
    // stderr and in the service log, when another service holds the unit
    // folder's lock or the lock folder's, or when the command port cannot be
    // taken: nothing is started then, and nothing of the other one's is
    // touched.
    bool Run();
    // Stops everything (powerOff: the system is shutting down).
    void Stop(bool powerOff);
    bool Running() const { return threads_ != nullptr; }
    bool RebootAsked() const { return threads_ && threads_->RebootAsked(); }

    const ServicePaths& Paths() const { return paths_; }
    ServiceSettings& Settings() { return *settings_; }
    CommandTable& Commands() { return table_; }
    ServiceThreads* Threads() { return threads_.get(); }

private:
    void LogConfiguration();
    // Says on stderr and in the service log why a lock was not taken; false.
    bool Refuse(const utils::SingleInstance& lock, const std::string& name, const std::string& folder);
    void StartExternalWatchdog();
    void StopExternalWatchdog();

    Options options_;
    ServicePaths paths_;
    std::unique_ptr<ServiceSettings> settings_;
    std::shared_ptr<utils::SystemClock> clock_;
    CommandTable table_;
    std::unique_ptr<ServiceThreads> threads_;
    utils::ChildProcess externalWatchdog_;
    utils::FoundProcess foundWatchdog_; // one left running by a killed service
    utils::SingleInstance instance_;
    utils::SingleInstance unitInstance_; // Data/Pellion.lock in the unit folder
};

// The host addresses, " // " between them (the host name's addresses).
std::string GetHostAddresses();

// Writes the embedded default into the root: an engine script with one card
// and the Vexel tree of one machine; existing files are kept. 0 or a result code.
int WriteDefaults(const std::string& root);

} // namespace k2200::service
