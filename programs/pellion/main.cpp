// pellion: the online unit's service, run in the foreground under systemd.
//   pellion [--root <folder>]       runs until SIGTERM or SIGINT
//   pellion --root <folder> --write-defaults
//                                   writes the default engine script, Vexel tree and settings
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "server/host/FileUtils.h"
#include "server/host/ServiceHost.h"
#include "server/host/ServiceLog.h"
#include "system/process/SystemPower.h"

K2200_VERSION_NOTE(1, 0, 0, 0);

extern char** environ;

namespace {

// True while systemd is bringing the system down: a SIGTERM then is the
// shutdown control, and the engine is told to stop for power off.
bool SystemIsStopping() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const char* argv[] = {"systemctl", "is-system-running", nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "systemctl", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[64];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 && output.size() < 256) output.append(buffer, size_t(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    return output.rfind("stopping", 0) == 0;
}

int Usage() {
    std::fprintf(stderr, "usage: pellion [--root <folder>] [--write-defaults]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root = k2200::service::ProgramFolder();
    bool writeDefaults = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) root = argv[++i];
        else if (arg == "--write-defaults") writeDefaults = true;
        else return Usage();
    }
    if (writeDefaults) {
        const int result = k2200::service::WriteDefaults(root);
        if (result != 0) std::fprintf(stderr, "pellion: the defaults could not be written (%d)\n", result);
        return result == 0 ? 0 : 1;
    }

    // Every thread inherits the blocked stop signals; this one takes them, and
    // SIGUSR1, which the watchdog sends it when it asks for a reboot.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    utils::InstallProgramPower();
    k2200::service::ServiceHost::Options options;
    options.root = root;
    const pthread_t mainThread = pthread_self();
    options.rebootAsked = [mainThread] { pthread_kill(mainThread, SIGUSR1); };
    k2200::service::ServiceHost host(options);
    if (!host.Run()) return 1;
    std::fprintf(stderr, "pellion: running in %s (log %s)\n", host.Paths().root.c_str(), host.Paths().serviceLog.c_str());

    bool powerOff = false;
    // Asleep until a stop signal or the watchdog's reboot: nothing to poll.
    for (;;) {
        const int signal = sigwaitinfo(&stopSignals, nullptr);
        if (signal == SIGTERM || signal == SIGINT) {
            powerOff = signal == SIGTERM && SystemIsStopping();
            break;
        }
        if (host.RebootAsked()) break;
    }
    host.Stop(powerOff);
    return 0;
}
