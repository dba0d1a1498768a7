// Running and stopping a set over fake modules, with stops and closes from
// other threads in every phase of the engine thread.
#include <gtest/gtest.h>

#include <thread>

#include "core/log/Logger.h"
#include "tests/engine/meas/EngineFakes.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace enginetest {
namespace {

using testsupport::Eventually;

TEST(MeasEngineRun, NothingToRunEndsAtOnce) {
    Rig rig;
    ASSERT_TRUE(rig.Build({}));
    ASSERT_TRUE(rig.engine.StartMeasuring());
    EXPECT_TRUE(rig.WaitEnd());
    EXPECT_FALSE(rig.engine.IsRunRequested());
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineRun, SingleGroupEndsWithItsModules) {
    Rig rig(1);
    rig.modules->shared->blocks = 3;
    rig.instrument.hardware = true;
    ASSERT_TRUE(rig.Build({0, 3}));
    ASSERT_EQ(rig.modules->made.size(), 2u);
    ASSERT_TRUE(rig.engine.StartMeasuring());
    EXPECT_TRUE(rig.WaitEnd());
    for (Module* m : rig.modules->made) {
        EXPECT_EQ(m->blocksDone, 3);
        EXPECT_GE(m->finishCalls, 1);
        EXPECT_TRUE(m->restartPermitted);
        EXPECT_NE(m->referenceTime.load(), 0);
    }
    // A module of a wireless device starts the pool.
    EXPECT_TRUE(rig.instrument.poolStarted);
    EXPECT_TRUE(rig.engine.Close());
    EXPECT_EQ(rig.modules->shared->alive, 0);
}

TEST(MeasEngineRun, MultiplexedGroupsRunOnceEach) {
    auto switched = std::make_shared<std::vector<int32_t>>();
    testsupport::AppLogCapture log;
    Rig rig(3);
    rig.instrument.hardware = true;
    rig.instrument.makeMultiplexer = [switched] { return std::make_unique<Multiplexer>(switched); };
    rig.modules->shared->blocks = 1;
    ASSERT_TRUE(rig.Build({0, 4, 8}));
    ASSERT_TRUE(rig.instrument.multiplexed);
    ASSERT_TRUE(rig.engine.StartMeasuring());
    ASSERT_TRUE(rig.WaitEnd());
    EXPECT_EQ(*switched, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(rig.modules->shared->starts, (std::vector<uint32_t>{0, 1, 2}));
    for (Module* m : rig.modules->made) EXPECT_FALSE(m->restartPermitted);
    // Only the first group started with others still pending... the last had none.
    EXPECT_TRUE(rig.modules->made[0]->multiplexed);
    EXPECT_FALSE(rig.modules->made[2]->multiplexed);
    EXPECT_TRUE(rig.engine.Close());
    EXPECT_EQ(k2200::app_log().GetLevel(), 0);
}

TEST(MeasEngineRun, RunModeCyclesUntilStopped) {
    auto switched = std::make_shared<std::vector<int32_t>>();
    Rig rig(2);
    rig.instrument.hardware = true;
    rig.instrument.makeMultiplexer = [switched] { return std::make_unique<Multiplexer>(switched); };
    rig.modules->shared->blocks = 1;
    rig.modules->shared->runMode = 1;
    ASSERT_TRUE(rig.Build({0, 4}));
    ASSERT_TRUE(rig.engine.StartMeasuring());
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard guard(rig.modules->shared->lock);
        return rig.modules->shared->starts.size() >= 5;
    }));
    std::thread stopper([&] { rig.engine.Stop(false, true); });
    stopper.join();
    EXPECT_TRUE(rig.WaitEnd());
    std::lock_guard guard(rig.modules->shared->lock);
    const auto& starts = rig.modules->shared->starts;
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], i % 2);
}

