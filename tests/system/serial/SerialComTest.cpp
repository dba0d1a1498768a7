#include "system/serial/SerialCom.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "system/utils/UtilsError.h"
#include "tests/support/Eventually.h"
#include "tests/system/serial/PtyPeer.h"
#include "tests/system/serial/SerialTestSupport.h"

namespace {

// The state letter of a thread of this process ('S': asleep in a wait).
char ThreadState(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

using serialtest::Exchange;
using serialtest::PtyPeer;
using utils::SerialCom;
using utils::SerialPortSettings;

using SerialComTest = serialtest::SerialTest;

TEST_F(SerialComTest, OpensTheLinkOfItsPortAndTalks) {
    PtyPeer peer(ports.Path(), 4);
    std::atomic<int> restarts{0};
    SerialCom link([&](int32_t) { ++restarts; });
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.GetState(), 0);

    ASSERT_TRUE(link.Open("Mux (COM4)", SerialPortSettings{4, 115200}, true, true));
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.GetPort(), 4);
    EXPECT_EQ(link.GetState(), 1);
    EXPECT_EQ(Count("Mux (COM4): opening..."), 1);
    EXPECT_EQ(Count("Mux (COM4): opened..."), 1);

    EXPECT_EQ(Exchange(link, "INIT"), "OKINIT;");
    EXPECT_EQ(Exchange(link, "T:12"), "OKT:12;");
    EXPECT_EQ(peer.Commands(), (std::vector<std::string>{"INIT", "T:12"}));

    EXPECT_TRUE(link.Close());
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(link.Close()); // closing a closed link is harmless
    uint8_t byte = 0;
    EXPECT_FALSE(link.ReadByte(byte));
    EXPECT_FALSE(link.Write("X;", 2));
    EXPECT_EQ(restarts.load(), 0);
}

TEST_F(SerialComTest, OpenFailuresAreReportedAndLeaveTheLinkClosed) {
    PtyPeer peer(ports.Path(), 2);
    SerialCom link([](int32_t) {});
    // No device behind COM port 9; quiet opens still log the failure.
    EXPECT_FALSE(link.Open("Temp (COM9)", SerialPortSettings{9, 115200}, false, true));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(Count("Temp (COM9): error while opening port: 2 (No such file or directory)"), 1);
    EXPECT_EQ(Count("opening..."), 0);
    // A baud rate the line cannot take.
    EXPECT_FALSE(link.Open("Temp (COM2)", SerialPortSettings{2, 12345}, false, true));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(Count("Temp (COM2): error while configuring port (baud rate)"), 1);
}

TEST_F(SerialComTest, ARestartMarksTheLinkAndAFailedReopenSaysSo) {
    std::atomic<int> restartedPort{-1};
    SerialCom link([&](int32_t port) { restartedPort = port; });
    link.SetName("Reset board");
    // Never opened: the restart is logged but the state stays 0.
    link.Restart("");
    EXPECT_EQ(Count("Reset board: restarting port"), 1);
    EXPECT_EQ(link.GetState(), 0);
    {
        PtyPeer peer(ports.Path(), 3);
        ASSERT_TRUE(link.Open("Reset board", SerialPortSettings{3, 9600}, false, true));
        link.Restart("access error Mux");
        EXPECT_EQ(restartedPort.load(), 3);
        EXPECT_EQ(link.GetState(), 2);
        EXPECT_TRUE(link.IsOpen()); // a restart does not close the link
        EXPECT_EQ(Count("Reset board: restarting port (access error Mux)"), 1);
        EXPECT_EQ(Count("Reset board: port restarted"), 2);
        EXPECT_TRUE(link.Close());
    }
    // The device did not come back (the link is gone): the open says so.
    EXPECT_FALSE(link.Open("Reset board", SerialPortSettings{3, 9600}, false, true));
    EXPECT_EQ(Count("Reset board: Couldn't open after restarting port (timeout elapsed = 0"), 1);
}

