#pragma once
// What the program does once its main window has ended: the exit requests
// that screens set while it runs, read once afterwards, and the one exit
// action they ask for (restart, log off, software update, power off).
// Programs are started with an argument vector, never a command string; the
// program replaces itself (execv) once everything is released.
#include <memory>
#include <string>
#include <vector>

// The program was left in a way that must not power the computer off.
extern bool ShutdownBlocked;
// Start the program again after the main window has ended.
extern bool RestartRequested;
// Log this session off after the main window has ended.
extern bool LogOffRequested;
// The update program and its parameters, each one argument; counts only when
// both the program and at least one parameter are given.
struct UpdateRequestData {
    std::string program;
    std::vector<std::string> parameters;
    bool IsSet() const { return !program.empty() && !parameters.empty(); }
};
extern UpdateRequestData UpdateRequest;
// The package handed to the update script.
extern std::string UpdatePackage;
// The projects whose readings could not be saved as the program ended: it
// says so on its standard error and ends with an error code.
extern std::vector<std::string> UnsavedProjects;

namespace shell {

// Replaces the process by another program; tests record instead.
class ExitLauncher {
public:
    virtual ~ExitLauncher() = default;
    // argv[0] is the program file; the working folder is entered first.
    // Returns only when the program could not be started (false).
    virtual bool Exec(const std::vector<std::string>& argv, const std::string& workingFolder) = 0;
};

// execv after changing into the working folder; failures are logged.
class ExecLauncher : public ExitLauncher {
public:
    bool Exec(const std::vector<std::string>& argv, const std::string& workingFolder) override;
};

// Records the programs it is asked to start instead of starting them.
class RecordingLauncher : public ExitLauncher {
public:
    bool Exec(const std::vector<std::string>& argv, const std::string& workingFolder) override {
        calls.push_back(argv);
        folders.push_back(workingFolder);
        return false;
    }
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> folders;
};

// What the exit action needs to know of the run.
struct ExitContext {
    std::string programFile;
    std::string programDir;
    // The arguments a restart passes again (the working folder switch).
    std::vector<std::string> restartArgs;
    bool virtualPowerOff = false;
    // The log-off option of the settings: without it a log-off request is
    // only logged.
    bool logOffAllowed = false;
};

// Logs "System shutdown"; with ShutdownBlocked only "Shutdown blocked",
// otherwise shuts the computer down or reboots it through utils::SystemShutdown.
void RequestSystemShutdown(bool reboot);

// The version text of update parameters: between the first "ver" and the
// first ".up" after it; empty when either is missing.
std::string UpdateVersionText(const std::string& parameters);

// Restart or log off (after the main window ended normally); true when one of
// them was asked for (the update and power-off branch is then skipped).
bool RunRestartOrLogOff(const ExitContext& context, ExitLauncher& launcher);
// The update program, else the update script with the package, else the power
// off when the settings ask for it.
void RunUpdateOrPowerOff(const ExitContext& context, ExitLauncher& launcher);

// The update script beside the program.
inline constexpr const char* kUpdateScript = "u23exsfx.sh";

} // namespace shell
