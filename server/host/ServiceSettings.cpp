#include "server/host/ServiceSettings.h"

#include <unistd.h>

#include "settings/store/IniFile.h"
#include "system/config/Config.h"

namespace k2200::service {
namespace {
// A default no INI text can hold: tells a missing key from an empty one.
const std::string kMissing("\x01missing", 8);
} // namespace

ServiceSettings::ServiceSettings(std::string path) : path_(std::move(path)) { ReadAccess(); }

void ServiceSettings::ReadAccess() {
    const int32_t block = ReadInt("Socket", "MaxBlockBytes", int32_t(kDefaultMaxBlockBytes));
    access_.maxBlockBytes = block > 0 ? uint32_t(block) : kDefaultMaxBlockBytes;
    const int32_t clients = ReadInt("Socket", "MaxClients", kDefaultMaxClients);
    access_.maxClients = clients > 0 ? clients : kDefaultMaxClients;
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

int32_t ServiceSettings::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    const std::string text = ReadIniString(section, key, kMissing, path_);
    if (text == kMissing) return defaultValue;
    // As the profile functions: text that starts with no number reads as 0.
    return ParseIntOr(text, 0);
}

std::string ServiceSettings::ReadText(const char* section, const char* key, const std::string& defaultText) const {
    const std::string text = ReadIniString(section, key, kMissing, path_);
    return text == kMissing ? defaultText : text;
}

int32_t ServiceSettings::Cached(std::atomic<int32_t>& slot, const char* section, const char* key,
                                int32_t defaultValue) {
    int32_t value = slot.load();
    if (value == kUnread) {
        value = ReadInt(section, key, defaultValue);
        slot.store(value);
    }
    return value;
}

int32_t ServiceSettings::GetMinimalTimeDiffMSec() { return Cached(minimalTimeDiff_, "General", "MinimalTimeDiffMSec", 500); }
bool ServiceSettings::GetLogBadBinary() { return Cached(logBadBinary_, "General", "LogBadBinary", 0) != 0; }
bool ServiceSettings::GetLogComm() { return Cached(logComm_, "General", "LogComm", 0) != 0; }
bool ServiceSettings::GetRestartOnConfig() const { return ReadInt("General", "RestartOnConfig", 0) != 0; }
bool ServiceSettings::IsRestartEnabled() { return GetRestartMin() > 0; }
int32_t ServiceSettings::GetRestartMin() { return Cached(restartMin_, "General", "RestartMin", 0); }
int32_t ServiceSettings::GetSocketIdleTimeoutSec() const { return ReadInt("Socket", "SocketIdleTimeoutSec", 3600); }
bool ServiceSettings::GetVexelAdditInfo() { return Cached(vexelAdditInfo_, "Vexel", "AdditInfo", 0) != 0; }
int32_t ServiceSettings::GetUaPort() { return Cached(uaPort_, "ua", "port", 58162); }

int32_t ServiceSettings::GetUaUpdateRateMS() {
    const int32_t value = Cached(uaUpdateRate_, "ua", "UpdateRateMS", 500);
    if (value >= 50) return value;
    uaUpdateRate_.store(50);
    return 50;
}

bool ServiceSettings::GetUaFloat() { return Cached(uaFloat_, "ua", "float", 0) != 0; }
int32_t ServiceSettings::GetUaScalarRank() { return Cached(uaScalarRank_, "ua", "scalarRank", -2); }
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

int32_t ServiceSettings::GetEngineCommandPort() const { return ReadInt("Engine", "CommandPort", 58161); }
int32_t ServiceSettings::GetEngineDataPort() const { return ReadInt("Engine", "DataPort", 58163); }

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
