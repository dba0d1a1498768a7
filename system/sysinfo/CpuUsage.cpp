#include "system/sysinfo/CpuUsage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/text/Format.h"
#include "platform/Time.h"
#include "system/SysLog.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/SystemHelpers.h"

namespace CpuUsage {

namespace {

int64_t monotonic_ticks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
}

bool all_digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One process's stat line: "pid (name) state ppid ...". The name may hold
// blanks and parentheses, so the fields are counted from the last ')'.
bool parse_stat(const std::string& text, ProcessSample& sample) {
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    sample.name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 1));
    // After the name: field 3 (state) ... field 24 (resident pages).
    std::string field;
    unsigned long long utime = 0, stime = 0, rss = 0;
    for (int index = 3; index <= 24; ++index) {
        if (!(fields >> field)) return false;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
        const bool number = errno == 0 && end && *end == '\0';
        if (index == 14 || index == 15 || index == 24) {
            if (!number) return false;
            (index == 14 ? utime : index == 15 ? stime : rss) = value;
        }
    }
    static const long clockTicks = std::max(1L, sysconf(_SC_CLK_TCK));
    static const long pageSize = std::max(1L, sysconf(_SC_PAGESIZE));
    sample.cpuTime = (utime + stime) * 10'000'000ULL / static_cast<unsigned long long>(clockTicks);
    sample.workingSet = rss * static_cast<unsigned long long>(pageSize);
    sample.cpuValid = true;
    sample.memoryValid = true;
    return true;
}

} // namespace

bool TakeSnapshot(Snapshot& snapshot, const std::string& procRoot) {
    namespace fs = std::filesystem;
    snapshot.processes.clear();
    snapshot.time = monotonic_ticks();
    std::error_code ec;
    fs::directory_iterator it(procRoot, ec);
    if (ec) {
        utils::sys_log(0, k2200::format("CpuUsage::TakeSnapshot: listing the processes failed: %s",
                                        utils::GetSystemErrorText(static_cast<uint32_t>(ec.value())).c_str()));
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string pidText = it->path().filename().string();
        if (!all_digits(pidText) || pidText.size() > 10) continue;
        const unsigned long long pid = std::stoull(pidText);
        if (pid > UINT32_MAX) continue;
        errno = 0;
        std::ifstream in(it->path() / "stat");
        std::string line;
        if (!in || !std::getline(in, line)) {
            // A process that ended since the listing is no failure.
            if (errno != 0 && errno != ENOENT && errno != ESRCH)
                utils::sys_log(0, k2200::format("CpuUsage::TakeSnapshot: reading process %s failed: %s",
                                                pidText.c_str(), utils::GetLastErrorText().c_str()));
            continue;
        }
        ProcessSample sample;
        if (!parse_stat(line, sample)) {
            utils::sys_log(0, k2200::format("CpuUsage::TakeSnapshot: the times of process %s are unreadable",
                                            pidText.c_str()));
            continue;
        }
        snapshot.processes[static_cast<uint32_t>(pid)] = std::move(sample);
    }
    if (ec) {
        utils::sys_log(0, k2200::format("CpuUsage::TakeSnapshot: listing the processes failed: %s",
                                        utils::GetSystemErrorText(static_cast<uint32_t>(ec.value())).c_str()));
        return false;
    }
    return true;
}

int LogicalProcessorCount(const std::string& procRoot) {
    std::ifstream in(procRoot + "/stat");
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.size() > 3 && line.compare(0, 3, "cpu") == 0 && line[3] >= '0' && line[3] <= '9') ++count;
    return count > 0 ? count : 1;
}

bool CompareSnapshots(const Snapshot& earlier, const Snapshot& later, std::vector<ProcessUsage>& out) {
    return CompareSnapshots(earlier, later, out, LogicalProcessorCount());
}

