#include "server/engine/EngineWatchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "online/SharedMemBlock.h"
#include "server/host/ServiceLog.h"
#include "system/process/SingleInstance.h"
#include "system/process/SystemPower.h"
#include "tests/support/Eventually.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using State = EngineWatchdog::State;

namespace {

class FakeClock : public WatchdogClock {
public:
    uint32_t NowMs() override { return now; }
    bool Sleep(uint32_t ms, const std::atomic<bool>& stop) override {
        now += ms;
        sleeps.push_back(ms);
        if (onSleep) onSleep();
        return !stop.load();
    }
    uint32_t now = 1000;
    std::vector<uint32_t> sleeps;
    std::function<void()> onSleep;
};

class FakeEngine : public EngineProcess {
public:
    bool Attach() override { return present = runningElsewhere; }
    bool Launch() override {
        ++launches;
        present = alive = canStart;
        return canStart;
    }
    bool IsAlive() override { return present && alive; }
    bool Terminate() override { return present; }
    bool Kill() override {
        ++kills;
        alive = false;
        if (onKill) onKill();
        return present;
    }
    void Forget() override { present = false; }
    bool Present() const override { return present; }
    bool LockFree() const override { return !present && !lockHeldElsewhere; }
    pid_t Pid() const override { return present ? 42 : -1; }
    int LaunchError() const override { return canStart ? 0 : ENOENT; }

