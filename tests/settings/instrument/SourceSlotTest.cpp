// The instrument's slots: numbering and totals, channel mapping across slots,
// recordings as sources, multi-channel edits, active settings and the
// channel helpers of the screens.
#include "settings/instrument/SourceSlot.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "settings/support/EditStates.h"
#include "tests/core/cells/CellTestSupport.h"
#include "tests/settings/fakes/FakePlayedRecording.h"
#include "tests/settings/fakes/FakeUnitNames.h"
#include "tests/settings/fakes/FakeWendlePool.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/AppLogCapture.h"

using settingstest::FakeRecording;
using settingstest::FakeWav;
using settingstest::FakeWendlePool;
using settingstest::SettingsTest;
using testsupport::AppLogCapture;

namespace {

// I() hands out one process-wide Instrument, so the tests build the slots they need with InitCnt.
// Tests that start by checking values without slots, such as SourceNames, need an instrument that
// has none yet.
class SlotsTest : public SettingsTest {
protected:
    Instrument& I() { return Instrument::Global(); }
    // Dereferences GetSlot without a check. GetSlot gives null for an index at or beyond the slot
    // count, so i must stay below the count given to InitCnt.
    SourceSlot& Slot(uint32_t i) { return *I().GetSlot(i); }
};

TEST_F(SlotsTest, NumberingAndTotals) {
    // InitCnt takes the boards first, then the slots. Slots are dealt to the boards in turn: slot
    // j gets board j % 2 and mux position j / 2, so slot 5 is board 1, position 2.
    I().InitCnt(2, 6);
    ASSERT_EQ(I().sourceCount, 6u);
    const uint32_t boards[] = {0, 1, 0, 1, 0, 1};
    const uint32_t positions[] = {0, 0, 1, 1, 2, 2};
    for (uint32_t j = 0; j < 6; ++j) {
        EXPECT_EQ(Slot(j).index, j);
        EXPECT_EQ(Slot(j).boardNumber, boards[j]);
        EXPECT_EQ(Slot(j).muxPosition, positions[j]);
        EXPECT_EQ(Slot(j).kind, SourceSlot::kBoard);
    }
    // Each slot brings four AC inputs, four DC inputs and one tacho: 6 * 4 = 24 and 6 * 1 = 6.
    EXPECT_EQ(I().GetAcChannelTotal(), 24u);
    EXPECT_EQ(I().GetDcChannelTotal(), 24u);
    EXPECT_EQ(I().GetTachoCount(), 6u);
    // InitCnt also publishes the totals to the global parameter conditions. The boardCount there
    // is the number of slots, 6, not the 2 boards.
    EXPECT_EQ(k2200::params_conditions().maxAcChannels, 24);
    EXPECT_EQ(k2200::params_conditions().maxDcChannels, 24);
    EXPECT_EQ(k2200::params_conditions().boardCount, 6);
    // With DC and tacho not multiplexed, only the boards' own inputs count: 2 * 4 = 8 DC channels
    // and 2 tachos. The totals follow the setting at once, without another InitCnt.
    ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed = false;
    EXPECT_EQ(I().GetDcChannelTotal(), 8u);
    EXPECT_EQ(I().GetTachoCount(), 2u);
    EXPECT_EQ(I().GetSlot(6), nullptr);
}

TEST_F(SlotsTest, SameCountsKeepEverything) {
    I().InitCnt(1, 2);
    Slot(1).SetDemo("demo");
    k2200::Sensor sensor;
    sensor.name = "kept";
    // Channel 5 lies on slot 1 as its channel 1, since slot 0 holds channels 0 to 3.
    I().SetStoredAcChannel(5, &sensor);
    SourceSlot* before = I().GetSlot(1);
    AppLogCapture log;
    I().InitCnt(1, 2);
    EXPECT_TRUE(log.Contains("Instrument::InitCnt 1 2"));
    EXPECT_TRUE(log.Contains("Instrument::InitCnt same as before"));
    // The same address shows that the slots were not rebuilt, so pointers handed out earlier stay
    // usable after a repeated InitCnt with equal counts.
    EXPECT_EQ(I().GetSlot(1), before);
    EXPECT_EQ(Slot(1).kind, SourceSlot::kDemo);
    EXPECT_EQ(I().GetStoredAcChannel(5)->name, "kept");
}

// Zero boards cannot carry slots, and 5 slots cannot be dealt evenly to 2 boards. A refusal is
// logged and leaves the counts and the slot objects as they were.
TEST_F(SlotsTest, CountsThatCannotFormSlotsAreRefused) {
    I().InitCnt(2, 4);
    SourceSlot* before = I().GetSlot(0);
    AppLogCapture log;
    I().InitCnt(0, 3);
    I().InitCnt(2, 5);
    EXPECT_EQ(I().sourceCount, 4u);
    EXPECT_EQ(I().boardCount, 2u);
    EXPECT_EQ(I().GetSlot(0), before);
    EXPECT_TRUE(log.Contains("Instrument::InitCnt refused: 3 slots on 0 boards"));
    EXPECT_TRUE(log.Contains("Instrument::InitCnt refused: 5 slots on 2 boards"));
}

TEST_F(SlotsTest, FirstSlotKindWithoutSlots) {
    // With no slot to ask, the kind is reported as 0 instead of being read through a null slot.
    EXPECT_EQ(I().GetFirstSlotKind(), 0);
    I().InitCnt(1, 1);
    Slot(0).SetMath();
    EXPECT_EQ(I().GetFirstSlotKind(), SourceSlot::kMath);
}

TEST_F(SlotsTest, ChannelsPerBoard) {
    I().InitCnt(1, 1);
    // With a single slot the counts become the instrument's own numbers per board, and the
    // published AC maximum follows: 1 slot * 2 channels = 2.
    I().InitChannelsCnt(2, 3);
    EXPECT_EQ(I().acPerBoard, 2u);
    EXPECT_EQ(I().dcPerBoard, 3u);
    EXPECT_EQ(k2200::params_conditions().maxAcChannels, 2);
    // An unusable pair is not taken in part: both counts go back to four, even though only one of
    // them might be wrong.
    I().InitChannelsCnt(0, 5);
    EXPECT_EQ(I().acPerBoard, 4u);
    EXPECT_EQ(I().dcPerBoard, 4u);

    I().InitCnt(1, 2);
    // ICP is switched on everywhere first, so that the channels which lose it below stand out.
    for (uint32_t j = 0; j < 2; ++j)
        for (unsigned n = 0; n < 4; ++n) Slot(j).settings.sensors[n].icp = true;
    // With several slots the numbers per board stay at four, because the mapping from channel
    // index to slot divides by them. The smaller counts go to the slots only, and the sensors from
    // index 2 on lose ICP.
    I().InitChannelsCnt(2, 3);
    EXPECT_EQ(I().acPerBoard, 4u);
    EXPECT_EQ(I().dcPerBoard, 4u);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(Slot(j).acChannels, 2u);
        EXPECT_EQ(Slot(j).dcChannels, 3u);
        EXPECT_TRUE(Slot(j).settings.sensors[0].icp);
        EXPECT_TRUE(Slot(j).settings.sensors[1].icp);
        EXPECT_FALSE(Slot(j).settings.sensors[2].icp);
        EXPECT_FALSE(Slot(j).settings.sensors[3].icp);
    }
}

