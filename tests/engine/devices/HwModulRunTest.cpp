// The module measuring: frames the test encodes go through the real decoder
// and processing chain to the test's processors; start and stop rules per run
// mode; stops and closes from another thread in every phase; pause at block
// boundaries.
#include "tests/engine/devices/ModuleFixture.h"

#include <algorithm>

#include "core/buffers/MeasCycleRequests.h"
#include "engine/stethoscope/SoundOutput.h"
#include "tests/engine/stethoscope/StethoscopeFakes.h"
#include "tests/support/EnginePolicyScope.h"
#include "tests/support/TempDir.h"

namespace {

using namespace moduletest;
using namespace std::chrono_literals;

class HwModulRunTest : public ModuleTest {
protected:
    // Stops from this thread and checks that the measurement thread has
    // ended. Each phase left to itself goes on past the suite's bound (a
    // silent board, a pause, a reading or connection retries longer than it),
    // so a stop that waits for the phase shows at the bound.
    void FinishPromptly(const char* phase) {
        const auto start = std::chrono::steady_clock::now();
        module->FinishMeas();
        EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound()) << phase;
        EXPECT_FALSE(module->IsThreadAlive()) << phase;
    }
    int32_t Phase() const {
        int32_t phase = -1;
        uint32_t left = 0, start = 0;
        int64_t init = 0;
        module->Status().GetState(phase, left, start, init);
        return phase;
    }
};

TEST_F(HwModulRunTest, RunMode0WithoutProcessorsStopsAfterTheFirstBlock) {
    ASSERT_TRUE(MakeModule(0));
    feed->Endless(100000);
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_EQ(module->GetBlockNumber(), 1u);
}

// Run mode 0 counts no readings: each processor measures until it has one.
TEST_F(HwModulRunTest, RunMode0EndsWhenEveryProcessorHasItsReading) {
    ASSERT_TRUE(MakeModule(0));
    feed->Endless(100000);
    TestProcessor* a = Add(MakeProcessor(1, 200));
    TestProcessor* b = Add(MakeProcessor(2, 600));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_TRUE(a->HasFinishedReading());
    EXPECT_TRUE(b->HasFinishedReading());
    EXPECT_TRUE(module->HasFinished());
    EXPECT_EQ(module->ReadingCount(), 0);
    // b's 600 samples need 5 blocks of 128.
    EXPECT_EQ(module->GetBlockNumber(), 5u);
}

TEST_F(HwModulRunTest, RunMode1StartsReadingsAgainAndCountsThem) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000);
    TestProcessor* p = Add(MakeProcessor(1, 200));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 3; }));
    EXPECT_GE(p->startChecks.load(), 3);
    EXPECT_EQ(module->Status().GetReadingsCount() >= 3, true);
    FinishPromptly("data loop");
}

// The decoded ramp reaches the processor through the chain sample by sample.
TEST_F(HwModulRunTest, AProcessorReadsItsStreamOncePerInputSample) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000);
    auto made = MakeProcessor(1, 1000000);
    made->wantsStream = true;
    TestProcessor* p = Add(std::move(made));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 4; }));
    // The whole block's work is under the module lock.
    std::lock_guard lock(module->ModuleLock());
    const uint32_t blocks = module->GetBlockNumber();
    EXPECT_EQ(p->stepCalls.load(), uint64_t{blocks} * FeedSource::kSamples);
    ASSERT_GE(p->samples.size(), 256u);
    // Consecutive codes differ by one: the steps of the decoded ramp are equal.
    const size_t n = p->samples.size();
    const double step = p->samples[n - 1] - p->samples[n - 2];
    EXPECT_GT(step, 0.0);
    for (size_t i = n - 100; i < n; ++i) EXPECT_NEAR(p->samples[i] - p->samples[i - 1], step, std::abs(step) * 1e-6);
}

