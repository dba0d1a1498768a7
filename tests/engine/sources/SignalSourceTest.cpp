#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "settings/instrument/InstrumentStatus.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "system/power/PowerUpTimeMark.h"
#include "tests/engine/sources/TestSource.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace enginetest;

namespace {

class SourceTest : public ::testing::Test {
protected:
    SourceTest() {
        clock = std::make_shared<FakeClock>();
        source.SetClock(clock);
        source.SetStatus(&status);
    }
    ~SourceTest() override { ModuleSettings::Global() = ModuleSettings(); }

    bool NonRealTime() const { return status.GetBlock().nonRealTime != 0; }

    std::shared_ptr<FakeClock> clock;
    InstrumentStatus status;
    TestSource source;
};

} // namespace

TEST_F(SourceTest, RingSizing) {
    struct Case {
        uint32_t blockBytes, ringBytes, rtMin, rtMax;
        uint32_t blocks, effectiveRtMax;
    };
    const Case cases[] = {
        {31744, 25000000, 1000, 2000, 790, 2000},
        {1000, 15000, 0, 0, 18, 19000},
        {4, 0, 0, 0, 3, 16},
        // A block of 0 bytes (a damaged setup) must not divide by zero.
        {0, 25000000, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        source.AllocBlocks(c.blockBytes, c.ringBytes, c.rtMin, c.rtMax);
        EXPECT_EQ(source.GetBlockCount(), c.blocks) << c.blockBytes;
        EXPECT_EQ(source.GetBlockBytes(), c.blockBytes);
        EXPECT_EQ(source.GetRtMin(), c.rtMin);
        EXPECT_EQ(source.GetRtMax(), c.effectiveRtMax);
        EXPECT_EQ(source.GetFilled(), 0);
        EXPECT_EQ(source.blocks.size(), c.blocks);
    }
}

TEST_F(SourceTest, RingIsKeptWhileItsGeometryStays) {
    source.AllocBlocks(8, 80, 0, 0);
    source.blocks[1][3] = 0x77;
    const uint8_t* before = source.blocks[1].data();
    source.AllocBlocks(8, 87, 5, 6);  // same count and length
    EXPECT_EQ(source.blocks[1][3], 0x77);
    EXPECT_EQ(source.blocks[1].data(), before);
    source.AllocBlocks(16, 80, 0, 0);
    EXPECT_EQ(source.blocks[1][3], 0);
}

TEST_F(SourceTest, ConsumerDrainsEveryBlockAfterTheThreadEnded) {
    struct Case {
        TestSource::End end;
        bool endOfData;
    };
    for (const Case c : {Case{TestSource::End::Finished, true}, Case{TestSource::End::ReadError, false},
                         Case{TestSource::End::Silent, false}}) {
        InstrumentStatus st;
        TestSource s;
        s.SetClock(clock);
        s.SetStatus(&st);
        s.limit = 5;
        s.end = c.end;
        ASSERT_TRUE(s.StartTransfer(0));
        ASSERT_TRUE(s.WaitThreadEnd());
        EXPECT_EQ(s.stopCalls, 1);
        for (uint32_t i = 0; i < 5; ++i) {
            uint8_t* data = nullptr;
            uint32_t length = 0;
            ASSERT_TRUE(s.GetNextBlock(data, length)) << i;
            EXPECT_EQ(length, 16u);
            EXPECT_EQ(TestSource::Number(data), i);
        }
        uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(s.GetNextBlock(data, length));
        st.Lock();
        EXPECT_EQ(st.IsEndOfData(), c.endOfData);
        st.Unlock();
    }
}

TEST_F(SourceTest, BlockFilledWhileTheConsumerWaitsIsNotLost) {
    source.gated = true;
    source.limit = 1;
    // The first time the consumer waits for data, the reader fills its last
    // block and ends.
    std::atomic<bool> released{false};
    clock->onWait = [&](plat::Event& event) {
        if (&event == &source.dataReady && !released.exchange(true)) {
            source.Allow(2);
            source.WaitThreadEnd();
        }
    };
    ASSERT_TRUE(source.StartTransfer(0));
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source.GetNextBlock(data, length));
    EXPECT_EQ(TestSource::Number(data), 0u);
    EXPECT_FALSE(source.GetNextBlock(data, length));
    EXPECT_TRUE(clock->Waited(SignalSource::kConsumerWaitMs));
}

TEST_F(SourceTest, NoBlockAfterAStop) {
    source.limit = 4;
    ASSERT_TRUE(source.StartTransfer(0));
    ASSERT_TRUE(source.WaitThreadEnd());
    EXPECT_EQ(source.GetFilled(), 4);
    source.StopTransfer();
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(source.GetNextBlock(data, length));
    EXPECT_TRUE(source.IsStopped());
}