TEST_F(SlotsTest, NewSlotsStartFromTheDefaultsWithoutIcp) {
    SourceSlot slot;
    for (const auto& sensor : slot.settings.sensors) {
        EXPECT_FALSE(sensor.icp);
        EXPECT_EQ(sensor.sensorNumber, 0u);
    }
    // A slot that is not bound to a device carries -1 as its id.
    EXPECT_EQ(slot.deviceId, -1);
    // The active options begin in step with the stored ones, so a new slot has the same trigger in
    // both.
    EXPECT_EQ(meas_settings::Trig(slot.active), meas_settings::Trig(slot.settings.pointOptions));
}

TEST_F(SlotsTest, ChannelMappingAcrossSlots) {
    I().InitCnt(1, 4);
    for (uint32_t j = 0; j < 4; ++j)
        for (unsigned n = 0; n < 4; ++n) Slot(j).settings.sensors[n].name = std::to_string(j) + "/" + std::to_string(n);
    // A channel index above 3 falls back to channel 0.
    EXPECT_EQ(Slot(0).GetAcChannel(7)->name, "0/0");
    // The slot is the index divided by acPerBoard and the channel is the remainder: 9 / 4 = 2 and
    // 9 % 4 = 1 give "2/1".
    EXPECT_EQ(I().GetAcChannel(9)->name, "2/1");
    // The divisor is read at each lookup: with three per board, 9 / 3 = 3 and 9 % 3 = 0 give
    // "3/0". It is set back to four below because the remaining checks count on it.
    I().acPerBoard = 3;
    EXPECT_EQ(I().GetAcChannel(9)->name, "3/0");
    I().acPerBoard = 4;
    // A slot beyond the count falls back to slot 0; the bearing lookup gives null.
    EXPECT_EQ(I().GetAcChannel(40)->name, "0/0");
    EXPECT_EQ(I().GetAcPoint(40), nullptr);
    // Only tachos 0 to 3 exist with four slots, so index 9 falls back to the first one.
    EXPECT_EQ(I().GetTacho(9), I().GetTacho(0));
    // The first description over all channels.
    Slot(0).SetRecording(nullptr);
    // Slot 0 is now a recording slot without a recording and has no descriptions, so the search
    // goes on to slot 1.
    EXPECT_EQ(I().GetFirstAcChannel()->name, "1/0");
}

