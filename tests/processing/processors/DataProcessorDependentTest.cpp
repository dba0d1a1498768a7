// Dependent processors: waiting for every source, passing on a source's error
// reading with the merged status, the aggregate state, the dependency log
// lines, and two sources stored from two module threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "processing/processors/DataProcessorDependent.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

// Sums the first value of its sources' readings.
class SumDependent : public DataProcessorDependent {
public:
    // Adds up the values kept by OnSourceStored and stores the sum as a finished reading. The
    // buffer's mutex covers both the write and the store, so no reader sees the new value under
    // the old header; it is recursive, so the store may lock it again.
    bool ProcessSources() override {
        ++computes;
        double sum = 0.0;
        for (double v : firstValues) sum += v;
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        buffer->GetData()[0] = sum;
        header.avgCount = 1;
        StoreReading(true, true);
        return true;
    }
    // Copies the value at the moment its source stores, so the sum needs no access to the source
    // buffers later. The index follows the order of the AddSource calls, and a newer record of the
    // same source replaces the older value.
    void OnSourceStored(size_t index) override {
        if (firstValues.size() <= index) firstValues.resize(index + 1);
        firstValues[index] = sourceBuffers[index]->GetData()[0];
    }
    void SetOwnErrorHandling(bool on) { ownErrorHandling = on; }
    // Atomic because the threaded test reaches ProcessSources from two module threads.
    std::atomic<int> computes{0};
    std::vector<double> firstValues;

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
};

class DependentTest : public ::testing::Test {
protected:
    // Binds two sources and the dependent one to a single module, then links them; AddSource
    // answers with the source's buffer. The ids 1, 2 and 3 return in the log lines, and the values
    // 1.5 and 2.0 add up to 3.5.
    void SetUp() override {
        scope.SaveIcpValues(false);
        ba = MakeTimeBuffer(1);
        bb = MakeTimeBuffer(2);
        bd = MakeTimeBuffer(3);
        ASSERT_TRUE(rig.Bind(a, ba.get()));
        ASSERT_TRUE(rig.Bind(b, bb.get()));
        ASSERT_TRUE(rig.Bind(d, bd.get()));
        a.value = 1.5;
        b.value = 2.0;
        ASSERT_EQ(d.AddSource(&a, {{0, 0}}), ba.get());
        ASSERT_EQ(d.AddSource(&b, {{0, 1}}), bb.get());
    }
    // Drives one source through a block. The dependent processor isn't run here: it works from
    // within the source's store, and tests call its AfterBlock themselves.
    void Run(BlockProcessor& p) {
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        p.ProcessBlock();
        p.AfterBlock();
    }
    testsupport::SettingsScope scope;
    Rig rig;
    // Declared before the processors, so the buffers are destroyed after the processors that point
    // to them.
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> ba, bb, bd;
    BlockProcessor a, b;
    SumDependent d;
};

TEST_F(DependentTest, ComputesOnceEverySourceHasANewRecord) {
    Run(a);
    EXPECT_EQ(d.computes, 0);
    Run(a);
    EXPECT_EQ(d.computes, 0) << "a second record of the same source is not enough";
    // Now both sources have a record newer than the last computation, so the store of b sets off
    // the sum in d.
    Run(b);
    EXPECT_EQ(d.computes, 1);
    EXPECT_EQ(bd->recordCount, 1);
    EXPECT_DOUBLE_EQ(bd->GetData()[0], 3.5);
    d.AfterBlock();
    EXPECT_TRUE(d.IsFinished());
    EXPECT_FALSE(d.IsBlocked());
}

TEST(DependentAlone, WithoutSourcesFinishedAndBlocked) {
    SumDependent d;
    d.AfterBlock();
    EXPECT_TRUE(d.IsFinished());
    EXPECT_TRUE(d.IsBlocked());
    EXPECT_FALSE(d.IsErrorReading());
    EXPECT_TRUE(d.IsWaitingForTrigger());
    EXPECT_EQ(d.GetLeadingProcessor(), &d);
    // A null source and a processor without a buffer are both refused with null, and neither is
    // counted as a source.
    EXPECT_EQ(d.AddSource(nullptr, {}), nullptr);
    BlockProcessor unbound;
    EXPECT_EQ(d.AddSource(&unbound, {}), nullptr);
    EXPECT_EQ(d.SourceCount(), 0u);
}

