/*
 * Drives a reset controller over a serial port and limits how often boards are reset. For a reset,
 * Take counts the request and reserves the port, Reset checks the interval, sends the command and
 * records the time, and Release gives the port back. SendCommand does its own open and release for
 * the watchdog and ready commands and counts nothing. Counts and times sit in a ResetatorShared
 * table under its lock. When the settings disable the board, commands report success without
 * touching the port.
 */
#include "online/SerialResetator.h"

#include <algorithm>
#include <cstdio>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "engine/boards/MultiplexerBoard.h"
#include "platform/Time.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"
#include "system/process/SystemPower.h"

namespace k2200 {

namespace {

constexpr const char* kResetatorSection = "RESETATOR";
constexpr size_t kResetatorIntText = 255;

// An integer key as the settings functions read it: the leading decimal
// number of at most 255 characters, else the default.
int32_t read_resetator_int(const Tools::Config* settings, const char* key, int32_t fallback) {
    if (!settings) return fallback;
    const std::string* text = settings->FindValue(kResetatorSection, key);
    if (!text) return fallback;
    int32_t value = fallback;
    if (!Tools::ParseLeadingInt(std::string_view(*text).substr(0, kResetatorIntText), value)) return fallback;
    return value;
}

// "on"/"true" and "off"/"false" only; anything else gives the default.
bool read_resetator_on_off(const Tools::Config* settings, const char* key, bool fallback) {
    if (!settings) return fallback;
    const std::string* text = settings->FindValue(kResetatorSection, key);
    bool value = fallback;
    if (!text || !Tools::ParseIniWordBool(*text, value)) return fallback;
    return value;
}

class SerialResetatorFactory : public ResetatorFactory {
public:
    std::unique_ptr<Resetator> Create(const std::string& name) override {
        return std::make_unique<SerialResetator>(name);
    }
};

} // namespace

// The function-local static is built once, on first use, even when several threads arrive
// together; objects constructed without a table of their own share it.
ResetatorShared& ResetatorShared::Process() {
    static ResetatorShared shared;
    return shared;
}

SerialResetator::SerialResetator(const std::string& name, const Tools::Config* settings,
                                 utils::ReservationRegistry* registry, ResetatorShared* shared)
    : serial_(registry), shared_(shared ? *shared : ResetatorShared::Process()) {
    // Keeps the global configuration alive while the raw settings pointer is read below.
    std::shared_ptr<Tools::Config> store;
    if (!settings) {
        store = SettingsStore::Global().GetConfig();
        settings = store.get();
    }
    utils::SerialPortSettings port;
    port.port = read_resetator_int(settings, "port", -1);
    port.baud = read_resetator_int(settings, "baud", 115200);
    // A hold time out of range is pulled to the nearest limit: 12000 becomes 10000 and -5 becomes
    // 0.
    holdMs_ = std::clamp(read_resetator_int(settings, "hold[ms]", 5000), 0, kMaxHoldMs);
    disabled_ = read_resetator_on_off(settings, "disable", false);
    // Port -1 makes IsConfigured and IsUsed false for a disabled board, whatever port the settings
    // name.
    if (disabled_) port.port = -1;
    systemResetEnabled_ = read_resetator_int(settings, "enable system reset", 1) != 0;
    serial_.SetName(name, port);
}

SerialResetator::~SerialResetator() = default;

uint32_t SerialResetator::Now() const { return shared_.ticks ? shared_.ticks() : plat::tick_count(); }

bool SerialResetator::Take(bool verbose, std::optional<int32_t> resetOf) {
    if (disabled_) return true;
    if (serial_.HoldsPort()) {
        app_log().Logf(0, "%s: reopen", serial_.GetName().c_str());
        serial_.Release(verbose);
    }
    // Without a reset board no reset can be made: nothing counts toward the
    // restart, so a program without one never restarts the computer.
    if (!IsConfigured()) {
        app_log().Log(0, "Resetator: port is not configured");
        return false;
    }
    if (resetOf) {
        // The resets of every board that is not back count together: a unit
        // whose boards stay lost, or keep falling silent, restarts the
        // computer at the 21st; resets that brought their board back
        // (BoardBack) no longer count, however many a long run needs.
        std::lock_guard guard(shared_.lock);
        // Counting comes before the port is reserved, so a reset whose reservation fails still
        // counts. With 12 resets for board 1 and 8 for board 2 the sum is 20, and the next request
        // for either board takes a restart branch.
        int32_t count = 0;
        for (const auto& entry : shared_.failedResets) count += entry.second;
        app_log().Logf(0, "Resetator counter: %d", count + 1);
        if (count < kMaxAttempts) {
            ++shared_.failedResets[*resetOf];
        } else if (systemResetEnabled_) {
            shared_.failedResets.clear();
            app_log().Log(0, "Too many resetator calls -> system restart");
            utils::SystemShutdown(true);
            return false;
        } else {
            app_log().Log(0, "Too many resetator calls, system restart disabled");
            // This request still goes on to the port but is not counted itself, so the one after
            // it is logged as 1 again.
            shared_.failedResets.clear();
        }
    }
    // The multiplexer's port is already settled; any other port rests after opening.
    const bool pause = serial_.GetSettings().port != MultiplexerBoard::PortSettings().port;
    return serial_.Reserve(verbose, true, pause);
}

void SerialResetator::Release(bool verbose) {
    if (disabled_) return;
    serial_.Release(verbose);
}

bool SerialResetator::SendCommand(const std::string& command, bool acceptAckPrefix, bool verbose) {
    if (disabled_) return true;
    if (!Open(verbose)) return false;
    // The result is kept until the port is released, so a failed exchange gives the port back too.
    const bool ok = serial_.SendAck(acceptAckPrefix, command.c_str(), command.size(), true, verbose, false);
    Release(verbose);
    return ok;
}

bool SerialResetator::DisableWatchdog() { return SendCommand("WDT:F5A0;", false, true); }

bool SerialResetator::ArmWatchdog() { return SendCommand("WDT:0258;", false, true); }

bool SerialResetator::SendReady(bool verbose) { return SendCommand("RDY;", true, verbose); }

bool SerialResetator::CheckResetInterval(int32_t address) {
    if (disabled_) return true;
    std::lock_guard guard(shared_.lock);
    const auto found = shared_.lastReset.find(address);
    if (found == shared_.lastReset.end()) return true;
    // A last reset at tick 4294967000 and a present tick of 29704 give 296 + 29704 = 30000, just
    // enough to pass.
    const uint32_t elapsed = Now() - found->second;  // modulo 2^32: the wrap is harmless
    if (elapsed >= kMinResetIntervalMs) return true;
    app_log().Logf(0, "Resetator: short time passed for addr %d (%d ms)", address, static_cast<int>(elapsed));
    return false;
}

// Must be called without the shared lock: CheckResetInterval and MarkReset each take it, and the
// mutex is not recursive.
bool SerialResetator::Reset(int32_t address) {
    if (disabled_) return true;
    app_log().Logf(0, "%s reseting %d ...", serial_.GetName().c_str(), address);
    if (!CheckResetInterval(address)) return false;
    // The address is decimal but the hold time hexadecimal: address 3 with 5000 ms gives
    // "RST:3,1388;".
    const std::string command = format("RST:%d,%x;", address, static_cast<unsigned>(holdMs_));
    if (!serial_.SendAckExact(command.c_str(), command.size(), true, true, false)) return false;
    // Only an acknowledged reset starts a new interval; a failed one leaves the earlier time in
    // place.
    MarkReset(address);
    return true;
}

void SerialResetator::MarkReset(int32_t address) {
    std::lock_guard guard(shared_.lock);
    shared_.lastReset[address] = Now();
}

void SerialResetator::BoardBack(int32_t address) {
    std::lock_guard guard(shared_.lock);
    // Drops just this board's share of the sum: from 12 for board 1 and 8 for board 2, the return
    // of board 1 leaves 8.
    const auto found = shared_.failedResets.find(address);
    if (found == shared_.failedResets.end()) return;
    if (found->second > 0)
        app_log().Logf(0, "Resetator: board %d delivers again, its reset count (%d) starts afresh", address,
                       found->second);
    shared_.failedResets.erase(found);
}

void register_reset_board() { resetator_factory().Set(std::make_shared<SerialResetatorFactory>()); }

} // namespace k2200
