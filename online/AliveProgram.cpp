#include "online/AliveProgram.h"

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"

namespace k2200 {

namespace {

template <typename T>
bool whole_number(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

constexpr int kEndWaitSteps = 50;
constexpr int kEndWaitStepMs = 20;

} // namespace

std::string format_pid_file(const ProcessStamp& stamp) {
    return std::to_string(stamp.pid) + " " + std::to_string(stamp.startTicks) + "\n";
}

std::optional<ProcessStamp> parse_pid_file(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    ProcessStamp stamp;
    if (!whole_number(text.substr(0, blank), stamp.pid) || stamp.pid <= 0 ||
        !whole_number(text.substr(blank + 1), stamp.startTicks))
        return std::nullopt;
    return stamp;
}

std::optional<uint64_t> parse_stat_start_ticks(std::string_view line) {
    const size_t close = line.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    // Fields after the command start with the state, field 3; the start time is field 22.
    constexpr int kStartField = 22 - 3;
    int field = -1;
    while (!rest.empty()) {
        const size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) break;
        rest.remove_prefix(begin);
        const size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view token = rest.substr(0, end);
        rest.remove_prefix(end);
        if (++field == kStartField) {
            uint64_t ticks = 0;
            if (!token.empty() && token.back() == '\n') return std::nullopt;
            if (!whole_number(token, ticks)) return std::nullopt;
            return ticks;
        }
    }
    return std::nullopt;
}

std::optional<ProcessStamp> read_process_stamp(pid_t pid, const std::string& procRoot) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in(procRoot + "/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const std::optional<uint64_t> ticks = parse_stat_start_ticks(line);
    if (!ticks) return std::nullopt;
    return ProcessStamp{pid, *ticks};
}

AliveProgram::AliveProgram(std::string program, std::string pidFile, std::string procRoot)
    : program_(std::move(program)), pidFile_(std::move(pidFile)), procRoot_(std::move(procRoot)) {}

std::optional<ProcessStamp> AliveProgram::RecordedRunning() const {
    std::ifstream in(pidFile_);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<ProcessStamp> recorded = parse_pid_file(text.str());
    if (!recorded) return std::nullopt;
    const std::optional<ProcessStamp> now = read_process_stamp(recorded->pid, procRoot_);
    if (!now || *now != *recorded) return std::nullopt;
    return recorded;
}

void AliveProgram::Apply(bool logAlive) {
    if (logAlive) {
        Start();
    } else {
        app_log().Log(0, "Log alive off");
        EndRecorded();
    }
}

void AliveProgram::Start() {
    app_log().Log(0, "Starting Tovrand...");
    if (RecordedRunning() || child_.IsRunning()) {
        app_log().Log(0, "Tovrand is already running.");
        return;
    }
    const int error = child_.Spawn({program_});
    if (error == ENOENT) {
        // An optional program: its absence is no error of the engine.
        app_log().Logf(0, "Tovrand is not installed (%s): not started", program_.c_str());
        return;
    }
    if (error != 0) {
        app_log().Logf(0, "Error while starting Tovrand: %d %s", error, std::strerror(error));
        return;
    }
    const std::optional<ProcessStamp> stamp = read_process_stamp(child_.Pid(), procRoot_);
    if (stamp) write_file_safe(pidFile_, format_pid_file(*stamp));
    app_log().Log(0, "Tovrand started.");
}

void AliveProgram::EndRecorded() {
    if (child_.Pid() > 0 && child_.IsRunning()) child_.Kill();
    const std::optional<ProcessStamp> recorded = RecordedRunning();
    if (recorded && recorded->pid != child_.Pid()) {
        // Left by an earlier run: its group goes (it was started in a group of its own).
        ::kill(-recorded->pid, SIGTERM);
        ::kill(recorded->pid, SIGTERM);
        for (int i = 0; i < kEndWaitSteps && RecordedRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(kEndWaitStepMs));
    }
    std::remove(pidFile_.c_str());
}

} // namespace k2200
