/*
 * Checks how process times are read from a folder shaped like /proc, how two snapshots become CPU
 * shares and a report, and how often the reporter lets a report run. Fake process folders feed
 * TakeSnapshot, while CompareSnapshots gets snapshots built in memory, so its results depend on
 * neither files nor a clock. The reporter tests pass in their own tick source and report body,
 * which lets them decide when a report ends and how much time seems to have passed.
 */
#include "system/sysinfo/CpuUsage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "system/threads/WorkerThread.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/system/syslog/SysLogCapture.h"

using namespace CpuUsage;

namespace {

// A stat line with the given times (clock ticks) and resident pages.
std::string stat_line(int pid, const std::string& name, unsigned utime, unsigned stime, unsigned rss) {
    // The reader finds values by position, so the number of fillers matters: utime and stime must
    // be fields 14 and 15, and the resident pages field 24.
    std::string s = std::to_string(pid) + " (" + name + ") S 1 1 1 0 -1 4194560 100 0 0 0 ";
    s += std::to_string(utime) + " " + std::to_string(stime) + " 0 0 20 0 1 0 12345 1000000 ";
    s += std::to_string(rss) + " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
    return s;
}

void add_process(const testsupport::TempDir& dir, int pid, const std::string& stat) {
    std::filesystem::create_directories(dir.Path() / std::to_string(pid));
    testsupport::WriteFile(dir.File(std::to_string(pid) + "/stat"), stat);
}

// A process id listed twice keeps its last sample.
Snapshot snapshot_of(int64_t time, std::initializer_list<std::pair<uint32_t, ProcessSample>> processes) {
    Snapshot s;
    s.time = time;
    for (auto& [pid, sample] : processes) s.processes[pid] = sample;
    return s;
}

// Both validity flags are set; a sample with unreadable values has to be built by hand.
ProcessSample sample(const std::string& name, uint64_t cpu, uint64_t ram = 1048576) {
    return ProcessSample{name, true, cpu, true, ram};
}

} // namespace

TEST(CpuUsage, SnapshotReadsEveryProcessFolder) {
    testsupport::TempDir proc;
    testsupport::SysLogCapture log;
    const long hz = sysconf(_SC_CLK_TCK);
    const long page = sysconf(_SC_PAGESIZE);
    // The name holds ") (", so a reader that stops at the first closing parenthesis would take the
    // wrong fields. The times are one second plus half a second of ticks: at 100 ticks a second,
    // 100 + 50 = 150.
    add_process(proc, 12, stat_line(12, "worker) (x", static_cast<unsigned>(hz), static_cast<unsigned>(hz / 2), 4));
    add_process(proc, 40, stat_line(40, "idle", 0, 0, 0));
    // Too short to hold the times: the process is left out and logged.
    add_process(proc, 41, "41 (broken) S 1\n");
    std::filesystem::create_directories(proc.Path() / "self");
    std::filesystem::create_directories(proc.Path() / "77");  // ended: no stat file
    // Only the numbered cpu lines count as processors, so the total in the first line is not a
    // third one.
    testsupport::WriteFile(proc.File("stat"), "cpu  1 2 3\ncpu0 1 2 3\ncpu1 1 2 3\nintr 5\n");

    Snapshot s;
    // An entry from earlier use must vanish: the snapshot is replaced, not added to.
    s.processes[99] = sample("stale", 1);
    ASSERT_TRUE(TakeSnapshot(s, proc.Path().string()));
    ASSERT_EQ(s.processes.size(), 2u);
    const ProcessSample& w = s.processes.at(12);
    EXPECT_EQ(w.name, "worker) (x");
    EXPECT_EQ(w.cpuTime, 15'000'000u);  // 1.5 s in 100-ns units
    EXPECT_EQ(w.workingSet, static_cast<uint64_t>(4 * page));
    EXPECT_TRUE(w.cpuValid && w.memoryValid);
    // Comparing the whole log also shows that the folder without a stat file, 77, is skipped
    // silently.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"CpuUsage::TakeSnapshot: the times of process 41 are unreadable"});
    EXPECT_EQ(LogicalProcessorCount(proc.Path().string()), 2);
}

TEST(CpuUsage, SnapshotOfAMissingFolderFails) {
    testsupport::TempDir proc;
    testsupport::SysLogCapture log;
    Snapshot s;
    EXPECT_FALSE(TakeSnapshot(s, proc.File("none")));
    EXPECT_TRUE(s.processes.empty());
    EXPECT_EQ(log.Count("CpuUsage::TakeSnapshot: listing the processes failed: No such file or directory"), 1);
    // Without a stat file the count falls back to 1, so a share can still be divided by it.
    EXPECT_EQ(LogicalProcessorCount(proc.File("none")), 1);
}

TEST(CpuUsage, RealSnapshotHoldsThisProcess) {
    Snapshot s;
    ASSERT_TRUE(TakeSnapshot(s));
    ASSERT_TRUE(s.processes.count(static_cast<uint32_t>(getpid())));
    EXPECT_GT(s.processes.at(static_cast<uint32_t>(getpid())).workingSet, 0u);
    EXPECT_GE(LogicalProcessorCount(), 1);
}