TEST_F(SlotsTest, RecordingSlotWithoutRecording) {
    I().InitCnt(1, 1);
    // The kind alone decides where descriptions come from. In a recording slot without a recording
    // the lookups give null, and SetAcChannel has no target, so its edit is dropped and does not
    // land in the slot's own table.
    Slot(0).SetRecording(nullptr);
    EXPECT_EQ(Slot(0).GetAcChannel(0), nullptr);
    EXPECT_EQ(Slot(0).GetDcChannel(1), nullptr);
    EXPECT_EQ(Slot(0).GetTacho(0), nullptr);
    EXPECT_FALSE(Slot(0).IsAcChannelEnabled(0));
    k2200::Sensor sensor;
    sensor.name = "x";
    Slot(0).SetAcChannel(0, &sensor);
    EXPECT_NE(Slot(0).settings.sensors[0].name, "x");
    // The array is filled with 7 beforehand to show that GetIcpFlags leaves it untouched, which
    // zeros could not prove. Callers have to initialise the flags themselves.
    std::array<uint8_t, 4> flags{7, 7, 7, 7};
    Slot(0).GetIcpFlags(flags);
    EXPECT_EQ(flags[0], 7);
    // The stored setters still reach the own table.
    Slot(0).SetStoredAcChannel(0, &sensor);
    EXPECT_EQ(Slot(0).settings.sensors[0].name, "x");
}

TEST_F(SlotsTest, PlayedRecordingGivesTheDescriptions) {
    // The log is shared with the recording and outlives it, so the entry written on destruction
    // can still be read at the end.
    auto log = std::make_shared<std::vector<std::string>>();
    I().InitCnt(1, 2);
    auto rec = std::make_unique<FakeRecording>("Run1", log);
    rec->sensors[1].icp = true;
    // The slot takes ownership in SetRecording. This plain pointer is valid only until SetBoard
    // destroys the recording, and it must not be used after that.
    FakeRecording* raw = rec.get();
    Slot(1).SetRecording(std::move(rec));
    EXPECT_EQ(Slot(1).GetAcChannel(0)->name, "Run1 ac");
    // An index beyond the recording's channels gives null, whereas a board slot falls back to its
    // channel 0.
    EXPECT_EQ(Slot(1).GetAcChannel(5), nullptr);
    EXPECT_TRUE(Slot(1).IsAcChannelEnabled(1));
    EXPECT_FALSE(Slot(1).IsAcChannelEnabled(2));
    std::array<uint8_t, 4> flags{};
    Slot(1).GetIcpFlags(flags);
    // Only sensor 1 of the recording was given ICP, and its flag arrives as 1.
    EXPECT_EQ(flags[1], 1);
    k2200::Sensor edited;
    edited.name = "edited";
    // While a recording is present, the edit goes into the recording's own sensor table.
    Slot(1).SetAcChannel(3, &edited);
    EXPECT_EQ(raw->sensors[3].name, "edited");
    EXPECT_TRUE(I().AnyRecording());
    EXPECT_EQ(I().GetFirstRecording(), raw);
    // Slot 0 is still a board, yet the name of the recording on slot 1 is reported and not "Live".
    EXPECT_EQ(I().GetSourceName(), "Run1");
    EXPECT_TRUE(I().AnyRecordingNamed("rec", "Run1"));
    EXPECT_FALSE(I().AnyRecordingNamed("rec", "Run2"));
    EXPECT_TRUE(I().AllRecordingsAtStart());
    EXPECT_TRUE(I().AnyRecordingUnfinished());
    I().SetReplayModeAll(2);
    // Channel 5 is channel 1 of the recording slot, channel 1 belongs to the board on slot 0, and
    // 8 lies beyond both slots and must not fall back to one of them.
    EXPECT_TRUE(I().IsAcChannelOfRecording(5));
    EXPECT_FALSE(I().IsAcChannelOfRecording(1));
    EXPECT_FALSE(I().IsAcChannelOfRecording(8));
    // A change of kind stops the playback before the recording goes.
    Slot(1).SetBoard();
    // The order matters: a recording destroyed before its stop would leave the playback working on
    // a dead object.
    EXPECT_EQ(*log, (std::vector<std::string>{"replay mode 2", "stop Run1", "destroyed Run1"}));
    EXPECT_FALSE(I().AnyRecording());
}