TEST_F(HwModulRunTest, AStopWaitingForReadingsEndsAfterTheReadingAndASecondStopsAtOnce) {
    struct Case {
        bool second;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        ASSERT_TRUE(MakeModule(1));
        feed->Endless(100000000);
        // About 8 blocks per reading; for the second stop a reading longer
        // than the suite's bound, which only a stop at once leaves unfinished.
        TestProcessor* p = Add(MakeProcessor(1, c.second ? 100000000 : 1000));
        ASSERT_TRUE(End());
        ASSERT_TRUE(module->StartMeas());
        ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 1 && !p->IsFinished(); }));
        module->Stop(false, true);
        if (!c.second) {
            EXPECT_TRUE(module->IsStopPending() || !module->IsRunning());
            if (module->IsStopPending()) {
                EXPECT_EQ(Phase(), InstrumentStatus::kStopping);
            }
            ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
            EXPECT_TRUE(p->HasFinishedReading());
        } else {
            module->Stop(false, true);
            ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
            EXPECT_FALSE(p->HasFinishedReading());
            EXPECT_FALSE(module->IsStopPending());
        }
        module->FinishMeas();
        module.reset();
    }
}

TEST_F(HwModulRunTest, AStopWithAllFinishedEndsAtOnce) {
    ASSERT_TRUE(MakeModule(2));
    feed->Endless(1000000);
    Add(MakeProcessor(1, 100));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 2; }));
    module->Stop(false, false);
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_FALSE(module->IsStopPending());
}

TEST_F(HwModulRunTest, StopsAndClosesFromAnotherThreadEndEveryPhasePromptly) {
    enum class Step { Connecting, Settling, Initialising, Measuring, StopPending, Paused };
    for (Step phase :
         {Step::Connecting, Step::Settling, Step::Initialising, Step::Measuring, Step::StopPending, Step::Paused}) {
        ASSERT_TRUE(MakeModule(1));
        const char* name = "";
        switch (phase) {
        case Step::Connecting:
            name = "connecting";
            feed->connectFailures = 1000;
            break;
        case Step::Settling:
            name = "settling";
            feed->icpOn = true;
            break;
        case Step::Initialising:
            name = "initialising";
            feed->silent = true;
            break;
        default:
            feed->Endless(10000000);
            break;
        }
        TestProcessor* p = Add(MakeProcessor(1, phase == Step::StopPending ? 100000000 : 300));
        ASSERT_TRUE(End());
        ASSERT_TRUE(module->StartMeas());
        switch (phase) {
        case Step::Connecting: ASSERT_TRUE(Eventually([&] { return feed->connects.load() >= 1; })); break;
        case Step::Settling:
            ASSERT_TRUE(Eventually([&] { return Count("init icp") >= 1; }));
            EXPECT_EQ(Phase(), InstrumentStatus::kInitialising);
            break;
        case Step::Initialising: ASSERT_TRUE(Eventually([&] { return Count("init loop running") >= 1; })); break;
        case Step::Measuring:
            name = "measuring";
            ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 2; }));
            break;
        case Step::StopPending:
            name = "stop pending";
            ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 1; }));
            module->Stop(false, true);
            EXPECT_TRUE(module->IsStopPending());
            EXPECT_FALSE(p->IsFinished());
            break;
        case Step::Paused:
            name = "paused";
            ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 2; }));
            module->Pause();
            break;
        }
        FinishPromptly(name);
        EXPECT_GE(p->stops.load(), 1) << name;
        module.reset();
    }
}

TEST_F(HwModulRunTest, APausedModuleProcessesNoBlockUntilResumed) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(10000000);
    Add(MakeProcessor(1, 300));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 2; }));
    module->Pause();
    // The block under the module lock ends; one that passed the pause check
    // before the pause may still follow; then none.
    uint32_t paused = 0;
    {
        std::lock_guard lock(module->ModuleLock());
        paused = module->GetBlockNumber();
    }
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return module->GetBlockNumber() <= paused + 1; }, 250ms));
    module->Resume();
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > paused + 2; }));
    FinishPromptly("resumed");
}

// A file source at its end: the processors learn that the source ended.
TEST_F(HwModulRunTest, TheEndOfAFileReachesTheProcessors) {
    ASSERT_TRUE(MakeModule(1));
    feed->offline = true;
    feed->Endless(600);
    TestProcessor* p = Add(MakeProcessor(1, 100000000));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_GE(p->inputEnds.load(), 1);
    EXPECT_TRUE(p->lastEndOk.load());
}

