#pragma once
// The alive program beside the engine ("tovrand"): started from the program
// folder by argument vector as a child of the engine. Its process id and start
// time (clock ticks since boot, from /proc) go into a pid file, so that a
// later run knows it still runs, and ending it reaches only the process a run
// started: a recorded id whose start time differs is another program that
// got the id since, and is left alone. Nothing is ever ended by name.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/process/Process.h"

namespace k2200 {

struct ProcessStamp {
    pid_t pid = -1;
    uint64_t startTicks = 0;
    bool operator==(const ProcessStamp&) const = default;
};

// "<pid> <start ticks>\n"; nothing for any other text.
std::string format_pid_file(const ProcessStamp& stamp);
std::optional<ProcessStamp> parse_pid_file(std::string_view text);
// The start time of a /proc/<pid>/stat line (field 22, after the command in
// parentheses, which may hold blanks and parentheses itself).
std::optional<uint64_t> parse_stat_start_ticks(std::string_view statLine);
// The running process's stamp; nothing when it does not run.
std::optional<ProcessStamp> read_process_stamp(pid_t pid, const std::string& procRoot = "/proc");

class AliveProgram {
public:
    static constexpr const char* kProgramName = "tovrand";

    // program: the executable's path; pidFile: where its stamp is kept.
    AliveProgram(std::string program, std::string pidFile, std::string procRoot = "/proc");
    // The child started by this object ends with it.
    ~AliveProgram() = default;
    AliveProgram(const AliveProgram&) = delete;
    AliveProgram& operator=(const AliveProgram&) = delete;

    // "log alive" on: starts the program unless the recorded one still runs
    // ("Tovrand is already running."). Off: ends the recorded one. Logs as
    // the supervisor does.
    void Apply(bool logAlive);
    // The recorded process when it still runs as recorded.
    std::optional<ProcessStamp> RecordedRunning() const;
    pid_t ChildPid() const { return child_.Pid(); }

private:
    void Start();
    void EndRecorded();

    std::string program_;
    std::string pidFile_;
    std::string procRoot_;
    utils::ChildProcess child_;
};

} // namespace k2200
