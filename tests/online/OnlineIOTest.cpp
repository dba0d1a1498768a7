/*
 * Runs an OnlineIO against a simulated serial board and compares what the peer was sent, what the
 * input buffers stored and what the status record says. A test makes the board, adds the inputs,
 * loops or relays it needs and then starts it; from there the board polls on its own thread. The
 * test changes the peer, a measurement or an instrument status and waits for the effect. The
 * thread is stopped before the test's local buffers go, because the board works on them. The
 * factory test needs no line and only inspects the boards that configuration texts give.
 */
#include "online/io/OnlineIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>


#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/records/RelaySettings.h"
#include "online/OnlineInterface.h"
#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"
#include "settings/instrument/InstrumentStatus.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/online/SharedBlockFixture.h"
#include "tests/support/Eventually.h"
#include "tests/peers/SimulatedSerialBoards.h"

namespace onlinetest {
namespace {

using k2200::OnlineIO;
using testpeers::SerialFault;
using testpeers::SimulatedIoBoard;
using Strings = std::vector<std::string>;

// Reads a little-endian field at a byte offset of the status record. The offset is not checked, so
// the whole field must lie inside the record.
int32_t I32(const OnlineIO::StatusRecord& r, size_t at) { return plat::load_le<int32_t>(r.data() + at); }
double F64(const OnlineIO::StatusRecord& r, size_t at) { return plat::load_le<double>(r.data() + at); }

// Counts whole commands, not prefixes: "WDT:0" does not match "WDT:2710".
size_t CountOf(const Strings& commands, const std::string& command) {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

class OnlineIOTest : public boardtest::SerialBoardTest {
protected:
    static constexpr int kPort = 4;

    // Builds a board that is not yet started, on the port the peer answers by default. All
    // settings but the port and keepVals keep their defaults, which the first test reads back from
    // the log.
    void MakeBoard(uint32_t kind, bool keepVals = false, int port = kPort) {
        k2200::OnlineIoSettings settings;
        settings.serial.port = port;
        settings.keepVals = keepVals;
        board = std::make_unique<OnlineIO>(&registry);
        board->Init(kind, settings);
        board->SetWaits(20, 40);
        board->SetPublisher([this](const OnlineIO::StatusRecord& r) {
            // The board publishes while its loop runs and the test reads the count meanwhile, so
            // both sides take the lock.
            std::lock_guard guard(publishedLock);
            published = r;
            ++publishCount;
        });
    }
    // Commands the board saw after a given one.
    Strings CommandsFrom(size_t first) const {
        // Works on a copy of the peer's list, which may still grow. A start at or beyond the end
        // gives an empty list instead of an invalid iterator.
        const Strings all = peer.Commands();
        return first < all.size() ? Strings(all.begin() + static_cast<long>(first), all.end()) : Strings{};
    }
    int Publishes() {
        std::lock_guard guard(publishedLock);
        return publishCount;
    }

    // Declared before the board, so it is destroyed after it and the line still has its other end
    // while the board shuts down.
    SimulatedIoBoard peer{ports.Path(), kPort};
    std::unique_ptr<OnlineIO> board;
    std::mutex publishedLock;
    OnlineIO::StatusRecord published{};
    int publishCount = 0;
};

// Follows a plain start: the settings in the log, the opening commands, the inputs in their
// buffers and the same inputs in the status record.
TEST_F(OnlineIOTest, StartsTheBoardAndStoresTheInputs) {
    MakeBoard(0);
    EXPECT_EQ(board->Name(), "K5800_ONLINE_BOARD");
    EXPECT_EQ(Count("K5800_ONLINE_BOARD COM: port=4, baud=115200"), 1);
    EXPECT_EQ(Count("K5800_ONLINE_BOARD IO: wdt=10000, keepVals=0, turnOffWhenICPError=1"), 1);
    auto in0 = MakeBuffer(1, k2200::DataType::BinaryInput, 0);
    auto in1 = MakeBuffer(2, k2200::DataType::BinaryInput, 1);
    auto in2 = MakeBuffer(3, k2200::DataType::BinaryInput, 2);
    int32_t code = -1;
    for (auto* b : {in0.get(), in1.get(), in2.get()}) ASSERT_TRUE(board->AddBinaryInputBuffer(b, code));
    EXPECT_TRUE(board->HasInputs());
    k2200::OnlineInterface online("Set", false, false);
    board->Register(&online, "Set", {});
    // Registering makes one online cell of each added input, three here, so the inputs have to be
    // added first.
    EXPECT_EQ(online.CellCount(), 3u);

    peer.SetInputs(0x3);
    peer.PressReset();
    ASSERT_TRUE(board->Start());
    // Waits for the second record of the input added last. One round would not do: the pressed
    // reset shows in the first answer, and the check further down needs a later round in which it
    // is 0 again.
    ASSERT_TRUE(testsupport::Eventually([&] { return RecordCount(*in2) >= 2; }));
    board->RequestStop();
    board->WaitThread();
    EXPECT_FALSE(board->IsActive());

    const Strings commands = peer.Commands();
    ASSERT_GE(commands.size(), 5u);
    // The default watchdog of 10000 is 2710 in hexadecimal. It is set before the inputs are first
    // asked for with TBI.
    EXPECT_EQ(Strings(commands.begin(), commands.begin() + 4), (Strings{"INIT", "RDY", "WDT:2710", "TBI"}));
    EXPECT_EQ(peer.Watchdog(), 10000);
    EXPECT_EQ(CountOf(commands, "WDT:0"), 0u) << "the watchdog stays armed without keep vals";
    EXPECT_EQ(BinaryState(*in0), 1);
    EXPECT_EQ(BinaryState(*in1), 1);
    EXPECT_EQ(BinaryState(*in2), 0);
    EXPECT_EQ(Count("OnlineIO: reset input"), 1);

    const OnlineIO::StatusRecord r = board->Status();
    EXPECT_EQ(I32(r, 0), 2);
    EXPECT_EQ(I32(r, OnlineIO::kInputStatus), 1) << "line ok";
    // The mask 0x3 set at the peer: inputs 0 and 1 are on and input 2 is off, as in the three
    // buffers.
    EXPECT_EQ(I32(r, OnlineIO::kInputStatus + 8), 3);
    EXPECT_EQ(I32(r, OnlineIO::kInputStatus + 12), 0) << "the reset is reported once";
    EXPECT_GE(Publishes(), 2);
}

// With keepVals the opening lacks INIT and begins with RDY. The last command can be checked only
// after WaitThread, since WDT:0 is sent as the loop ends.
TEST_F(OnlineIOTest, KeepValsSkipsInitAndDisarmsTheWatchdogOnStop) {
    MakeBoard(0, true);
    ASSERT_TRUE(board->Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return CountOf(peer.Commands(), "TBI") >= 1; }));
    board->RequestStop();
    board->WaitThread();
    const Strings commands = peer.Commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(Strings(commands.begin(), commands.begin() + 3), (Strings{"RDY", "WDT:2710", "TBI"}));
    EXPECT_EQ(commands.back(), "WDT:0");
    EXPECT_EQ(peer.Watchdog(), 0);
}

// The second board's four inputs are numbered from 4, so bit 0 at the peer is input 4 of the unit.
// A buffer for input 0 is accepted here too and gets records, but its state stays 0.
TEST_F(OnlineIOTest, TheSecondBoardServesInputsFourToSeven) {
    MakeBoard(2);
    EXPECT_EQ(board->Name(), "K5800_ONLINE_BOARD_2");
    auto in4 = MakeBuffer(5, k2200::DataType::BinaryInput, 4);
    auto in0 = MakeBuffer(6, k2200::DataType::BinaryInput, 0);
    int32_t code = 0;
    ASSERT_TRUE(board->AddBinaryInputBuffer(in4.get(), code));
    ASSERT_TRUE(board->AddBinaryInputBuffer(in0.get(), code));
    peer.SetInputs(0x1);
    ASSERT_TRUE(board->Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return RecordCount(*in0) >= 1; }));
    board->Close();
    EXPECT_EQ(BinaryState(*in4), 1);
    EXPECT_EQ(BinaryState(*in0), 0);
}

