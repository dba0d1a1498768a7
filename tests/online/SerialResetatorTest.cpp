#include "online/SerialResetator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "engine/devices/QR7Device.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/process/SystemPower.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/support/Eventually.h"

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
// back: those resets no longer count. The resets of the boards that are not
// back count together, whichever board is reset.
TEST_F(SerialResetatorTest, OnlyBoardsThatStayLostRestartTheComputer) {
    auto two = Make(Port(), "Resetator (board 2)");
    auto three = Make(Port(), "Resetator (board 3)");
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(two->OpenToReset(2)) << i;
        EXPECT_TRUE(two->Reset(2));
        two->Release(false);
        two->BoardBack(2);
        // Board 3 never comes back meanwhile.
        if (i < 19) {
            ASSERT_TRUE(three->OpenToReset(3)) << i;
            three->Release(false);
        }
        now += SerialResetator::kMinResetIntervalMs;
    }
    EXPECT_EQ(peer.Resets().size(), 21u);
    EXPECT_TRUE(power->Requests().empty()) << "21 resets that brought board 2 back restart nothing";
    EXPECT_TRUE(log.Contains("Resetator: board 2 delivers again, its reset count (1) starts afresh"));
    EXPECT_TRUE(log.Contains("Resetator counter: 20")) << "board 2's last reset, beside board 3's 19";
    ASSERT_TRUE(three->OpenToReset(3));
    three->Release(false);
    EXPECT_FALSE(two->OpenToReset(2)) << "the 21st counted reset, of whichever board";
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"reboot"}));
    EXPECT_TRUE(shared.failedResets.empty()) << "the count starts again";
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
    // Nor is a reset of a board counted without a board to make it.
    EXPECT_FALSE(none->OpenToReset(2));
    EXPECT_EQ(Count("Resetator: port is not configured"), 2);
    EXPECT_EQ(Count("Resetator counter"), 0);
    EXPECT_TRUE(shared.failedResets.empty());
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

// Devices whose board watchdogs reset their boards through the reset board
// on its line. Each look at the reset board's clock steps it by the whole
// reset interval, so no reset waits for it; a board's steady delivery is
// judged by its blocks alone.
class BoardResetTest : public SerialResetatorTest {
protected:
    static constexpr uint32_t kTimeoutMs = 100;

    // A reset board per watchdog, on the fixture's line, table and settings.
    class Factory : public ResetatorFactory {
    public:
        explicit Factory(BoardResetTest& test) : test_(test) {}
        std::unique_ptr<Resetator> Create(const std::string& name) override {
            return std::make_unique<SerialResetator>(name, test_.settings.get(), &test_.sharedLine, &test_.shared);
        }

    private:
        BoardResetTest& test_;
    };

    // One measurement board: a device on a source that starts silent.
    struct Board {
        explicit Board(uint32_t number, uint32_t timeoutMs = kTimeoutMs) {
            slot.boardNumber = number;
            auto owned = std::make_unique<enginetest::FeedSource>(true);
            source = owned.get();
            source->silent = true;
            device.SetWatchdogTimeout(timeoutMs);
            device.SetSignalSource(std::move(owned), &slot);
        }
        SourceSlot slot;
        QR7Device device;
        enginetest::FeedSource* source = nullptr;
    };

    BoardResetTest() {
        Make(Port() + "hold[ms]=0\r\n");
        shared.ticks = [this] { return now += SerialResetator::kMinResetIntervalMs; };
        resetator_factory().Set(std::make_shared<Factory>(*this));
    }
    ~BoardResetTest() override {
        peer.OnReset(nullptr);
        resetator_factory().Set(nullptr);
    }

    // One run of the device, as a multiplexed unit measures a group (without
    // a restart after its end): it ends when its transfer has no more blocks.
    static bool RunToItsEnd(Board& board) {
        board.device.SetRestartPermitted(false);
        return board.device.StartMeasLoop() && testsupport::Eventually([&] { return !board.device.IsThreadAlive(); });
    }
    // The first "Resetator counter" line from line `from` on; empty while none.
    std::string CounterFrom(size_t from) const {
        const auto lines = log.Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("Resetator counter: ") != std::string::npos) return lines[i];
        return {};
    }
    bool ResetsSent(size_t n) {
        return testsupport::Eventually([&] { return peer.Resets().size() >= n; });
    }
    // The counts logged up to the restart request, and whether it came.
    std::vector<int> CountsToTheRestart(bool& restarted) const {
        std::vector<int> counts;
        restarted = false;
        for (const auto& line : log.Lines()) {
            if (line.find("Too many resetator calls -> system restart") != std::string::npos) {
                restarted = true;
                break;
            }
            const std::string counter = "Resetator counter: ";
            const size_t at = line.find(counter);
            if (at != std::string::npos) counts.push_back(std::stoi(line.substr(at + counter.size())));
        }
        return counts;
    }
    static std::vector<int> OneTo(int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i) v.push_back(i);
        return v;
    }

    // Several watchdogs share the line: a reservation waits its turn.
    utils::ReservationRegistry sharedLine{
        [](uint32_t ms) {
            if (ms < utils::ReservationRegistry::kPauseAfterOpenMs) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        },
        [](int32_t) { return std::make_unique<utils::SerialCom>([](int32_t) {}); }};
};