TEST_F(SourceTest, StopReleasesAReaderWaitingOnAFullRing) {
    source.ringBytes = 0;  // three blocks, two of them fillable
    ASSERT_TRUE(source.StartTransfer(0));
    ASSERT_TRUE(source.WaitFilled(2));
    EXPECT_TRUE(testsupport::Eventually([&] { return clock->Waited(SignalSource::kFullRingWaitMs); }));
    EXPECT_EQ(source.GetFilled(), 2);
    source.StopTransfer();
    EXPECT_FALSE(source.IsThreadAlive());
    EXPECT_TRUE(clock->Waited(SignalSource::kStopPollMs) || source.fullCalls > 0);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(source.GetNextBlock(data, length));
}

TEST_F(SourceTest, FullRingEndsTheReadingWhenTheKindCannotWait) {
    source.ringBytes = 0;
    source.waitWhenFull = false;
    ASSERT_TRUE(source.StartTransfer(0));
    ASSERT_TRUE(source.WaitThreadEnd());
    EXPECT_EQ(source.GetFilled(), 2);
    EXPECT_EQ(source.fullCalls, 1);
    EXPECT_EQ(source.produced, 2u);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source.GetNextBlock(data, length));
    ASSERT_TRUE(source.GetNextBlock(data, length));
    EXPECT_EQ(TestSource::Number(data), 1u);
    EXPECT_FALSE(source.GetNextBlock(data, length));
}