TEST_F(HwModulRunTest, ABadFrameEndsThePassAndTellsTheProcessors) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000, FeedSource::Fault::Checksum, 700);
    TestProcessor* p = Add(MakeProcessor(1, 100000000));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_EQ(module->Status().GetErrorCode(), QR7Device::kErrorHead);
    EXPECT_EQ(p->inputEnds.load(), 1);
    EXPECT_FALSE(p->lastEndOk.load());
}

// A multiplexed module measures at least its minimum time even when every
// processor is done.
TEST_F(HwModulRunTest, AMultiplexedModuleKeepsItsMinimumTime) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000000);
    Add(MakeProcessor(1, 100));
    module->SetMultiplexed(true);
    ModuleWaitLimits limits;
    limits.multiplexedMinSeconds = 0.4;
    module->SetWaitLimits(limits);
    ASSERT_TRUE(End());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    // The module times in whole milliseconds of the tick counter: its start
    // tick may lie up to 1 ms before the test's clock reading.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 399ms);
}

// Run mode 3: a reading starts on the first block at or after the interval
// from the previous start; meanwhile the status shows the wait.
TEST_F(HwModulRunTest, RunMode3StartsAfterTheInterval) {
    ASSERT_TRUE(MakeModule(3));
    meas_settings::RunupTime(slot.active) = 10.0f;
    feed->Endless(100000000);
    TestProcessor* p = Add(MakeProcessor(1, 200));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    // Past 2.5 s of waiting the status shows the wait.
    ASSERT_TRUE(Eventually([&] { return module->Status().IsWaitingForRetrigger(); }));
    EXPECT_EQ(module->ReadingCount(), 1);
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 3; }));
    module->FinishMeas();
    std::lock_guard lock(p->timesLock);
    ASSERT_GE(p->startTimes.size(), 3u);
    const int64_t block = int64_t{FeedSource::kSamples} * 10000000 / 65536;
    for (size_t i = 1; i < 3; ++i) {
        const int64_t gap = p->startTimes[i] - p->startTimes[i - 1];
        EXPECT_GE(gap, 100000000) << i;
        EXPECT_LT(gap, 100000000 + block) << i;
    }
    meas_settings::RunupTime(slot.active) = 0.0f;
}

// Run mode 5: the first reading starts at once (the measurement thread's
// start ticks the interval), each further one waits for the next interval.
TEST_F(HwModulRunTest, RunMode5StartsOncePerInterval) {
    ASSERT_TRUE(MakeModule(5));
    feed->Endless(100000000);
    Add(MakeProcessor(1, 200));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() == 1; }));
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return module->ReadingCount() == 1; }, 200ms));
    module->SignalInterval();
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() == 2; }));
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return module->ReadingCount() == 2; }, 100ms));
    FinishPromptly("run mode 5");
}

// Manual triggers: nothing starts without a request; the wait shows in the
// status after 2.5 s of blocks; a request triggers the next block.
TEST_F(HwModulRunTest, AManualTriggerStartsTheReadingItWasAskedFor) {
    ASSERT_TRUE(MakeModule(1));
    meas_settings::Trig(slot.active) = 2;
    feed->Endless(100000000);
    TestProcessor* p = Add(MakeProcessor(1, 200));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > 1400; }));
    EXPECT_EQ(module->ReadingCount(), 0);
    EXPECT_EQ(p->startChecks.load(), 0);
    EXPECT_TRUE(module->Status().GetBlock().flags & StatusBlock::kWaitingForTrigger);
    module->SignalInterval();
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() == 1; }));
    ASSERT_TRUE(Eventually([&] {
        // The buffer's fields belong to the module's thread while it measures.
        std::lock_guard lock(module->ModuleLock());
        return p->HasFinishedReading();
    }));
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return module->ReadingCount() == 1; }, 100ms));
    FinishPromptly("manual trigger");
}

