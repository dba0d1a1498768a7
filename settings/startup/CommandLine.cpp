#include "settings/startup/CommandLine.h"

#include <algorithm>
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
    } else if (MatchSwitch(param, "keys:", value)) {
        keys = ParseKeys(value);
    }
}

namespace {

// Decimal digits only, at most max; false otherwise.
bool parse_bounded(const std::string& text, uint32_t max, uint32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

} // namespace

std::vector<TimedKey> QR7CCommandLineInfo::ParseKeys(const std::string& value) {
    constexpr size_t kMaxKeys = 64;
    constexpr uint32_t kMaxMs = 3'600'000;
    std::vector<TimedKey> out;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t end = std::min(value.find(',', start), value.size());
        const std::string entry = value.substr(start, end - start);
        const size_t colon = entry.find(':');
        uint32_t ms = 0, vk = 0;
        if (colon == std::string::npos || out.size() == kMaxKeys || !parse_bounded(entry.substr(0, colon), kMaxMs, ms) ||
            !parse_bounded(entry.substr(colon + 1), 254, vk) || vk == 0)
            return {};
        out.push_back({ms, static_cast<int>(vk)});
        start = end + 1;
    }
    return out;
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
