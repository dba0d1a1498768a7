#include "server/commands/CommandSocket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPair.h"
#include "tests/support/WaitBound.h"

using namespace k2200::service;

namespace {

constexpr size_t kWritten = 512u << 10; // the system takes it whole

// What the client end reads until the end of the stream (`reset`: the
// connection was reset instead).
std::string ReadToTheEnd(int fd, bool& reset) {
    std::string got;
    reset = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, testsupport::WaitBoundMs()) <= 0) return got;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) return got;
        if (n < 0) {
            reset = errno == ECONNRESET;
            return got;
        }
        got.append(buffer, size_t(n));
    }
}

TEST(CommandSocket, FinishLetsWhatWasWrittenArriveThenEndsTheStream) {
    // The client may have sent bytes the server never read: a close with
    // them unread would be a reset.
    for (const bool unread : {false, true}) {
        testsupport::LoopbackPair pair;
        ASSERT_TRUE(pair.Connected());
        if (unread) {
            ASSERT_EQ(::send(pair.client, "next request", 12, MSG_NOSIGNAL), 12);
        }
        CommandSocket socket(pair.server, 1024);
        pair.server = -1; // the socket's now
        const std::string data(kWritten, 'a');
        ASSERT_EQ(socket.SendAll(reinterpret_cast<const uint8_t*>(data.data()), data.size()), kBlockOk);
        EXPECT_GT(socket.Unsent(), 0) << "it waits for the client in the system";
        std::thread finish([&] { socket.Finish(); });
        bool reset = false;
        EXPECT_EQ(ReadToTheEnd(pair.client, reset), data) << unread;
        EXPECT_FALSE(reset) << unread;
        finish.join();
        EXPECT_FALSE(socket.IsOpen());
        EXPECT_EQ(socket.Unsent(), 0);
    }
}

TEST(CommandSocket, FinishResetsAClientThatTakesNothingForTheSendTime) {
    testsupport::LoopbackPair pair;
    ASSERT_TRUE(pair.Connected());
    CommandSocket socket(pair.server, 1024);
    pair.server = -1;
    socket.SetTimeoutsMs(200, 200);
    const std::string data(kWritten, 'a');
    ASSERT_EQ(socket.SendAll(reinterpret_cast<const uint8_t*>(data.data()), data.size()), kBlockOk);
    socket.Finish();
    EXPECT_FALSE(socket.IsOpen());
    bool reset = false;
    EXPECT_LT(ReadToTheEnd(pair.client, reset).size(), data.size());
    EXPECT_TRUE(reset) << "what it had not taken is dropped";
}

} // namespace
