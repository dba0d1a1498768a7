#pragma once
// The service's settings: one INI file ("Data/Pellion.ini", else "Pellion.ini"
// beside the program), read key by key. Most readers read their key once and
// keep the value for the life of the object; RestartOnConfig, the idle
// time-out and the OPC UA prefix are read at every call, so a replaced file
// takes effect at once for them. The keys that decide who may do what on the
// command port (its address, peers, users, limits, the [Exec] list and the
// folders DELETEFOLDER empties) are read once, when the object is made: a
// change needs a restart. The service never writes the file, and no client may.
//
// A number that does not read as a whole integer, or lies outside its key's
// range, takes the key's default; the service log names the key and the text
// once per distinct text.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace k2200::service {

// The numbers a key accepts.
struct SettingRange {
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
};

class ServiceSettings {
public:
    static constexpr uint32_t kDefaultMaxBlockBytes = 64u << 20;
    static constexpr int32_t kDefaultMaxClients = 16;

    explicit ServiceSettings(std::string path);
    const std::string& Path() const { return path_; }
    bool FileExists() const;
    // Logs each damaged line of an existing file (one with a zero byte, which
    // the reader skips) and, in one line, how many lines are neither settings,
    // section heads, comments nor blank (nothing when all are).
    void LogUnreadLines() const;

    int32_t GetMinimalTimeDiffMSec();      // General/MinimalTimeDiffMSec, 500
    bool GetLogBadBinary();                // General/LogBadBinary != 0
    bool GetLogComm();                     // General/LogComm != 0
    // General/LogFileMaxKB, 51200 (50 MiB), at least 64: the size at which the
    // service log and the OPC log each become their single ".bkp" backup.
    int32_t GetLogFileMaxKB() const;
    bool GetRestartOnConfig() const;       // General/RestartOnConfig != 0, uncached
    bool IsRestartEnabled();               // General/RestartMin > 0
    int32_t GetRestartMin();               // General/RestartMin, 0
    int32_t GetSocketIdleTimeoutSec() const; // Socket/SocketIdleTimeoutSec, 3600 (1 s..24 days), uncached
    bool GetVexelAdditInfo();              // Vexel/AdditInfo != 0
    int32_t GetUaPort();                   // ua/port, 58162 (1..65535)
    int32_t GetUaUpdateRateMS();           // ua/UpdateRateMS, 500, at least 50, at most an hour
    bool GetUaFloat();                     // ua/float != 0
    int32_t GetUaScalarRank();             // ua/scalarRank, -2 (-3..-1: the scalar value ranks)
    bool GetUaRemoveIdAlterNames();        // ua/custom_id == 0 (default 1)
    bool GetUaOldBehaviour();              // ua/oldbehaviour != 0
    bool GetUaAllowTransferSubscriptions(); // false under oldbehaviour
    bool GetLogUaSpeed();                  // ua/loguaspeed != 0
    std::string GetUaGlobPrefix() const;   // ua/glob_prefix, at most 3 characters, uncached
    std::string GetUaBind() const;         // ua/bind, "127.0.0.1" (the OPC UA listener's address)
    // ua/ChannelTimeoutSec, 10: a connection without an activated session is closed after it.
    int32_t GetUaChannelTimeoutSec() const;
    // ua/MaxConnectionsPerPeer, 4: connections, and sessions, of one local account or address.
    int32_t GetUaMaxConnectionsPerPeer() const;
    // ua/MaxMonitoredItemsPerSession, 5000, and ua/MaxMonitoredItems, 10000 (in all; one
    // local account or address at most half of what the others leave free).
    int32_t GetUaMaxMonitoredItemsPerSession() const;
    int32_t GetUaMaxMonitoredItems() const;
    // ua/LoginDelayMaxMs, 4000: the longest pause before a peer's next user-name
    // login after refused ones (0: none).
    int32_t GetUaLoginDelayMaxMs() const;