// Takes one loop through its life: which records are kept, how a value becomes a current, when it
// is sent, and what happens after the line was lost.
TEST_F(OnlineIOTest, LoopsFollowTheirMeasurementAndSendOnlyChanges) {
    MakeBoard(0);
    auto meas = MakeBuffer(20, k2200::DataType::Wideband);
    auto other = MakeBuffer(21, k2200::DataType::Wideband);
    std::vector<k2200::ScriptLoop> records(4);
    for (uint32_t i = 0; i < 4; ++i) records[i].LoopNo = i;
    records[3].Flag = 1;
    records[3].MeasId = 20;
    records[3].FaultCurrent1 = 3.0;  // below what the board takes
    records[2].Flag = 0;             // disabled
    records[2].MeasId = 21;
    records[1].Flag = 1;             // never bound
    records[1].MeasId = 99;
    // A second record for loop 3, bound to another measurement. The first one wins: the currents
    // checked below follow measurement 20.
    k2200::ScriptLoop duplicate = records[3];
    duplicate.MeasId = 21;
    records.push_back(duplicate);
    records.push_back(k2200::ScriptLoop{});
    records.back().LoopNo = 9;  // beyond the records
    testsupport::TempDir logs;
    k2200::Logger loopLog;
    loopLog.Open(logs.File("loops.log"), 1000, 2, false);
    // A record with a bad loop number is logged and skipped, and the call still succeeds because
    // the others are usable.
    ASSERT_TRUE(board->AddLoops(records, &loopLog));
    EXPECT_EQ(Count("K5800_ONLINE_BOARD error: could not add loop (loop_index = 9)"), 1);
    board->BindMeasurement(meas.get());
    board->BindMeasurement(other.get());
    // Loops without a measurement are dropped here, so each BindMeasurement has to come before it.
    // Of the six records only loop 3 remains.
    board->Register(nullptr, "Set", {});
    EXPECT_EQ(board->LoopCount(), 1u) << "unbound, disabled and repeated loops are dropped";

    // Stores a value together with its status under the buffer's mutex, so the board's thread
    // cannot see the new value with the old status.
    auto setValue = [&](double value, k2200::MeasStatus status) {
        std::lock_guard guard(meas->Mutex());
        meas->complexValues.assign(1, {value, 0.0});
        k2200::MeasHeader h = meas->CurrentHeader();
        h.status = status;
        meas->StoreRecord(h, true, false);
    };
    setValue(8.0, 0);
    ASSERT_TRUE(board->Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return peer.LoopCurrent(3) == 8.0; }));
    // Four polls give the board several chances to repeat the current, which makes the count of
    // one below meaningful.
    ASSERT_TRUE(testsupport::Eventually([&] { return CountOf(peer.Commands(), "TBI") >= 4; }));
    EXPECT_EQ(CountOf(peer.Commands(), "LOP:03,8.0000"), 1u) << "an unchanged current is sent once";

    // Currents are limited at both ends: 40.0 arrives as 20.0, and the fault current of 3.0
    // arrives as 3.75.
    setValue(40.0, 0);
    ASSERT_TRUE(testsupport::Eventually([&] { return peer.LoopCurrent(3) == 20.0; }));
    setValue(1.0, k2200::MS_ICP_CH1);
    ASSERT_TRUE(testsupport::Eventually([&] { return peer.LoopCurrent(3) == 3.75; }));
    EXPECT_EQ(CountOf(peer.Commands(), "LOP:03,3.7500"), 1u);
    const OnlineIO::StatusRecord r = board->Status();
    // The slot is chosen by loop number, not by position among the kept loops: loop 3 uses the
    // slot at index 3 although it is the only one.
    const size_t slot = OnlineIO::kLoopSlots + 3 * OnlineIO::kLoopSlotBytes;
    EXPECT_EQ(I32(r, 8), 1) << "one loop";
    EXPECT_EQ(I32(r, slot), 1);
    EXPECT_EQ(F64(r, slot + 8), 3.75);

    // The line fails once: after it is taken again everything is sent again.
    peer.InjectFault("TBI", SerialFault::Silence, 1);
    ASSERT_TRUE(testsupport::Eventually([&] { return CountOf(peer.Commands(), "INIT") >= 2; }));
    // The value has not changed since it was last sent, so a second identical command shows that
    // the board forgets what it sent when it takes the line again.
    ASSERT_TRUE(testsupport::Eventually([&] { return CountOf(peer.Commands(), "LOP:03,3.7500") >= 2; }));
    board->Close();
    const std::string text = testsupport::ReadFile(loopLog.CurrentFilePath());
    EXPECT_NE(text.find("LOP:03,8.0000; ok"), std::string::npos) << text;
}