// Beyond the longest wait for a trigger the processors give up; a
// multiplexed module beyond its own maximum also stops, so that the
// multiplexer can move on.
TEST_F(HwModulRunTest, WaitingTooLongForATrigger) {
    struct Case {
        bool multiplexed;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        ASSERT_TRUE(MakeModule(1));
        meas_settings::Trig(slot.active) = 2;
        feed->Endless(100000000);
        TestProcessor* p = Add(MakeProcessor(1, 200));
        ModuleWaitLimits limits;
        (c.multiplexed ? limits.multiplexedMaxSeconds : limits.triggerWaitMaxSeconds) = 0.1;
        module->SetMultiplexed(c.multiplexed);
        module->SetWaitLimits(limits);
        ASSERT_TRUE(End());
        ASSERT_TRUE(module->StartMeas());
        if (c.multiplexed) {
            ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
        } else {
            ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > 200; }));
            EXPECT_TRUE(module->IsThreadAlive());
        }
        module->FinishMeas();
        EXPECT_EQ(module->ReadingCount(), 0) << c.multiplexed;
        EXPECT_GE(p->timeouts.load(), 1) << c.multiplexed;
        module.reset();
    }
}

} // namespace

namespace {

// Reads a stream at a quarter of the module's rate and says so: the module
// calls it only at the steps where that stream has a sample.
class QuarterRateProcessor : public TestProcessor {
public:
    QuarterRateProcessor() {
        wantsStream = true;
        streamRate = 16384;
    }
    bool StepsWith(const SignalAnalysis::SampleCursor*& stepCursor) const override {
        stepCursor = cursor;
        return true;
    }
    void ProcessBlock() override {
        if (cursor) {
            if (!cursor->HasSample()) ++withoutSample;
            steps.push_back(modul ? modul->GetSpeedIndex() : 0);
        }
        TestProcessor::ProcessBlock();
    }
    std::atomic<int> withoutSample{0};
    std::vector<unsigned> steps;
};

} // namespace

TEST_F(HwModulRunTest, AProcessorOfItsStreamAloneIsCalledWhereTheStreamHasASample) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000);
    TestProcessor* every = Add(MakeProcessor(1, 1000000));
    QuarterRateProcessor* gated = Add(MakeProcessor<QuarterRateProcessor>(2, 1000000));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() >= 4; }));
    std::lock_guard lock(module->ModuleLock());
    const uint32_t blocks = module->GetBlockNumber();
    // The other processor still sees every step; the gated one a quarter of
    // them, each at a step where its stream has a sample.
    EXPECT_EQ(every->stepCalls.load(), uint64_t{blocks} * FeedSource::kSamples);
    EXPECT_EQ(gated->stepCalls.load(), uint64_t{blocks} * FeedSource::kSamples / 4);
    EXPECT_EQ(gated->withoutSample.load(), 0);
    ASSERT_FALSE(gated->steps.empty());
    for (size_t i = 0; i < gated->steps.size(); ++i) {
        ASSERT_EQ(gated->steps[i] % 4, 0u) << i;
        if (i > 0 && gated->steps[i] != 0) {
            ASSERT_EQ(gated->steps[i], gated->steps[i - 1] + 4) << i;
        }
    }
}

namespace {

// The module's audio monitor: in the engine its player is opened once for the
// selected channel with the module's rate and block, takes every measured
// block and goes at the end of the loop; the instrument makes none.
TEST_F(HwModulRunTest, TheAudioMonitorPlaysTheSelectedChannelInTheEngine) {
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "engine" : "instrument");
        testsupport::EnginePolicyScope policy(engine);
        auto sound = std::make_shared<stethotest::SoundLog>();
        SetSoundOutputFactory([sound] { return std::make_unique<stethotest::RecordingOutput>(sound); });
        ASSERT_TRUE(MakeModule(0));
        feed->Endless(100000);
        Add(MakeProcessor(1, 600));
        ASSERT_TRUE(End());
        module->AudioMonitor().SwitchOn(true);
        module->AudioMonitor().SelectChannel(0);
        ASSERT_TRUE(module->StartMeas());
        ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
        SetSoundOutputFactory(nullptr);
        // 600 samples need 5 blocks of 128.
        ASSERT_EQ(module->GetBlockNumber(), 5u);
        EXPECT_FALSE(module->AudioMonitor().HasPlayer());
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->inits, engine ? 1 : 0);
        EXPECT_EQ(sound->plays.load(), engine ? 5 : 0);
        EXPECT_EQ(sound->closes, engine ? 1 : 0);
        if (!engine) continue;
        EXPECT_EQ(sound->rate, 65536);
        EXPECT_EQ(sound->length, FeedSource::kSamples);
        EXPECT_FALSE(sound->stereo);
        EXPECT_FALSE(sound->repeats);
        ASSERT_EQ(sound->played.size(), 5u);
        // The ramp on channel 0 goes on from block to block.
        EXPECT_NE(sound->played[0], sound->played[4]);
    }
}

} // namespace