    // lockHeldElsewhere: a process that is not our engine holds its lock.
    bool present = false, alive = false, canStart = true, runningElsewhere = false, lockHeldElsewhere = false;
    int launches = 0, kills = 0;
    std::function<void()> onKill;
};

class FakeSignals : public EngineSignals {
public:
    // A running engine beats between any two looks; one that stands (stopped
    // or hung) keeps its last beat.
    bool ReadHeartbeat(uint64_t& value) override {
        if (!beating) return false;
        if (moving) ++beat;
        value = beat;
        return true;
    }
    bool WriteStopRequest(int32_t value) override {
        written.push_back(value);
        return true;
    }
    void ReleaseStopRequest() override { ++releases; }
    bool beating = true, moving = true;
    uint64_t beat = 1;
    std::vector<int32_t> written;
    int releases = 0;
};

class FakeDataServer : public EngineDataServer {
public:
    using Marks = std::vector<std::pair<std::string, uint32_t>>;
    FakeDataServer(std::vector<std::string>& calls, const bool& changed, std::vector<uint32_t>& refreshedAt,
                   Marks& marks, WatchdogClock& clock)
        : calls_(calls), changed_(changed), refreshedAt_(refreshedAt), marks_(marks), clock_(clock) {
        calls_.push_back("make");
    }
    void Stop() override { calls_.push_back("stop"); }
    // Refreshes in a row are one entry of the calls; their times are all kept.
    void RefreshStatus() override {
        refreshedAt_.push_back(clock_.NowMs());
        if (calls_.empty() || calls_.back() != "refresh") calls_.push_back("refresh");
    }
    void EngineAway() override {
        calls_.push_back("away");
        marks_.emplace_back("away", clock_.NowMs());
    }
    void EngineStalled() override {
        calls_.push_back("stalled");
        marks_.emplace_back("stalled", clock_.NowMs());
    }
    void EngineAnswers() override { calls_.push_back("answers"); }
    void EngineStarting() override { calls_.push_back("starting"); }
    bool ConfigurationChanged() override { return changed_; }

private:
    std::vector<std::string>& calls_;
    const bool& changed_;
    std::vector<uint32_t>& refreshedAt_;
    Marks& marks_;
    WatchdogClock& clock_;
};

struct Rig {
    Rig() {
        slot.maker = [this] {
            return std::make_unique<FakeDataServer>(calls, configurationChanged, refreshedAt, marks, clock);
        };
        EngineWatchdog::Parts parts;
        parts.engine = &engine;
        parts.signals = &signals;
        parts.clock = &clock;
        parts.dataServer = &slot;
        parts.scriptsPresent = [this] { return scripts; };
        parts.programPresent = [this] { return program; };
        parts.programExecutable = [this] { return executable; };
        parts.emptyStatusBlocks = [this] { emptiedAt.push_back(engine.launches); };
        parts.restartMinutes = [this] { return restartMin; };
        parts.power = power;
        parts.powerOff = &powerOff;
        watchdog = std::make_unique<EngineWatchdog>(std::move(parts), WatchdogTimings{});
        watchdog->Begin();
    }
    FakeClock clock;
    FakeEngine engine;
    FakeSignals signals;
    DataServerSlot slot;
    std::vector<std::string> calls;
    std::vector<uint32_t> refreshedAt;
    FakeDataServer::Marks marks;
    // The launches made before each emptying of the status blocks.
    std::vector<int> emptiedAt;
    bool configurationChanged = false;
    bool scripts = true, program = true, executable = true;
    int32_t restartMin = 0;
    std::shared_ptr<utils::RecordingPower> power = std::make_shared<utils::RecordingPower>();
    std::atomic<bool> powerOff{false}, stop{false};
    std::unique_ptr<EngineWatchdog> watchdog;
};

TEST(EngineWatchdogStates, Transitions) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> before;     // set up and earlier passes
        State expected;
        std::function<void(Rig&)> check;
    } cases[] = {
        {"no script: suspended, never launched", [](Rig& r) { r.scripts = false; }, State::Suspended,
         [](Rig& r) { EXPECT_EQ(r.engine.launches, 0); }},
        {"script: launched and running", [](Rig&) {}, State::Running,
         [](Rig& r) {
             EXPECT_EQ(r.engine.launches, 1);
             EXPECT_EQ(r.calls, (std::vector<std::string>{"make", "refresh"}));
         }},
        {"an engine that runs already is attached", [](Rig& r) { r.engine.runningElsewhere = true; r.engine.alive = true; },
         State::Running, [](Rig& r) { EXPECT_EQ(r.engine.launches, 0); }},
        {"a start that fails is down", [](Rig& r) { r.engine.canStart = false; }, State::Down,
         [](Rig& r) { EXPECT_TRUE(r.calls.empty()); }},
        {"missing program is down", [](Rig& r) { r.program = false; }, State::Down,
         [](Rig& r) { EXPECT_EQ(r.engine.launches, 0); }},
        {"a program that may not be run is down", [](Rig& r) { r.executable = false; }, State::Down,
         [](Rig& r) { EXPECT_EQ(r.engine.launches, 0); }},
        {"ended engine: down, data server kept without the engine's values",
         [](Rig& r) {
             r.watchdog->Pass(r.stop);
             r.engine.alive = false;
         },
         State::Down,
         [](Rig& r) {
             EXPECT_EQ(r.calls, (std::vector<std::string>{"make", "refresh", "away"}));
             EXPECT_TRUE(r.slot.server);
         }},
        {"heartbeat still for 61 s: hung, ended, values marked",
         [](Rig& r) {
             r.watchdog->Pass(r.stop);
             r.signals.moving = false;
             r.clock.now += 61'000;
         },
         State::Hung,
         [](Rig& r) {
             EXPECT_GE(r.engine.kills, 1);
             EXPECT_FALSE(r.engine.present);
             EXPECT_EQ(r.calls.back(), "away");
         }},
        {"heartbeat still for 60 s: running",
         [](Rig& r) {
             r.watchdog->Pass(r.stop);
             r.signals.moving = false;
             r.clock.now += 59'000;
         },
         State::Running, [](Rig& r) { EXPECT_EQ(r.engine.kills, 0); }},
        {"no heartbeat block: never ended for it",
         [](Rig& r) {
             r.signals.beating = false;
             r.watchdog->Pass(r.stop);
             r.clock.now += 700'000;
         },
         State::Running, [](Rig& r) { EXPECT_EQ(r.engine.kills, 0); }},
        {"down longer than RestartMin: reboot",
         [](Rig& r) {
             r.restartMin = 1;
             r.engine.canStart = false;
             r.clock.now += 61'000;
         },
         State::Reboot, [](Rig& r) { EXPECT_EQ(r.power->Requests(), (std::vector<std::string>{"reboot"})); }},
        {"down within RestartMin: no reboot",
         [](Rig& r) {
             r.restartMin = 1;
             r.engine.canStart = false;
         },
         State::Down, [](Rig& r) { EXPECT_TRUE(r.power->Requests().empty()); }},
        {"missing script suspends the reboot count",
         [](Rig& r) {
             r.restartMin = 1;
             r.scripts = false;
             r.clock.now += 600'000;
         },
         State::Suspended, [](Rig& r) { EXPECT_TRUE(r.power->Requests().empty()); }},
        {"stop flag: stopping", [](Rig& r) { r.stop = true; }, State::Stopping, [](Rig&) {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.before(rig);
        EXPECT_EQ(rig.watchdog->Pass(rig.stop), c.expected) << c.name;
        c.check(rig);
    }
}

TEST(EngineWatchdogStates, AnEngineRestartKeepsTheDataServerUnlessItsFilesChanged) {
    for (const bool changed : {false, true}) {
        Rig rig;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        rig.engine.alive = false;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
        rig.engine.canStart = false;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down) << "a start that failed";
        rig.engine.canStart = true;
        rig.configurationChanged = changed;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        EXPECT_EQ(rig.engine.launches, 3);
        // Each start is told before it, so no reading of the new engine is older.
        const std::vector<std::string> kept{"make", "refresh", "away", "starting", "starting", "refresh"};
        // The kept one reads the new engine's status until the start pause has ended.
        const std::vector<std::string> rebuilt{"make",     "refresh", "away", "starting", "starting",
                                               "refresh", "stop",    "make", "refresh"};
        EXPECT_EQ(rig.calls, changed ? rebuilt : kept) << "marked away once, made again only for changed files";
        // The next absence is marked again.
        rig.engine.alive = false;
        rig.configurationChanged = false;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
        EXPECT_EQ(rig.calls.back(), "away");
        rig.watchdog->StopSequence();
        EXPECT_EQ(rig.calls.back(), "stop") << "the watchdog's stop deletes it";
        EXPECT_FALSE(rig.slot.server);
    }
}

