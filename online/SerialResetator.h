#pragma once
// The reset board: a small controller on a serial line that holds a
// measurement board in reset for a while and keeps a watchdog of its own.
// Commands and answers are ASCII ending in ";": "WDT:F5A0;" (watchdog off)
// and "WDT:0258;" (armed) answered exactly "ACK;", "RDY;" answered beginning
// "ACK", "RST:<address>,<hold ms in hex>;" answered "ACK;".
//
// Settings: section "RESETATOR" of the settings file ("port", "baud",
// "hold[ms]" 0..10000, "disable" on/off, "enable system reset"). All objects
// of a process share the resets of the boards that are not back, kept per
// board address and counted together (the 21st restarts the computer when
// allowed; a board that delivers steadily again no longer counts), and the
// time of the last reset per address (30 s apart at least), under one lock.
// Only a configured board counts: without a port no reset can be made, so a
// program without a reset board never restarts the computer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/devices/Resetator.h"
#include "system/serial/SerialDevice.h"

namespace Tools {
class Config;
}

namespace k2200 {

// The recovery counts and last-reset table shared by every reset board.
struct ResetatorShared {
    std::mutex lock;
    // address -> resets since the board last counted as back; their sum is
    // the count of the process
    std::map<int32_t, int32_t> failedResets;
    std::map<int32_t, uint32_t> lastReset;  // address -> tick count (ms)
    // Milliseconds since system start, 32 bits (wraps).
    std::function<uint32_t()> ticks;

    // The process's one table.
    static ResetatorShared& Process();
};

class SerialResetator : public Resetator {
public:
    static constexpr int32_t kMaxAttempts = 20;
    static constexpr uint32_t kMinResetIntervalMs = 30000;
    static constexpr int32_t kMaxHoldMs = 10000;

    // Reads "RESETATOR" from the settings (null: the global store's file);
    // the port is not opened. registry null: the global one.
    explicit SerialResetator(const std::string& name, const Tools::Config* settings = nullptr,
                        utils::ReservationRegistry* registry = nullptr,
                        ResetatorShared* shared = nullptr);
    // A held port goes back to the registry.
    ~SerialResetator() override;

    bool IsConfigured() const { return serial_.GetSettings().port >= 0; }
    uint32_t GetHoldTime() const override { return static_cast<uint32_t>(holdMs_); }
    std::string GetAnswer() const { return serial_.GetAnswer(); }
    int32_t GetStatus() const { return serial_.GetStatus(); }
    bool IsDisabled() const { return disabled_; }
    bool IsSystemResetEnabled() const { return systemResetEnabled_; }

    // Takes the port (for a command, not a reset).
    bool Open(bool verbose) { return Take(verbose, std::nullopt); }
    void Release(bool verbose);
    // Open (not counted), one command, Release.
    bool SendCommand(const std::string& command, bool acceptAckPrefix, bool verbose);
    bool DisableWatchdog() override;
    bool ArmWatchdog() override;
    bool SendReady(bool verbose) override;
    bool CheckResetInterval(int32_t address);
    // Sends the reset of one address; the port is already held.
    bool Reset(int32_t address);
    void MarkReset(int32_t address) override;

    // The engine's view: a device's watchdog resets its board.
    bool MayReset(int32_t board) override { return CheckResetInterval(board); }
    bool OpenToReset(int32_t board) override { return Take(true, board); }
    bool ResetBoard(int32_t board) override { return Reset(board); }
    void BoardBack(int32_t board) override;
    void Close() override { Release(true); }
    bool IsUsed() const override { return IsConfigured(); }
    std::string GetLastAnswer() const override { return GetAnswer(); }
    int32_t GetLineState() const override { return GetStatus(); }

private:
    uint32_t Now() const;
    // Takes the port; for the reset of a board, after counting one more
    // reset of a board that is not back. Without a port configured it fails
    // before counting anything.
    bool Take(bool verbose, std::optional<int32_t> resetOf);

    int32_t holdMs_ = 5000;
    utils::SerialDevice serial_;
    bool disabled_ = false;
    bool systemResetEnabled_ = true;
    ResetatorShared& shared_;
};

// Installs the reset board as the engine's Resetator factory.
void register_reset_board();

} // namespace k2200
