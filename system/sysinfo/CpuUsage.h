#pragma once
// Which processes used the processor during a short interval, with their
// memory: two snapshots of /proc compared and written to the log as one report.
// CpuUsageReporter runs the report on a thread of its own, at most once every
// ten minutes, so a storm of real-time errors costs one report.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class WorkerThread;

namespace CpuUsage {

struct ProcessSample {
    std::string name;          // the executable name (the kernel's short form)
    bool cpuValid = false;
    uint64_t cpuTime = 0;      // kernel plus user time, 100-ns units
    bool memoryValid = false;
    uint64_t workingSet = 0;   // resident bytes
};

struct Snapshot {
    // When it was taken, 100-ns units of the monotonic clock: the interval
    // between two snapshots is unaffected by clock changes.
    int64_t time = 0;
    std::unordered_map<uint32_t, ProcessSample> processes;
};

struct ProcessUsage {
    uint32_t processId = 0;
    std::string name;
    bool cpuValid = false;
    double cpuPercent = 0;
    bool memoryValid = false;
    uint64_t workingSet = 0;
};

// Replaces the snapshot's content with every process under the proc folder
// whose times and memory could be read; false when the folder cannot be listed.
bool TakeSnapshot(Snapshot& snapshot, const std::string& procRoot = "/proc");

// The logical processors listed in <procRoot>/stat; 1 when none can be found.
int LogicalProcessorCount(const std::string& procRoot = "/proc");

// The usage of every process present in both snapshots, as a share of all
// processors over the interval; false when either snapshot is empty.
bool CompareSnapshots(const Snapshot& earlier, const Snapshot& later, std::vector<ProcessUsage>& out);
bool CompareSnapshots(const Snapshot& earlier, const Snapshot& later, std::vector<ProcessUsage>& out,
                      int processors);

// The report text: highest CPU first, a line for each process above 0.1 %,
// then the total.
std::string FormatReport(std::vector<ProcessUsage> usage);

// The whole report: two snapshots 1500 ms apart, written to the log. Given a
// worker, a stop request cuts the pause short and the report is dropped.
void LogReport(WorkerThread* worker = nullptr);

} // namespace CpuUsage

class CpuUsageReporter {
public:
    using TickSource = std::function<uint32_t()>;
    using Report = std::function<void(WorkerThread&)>;

    static constexpr uint32_t kMinSpacingMs = 600'000;

    // Tick count of the monotonic clock and CpuUsage::LogReport.
    CpuUsageReporter();
    CpuUsageReporter(TickSource ticks, Report report);
    // Stops a running report and waits for it.
    ~CpuUsageReporter();
    CpuUsageReporter(const CpuUsageReporter&) = delete;
    CpuUsageReporter& operator=(const CpuUsageReporter&) = delete;

    // The program's one reporter.
    static CpuUsageReporter& Global();

    // Starts a report unless one is running or the last one started less than
    // ten minutes ago; returns at once (true when a report was started).
    bool RequestReport();

private:
    std::mutex lock_;
    TickSource ticks_;
    Report report_;
    bool started_ = false;
    uint32_t lastStart_ = 0;
    std::unique_ptr<WorkerThread> worker_;
};