bool CompareSnapshots(const Snapshot& earlier, const Snapshot& later, std::vector<ProcessUsage>& out,
                      int processors) {
    out.clear();
    if (earlier.processes.empty()) {
        utils::sys_log(0, "CpuUsage::CompareSnapshots: snapshot1 is empty");
        return false;
    }
    if (later.processes.empty()) {
        utils::sys_log(0, "CpuUsage::CompareSnapshots: snapshot2 is empty");
        return false;
    }
    if (processors <= 0) processors = 1;
    const int64_t elapsed = later.time - earlier.time;
    if (elapsed <= 0) {
        utils::sys_log(0, "CpuUsage::CompareSnapshots: no time passed between the snapshots");
        return false;
    }
    for (const auto& [pid, now] : later.processes) {
        const auto before = earlier.processes.find(pid);
        if (before == earlier.processes.end() || !before->second.cpuValid || !now.cpuValid) continue;
        if (now.cpuTime < before->second.cpuTime) {
            utils::sys_log(0, k2200::format("CpuUsage::CompareSnapshots: cpuTime decreased for process %s",
                                            now.name.c_str()));
            continue;
        }
        ProcessUsage u;
        u.processId = pid;
        u.name = now.name;
        u.cpuValid = true;
        u.cpuPercent = static_cast<double>(now.cpuTime - before->second.cpuTime) /
                       (static_cast<double>(elapsed) * processors) * 100.0;
        u.memoryValid = now.memoryValid;
        u.workingSet = now.workingSet;
        out.push_back(std::move(u));
    }
    return true;
}

std::string FormatReport(std::vector<ProcessUsage> usage) {
    std::stable_sort(usage.begin(), usage.end(),
                     [](const ProcessUsage& a, const ProcessUsage& b) { return a.cpuPercent > b.cpuPercent; });
    std::string text;
    double total = 0;
    for (const ProcessUsage& u : usage) {
        if (u.cpuValid) total += u.cpuPercent;
        if (u.cpuPercent <= 0.1) continue;
        text += u.name;
        text += u.cpuValid ? k2200::format(" | CPU: %.2f %%", u.cpuPercent) : std::string(" | CPU: n/a");
        text += u.memoryValid ? k2200::format(" | RAM: %.2f MB", static_cast<double>(u.workingSet) / 1048576.0)
                              : std::string(" | RAM: n/a");
        text += '\n';
    }
    text += k2200::format("Total CPU: %.2f %%\n", total);
    return text;
}

void LogReport(WorkerThread* worker) {
    utils::sys_log(0, "CpuUsage begin");
    Snapshot first, second;
    TakeSnapshot(first);
    if (worker) {
        if (worker->WaitStop(1500) == plat::WaitResult::Signalled) {
            utils::sys_log(0, "CpuUsage end");
            return;
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    TakeSnapshot(second);
    std::vector<ProcessUsage> usage;
    CompareSnapshots(first, second, usage);
    utils::sys_log(0, "CpuUsage:\n" + FormatReport(std::move(usage)));
    utils::sys_log(0, "CpuUsage end");
}

} // namespace CpuUsage

CpuUsageReporter::CpuUsageReporter()
    : CpuUsageReporter(plat::tick_count, [](WorkerThread& worker) { CpuUsage::LogReport(&worker); }) {}

CpuUsageReporter::CpuUsageReporter(TickSource ticks, Report report)
    : ticks_(std::move(ticks)), report_(std::move(report)) {}

CpuUsageReporter::~CpuUsageReporter() {
    std::lock_guard lock(lock_);
    if (worker_) worker_->RequestStop();
    worker_.reset();  // waits until the report has returned
}

CpuUsageReporter& CpuUsageReporter::Global() {
    static CpuUsageReporter reporter;
    return reporter;
}

bool CpuUsageReporter::RequestReport() {
    std::lock_guard lock(lock_);
    if (worker_ && worker_->IsThreadAlive()) return false;
    const uint32_t now = ticks_();
    if (started_ && static_cast<uint32_t>(now - lastStart_) < kMinSpacingMs) return false;
    started_ = true;
    lastStart_ = now;
    worker_.reset();  // its report has ended
    worker_ = std::make_unique<WorkerThread>();
    WorkerThread* worker = worker_.get();
    return worker_->Start([this, worker] { report_(*worker); });
}