    // The command server's limits and access (read once, at construction).
    uint32_t GetMaxBlockBytes() const;     // Socket/MaxBlockBytes, 64 MiB
    int32_t GetMaxClients() const;         // Socket/MaxClients, 16
    std::string GetListenAddress() const;  // Socket/ListenAddress, "127.0.0.1"
    // Socket/AllowedPeers: addresses separated by ',' or ';' (blanks ignored).
    std::vector<std::string> GetAllowedPeers() const;
    // Socket/AllowedUsers: local user names served on loopback besides the
    // service's own user (',' or ';' separated; default none).
    std::vector<std::string> GetAllowedUsers() const;
    // [Exec]: a program name to its absolute path; none when not listed or
    // when the listed path is not absolute.
    std::optional<std::string> GetExecProgram(const std::string& name) const;
    // Files/DeletableFolders: folders below the root that DELETEFOLDER may
    // empty, separated by ';'; default "Regulator;Data/queue".
    std::vector<std::string> GetDeletableFolders() const;
    // Read once, at construction.
    int32_t GetRequestTimeoutSec() const { return requestTimeoutSec_; } // Socket/RequestTimeoutSec, 10
    int32_t GetMaxClientsPerPeer() const { return maxClientsPerPeer_; } // Socket/MaxClientsPerPeer, 4
    // Socket/RequestTimeoutMs, 0: when above 0, the request time in
    // milliseconds in place of RequestTimeoutSec.
    int32_t GetRequestTimeoutMs() const { return requestTimeoutMs_; }
    // Engine/CommandPort (58161) and Engine/DataPort (58163): the engine's two
    // ports, handed to the engine the watchdog starts.
    int32_t GetEngineCommandPort() const;
    int32_t GetEngineDataPort() const;
    // Engine/StalledSec (5, 1..60): a heartbeat that stands this long marks
    // the engine's values without communication until it moves again.
    int32_t GetEngineStalledSec() const;
    // Socket/CommandPort (58160): the command server's port.
    int32_t GetCommandPort() const;
    // Engine/SharedMemoryPrefix (""): put in front of the names of the shared
    // blocks of the service and its engine, so that two units on one machine
    // keep theirs apart; letters, digits, '-' and '_', at most 32.
    std::string GetSharedMemoryPrefix() const;

private:
    static constexpr int32_t kUnread = INT32_MIN;
    using Range = SettingRange;
    static constexpr Range kPortRange{1, 65535};
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue, Range range = {}) const;
    std::string ReadText(const char* section, const char* key, const std::string& defaultText) const;
    int32_t Cached(std::atomic<int32_t>& slot, const char* section, const char* key, int32_t defaultValue,
                   Range range = {});
    // Logs a refused text once (the uncached keys are read at every call).
    void LogRefused(const char* section, const char* key, const std::string& text, const char* why,
                    int32_t defaultValue) const;

    // The access keys as read at construction.
    struct Access {
        uint32_t maxBlockBytes = kDefaultMaxBlockBytes;
        int32_t maxClients = kDefaultMaxClients;
        std::string listenAddress;
        std::vector<std::string> allowedPeers;
        std::vector<std::string> allowedUsers;
        std::map<std::string, std::string> exec;
        std::vector<std::string> deletableFolders;
    };
    void ReadAccess();

    std::string path_;
    Access access_;
    // A positive value, else the default.
    int32_t PositiveOr(const char* section, const char* key, int32_t defaultValue) const {
        const int32_t value = ReadInt(section, key, defaultValue);
        return value > 0 ? value : defaultValue;
    }
    const int32_t requestTimeoutSec_ = PositiveOr("Socket", "RequestTimeoutSec", 10);
    const int32_t maxClientsPerPeer_ = PositiveOr("Socket", "MaxClientsPerPeer", 4);
    const int32_t requestTimeoutMs_ = PositiveOr("Socket", "RequestTimeoutMs", 0);
    std::atomic<int32_t> minimalTimeDiff_{kUnread}, logBadBinary_{kUnread}, logComm_{kUnread},
        restartMin_{kUnread}, vexelAdditInfo_{kUnread}, uaPort_{kUnread}, uaUpdateRate_{kUnread},
        uaFloat_{kUnread}, uaScalarRank_{kUnread}, uaCustomId_{kUnread}, uaOldBehaviour_{kUnread},
        uaAllowTransfer_{kUnread}, logUaSpeed_{kUnread};
    mutable std::mutex refusedLock_;
    mutable std::set<std::string> refused_;
};

// Splits a list setting at ',' and ';', trimming blanks and dropping empty parts.
std::vector<std::string> SplitListSetting(const std::string& text);

} // namespace k2200::service