TEST(CpuUsage, CompareGivesTheShareOfAllProcessors) {
    testsupport::SysLogCapture log;
    // Snapshot times and CPU times share one unit of 100 ns, ten million to the second.
    const int64_t second = 10'000'000;
    const Snapshot a = snapshot_of(0, {{1, sample("busy", 0)},
                                       {2, sample("gone", 5)},
                                       {3, sample("back", 9'000'000)},
                                       {4, ProcessSample{"hidden", false, 0, false, 0}}});
    // Taken 1.5 s after the first. "busy" used 1.5 s of CPU in that time, one whole processor out
    // of the four passed below, hence 25 %.
    const Snapshot b = snapshot_of(15 * second / 10, {{1, sample("busy", 15 * second / 10)},
                                                      {3, sample("back", 1)},
                                                      {4, sample("hidden", 10)},
                                                      {5, sample("new", 10 * second)}});
    std::vector<ProcessUsage> out;
    ASSERT_TRUE(CompareSnapshots(a, b, out, 4));
    ASSERT_EQ(out.size(), 1u);  // started, ended, invalid and decreased ones are left out
    EXPECT_EQ(out[0].processId, 1u);
    EXPECT_DOUBLE_EQ(out[0].cpuPercent, 25.0);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"CpuUsage::CompareSnapshots: cpuTime decreased for process back"});

    EXPECT_FALSE(CompareSnapshots(Snapshot{}, b, out, 4));
    EXPECT_FALSE(CompareSnapshots(a, Snapshot{}, out, 4));
    // The vector still held the entry for "busy", so a failed comparison empties it.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count("CpuUsage::CompareSnapshots: snapshot1 is empty"), 1);
    EXPECT_EQ(log.Count("CpuUsage::CompareSnapshots: snapshot2 is empty"), 1);
    // Equal times leave no interval to divide by.
    EXPECT_FALSE(CompareSnapshots(a, a, out, 4));  // no time passed
}

TEST(CpuUsage, ReportListsBusyProcessesAndTheTotal) {
    std::vector<ProcessUsage> usage = {
        {1, "quiet", true, 0.05, true, 1048576},
        {2, "busy", true, 25.0, true, 3 * 1048576 / 2},
        {3, "medium", true, 1.25, false, 0},
    };
    // "quiet" gets no line of its own but still counts in the total: 0.05 + 25.00 + 1.25 = 26.30.
    // Memory that could not be read shows as n/a.
    EXPECT_EQ(FormatReport(usage),
              "busy | CPU: 25.00 % | RAM: 1.50 MB\n"
              "medium | CPU: 1.25 % | RAM: n/a\n"
              "Total CPU: 26.30 %\n");
    EXPECT_EQ(FormatReport({}), "Total CPU: 0.00 %\n");
}

TEST(CpuUsage, ReportCutShortByAStop) {
    testsupport::SysLogCapture log;
    WorkerThread worker;
    // The stop is requested beforehand, so the report writes its two frame lines with nothing
    // between them.
    worker.RequestStop();
    LogReport(&worker);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"CpuUsage begin", "CpuUsage end"}));
}

TEST(CpuUsageReporter, AtMostOneReportPerTenMinutes) {
    // The count wraps 4096 ms after this, so start + 600'000 is stored as 595'904. Only an
    // unsigned difference still gives 600'000.
    const uint32_t start = 0xFFFFF000u;  // shortly before the tick count wraps
    std::atomic<uint32_t> now{start};
    std::atomic<int> reports{0};
    std::atomic<int> ends{0};
    // Manual reset keeps the event set, so the second report passes its wait at once. The event
    // and the counters are declared before the reporter because its worker uses them until the
    // reporter is destroyed.
    plat::Event release(plat::Event::Mode::ManualReset);
    CpuUsageReporter reporter([&] { return now.load(); }, [&](WorkerThread&) {
        ++reports;
        release.Wait(testsupport::WaitBoundMs());
        ++ends;
    });
    EXPECT_TRUE(reporter.RequestReport());
    // Twenty minutes on, the interval is long over; the refusal comes from the first report still
    // waiting on the event.
    now = start + 1'200'000;
    EXPECT_FALSE(reporter.RequestReport());  // still running, however late
    release.Set();
    // One millisecond short of the ten minutes.
    now = start + 599'999;
    ASSERT_TRUE(testsupport::Eventually([&] { return ends.load() == 1; }));
    EXPECT_FALSE(reporter.RequestReport());  // ended, but within ten minutes
    now = start + 600'000;                   // across the wrap
    // Started as soon as the worker of the first report has wound down.
    EXPECT_TRUE(testsupport::Eventually([&] { return reporter.RequestReport(); }));
    EXPECT_FALSE(reporter.RequestReport());
    EXPECT_TRUE(testsupport::Eventually([&] { return reports.load() == 2; }));
}

TEST(CpuUsageReporter, DestructionStopsARunningReport) {
    std::atomic<bool> sawStop{false};
    {
        CpuUsageReporter reporter([] { return 1u; }, [&](WorkerThread& w) {
            // Tells a stop request apart from a wait that merely ran out.
            sawStop = w.WaitStop(testsupport::WaitBoundMs()) == plat::WaitResult::Signalled;
        });
        EXPECT_TRUE(reporter.RequestReport());
    }
    // Read after the block: the reporter's destructor has to request the stop and also wait for
    // the worker, or the flag might not be set yet.
    EXPECT_TRUE(sawStop.load());
}
