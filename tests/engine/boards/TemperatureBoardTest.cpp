/*
 * Covers the temperature board from the answer text up to the running worker. The first two tests
 * call the parser and the log path check directly, without a board. The others build a board
 * against a simulated peer, start its worker, wait with Eventually for a reading or a failure, and
 * stop it before they look at what it left behind. Readings come from the value provider, while
 * faults and set-up show as lines in the captured application log, so many checks count those
 * lines. The last test creates boards from a settings file and starts none of them.
 */
#include "engine/boards/TemperatureBoard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/support/Eventually.h"

namespace {

using testpeers::SerialFault;
using testpeers::SimulatedTemperatureBoard;
using testsupport::Eventually;

// An answer is a hex number, a comma, a decimal number and a semicolon directly after it. The
// error tells how far the text could be read: "ERR:4;" starts with the hex digit E and then lacks
// the comma, a separator error, while "zz,1;" has no hex number at all, an answer error. 1e39 is
// refused because it exceeds the range of a float.
TEST(TemperatureAnswerParse, Forms) {
    struct Case {
        const char* answer;
        TemperatureAnswer result;
        float value;
    };
    const Case cases[] = {
        {"2a,21.5;", TemperatureAnswer::kOk, 21.5f},
        {"0,-4.25;", TemperatureAnswer::kOk, -4.25f},
        {"FF,1e1;", TemperatureAnswer::kOk, 10.0f},
        {"1, +3;", TemperatureAnswer::kOk, 3.0f},
        {"2a21.5;", TemperatureAnswer::kSeparatorError, 0},   // no ','
        {"2a x,21.5;", TemperatureAnswer::kSeparatorError, 0},  // text before ','
        {"ERR:4;", TemperatureAnswer::kSeparatorError, 0},
        {"2a,;", TemperatureAnswer::kAnswerError, 0},
        {"2a,abc;", TemperatureAnswer::kAnswerError, 0},
        {"2a,21.5", TemperatureAnswer::kAnswerError, 0},     // the number ends the text
        {"2a,21.5x;", TemperatureAnswer::kAnswerError, 0},
        {"2a,nan;", TemperatureAnswer::kAnswerError, 0},
        {"2a,inf;", TemperatureAnswer::kAnswerError, 0},
        {"2a,1e39;", TemperatureAnswer::kAnswerError, 0},
        {";", TemperatureAnswer::kAnswerError, 0},
        {"zz,1;", TemperatureAnswer::kAnswerError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A value that no case yields: finding it unchanged proves that a refused answer does not
        // touch the caller's variable.
        float value = -99.0f;
        EXPECT_EQ(ParseTemperatureAnswer(c.answer, value), c.result);
        if (c.result == TemperatureAnswer::kOk) {
            EXPECT_FLOAT_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, -99.0f);
        }
    }
}

// The data log stays inside the log folder whatever the setting says.
TEST(TemperatureLogPathCheck, StaysInsideTheLogFolder) {
    const std::string dir = "/var/k2200/log";
    EXPECT_EQ(TemperatureLogPath("temp.log", dir), "/var/k2200/log/temp.log");
    EXPECT_EQ(TemperatureLogPath("board/temp.log", dir), "/var/k2200/log/board/temp.log");
    // An absolute path is taken as it stands when it lies below the folder; a relative one is
    // placed under it.
    EXPECT_EQ(TemperatureLogPath("/var/k2200/log/temp.log", dir), "/var/k2200/log/temp.log");
    // Paths are judged after their dots are resolved: in "a/../../temp.log" the first ".." only
    // undoes "a", the second leaves the folder. "/var/k2200/logs/t.log" starts with the same
    // characters as the folder but lies beside it, so comparing text alone would let it through.
    // The folder itself is no file name either.
    for (const char* refused : {"../temp.log", "a/../../temp.log", "/etc/passwd", "/var/k2200/log",
                                "/var/k2200/logs/t.log", "/var/k2200/log/../t.log", "C:\\log\\t.log",
                                "te\nmp.log", "."}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(TemperatureLogPath(refused, dir), "");
    }
}

class TemperatureBoardTest : public boardtest::SerialBoardTest {
protected:
    static constexpr int kPort = 6;

    // The caller owns the board and has to stop it before the test ends, because its worker uses
    // the registry and the peer of this fixture.
    std::unique_ptr<TemperatureBoard> Make(TemperatureBoardSettings settings) {
        return std::make_unique<TemperatureBoard>("TEMPERATURE BOARD", utils::SerialPortSettings{kPort, 115200},
                                                  settings, logs.Path().string(), -1, &registry);
    }
    testsupport::TempDir logs;
    SimulatedTemperatureBoard peer{ports.Path(), kPort};
};

TEST_F(TemperatureBoardTest, PollsStoresTheReadingAndWritesTheDataLog) {
    TemperatureBoardSettings settings;
    settings.filePath = "temp.log";
    settings.lines = 10;
    // Long enough that the worker asks the peer just once during the test, which the check for one
    // command relies on.
    settings.intervalSec = 60;
    auto board = Make(settings);
    EXPECT_FALSE(board->GetValueProvider().HasValue());
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6) com: port=6, baud=115200"), 1);
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6) setup: filePath=temp.log, fileLines=10, filesCnt=2, dcChannel=-1, "
                    "intervalSec=60, logLevel=0"),
              1);
    // Set before the start, since the first poll does not wait for the interval to pass.
    peer.SetTemperature(23.25);
    board->Start();
    ASSERT_TRUE(Eventually([&] { return board->GetValueProvider().HasValue(); }));
    EXPECT_FLOAT_EQ(board->GetValueProvider().Read(), 23.25f);
    // A stop ends the 60 s wait at once: the worker ends within the stop's
    // own wait, which otherwise says that the body did not end.
    TemperatureBoard::Stop(board.get());
    EXPECT_EQ(Count("did not end within"), 0);
    // A poll after the stop request only takes the port and hands it back.
    EXPECT_LE(board->PollCount(), 2);
    EXPECT_EQ(peer.Commands().size(), 1u);
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6) finished"), 1);
    EXPECT_TRUE(registry.HolderOf(kPort).empty());

    // The number of the file goes in front of the extension: temp.log is written as temp_(1).log.
    const std::string text = testsupport::ReadFile(logs.File("temp_(1).log"));
    EXPECT_NE(text.find(";2a,23.25;"), std::string::npos) << text;
}

