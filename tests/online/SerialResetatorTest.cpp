#include "online/SerialResetator.h"

#include <gtest/gtest.h>

#include "system/config/Config.h"
#include "system/process/SystemPower.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/peers/SimulatedSerialBoards.h"

namespace onlinetest {
namespace {

using k2200::ResetatorShared;
using k2200::SerialResetator;
using testpeers::SerialFault;
using testpeers::SimulatedResetBoard;

class SerialResetatorTest : public boardtest::SerialBoardTest {
protected:
    static constexpr int kPort = 7;

    SerialResetatorTest() {
        shared.ticks = [this] { return now; };
        utils::SetSystemPower(power);
    }
    ~SerialResetatorTest() override { utils::SetSystemPower(nullptr); }

    // A reset board over the "RESETATOR" section given as INI lines.
    std::unique_ptr<SerialResetator> Make(const std::string& lines, const std::string& name = "Resetator (board 2)") {
        const std::string path = settingsDir.File("settings.cfg");
        testsupport::WriteFile(path, "[RESETATOR]\r\n" + lines);
        settings = std::make_unique<Tools::Config>(path);
        return std::make_unique<SerialResetator>(name, settings.get(), &registry, &shared);
    }
    std::string Port() const { return "port=" + std::to_string(kPort) + "\r\n"; }

    testsupport::TempDir settingsDir;
    std::unique_ptr<Tools::Config> settings;
    SimulatedResetBoard peer{ports.Path(), kPort};
    ResetatorShared shared;
    uint32_t now = 100000;
    std::shared_ptr<utils::RecordingPower> power = std::make_shared<utils::RecordingPower>();
};

TEST_F(SerialResetatorTest, SettingsOfTheSection) {
    struct Case {
        const char* lines;
        uint32_t hold;
        bool configured, disabled, systemReset;
    };
    const Case cases[] = {
        {"", 5000, false, false, true},
        {"port=3\r\nhold[ms]=20000\r\n", 10000, true, false, true},
        {"port=3\r\nhold[ms]=-5\r\n", 0, true, false, true},
        {"port=3\r\nhold[ms]=x\r\n", 5000, true, false, true},
        {"port=3\r\ndisable=On\r\n", 5000, false, true, true},
        {"port=3\r\ndisable=1\r\n", 5000, true, false, true},  // only the words count
        {"port=3\r\nenable system reset=0\r\n", 5000, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto board = Make(c.lines);
        EXPECT_EQ(board->GetHoldTime(), c.hold);
        EXPECT_EQ(board->IsConfigured(), c.configured);
        EXPECT_EQ(board->IsUsed(), c.configured);
        EXPECT_EQ(board->IsDisabled(), c.disabled);
        EXPECT_EQ(board->IsSystemResetEnabled(), c.systemReset);
    }
}

TEST_F(SerialResetatorTest, WatchdogAndReadyCommands) {
    auto board = Make(Port());
    EXPECT_TRUE(board->ArmWatchdog());
    EXPECT_EQ(peer.Watchdog(), 0x258);
    EXPECT_TRUE(board->DisableWatchdog());
    EXPECT_EQ(peer.Watchdog(), 0xF5A0);
    peer.SetReadyAnswer("ACK12;");
    EXPECT_TRUE(board->SendReady(false));
    EXPECT_EQ(board->GetLastAnswer(), "ACK12;");
    EXPECT_EQ(board->GetLineState(), Resetator::kLineOk);
    // The watchdog commands want exactly "ACK;".
    peer.InjectFault("WDT", SerialFault::Garbage, 1);
    EXPECT_FALSE(board->ArmWatchdog());
    EXPECT_EQ(peer.Commands(), (std::vector<std::string>{"WDT:0258", "WDT:F5A0", "RDY", "WDT:0258"}));
    EXPECT_TRUE(registry.HolderOf(kPort).empty()) << "every command gives the port back";
}

TEST_F(SerialResetatorTest, DisabledBoardDoesNothingAndSucceeds) {
    auto board = Make(Port() + "disable=on\r\n");
    EXPECT_TRUE(board->ArmWatchdog());
    EXPECT_TRUE(board->OpenToReset(1));
    EXPECT_TRUE(board->Reset(1));
    EXPECT_TRUE(board->SendReady(true));
    EXPECT_TRUE(peer.Commands().empty());
    EXPECT_TRUE(shared.failedResets.empty());
}

TEST_F(SerialResetatorTest, ResetCommandAndInterval) {
    auto board = Make(Port() + "hold[ms]=-5\r\n");
    ASSERT_TRUE(board->OpenToReset(0));
    EXPECT_TRUE(board->Reset(0));
    board->Release(true);
    ASSERT_EQ(peer.Resets().size(), 1u);
    EXPECT_EQ(peer.Commands().back(), "RST:0,0");
    EXPECT_TRUE(log.Contains("Resetator (board 2) (COM7) reseting 0 ..."));
    // 29 s later the same address is refused, 30 s later allowed.
    now += 29000;
    EXPECT_FALSE(board->CheckResetInterval(0));
    EXPECT_TRUE(log.Contains("Resetator: short time passed for addr 0 (29000 ms)"));
    now += 1000;
    EXPECT_TRUE(board->CheckResetInterval(0));
    // A recorded reset without a command counts the same.
    board->MarkReset(3);
    EXPECT_FALSE(board->MayReset(3));
    // The tick counter may wrap in between.
    shared.lastReset[4] = 0xFFFFF000u;
    now = 0x00007000u;
    EXPECT_TRUE(board->CheckResetInterval(4));
    now = 0x00001000u;
    EXPECT_FALSE(board->CheckResetInterval(4));
}

TEST_F(SerialResetatorTest, HoldIsSentInHexAndAFailedResetIsNotRecorded) {
    auto board = Make(Port());
    ASSERT_TRUE(board->Open(true));
    peer.InjectFault("RST", SerialFault::Err4, 1);
    EXPECT_FALSE(board->Reset(2));
    EXPECT_EQ(registry.HolderOf(kPort), "Resetator (board 2) (COM7)") << "ERR:4 keeps the port";
    EXPECT_TRUE(board->CheckResetInterval(2));
    EXPECT_TRUE(board->Reset(2));
    EXPECT_EQ(peer.Commands().back(), "RST:2,1388");
    peer.InjectFault("RST", SerialFault::Garbage, 1);
    now += 40000;
    EXPECT_FALSE(board->Reset(2));
    EXPECT_TRUE(registry.HolderOf(kPort).empty()) << "another failure closes and gives the port back";
    board->Release(true);
}

TEST_F(SerialResetatorTest, TheTwentyFirstResetInARowRestartsTheComputer) {
    auto board = Make(Port());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(board->OpenToReset(2));
        board->Release(false);
    }
    EXPECT_TRUE(log.Contains("Resetator counter: 20"));
    EXPECT_TRUE(power->Requests().empty());
    EXPECT_FALSE(board->OpenToReset(2));
    EXPECT_TRUE(log.Contains("Resetator counter: 21"));
    EXPECT_TRUE(log.Contains("Too many resetator calls -> system restart"));
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"reboot"}));
    EXPECT_EQ(shared.failedResets[2], 0);
}

