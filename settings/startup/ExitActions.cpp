#include "settings/startup/ExitActions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "system/power/SystemPowerManagement.h"
#include "system/process/Process.h"
#include "system/process/SystemPower.h"

bool ShutdownBlocked = false;
bool RestartRequested = false;
bool LogOffRequested = false;
UpdateRequestData UpdateRequest;
std::string UpdatePackage;
std::vector<std::string> UnsavedProjects;

namespace shell {

bool ExecLauncher::Exec(const std::vector<std::string>& argv, const std::string& workingFolder) {
    if (argv.empty()) return false;
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
        k2200::app_log().LogWinError("Cannot enter " + workingFolder);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    k2200::app_log().LogWinError("Cannot start " + argv[0]);
    return false;
}

void RequestSystemShutdown(bool reboot) {
    k2200::Logger& log = k2200::app_log();
    log.Log(0, "System shutdown");
    if (ShutdownBlocked) {
        log.Log(0, "Shutdown blocked");
        return;
    }
    utils::SystemShutdown(reboot);
}

std::string UpdateVersionText(const std::string& parameters) {
    const size_t ver = parameters.find("ver");
    if (ver == std::string::npos) return {};
    const size_t up = parameters.find(".up", ver + 3);
    if (up == std::string::npos) return {};
    return parameters.substr(ver + 3, up - ver - 3);
}

bool RunRestartOrLogOff(const ExitContext& context, ExitLauncher& launcher) {
    k2200::Logger& log = k2200::app_log();
    if (RestartRequested) {
        log.Log(0, "Restarting...");
        if (context.virtualPowerOff) {
            RequestSystemShutdown(true);
        } else {
            std::vector<std::string> argv{context.programFile};
            argv.insert(argv.end(), context.restartArgs.begin(), context.restartArgs.end());
            launcher.Exec(argv, context.programDir);
        }
        return true;
    }
    if (LogOffRequested) {
        log.Log(0, "Logging off...");
        if (context.logOffAllowed)
            utils::SystemLogOff();
        else
            log.Log(0, "Log off not enabled in the settings");
        return true;
    }
    return false;
}

void RunUpdateOrPowerOff(const ExitContext& context, ExitLauncher& launcher) {
    k2200::Logger& log = k2200::app_log();
    if (UpdateRequest.IsSet()) {
        const std::string parameters = utils::CommandText(UpdateRequest.parameters);
        log.Logf(0, "Updating %s %s...", UpdateRequest.program.c_str(), parameters.c_str());
        const std::string version = UpdateVersionText(parameters);
        log.Logf(0, "Updating version %s", version.c_str());
        const bool digits = !version.empty() && std::all_of(version.begin(), version.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        });
        if (digits && version.size() >= 4) {
            const int major = std::stoi(version.substr(0, 2));
            const int minor = std::stoi(version.substr(2, 2));
            utils::SystemPowerManagement& power = utils::GetPowerManagement();
            if (power.IsSupported() && major == 2 && minor < 83) {
                log.Log(0, "Downgrade which needs restoring display turn off");
                power.SetDisplayTurnoffMinutes(0);
            }
        }
        std::vector<std::string> argv{UpdateRequest.program};
        argv.insert(argv.end(), UpdateRequest.parameters.begin(), UpdateRequest.parameters.end());
        launcher.Exec(argv, context.programDir);
    } else if (!UpdatePackage.empty()) {
        log.Logf(0, "Updating %s...", UpdatePackage.c_str());
        launcher.Exec({"/bin/sh", k2200::path_join(context.programDir, kUpdateScript), UpdatePackage},
                      context.programDir);
    } else if (context.virtualPowerOff) {
        RequestSystemShutdown(false);
    }
}

} // namespace shell