TEST_F(TemperatureBoardTest, TwoBadAnswersFailThePollAndKeepTheLastReading) {
    TemperatureBoardSettings settings;
    // Short, because this test needs several polls, with the peer's answer changed between them.
    settings.intervalSec = 1;
    auto board = Make(settings);
    peer.SetTemperature(19.0);
    board->Start();
    ASSERT_TRUE(Eventually([&] { return board->GetValueProvider().HasValue(); }));
    peer.SetAnswer("2a 19.0;");
    ASSERT_TRUE(Eventually([&] { return board->LastPollFailed(); }));
    // A poll asks a second time after a bad answer and fails when that one is bad too, so one
    // failed poll leaves two lines.
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6) error while parsing separator: 2a 19.0;"), 2);
    EXPECT_FLOAT_EQ(board->GetValueProvider().Read(), 19.0f);
    peer.SetAnswer("2a,warm;");
    // The comma is in place here and the number is not, so the other message is logged, again
    // twice for one poll.
    ASSERT_TRUE(Eventually([&] { return Count("error while parsing answer: 2a,warm;") == 2; }));
    // Faults of the line: the poll fails, the reading stays.
    peer.SetAnswer("");
    peer.InjectFault("TEMP", SerialFault::NoTerminator, 1);
    const int before = board->PollCount();
    // Waits for two more polls, not one: a poll already under way when the fault is set may be
    // counted without having met it.
    ASSERT_TRUE(Eventually([&] { return board->PollCount() > before + 1; }));
    TemperatureBoard::Stop(board.get());
    EXPECT_FLOAT_EQ(board->GetValueProvider().Read(), 19.0f);
    EXPECT_EQ(Count("UNEXPECTED ANSWER TEMP; -> 0123456789ABCDE"), 1);
    EXPECT_TRUE(registry.HolderOf(kPort).empty());
}

TEST_F(TemperatureBoardTest, AFilePathOutsideTheLogFolderIsRefused) {
    testsupport::TempDir elsewhere;
    TemperatureBoardSettings settings;
    // An absolute path in another temporary folder, so the check against the log folder has to
    // refuse it.
    settings.filePath = elsewhere.File("stolen.log");
    auto board = Make(settings);
    EXPECT_EQ(board->GetDataLogPath(), "");
    EXPECT_EQ(Count("file path refused (outside the log folder)"), 1);
    board->Start();
    // A refused path costs only the data log; the board still polls and delivers readings.
    ASSERT_TRUE(Eventually([&] { return board->GetValueProvider().HasValue(); }));
    TemperatureBoard::Stop(board.get());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    EXPECT_EQ(Count("initilizing logger"), 0);
}

TEST_F(TemperatureBoardTest, NoDataLogWithoutLinesOrFiles) {
    TemperatureBoardSettings settings;
    settings.filePath = "temp.log";
    // Zero files is enough to switch the data log off, although the path is valid and the number
    // of lines keeps its default.
    settings.files = 0;
    auto board = Make(settings);
    board->Start();
    ASSERT_TRUE(Eventually([&] { return board->GetValueProvider().HasValue(); }));
    TemperatureBoard::Stop(board.get());
    EXPECT_TRUE(std::filesystem::is_empty(logs.Path()));
}

TEST_F(TemperatureBoardTest, CreateReadsItsSectionAndIsNotUsedWithoutAPort) {
    const std::string file = logs.File("profile.cfg");
    {
        // The inner block closes the stream, so the text is in the file before Create reads it.
        std::ofstream out(file);
        out << "[TEMPERATURE BOARD]\nbaud=9600\ndc channel=5\ndelay[sec]=x\n";
    }
    EXPECT_EQ(TemperatureBoard::Create(file, logs.Path().string(), -1, &registry), nullptr);
    EXPECT_EQ(Count("TEMPERATURE BOARD: not used"), 1);
    {
        std::ofstream out(file);
        // The same section with a port, which is what makes Create return a board. The delay is
        // not a number on purpose.
        out << "[TEMPERATURE BOARD]\nport=6\nbaud=9600\ndc channel=5\ndelay[sec]=x\nfile path=t.log\n";
    }
    const auto board = TemperatureBoard::Create(file, logs.Path().string(), -1, &registry);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetDcChannel(), 5);
    // The unreadable delay falls back to 60 s, and the lines and files that the section does not
    // name show their defaults, 100000 and 2.
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6) setup: filePath=t.log, fileLines=100000, filesCnt=2, dcChannel=5, "
                    "intervalSec=60, logLevel=0"),
              1);
    TemperatureBoard::Stop(nullptr);  // nothing for no board
}

} // namespace