// A garbled answer is handled like a lost line: no input is stored, and the opening commands run
// again from INIT before the next TBI.
TEST_F(OnlineIOTest, AWrongInputAnswerClosesTheLineWithoutReadings) {
    MakeBoard(0);
    auto in0 = MakeBuffer(1, k2200::DataType::BinaryInput, 0);
    int32_t code = 0;
    ASSERT_TRUE(board->AddBinaryInputBuffer(in0.get(), code));
    peer.InjectFault("TBI", SerialFault::Garbage, 1);
    ASSERT_TRUE(board->Start());
    // The first record can come only from the second TBI, because the first one is answered with
    // garbage.
    ASSERT_TRUE(testsupport::Eventually([&] { return RecordCount(*in0) >= 1; }));
    board->Close();
    const Strings commands = peer.Commands();
    ASSERT_GE(commands.size(), 8u);
    EXPECT_EQ(Strings(commands.begin(), commands.begin() + 8),
              (Strings{"INIT", "RDY", "WDT:2710", "TBI", "INIT", "RDY", "WDT:2710", "TBI"}));
    EXPECT_EQ(RecordCount(*in0), 1) << "the garbled answer stored nothing";
}

// An error on a registered instrument status turns the system relay off and stops the polling;
// clearing it brings both back without a restart of the board.
TEST_F(OnlineIOTest, ACardErrorLetsTheSystemRelayFallOff) {
    MakeBoard(0);
    auto status = std::make_shared<InstrumentStatus>();
    board->Register(nullptr, "Set", {status});
    // Set before Start, so the board has not polled even once and the count of TBI can be held at
    // exactly zero.
    status->SetError(5, true, "card");
    ASSERT_TRUE(board->Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return board->SystemRelayOff(); }));
    ASSERT_TRUE(testsupport::Eventually([&] { return peer.Watchdog() == 0x7d00; }));
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return CountOf(peer.Commands(), "TBI") == 0u; },
                                             std::chrono::milliseconds(100)))
        << "no I/O while the relay is off";
    // Sent once, not on every round of the loop. Its hexadecimal digits are in lower case, and the
    // comparison is by exact text.
    EXPECT_EQ(CountOf(peer.Commands(), "WDT:7d00"), 1u);

    // Marks the end of the list while the relay is off, so that the commands of the recovery can
    // be looked at alone.
    const size_t before = peer.Commands().size();
    status->ClearError();
    ASSERT_TRUE(testsupport::Eventually([&] { return !board->SystemRelayOff(); }));
    ASSERT_TRUE(testsupport::Eventually([&] { return CountOf(peer.Commands(), "TBI") >= 1; }));
    const Strings after = CommandsFrom(before);
    ASSERT_GE(after.size(), 3u);
    // Coming back needs no INIT, unlike a lost line: the board is made ready, gets its normal
    // watchdog again and is polled.
    EXPECT_EQ(Strings(after.begin(), after.begin() + 3), (Strings{"RDY", "WDT:2710", "TBI"}));
    EXPECT_EQ(Count("K5800_ONLINE_BOARD: System relay is going off."), 1);
    EXPECT_EQ(Count("K5800_ONLINE_BOARD: System relay is going on."), 1);

    // An ICP error counts only with "turn off when icp error".
    status->SetIcpError(1, true);
    // The setting is on by default, as the log line in the first test shows, so this error alone
    // is enough.
    ASSERT_TRUE(testsupport::Eventually([&] { return board->SystemRelayOff(); }));
    board->Close();
}