// After a start the unit status is read at each poll of the start pause and
// of the launch wait, not only from the first running check 7 s on: the
// engine's blocks read as soon as it writes them. The waits keep their
// lengths, wake no more often than the poll, end at once for a stop, and
// read nothing of an engine that ended meanwhile.
TEST(EngineWatchdogStates, ANewEnginesStatusIsReadThroughTheWaitsAfterItsStart) {
    const WatchdogTimings t;
    const uint32_t waits = t.startPauseMs + t.launchWaitMs;
    {
        Rig rig;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        // The first start: its data server is made after the start pause.
        ASSERT_FALSE(rig.refreshedAt.empty());
        EXPECT_EQ(rig.refreshedAt.front(), 1000 + t.startPauseMs + t.pollMs);
        rig.engine.alive = false;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
        // Killed: the data server is kept, and the next start is read from the first poll on.
        rig.refreshedAt.clear();
        rig.clock.sleeps.clear();
        const uint32_t launched = rig.clock.now;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        std::vector<uint32_t> expected;
        for (uint32_t at = t.pollMs; at <= waits; at += t.pollMs) expected.push_back(launched + at);
        expected.push_back(launched + waits); // the running check's
        EXPECT_EQ(rig.refreshedAt, expected);
        std::vector<uint32_t> sleeps(waits / t.pollMs, t.pollMs);
        sleeps.push_back(t.pollMs); // the running check's
        EXPECT_EQ(rig.clock.sleeps, sleeps) << "the waits in all as long, in poll periods";
    }
    {
        // A stop within the waits ends them at once.
        Rig rig;
        rig.clock.onSleep = [&rig] {
            if (rig.clock.sleeps.size() == 3) rig.stop = true;
        };
        const uint32_t launched = rig.clock.now;
        EXPECT_EQ(rig.watchdog->Pass(rig.stop), State::Stopping);
        EXPECT_EQ(rig.clock.now - launched, 3 * t.pollMs);
    }
    {
        // An engine that ends within the waits: what it left is not read.
        Rig rig;
        rig.clock.onSleep = [&rig, &t] {
            if (rig.clock.sleeps.size() == (t.startPauseMs + t.pollMs) / t.pollMs + 1) rig.engine.alive = false;
        };
        EXPECT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
        EXPECT_EQ(rig.refreshedAt, (std::vector<uint32_t>{1000 + t.startPauseMs + t.pollMs}));
    }
}

// An engine that ends or stops beating 1.5 s after its start, within the
// start pause: it is marked at the poll that finds it so (away at once, its
// stall once its heartbeat has stood StalledMs), not once the waits after its
// start are over; nothing is read of an ended one, and no data server is made
// for it. The waits keep their lengths: the next start comes as before.
TEST(EngineWatchdogStates, AnEngineThatEndsOrStandsWithinTheWaitsAfterItsStartIsMarkedAtOnce) {
    const WatchdogTimings t;
    constexpr uint32_t kAfterMs = 1500;
    struct Case {
        const char* name;
        bool keptServer;  // an engine ran before: its data server is kept
        bool ends;        // else it stands
    } cases[] = {
        {"ends, its data server kept from the engine before", true, true},
        {"ends at the service's first start", false, true},
        {"stands, its data server kept", true, false},
        {"stands at the first start", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.keptServer) {
            ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
            rig.engine.alive = false;
            ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
        }
        rig.marks.clear();
        rig.refreshedAt.clear();
        const uint32_t launched = rig.clock.now;
        rig.clock.onSleep = [&] {
            if (rig.clock.now - launched != kAfterMs) return;
            if (c.ends) rig.engine.alive = false;
            else rig.signals.moving = false;
        };
        const State state = rig.watchdog->Pass(rig.stop);
        // Then the running check's poll, or the down handling's two pauses.
        EXPECT_EQ(rig.clock.now - launched, t.startPauseMs + t.launchWaitMs + (c.ends ? 2 * t.downWaitMs : t.pollMs))
            << "the waits as long as ever";
        if (c.ends) {
            EXPECT_EQ(state, State::Down);
            for (const uint32_t at : rig.refreshedAt) EXPECT_LT(at - launched, kAfterMs) << "read after its end";
            if (c.keptServer) {
                ASSERT_EQ(rig.marks.size(), 1u);
                EXPECT_EQ(rig.marks[0], std::make_pair(std::string("away"), launched + kAfterMs));
            } else {
                EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "make"), 0)
                    << "a data server made for it would read what it left";
            }
            continue;
        }
        EXPECT_EQ(state, State::Running);
        // Its last beat was read at the poll before it stood.
        const uint32_t standing = launched + kAfterMs - t.pollMs;
        ASSERT_FALSE(rig.marks.empty());
        EXPECT_EQ(rig.marks[0], std::make_pair(std::string("stalled"), standing + t.stalledMs));
        EXPECT_TRUE(rig.slot.engineStalled.load()) << "the engine link asks it nothing";
    }
}