TEST_F(SlotsTest, SourceNames) {
    // The placeholder stands for an instrument without slots and, further down, also for a WAV
    // slot that has no file.
    EXPECT_EQ(I().GetSourceName(), "???");
    I().InitCnt(1, 1);
    EXPECT_EQ(I().GetSourceName(), "Live");
    Slot(0).SetDemo("Pump");
    EXPECT_EQ(I().GetSourceName(), "Pump");
    Slot(0).SetWav(nullptr);
    EXPECT_EQ(I().GetSourceName(), "???");
    Slot(0).SetWav(std::make_shared<FakeWav>("tone.wav"));
    EXPECT_EQ(I().GetSourceName(), "tone.wav");
    // A loaded WAV file is enough here, no slot holds a recording.
    EXPECT_TRUE(I().AnyRecordingOrWav());
    Slot(0).SetSoundCard();
    EXPECT_EQ(I().GetSourceName(), "Sound Card");
    Slot(0).SetMath();
    EXPECT_EQ(I().GetSourceName(), "Math");
    Slot(0).SetPulsora();
    EXPECT_EQ(I().GetSourceName(), "Pulsora");
}

TEST_F(SlotsTest, HardwareSource) {
    // The pair holds a found flag and the index of the first board slot. When nothing is found the
    // index equals the slot count, 0 here and 2 at the end, so the flag must be checked before the
    // index is used.
    EXPECT_EQ(I().FindHardwareSource(), (std::pair<bool, uint32_t>{false, 0}));
    // Without slots the answer is true, as there is no slot that breaks the condition.
    EXPECT_TRUE(I().AllSlotsBoards());
    I().InitCnt(1, 3);
    Slot(0).SetRecording(nullptr);
    EXPECT_EQ(I().FindHardwareSource(), (std::pair<bool, uint32_t>{true, 1}));
    EXPECT_FALSE(I().AllSlotsBoards());
    I().InitCnt(1, 2);
    Slot(0).SetRecording(nullptr);
    Slot(1).SetRecording(nullptr);
    EXPECT_EQ(I().FindHardwareSource(), (std::pair<bool, uint32_t>{false, 2}));
}

TEST_F(SlotsTest, ChannelCountsSwitchIcpOff) {
    SourceSlot slot;
    for (auto& s : slot.settings.sensors) s.icp = true;
    // Two AC channels leave sensors 0 and 1 alone and clear ICP on 2 and 3. The DC count of four
    // does not save them.
    slot.SetChannelCounts(2, 4);
    EXPECT_TRUE(slot.settings.sensors[0].icp);
    EXPECT_TRUE(slot.settings.sensors[1].icp);
    EXPECT_FALSE(slot.settings.sensors[2].icp);
    EXPECT_FALSE(slot.settings.sensors[3].icp);
}

