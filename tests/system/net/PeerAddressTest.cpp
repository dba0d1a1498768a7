#include "system/net/PeerAddress.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"

namespace {

// A socket descriptor closed with the test.
struct Fd {
    explicit Fd(int value) : fd(value) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

TEST(PeerAddress, AConnectedPeerIsNamed) {
    Fd server(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // The bind left the port at 0, so the kernel chose one; reading it back gives the port that
    // the connect and the comparison below use.
    ASSERT_EQ(::getsockname(server.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::listen(server.fd, 1), 0);
    Fd client(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel finished the connect through the listen queue, so one thread can do both ends.
    Fd accepted(::accept(server.fd, nullptr, nullptr));

    EXPECT_EQ(utils::PeerAddressText(accepted.fd), "127.0.0.1");
    sockaddr_in peer{};
    utils::PeerAddress(peer, client.fd);
    EXPECT_EQ(peer.sin_port, address.sin_port);
    EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

TEST(PeerAddress, AnUnconnectedSocketGivesQuestionMarksAndOneLogLine) {
    testsupport::AppLogCapture log;
    Fd lonely(::socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(utils::PeerAddressText(lonely.fd), "???");
    ASSERT_EQ(log.Lines().size(), 1u);
    // 0x6b is 107, ENOTCONN on Linux.
    EXPECT_TRUE(log.Contains("Error while getting socket ip address / 0x6b / Transport endpoint is not connected"));

    sockaddr_in peer{};
    try {
        utils::PeerAddress(peer, lonely.fd);
        ADD_FAILURE() << "no error thrown";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while getting socket ip address");
    }
}

} // namespace
