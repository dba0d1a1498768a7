#pragma once
// One serial link (COM port n, the device at ComPortPath(n)) over termios: 8
// data bits, no parity, one stop bit, no flow control, DTR and RTS on. Reads
// wait at most kReadTimeoutMs for a byte, writes at most kWriteTimeoutMs.
//
// Used by one holder at a time (the reservation registry lends it), but a
// restart of the port may come from another thread at any moment; it waits
// until the holder's call in progress has returned, so a restart never pulls
// the device from under a read, a write, an open or a close.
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
};

class SerialCom {
public:
    static constexpr uint32_t kReadTimeoutMs = 3000;
    static constexpr uint32_t kWriteTimeoutMs = 1000;

    // Restarts the device behind a port; throws UtilsError when it cannot.
    using DeviceRestart = std::function<void(int32_t port)>;

    // Restarts through Devcon::RestartCom.
    SerialCom();
    explicit SerialCom(DeviceRestart restart);
    // Closes an open port.
    ~SerialCom();
    SerialCom(const SerialCom&) = delete;
    SerialCom& operator=(const SerialCom&) = delete;

    bool IsOpen() const { return fd_.load() >= 0; }
    // Takes the name and port number, then opens and configures the port;
    // false on failure (logged). An open port is closed first.
    bool Open(const std::string& name, int32_t port, bool verbose, const SerialPortSettings& settings);
    // True when the port is closed afterwards.
    bool Close();
    // Restarts the device behind the port; the port stays open (the next
    // failing call shows that it has to be opened again). A restart asked for
    // while another runs is logged and dropped.
    void RestartPort(const std::string& reason);

    void SetName(const std::string& name);
    std::string GetName() const;
    int32_t GetPort() const { return port_.load(); }
    // 0 never opened, 1 opened, 2 restarted since the last open.
    int32_t GetState() const { return state_.load(); }

    // One byte; false on a time-out or an error.
    bool ReadByte(uint8_t& byte);
    // Every byte; false on a time-out or an error.
    bool Write(const void* data, size_t length);
    // The error number of the last failed read or write; 0 after a time-out.
    int LastError() const { return lastError_.load(); }

private:
    void CloseLocked();
    void LogError(const char* what, int err) const;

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
    DeviceRestart restart_;
};

} // namespace utils