// Too many records are refused as a whole, while a single bad one is only logged and the call
// still returns true. The list of 129 is one above the limit of 128.
TEST_F(OnlineIOTest, RelayAndLoopLimits) {
    MakeBoard(0);
    std::vector<k2200::RelaySettings> relays(129);
    EXPECT_FALSE(board->AddRelays(relays));
    EXPECT_EQ(Count("K5800_ONLINE_BOARD error: could not add 129 relays"), 1);
    relays.resize(2);
    relays[0].relay = 1;
    relays[1].relay = 2;
    EXPECT_TRUE(board->AddRelays(relays));
    // The number logged is the relay of the record, 2, not its position in the list, which is 1.
    EXPECT_EQ(Count("K5800_ONLINE_BOARD error: could not add relay (relay_index = 2)"), 1);
    EXPECT_FALSE(board->AddLoops(std::vector<k2200::ScriptLoop>(129), nullptr));
    EXPECT_EQ(Count("K5800_ONLINE_BOARD error: could not add 129 loops"), 1);
}

// Reads the block by name as another process would and compares it with what the peer was given.
// Kinds 0 and 1 share the plain block name; only kind 2 has its own.
TEST_F(OnlineIOTest, TheStatusRecordIsKeptInItsSharedBlockWhileTheLoopRuns) {
    for (uint32_t kind : {0u, 1u, 2u}) {
        SCOPED_TRACE(kind);
        const std::string name = kind == 2 ? "K5800_ONLINE_BOARD_2" : "K5800_ONLINE_BOARD";
        PrefixedBlocks blocks({name});
        MakeBoard(kind);
        EXPECT_EQ(board->StatusBlockName(), name);
        // The channel is the unit's input number, so the first input of the second board is 4 and
        // the peer's bit 0 appears as 0x10 in the record.
        auto input = MakeBuffer(1, k2200::DataType::BinaryInput, kind == 2 ? 4 : 0);
        int32_t code = 0;
        ASSERT_TRUE(board->AddBinaryInputBuffer(input.get(), code));
        board->SetStatusBlock(true);
        peer.SetInputs(0x1);
        ASSERT_TRUE(board->Start());
        // Waits for rounds that are already published, so the block exists and holds a polled
        // state when the reader opens it.
        ASSERT_TRUE(testsupport::Eventually([&] { return Publishes() >= 3; }));

        // The service's side: a reader of the block by its name.
        k2200::SharedMemBlock reader(name);
        ASSERT_TRUE(reader.Open(k2200::SharedMemBlock::kModeRead, false));
        EXPECT_EQ(reader.GetCapacity(), 3728);
        EXPECT_EQ(reader.GetDataLength(), 3728);
        OnlineIO::StatusRecord stored{};
        int32_t length = static_cast<int32_t>(stored.size());
        ASSERT_TRUE(reader.Read(stored.data(), length));
        EXPECT_EQ(length, 3728);
        EXPECT_EQ(I32(stored, 0), 2);
        EXPECT_EQ(I32(stored, OnlineIO::kInputStatus), 1) << "line ok";
        EXPECT_EQ(I32(stored, OnlineIO::kInputStatus + 8), kind == 2 ? 0x10 : 0x1) << "the unit's input numbers";

        board->RequestStop();
        board->WaitThread();
        // The reader still has the block open here, which is how it can see that the board marked
        // it as given up.
        EXPECT_EQ(reader.IsValid(), 0) << "the loop gives its block up when it ends";
        // The board is a fixture member and would outlive this round's input buffer and block
        // cleanup, so it goes first. The count starts again at 0, or the next kind would not wait
        // for its own rounds.
        board.reset();
        publishCount = 0;
    }
}

