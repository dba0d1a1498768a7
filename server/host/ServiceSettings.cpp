#include "server/host/ServiceSettings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "server/host/ServiceLog.h"
#include "settings/store/IniFile.h"
#include "system/config/Config.h"

namespace k2200::service {
namespace {
// A default no INI text can hold: tells a missing key from an empty one.
const std::string kMissing("\x01missing", 8);

// The whole text, blanks and tabs around it aside, as one decimal integer.
bool whole_int(const std::string& text, int32_t& out) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return false;
    out = value;
    return true;
}

} // namespace

ServiceSettings::ServiceSettings(std::string path) : path_(std::move(path)) { ReadAccess(); }

void ServiceSettings::ReadAccess() {
    access_.maxBlockBytes = uint32_t(ReadInt("Socket", "MaxBlockBytes", int32_t(kDefaultMaxBlockBytes), {1, INT32_MAX}));
    access_.maxClients = ReadInt("Socket", "MaxClients", kDefaultMaxClients, {1, INT32_MAX});
    access_.listenAddress = ReadText("Socket", "ListenAddress", "");
    if (access_.listenAddress.empty()) access_.listenAddress = "127.0.0.1";
    access_.allowedPeers = SplitListSetting(ReadText("Socket", "AllowedPeers", ""));
    access_.allowedUsers = SplitListSetting(ReadText("Socket", "AllowedUsers", ""));
    access_.deletableFolders = SplitListSetting(ReadText("Files", "DeletableFolders", "Regulator;Data/queue"));
    Tools::Config config(path_);
    for (const Tools::ConfigSection& section : config.Sections()) {
        if (section.name != "Exec") continue;
        for (const auto& [name, value] : section.entries)
            if (!name.empty() && !value.empty() && value[0] == '/' && !access_.exec.count(name))
                access_.exec.emplace(name, value);
    }
}

bool ServiceSettings::FileExists() const {
    return !path_.empty() && ::access(path_.c_str(), R_OK) == 0;
}

void ServiceSettings::LogUnreadLines() const {
    if (!FileExists()) return;
    // The reader of every key: what it skipped is what the log names.
    const Tools::Config config(path_);
    for (const int32_t line : config.DamagedLines())
        WriteLog("Cfg: %s: line %d is damaged (it holds a zero byte) and is not read; the other lines are",
                 path_.c_str(), int(line));
    const std::vector<int32_t>& unread = config.UnreadLines();
    if (!unread.empty())
        WriteLog("Cfg: %s: lines not read as settings: %d (the first is line %d)", path_.c_str(), int(unread.size()),
                 int(unread.front()));
}

void ServiceSettings::LogRefused(const char* section, const char* key, const std::string& text, const char* why,
                                 int32_t defaultValue) const {
    {
        std::lock_guard guard(refusedLock_);
        if (!refused_.insert(std::string(section) + '/' + key + '=' + text).second) return;
    }
    WriteLog("Cfg [%s] %s=%s: %s, the default %d is used", section, key, text.c_str(), why, defaultValue);
}

int32_t ServiceSettings::ReadInt(const char* section, const char* key, int32_t defaultValue, Range range) const {
    const std::string text = ReadIniString(section, key, kMissing, path_);
    if (text == kMissing) return defaultValue;
    int32_t value = 0;
    if (!whole_int(text, value)) {
        LogRefused(section, key, text, "not a whole number", defaultValue);
        return defaultValue;
    }
    if (value < range.min || value > range.max) {
        const std::string why = "outside " + std::to_string(range.min) + ".." + std::to_string(range.max);
        LogRefused(section, key, text, why.c_str(), defaultValue);
        return defaultValue;
    }
    return value;
}

std::string ServiceSettings::ReadText(const char* section, const char* key, const std::string& defaultText) const {
    const std::string text = ReadIniString(section, key, kMissing, path_);
    return text == kMissing ? defaultText : text;
}

int32_t ServiceSettings::Cached(std::atomic<int32_t>& slot, const char* section, const char* key,
                                int32_t defaultValue, Range range) {
    int32_t value = slot.load();
    if (value == kUnread) {
        value = ReadInt(section, key, defaultValue, range);
        slot.store(value);
    }
    return value;
}

int32_t ServiceSettings::GetMinimalTimeDiffMSec() {
    return Cached(minimalTimeDiff_, "General", "MinimalTimeDiffMSec", 500, {0, INT32_MAX});
}
bool ServiceSettings::GetLogBadBinary() { return Cached(logBadBinary_, "General", "LogBadBinary", 0) != 0; }
bool ServiceSettings::GetLogComm() { return Cached(logComm_, "General", "LogComm", 0) != 0; }
int32_t ServiceSettings::GetLogFileMaxKB() const {
    const int32_t value = ReadInt("General", "LogFileMaxKB", 51200);
    return value >= 64 ? value : 51200;
}
bool ServiceSettings::GetRestartOnConfig() const { return ReadInt("General", "RestartOnConfig", 0) != 0; }
bool ServiceSettings::IsRestartEnabled() { return GetRestartMin() > 0; }
// Minutes, compared in seconds: at most what 32 bits hold in seconds.
int32_t ServiceSettings::GetRestartMin() { return Cached(restartMin_, "General", "RestartMin", 0, {INT32_MIN, INT32_MAX / 60}); }
// Seconds, waited in milliseconds.
int32_t ServiceSettings::GetSocketIdleTimeoutSec() const {
    return ReadInt("Socket", "SocketIdleTimeoutSec", 3600, {1, INT32_MAX / 1000});
}
bool ServiceSettings::GetVexelAdditInfo() { return Cached(vexelAdditInfo_, "Vexel", "AdditInfo", 0) != 0; }
int32_t ServiceSettings::GetUaPort() { return Cached(uaPort_, "ua", "port", 58162, kPortRange); }

