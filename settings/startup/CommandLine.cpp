#include "settings/startup/CommandLine.h"

#include <algorithm>
#include <cstdint>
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
        std::string error;
        if (!ParseKeys(value, keys, error)) badArgument = "-keys: " + error;
    }
}

namespace {

// Decimal digits only, else false; a value beyond 32 bits is held at UINT32_MAX
// (every rule's bound lies below it).
bool parse_digits(const std::string& text, uint32_t& out) {
    if (text.empty()) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// The entry as it was given, control characters shown as "?" so that the
// terminal shows the line as typed.
std::string shown_entry(const std::string& entry) {
    constexpr size_t kShown = 40;
    std::string out;
    for (char c : entry.substr(0, kShown)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (entry.size() > kShown) out += "...";
    return out;
}

} // namespace

bool QR7CCommandLineInfo::ParseKeys(const std::string& value, std::vector<TimedKey>& out, std::string& error) {
    constexpr size_t kMaxKeys = 64;
    constexpr uint32_t kMaxMs = 3'600'000;
    out.clear();
    error.clear();
    size_t start = 0;
    for (size_t number = 1; start <= value.size(); ++number) {
        const size_t end = std::min(value.find(',', start), value.size());
        const std::string entry = value.substr(start, end - start);
        const size_t colon = entry.find(':');
        uint32_t ms = 0, vk = 0;
        const char* why = nullptr;
        if (out.size() == kMaxKeys)
            why = "is one more than the 64 keys a list may hold";
        else if (colon == std::string::npos || !parse_digits(entry.substr(0, colon), ms) ||
                 !parse_digits(entry.substr(colon + 1), vk))
            why = "is not <milliseconds>:<virtual key>";
        else if (ms > kMaxMs)
            why = "is later than an hour (3600000 ms)";
        else if (vk < 1 || vk > 254)
            why = "has a virtual key outside 1-254";
        if (why) {
            error = "entry " + std::to_string(number) + " \"" + shown_entry(entry) + "\" " + why;
            out.clear();
            return false;
        }
        out.push_back({ms, static_cast<int>(vk)});
        start = end + 1;
    }
    return true;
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