TEST_F(SlotsTest, ActiveSettings) {
    I().InitCnt(1, 2);
    meas_settings::Trig(Slot(1).Stored()) = 3;
    // With more than one slot the reset clears the trigger in the stored options too, not just in
    // the active ones: the 3 set above is gone from both.
    I().ResetActiveMeasSettings();
    EXPECT_EQ(meas_settings::Trig(Slot(1).active), 0);
    EXPECT_EQ(meas_settings::Trig(Slot(1).Stored()), 0);

    I().InitCnt(1, 1);
    meas_settings::Trig(Slot(0).Stored()) = 3;
    Slot(0).SetActiveChannels({1, 2});
    Slot(0).SetActiveTrigger(9);
    // With a single slot the stored trigger survives and is copied to the active options. The
    // temporary trigger 9 and the channel list {1, 2} are dropped.
    I().ResetActiveMeasSettings();
    EXPECT_EQ(meas_settings::Trig(Slot(0).active), 3);
    EXPECT_EQ(Slot(0).activeTrigger, 0);
    EXPECT_TRUE(Slot(0).activeChannels.empty());

    // Pairs of run-up mode and the active trigger derived from it. Modes 0 and 6 both give 2, so
    // the mode cannot be recovered from the trigger.
    const std::pair<int32_t, int32_t> runup[] = {{1, 5}, {2, 4}, {3, 3}, {4, 7}, {5, 1}, {6, 2}, {0, 2}};
    for (const auto& [mode, trigger] : runup) {
        meas_settings::RunupMode(Slot(0).Stored()) = mode;
        Slot(0).SetActiveTriggerFromRunup();
        EXPECT_EQ(Slot(0).activeTrigger, trigger) << mode;
    }
    // The last row of the table left trigger 2. The 1 expected below therefore comes from the
    // stored trigger mode and not from the run-up mode.
    meas_settings::TrigMode(Slot(0).Stored()) = 2;
    I().SetTriggerFromModeAll();
    EXPECT_EQ(Slot(0).activeTrigger, 1);

    // The arguments are channel and level. The call also selects trigger 3, so the level takes
    // effect without a separate step. 0.75 has an exact float form, which allows the plain
    // comparison.
    I().SetThresholdTrigger(2, 0.75);
    EXPECT_EQ(meas_settings::Trig(Slot(0).active), 3);
    EXPECT_EQ(meas_settings::ThresholdLevel(Slot(0).active), 0.75f);
    EXPECT_EQ(meas_settings::ThresholdChannel(Slot(0).active), 2);
    I().SetPretrigAll(-20);
    I().SetNegAveragingAll(true);
    EXPECT_EQ(meas_settings::Pretrig(Slot(0).active), -20);
    EXPECT_EQ(meas_settings::NegAveraging(Slot(0).active), 1);
    // The run-up minimum speed keeps its fractions through the record's word.
    meas_settings::SetRunupMinSpeed(Slot(0).Stored(), 2.5f);
    EXPECT_EQ(meas_settings::RunupMinSpeed(Slot(0).Stored()), 2.5f);

    Slot(0).settings.quantity.Set(120.0, k2200::kMm);
    // The run value is taken over from the stored quantity: 120 arrives unchanged and the flag is
    // cleared.
    I().SetRunValueFromDiameter();
    EXPECT_EQ(Slot(0).runValue.value, 120.0);
    EXPECT_FALSE(Slot(0).runValue.flag);
    I().SetSettlingProlongationAll(7);
    // The prolongation has no named field of its own in the record and is kept in word1.
    EXPECT_EQ(Slot(0).settings.word1, 7u);
}

TEST_F(SlotsTest, CompareAndApplyChannels) {
    I().InitCnt(1, 1);
    for (unsigned n = 0; n < 4; ++n) {
        Slot(0).settings.sensors[n].name = "s" + std::to_string(n);
        Slot(0).settings.sensors[n].icp = false;
    }
    // One channel out of four is enough to mark an item as differing. Item 72 reports this
    // sensitivity and item 68 the names, while the equal ICP flags leave 71 the same.
    Slot(0).settings.sensors[2].sensitivity = 55.0f;
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    I().CompareAcChannels(states);
    EXPECT_EQ(states.Get(72), EditStates::kDiffers);
    EXPECT_EQ(states.Get(68), EditStates::kDiffers);
    for (const size_t item : {28, 64, 65, 66, 67, 70, 71, 74, 78}) EXPECT_EQ(states.Get(item), EditStates::kSame) << item;

    // Only the changed item reaches every channel.
    k2200::Sensor edited;
    edited.icp = true;
    edited.name = "edited";
    edited.sensitivity = 1.0f;
    states.Resize(EditStates::kDialogItems);
    // The edited record carries a new name and sensitivity as well, but only item 71, the ICP
    // flag, is marked. The names and the 55.0 must therefore survive.
    states.MarkChanged(71);
    I().ApplyAcChannelEdits(states, edited);
    for (unsigned n = 0; n < 4; ++n) {
        EXPECT_TRUE(Slot(0).settings.sensors[n].icp);
        EXPECT_EQ(Slot(0).settings.sensors[n].name, "s" + std::to_string(n));
    }
    EXPECT_EQ(Slot(0).settings.sensors[2].sensitivity, 55.0f);

    // A name is copied as at most 127 bytes.
    edited.name = std::string(200, 'n');
    states.Resize(EditStates::kDialogItems);
    states.MarkChanged(68);
    I().ApplyAcChannelEdits(states, edited);
    EXPECT_EQ(Slot(0).settings.sensors[3].name.size(), 127u);
}