// Every start finds the unit status blocks emptied of what the engine before
// left, whatever led to it (the first start, a kill, a failed start, a hang,
// the watchdog's own stop and start), and only where no process holds the
// engine's lock: an engine that we do not recognise writes them still.
TEST(EngineWatchdogStates, TheBlocksAnEngineLeftAreEmptiedBeforeEveryStart) {
    Rig rig;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(rig.emptiedAt, (std::vector<int>{0})) << "the first start, without a data server";
    rig.engine.alive = false;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
    rig.engine.canStart = false;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
    rig.engine.canStart = true;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(rig.emptiedAt, (std::vector<int>{0, 1, 2})) << "after a kill and after a failed start";
    rig.signals.moving = false;
    rig.clock.now += WatchdogTimings{}.hungMs;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Hung);
    rig.signals.moving = true;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(rig.emptiedAt.back(), 3) << "after a hang";
    rig.watchdog->StopSequence();
    ASSERT_FALSE(rig.slot.server);
    rig.watchdog->Begin();
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(rig.emptiedAt, (std::vector<int>{0, 1, 2, 3, 4})) << "after the watchdog's stop, without a data server";
    // Attached, not started: its blocks are its own.
    rig.watchdog->StopSequence();
    rig.watchdog->Begin();
    rig.engine.runningElsewhere = rig.engine.alive = true;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(rig.engine.launches, 5);
    EXPECT_EQ(rig.emptiedAt.size(), 5u);
    rig.engine.runningElsewhere = false;
    rig.watchdog->StopSequence();
    rig.watchdog->Begin();
    rig.engine.lockHeldElsewhere = true;
    rig.engine.canStart = false;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
    EXPECT_EQ(rig.engine.launches, 6);
    EXPECT_EQ(rig.emptiedAt.size(), 5u) << "the blocks of the lock's holder are kept";
}

