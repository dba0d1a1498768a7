/*
 * Drives a multiplexer board over a pseudo-terminal and checks both ends of a switch: the commands
 * the simulated peer received and the status record the board keeps. A board's first switch sends
 * INIT, then the code, then the channels; later ones send the code and just the changed channels,
 * until a failed code command makes the board start over. Tests clear the peer's command list
 * between steps, so that a comparison sees one switch alone. The last test needs no peer, as it
 * creates boards from the process-wide settings.
 */
#include "engine/boards/MultiplexerBoard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "settings/store/ModuleSettings.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/peers/SimulatedSerialBoards.h"

namespace {

using testpeers::SerialFault;
using testpeers::SimulatedMultiplexer;
using Strings = std::vector<std::string>;

class MultiplexerBoardTest : public boardtest::SerialBoardTest {
protected:
    static constexpr int kPort = 3;
    SimulatedMultiplexer peer{ports.Path(), kPort};
    // The board keeps a pointer to the base class's registry, which is destroyed after the members
    // of this class.
    MultiplexerBoard board{utils::SerialPortSettings{kPort, 115200}, &registry};
};

TEST_F(MultiplexerBoardTest, FirstSwitchInitialisesAndSetsEveryChannelLaterOnlyTheCode) {
    const uint8_t icp[4] = {1, 0, 1, 0};
    ASSERT_TRUE(board.Switch(3, 1, icp));
    // The order within a channel depends on its flag. Flag 1 on channel 0 gives ACDC:0,0 before
    // ICP:0,1; flag 0 on channel 1 gives ICP:1,0 before ACDC:1,1.
    EXPECT_EQ(peer.Commands(), (Strings{"INIT", "MPX:3,fc", "ACDC:0,0", "ICP:0,1", "ICP:1,0", "ACDC:1,1", "ACDC:2,0",
                                        "ICP:2,1", "ICP:3,0", "ACDC:3,1"}));
    EXPECT_EQ(peer.Code(), 3);
    EXPECT_EQ(peer.Icp(0), 1);
    EXPECT_EQ(peer.Acdc(1), 1);
    EXPECT_EQ(board.GetStatusRecord(), (std::array<int32_t, 4>{2, 1, 0, 3}));
    EXPECT_EQ(Count("MULTIPLEXER (COM3): sending INIT;"), 1);

    peer.ClearCommands();
    log.Clear();
    ASSERT_TRUE(board.Switch(5, 1, icp));
    EXPECT_EQ(peer.Commands(), (Strings{"MPX:5,fa"}));
    EXPECT_EQ(Count("MULTIPLEXER (COM3): sending"), 0);  // an initialised board switches quietly

    // One changed flag: that channel alone.
    peer.ClearCommands();
    const uint8_t changed[4] = {1, 1, 1, 0};
    ASSERT_TRUE(board.Switch(5, 1, changed));
    EXPECT_EQ(peer.Commands(), (Strings{"MPX:5,fa", "ACDC:1,0", "ICP:1,1"}));
}

// The second number is the code's 8-bit complement in hex without leading zeros: 3 gives 255 - 3 =
// 252, sent as fc, and 255 gives 0.
TEST_F(MultiplexerBoardTest, CodesAndTheirComplements) {
    const uint8_t icp[4] = {0, 0, 0, 0};
    for (const auto& [code, command] : {std::pair{0, "MPX:0,ff"}, {255, "MPX:ff,0"}, {3, "MPX:3,fc"}}) {
        peer.ClearCommands();
        // With 2 as the second argument no channel commands follow, so the last command is the
        // code, with or without an INIT before it.
        ASSERT_TRUE(board.Switch(code, 2, icp));
        EXPECT_EQ(peer.Commands().back(), command);
        EXPECT_EQ(peer.Code(), code);
    }
}

TEST_F(MultiplexerBoardTest, MoreBoardsPerSourceLeaveTheChannelsAlone) {
    const uint8_t icp[4] = {1, 1, 1, 1};
    ASSERT_TRUE(board.Switch(1, 2, icp));
    EXPECT_EQ(peer.Commands(), (Strings{"INIT", "MPX:1,fe"}));
    EXPECT_EQ(peer.Icp(0), -1);
}

TEST_F(MultiplexerBoardTest, ErrOneIsAnAcknowledgementOnlyForChannelCommands) {
    const uint8_t icp[4] = {1, 0, 0, 0};
    peer.InjectFault("ICP", SerialFault::Err1);
    ASSERT_TRUE(board.Switch(2, 1, icp));
    EXPECT_TRUE(board.IsInitialised());
    peer.ClearFaults();

    MultiplexerBoard second(utils::SerialPortSettings{kPort, 115200}, &registry);
    // The count of 1 uses the fault up on this INIT, so the INIT of the next switch is answered
    // normally.
    peer.InjectFault("INIT", SerialFault::Err1, 1);
    EXPECT_FALSE(second.Switch(2, 1, icp));
    EXPECT_EQ(second.GetStatusRecord(), (std::array<int32_t, 4>{2, 3, 1, 0}));

    peer.InjectFault("MPX", SerialFault::Err1, 1);
    peer.ClearCommands();
    EXPECT_FALSE(second.Switch(2, 1, icp));
    // The failed code command ends the switch: no channel command follows it.
    EXPECT_EQ(peer.Commands(), (Strings{"INIT", "MPX:2,fd"}));
    EXPECT_FALSE(second.IsInitialised());
    // The next switch starts again with "INIT;" and sends every channel.
    peer.ClearCommands();
    EXPECT_TRUE(second.Switch(2, 1, icp));
    EXPECT_EQ(peer.Commands().front(), "INIT");
    // INIT, the code and two commands for each of the four channels: 1 + 1 + 4 * 2 = 10.
    EXPECT_EQ(peer.Commands().size(), 10u);
}

// Each fault on "MPX": the switch fails and the status record says how.
TEST_F(MultiplexerBoardTest, FaultsOfTheBoard) {
    struct Case {
        SerialFault fault;
        int32_t status;
        int32_t code;
    };
    const Case cases[] = {{SerialFault::Err4, 3, 4}, {SerialFault::NoTerminator, 3, -1}, {SerialFault::Garbage, 3, -1}};
    const uint8_t icp[4] = {0, 0, 0, 0};
    ASSERT_TRUE(board.Switch(7, 1, icp));
    for (const Case& c : cases) {
        peer.InjectFault("MPX", c.fault, 1);
        EXPECT_FALSE(board.Switch(9, 1, icp));
        // The third number is the one from the board's ERR answer, or -1 when the answer held
        // none. The last stays at 7, the code of the last good switch, not the 9 that failed.
        EXPECT_EQ(board.GetStatusRecord(), (std::array<int32_t, 4>{2, c.status, c.code, 7}));
        EXPECT_TRUE(registry.HolderOf(kPort).empty());  // handed back in every case
        ASSERT_TRUE(board.Switch(7, 1, icp));
    }
    EXPECT_GE(Count("MULTIPLEXER (COM3): UNEXPECTED ANSWER MPX:9,f6; -> ERR:4;"), 1);
}

TEST_F(MultiplexerBoardTest, APortThatCannotBeOpenedIsAConnectionError) {
    // The simulated peer serves port 3 alone, so nothing in the temporary port folder answers for
    // port 8.
    MultiplexerBoard absent(utils::SerialPortSettings{8, 115200}, &registry);
    const uint8_t icp[4] = {0, 0, 0, 0};
    EXPECT_FALSE(absent.Switch(1, 1, icp));
    EXPECT_EQ(absent.GetStatusRecord(), (std::array<int32_t, 4>{2, 2, 0, 0}));
}

TEST(MultiplexerBoardCreate, OnlyForAPortAboveZero) {
    MultiplexerSettings& mux = ModuleSettings::Global().multiplexer;
    const MultiplexerSettings saved = mux;
    for (const int port : {-1, 0}) {
        mux.port = port;
        EXPECT_FALSE(MultiplexerBoard::IsFitted());
        EXPECT_EQ(MultiplexerBoard::Create(), nullptr);
    }
    mux.port = 4;
    mux.baud = 9600;
    const auto board = MultiplexerBoard::Create();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetDevice().GetName(), "MULTIPLEXER (COM4)");
    EXPECT_EQ(board->GetDevice().GetSettings().baud, 9600);
    mux = saved;
}

} // namespace
