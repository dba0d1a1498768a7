/*
 * Drives relays from measured values against a simulated serial I/O board, with a clock the tests
 * set by hand. Relays go into an OnlineRelayList first, then the alarms of cells are attached to
 * them by relay number, and each EvaluateAll round compares the cells' current values with their
 * limits, sends a switch command when the state has to change and fills the status entries.
 * Results are checked at three places: the relay state in the list, the state the simulated board
 * received, and the log. The last test runs the same path through OnlineIO and its polling thread.
 */
#include "online/io/OnlineRelays.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <functional>
#include <thread>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "online/OnlineInterface.h"
#include "online/io/OnlineIO.h"
#include "platform/ByteOrder.h"
#include "system/serial/SerialDevice.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/support/Eventually.h"

namespace onlinetest {
namespace {

using k2200::ItemExtraEntry;
using k2200::OnlineRelay;
using k2200::OnlineRelayList;
using k2200::RelaySettings;

// Marks a limit as not set; a cell with this in all four places gets no alarm.
constexpr double kNone = DBL_MAX;

// A measurement whose item drives relays: its entries and four limits
// (lower 1, upper 1, lower 2, upper 2).
std::unique_ptr<k2200::DataBuffer> AlarmCell(uint32_t id, std::vector<ItemExtraEntry> entries, double lower1,
                                             double upper1, double lower2, double upper2,
                                             k2200::DataType type = k2200::DataType::Wideband) {
    auto buffer = MakeBuffer(id, type, 0);
    // The item is copied, changed and set again as a whole, so the buffer sees the entries and
    // limits together.
    k2200::k2200_item item = buffer->Item();
    item.hasExtra = 1;
    item.extra.entries = std::move(entries);
    item.extra.values.valueA = lower1;
    item.extra.values.valueB = upper1;
    item.extra.values.valueC = lower2;
    item.extra.values.valueD = upper2;
    buffer->SetItem(item);
    return buffer;
}

void SetValue(k2200::DataBuffer& buffer, double value, k2200::MeasStatus status = 0) {
    // The value, its status and hasData change under the buffer's mutex, because in the board test
    // a polling thread evaluates the cell.
    std::lock_guard guard(buffer.Mutex());
    buffer.hasData = true;
    buffer.LiveHeader().status = status;
    // A single complex value whose imaginary part is 0, so its magnitude equals a value that is
    // not negative.
    buffer.complexValues.assign(1, {value, 0.0});
}

RelaySettings Relay(uint32_t number, int32_t startDelay = 0, int32_t stopDelay = 0, bool hold = false,
                    uint32_t any = 1, uint32_t polarity = 1) {
    // The defaults give a relay that switches at once in both directions, does not hold, reacts to
    // any alarm and is energised on alarm.
    RelaySettings r;
    r.relay = number;
    r.startDelay = startDelay;
    r.stopDelay = stopDelay;
    r.hold = hold;
    r.mode1 = any;
    r.polarity = polarity;
    return r;
}

// Alarm above upper 1 only.
ItemExtraEntry AboveUpper1(uint32_t relay) { return ItemExtraEntry(relay, 0, 0, 1, 0, 0); }

// Joins a simulated board and a real SerialDevice on the same port number, and a relay list that
// reads its time from the member now.
class OnlineRelaysTest : public boardtest::SerialBoardTest {
protected:
    static constexpr int kPort = 6;

    OnlineRelaysTest() {
        line.SetName("K5800_ONLINE_BOARD", utils::SerialPortSettings{kPort, 115200});
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(line.Reserve(false, true, false));
    }
    ~OnlineRelaysTest() override { line.Release(false); }

    // One evaluation round at a given time (ms).
    void RoundAt(uint32_t ms) {
        // Set before the evaluation, because the list reads the time through its callback during
        // the round. The 16 matches the number of entries in the status array.
        now = ms;
        list.EvaluateAll(line, 16, status);
    }
    // One relay with one alarm above upper 1 at 5 on cell 1 of the list.
    std::unique_ptr<k2200::DataBuffer> OneAlarm(const RelaySettings& settings) {
        // The relay has to be in the list before the alarms are added: an alarm for a relay number
        // the list does not know is dropped. The list refers to the cell by pointer, so the caller
        // keeps the returned cell for as long as rounds run.
        list.AddRelay(settings);
        auto cell = AlarmCell(1, {AboveUpper1(settings.relay)}, kNone, 5.0, kNone, kNone);
        list.AddAlarmsOfCell(cell.get());
        return cell;
    }
    int32_t EntryWord(int relay, int word) const {
        // Entries are indexed by relay number and hold 32-bit words; relay 10, word 2 is read at
        // 10 * kEntryBytes + 8.
        return plat::load_le<int32_t>(status + relay * OnlineRelayList::kEntryBytes + word * 4);
    }

