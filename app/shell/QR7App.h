#pragma once
// The application object: the whole life of the program in one call. It
// prepares folders, the log and the settings, then either runs one record
// through the measurement engine without a window ("proj:") or shows the main
// dialog, and afterwards carries out the exit action that was asked for.
#include <cstdint>
#include <functional>
#include <string>

#include "settings/startup/CommandLine.h"

namespace shell {
class ExitLauncher;
}
namespace plat {
class Desktop;
}
class CQR7Dlg;

class CQR7App {
public:
    struct Options {
        // Where the exit actions start programs; null: execv.
        shell::ExitLauncher* launcher = nullptr;
        // The root of the device listing (tests: a fake sysfs).
        std::string sysRoot = "/sys";
        // Called once the main dialog is open, before its message loop runs:
        // a driver of the program's own screens (the gallery) starts there.
        std::function<void(plat::Desktop&, CQR7Dlg&)> mainDialogOpened;
    };

    // The program's main(): InitInstance, then ExitInstance's code.
    static int Run(int argc, const char* const* argv);

    explicit CQR7App(Options options);
    void InitInstance(int argc, const char* const* argv);
    int ExitInstance() const { return exitCode_; }
    // The exit code of a start refused for an argument out of its rules.
    static constexpr int kExitBadArgument = 2;
    // The exit code of a start refused because another instance runs.
    static constexpr int kExitAnotherInstance = 3;
    // The exit code of a run that could not save what it measured, or whose
    // working folder took no files from start to end.
    static constexpr int kExitNotSaved = 4;
    // The exit code of a start refused because its lock file cannot be
    // opened (no instance need run).
    static constexpr int kExitLockNotOpened = 5;

    // The working folder without a switch or setting: $XDG_DATA_HOME/tandril,
    // else $HOME/.local/share/tandril; empty without either.
    static std::string DefaultWorkdir();
    // On a first start (no settings file yet) the default configuration of
    // the program's "default" folder is copied into the data folder.
    static void InstallDefaultConfiguration(const std::string& defaultsDir, const std::string& dataDir);
    // Loads the settings of the file over the current ones when it is a file,
    // saves them into the settings file, and deletes it afterwards when asked.
    static void LoadSettingsFile(const std::string& path, bool deleteAfter);
    // The engine's record writer, played recordings and sound output, which
    // the recorder, the analyser's record cells and the stethoscope reach.
    static void InstallEngineServices();

private:
    void RunWindow(const QR7CCommandLineInfo& cmd);
    // The line on a working folder that takes no files, and what follows.
    std::string WorkFolderErrorLine(const std::string& consequence) const;
    // After the main window: what could not be saved, on the standard error
    // and in the log, and the exit code that says so.
    void ReportUnsaved();

    Options options_;
    int exitCode_ = 0;
    // Why the data folder took no file at start; empty when it did.
    std::string workFolderError_;
};
