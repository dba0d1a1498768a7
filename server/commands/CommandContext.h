#pragma once
// What the commands reach of the rest of the service.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace utils {
class SystemClock;
}

namespace k2200::service {

struct ServicePaths;
class ServiceSettings;
class CommandTable;

struct CommandContext {
    const ServicePaths* paths = nullptr;
    ServiceSettings* settings = nullptr;
    utils::SystemClock* clock = nullptr;
    std::function<bool()> startWatchdog;
    std::function<void()> stopWatchdog;
    std::function<bool()> watchdogRunning;
};

// 3 Send File, 4 Recv File, 5 Exec, 25 Delete file, 26 File exist, 28 File Ver, 36 DELETEFOLDER.
void RegisterFileCommands(CommandTable& table, const CommandContext& context);
// 0 Ping, 8 GetSN, 9 Start Meas, 10 Stop Meas, 11 SetTime, 12 GetTime,
// 13 TS_CONFIRM, 14 SetSystemTime, 15 GetSystemTime, 16 Get Ver, 27 Get meas state.
void RegisterUnitCommands(CommandTable& table, const CommandContext& context);

// A text field of a request: the bytes up to the first zero, never beyond the field.
std::string FieldText(const uint8_t* data, size_t fieldSize);

// Splits Exec's parameters into arguments: blanks separate, double quotes
// group (no shell, no expansion).
std::vector<std::string> SplitParameters(const std::string& text);

} // namespace k2200::service