    testpeers::SimulatedIoBoard peer{ports.Path(), kPort};
    utils::SerialDevice line{&registry};
    uint32_t now = 0;
    OnlineRelayList list{[this] { return now; }};
    uint8_t status[16 * OnlineRelayList::kEntryBytes] = {};
};

TEST_F(OnlineRelaysTest, CommandsAndDuplicates) {
    EXPECT_TRUE(list.AddRelay(Relay(10)));
    // The number alone decides what is a duplicate; the different start delay does not make it
    // another relay.
    EXPECT_FALSE(list.AddRelay(Relay(10, 5)));
    EXPECT_EQ(list.Count(), 1u);
    // The relay number is sent as two hex digits, 10 as 0A, followed by the state, which is 0
    // before the first round.
    EXPECT_EQ(list.Find(10)->Command(), "REL:0A,0;");
    auto cell = AlarmCell(1, {AboveUpper1(10)}, kNone, 5.0, kNone, kNone);
    list.AddAlarmsOfCell(cell.get());
    SetValue(*cell, 7.0);
    RoundAt(0);
    EXPECT_EQ(peer.Relay(10), 1);
    EXPECT_EQ(list.Find(10)->Command(), "REL:0A,1;");
    EXPECT_EQ(EntryWord(10, 0), 1) << "line ok";
    EXPECT_EQ(EntryWord(10, 2), OnlineRelay::kEnergised);
    EXPECT_TRUE(log.Contains("Relay 10: id 1 7 over 5"));
    SetValue(*cell, 1.0);
    RoundAt(1000);
    EXPECT_EQ(peer.Relay(10), 0);
    EXPECT_EQ(EntryWord(10, 2), OnlineRelay::kReleased);
    EXPECT_TRUE(log.Contains("Relay 10: id 1 1 ok"));
}

TEST_F(OnlineRelaysTest, AlarmsOnlyForCellsWithLimitsAndSwitches) {
    list.AddRelay(Relay(1));
    list.AddRelay(Relay(2));
    list.AddRelay(Relay(3));
    auto noLimits = AlarmCell(1, {AboveUpper1(1)}, kNone, kNone, kNone, kNone);
    auto noSwitch = AlarmCell(2, {ItemExtraEntry(2, 0, 0, 0, 0, 0)}, 1.0, 2.0, kNone, kNone);
    auto unknownRelay = AlarmCell(3, {AboveUpper1(9)}, 1.0, 2.0, kNone, kNone);
    auto good = AlarmCell(4, {AboveUpper1(3)}, 1.0, 2.0, kNone, kNone);
    // Relay 1 gets no alarm for lack of limits, relay 2 for lack of a switch, and cell 3 names
    // relay 9, which is not in the list. That leaves relay 3 as the one with an alarm.
    for (auto* b : {noLimits.get(), noSwitch.get(), unknownRelay.get(), good.get()}) list.AddAlarmsOfCell(b);
    list.RemoveRelaysWithoutAlarms();
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_NE(list.Find(3), nullptr);
}

// Upper 2 is tested first: a value above it with only the upper-1 switch on is ok.
TEST_F(OnlineRelaysTest, TheHighestLimitThatHoldsDecides) {
    list.AddRelay(Relay(1));
    auto cell = AlarmCell(1, {AboveUpper1(1)}, kNone, 5.0, kNone, 8.0);
    list.AddAlarmsOfCell(cell.get());
    SetValue(*cell, 9.0);
    RoundAt(0);
    EXPECT_FALSE(list.Find(1)->InAlarm());
    EXPECT_EQ(peer.Relay(1), 0);
    // 6 is not above 8 but is above 5, so upper 1 decides, and its switch is on.
    SetValue(*cell, 6.0);
    RoundAt(1000);
    EXPECT_TRUE(list.Find(1)->InAlarm());
    EXPECT_EQ(peer.Relay(1), 1);
}

TEST_F(OnlineRelaysTest, StartDelayAndImmediateRelease) {
    struct Case {
        uint32_t alarmMs;
        bool switched;
    };
    // The alarm starts at 1000 ms. The first case ends at 4000, 3 s into a 5 s delay, so nothing
    // switches. In the second, the round at 6000 is exactly 5 s in and still waits, and the one at
    // 7000 switches.
    for (const Case c : {Case{3000, false}, Case{6000, true}}) {
        SCOPED_TRACE(c.alarmMs);
        // A list for each case, so no relay state or running delay is carried over. The board is
        // shared, and the first round below puts its relay back to released.
        OnlineRelayList relays([this] { return now; });
        relays.AddRelay(Relay(1, 5, 0));
        auto cell = AlarmCell(1, {AboveUpper1(1)}, kNone, 5.0, kNone, kNone);
        relays.AddAlarmsOfCell(cell.get());
        peer.ClearCommands();
        SetValue(*cell, 1.0);
        now = 0;
        relays.EvaluateAll(line, 16, status);  // unknown state: released at once
        SetValue(*cell, 7.0);
        bool sawOn = false;
        for (uint32_t t = 1000; t <= 1000 + c.alarmMs; t += 1000) {
            now = t;
            relays.EvaluateAll(line, 16, status);
            if (peer.Relay(1) == 1 && !sawOn) {
                EXPECT_GT(t - 1000, 5000u) << "switched before the delay ran out";
                sawOn = true;
            }
        }
        EXPECT_EQ(sawOn, c.switched);
        SetValue(*cell, 1.0);
        now += 1000;
        relays.EvaluateAll(line, 16, status);
        EXPECT_EQ(peer.Relay(1), 0) << "released at the first round after the alarm";
    }
    EXPECT_TRUE(log.Contains("Relay 1: start alarm 5 sec"));
}

TEST_F(OnlineRelaysTest, ReleaseDelay) {
    auto cell = OneAlarm(Relay(1, 0, 3));
    SetValue(*cell, 7.0);
    RoundAt(0);
    EXPECT_EQ(peer.Relay(1), 1);
    SetValue(*cell, 1.0);
    RoundAt(1000);
    EXPECT_TRUE(log.Contains("Relay 1: start dealarm 3 sec"));
    RoundAt(4000);
    // The delay counts from the round at 1000 that first saw the value ok. At 4000 exactly 3000 ms
    // have passed, which is not enough; at 4001 it is more than 3000.
    EXPECT_EQ(peer.Relay(1), 1) << "3 s have not passed yet";
    RoundAt(4001);
    EXPECT_EQ(peer.Relay(1), 0);
}

TEST_F(OnlineRelaysTest, HoldKeepsTheAlarmUntilAReset) {
    auto cell = OneAlarm(Relay(1, 0, 0, true));
    SetValue(*cell, 7.0);
    RoundAt(0);
    SetValue(*cell, 1.0);
    // Six rounds, from 1000 to 51000 ms, all with a value that is ok, and the relay stays
    // energised.
    for (uint32_t t = 1000; t < 60000; t += 10000) RoundAt(t);
    EXPECT_EQ(peer.Relay(1), 1);
    EXPECT_TRUE(log.Contains("Relay 1: hold"));
    list.ResetAll();
    // The reset itself sends nothing to the board; it forgets the state, so the next round
    // switches according to the current value.
    EXPECT_EQ(list.Find(1)->GetState(), OnlineRelay::kUnknown);
    RoundAt(70000);
    EXPECT_EQ(peer.Relay(1), 0);
}

// Polarity other than 1: energised while all is well, released on alarm.
TEST_F(OnlineRelaysTest, ReversePolarity) {
    auto cell = OneAlarm(Relay(2, 0, 0, false, 1, 0));
    SetValue(*cell, 1.0);
    RoundAt(0);
    EXPECT_EQ(peer.Relay(2), 1);
    SetValue(*cell, 7.0);
    RoundAt(1000);
    EXPECT_EQ(peer.Relay(2), 0);
}

// "any" mode stops at the first alarm; the other mode at the first ok.
TEST_F(OnlineRelaysTest, CombinationStopsAtTheDecidingAlarm) {
    for (uint32_t any : {1u, 0u}) {
        SCOPED_TRACE(any);
        OnlineRelayList relays([this] { return now; });
        relays.AddRelay(Relay(1, 0, 0, false, any));
        auto a = AlarmCell(1, {AboveUpper1(1)}, kNone, 5.0, kNone, kNone);
        auto b = AlarmCell(2, {AboveUpper1(1)}, kNone, 5.0, kNone, kNone);
        auto c = AlarmCell(3, {AboveUpper1(1)}, kNone, 5.0, kNone, kNone);
        for (auto* cell : {a.get(), b.get(), c.get()}) relays.AddAlarmsOfCell(cell);
        // any: ok, alarm, (alarm); all: alarm, ok, (ok).
        SetValue(*a, any ? 1.0 : 7.0);
        SetValue(*b, any ? 7.0 : 1.0);
        SetValue(*c, any ? 7.0 : 1.0);
        log.Clear();
        relays.EvaluateAll(line, 16, status);
        EXPECT_EQ(relays.Find(1)->InAlarm(), any == 1);
        // The third cell agrees with the second, so the result would be the same if it were
        // evaluated; only the missing log line shows the early stop.
        EXPECT_FALSE(log.Contains("id 3")) << "the third alarm was evaluated";
    }
}

TEST_F(OnlineRelaysTest, UndefinedLeavesTheRelayAndAFailedSendIsRepeated) {
    auto cell = OneAlarm(Relay(1));
    SetValue(*cell, 7.0, 0x4);  // a reading with an error: no value
    RoundAt(0);
    EXPECT_EQ(list.Find(1)->GetState(), OnlineRelay::kUnknown);
    // -1 from the simulated board means it has received no command for this relay.
    EXPECT_EQ(peer.Relay(1), -1);
    // Refuses one REL command. The list keeps its old state after the refusal, so the following
    // round sees a difference again and repeats the command.
    peer.InjectFault("REL", testpeers::SerialFault::Err4, 1);
    SetValue(*cell, 7.0);
    RoundAt(1000);
    EXPECT_EQ(list.Find(1)->GetState(), OnlineRelay::kUnknown) << "the refused switch is not taken";
    RoundAt(2000);
    EXPECT_EQ(list.Find(1)->GetState(), OnlineRelay::kEnergised);
    EXPECT_EQ(peer.Relay(1), 1);
    SetValue(*cell, 7.0, 0x4);
    RoundAt(3000);
    EXPECT_TRUE(log.Contains("Relay 1: id 1 undef"));
    // An undefined reading keeps an energised relay energised; it does not count as ok.
    EXPECT_EQ(peer.Relay(1), 1);
}

TEST_F(OnlineRelaysTest, BinaryInputAlarm) {
    list.AddRelay(Relay(3));
    // Alarm when no limit holds: the input is between 0.5 and 2 (on).
    auto cell = AlarmCell(5, {ItemExtraEntry(3, 1, 0, 0, 0, 0)}, 0.5, 2.0, kNone, kNone,
                          k2200::DataType::BinaryInput);
    ASSERT_TRUE(cell->IsBinaryInput());
    list.AddAlarmsOfCell(cell.get());
    {
        std::lock_guard guard(cell->Mutex());
        cell->hasData = true;
        // SetValue does not serve here, as a binary input is evaluated by its state and not by
        // complexValues. The cast to a reference throws if the buffer is of another type.
        dynamic_cast<k2200::DataBufferBinary&>(*cell).state = 1;
    }
    RoundAt(0);
    EXPECT_EQ(peer.Relay(3), 1);
    EXPECT_TRUE(log.Contains("Relay 3: id 5 1"));
}

// Through the board: relays from the script's records, alarms from the cells
// bound to it, relays without alarms dropped, switched by the polling thread.
TEST_F(OnlineRelaysTest, TheBoardSwitchesItsRelays) {
    // The board opens the port itself, so the fixture has to give it up first.
    line.Release(false);
    k2200::OnlineIO board(&registry);
    k2200::OnlineIoSettings settings;
    settings.serial.port = kPort;
    board.Init(0, settings);
    board.SetWaits(20, 40);
    // The polling thread reads now without a lock, so it stays unchanged while the board runs.
    board.SetRelayTicks([this] { return now; });
    ASSERT_TRUE(board.AddRelays({Relay(0), Relay(1)}));
    auto cell = AlarmCell(1, {AboveUpper1(1)}, kNone, 5.0, kNone, kNone);
    board.BindMeasurement(cell.get());
    // Registering comes after the cell is bound: relay 0 has no alarm by then and is dropped,
    // leaving one.
    board.Register(nullptr, "Set", {});
    EXPECT_EQ(board.RelayCount(), 1u);
    SetValue(*cell, 7.0);
    ASSERT_TRUE(board.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return peer.Relay(1) == 1; }));
    board.RequestStop();
    // The status is read after the thread has ended, so no round can change it meanwhile.
    board.WaitThread();
    EXPECT_EQ(peer.Relay(1), 1);
    EXPECT_EQ(peer.Relay(0), -1);
    const auto record = board.Status();
    // This word is 2 while RelayCount() is 1, so the two are not interchangeable.
    EXPECT_EQ(plat::load_le<int32_t>(record.data() + 4), 2) << "relay count";
    // Skips the 12-byte slot of relay 0 and reads word 2 of relay 1, the state, at byte 8 of its
    // slot.
    EXPECT_EQ(plat::load_le<int32_t>(record.data() + k2200::OnlineIO::kRelaySlots + 12 + 8), OnlineRelay::kEnergised);
}

} // namespace
} // namespace onlinetest