// A board that gives two blocks after each power cycle and stalls again is
// not back: each of its resets counts, and the 21st restarts the computer.
TEST_F(BoardResetTest, ABoardThatStallsAgainAfterEachResetRestartsTheComputer) {
    Board board(2);
    uint8_t next = 0;
    peer.OnReset([&](int) {
        board.source->Add(next++);
        board.source->Add(next++);
    });
    ASSERT_TRUE(board.device.StartMeasLoop());
    ASSERT_TRUE(ResetsSent(22));
    board.device.StopMeasLoop();
    bool restarted = false;
    EXPECT_EQ(CountsToTheRestart(restarted), OneTo(21));
    EXPECT_TRUE(restarted);
    ASSERT_FALSE(power->Requests().empty());
    EXPECT_EQ(power->Requests().front(), "reboot");
    EXPECT_EQ(Count("starts afresh"), 0);
    // The 21st counted attempt sends no reset; the count then starts again.
    size_t before = 0;
    for (const auto& line : log.Lines()) {
        if (line.find("Too many resetator calls") != std::string::npos) break;
        before += line.find("reseting 2 ...") != std::string::npos;
    }
    EXPECT_EQ(before, 20u);
}

// The resets of all boards that are not back count together: four lost
// boards restart the computer at the 21st reset in all.
TEST_F(BoardResetTest, FourLostBoardsRestartTheComputerAtTheTwentyFirstResetInAll) {
    std::vector<std::unique_ptr<Board>> boards;
    for (uint32_t number = 1; number <= 4; ++number) boards.push_back(std::make_unique<Board>(number));
    for (auto& board : boards) ASSERT_TRUE(board->device.StartMeasLoop());
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::set<int> addresses;
        const auto resets = peer.Resets();
        for (const auto& reset : resets) addresses.insert(reset.address);
        return resets.size() >= 22 && addresses.size() == 4;
    }));
    for (auto& board : boards) board->device.StopMeasLoop();
    bool restarted = false;
    EXPECT_EQ(CountsToTheRestart(restarted), OneTo(21));
    EXPECT_TRUE(restarted);
    ASSERT_FALSE(power->Requests().empty());
    EXPECT_EQ(power->Requests().front(), "reboot");
}

// A board that delivers without a break for several of its time-outs after a
// reset is back: its resets, also those that brought it back only for a
// moment, no longer count, and its next loss counts from 1.
TEST_F(BoardResetTest, ABoardThatDeliversSteadilyAfterItsResetStartsAfresh) {
    Board board(3);
    enum Phase { Moment, Steady, Lost };
    std::atomic<int> phase{Moment};
    peer.OnReset([&](int) {
        if (phase == Moment) {
            board.source->Add(0);
            board.source->Add(1);
            phase = Steady;
        } else if (phase == Steady) {
            board.source->Endless(1u << 30);
        }
    });
    ASSERT_TRUE(board.device.StartMeasLoop());
    ASSERT_TRUE(testsupport::Eventually([&] { return Count("starts afresh") > 0; }));
    phase = Lost;
    board.source->Endless(0);
    const size_t backAt = [&] {
        const auto lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("starts afresh") != std::string::npos) return i;
        return lines.size();
    }();
    ASSERT_TRUE(testsupport::Eventually([&] {
        const auto lines = log.Lines();
        for (size_t i = backAt; i < lines.size(); ++i)
            if (lines[i].find("Resetator counter: ") != std::string::npos) return true;
        return false;
    }));
    board.device.StopMeasLoop();
    const auto lines = log.Lines();
    // Back only once it delivered steadily: after its second reset, with
    // every reset before counted.
    int counted = 0, resets = 0;
    for (size_t i = 0; i < backAt; ++i) {
        counted += lines[i].find("Resetator counter: ") != std::string::npos;
        resets += lines[i].find("reseting 3 ...") != std::string::npos;
    }
    EXPECT_GE(resets, 2);
    EXPECT_NE(lines[backAt].find("Resetator: board 3 delivers again, its reset count (" + std::to_string(counted) +
                                 ") starts afresh"),
              std::string::npos)
        << lines[backAt];
    for (size_t i = backAt; i < lines.size(); ++i) {
        if (lines[i].find("Resetator counter: ") == std::string::npos) continue;
        EXPECT_NE(lines[i].find("Resetator counter: 1"), std::string::npos) << "the next loss counts from 1";
        break;
    }
    EXPECT_TRUE(power->Requests().empty());
}