namespace {

// Takes readingsPerStart readings of `blocks` samples one after the other in
// each start, as a processor of several readings per start does.
class StartProcessor : public TestProcessor {
public:
    void ProcessBlock() override {
        TestProcessor::ProcessBlock();
        if (!finished && header.avgCount >= blocks) header.avgCount = 0;
    }
};

// Its first reading takes `blocks` samples, every later one of its start
// longer than the suite's bound.
class OwingProcessor : public TestProcessor {
public:
    void ProcessBlock() override {
        TestProcessor::ProcessBlock();
        if (finished || storedCount == 0 || header.avgCount < blocks) return;
        header.avgCount = 0;
        blocks = 100000000;
    }
};

// Stores its reading in progress every 100 samples: the buffer holds each
// such record back until a final one, or the end of the cycle, writes it.
class ProgressProcessor : public TestProcessor {
public:
    void ProcessBlock() override {
        TestProcessor::ProcessBlock();
        if (finished || header.avgCount % 100 != 0) return;
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        StoreReading(false, true);
    }
};

// The log's events that begin with `event`.
int EventCount(proctest::RecordingLog& log, const std::string& event) {
    std::lock_guard lock(log.lock);
    int n = 0;
    for (const std::string& e : log.Events())
        if (e.compare(0, event.size(), event) == 0) ++n;
    return n;
}

std::vector<std::string> StartLines(proctest::RecordingLog& log) {
    std::lock_guard lock(log.lock);
    std::vector<std::string> out;
    for (const std::string& line : log.lines)
        if (line.size() > 9 && line.compare(line.size() - 9, 9, "; started") == 0) out.push_back(line);
    return out;
}

// Blocks of 128 samples; a file source of a known length ends the run, so
// every count follows from the blocks measured. A reading starts with a block
// and its last sample lies in block start + ceil(samples / 128) - 1.
TEST_F(HwModulRunTest, TheMembersOfAReadingGroupStartTogether) {
    struct Member {
        uint32_t id;
        uint32_t samples;
        uint32_t perStart;
        int32_t group;
    };
    struct Case {
        const char* what;
        std::vector<Member> members;
        uint32_t groupPeriod;                   // blocks from one start of the group to the next
        std::vector<uint32_t> blockedIn;        // blocks of each period in which the first of
        size_t blockedMember;                   // members is refused, and whom it names
    };
    const Case cases[] = {
        // The pair starts every 5 blocks (the longer member's 600 samples);
        // the one in no group every 2. The shorter member is refused while
        // its partner still measures.
        {"a pair and one alone", {{1, 200, 1, 5}, {2, 600, 1, 5}, {3, 200, 1, 0}}, 5, {2, 3, 4}, 0},
        // Three readings of 200 samples per start hold the group for 5
        // blocks; the partner of 500 samples waits one block.
        {"three readings per start", {{1, 200, 3, 5}, {2, 500, 1, 5}}, 5, {4}, 1},
    };
    // The file's blocks as fast as they come.
    int32_t& playSpeed = InstrumentGlobals::Global().recPlaySpeed;
    const int32_t playSpeedBefore = playSpeed;
    playSpeed = 0;
    constexpr uint64_t kFrames = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeModule(1));
        feed->offline = true;
        feed->Endless(kFrames);
        std::vector<StartProcessor*> p;
        std::vector<std::unique_ptr<proctest::RecordingLog>> logs;
        for (const Member& m : c.members) {
            auto made = MakeProcessor<StartProcessor>(m.id, m.samples);
            made->SetReadingsPerStart(m.perStart);
            made->GetBuffer()->readingGroup = m.group;
            logs.push_back(std::make_unique<proctest::RecordingLog>());
            made->SetLog(logs.back().get());
            p.push_back(Add(std::move(made)));
        }
        ASSERT_TRUE(End());
        ASSERT_TRUE(module->StartMeas());
        ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
        const uint32_t blocks = module->GetBlockNumber();
        ASSERT_GE(blocks, 20u);
        auto count = [&](auto in) {
            int n = 0;
            for (uint32_t b = 0; b < blocks; ++b)
                if (in(b)) ++n;
            return n;
        };
        const int groupStarts = count([&](uint32_t b) { return b % c.groupPeriod == 0; });
        // Both members started at the same blocks, at the same times.
        EXPECT_EQ(EventCount(*logs[0], "started"), groupStarts);
        EXPECT_EQ(StartLines(*logs[0]), StartLines(*logs[1]));
        const SignalAnalysis::DataProcessor* other = p[1 - c.blockedMember];
        const std::string blocked =
            "Blocked by retrig group 5 meas " + std::to_string(other->GetBuffer()->ItemId());
        const int refusals = count([&](uint32_t b) {
            return std::find(c.blockedIn.begin(), c.blockedIn.end(), b % c.groupPeriod) != c.blockedIn.end();
        });
        EXPECT_EQ(EventCount(*logs[c.blockedMember], blocked), refusals);
        EXPECT_EQ(EventCount(*logs[1 - c.blockedMember], "Blocked by retrig group"), 0);
        if (c.members.size() == 3) {
            EXPECT_EQ(EventCount(*logs[2], "started"), count([](uint32_t b) { return b % 2 == 0; }));
            // A reading starts in each block where the pair or the one alone starts.
            EXPECT_EQ(module->ReadingCount(),
                      count([&](uint32_t b) { return b % 2 == 0 || b % c.groupPeriod == 0; }));
        } else {
            // Each start of the group is one reading of the module.
            EXPECT_EQ(module->ReadingCount(), groupStarts);
        }
        module->FinishMeas();
        module.reset();
    }
    playSpeed = playSpeedBefore;
}