TEST_F(DependentTest, SourceErrorBecomesOneStatusRecordWithMergedBits) {
    rig.module.flags.overload[0] = true;
    Run(a);  // an overload ends a's reading with a status reading
    // Both sources share the module, so the flag is cleared before b runs; otherwise b would end
    // with an overload as well.
    rig.module.flags.overload[0] = false;
    ASSERT_TRUE(a.IsErrorReading());
    ASSERT_TRUE(ba->CurrentHeader().status & k2200::MS_OVERLOAD_CH1);
    Run(b);
    // One faulty source is enough to replace the computation by a status record, even though b
    // delivered a good value.
    EXPECT_EQ(d.computes, 0);
    ASSERT_EQ(bd->recordCount, 1);
    EXPECT_TRUE(bd->CurrentHeader().status & k2200::MS_OVERLOAD_CH1) << "kept from the source";
    EXPECT_TRUE(d.IsErrorReading());
    d.AfterBlock();
    EXPECT_EQ(bd->recordCount, 1) << "one status record only";
}

TEST_F(DependentTest, ErrorPassedOnByAfterBlockWhileWaiting) {
    rig.module.flags.overload[0] = true;
    Run(a);
    rig.module.flags.overload[0] = false;
    // Source b never stores in this test, so the error must get through AfterBlock; the second
    // call shows that the same error isn't passed on twice.
    d.AfterBlock();
    ASSERT_EQ(bd->recordCount, 1);
    EXPECT_TRUE(bd->CurrentHeader().status & k2200::MS_OVERLOAD_CH1);
    d.AfterBlock();
    EXPECT_EQ(bd->recordCount, 1);
}

TEST_F(DependentTest, OwnErrorHandlingComputesAnyway) {
    d.SetOwnErrorHandling(true);
    rig.module.flags.overload[0] = true;
    Run(a);
    rig.module.flags.overload[0] = false;
    // With its own error handling the dependent processor gets its ProcessSources call although a
    // ended with an error reading, and must cope with that itself.
    Run(b);
    EXPECT_EQ(d.computes, 1);
}

TEST_F(DependentTest, DependencyLogLines) {
    RecordingLog log;
    auto be = MakeTimeBuffer(4);
    SumDependent e;
    ASSERT_TRUE(rig.Bind(e, be.get()));
    e.SetLog(&log);
    // Builds a chain: e depends on d, which depends on a and b. Only d is a direct source of e; a
    // is found by searching through d.
    ASSERT_NE(e.AddSource(&d, {}), nullptr);
    EXPECT_TRUE(e.IsDependentOn(&d));
    EXPECT_TRUE(e.IsDependentOn(&a));
    EXPECT_FALSE(e.IsDependentOn(&e));
    // Each positive answer writes one line with the id of the processor found; the question about
    // e itself writes none.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Is dependent on 3 (direct)", "Is dependent on 1 (indirect)"}));
    // The search goes down through d to its first source, a, which depends on nothing.
    EXPECT_EQ(e.FindIndependentSource(), &a);
}

// Two module threads store the two sources; the dependent's listener is
// serialised and takes the locks in one order (run under ThreadSanitizer).
TEST(ProcessorDependentThreads, TwoSourcesFromTwoThreads) {
    testsupport::SettingsScope scope;
    scope.SaveIcpValues(false);
    // Each processor has a module of its own, so the two feeding threads hold different module
    // locks and meet only in d.
    Rig rigA, rigB, rigD;
    auto ba = MakeTimeBuffer(1), bb = MakeTimeBuffer(2), bd = MakeTimeBuffer(3);
    BlockProcessor a, b;
    SumDependent d;
    ASSERT_TRUE(rigA.Bind(a, ba.get()));
    ASSERT_TRUE(rigB.Bind(b, bb.get()));
    ASSERT_TRUE(rigD.Bind(d, bd.get()));
    d.AddSource(&a, {{0, 0}});
    d.AddSource(&b, {{0, 1}});
    constexpr int kRounds = 500;
    auto feed = [](BlockProcessor& p, FakeModule& m) {
        for (int i = 0; i < kRounds; ++i) {
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&m);
            // The module's lock is held while the block is processed, so d is called from the
            // source's store with that lock taken. Two threads thus enter d holding different
            // locks, which is the case where a wrong lock order could block both.
            std::lock_guard<std::recursive_mutex> moduleLock(m.Lock());
            p.ProcessBlock();
            p.AfterBlock();
            m.Advance(1024);
        }
    };
    std::thread ta(feed, std::ref(a), std::ref(rigA.module));
    std::thread tb(feed, std::ref(b), std::ref(rigB.module));
    ta.join();
    tb.join();
    // How often the sources pair up depends on the threads' timing. If a finished all 500 rounds
    // before b began, b's first record would complete a pair and its later ones would wait, giving
    // a single computation.
    EXPECT_GT(d.computes, 0);
    // Each computation uses up a new record of both sources, so there can't be more than one per
    // round.
    EXPECT_LE(d.computes, kRounds);
    std::lock_guard<std::recursive_mutex> guard(bd->Mutex());
    // No flags are set here, so no status records arise and every record of d comes from one
    // computation.
    EXPECT_EQ(bd->recordCount, d.computes.load());
}

} // namespace
