// The live status of a measuring device: phases, the error latch, the log
// lines, the published 33-byte block, and writers racing a reader that holds
// the lock.
#include "settings/instrument/InstrumentStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/time/FileTime.h"
#include "tests/settings/fakes/RecordingStatusSink.h"
#include "tests/support/AppLogCapture.h"

using settingstest::RecordingStatusSink;
using testsupport::AppLogCapture;

namespace {

// Adding the comparison result counts a line once, however often it holds the part. The match is a
// plain substring search, so a part must be long enough to exclude its neighbours: "DEV1: overload
// ac 0" does not match "DEV1: overload ac ok 0".
size_t count_lines(const AppLogCapture& log, const std::string& part) {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.find(part) != std::string::npos;
    return n;
}

int32_t phase_of(const InstrumentStatus& s) {
    int32_t phase;
    uint32_t left, start;
    int64_t init;
    s.GetState(phase, left, start, init);
    return phase;
}

class StatusTest : public ::testing::Test {
protected:
    // "DEV1", the last argument, is the prefix that the expected log lines of these tests start
    // with. Init also leaves the changed mark set, so tests that watch for changes have to drain
    // it first.
    StatusTest() { status.Init(true, 1, "Board 1", "DEV1"); }
    // The factory is process-wide, and PublishedBlock installs one that refers to its own locals.
    // Resetting it here covers an ASSERT that returns before the test's own reset, so a later test
    // cannot call into those dead locals.
    ~StatusTest() override { SetStatusBlockSinkFactory(nullptr); }
    InstrumentStatus status;
};

TEST_F(StatusTest, ErrorLatch) {
    AppLogCapture log;
    status.SetError(17, false, "");
    // The first error is latched: with 17 still held, this call changes neither the code nor the
    // flag and writes no log line.
    status.SetError(2, true, "later");
    EXPECT_EQ(status.GetErrorCode(), 17);
    EXPECT_FALSE(status.GetErrorFlag());
    EXPECT_EQ(count_lines(log, "DEV1: error (17)"), 1u);
    EXPECT_EQ(count_lines(log, "error (2)"), 0u);
    status.ClearError();
    status.ClearError();
    EXPECT_EQ(count_lines(log, "DEV1: ok"), 1u);
    EXPECT_EQ(status.GetErrorCode(), 0);
    status.SetError(4, true, "rate");
    EXPECT_EQ(status.GetErrorCode(), 4);
    EXPECT_TRUE(status.GetErrorFlag());
    EXPECT_EQ(status.GetErrorText(), "rate");
    status.ClearError();
    // Flag and text stay after the clear.
    EXPECT_EQ(status.GetErrorText(), "rate");
}

TEST_F(StatusTest, ChangedMark) {
    // TakeChanged returns the mark and resets it, so the first call sees what Init left and the
    // second sees nothing.
    EXPECT_TRUE(status.TakeChanged());
    EXPECT_FALSE(status.TakeChanged());
    status.SetReadingsCount(5);
    EXPECT_FALSE(status.TakeChanged());
    EXPECT_EQ(status.GetReadingsCount(), 5);
    status.SetBatteryLevel(-1);
    EXPECT_FALSE(status.TakeChanged());
    status.SetBatteryLevel(40);
    EXPECT_TRUE(status.TakeChanged());
    status.SetWaitingForTrigger(true);
    EXPECT_TRUE(status.TakeChanged());
    status.SetWaitingForTrigger(true);
    EXPECT_FALSE(status.TakeChanged());
    status.SetWaitingForRetrigger(true, 100);
    EXPECT_TRUE(status.TakeChanged());
    status.SetWaitingForRetrigger(true, 100);
    EXPECT_FALSE(status.TakeChanged());
    // Switching the wait off is a change, but the time passed with it is not stored: 300 is
    // dropped and 100 from the earlier call remains.
    status.SetWaitingForRetrigger(false, 300);
    EXPECT_TRUE(status.TakeChanged());
    EXPECT_EQ(status.GetRetriggerTime(), 100);
}

TEST_F(StatusTest, ChannelFlagsLogOnChange) {
    AppLogCapture log;
    status.SetIcpError(2, true);
    status.SetIcpError(2, true);
    EXPECT_EQ(count_lines(log, "DEV1: icp err 2"), 1u);
    EXPECT_TRUE(status.AnyIcpError());
    status.SetIcpError(2, false);
    EXPECT_EQ(count_lines(log, "DEV1: icp ok 2"), 1u);
    EXPECT_FALSE(status.AnyIcpError());
    status.SetAcOverload(0, true);
    status.SetAcOverload(0, false);
    status.SetDcOverload(3, true);
    EXPECT_EQ(count_lines(log, "DEV1: overload ac 0"), 1u);
    EXPECT_EQ(count_lines(log, "DEV1: overload ac ok 0"), 1u);
    EXPECT_EQ(count_lines(log, "DEV1: overload dc 3"), 1u);
    // Channels outside 0-3 are ignored.
    log.Clear();
    status.SetIcpError(4, true);
    status.SetAcOverload(-1, true);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(status.AnyIcpError());
}

TEST_F(StatusTest, NonRealTime) {
    AppLogCapture log;
    status.SetNonRealTime(false);
    EXPECT_TRUE(log.Lines().empty());
    status.SetNonRealTime(true);
    status.SetNonRealTime(true);
    status.SetNonRealTime(false);
    EXPECT_EQ(count_lines(log, "DEV1: error nonRT"), 1u);
    EXPECT_EQ(count_lines(log, "DEV1: RT"), 1u);
}

TEST_F(StatusTest, Phases) {
    EXPECT_EQ(phase_of(status), InstrumentStatus::kRunning);
    status.BeginSetup();
    EXPECT_TRUE(status.IsSetupStarted());
    EXPECT_EQ(phase_of(status), InstrumentStatus::kSetup);

    status.BeginInitialisation(50'000'000);
    // Five steps of 10,000,000 use up the 50,000,000 exactly. The mark is then drained so that the
    // next check sees the effect of the sixth step alone.
    for (int i = 0; i < 5; ++i) status.ElapseInitialisation(10'000'000);
    status.TakeChanged();
    // A step at zero still raises the mark, and the remainder stays at 0 instead of going to
    // -10,000,000. The phase stays kInitialising: reaching zero does not by itself move it on.
    status.ElapseInitialisation(10'000'000);
    EXPECT_TRUE(status.TakeChanged());
    int32_t phase;
    uint32_t left, start;
    int64_t init;
    status.GetState(phase, left, start, init);
    EXPECT_EQ(init, 0);
    EXPECT_EQ(phase, InstrumentStatus::kInitialising);

    // The first value becomes the start, and later calls move what is left: 100, 40, 70 gives
    // start 100 and left 70, so left may rise again.
    status.SetReadingBuffer(100);
    status.SetReadingBuffer(40);
    status.SetReadingBuffer(70);
    status.GetState(phase, left, start, init);
    EXPECT_EQ(start, 100u);
    EXPECT_EQ(left, 70u);
    // Left is capped at the start: 150 against a start of 100 reads as 100.
    status.SetReadingBuffer(150);
    status.GetState(phase, left, start, init);
    EXPECT_EQ(left, 100u);

    // Stopping is sticky against the countdown, the speed wait and running.
    status.SetStopping();
    status.SetRunning();
    status.ElapseInitialisation(1);
    status.SetWaitingForSpeed();
    EXPECT_EQ(phase_of(status), InstrumentStatus::kStopping);
    status.SetFinishingAveraging();
    EXPECT_EQ(phase_of(status), InstrumentStatus::kFinishingAveraging);
    status.SetDeviceStatus(11);
    EXPECT_EQ(phase_of(status), 11);
}

// After the user's stop the later phase changes keep the terminated state
// until a new set-up begins.
TEST_F(StatusTest, TerminatedHoldsUntilTheNextSetUp) {
    AppLogCapture log;
    status.SetRunning();
    status.SetTerminated();
    EXPECT_TRUE(status.IsTerminated());
    EXPECT_EQ(count_lines(log, "DEV1: user terminated"), 1u);
    status.TakeChanged();
    status.SetStopping();
    status.BeginInitialisation(10);
    status.SetWaitingForSpeed();
    status.SetFinishingAveraging();
    status.SetReadingBuffer(5);
    // The phase is still the one in force when the user stopped, and the five calls above raised
    // no mark.
    EXPECT_EQ(phase_of(status), InstrumentStatus::kRunning);
    EXPECT_FALSE(status.TakeChanged());
    status.BeginSetup();
    EXPECT_FALSE(status.IsTerminated());
    status.SetRunning();
    EXPECT_EQ(phase_of(status), InstrumentStatus::kRunning);
    status.SetStopping();
    EXPECT_EQ(phase_of(status), InstrumentStatus::kStopping);
}

TEST_F(StatusTest, BusyAndStopRequestedMarkChanges) {
    struct Case {
        void (InstrumentStatus::*set)(bool);
        bool (InstrumentStatus::*get)() const;
    };
    for (const Case c : {Case{&InstrumentStatus::SetBusy, &InstrumentStatus::IsBusy},
                         Case{&InstrumentStatus::SetStopRequested, &InstrumentStatus::IsStopRequested}}) {
        // Init, run by the fixture or at the end of the previous case, leaves the mark set.
        // Without draining it, the first TakeChanged below would be true even if the setter did
        // nothing.
        status.TakeChanged();
        (status.*c.set)(true);
        EXPECT_TRUE((status.*c.get)());
        EXPECT_TRUE(status.TakeChanged());
        (status.*c.set)(true);
        EXPECT_FALSE(status.TakeChanged());
        (status.*c.set)(false);
        EXPECT_FALSE((status.*c.get)());
        EXPECT_TRUE(status.TakeChanged());
        (status.*c.set)(true);
        status.Init(true, 1, "Board 1", "DEV1");
        EXPECT_FALSE((status.*c.get)());
    }
}

TEST_F(StatusTest, InitClearsEverything) {
    status.SetError(5, false, "");
    status.SetBatteryLevel(30);
    status.SetStoreFailed(true);
    status.SetStopping();
    int32_t retrigger = 4;
    status.SetTriggerReferences(nullptr, &retrigger, nullptr);
    status.Init(false, 2, "Rec", "REC");
    EXPECT_EQ(status.GetErrorCode(), 0);
    EXPECT_EQ(status.GetBatteryLevel(), -1);
    EXPECT_FALSE(status.IsStoreFailed());
    EXPECT_EQ(phase_of(status), InstrumentStatus::kRunning);
    EXPECT_EQ(status.GetRetrigger(), nullptr);
    // IsActive is true although false was passed as the first argument of Init, so that argument
    // does not decide it.
    EXPECT_TRUE(status.IsActive());
    EXPECT_EQ(status.GetId(), "REC");
    EXPECT_TRUE(status.TakeChanged());
}

TEST_F(StatusTest, PublishedBlock) {
    auto sink = std::make_shared<RecordingStatusSink>();
    int32_t card = -1;
    SetStatusBlockSinkFactory([&](int32_t number) {
        card = number;
        return sink;
    });
    k2200::FileTime before = 0;
    k2200::get_local_filetime(before);
    status.Init(true, 7, "Board", "B7");
    EXPECT_EQ(card, 7);
    ASSERT_EQ(sink->Blocks().size(), 1u);
    // These five changes are held back rather than lost: each sets a different byte, and the block
    // sent by the next SetError carries them together.
    status.SetIcpError(1, true);
    status.SetAcOverload(3, true);
    status.SetDcOverload(0, true);
    status.SetWaitingForTrigger(true);
    status.SetNonRealTime(true);
    // Only error changes publish.
    EXPECT_EQ(sink->Blocks().size(), 1u);
    // Four different bytes make the order visible: the code is laid out low byte first, 04 03 02
    // 01, at bytes 12 to 15.
    status.SetError(0x01020304, false, "");
    ASSERT_EQ(sink->Blocks().size(), 2u);
    const StatusBlockSink::Block b = sink->Blocks().back();
    EXPECT_EQ(b[0], 33);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 0);
    int64_t time = 0;
    for (int i = 7; i >= 0; --i) time = (time << 8) | b[4 + static_cast<size_t>(i)];
    EXPECT_GE(time, before);
    const std::array<uint8_t, 21> rest = {0x04, 0x03, 0x02, 0x01,  // error code
                                          0, 1, 0, 0,              // ICP errors
                                          1, 0, 0, 0,              // flags: waiting for trigger
                                          0, 0, 0, 1,              // AC overload
                                          1, 0, 0, 0,              // DC overload
                                          1};                      // not real time
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), b.begin() + 12));
    status.ClearError();
    EXPECT_EQ(sink->Blocks().size(), 3u);
    EXPECT_EQ(sink->Blocks().back()[12], 0);

    // Without a factory the block is dropped at the next Init.
    SetStatusBlockSinkFactory(nullptr);
    status.Init(true, 7, "Board", "B7");
    status.SetError(3, false, "");
    EXPECT_EQ(sink->Blocks().size(), 3u);
}

