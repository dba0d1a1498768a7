#pragma once
// The calibration bench at the far end of a pseudo-terminal: it writes its
// commands and reads the instrument's replies as the bench's own protocol
// description has them. A command is a letter and ';' ("v;"), the
// set-configuration command "s:key=value,key=value;"; a reply is a status
// character, an optional ':' and payload, and ';'.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace benchtest {

struct BenchReply {
    char status = 0;
    std::string payload;
};

// Splits one reply ("1:3;"); false when it is not one.
bool ParseReply(std::string_view text, BenchReply& reply);
// The values payload: a count, then that many numbers, twice.
bool ParseValueLists(std::string_view payload, std::vector<double>& levels, std::vector<double>& frequencies);
// "s:key=value,...;"
std::string SetConfigurationCommand(const std::vector<std::pair<std::string, std::string>>& items);

class SimulatedBench {
public:
    SimulatedBench();
    ~SimulatedBench();
    SimulatedBench(const SimulatedBench&) = delete;
    SimulatedBench& operator=(const SimulatedBench&) = delete;

    // The terminal's path, for the instrument to open.
    const std::string& Terminal() const { return terminal_; }

    void Send(std::string_view bytes);
    // The bytes up to and including the next ';'; empty when none came by the
    // suite's bound or the line ended.
    std::string ReadReply();
    // Send, then the reply.
    std::string Command(std::string_view bytes);
    // Whatever arrives within the time (to show that nothing was answered).
    std::string Drain(int timeoutMs);
    // Hangs up: the instrument's end reads an I/O error.
    void HangUp();

private:
    int master_ = -1;
    std::string terminal_;
    std::string pending_;
};

} // namespace benchtest
