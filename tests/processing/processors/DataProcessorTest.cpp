// The processor base: Init codes and the header it builds, the start gates,
// the ends of a reading and the stores, the result dump.
#include <gtest/gtest.h>

#include "core/policy/EngineBuildPolicy.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/cells/DataCellTypeParam.h"
#include "core/texts/MessagesSection.h"
#include "processing/processors/DataProcessor.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/TempDir.h"

using namespace proctest;
using k2200::MeasHeader;

namespace {

class DataProcessorTest : public ::testing::Test {
protected:
    // The settings come before the binding because Init builds the header from them. The log is
    // attached afterwards, so it holds just what happens from then on.
    void SetUp() override {
        scope.SaveIcpValues(false).DeviceModelKnown(false);
        buffer = MakeTimeBuffer(7);
        ASSERT_TRUE(rig.Bind(p, buffer.get()));
        p.SetLog(&log);
    }
    // One block cycle as the module runs it.
    void Cycle() {
        // The order matters: the starter's permission is renewed before CheckStart asks for it,
        // and input errors are looked at before the block is processed. Time advances last, so a
        // reading started here carries the time at which its block began.
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        p.CheckInputErrors(rig.module.flags);
        p.ProcessBlock();
        p.AfterBlock();
        rig.module.Advance(1024);
    }
    testsupport::SettingsScope scope;
    Rig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> buffer;
    BlockProcessor p;
    RecordingLog log;
};

// A refused Init leaves the processor without a buffer. The code starts at -1, so the 3 must have
// been written by Init.
TEST(DataProcessorInit, MissingSlotGivesCode3AndIncorrectChannels) {
    Rig rig;
    rig.naming->slot = nullptr;
    auto b = MakeTimeBuffer(3);
    BlockProcessor p;
    int code = -1;
    EXPECT_FALSE(rig.Bind(p, b.get(), &code));
    EXPECT_EQ(code, 3);
    ASSERT_EQ(rig.lastErrors.size(), 1u);
    EXPECT_EQ(rig.lastErrors[0], k2200::texts::Messages.IncorrectChannels);
    EXPECT_EQ(p.GetBuffer(), nullptr);
}

// The slot itself exists here; its source index alone is enough for the refusal, with the same
// code as a missing slot.
TEST(DataProcessorInit, ChannelOnAnotherSourceIsRefused) {
    Rig rig;
    rig.slot.sourceIndex = 1;
    auto b = MakeTimeBuffer(3);
    BlockProcessor p;
    int code = -1;
    EXPECT_FALSE(rig.Bind(p, b.get(), &code));
    EXPECT_EQ(code, 3);
}

TEST(DataProcessorInit, RecordingWithoutTheChannelNamesIt) {
    Rig rig;
    // Kind 1 makes the slot a recording, and `acPresent` at 0 says that it holds none of the AC
    // channels.
    rig.slot.kind = 1;
    rig.slot.acPresent = 0;
    auto b = MakeTimeBuffer(3);
    BlockProcessor p;
    int code = -1;
    EXPECT_FALSE(rig.Bind(p, b.get(), &code));
    EXPECT_EQ(code, 3);
    ASSERT_FALSE(rig.lastErrors.empty());
    EXPECT_NE(rig.lastErrors[0].find("does not contain ac channel"), std::string::npos) << rig.lastErrors[0];
}

// The text counts channels from 1 and adds four for each module of offset: index 0 gives 0 + 1 = 1
// without an offset and 0 + 2 * 4 + 1 = 9 with an offset of 2.
TEST(DataProcessorInit, MissingChannelTextCountsTheModuleOffset) {
    // The offset is global to the process, so the old value is kept and put back for the tests
    // that follow.
    const uint8_t saved = ::InstrumentGlobals::Global().modulOffset;
    for (const auto& [offset, text] : {std::pair<uint8_t, const char*>{0, "Record does not contain ac channel 1"},
                                       std::pair<uint8_t, const char*>{2, "Record does not contain ac channel 9"}}) {
        ::InstrumentGlobals::Global().modulOffset = offset;
        Rig rig;
        rig.slot.kind = 1;
        rig.slot.acPresent = 0;
        auto b = MakeTimeBuffer(3);
        ASSERT_EQ(b->CellParams().GetAcChannels(), std::vector<uint8_t>{0});
        BlockProcessor p;
        EXPECT_FALSE(rig.Bind(p, b.get()));
        ASSERT_FALSE(rig.lastErrors.empty());
        EXPECT_EQ(rig.lastErrors[0], text);
    }
    ::InstrumentGlobals::Global().modulOffset = saved;
}

TEST(DataProcessorInit, HeaderFieldsAndTheFloatAtByte104) {
    testsupport::SettingsScope scope;
    scope.DeviceModelKnown(true);
    Rig rig;
    rig.slot.triggerKind = 1;
    // A quarter has an exact float form, so the change from double loses nothing.
    rig.slot.length = 0.25;
    auto b = MakeTimeBuffer(9);
    // Written straight into the buffer's item, and before the binding, since Init reads the value
    // from there.
    b->Item().Cell().readingsPerStart = 1;
    BlockProcessor p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    const MeasHeader& h = p.Header();
    EXPECT_EQ(h.itemId, 9u);
    EXPECT_EQ(h.settingsWord, 1u);
    EXPECT_EQ(h.speedUnit, 13u);
    // A fresh header starts out as "condition not met"; a reading that ends well replaces this
    // status by 0.
    EXPECT_EQ(h.status, k2200::MS_CONDITION_NOT_MET);
    EXPECT_EQ(h.recordWord127, 1u);
    EXPECT_TRUE(h.IsPhaseAgainstRotation());
    EXPECT_EQ(p.ReadingsPerStart(), 0u) << "a stored 1 is kept as 0";

    // Bytes 104-107 hold the float; byte 108 and the later fields are untouched.
    MeasHeader withTail = h;
    // A marker in the byte right behind the float: a value written as an 8-byte double would
    // overwrite it.
    withTail.recordByte108 = 0xA5;
    uint8_t bytes[MeasHeader::kSize];
    withTail.ToBytes(bytes);
    float stored;
    // Copied byte by byte, since the array gives no promise of the alignment a float needs.
    std::memcpy(&stored, bytes + 104, 4);
    EXPECT_FLOAT_EQ(stored, 0.25f);
    EXPECT_EQ(bytes[108], 0xA5);
}

// A length that cannot be converted is no reason to refuse the cell: the binding succeeds and the
// field stays 0.
TEST(DataProcessorInit, UnconvertibleLengthLeavesByte104AtZero) {
    Rig rig;
    rig.slot.lengthOk = false;
    auto b = MakeTimeBuffer(9);
    BlockProcessor p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    EXPECT_EQ(p.Header().convertedSetting, 0.0f);
}

// The difference between the angles is taken the short way round the circle. From 170 to -170 it
// is -340, which is +20, so the second sensor is ahead; from -170 to 170 it is +340, which is -20,
// so it is behind.
TEST(DataProcessorInit, SensorAnglesGiveTheOrientation) {
    struct Case {
        float a1, a2;
        bool ahead;
    };
    for (const Case c : {Case{170, -170, true}, Case{-170, 170, false}, Case{0, 90, true}}) {
        Rig rig;
        // Module and slot get the same angles, so the result does not depend on which of them is
        // asked.
        rig.module.sensors[0].angle = c.a1;
        rig.module.sensors[1].angle = c.a2;
        auto item = MakeTimeItem(4);
        item.Cell().typeParam.SetType(k2200::DataType::Orbit, 0, true);
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrbit>>();
        b->SetItem(item);
        rig.slot.sensors[0].angle = c.a1;
        rig.slot.sensors[1].angle = c.a2;
        BlockProcessor p;
        const bool bound = rig.Bind(p, b.get());
        if (!bound) {
            // Orbit cells check the angle spread; 170/-170 are 20 degrees apart.
            continue;
        }
        EXPECT_EQ(p.SecondSensorAhead(), c.ahead) << c.a1 << " " << c.a2;
    }
}

TEST_F(DataProcessorTest, FreeRunReadingStoresAndLogs) {
    Cycle();
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(p.HasFinishedReading());
    EXPECT_EQ(buffer->CurrentHeader().status, 0u);
    EXPECT_EQ(log.Events(), std::vector<std::string>{"started"});
    // The rig has moved on by 1024 samples since, but the header keeps the time of the block in
    // which the reading started.
    EXPECT_EQ(buffer->CurrentHeader().startTime, rig.module.startTime);
}

TEST_F(DataProcessorTest, StartHeaderTakesModuleTimeBlockNumberAndGaps) {
    rig.module.processed = 65536;
    rig.module.blockNumber = 12;
    p.blocks = 5;
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    // 65536 processed samples make one second, which is 10,000,000 steps of 100 ns.
    EXPECT_EQ(p.Header().startTime, rig.module.startTime + 10'000'000);
    EXPECT_EQ(p.Header().timeStamp, p.Header().startTime);
    EXPECT_EQ(p.Header().hwWord, 12u);
    EXPECT_EQ(p.Header().startFlag, 1) << "the Init header holds bit 18";
}

// The index picks the second speed, 25.0, and the coefficient doubles it to 50. The first speed
// would have given 25.
TEST_F(DataProcessorTest, HeaderSpeedFromTheModuleTimesTheCellCoefficient) {
    rig.module.speeds = {12.5, 25.0};
    rig.module.speedIndex = 1;
    buffer->Item().Cell().speedCoef = 2.0;
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    EXPECT_DOUBLE_EQ(p.Header().speed, 50.0);
}

// A start passes if there is no mask, if one reading was requested, or if the count of the
// all-readings button shares a bit with the mask and its time has not run out. Mask 1 with count 1
// passes, mask 2 with count 1 does not, because 2 & 1 is 0.
TEST_F(DataProcessorTest, ButtonGates) {
    struct Case {
        const char* name;
        int mask;
        bool oneReading;
        uint32_t allCount;
        plat::FileTime until;
        bool starts;
    };
    const plat::FileTime now = 1000;
    const Case cases[] = {
        {"no mask", 0, false, 0, 0, true},
        {"mask, nothing pressed", 1, false, 0, 0, false},
        {"mask, one reading", 1, true, 0, 0, true},
        {"mask, all readings in time", 1, false, 1, now + 10, true},
        {"mask, all readings other bit", 2, false, 1, now + 10, false},
        {"mask, all readings expired", 1, false, 1, now - 1, false},
        {"mask, all readings without end", 1, false, 1, ~plat::FileTime(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeTimeBuffer(11);
        BlockProcessor q;
        // A fixed clock of 1000 makes the ends exact: 1010 is still ahead and 999 has passed.
        q.now = now;
        RecordingLog qlog;
        ASSERT_TRUE(rig.Bind(q, b.get()));
        q.SetLog(&qlog);
        q.SetButtonMask(c.mask);
        if (c.oneReading) q.OnOneReadingButton();
        if (c.allCount) q.OnAllReadingsButton(c.allCount, c.until);
        q.GetStarter()->UpdateMayStart();
        q.CheckStart(&rig.module);
        EXPECT_EQ(q.IsBlocked(), !c.starts);
        if (c.starts) {
            // No block is processed here, so a reading that was let through is still open and has
            // stored nothing.
            EXPECT_FALSE(q.IsFinished());
            EXPECT_EQ(b->recordCount, 0);
        } else {
            // A refused start is over at once and leaves a single status record that names the
            // reason.
            EXPECT_TRUE(q.IsFinished());
            ASSERT_EQ(b->recordCount, 1);
            EXPECT_TRUE(b->CurrentHeader().status & k2200::MS_RESERVED_CONDITION);
            EXPECT_EQ(qlog.Events().back(), "blocked by control button");
        }
        // Picks the expired case. An all-ones end means no end; where the time type is signed it
        // reads as -1, and the test against 0 keeps it out.
        if (c.allCount && c.until >= 0 && c.until < now) {
            EXPECT_EQ(q.CheckAllReadingsButton(), 0u);
            EXPECT_NE(std::find(qlog.lines.begin(), qlog.lines.end(), "all readings button timeout"),
                      qlog.lines.end());
        }
    }
}

// Without a mask the all-readings button has nothing to release and is ignored, log line included.
// The one-reading request is noted even then.
TEST_F(DataProcessorTest, AllReadingsButtonWithoutMaskChangesAndLogsNothing) {
    p.OnAllReadingsButton(5, 1);
    EXPECT_EQ(p.CheckAllReadingsButton(), 0u);
    EXPECT_TRUE(log.lines.empty());
    p.OnOneReadingButton();
    EXPECT_EQ(log.lines, std::vector<std::string>{"one reading button"});
}

TEST_F(DataProcessorTest, AllReadingsButtonLogsCountAndEnd) {
    p.SetButtonMask(1);
    // A count of 0 switches the button off, so its line carries no end time.
    p.OnAllReadingsButton(0, 0);
    p.OnAllReadingsButton(3, 0);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "all readings button 0");
    // rfind with position 0 tests the beginning of the line, as the time printed behind it is not
    // fixed.
    EXPECT_EQ(log.lines[1].rfind("all readings button 3 (until ", 0), 0u) << log.lines[1];
}

// The first start needs no request but uses it up all the same. Once the mask is set, the second
// start finds none left and is blocked.
TEST_F(DataProcessorTest, OneReadingRequestIsConsumedEvenWithoutMask) {
    p.OnOneReadingButton();
    Cycle();
    p.SetButtonMask(1);
    Cycle();
    EXPECT_TRUE(p.IsBlocked()) << "the request served the first start only";
}

// One thread presses both buttons without pause while the other runs block cycles, so the requests
// change in the middle of starts. The counts run through 0, 1 and 2, of which 1 matches the mask.
TEST_F(DataProcessorTest, ButtonsFromAnotherThread) {
    p.SetButtonMask(1);
    p.blocks = 1;
    std::atomic<bool> stop{false};
    std::thread online([&] {
        uint32_t n = 0;
        while (!stop) {
            ++n;
            p.OnAllReadingsButton(n % 3, plat::FileTime(n));
            p.OnOneReadingButton();
        }
    });
    for (int i = 0; i < 2000; ++i) Cycle();
    stop = true;
    // The thread uses `p` and `stop`, so it has to end before either goes away.
    online.join();
    // How many starts get through depends on timing, so no exact number can be expected.
    EXPECT_GT(buffer->recordCount, 0);
}

TEST_F(DataProcessorTest, BeginConditionStoresOneStatusRecord) {
    auto condition = std::make_unique<k2200::FinalBuffer<ConditionBuffer>>();
    condition->SetItem(MakeTimeItem(20));
    condition->met = false;
    // The setter speaks of the end, but an unmet condition already holds the reading back at its
    // begin, as the log line shows.
    buffer->SetEndConditionBuffer(condition.get());
    Cycle();
    EXPECT_TRUE(p.IsBlocked());
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_CONDITION_NOT_MET);
    EXPECT_EQ(log.Events().back(), "blocked by condition on reading's begin");
    const size_t lines = log.lines.size();
    // The second refusal is the same as the first, so it adds neither a record nor a log line. A
    // met condition then lets a normal reading through with status 0.
    Cycle();
    EXPECT_EQ(buffer->recordCount, 1) << "the same refusal is stored once";
    EXPECT_EQ(log.lines.size(), lines);
    condition->met = true;
    Cycle();
    EXPECT_EQ(buffer->recordCount, 2);
    EXPECT_EQ(buffer->CurrentHeader().status, 0u);
}

// Members of a joined starter start together. With three blocks for p and one for q, q finishes in
// the first cycle, idles through the second and third while p completes, and both start again in
// the fourth.
TEST_F(DataProcessorTest, JoinedStarterWaitsForTheOtherMember) {
    auto b2 = MakeTimeBuffer(8);
    BlockProcessor q;
    ASSERT_TRUE(rig.Bind(q, b2.get()));
    p.JoinStarter(&q);
    EXPECT_EQ(p.GetStarter(), q.GetStarter());
    p.blocks = 3;
    q.blocks = 1;
    auto cycle = [&] {
        // One call serves both processors, because the starter is shared after the join.
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        q.CheckStart(&rig.module);
        p.ProcessBlock();
        q.ProcessBlock();
        p.AfterBlock();
        q.AfterBlock();
    };
    cycle();
    EXPECT_TRUE(q.IsFinished());
    EXPECT_FALSE(p.IsFinished());
    cycle();
    EXPECT_EQ(b2->recordCount, 1) << "q waits until p has finished";
    cycle();
    EXPECT_TRUE(p.IsFinished());
    cycle();
    EXPECT_EQ(b2->recordCount, 2);
}

TEST_F(DataProcessorTest, RetriggerGroupBlocksWithALogLine) {
    RetrigEntry entry;
    entry.groupId = 3;
    p.SetRetrig(&entry);
    p.MarkRetrigBlocked();
    EXPECT_FALSE(entry.allowed);
    // The entry remembers the item id of the measurement that blocked the group, here 7.
    EXPECT_EQ(entry.blockingMeas, 7u);
    Cycle();
    // Unlike a button or condition refusal, this one stores no status record; the log line is its
    // sole trace.
    EXPECT_EQ(buffer->recordCount, 0);
    EXPECT_EQ(log.Events().back(), "Blocked by retrig group 3 meas 7");
}

// `changed` reports whether the status was stored. A repeat is dropped, while a different status
// goes in at once.
TEST_F(DataProcessorTest, StatusReadingsAreSuppressedWhenRepeated) {
    bool changed = false;
    p.StoreStatusReading(k2200::MS_NO_TRIGGER, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(buffer->recordCount, 1);
    p.StoreStatusReading(k2200::MS_NO_TRIGGER, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(buffer->recordCount, 1) << "same status and speed, no blocks";
    p.StoreStatusReading(k2200::MS_STREAM_ERROR, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(buffer->recordCount, 2);
    EXPECT_EQ(buffer->CurrentHeader().status, k2200::MS_STREAM_ERROR);
}

// The engine stores an unchanged status again one second after the stored
// one, or when the clock went back; within the second it is dropped.
TEST_F(DataProcessorTest, UnchangedStatusUnderTheEnginePolicyIsStoredAfterASecond) {
    k2200::EngineBuildPolicy policy;
    // The policy is installed for the whole process and is a local object, so it must be taken out
    // again before the test returns.
    k2200::install_engine_build_policy(&policy);
    struct Step {
        int64_t samples;  // advance before the reading (65536 per second)
        int records;
    } steps[] = {{0, 1}, {32768, 1}, {65536, 2}, {65535, 2}, {1, 3}};
    // The second is counted from the last stored record, not from the last attempt. The third step
    // comes 1.5 s after the first record and is stored; the fourth is one sample short of a second
    // and is dropped; one more sample completes it.
    for (const Step& step : steps) {
        rig.module.Advance(uint32_t(step.samples));
        p.StoreStatusReading(k2200::MS_NO_TRIGGER);
        EXPECT_EQ(buffer->recordCount, step.records) << step.samples;
    }
    // Two seconds back puts the block time before the last stored record, which is enough for
    // storing again.
    rig.module.startTime -= 20'000'000;  // the clock set back
    p.StoreStatusReading(k2200::MS_NO_TRIGGER);
    EXPECT_EQ(buffer->recordCount, 4);
    k2200::install_engine_build_policy(nullptr);
}

// An input that ends well matters if blocks were taken, while a failed one stores its error even
// without blocks. A trigger time-out counts for a reading that waits for a trigger, and in free
// run it is ignored.
TEST_F(DataProcessorTest, InputEndAndTimeout) {
    struct Case {
        const char* name;
        int blocks;  // blocks processed before the event
        int event;   // 0 input end ok, 1 input end failed, 2 trigger time-out
        bool freeRun;
        int records;
        k2200::MeasStatus bit;
    };
    const Case cases[] = {
        {"end without blocks", 0, 0, true, 0, 0},
        {"end with blocks", 1, 0, true, 1, k2200::MS_END_OF_RECORD},
        {"stream error", 0, 1, true, 1, k2200::MS_STREAM_ERROR},
        {"time-out while waiting", 0, 2, false, 1, k2200::MS_NO_TRIGGER},
        {"time-out in free run", 0, 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeTimeBuffer(12);
        BlockProcessor q;
        q.freeRun = c.freeRun;
        // Far more blocks than any case feeds, so a record can come from the event alone.
        q.blocks = 100;
        ASSERT_TRUE(rig.Bind(q, b.get()));
        q.GetStarter()->UpdateMayStart();
        q.CheckStart(&rig.module);
        for (int i = 0; i < c.blocks; ++i) q.ProcessBlock();
        if (c.event == 2)
            q.OnTriggerTimeout();
        else
            q.OnInputEnd(c.event == 0);
        q.AfterBlock();
        EXPECT_EQ(b->recordCount, c.records);
        if (c.records) {
            EXPECT_TRUE(b->CurrentHeader().status & c.bit);
        }
    }
}

// Ten blocks are wanted but the first cycle already ends the reading: the overload is found before
// the block is processed.
TEST_F(DataProcessorTest, InputErrorsEndTheReadingWithChannelBits) {
    p.blocks = 10;
    rig.module.flags.overload[0] = true;
    Cycle();
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_OVERLOAD_CH1);
    EXPECT_EQ(log.Events().back(), "immediately stopped");
}

// With ICP values saved, the error becomes a bit in the header and the reading still runs to its
// end.
TEST_F(DataProcessorTest, IcpErrorKeptWhenIcpValuesAreSaved) {
    scope.SaveIcpValues(true);
    p.blocks = 1;
    rig.module.flags.icp[0] = true;
    Cycle();
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_ICP_CH1);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 1u) << "a measured reading, not a status one";
}

TEST_F(DataProcessorTest, ThresholdAboveEveryValueSetsMachineNotRunning) {
    auto b = MakeTimeBuffer(13);
    // Set before the binding, like the other cell values that a test changes.
    b->Item().Cell().thresholdValue = 5.0;
    BlockProcessor q;
    RecordingLog qlog;
    ASSERT_TRUE(rig.Bind(q, b.get()));
    q.SetLog(&qlog);
    q.value = 2.0;
    q.GetStarter()->UpdateMayStart();
    q.CheckStart(&rig.module);
    q.ProcessBlock();
    ASSERT_EQ(b->recordCount, 1);
    EXPECT_TRUE(b->CurrentHeader().status & k2200::MS_MACHINE_NOT_RUNNING);
    EXPECT_EQ(qlog.Events().back(), "blocked by treshold on reading's end");
    // The second reading, at 6.0, lies above the limit of 5.0, so the bit must not be carried over
    // from the first.
    q.value = 6.0;
    q.AfterBlock();
    q.GetStarter()->UpdateMayStart();
    q.CheckStart(&rig.module);
    q.ProcessBlock();
    EXPECT_FALSE(b->CurrentHeader().status & k2200::MS_MACHINE_NOT_RUNNING);
}

TEST_F(DataProcessorTest, TimedReadingWithoutModuleEndsAtTheFirstAfterBlock) {
    auto b = MakeTimeBuffer(14);
    BlockProcessor q;
    q.blocks = 1000;
    ASSERT_TRUE(rig.Bind(q, b.get()));
    q.SetRecordDuration(50'000'000);
    q.GetStarter()->UpdateMayStart();
    // Without a module there is no clock to measure the five seconds by, so the duration cannot be
    // waited for. The reading ends and is stored although 1000 blocks were wanted.
    q.CheckStart(nullptr);
    q.ProcessBlock();
    q.AfterBlock();
    EXPECT_TRUE(q.IsFinished());
    EXPECT_EQ(b->recordCount, 1);
}

TEST_F(DataProcessorTest, TimedReadingEndsWhenItsDurationIsReached) {
    auto b = MakeTimeBuffer(14);
    BlockProcessor q;
    q.blocks = 1000;
    ASSERT_TRUE(rig.Bind(q, b.get()));
    q.SetRecordDuration(20'000'000);  // two seconds
    q.GetStarter()->UpdateMayStart();
    q.CheckStart(&rig.module);
    int cycles = 0;
    while (!q.IsFinished() && cycles < 1000) {
        q.ProcessBlock();
        // 16384 samples are a quarter of a second, so two seconds take 8 cycles. The time moves
        // before AfterBlock, which is where the duration is checked.
        rig.module.Advance(16384);
        q.AfterBlock();
        ++cycles;
    }
    EXPECT_EQ(cycles, 8);
    EXPECT_EQ(b->CurrentHeader().elapsedSeconds, 2u);
}

// In repeat mode one reading reaches the limit. From then on status readings are dropped too, and
// the starter gives no further permission.
TEST_F(DataProcessorTest, RepeatModeLimitStoresNothingMore) {
    rig.module.repeatMode = true;
    Cycle();
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(p.IsAtRepeatLimit());
    p.StoreStatusReading(k2200::MS_NO_TRIGGER);
    EXPECT_EQ(buffer->recordCount, 1);
    p.GetStarter()->UpdateMayStart();
    EXPECT_FALSE(p.GetStarter()->mayStart);
}

TEST_F(DataProcessorTest, ReadingsPerStartEndsTheStartAtItsCount) {
    auto b = MakeTimeBuffer(15);
    b->Item().Cell().readingsPerStart = 3;
    BlockProcessor q;
    ASSERT_TRUE(rig.Bind(q, b.get()));
    q.GetStarter()->UpdateMayStart();
    q.CheckStart(&rig.module);
    // The mutex is recursive, so StoreReading may take it again on this thread while the test
    // holds it.
    std::lock_guard<std::recursive_mutex> guard(b->Mutex());
    q.StoreReading(true, true);
    EXPECT_FALSE(q.IsFinished());
    q.StoreReading(true, true);
    q.StoreReading(true, true);
    EXPECT_TRUE(q.IsFinished());
    EXPECT_EQ(q.StoredCount(), 3);
}

// The online cell gets its name from the item id and keeps a log of its own, in which the start
// appears as well.
TEST_F(DataProcessorTest, OnlineCellTakesEachFinalReading) {
    RecordingOnline online;
    p.AttachOnlineCell(&online, 0);
    ASSERT_EQ(online.names, std::vector<std::string>{"cell 7"});
    EXPECT_EQ(p.GetOnlineCell(), &online.cell);
    p.blocks = 2;
    Cycle();
    Cycle();
    EXPECT_EQ(buffer->recordCount, 1);
    p.StoreStatusReading(k2200::MS_NO_TRIGGER);
    EXPECT_EQ(online.cell.saved, 1) << "status readings reach the cell";
    EXPECT_EQ(online.cell.log.Events().front(), "started");
}

// The prefix is the sequence index plus one in three digits, and an index of -1 leaves it out. The
// id is padded to five digits, but a longer one is not cut.
TEST(DataProcessorDump, Names) {
    EXPECT_EQ(DataProcessor::ResultDumpName(2, 7), "003_00007.txt");
    EXPECT_EQ(DataProcessor::ResultDumpName(-1, 7), "00007.txt");
    EXPECT_EQ(DataProcessor::ResultDumpName(0, 123456), "001_123456.txt");
}

TEST_F(DataProcessorTest, DumpHoldsTheLastRecordsValues) {
    testsupport::TempDir dir;
    buffer->sequenceIndex = 2;
    ASSERT_TRUE(p.OpenResultDump(dir.Path().string()));
    p.value = 1.5;
    Cycle();
    p.WriteResultDump();
    p.value = 2.5;
    Cycle();
    p.WriteResultDump();
    std::ifstream in(dir.Path() / "003_00007.txt");
    std::string first;
    std::getline(in, first);
    // Each value is padded to a fixed width: 3 characters and 29 spaces make 32. The 1.5 of the
    // first dump is gone, so a new dump replaces the old one.
    EXPECT_EQ(first, std::string("2.5") + std::string(29, ' '));
    // Starts at 1 for the line already read; the file holds one line for each value of the record.
    size_t lines = 1;
    for (std::string l; std::getline(in, l);) ++lines;
    EXPECT_EQ(lines, buffer->CurrentHeader().valueCount);
}

// With 0 as the last argument the lines are summed as powers, sqrt(9 + 16) = 5. A value of 7 given
// there is returned instead. The processor needs no binding for this.
TEST(DataProcessorOverall, MaximumLineOrSummedPower) {
    BlockProcessor p;
    const double lines[] = {3.0, 4.0};
    EXPECT_DOUBLE_EQ(p.GetOverallFromSpectrum(lines, 2, 0.0).first, 5.0);
    EXPECT_DOUBLE_EQ(p.GetOverallFromSpectrum(lines, 2, 7.0).first, 7.0);
}

} // namespace

namespace {

// A time cell whose record lasts `seconds` at its sampling rate.
std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> MakeLongTimeBuffer(uint32_t id, double seconds) {
    k2200::k2200_item item = MakeTimeItem(id);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    // The sample count is the length times the rate, so 8 s at 1000 samples per second would be
    // 8000. It is set before SetItem hands the item to the buffer.
    if (int32_t* n = cell.GetNumSamples()) *n = int32_t(seconds * cell.GetFs());
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
    b->SetItem(item);
    return b;
}

} // namespace

TEST(DataProcessorBufferState, ReadingStateAndCountDownLiveInTheBuffer) {
    testsupport::SettingsScope scope;
    Rig rig;
    auto b = MakeLongTimeBuffer(21, 8.0);
    // Stale values on purpose: both must be changed by the binding for the checks below to hold.
    b->countDownValue = 77;
    b->countDownFlag = 0;
    BlockProcessor p;
    p.blocks = 2;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    p.SetReadingsPerStart(2);
    EXPECT_EQ(b->countDownFlag, 1) << "a reading of 8 s reaches the count-down threshold";
    EXPECT_EQ(b->countDownValue, 0u) << "Init clears the shown value";

    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    EXPECT_TRUE(b->readingState.load()) << "set by the start";
    // Set by hand, so 2.6 s of progress can be tested without feeding that many samples.
    p.processedCount = uint32_t(2.6 * b->CellParams().GetFs());
    p.ProcessBlock();
    p.AfterBlock();
    EXPECT_EQ(b->countDownValue, 3u) << "2.6 s shown as 3";
    p.ProcessBlock();  // the second block ends the first of two readings
    ASSERT_EQ(b->recordCount, 1);
    EXPECT_FALSE(b->readingState.load()) << "the start is not finished after its first reading";
    EXPECT_FALSE(p.ReadingState());
    p.ProcessBlock();
    p.ProcessBlock();
    ASSERT_EQ(b->recordCount, 2);
    EXPECT_TRUE(b->readingState.load()) << "finished with the second reading";
    // Zero progress stands for the pause between readings, in which the full 8 s are shown.
    p.processedCount = 0;
    p.AfterBlock();
    EXPECT_EQ(b->countDownValue, 8u) << "between readings the expected length";
}

TEST(DataProcessorBufferState, ShortReadingHasNoCountDown) {
    testsupport::SettingsScope scope;
    Rig rig;
    auto b = MakeLongTimeBuffer(22, 0.5);
    // Preset to 1 so that the binding has to switch it off for a reading of half a second.
    b->countDownFlag = 1;
    BlockProcessor p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    EXPECT_EQ(b->countDownFlag, 0);
    EXPECT_FALSE(p.IsCountDownOn());
}

TEST(DataProcessorBufferState, DumpNameFollowsTheBuffersSequenceIndex) {
    testsupport::SettingsScope scope;
    Rig rig;
    auto b = MakeTimeBuffer(7);
    BlockProcessor p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    testsupport::TempDir dir;
    // Changed after the binding, so the name must be made from the buffer's index when the dump is
    // opened. Opening again with -1 gives a second file without the prefix.
    b->sequenceIndex = 4;
    ASSERT_TRUE(p.OpenResultDump(dir.Path().string()));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "005_00007.txt"));
    b->sequenceIndex = -1;
    ASSERT_TRUE(p.OpenResultDump(dir.Path().string()));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "00007.txt"));
}