TEST_F(SlotsTest, BearingAndMachineEdits) {
    I().InitCnt(1, 1);
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    // Comparing freshly built slots finds the four bearings equal.
    I().CompareAcPoints(states);
    EXPECT_EQ(states.Get(96), EditStates::kSame);
    k2200::BearingParams edited;
    edited.kind = k2200::BearingParams::kKindDatabase;
    edited.bearing.name = "6205";
    edited.bearing.bpfo = 3.5;
    edited.outerRingRotates = 1;
    ASSERT_TRUE(Instrument::IsBearingDefined(edited));
    // Item 96 covers the bearing itself. The ring setting in the same record belongs to item 97
    // and stays at 0 because that item is not marked.
    states.MarkChanged(96);
    I().ApplyAcPointEdits(states, edited);
    for (unsigned n = 0; n < 4; ++n) {
        EXPECT_EQ(Slot(0).settings.bearings[n].bearing.name, "6205");
        EXPECT_EQ(Slot(0).settings.bearings[n].outerRingRotates, 0);  // item 97 was not changed
    }
    // Applying the edits also clears the marks, so a second call with the same states has nothing
    // left to write.
    for (size_t item = 96; item <= 105; ++item) EXPECT_EQ(states.Get(item), EditStates::kSame);

    k2200::BearingParams none;
    EXPECT_FALSE(Instrument::IsBearingDefined(none));  // source 2
    k2200::IsoMachineClass machine(3, 1);
    // Only the group is marked. The foundation of 1 in the same record is not taken over, and the
    // slot keeps 0.
    states.MarkChanged(94);
    I().ApplyMachineEdits(states, machine);
    EXPECT_EQ(Slot(0).settings.isoClass[2].group, 3);
    EXPECT_EQ(Slot(0).settings.isoClass[2].foundation, 0);
    EXPECT_EQ(states.Get(94), EditStates::kSame);
}

TEST_F(SlotsTest, VibrationKindAndSpeedChannel) {
    I().InitCnt(1, 1);
    auto& sensors = Slot(0).settings.sensors;
    sensors[0].unit = k2200::kAmpere;
    sensors[1].unit = k2200::kUm;
    sensors[2].unit = k2200::kG;
    sensors[3].unit = k2200::kAmpere;
    // Both outputs start with values the first call must replace, so an output that is never
    // written is noticed.
    int32_t integration = -9;
    bool displacement = true;
    EXPECT_TRUE(I().GetVibrationKind(2, integration, displacement));
    EXPECT_FALSE(displacement);
    // A channel in g reports an integration of 1, and it is not a displacement channel.
    EXPECT_EQ(integration, 1);
    EXPECT_TRUE(I().GetVibrationKind(1, integration, displacement));
    EXPECT_TRUE(displacement);
    EXPECT_FALSE(I().GetVibrationKind(0, integration, displacement));
    EXPECT_TRUE(I().IsCurrentChannel(0));
    EXPECT_FALSE(I().IsCurrentChannel(2));
    // The channel in g wins over the one in micrometres, although channel 1 comes earlier in the
    // table.
    EXPECT_EQ(I().FindSpeedChannel(0), 2u);
    sensors[2].unit = k2200::kAmpere;
    // With no acceleration channel left, the displacement channel is the next choice.
    EXPECT_EQ(I().FindSpeedChannel(3), 1u);
    sensors[1].unit = k2200::kAmpere;
    // When all four channels measure current there is nothing to return, and the search throws.
    // Callers need a handler for an instrument without vibration channels.
    EXPECT_THROW(I().FindSpeedChannel(0), std::runtime_error);
    sensors[1].icp = true;
    EXPECT_TRUE(I().AnyIcpChannel());
}