TEST_F(OnlineIOTest, ABlockThatCannotBeMadeIsLoggedAndTheBoardRunsOn) {
    PrefixedBlocks blocks({"K5800_ONLINE_BOARD"});
    // Another capacity under the same name: joining it fails.
    k2200::SharedMemBlock other("K5800_ONLINE_BOARD");
    // Eight bytes against the 3728 the board needs, so the sizes cannot agree.
    ASSERT_TRUE(other.Create(8));
    MakeBoard(0);
    board->SetStatusBlock(true);
    ASSERT_TRUE(board->Start());
    // Publishing goes on without the block, and three rounds also show that the failure is logged
    // once and not on each round.
    ASSERT_TRUE(testsupport::Eventually([&] { return Publishes() >= 3; }));
    board->RequestStop();
    board->WaitThread();
    EXPECT_EQ(Count("K5800_ONLINE_BOARD error: shared mem not created / err code "), 1);
    EXPECT_EQ(other.GetDataLength(), 0) << "nothing was written into the foreign block";
    EXPECT_EQ(other.IsValid(), 1) << "a block the board did not make is not given up by it";
}

TEST_F(OnlineIOTest, NoBlockUnlessAsked) {
    PrefixedBlocks blocks({"K5800_ONLINE_BOARD"});
    MakeBoard(0);
    ASSERT_TRUE(board->Start());
    // The publisher works without the block, so two published rounds prove that the loop has run
    // and had its chance to make one.
    ASSERT_TRUE(testsupport::Eventually([&] { return Publishes() >= 2; }));
    k2200::SharedMemBlock reader("K5800_ONLINE_BOARD");
    EXPECT_FALSE(reader.Exists());
    board->RequestStop();
    board->WaitThread();
}