// Device, source and module threads write while the display holds the lock
// and reads; run under ThreadSanitizer by scripts/sanitize.
TEST(InstrumentStatusThreads, WritersAgainstAReaderHoldingTheLock) {
    InstrumentStatus status;
    auto sink = std::make_shared<RecordingStatusSink>();
    SetStatusBlockSinkFactory([sink](int32_t) { return sink; });
    status.Init(true, 0, "Board", "T");
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; !stop.load() && i < 3000; ++i) {
                status.SetIcpError(i % 4, (i + w) % 2 == 0);
                status.SetReadingsCount(i);
                status.SetBatteryLevel(i % 100);
                status.ElapseInitialisation(1);
                status.SetReadingBuffer(static_cast<uint32_t>(i));
                // At i = 0, 350 and 700 this condition and the next both hold, so the error is set
                // and cleared in one pass.
                if (i % 50 == 0) status.SetError(20, false, "");
                if (i % 70 == 0) status.ClearError();
            }
        });
    }
    int reads = 0;
    for (int i = 0; i < 300; ++i) {
        // Holding the lock makes the calls up to Unlock one consistent view. TakeChanged, GetState
        // and SetBatteryLevel run on the thread that already holds it, so none of them may block
        // on it.
        status.Lock();
        if (status.TakeChanged()) {
            int32_t phase;
            uint32_t left, start;
            int64_t init;
            status.GetState(phase, left, start, init);
            EXPECT_LE(left, start);
            if (status.GetBatteryLevel() >= 0) status.SetBatteryLevel(-1);
            ++reads;
        }
        status.Unlock();
        std::this_thread::yield();
    }
    stop = true;
    // The writers use status and stop by reference, so they must have ended before these locals go
    // and before the sink is read.
    for (auto& t : writers) t.join();
    SetStatusBlockSinkFactory(nullptr);
    // Init leaves the mark set and this thread alone takes it, so at least one read is certain;
    // zero would mean that the check in the loop never ran.
    EXPECT_GT(reads, 0);
    for (const auto& block : sink->Blocks()) EXPECT_EQ(block[0], 33);
}

} // namespace