TEST_F(SerialComTest, AFailedRestartIsLoggedAndASecondOneAtTheSameTimeIsDropped) {
    std::atomic<bool> inRestart{false};
    std::atomic<bool> finish{false};
    SerialCom link([&](int32_t) {
        inRestart = true;
        while (!finish)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw utils::UtilsError("no device", "");
    });
    link.SetName("Mux");
    std::thread first([&] { link.Restart("one"); });
    EXPECT_TRUE(testsupport::Eventually([&] { return inRestart.load(); }));
    link.Restart("two");
    EXPECT_EQ(Count("Mux: restarting from another thread"), 1);
    finish = true;
    first.join();
    EXPECT_EQ(Count("Mux: Error while reseting port"), 1);
    EXPECT_EQ(Count("Mux: port restarted"), 0);
}

// The restart waits for the holder's read in progress instead of pulling the
// device from under it.
TEST_F(SerialComTest, ARestartWaitsForTheHoldersCallInProgress) {
    PtyPeer peer(ports.Path(), 6);
    peer.DelayAnswer("SLOW", 500);
    std::atomic<int> sentWhenRestarted{-1};
    SerialCom link([&](int32_t) { sentWhenRestarted = peer.DelayedAnswerSent() ? 1 : 0; });
    ASSERT_TRUE(link.Open("Temp", SerialPortSettings{6, 115200}, false, true));

    // Once the command has gone out and the holder sleeps, it waits for the
    // answer inside its read (or the answer has come already).
    const pid_t holder = ::gettid();
    std::thread restarter([&] {
        EXPECT_TRUE(testsupport::Eventually([&] {
            return peer.DelayedAnswerSent() || (!peer.Commands().empty() && ThreadState(holder) == 'S');
        }));
        link.Restart("access error Mux");
    });
    ASSERT_TRUE(link.Write("SLOW;", 5));
    uint8_t byte = 0;
    ASSERT_TRUE(link.ReadByte(byte)); // blocks until the peer answers
    EXPECT_EQ(byte, 'O');
    restarter.join();
    EXPECT_EQ(sentWhenRestarted.load(), 1);
}

TEST_F(SerialComTest, ALostPeerEndsReadsAtOnce) {
    SerialCom link([](int32_t) {});
    {
        PtyPeer peer(ports.Path(), 8);
        ASSERT_TRUE(link.Open("Temp", SerialPortSettings{8, 115200}, false, true));
    }
    // An error (a time-out has none), long before a read time-out of the bound.
    link.SetReadTimeout(testsupport::WaitBoundMs());
    const auto start = std::chrono::steady_clock::now();
    uint8_t byte = 0;
    EXPECT_FALSE(link.ReadByte(byte));
    EXPECT_NE(link.LastError(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
}

// A silent peer: the read gives up after the link's own read time-out, and
// the peer's answer is still read whole afterwards.
TEST_F(SerialComTest, AShortenedReadTimeOutEndsASilentRead) {
    PtyPeer peer(ports.Path(), 9, [](const std::string&) { return std::string("OK;"); });
    SerialCom link([](int32_t) {});
    link.SetReadTimeout(20);
    ASSERT_TRUE(link.Open("Temp", SerialPortSettings{9, 115200}, false, true));
    const auto start = std::chrono::steady_clock::now();
    uint8_t byte = 0;
    EXPECT_FALSE(link.ReadByte(byte));
    EXPECT_EQ(link.LastError(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(SerialCom::kReadTimeoutMs / 2));
    // The answer comes: it is waited for up to the suite's bound.
    link.SetReadTimeout(testsupport::WaitBoundMs());
    ASSERT_TRUE(link.Write("A;", 2));
    std::string answer;
    while (link.ReadByte(byte) && (answer += static_cast<char>(byte)).back() != ';') {
    }
    EXPECT_EQ(answer, "OK;");
}

} // namespace