// Each text is written to the same file and read by a new factory. The boards are only made and
// inspected, never started, so no port is needed.
TEST(OnlineIoBoardFactory, BoardsOfTheConfiguration) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* text;
        Strings boards;
        // Compared only where the text gives two boards; the other cases leave it at 0.
        int secondWdt;
    };
    const Case cases[] = {
        {"no board", "[ONLINE BOARD]\nport=-1\n", {}, 0},
        {"no section", "", {}, 0},
        {"one board", "[ONLINE BOARD]\nport=3\nwdt=500\n", {"K5800_ONLINE_BOARD"}, 0},
        {"second on the same port", "[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=3\n", {"K5800_ONLINE_BOARD"}, 0},
        {"two boards", "[ONLINE BOARD]\nport=3\nwdt=500\nkeep vals=1\n[ONLINE BOARD 2]\nport=5\n",
         {"K5800_ONLINE_BOARD_1", "K5800_ONLINE_BOARD_2"}, 500},
    };
    testsupport::AppLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("online.cfg");
        testsupport::WriteFile(file, c.text);
        k2200::OnlineIoBoardFactory factory(file);
        const auto boards = factory.CreateBoards();
        Strings names;
        for (const auto& b : boards) {
            // The cast to a reference throws if the factory returns another kind of board, so a
            // wrong type cannot pass unnoticed.
            names.push_back(dynamic_cast<OnlineIO&>(*b).Name());
            EXPECT_TRUE(dynamic_cast<OnlineIO&>(*b).UsesStatusBlock()) << "the service reads every board's status";
        }
        EXPECT_EQ(names, c.boards);
        if (boards.size() == 2) {
            const auto& second = dynamic_cast<OnlineIO&>(*boards[1]);
            // The second section of the text names only its port: the watchdog of 500 and keep
            // vals=1 come from the first section.
            EXPECT_EQ(second.Settings().wdt, c.secondWdt);
            EXPECT_TRUE(second.Settings().keepVals);
            EXPECT_EQ(second.Settings().serial.port, 5);
            // With two boards the first one is kind 1 and its name ends in _1; a board on its own
            // keeps the plain name.
            EXPECT_EQ(dynamic_cast<OnlineIO&>(*boards[0]).Kind(), 1u);
        }
    }
}

} // namespace
} // namespace onlinetest