TEST_F(SourceTest, NotRealTimeHysteresis) {
    struct Case {
        uint32_t rtMin, rtMax;
        std::vector<bool> lagging;  // after each of 8 takes (queued 70, 60, ... 0 bytes)
    };
    const Case cases[] = {
        {25, 50, {true, true, true, true, true, false, false, false}},
        // Equal values change nothing.
        {30, 70, {false, false, false, false, false, false, false, false}},
        {60, 60, {true, true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        InstrumentStatus st;
        TestSource s;
        s.SetClock(clock);
        s.SetStatus(&st);
        s.blockBytes = 10;
        s.ringBytes = 100;
        s.rtMinBytes = c.rtMin;
        s.rtMaxBytes = c.rtMax;
        s.limit = 8;
        ASSERT_TRUE(s.StartTransfer(0));
        ASSERT_TRUE(s.WaitThreadEnd());
        for (size_t i = 0; i < 8; ++i) {
            uint8_t* data = nullptr;
            uint32_t length = 0;
            ASSERT_TRUE(s.GetNextBlock(data, length));
            EXPECT_EQ(s.GetQueuedBytes(), (7 - i) * 10);
            EXPECT_EQ(s.IsLagging(), c.lagging[i]) << c.rtMin << "/" << c.rtMax << " take " << i;
            EXPECT_EQ(st.GetBlock().nonRealTime != 0, c.lagging[i]) << i;
        }
    }
}

TEST_F(SourceTest, EmptyRingClearsNotRealTime) {
    source.blockBytes = 10;
    source.ringBytes = 100;
    source.rtMinBytes = 0;  // the hysteresis alone never clears it
    source.rtMaxBytes = 30;
    source.gated = true;
    source.limit = 5;
    source.Allow(5);
    ASSERT_TRUE(source.StartTransfer(0));
    ASSERT_TRUE(source.WaitFilled(5));
    uint8_t* data = nullptr;
    uint32_t length = 0;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(source.GetNextBlock(data, length));
    EXPECT_TRUE(source.IsLagging());
    EXPECT_TRUE(NonRealTime());
    // The next call finds the ring empty while the reader still runs.
    clock->onWait = [&](plat::Event&) { source.Allow(6); };
    EXPECT_FALSE(source.GetNextBlock(data, length));
    EXPECT_FALSE(source.IsLagging());
    EXPECT_FALSE(NonRealTime());
}

TEST_F(SourceTest, StopWithoutAThreadOnlySetsTheFlags) {
    source.StopReading();
    EXPECT_TRUE(source.IsStopped());
    EXPECT_FALSE(source.IsThreadAlive());
    EXPECT_TRUE(source.dataReady.IsSet());
    EXPECT_TRUE(source.spaceFree.IsSet());
}

TEST_F(SourceTest, FailedReadingStartSkipsTheLoop) {
    source.startOk = false;
    ASSERT_TRUE(source.StartTransfer(0));
    ASSERT_TRUE(source.WaitThreadEnd());
    EXPECT_EQ(source.produced, 0u);
    EXPECT_EQ(source.stopCalls, 0);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(source.GetNextBlock(data, length));
}

TEST_F(SourceTest, RecordSettingsCheck) {
    struct Case {
        const char* what;
        void (*change)(TestSource&, k2200::SignalSourceSettings&);
        bool accepted;
    };
    const Case cases[] = {
        {"all available", [](TestSource&, k2200::SignalSourceSettings&) {}, true},
        {"rate refused", [](TestSource& s, k2200::SignalSourceSettings& r) { s.badRate = r.fs; }, false},
        {"AC 3 off, not used", [](TestSource& s, k2200::SignalSourceSettings&) { s.noAc = 2; }, true},
        {"AC 3 used", [](TestSource& s, k2200::SignalSourceSettings& r) { s.noAc = 2; r.acEnabled[2] = true; }, false},
        {"DC 4 used", [](TestSource& s, k2200::SignalSourceSettings& r) { s.noDc = 3; r.dcEnabled[3] = true; }, false},
        {"tacho unused", [](TestSource& s, k2200::SignalSourceSettings&) { s.tachoOk = false; }, true},
        {"tacho used", [](TestSource& s, k2200::SignalSourceSettings& r) { s.tachoOk = false; r.tachoEnabled = true; }, false},
    };
    for (const Case& c : cases) {
        TestSource s;
        k2200::SignalSourceSettings r;
        c.change(s, r);
        EXPECT_EQ(s.SetRecordSettings(r), c.accepted) << c.what;
    }
}

TEST_F(SourceTest, BaseAnswers) {
    EXPECT_EQ(source.GetKind(), "LIVE");
    EXPECT_EQ(source.GetName(), "LIVE");
    EXPECT_EQ(source.GetId(), "LIVE");
    EXPECT_EQ(source.GetDeviceKey(), std::make_pair(false, 0u));
    EXPECT_TRUE(source.IsOffline());
    EXPECT_FALSE(source.IsBoard());
    EXPECT_EQ(source.GetBlockLen(), 32768u);
    for (uint32_t len : {32768u, 65536u, 196608u}) EXPECT_TRUE(source.IsBlockLenSupported(len));
    for (uint32_t len : {0u, 16384u, 131072u, 32769u}) EXPECT_FALSE(source.IsBlockLenSupported(len));
    source.icpSettling = 1;
    EXPECT_FALSE(source.Init(nullptr));
    EXPECT_EQ(source.icpSettling, 0);
}

TEST_F(SourceTest, PowerUpWaitSleepsOnlyWithinTheSettlingTime) {
    clock->ticks = 3000;
    utils::PowerUpTimeMark::Set(1000);
    EXPECT_EQ(source.WaitForPowerUp(), 3000u);
    EXPECT_TRUE(clock->Waited(3000));
    clock->ticks = 6000;
    EXPECT_EQ(source.WaitForPowerUp(), 0u);
    utils::PowerUpTimeMark::Set(0);
}

TEST(SignalSourceRawDump, NameCarriesTheSourceAndTheTime) {
    plat::SystemTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 4;
    t.hour = 5;
    t.minute = 6;
    t.second = 7;
    EXPECT_EQ(SignalSource::RawDumpName("Board 1", t), "Data_Board_1_2026_03_04_05_06_07.bin");
    EXPECT_EQ(SignalSource::RawDumpName("a/b\\c:..", t), "Data_a_b_c____2026_03_04_05_06_07.bin");
    EXPECT_NE(SignalSource::RawDumpName("Board 1", t), SignalSource::RawDumpName("Board 2", t));
}

TEST_F(SourceTest, RawDumpHoldsExactlyTheFilledBlocks) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "bin");
    AppPaths::Init((dir.Path() / "work").string(), (dir.Path() / "bin" / "prog").string());
    std::filesystem::create_directories(AppPaths::LogDir());
    ModuleSettings::Global().log.logData = true;

    TestSource second("Board 2");
    second.SetClock(clock);
    TestSource first("Board 1");
    first.SetClock(clock);
    first.limit = 3;
    second.limit = 2;
    ASSERT_TRUE(first.StartTransfer(0));
    ASSERT_TRUE(second.StartTransfer(0));
    ASSERT_TRUE(first.WaitThreadEnd());
    ASSERT_TRUE(second.WaitThreadEnd());
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(first.GetNextBlock(data, length));  // one taken, two never taken

    ASSERT_FALSE(first.GetRawPath().empty());
    ASSERT_FALSE(second.GetRawPath().empty());
    EXPECT_NE(first.GetRawPath(), second.GetRawPath());
    EXPECT_NE(first.GetRawPath().find("Data_Board_1_"), std::string::npos);
    std::ifstream in(first.GetRawPath(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 3u * 16);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(TestSource::Number(bytes.data() + 16 * i), i);
    EXPECT_EQ(std::filesystem::file_size(second.GetRawPath()), 2u * 16);
}
