#pragma once
// The online unit's engine as a program: the shared start-up without a
// window, the engine's policy, status blocks and recent log lines, then the
// online supervisor on the main thread until a stop request (from the
// service, or SIGTERM/SIGINT as request 1), then the exit actions.
//
// Arguments (switches start with "-" or "/"): workdir:<folder>, record:,
// proj:, id: as the instrument program; lockdir:<folder> (the lock file's
// folder, else $K2200_LOCK_DIR or /run/lock); shm:<prefix> (put in front of
// every shared-memory name: the service's own prefix, and tests);
// ports:<first>,<second> (the protocol's two ports instead of 58161 and 58163,
// as the service's settings name them); service:<pid> (the service that
// starts it: an engine that finds that service gone once it holds its lock
// ends there); and "--root <folder>" as the service passes it, the same as
// workdir:.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/startup/CommandLine.h"

namespace shell {
class ExitLauncher;
}
namespace utils {
class SystemPower;
}

namespace k2200 {

class KolvaneCommandLine : public QR7CCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool isFlag, bool isLast) override;
    void ParseArguments(int argc, const char* const* argv);

    std::string lockDir;
    std::string shmPrefix;
    std::string firstPort, secondPort;
    // The process id of the service that started the engine; 0: none given
    // (or not a whole positive number).
    int32_t servicePid = 0;
};

class KolvaneApp {
public:
    // Exit codes besides the "proj:" run's result.
    static constexpr int kExitOk = 0;
    static constexpr int kExitAlreadyRunning = 3;
    // The service that started it was gone when it had taken its lock.
    static constexpr int kExitServiceGone = 4;
    // Its lock file cannot be opened (no engine need run).
    static constexpr int kExitLockNotOpened = 5;

    struct Options {
        // Where the exit actions start programs; null: execv.
        shell::ExitLauncher* launcher = nullptr;
        // Milliseconds since the computer started (CLOCK_BOOTTIME).
        std::function<uint64_t()> uptimeMs;
        std::function<void(uint32_t ms)> sleep;
        std::string sysRoot = "/sys";
        // The power control installed at the start; null: systemd-logind's.
        std::shared_ptr<utils::SystemPower> power;
    };

    // main(): blocks the stop signals in every thread, then Init.
    static int Run(int argc, const char* const* argv);
    // The wait of a freshly started computer: 8000 ms below 30000 ms uptime.
    static uint32_t UptimeSleepMs(uint64_t uptimeMs);

    explicit KolvaneApp(Options options);
    // The engine's whole life; the exit code.
    int Init(int argc, const char* const* argv);

private:
    void UptimeWait();
    Options options_;
};

} // namespace k2200