// A command that waits on a stopped engine holds the data-server lock until
// the engine is ended: the watchdog's passes go on meanwhile, every 500 ms of
// its clock, and call the engine hung 61 s after its last heartbeat.
TEST(EngineWatchdogStates, AStoppedEngineIsHungAfter61sWhileACommandHoldsTheDataServerLock) {
    Rig rig;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    rig.signals.moving = false;
    std::mutex m;
    std::condition_variable changed;
    bool held = false, ended = false;
    rig.engine.onKill = [&] {
        std::lock_guard hold(m);
        ended = true;
        changed.notify_all();
    };
    std::thread command([&] {
        std::lock_guard lock(rig.slot.mutex);
        std::unique_lock hold(m);
        held = true;
        changed.notify_all();
        changed.wait(hold, [&] { return ended; });
    });
    {
        std::unique_lock hold(m);
        changed.wait(hold, [&] { return held; });
    }
    const size_t calls = rig.calls.size();
    auto passes = std::async(std::launch::async, [&] {
        int n = 0;
        State state = State::Running;
        while (state == State::Running && n < 1000) {
            state = rig.watchdog->Pass(rig.stop);
            ++n;
        }
        return std::make_pair(state, n);
    });
    // The bound only ends a broken run (passes that wait for the lock); a working one returns at once.
    if (passes.wait_for(testsupport::WaitBound()) != std::future_status::ready) {
        ADD_FAILURE() << "a pass waited for the data-server lock";
        std::lock_guard hold(m);
        ended = true;
        changed.notify_all();
    }
    const auto [state, n] = passes.get();
    command.join();
    EXPECT_EQ(state, State::Hung);
    // The last heartbeat came at the first pass's check, 500 ms before its end.
    EXPECT_EQ(n, 61'000 / 500) << "hung at 61 s, not a pass later";
    EXPECT_EQ(rig.calls.size(), calls + 1) << "no refresh under the command's lock, then marked away";
    EXPECT_EQ(rig.calls.back(), "away");
}

// A stopped engine's heartbeat stands: after stalledMs (a few beats, far
// below the 61 s of a hung one) its values are marked, the engine left
// running; a beat again and they may be good; an engine started anew after a
// stall starts unmarked.
TEST(EngineWatchdogStates, AStandingHeartbeatMarksTheValuesUntilItMovesAgain) {
    Rig rig;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    rig.signals.moving = false;
    const auto last = [&rig] {
        for (auto it = rig.calls.rbegin(); it != rig.calls.rend(); ++it)
            if (*it != "refresh") return *it;
        return std::string();
    };
    for (int round = 0; round < 2; ++round) {
        int n = 0;
        while (last() != "stalled" && n < 1000) {
            ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
            ++n;
        }
        // The last beat came at the check of the pass before, 500 ms before its end.
        EXPECT_EQ(n, WatchdogTimings{}.stalledMs / 500) << "round " << round;
        EXPECT_EQ(rig.engine.kills, 0);
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        EXPECT_EQ(last(), "stalled") << "marked once";
        ++rig.signals.beat;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        EXPECT_EQ(last(), "answers");
    }
    // Stalled, then ended and started again: the new engine's values are not held back.
    while (last() != "stalled") ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    rig.engine.alive = false;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_EQ(last(), "answers") << "the new engine's start clears the stall";
}

// The engine link is held from the pass that finds the heartbeat standing,
// also while a command holds the data-server lock (whose wait on the engine
// the hold ends), and let go once the heartbeat moves, whether the values'
// mark came or not, and when the engine is gone.
TEST(EngineWatchdogStates, AStandingHeartbeatHoldsTheEngineLinkUntilItMovesOrTheEngineEnds) {
    Rig rig;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    rig.signals.moving = false;
    const auto passUntilHeld = [&rig] {
        int n = 0;
        while (!rig.slot.engineStalled.load() && n < 1000) {
            EXPECT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
            ++n;
        }
        return n;
    };
    {
        // A command holds the lock throughout: the values' mark waits, the link's hold does not.
        std::promise<void> taken, release;
        std::thread command([&] {
            std::lock_guard lock(rig.slot.mutex);
            taken.set_value();
            release.get_future().wait();
        });
        taken.get_future().wait();
        EXPECT_EQ(passUntilHeld(), int(WatchdogTimings{}.stalledMs / 500));
        EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "stalled"), 0);
        ++rig.signals.beat;
        ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
        EXPECT_FALSE(rig.slot.engineStalled.load()) << "the beat moved before the mark came";
        release.set_value();
        command.join();
    }
    passUntilHeld();
    EXPECT_EQ(rig.calls.back(), "stalled");
    ++rig.signals.beat;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Running);
    EXPECT_FALSE(rig.slot.engineStalled.load());
    EXPECT_EQ(rig.calls.back(), "answers");
    // Held, then the engine ends: gone, not stalled.
    passUntilHeld();
    ASSERT_TRUE(rig.slot.engineStalled.load());
    rig.engine.alive = false;
    ASSERT_EQ(rig.watchdog->Pass(rig.stop), State::Down);
    EXPECT_FALSE(rig.slot.engineStalled.load());
}