// A board reset once is back when its blocks add up to several time-outs
// without a break, however many runs of the device they come in (a
// multiplexed unit measures each group's boards for a few readings at a time);
// runs that fall short of it leave the reset counted.
TEST_F(BoardResetTest, SteadyDeliveryAddsUpOverTheDevicesRuns) {
    // A time-out that no pause of a run between two blocks reaches; at 16384 Hz
    // a block is 7.8 ms, so the board is back after 640 blocks.
    constexpr uint32_t kRunTimeoutMs = 1000;
    struct Case {
        const char* what;
        int runs;
        int blocksPerRun;
        bool back;
    };
    const Case cases[] = {
        {"one run of 1024 blocks", 1, 1024, true},
        {"16 runs of 64 blocks", 16, 64, true},
        {"8 runs of 64 blocks, short of the span", 8, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(shared.lock);
            shared.failedResets.clear();
        }
        log.Clear();
        Board board(4, kRunTimeoutMs);
        board.source->SetRate(16384);
        uint8_t next = 0;
        const auto addRun = [&] {
            for (int i = 0; i < c.blocksPerRun; ++i) board.source->Add(next++);
        };
        // The first run waits for the watchdog's reset; its blocks come after it.
        std::atomic<bool> reset{false};
        peer.OnReset([&](int) {
            if (reset.exchange(true)) return;
            addRun();
            board.source->silent = false;
        });
        ASSERT_TRUE(RunToItsEnd(board));
        ASSERT_TRUE(reset);
        for (int run = 1; run < c.runs; ++run) {
            addRun();
            ASSERT_TRUE(RunToItsEnd(board)) << run;
        }
        EXPECT_EQ(board.source->Delivered(), static_cast<uint64_t>(c.runs * c.blocksPerRun));
        EXPECT_EQ(Count("Resetator counter: "), 1) << "no break in the runs";
        // The board is lost again.
        const size_t lost = log.Lines().size();
        board.source->silent = true;
        ASSERT_TRUE(board.device.StartMeasLoop());
        ASSERT_TRUE(testsupport::Eventually([&] { return !CounterFrom(lost).empty(); }));
        board.device.StopMeasLoop();
        peer.OnReset(nullptr);
        EXPECT_NE(CounterFrom(lost).find(c.back ? "Resetator counter: 1" : "Resetator counter: 2"), std::string::npos)
            << CounterFrom(lost);
        EXPECT_EQ(Count("Resetator: board 4 delivers again, its reset count (1) starts afresh"), c.back ? 1 : 0);
        EXPECT_TRUE(power->Requests().empty());
    }
}

// Without a reset board fitted (the program's settings have no "RESETATOR"
// section) a board that cannot connect is never reset: its watchdog's tries
// count nothing and never restart the computer.
TEST_F(BoardResetTest, WithoutAResetBoardABoardThatCannotConnectRestartsNothing) {
    // The program's reset board as its start sets it up: the settings file it
    // opens (a fresh one), register_reset_board(), and the process's shared
    // table, here on the fixture's clock. Left as it was found.
    struct ProgramSetup {
        ProgramSetup(const std::string& settingsFile, std::function<uint32_t()> ticks)
            : shared(ResetatorShared::Process()) {
            SettingsStore::Global().Open(settingsFile, {});
            k2200::register_reset_board();
            std::lock_guard lock(shared.lock);
            shared.ticks = std::move(ticks);
        }
        ~ProgramSetup() {
            {
                std::lock_guard lock(shared.lock);
                shared.ticks = nullptr;
                shared.failedResets.clear();
                shared.lastReset.clear();
            }
            SettingsStore::Global().Open("", "");
        }
        ResetatorShared& shared;
    };
    testsupport::TempDir work;
    const ProgramSetup setup(work.File("QR7.cfg"), shared.ticks);
    Board board(2);
    board.source->connectFailures = 1 << 30;
    ASSERT_TRUE(board.device.StartMeasLoop());
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return Count("Resetator: port is not configured") > SerialResetator::kMaxAttempts + 1; }));
    board.device.StopMeasLoop();
    EXPECT_TRUE(power->Requests().empty());
    EXPECT_EQ(Count("Resetator counter"), 0);
    EXPECT_EQ(Count("Too many resetator calls"), 0);
    EXPECT_TRUE(peer.Commands().empty());
}

// Resets that an earlier device left for its board end when the board of a
// device made anew delivers steadily.
TEST_F(BoardResetTest, ABoardResetUnderAnEarlierDeviceIsBackWithTheNextOne) {
    {
        Board lost(3);
        ASSERT_TRUE(lost.device.StartMeasLoop());
        ASSERT_TRUE(ResetsSent(1));
        lost.device.StopMeasLoop();
    }
    {
        std::lock_guard lock(shared.lock);
        ASSERT_GT(shared.failedResets[3], 0);
    }
    Board again(3);
    again.source->Endless(1u << 30);
    ASSERT_TRUE(again.device.StartMeasLoop());
    // A frame handed out follows every block before it through the device.
    const uint64_t steadyFrames = static_cast<uint64_t>(QR7Device::kBoardBackTimeouts) * kTimeoutMs *
                                  65536 / 1000 / enginetest::FeedSource::kSamples;
    ASSERT_TRUE(testsupport::Eventually([&] { return again.source->Delivered() > steadyFrames + 1; }));
    again.device.StopMeasLoop();
    EXPECT_EQ(Count("Resetator: board 3 delivers again"), 1);
    std::lock_guard lock(shared.lock);
    EXPECT_EQ(shared.failedResets.count(3), 0u);
}

} // namespace
} // namespace onlinetest
