#include "server/host/ServiceThreads.h"

#include <gtest/gtest.h>

#include <future>

#include "server/host/ServiceLog.h"
#include "system/process/SystemPower.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"

using namespace k2200::service;

namespace {

// Signals that are never there: the watchdog reads no heartbeat and writes nothing.
class NoSignals : public EngineSignals {
public:
    bool ReadHeartbeat(uint64_t&) override { return false; }
    bool WriteStopRequest(int32_t) override { return true; }
    void ReleaseStopRequest() override {}
};

// A watchdog of a unit without an engine program (nothing can start), on the
// given clock; `adjust` fills the rest of its parts.
ServiceThreads::WatchdogFactory watchdog_without_engine(const testsupport::TempDir& dir,
                                                        std::function<std::unique_ptr<WatchdogClock>()> clock,
                                                        std::function<void(EngineWatchdog::Parts&)> adjust,
                                                        WatchdogTimings timings = {}) {
    return [&dir, clock, adjust, timings](DataServerSlot& slot, const std::atomic<bool>& powerOff) {
        ServiceThreads::WatchdogRun run;
        run.engine = std::make_unique<LocalEngineProcess>(dir.File("Bin/kolvane"), std::vector<std::string>{},
                                                          "kolvane", dir.Path().string());
        run.signals = std::make_unique<NoSignals>();
        run.clock = clock();
        EngineWatchdog::Parts parts;
        parts.engine = run.engine.get();
        parts.signals = run.signals.get();
        parts.clock = run.clock.get();
        parts.dataServer = &slot;
        parts.scriptsPresent = [] { return true; };
        parts.programPresent = [] { return false; };
        parts.restartMinutes = [] { return 0; };
        parts.powerOff = &powerOff;
        adjust(parts);
        run.watchdog = std::make_unique<EngineWatchdog>(std::move(parts), timings);
        return run;
    };
}

TEST(ServiceThreads, StoppingTheWatchdogEndsItsLongWaitAtOnce) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    std::promise<void> waiting;
    std::atomic<bool> told{false};
    WatchdogTimings timings;
    timings.launchWaitMs = 3'600'000;
    const ServiceThreads::WatchdogFactory factory = watchdog_without_engine(
        dir, [] { return std::make_unique<TickClock>(); },
        [&](EngineWatchdog::Parts& parts) {
            // The missing program is seen just before the wait after a start.
            parts.programPresent = [&] {
                if (!told.exchange(true)) waiting.set_value();
                return false;
            };
        },
        timings);
    CommandTable table;
    ServiceThreads threads(table, factory);
    ASSERT_TRUE(threads.StartWatchdog());
    ASSERT_EQ(waiting.get_future().wait_for(testsupport::WaitBound()), std::future_status::ready)
        << "the watchdog's pass after its start";
    auto stopped = std::async(std::launch::async, [&] { threads.StopWatchdog(); });
    ASSERT_EQ(stopped.wait_for(testsupport::WaitBound()), std::future_status::ready)
        << "the stop waited for the hour's wait";
    EXPECT_FALSE(threads.WatchdogRunning());
    ServiceLog::Instance().Close();
}

// A clock whose sleeps take no time: the watchdog's minutes pass at once.
class RushingClock : public WatchdogClock {
public:
    uint32_t NowMs() override { return now.load(); }
    bool Sleep(uint32_t ms, const std::atomic<bool>& stop) override {
        now += ms;
        return !stop.load();
    }
    std::atomic<uint32_t> now{1000};
};

// The program's main thread sleeps until a stop signal or this notice: the
// reboot the watchdog asks for must reach it without a poll.
TEST(ServiceThreads, ARebootAskedForIsToldAtOnce) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    auto power = std::make_shared<utils::RecordingPower>();
    const ServiceThreads::WatchdogFactory factory = watchdog_without_engine(
        dir, [] { return std::make_unique<RushingClock>(); },
        [&](EngineWatchdog::Parts& parts) {
            parts.restartMinutes = [] { return 1; }; // the engine stays down past it
            parts.power = power;
        });
    CommandTable table;
    ServiceThreads threads(table, factory);
    std::promise<bool> told;
    threads.SetRebootNotice([&] { told.set_value(threads.RebootAsked()); });
    ASSERT_TRUE(threads.StartWatchdog());
    auto notice = told.get_future();
    ASSERT_EQ(notice.wait_for(testsupport::WaitBound()), std::future_status::ready);
    EXPECT_TRUE(notice.get()) << "RebootAsked is set before the notice";
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"reboot"}));
    threads.Stop();
    ServiceLog::Instance().Close();
}

} // namespace