TEST_F(SlotsTest, CellHelpers) {
    I().InitCnt(1, 2);
    // Channel 5 is channel 1 of slot 1, so the unit and machine class expected below are set and
    // read there.
    auto wideband = celltest::cell_with<k2200::WidebandParams>(1, [](auto& m) { m.channel = 5; });
    EXPECT_EQ(I().GetChannelCount(wideband), 8u);
    // Speed is measured on the tachos, one per slot, so the cell type decides which total is
    // returned.
    EXPECT_EQ(I().GetChannelCount(celltest::cell_of_type(6)), 2u);   // speed
    EXPECT_EQ(I().GetChannelCount(celltest::cell_of_type(18)), 8u);  // binary input
    Slot(1).settings.sensors[1].unit = k2200::kUm;
    const auto units = I().GetChannelUnits(wideband);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(*units[0] == k2200::kUm);
    // The result points into the slot's own settings and is no copy, so a write through it changes
    // the instrument.
    EXPECT_EQ(I().GetMachineSettingsForCell(wideband), &Slot(1).settings.isoClass[1]);

    // The flag selects the type choice: true gives 3 and false gives 4. The input lists hold one
    // entry per channel over all slots, 2 * 4 for AC and DC and 2 for the tachos.
    auto conditions = I().CreateParamsConditions(true);
    EXPECT_EQ(conditions->typeChoice, 3);
    EXPECT_EQ(conditions->acInputs.size(), 8u);
    EXPECT_TRUE(conditions->acInputs[5].unit == k2200::kUm);
    EXPECT_TRUE(conditions->dcInputs[0].unit == k2200::kMV);
    EXPECT_TRUE(conditions->tachoInputs[1].unit == k2200::kHz);
    EXPECT_EQ(conditions->dcInputs.size(), 8u);
    EXPECT_EQ(conditions->tachoInputs.size(), 2u);
    EXPECT_EQ(conditions->groupCount, 2u);
    EXPECT_EQ(conditions->maxSamples, 4194304u);
    EXPECT_EQ(conditions->numberFormat.digits, 3);
    EXPECT_EQ(conditions->frequencyUnit.factor, 1.0);
    EXPECT_EQ(conditions->vfdLimit, 500.0f);
    EXPECT_TRUE(conditions->velocityUnit == k2200::kMmPerS);
    EXPECT_EQ(I().CreateParamsConditions(false)->typeChoice, 4);

    // The selected units come from the text layer's helpers.
    SetUnitNames(std::make_shared<settingstest::FakeUnitNames>());
    InstrumentGlobals::Global().unitsType = 1;
    InstrumentGlobals::Global().precisionParams = 5;
    // The unit names, unit system and precision are taken up when the conditions are created,
    // hence the new object. The speed factor of 60 turns revolutions per second into revolutions
    // per minute.
    conditions = I().CreateParamsConditions(false);
    EXPECT_EQ(conditions->frequencyUnit.text, "kHz");
    EXPECT_EQ(conditions->speedUnit.factor, 60.0);
    EXPECT_TRUE(conditions->speedUnitRecord == k2200::kRPM);
    EXPECT_TRUE(conditions->velocityUnit == k2200::kIps);
    EXPECT_EQ(conditions->unitSystem, 1);
    EXPECT_EQ(conditions->numberFormat.digits, 5);
}

TEST_F(SlotsTest, SourcesSettingsChain) {
    k2200::MeasPlaceSettings empty;
    I().GetSourcesSettings(empty);
    // Without slots there is nothing to chain, and the record stays a single link.
    EXPECT_EQ(empty.next, nullptr);
    I().InitCnt(1, 3);
    for (uint32_t j = 0; j < 3; ++j) Slot(j).settings.sensors[0].name = "slot" + std::to_string(j);
    k2200::MeasPlaceSettings all;
    // The settings of the slots are linked one behind the other, and GetSensor walks the links in
    // steps of four: index 4 is sensor 0 of the second link, and 12 runs off the end and gives
    // null.
    I().GetSourcesSettings(all);
    EXPECT_EQ(all.GetSensor(0)->name, "slot0");
    EXPECT_EQ(all.GetSensor(4)->name, "slot1");
    EXPECT_EQ(all.GetSensor(8)->name, "slot2");
    EXPECT_EQ(all.GetSensor(12), nullptr);
    EXPECT_EQ(I().GetAllSourceSettings().size(), 3u);
}

TEST_F(SlotsTest, RecentListsKeepTheirOrder) {
    for (int i = 0; i < 12; ++i) {
        k2200::BearingParams b;
        b.bearing.name = "b" + std::to_string(i);
        I().AddRecentBearing(b);
    }
    // The list holds ten entries and drops the oldest at the front. After b0 to b11 the first two
    // are gone and b2 leads.
    ASSERT_EQ(I().recentBearings.size(), 10u);
    EXPECT_EQ(I().recentBearings.front().bearing.name, "b2");
    k2200::BearingParams again;
    again.bearing.name = "b5";
    // A known bearing moves to the back and is not added twice. The count stays at ten, so b2 is
    // not pushed out.
    I().AddRecentBearing(again);
    EXPECT_EQ(I().recentBearings.size(), 10u);
    EXPECT_EQ(I().recentBearings.back().bearing.name, "b5");
    EXPECT_EQ(I().recentBearings.front().bearing.name, "b2");
}