TEST(EngineWatchdogStates, StopSequenceWritesTheRequestGrantsGraceAndEnds) {
    for (const bool powerOff : {false, true}) {
        Rig rig;
        rig.powerOff = powerOff;
        rig.watchdog->Pass(rig.stop);
        const uint32_t before = rig.clock.now;
        rig.watchdog->StopSequence();
        EXPECT_EQ(rig.signals.written, (std::vector<int32_t>{0, powerOff ? 2 : 1, 0}));
        EXPECT_EQ(rig.signals.releases, 2);
        EXPECT_EQ(rig.clock.now - before, 15'000u + 1000u) << "15 s grace, then a kill";
        EXPECT_EQ(rig.engine.kills, 1);
        EXPECT_FALSE(rig.slot.server);
    }
}

// The fake engine program under the real process control and shared memory.
class WatchdogWithFakeEngine : public ::testing::Test {
protected:
    void SetUp() override {
        shared.emplace("svc-wd-", std::to_string(++counter) + "-");
        prefix = shared->Prefix();
        ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
        timings.launchWaitMs = 100;
        timings.startPauseMs = 50;
        timings.pollMs = 20;
        // A busy machine cannot make a working engine look hung or deaf to
        // the stop: both wait for the suite's bound, and a test of the hang
        // or of the grace gives its own short time or a clock of its own.
        timings.hungMs = uint32_t(testsupport::WaitBoundMs());
        timings.terminatePauseMs = 50;
        timings.downWaitMs = 10;
        timings.stopGracePassMs = 100;
        timings.stopGracePasses = uint32_t(testsupport::WaitBoundMs()) / timings.stopGracePassMs;
        // The blocks take the test's name prefix when they are made.
        signals = std::make_unique<SharedEngineSignals>();
    }
    void TearDown() override {
        signals.reset();
        ServiceLog::Instance().Close();
        shared.reset();
    }
    std::unique_ptr<LocalEngineProcess> Engine(const std::string& mode) {
        return std::make_unique<LocalEngineProcess>(K2200_FAKE_ENGINE, std::vector<std::string>{mode, prefix, dir.Path().string()},
                                                    "kolvane", dir.Path().string());
    }
    std::unique_ptr<EngineWatchdog> Watchdog(EngineProcess& engine, std::atomic<bool>& powerOff,
                                             WatchdogClock* watchdogClock = nullptr) {
        EngineWatchdog::Parts parts;
        parts.engine = &engine;
        parts.signals = signals.get();
        parts.clock = watchdogClock ? watchdogClock : &clock;
        parts.dataServer = &slot;
        parts.scriptsPresent = [] { return true; };
        parts.programPresent = [] { return true; };
        parts.restartMinutes = [] { return 0; };
        parts.power = power;
        parts.powerOff = &powerOff;
        return std::make_unique<EngineWatchdog>(std::move(parts), timings);
    }
    std::string Log() { return testsupport::ReadFile(dir.File("Pellion.log")); }
    // Waits until the engine has written a heartbeat; read through blocks of
    // its own, as the watchdog may read its own meanwhile.
    bool WaitForHeartbeat() {
        SharedEngineSignals reader;
        return testsupport::Eventually([&] {
            uint64_t beat = 0;
            return reader.ReadHeartbeat(beat) && beat > 0;
        });
    }
    // Waits until our child pid has ended, leaving it to be reaped by its owner.
    static bool WaitForExit(pid_t pid) {
        siginfo_t info{};
        return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == 0 && info.si_pid == pid;
    }

    static inline int counter = 0;
    testsupport::TempDir dir;
    std::optional<testsupport::SharedPrefixScope> shared;
    std::string prefix;
    WatchdogTimings timings;
    std::unique_ptr<SharedEngineSignals> signals;
    TickClock clock;
    DataServerSlot slot;
    std::shared_ptr<utils::RecordingPower> power = std::make_shared<utils::RecordingPower>();
};

TEST_F(WatchdogWithFakeEngine, NormalEngineRunsAndStopsOnTheRequest) {
    auto engine = Engine("normal");
    std::atomic<bool> powerOff{false}, stop{false};
    auto watchdog = Watchdog(*engine, powerOff);
    watchdog->Begin();
    EXPECT_EQ(watchdog->Pass(stop), State::Running);
    EXPECT_EQ(watchdog->Pass(stop), State::Running);
    const pid_t pid = engine->Pid();
    ASSERT_GT(pid, 0);
    watchdog->StopSequence();
    EXPECT_FALSE(engine->Present());
    EXPECT_NE(::kill(pid, 0), 0) << "the engine ended";
    EXPECT_EQ(Log().find("WD : Terminating K5800 : 1"), std::string::npos) << "it ended by itself";
}

// The watchdog's time is the test's: it moves only as the watchdog sleeps or
// as the test says, so a slow machine (a sanitizer run, a loaded host) cannot
// make a crashing engine look hung. The test waits for what the engine does.
TEST_F(WatchdogWithFakeEngine, HangCrashAndKillFromOutsideAreNoticed) {
    struct Case {
        const char* mode;
        State expected;
    } cases[] = {{"hang", State::Hung}, {"crash", State::Down}, {"normal", State::Down}};
    for (const Case& c : cases) {
        const std::string mode = c.mode;
        auto engine = Engine(c.mode);
        std::atomic<bool> powerOff{false}, stop{false};
        FakeClock virtualClock;
        auto watchdog = Watchdog(*engine, powerOff, &virtualClock);
        watchdog->Begin();
        ASSERT_EQ(watchdog->Pass(stop), State::Running) << c.mode;
        const pid_t pid = engine->Pid();
        ASSERT_GT(pid, 0);
        if (mode == "hang") {
            // Its one heartbeat is seen, then the heartbeat stays still for the hang time.
            ASSERT_TRUE(WaitForHeartbeat()) << "the engine never wrote its heartbeat";
            ASSERT_EQ(watchdog->Pass(stop), State::Running);
            virtualClock.now += timings.hungMs;
        } else {
            if (mode == "normal") ::kill(pid, SIGKILL);
            ASSERT_TRUE(WaitForExit(pid)) << c.mode << ": the engine never ended";
        }
        EXPECT_EQ(watchdog->Pass(stop), c.expected) << c.mode;
        if (c.expected == State::Hung) {
            EXPECT_NE(Log().find("WD : K5800 stopped"), std::string::npos);
        }
        watchdog->StopSequence();
    }
    EXPECT_NE(Log().find("WD : Kolvane.exe not running... inactive -  0 sec"), std::string::npos);
}

TEST_F(WatchdogWithFakeEngine, AnEngineIgnoringTheStopIsEndedAfterTheGrace) {
    timings.stopGracePasses = 15;
    auto engine = Engine("ignore-stop");
    std::atomic<bool> powerOff{true}, stop{false};
    auto watchdog = Watchdog(*engine, powerOff);
    watchdog->Begin();
    ASSERT_EQ(watchdog->Pass(stop), State::Running);
    const pid_t pid = engine->Pid();
    k2200::SharedMemBlock request("K5800_STOP_RQ");
    watchdog->StopSequence();
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_NE(Log().find("WD : Stopping K5800 attempt : 15"), std::string::npos);
    EXPECT_NE(Log().find("WD : Terminating K5800 : 1"), std::string::npos);
}

// How often the calling thread gave the processor up by itself (each block
// on a sleep, a condition or a lock), as the kernel counts it.
long VoluntarySwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

TEST_F(WatchdogWithFakeEngine, ARunningEngineIsWatchedWithOneWakeUpAPass) {
    timings.pollMs = 200;
    auto engine = Engine("normal");
    std::atomic<bool> powerOff{false}, stop{false};
    auto watchdog = Watchdog(*engine, powerOff);
    watchdog->Begin();
    ASSERT_EQ(watchdog->Pass(stop), State::Running);
    const long before = VoluntarySwitches();
    constexpr int kPasses = 5;
    for (int i = 0; i < kPasses; ++i) ASSERT_EQ(watchdog->Pass(stop), State::Running);
    const long switches = VoluntarySwitches() - before;
    // One block for each pass's wait, and a few to spare; slicing the 200 ms
    // waits into short sleeps would give hundreds.
    EXPECT_LE(switches, 4 * kPasses);
    watchdog->StopSequence();
}

// The waits after a start, read through in poll periods, still end at once
// for a stop: here an hour's launch wait, the engine running.
TEST_F(WatchdogWithFakeEngine, AStopWithinTheWaitsAfterAStartEndsThemAtOnce) {
    timings.launchWaitMs = 3'600'000;
    auto engine = Engine("normal");
    std::atomic<bool> powerOff{false}, stop{false};
    auto watchdog = Watchdog(*engine, powerOff);
    watchdog->Begin();
    auto pass = std::async(std::launch::async, [&] { return watchdog->Pass(stop); });
    ASSERT_TRUE(WaitForHeartbeat()) << "the engine never started";
    stop = true;
    clock.Wake();
    ASSERT_EQ(pass.wait_for(testsupport::WaitBound()), std::future_status::ready) << "the launch wait ran on";
    EXPECT_EQ(pass.get(), State::Stopping);
    watchdog->StopSequence();
    EXPECT_FALSE(engine->Present());
}

TEST(WatchdogTickClock, AStopEndsAWaitUnderWayAtOnce) {
    TickClock clock;
    std::atomic<bool> stop{false};
    auto sleeper = std::async(std::launch::async, [&] { return clock.Sleep(3'600'000, stop); });
    // Whether the wait has begun or not, the flag and the wake end it.
    stop = true;
    clock.Wake();
    ASSERT_EQ(sleeper.wait_for(testsupport::WaitBound()), std::future_status::ready) << "an hour's wait was not ended";
    EXPECT_FALSE(sleeper.get());
    stop = false;
    EXPECT_TRUE(clock.Sleep(1, stop)) << "a wait that ran its time out";
}

TEST_F(WatchdogWithFakeEngine, AnEngineOfAReplacedProgramFileIsEndedAndOursStarted) {
    timings.stopGracePasses = 15; // the earlier engine that ignores the stop is ended after it
    const std::string program = dir.File("kolvane");
    for (const char* mode : {"normal", "ignore-stop"}) {
        std::filesystem::remove(program);
        ASSERT_TRUE(std::filesystem::copy_file(K2200_FAKE_ENGINE, program));
        // Left running by an earlier service.
        utils::ChildProcess earlier;
        ASSERT_EQ(earlier.Spawn({program, mode, prefix, dir.Path().string()}), 0);
        ASSERT_TRUE(testsupport::Eventually([&] {
            return utils::SingleInstance::Holder("kolvane", dir.Path().string()) == earlier.Pid();
        }));
        // The program is installed anew while it runs: written beside, renamed over.
        ASSERT_TRUE(std::filesystem::copy_file(K2200_FAKE_ENGINE, program + ".new"));
        std::filesystem::rename(program + ".new", program);
        LocalEngineProcess engine(program, {"normal", prefix, dir.Path().string()}, "kolvane", dir.Path().string());
        EXPECT_FALSE(engine.Attach()) << mode << ": a replaced program is never attached";
        std::atomic<bool> powerOff{false}, stop{false};
        auto watchdog = Watchdog(engine, powerOff);
        watchdog->Begin();
        EXPECT_EQ(watchdog->Pass(stop), State::Running) << mode;
        EXPECT_EQ(earlier.Wait(uint32_t(testsupport::WaitBoundMs())), utils::ChildProcess::WaitResult::Exited)
            << mode << ": the earlier engine was ended";
        EXPECT_GT(engine.Pid(), 0);
        EXPECT_NE(engine.Pid(), earlier.Pid());
        // The new engine takes its lock once it has started, which a busy
        // machine may take a while to let it do.
        EXPECT_TRUE(testsupport::Eventually([&] {
            return utils::SingleInstance::Holder("kolvane", dir.Path().string()) == engine.Pid();
        })) << mode << ": our engine holds the lock";
        watchdog->StopSequence();
    }
    EXPECT_NE(Log().find("runs a replaced program file - ending it"), std::string::npos);
}

TEST_F(WatchdogWithFakeEngine, AStartedEngineIsAttachedByItsLockAfterARestart) {
    auto first = Engine("normal");
    ASSERT_TRUE(first->Launch());
    const pid_t pid = first->Pid();
    auto second = Engine("normal");
    // Attached once the first has taken its lock.
    EXPECT_TRUE(testsupport::Eventually([&] { return second->Attach(); }));
    EXPECT_EQ(second->Pid(), pid);
    EXPECT_TRUE(second->IsAlive());
    // A lock held by another program is not attached.
    LocalEngineProcess other("/bin/sleep", {}, "kolvane", dir.Path().string());
    EXPECT_FALSE(other.Attach());
    EXPECT_TRUE(second->Kill());
    first->Forget();
}

// Our engine started after an engine of our program had taken the lock (it
// took it after the launch looked): ours ends at once, and the stop ends the
// one that holds the lock, so that none of the unit's engines runs on.
TEST_F(WatchdogWithFakeEngine, TheStopEndsAnEngineThatTookTheLockAfterOurLaunch) {
    utils::ChildProcess earlier;
    ASSERT_EQ(earlier.Spawn({K2200_FAKE_ENGINE, "normal", prefix, dir.Path().string()}), 0);
    ASSERT_TRUE(testsupport::Eventually([&] {
        return utils::SingleInstance::Holder("kolvane", dir.Path().string()) == earlier.Pid();
    }));
    auto engine = Engine("normal");
    ASSERT_TRUE(engine->Launch());
    ASSERT_TRUE(WaitForExit(engine->Pid())) << "ours finds the lock held";
    std::atomic<bool> powerOff{false};
    auto watchdog = Watchdog(*engine, powerOff);
    watchdog->StopSequence();
    EXPECT_EQ(earlier.Wait(uint32_t(testsupport::WaitBoundMs())), utils::ChildProcess::WaitResult::Exited)
        << "the engine that holds the lock is ended";
    EXPECT_EQ(earlier.ExitCode(), 0) << "by the stop request";
    EXPECT_NE(Log().find("holds the engine's lock - ending it"), std::string::npos);
}

// A killed engine loses its /proc program link a moment before the kernel
// closes its files: while its lock is still held under its id it counts as
// running, since an engine started then could not take the lock.
TEST_F(WatchdogWithFakeEngine, AnAttachedEngineRunsWhileItsLockIsHeldUnderItsId) {
    auto first = Engine("normal");
    ASSERT_TRUE(first->Launch());
    const pid_t pid = first->Pid();
    auto attached = Engine("normal");
    ASSERT_TRUE(testsupport::Eventually([&] { return attached->Attach(); }));
    ASSERT_TRUE(first->Kill());
    // That moment, held here: the lock taken, once the engine let it go, under its id.
    const int fd = ::open(dir.File("kolvane.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(testsupport::Eventually([&] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }));
    const std::string id = std::to_string(pid) + "\n";
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, id.data(), id.size(), 0), ssize_t(id.size()));
    EXPECT_TRUE(attached->IsAlive()) << "its lock is still held";
    ::close(fd);
    EXPECT_FALSE(attached->IsAlive()) << "ended, its lock free";
    attached->Forget();
    first->Forget();
}

} // namespace