// A long run resets its boards now and then, and each reset brings its board
// back: the count is of the resets in a row that did not, board by board, so
// only a board that stays lost restarts the computer.
TEST_F(SerialResetatorTest, OnlyABoardThatStaysLostRestartsTheComputer) {
    auto two = Make(Port(), "Resetator (board 2)");
    auto three = Make(Port(), "Resetator (board 3)");
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(two->OpenToReset(2)) << i;
        EXPECT_TRUE(two->Reset(2));
        two->Release(false);
        two->BoardBack(2);
        // Board 3 never comes back meanwhile; its count is its own.
        if (i < 20) {
            ASSERT_TRUE(three->OpenToReset(3)) << i;
            three->Release(false);
        }
        now += SerialResetator::kMinResetIntervalMs;
    }
    EXPECT_EQ(peer.Resets().size(), 21u);
    EXPECT_TRUE(power->Requests().empty()) << "21 resets that brought board 2 back restart nothing";
    EXPECT_TRUE(log.Contains("Resetator: board 2 delivers again, its reset count (1) starts afresh"));
    EXPECT_FALSE(three->OpenToReset(3)) << "the 21st of board 3's in a row";
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"reboot"}));
}

TEST_F(SerialResetatorTest, WithoutSystemResetTheCountStartsAgain) {
    auto board = Make(Port() + "enable system reset=0\r\n");
    shared.failedResets[2] = 20;
    EXPECT_TRUE(board->OpenToReset(2));
    board->Release(false);
    EXPECT_TRUE(log.Contains("Too many resetator calls, system restart disabled"));
    EXPECT_TRUE(power->Requests().empty());
    log.Clear();
    EXPECT_TRUE(board->OpenToReset(2));
    board->Release(false);
    EXPECT_TRUE(log.Contains("Resetator counter: 1"));
}

TEST_F(SerialResetatorTest, UnconfiguredPortAndReopen) {
    auto none = Make("");
    EXPECT_FALSE(none->Open(false));
    EXPECT_TRUE(log.Contains("Resetator: port is not configured"));
    auto board = Make(Port());
    ASSERT_TRUE(board->Open(false));
    ASSERT_TRUE(board->Open(false));
    EXPECT_TRUE(log.Contains("Resetator (board 2) (COM7): reopen"));
    board->Release(false);
}

TEST_F(SerialResetatorTest, TheOnlineRegistrationInstallsTheFactory) {
    resetator_factory().Set(nullptr);
    k2200::register_reset_board();
    auto factory = resetator_factory().Get();
    ASSERT_NE(factory, nullptr);
    auto made = factory->Create("Resetator (main loop)");
    EXPECT_NE(dynamic_cast<SerialResetator*>(made.get()), nullptr);
    resetator_factory().Set(nullptr);
}

} // namespace
} // namespace onlinetest
