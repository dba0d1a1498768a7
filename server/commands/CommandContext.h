#pragma once
// What the commands reach of the rest of the service.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace utils {
class SystemClock;
class SystemPower;
}

namespace k2200 {
class MeasScript;
}

namespace k2200::service {

struct ServicePaths;
class ServiceSettings;
class CommandTable;
struct DataServerSlot;

struct CommandContext {
    const ServicePaths* paths = nullptr;
    ServiceSettings* settings = nullptr;
    utils::SystemClock* clock = nullptr;
    std::function<bool()> startWatchdog;
    std::function<void()> stopWatchdog;
    std::function<bool()> watchdogRunning;
    DataServerSlot* dataServer = nullptr; // the engine-data commands' data server
    std::shared_ptr<utils::SystemPower> power; // Reboot and Shutdown
    std::function<void(int)> endProcess;       // default: _exit
};

// 3 Send File, 4 Recv File, 5 Exec, 25 Delete file, 26 File exist, 28 File Ver, 36 DELETEFOLDER.
void RegisterFileCommands(CommandTable& table, const CommandContext& context);
// 0 Ping, 8 GetSN, 9 Start Meas, 10 Stop Meas, 11 SetTime, 12 GetTime,
// 13 TS_CONFIRM, 14 SetSystemTime, 15 GetSystemTime, 16 Get Ver, 27 Get meas state.
void RegisterUnitCommands(CommandTable& table, const CommandContext& context);

// 7 Get Status, 17 Get Meas List, 19 Get Act Data, 29 Get Queue Data, 30 Clear
// Queue Data, 31 Saving Manual Data, 32 Get Log, 34 Queue Data Size, 38 Get
// Button State, 39 Saving All Data, 40 Get All Readings State, 41-43 the
// one-reading and stop savings.
void RegisterEngineDataCommands(CommandTable& table, const CommandContext& context);

// 1 Reboot, 2 Shutdown, 6 CFG, 24 Reset regulator, 33 CLEARQUEUEDATA, 35 CFGVEXEL,
// 44 Get channel configuration.
void RegisterConfigCommands(CommandTable& table, const CommandContext& context);

// The answer of Get channel configuration: "JsonBoards", "JsonACSensors" and
// "JsonDCSensors" of every card record in order, as the JSON library writes it
// by default ("null" for a script without cards).
std::string ChannelConfigurationText(const MeasScript& script);

// The id list of the saving commands: with `withStart` a start byte, then a
// duration when 4 bytes remain; then a count and the ids up to the end (a
// count of 10000 or more: no ids; a remainder under 4 bytes is ignored).
struct SavingIds {
    uint8_t start = 0;
    uint32_t duration = 0;
    std::vector<int32_t> ids;
};
SavingIds ReadSavingIds(const uint8_t* data, size_t length, bool withStart);

// A text field of a request: the bytes up to the first zero, never beyond the field.
std::string FieldText(const uint8_t* data, size_t fieldSize);

// Splits Exec's parameters into arguments: blanks separate, double quotes
// group (no shell, no expansion).
std::vector<std::string> SplitParameters(const std::string& text);

} // namespace k2200::service