// A stop from another thread while the modules measure, while the
// multiplexer keeps failing, and while the engine waits for a previous run.
TEST(MeasEngineRun, StopFromAnotherThreadInEveryPhase) {
    {
        // Measuring until stopped.
        Rig rig(1);
        rig.modules->shared->blocks = 0;
        ASSERT_TRUE(rig.Build({0}));
        ASSERT_TRUE(rig.engine.StartMeasuring());
        ASSERT_TRUE(Eventually([&] { return rig.modules->made[0]->blocksDone > 2; }));
        std::thread([&] { rig.engine.Stop(false, false); }).join();
        EXPECT_TRUE(rig.WaitEnd());
        EXPECT_TRUE(rig.engine.Close());
    }
    {
        // The multiplexer never answers: the retries end with the stop.
        Rig rig(2);
        rig.instrument.hardware = true;
        rig.instrument.makeMultiplexer = [] {
            return std::make_unique<Multiplexer>(std::make_shared<std::vector<int32_t>>(), true);
        };
        ASSERT_TRUE(rig.Build({0, 4}));
        ASSERT_TRUE(rig.engine.StartMeasuring());
        ASSERT_TRUE(Eventually([&] { return rig.instrument.multiplexerError.load(); }));
        // Retries that outlast the stop would go on for ever.
        std::thread([&] { rig.engine.Stop(false, false); }).join();
        EXPECT_TRUE(rig.WaitEnd());
        EXPECT_FALSE(rig.instrument.multiplexerError);
        EXPECT_TRUE(rig.modules->shared->starts.empty());
        EXPECT_TRUE(rig.engine.Close());
    }
    {
        // Close alone, from another thread, ends a run that would never end.
        Rig rig(1);
        rig.modules->shared->blocks = 0;
        rig.instrument.hardware = true;
        ASSERT_TRUE(rig.Build({0, 3}));
        ASSERT_TRUE(rig.engine.StartMeasuring());
        ASSERT_TRUE(Eventually([&] { return rig.modules->shared->alive == 2; }));
        bool closed = false;
        std::thread([&] { closed = rig.engine.Close(); }).join();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(rig.engine.IsThreadRunning());
        EXPECT_EQ(rig.modules->shared->alive, 0);
        EXPECT_EQ(rig.engine.ModuleCount(), 0u);
    }
    {
        // Stops keep coming from another thread while Close tears the set down.
        Rig rig(2);
        rig.modules->shared->blocks = 0;
        ASSERT_TRUE(rig.Build({0, 4}));
        ASSERT_TRUE(rig.engine.StartMeasuring());
        std::atomic<bool> done{false};
        std::thread stopper([&] {
            while (!done) rig.engine.Stop(false, false);
        });
        EXPECT_TRUE(rig.engine.Close());
        done = true;
        stopper.join();
        EXPECT_EQ(rig.modules->shared->alive, 0);
    }
}

TEST(MeasEngineRun, StartWaitsForThePreviousRun) {
    Rig rig(1);
    rig.modules->shared->blocks = 0;
    ASSERT_TRUE(rig.Build({0}));
    ASSERT_TRUE(rig.engine.StartMeasuring());
    ASSERT_TRUE(Eventually([&] { return rig.modules->shared->alive == 1; }));
    // The new start asks the old run to end (the run request drops); the
    // modules keep running until told, so stop them from another thread
    // while the start waits.
    std::thread stopper([&] {
        EXPECT_TRUE(Eventually([&] { return !rig.engine.IsRunRequested(); }));
        rig.modules->made[0]->Stop(false, false);
    });
    ASSERT_TRUE(rig.engine.StartMeasuring());
    stopper.join();
    EXPECT_TRUE(rig.engine.IsThreadRunning());
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineRun, SuspendOnlyWithoutHardwareBoard) {
    Rig rig(1);
    rig.modules->shared->blocks = 0;
    ASSERT_TRUE(rig.Build({0}));
    ASSERT_TRUE(rig.engine.StartMeasuring());
    ASSERT_TRUE(Eventually([&] { return rig.modules->shared->alive == 1; }));
    rig.engine.SuspendMeas();
    EXPECT_TRUE(rig.engine.IsSuspended());
    EXPECT_TRUE(rig.modules->made[0]->paused);
    rig.engine.ResumeMeas();
    EXPECT_FALSE(rig.modules->made[0]->paused);
    rig.instrument.hardware = true;
    rig.engine.SuspendMeas();
    EXPECT_FALSE(rig.modules->made[0]->paused);
    rig.instrument.hardware = false;
    // A stop of a suspended set resumes the modules so that they can end.
    rig.engine.SuspendMeas();
    rig.engine.Stop(false, false);
    EXPECT_FALSE(rig.modules->made[0]->paused);
    EXPECT_FALSE(rig.engine.IsSuspended());
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineRun, CloseRefusedOnTheEngineThread) {
    testsupport::AppLogCapture log;
    Rig rig(1);
    rig.modules->shared->blocks = 1;
    ASSERT_TRUE(rig.Build({0}));
    std::atomic<int> answer{-1};
    // The reference time is set on the engine thread.
    rig.modules->made[0]->onReferenceTime = [&] { answer = rig.engine.Close() ? 1 : 0; };
    ASSERT_TRUE(rig.engine.StartMeasuring());
    ASSERT_TRUE(rig.WaitEnd());
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(log.Contains("MeasEngine::Close: refused on the engine thread"));
    rig.modules->made[0]->onReferenceTime = nullptr;
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineRun, LocksAndIntervalsReachEveryModule) {
    Rig rig(2);
    ASSERT_TRUE(rig.Build({0, 4}));
    rig.engine.LockAll();
    for (Module* m : rig.modules->made) {
        std::thread probe([&] { EXPECT_FALSE(m->processingLock.try_lock()); });
        probe.join();
    }
    rig.engine.UnlockAll();
    rig.engine.SignalIntervalAll();
    for (Module* m : rig.modules->made) EXPECT_EQ(m->intervals, 1);
}

} // namespace
} // namespace enginetest
