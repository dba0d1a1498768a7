#include "settings/startup/CommandLine.h"

#include <cstdio>

#include "core/log/Logger.h"

void QR7CCommandLineInfo::ParseArgs(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        const bool isFlag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        if (isFlag) arg.erase(0, 1);
        ParseParam(arg, isFlag, i == argc - 1);
    }
}

void QR7CCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    (void)isLast;
    if (!isFlag) return;
    std::string value;
    if (MatchSwitch(param, "workdir:", value)) {
        workdir = value;
    } else if (MatchSwitch(param, "record:", value)) {
        record = value;
    } else if (MatchSwitch(param, "proj:", value)) {
        project = value;
    } else if (MatchSwitch(param, "id:", value)) {
        unsigned parsed = 0;
        if (std::sscanf(value.c_str(), "%u", &parsed) == 1) id = parsed;
    } else if (param == "headless") {
        headless = true;
    } else if (MatchSwitch(param, "screenshot:", value)) {
        screenshot = value;
    }
}

bool QR7CCommandLineInfo::MatchSwitch(const std::string& argument, const std::string& switchName,
                                      std::string& value) {
    if (argument.compare(0, switchName.size(), switchName) != 0) return false;
    value = argument.substr(switchName.size());
    return true;
}

void QR7CCommandLineInfo::LogArguments(const std::string& rawCommandLine) const {
    k2200::Logger& log = k2200::app_log();
    if (!rawCommandLine.empty()) log.Logf(0, "args = %s", rawCommandLine.c_str());
    if (!workdir.empty()) log.Logf(0, "pathWorkdir = %s", workdir.c_str());
    if (!record.empty()) log.Logf(0, "pathRecord = %s", record.c_str());
    if (!project.empty()) {
        log.Logf(0, "pathProject = %s", project.c_str());
        log.Logf(0, "id = %u", id);
    }
}

std::string QR7CCommandLineInfo::RawCommandLine(int argc, const char* const* argv) {
    std::string raw;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) raw += ' ';
        raw += argv[i] ? argv[i] : "";
    }
    return raw;
}