// A stop-all ends the module's cycle: the reading in progress that its buffer
// held back is in the data file before the buffers close, a final reading
// already written is not written again, and a processor that still owes
// readings of its start goes on.
TEST_F(HwModulRunTest, TheCycleEndWritesTheReadingsHeldBack) {
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000000);
    // Never ends its reading: only its progress records reach the buffer.
    ProgressProcessor* progress = Add(MakeProcessor<ProgressProcessor>(1, 100000000));
    TestProcessor* finals = Add(MakeProcessor(2, 200));
    auto owing = MakeProcessor<OwingProcessor>(3, 200);
    owing->SetReadingsPerStart(3);
    OwingProcessor* owes = Add(std::move(owing));
    for (auto& b : buffers) ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(module->ModuleLock());
        return progress->GetBuffer()->recordCount >= 2 && finals->GetBuffer()->recordCount >= 1 &&
               owes->StoredCount() == 1;
    }));
    k2200::meas_cycle_requests().RequestStopAll(true);
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    k2200::meas_cycle_requests().RequestStopAll(false);

    auto recordsInFile = [&](uint32_t id) {
        auto reader = proctest::MakeTimeBuffer(id);
        EXPECT_TRUE(reader->Open(dir.Path().string(), "reader"));
        return reader->Index().Count();
    };
    EXPECT_EQ(recordsInFile(1), 1u) << "the reading in progress is written";
    EXPECT_TRUE(progress->IsFinished());
    EXPECT_EQ(recordsInFile(2), static_cast<size_t>(finals->GetBuffer()->recordCount)) << "no record twice";
    EXPECT_FALSE(owes->IsFinished()) << "its start goes on";
    EXPECT_EQ(owes->StoredCount(), 1);
    EXPECT_EQ(recordsInFile(3), 1u);
    module->FinishMeas();
}

} // namespace