TEST_F(SlotsTest, PoolStopsWhenNoBoardNamesADevice) {
    auto calls = std::make_shared<FakeWendlePool::Calls>();
    // The factory has to be in place before EnsureWendlePool, which creates the pool through it.
    // The shared call list stays readable whatever becomes of the pool.
    SetWendlePoolFactory([calls] { return std::make_unique<FakeWendlePool>(calls); });
    I().InitCnt(1, 2);
    k2200::Sensor wireless;
    wireless.sourceType = k2200::Sensor::kSourceDevice;
    wireless.sourceSerial = 77;
    I().SetStoredAcChannel(5, &wireless);
    I().EnsureWendlePool(true);
    // The calls made while starting are of no interest here, the checks below look only at what
    // follows.
    calls->list.clear();
    k2200::Sensor plain;
    I().SetStoredAcChannel(0, &plain);
    // Channel 5 still names device 77, so an edit on another channel leaves the running pool
    // alone.
    EXPECT_TRUE(calls->list.empty());
    // The pair holds a found flag and the serial number. Channel 5 supplies the 77, being channel
    // 1 of this slot.
    EXPECT_EQ(Slot(1).GetSourceDeviceChannel(std::vector<uint8_t>{3, 5}), (std::pair<bool, uint32_t>{true, 77}));
    Slot(1).SetDemo("d");
    EXPECT_EQ(Slot(1).GetSourceDeviceChannel(std::vector<uint8_t>{5}), (std::pair<bool, uint32_t>{false, 0}));
    I().UpdateWendlePool();
    // Slot 1 was the only one naming a device. Now that it is a demo slot, the update finds no
    // need for the pool and stops it exactly once.
    EXPECT_EQ(calls->list, std::vector<std::string>{"stop"});
}

} // namespace

namespace {

TEST_F(SlotsTest, FirstChannelItsDescriptionAndItsSourcesTrigger) {
    I().InitCnt(1, 2);  // AC channels 0-3 on slot 0, 4-7 on slot 1
    k2200::PlaceOptions& second = Slot(1).settings.pointOptions;
    meas_settings::Trig(second) = 4;      // tacho
    meas_settings::TrigMode(second) = 1;  // retrig
    k2200::Sensor sensor;
    sensor.name = "on five";
    I().SetAcChannel(5, &sensor);

    k2200::DataCellTypeParam spectrum = celltest::cell_of_type(4);
    *spectrum.GetChannel1() = 5;
    EXPECT_EQ(I().GetFirstChannel(spectrum), 5);
    const auto descriptions = I().GetChannelDescriptions(spectrum);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_EQ(descriptions[0]->name, "on five");
    // The trigger comes from the stored options of the slot that carries the channel, here slot 1,
    // whose values were set above.
    const auto trigger = I().GetFirstChannelTrigger(5);
    ASSERT_TRUE(trigger.has_value());
    EXPECT_EQ(trigger->trigger.mode, 4);
    EXPECT_EQ(trigger->mode, 1);

    // Channels that are not inputs of the instrument have no trigger and no
    // description (not slot 0's).
    for (int32_t channel : {-1, 8, 200}) EXPECT_FALSE(I().GetFirstChannelTrigger(channel).has_value()) << channel;
    *spectrum.GetChannel1() = 9;
    EXPECT_TRUE(I().GetChannelDescriptions(spectrum).empty());
}

TEST_F(SlotsTest, MeasurementTypesNeedTheirInputs) {
    I().InitCnt(1, 1);
    EXPECT_TRUE(I().IsMeasAllowed(4));
    // Type 15 needs a DC input. The comparison with the total keeps the test valid for whatever
    // number of DC channels is configured.
    EXPECT_EQ(I().IsMeasAllowed(15), I().GetDcChannelTotal() > 0);
    EXPECT_TRUE(I().IsMeasAllowed(6));
    EXPECT_TRUE(I().IsMeasAllowed(9999)) << "an unknown type is not refused";
    // Releasing the slots takes the tacho and DC totals to zero, which withdraws the types that
    // depend on them.
    I().ReleaseSlots();
    EXPECT_FALSE(I().IsMeasAllowed(6)) << "no tacho without slots";
    EXPECT_FALSE(I().IsMeasAllowed(15));
}

} // namespace
