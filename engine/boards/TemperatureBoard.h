#pragma once
// The optional temperature board: a worker thread asks it for its reading
// ("TEMP;", answered "<hex>,<temperature>;") at a fixed interval, keeps the
// last good value for the DC channel it replaces and, when configured, writes
// each answer to rotating data log files inside the log folder.
//
// Start, Stop and destruction come from the engine's thread; the value
// provider is written by the poll loop and read by a module's measurement
// thread under its lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/boards/DcValueProvider.h"
#include "system/serial/SerialDevice.h"
#include "system/threads/WorkerThread.h"

namespace k2200 {
class Logger;
}
namespace utils {
class ReservationRegistry;
}

// Section "TEMPERATURE BOARD".
struct TemperatureBoardSettings {
    std::string filePath;       // "file path": the data log; empty = none
    int32_t lines = 100000;     // "lines" per data log file
    int32_t files = 2;          // "files" in the rotation
    int32_t dcChannel = -1;     // "dc channel": global DC channel; negative = none
    int32_t intervalSec = 60;   // "delay[sec]" between two polls
    int32_t logLevel = 0;       // "loglevel": above 0 every poll is logged

    // Keys missing or not a number keep the values above.
    void Read(const std::string& file, const std::string& section);
    std::string ToText() const;
};

// Results of ParseTemperatureAnswer.
enum class TemperatureAnswer { kOk, kSeparatorError, kAnswerError };
// "<hex number>,<decimal number>;": the temperature. Text between the
// hexadecimal number and ',' (or no ',') is a separator error; anything else
// malformed, or a temperature that is not finite, an answer error.
TemperatureAnswer ParseTemperatureAnswer(const char* answer, float& temperature);

// The data log's path for the "file path" setting: a relative path below the
// log folder (no "..", no control character, no backslash), or an absolute
// one inside it; empty (refused) for anything else.
std::string TemperatureLogPath(const std::string& setting, const std::string& logDir);

class TemperatureBoard {
public:
    static constexpr const char* kSection = "TEMPERATURE BOARD";
    static constexpr uint32_t kStopWaitMs = 5000;
    static constexpr uint32_t kSharedPortDelayMs = 2000;

    // Reads the port and board settings of the current profile; null (logged
    // "%s: not used") for a negative port.
    static std::unique_ptr<TemperatureBoard> Create();
    // The same from a given file, log folder and multiplexer port.
    static std::unique_ptr<TemperatureBoard> Create(const std::string& file, const std::string& logDir,
                                                    int32_t multiplexerPort,
                                                    utils::ReservationRegistry* registry = nullptr);

    TemperatureBoard(const std::string& name, const utils::SerialPortSettings& port,
                     const TemperatureBoardSettings& settings, const std::string& logDir, int32_t multiplexerPort,
                     utils::ReservationRegistry* registry = nullptr);
    // Stops the loop (waiting for it), then hands a held port back.
    ~TemperatureBoard();
    TemperatureBoard(const TemperatureBoard&) = delete;
    TemperatureBoard& operator=(const TemperatureBoard&) = delete;

    void Start();
    // Nothing for a null board.
    static void Stop(TemperatureBoard* board);

    int32_t GetDcChannel() const { return settings_.dcChannel; }
    DcValueProvider& GetValueProvider() { return provider_; }
    // The data log's path after the folder check; empty for none.
    const std::string& GetDataLogPath() const { return dataLogPath_; }
    bool LastPollFailed() const { return lastPollFailed_.load(); }
    // Polls done since construction (tests wait on it).
    int32_t PollCount() const { return polls_.load(); }

private:
    void Run();
    void Poll(bool log);
    void WriteDataLog(const char* answer);

    utils::SerialDevice device_;
    TemperatureBoardSettings settings_;
    std::string dataLogPath_;
    int32_t multiplexerPort_;
    DcValueProvider provider_;
    std::unique_ptr<k2200::Logger> dataLog_;
    std::atomic<bool> lastPollFailed_{false};
    std::atomic<int32_t> polls_{0};
    // Last: the loop ends before what it uses goes.
    WorkerThread worker_;
};
