#pragma once
// The I/O board's serial protocol as pure functions: ASCII commands and
// answers ending in ";" ("INIT;", "RDY;", "WDT:%X;", "TBI;" answered by
// "BIN:<inputs>,<reset>;", "LOP:<nn>,<mA>;" answered by "ACK;"), and the
// current a loop output sends for a reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/MeasHeader.h"

namespace k2200 {

struct ScriptLoop;

inline constexpr const char* kIoInit = "INIT;";
inline constexpr const char* kIoReady = "RDY;";
inline constexpr const char* kIoInputs = "TBI;";
inline constexpr const char* kIoAck = "ACK;";
// The watchdog value that lets the system relay fall off.
inline constexpr uint32_t kIoSystemRelayOff = 0x7d00;
// The command that lets it fall off, as the board expects it.
inline constexpr const char* kIoSystemRelayOffCommand = "WDT:7d00;";
// Disarms the watchdog when the outputs are kept over a stop.
inline constexpr const char* kIoWatchdogOff = "WDT:0;";
// Longest answer the board sends, ";" included.
inline constexpr size_t kIoMaxAnswer = 15;

// "WDT:%X;" (upper-case hexadecimal).
std::string io_watchdog_command(uint32_t value);

struct BinaryInputAnswer {
    uint32_t inputs = 0;
    uint32_t reset = 0;
};
// "BIN:<hex>,<hex>" (the ";" optional); nothing for any other answer, an
// answer longer than the board sends, or numbers beyond 32 bits.
std::optional<BinaryInputAnswer> parse_binary_input_answer(std::string_view answer);

// A current-loop output's mapping of a measured value to 4-20 mA.
class LoopMapping {
public:
    explicit LoopMapping(const ScriptLoop& loop);
    // The current for a reading: the fault currents for an ICP error or an
    // overload, none for any other status bit, the range currents outside
    // the value range, else the linear map; then kept within 3.75-22.0 mA.
    std::optional<double> Current(double value, MeasStatus status) const;
    // "LOP:%02X,%.4f;" with the loop number.
    std::string Command(double current) const;

    static constexpr double kLowest = 3.5, kLowestSent = 3.75, kHighest = 24.0, kHighestSent = 22.0;

private:
    uint32_t loopNo_;
    double low_, high_, below_, above_, onIcp_, onOverload_;
    double slope_ = 0.0, offset_ = 4.0;
};

} // namespace k2200