int32_t ServiceSettings::GetUaUpdateRateMS() {
    // Below the floor is raised to it; a number beyond an hour is a mistake.
    const int32_t value = Cached(uaUpdateRate_, "ua", "UpdateRateMS", 500, {INT32_MIN + 1, 3'600'000});
    if (value >= 50) return value;
    uaUpdateRate_.store(50);
    return 50;
}

bool ServiceSettings::GetUaFloat() { return Cached(uaFloat_, "ua", "float", 0) != 0; }
int32_t ServiceSettings::GetUaScalarRank() { return Cached(uaScalarRank_, "ua", "scalarRank", -2, {-3, -1}); }
bool ServiceSettings::GetUaRemoveIdAlterNames() { return Cached(uaCustomId_, "ua", "custom_id", 1) == 0; }
bool ServiceSettings::GetUaOldBehaviour() { return Cached(uaOldBehaviour_, "ua", "oldbehaviour", 0) != 0; }

bool ServiceSettings::GetUaAllowTransferSubscriptions() {
    if (GetUaOldBehaviour()) return false;
    return Cached(uaAllowTransfer_, "ua", "uaserverallowtransfersubscriptions", 0) != 0;
}

bool ServiceSettings::GetLogUaSpeed() { return Cached(logUaSpeed_, "ua", "loguaspeed", 0) != 0; }

std::string ServiceSettings::GetUaGlobPrefix() const {
    std::string text = ReadText("ua", "glob_prefix", "");
    if (text.size() > 3) text.resize(3);
    return text;
}

std::string ServiceSettings::GetUaBind() const {
    const std::string text = ReadText("ua", "bind", "");
    return text.empty() ? std::string("127.0.0.1") : text;
}

int32_t ServiceSettings::GetUaChannelTimeoutSec() const {
    const int32_t value = ReadInt("ua", "ChannelTimeoutSec", 10);
    return value > 0 ? value : 10;
}

int32_t ServiceSettings::GetUaMaxConnectionsPerPeer() const {
    const int32_t value = ReadInt("ua", "MaxConnectionsPerPeer", 4);
    return value > 0 ? value : 4;
}

int32_t ServiceSettings::GetUaMaxMonitoredItemsPerSession() const {
    const int32_t value = ReadInt("ua", "MaxMonitoredItemsPerSession", 5000);
    return value > 0 ? value : 5000;
}

int32_t ServiceSettings::GetUaLoginDelayMaxMs() const {
    const int32_t value = ReadInt("ua", "LoginDelayMaxMs", 4000);
    return value >= 0 ? value : 4000;
}

int32_t ServiceSettings::GetUaMaxMonitoredItems() const {
    const int32_t value = ReadInt("ua", "MaxMonitoredItems", 10000);
    return value > 1 ? value : 10000;
}

uint32_t ServiceSettings::GetMaxBlockBytes() const { return access_.maxBlockBytes; }
int32_t ServiceSettings::GetMaxClients() const { return access_.maxClients; }
std::string ServiceSettings::GetListenAddress() const { return access_.listenAddress; }
std::vector<std::string> ServiceSettings::GetAllowedPeers() const { return access_.allowedPeers; }
std::vector<std::string> ServiceSettings::GetAllowedUsers() const { return access_.allowedUsers; }

std::optional<std::string> ServiceSettings::GetExecProgram(const std::string& name) const {
    const auto found = access_.exec.find(name);
    if (found == access_.exec.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> ServiceSettings::GetDeletableFolders() const { return access_.deletableFolders; }

int32_t ServiceSettings::GetEngineCommandPort() const { return ReadInt("Engine", "CommandPort", 58161, kPortRange); }
int32_t ServiceSettings::GetEngineDataPort() const { return ReadInt("Engine", "DataPort", 58163, kPortRange); }
int32_t ServiceSettings::GetEngineStalledSec() const { return ReadInt("Engine", "StalledSec", 5, {1, 60}); }
int32_t ServiceSettings::GetCommandPort() const { return ReadInt("Socket", "CommandPort", 58160, kPortRange); }

std::string ServiceSettings::GetSharedMemoryPrefix() const {
    const std::string text = ReadText("Engine", "SharedMemoryPrefix", "");
    const bool plain = text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (plain) return text;
    {
        std::lock_guard guard(refusedLock_);
        if (!refused_.insert("Engine/SharedMemoryPrefix=" + text).second) return {};
    }
    WriteLog("Cfg [Engine] SharedMemoryPrefix=%s: not a plain name, none is used", text.c_str());
    return {};
}

std::vector<std::string> SplitListSetting(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        const size_t first = current.find_first_not_of(" \t");
        if (first != std::string::npos) {
            const size_t last = current.find_last_not_of(" \t");
            parts.push_back(current.substr(first, last - first + 1));
        }
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';') flush();
        else current += c;
    }
    flush();
    return parts;
}

} // namespace k2200::service
