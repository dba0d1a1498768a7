#pragma once
// One serial link (COM port n, the device at ComPortPath(n)) over termios: 8
// data bits, no parity, one stop bit, no flow control, DTR and RTS on. Reads
// wait at most kReadTimeoutMs for a byte, writes at most kWriteTimeoutMs.
//
// Used by one holder at a time (the reservation registry lends it), but a
// restart of the port may come from another thread at any moment; it waits
// until the holder's call in progress has returned, so a restart never pulls
// the device from under a read, a write, an open or a close.
//
// Every open, configuration and close is watched by a freezing detector named
// after the call and the holder ("xOpen Mux (COM4)"): a call that hangs has the
// port's device restarted from the detector's thread. A port that stays dead (a
// restart that hangs or fails, an open failing long after a restart) would call
// for a reboot of the computer; that is a policy of the online unit, off by
// default: the link logs and fails, and only with the policy on asks
// utils::SystemShutdown for the reboot.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace utils {

struct SerialPortSettings {
    int32_t port = -1;
    int32_t baud = 115200;

    // Keys "port" and "baud" of the INI file's section; a missing key or a
    // text that does not start with a number keeps the current value.
    void Read(const std::string& file, const std::string& section);
    // "port=%d, baud=%d".
    std::string ToText() const;
};

class SerialCom {
public:
    static constexpr uint32_t kReadTimeoutMs = 3000;
    static constexpr uint32_t kWriteTimeoutMs = 1000;

    // Restarts the device behind a port; throws UtilsError when it cannot.
    using DeviceRestart = std::function<void(int32_t port)>;

    // How long each watched call may take before the detector acts.
    struct WatchTimes {
        uint32_t openMs = 10000;
        uint32_t configureMs = 2000;
        uint32_t closeMs = 5000;
        uint32_t restartMs = 5000;
        // An open that fails this long after a restart: the device did not come back.
        uint32_t recoveryMs = 5000;
    };

    // The online unit's policy for a port that stays dead: reboot the computer
    // (through utils::SystemShutdown) or only log and fail. Off by default.
    static void SetRebootPolicy(bool rebootOnDeadPort);
    static bool RebootPolicy();

    // Restarts through Devcon::RestartCom, in the sysfs of the installed
    // device control.
    SerialCom();
    explicit SerialCom(DeviceRestart restart);
    // Closes an open port.
    ~SerialCom();
    SerialCom(const SerialCom&) = delete;
    SerialCom& operator=(const SerialCom&) = delete;

    bool IsOpen() const { return fd_.load() >= 0; }
    // Takes the name and the settings' port, then opens and configures the
    // port; false on failure (logged with logErrors; progress with
    // logProgress). An open port is closed first.
    bool Open(const std::string& name, const SerialPortSettings& settings, bool logProgress, bool logErrors);
    // True when the port is closed afterwards.
    bool Close();
    // Restarts the device behind the port; the port stays open (the next
    // failing call shows that it has to be opened again). A restart asked for
    // while another runs is logged and dropped.
    void Restart(const std::string& reason);

    void SetWatchTimes(const WatchTimes& times);

    void SetName(const std::string& name);
    std::string GetName() const;
    int32_t GetPort() const { return port_.load(); }
    // 0 never opened, 1 opened, 2 restarted since the last open.
    int32_t GetState() const { return state_.load(); }

    // The wait of ReadByte for a byte (kReadTimeoutMs unless set; the fuzz
    // targets shorten it, so the end of a peer's bytes costs no real wait).
    void SetReadTimeout(uint32_t ms) { readTimeoutMs_ = ms; }
    // One byte; false on a time-out or an error.
    bool ReadByte(uint8_t& byte);
    // Every byte; false on a time-out or an error.
    bool Write(const void* data, size_t length);
    // The error number of the last failed read or write; 0 after a time-out.
    int LastError() const { return lastError_.load(); }

private:
    void CloseLocked();
    void LogError(const char* what, int err) const;
    // The port is dead: reboot under the policy, else a log line.
    void RebootComputer(const char* why) const;
    WatchTimes Times() const;

    // Serialises open, close, reads, writes and the device restart.
    std::mutex use_;
    mutable std::mutex nameLock_;
    std::string name_;
    std::atomic<int> fd_{-1};
    std::atomic<int32_t> port_{-1};
    std::atomic<int32_t> state_{0};
    std::atomic<uint32_t> restartTick_{0};
    std::atomic<bool> restarting_{false};
    std::atomic<int> lastError_{0};
    std::atomic<uint32_t> readTimeoutMs_{kReadTimeoutMs};
    DeviceRestart restart_;
    mutable std::mutex timesLock_;
    WatchTimes times_;
};

} // namespace utils
