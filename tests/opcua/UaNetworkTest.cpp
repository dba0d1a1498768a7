#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "opcua/UaServer.h"
#include "tests/opcua/UaTestClient.h"

namespace k2200::opcua {
namespace {

// A raw client socket on loopback, read without blocking the server's loop.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Reads what is there; false once the server closed.
    bool poll_read(std::string& into) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return true;
        char buf[4096];
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return false;
        into.append(buf, static_cast<size_t>(n));
        return true;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(UaNetwork, MalformedClientsAreClosedWhileAnotherIsServed) {
    ServerConfig config;
    config.port = 0;
    Server server(config);
    ASSERT_EQ(server.start(), Status::Good);
    const std::string oversized = [] {
        std::string b = test::Harness::helloBytes();
        b[4] = b[5] = b[6] = '\xFF';
        b[7] = '\x7F';
        return b;
    }();
    const std::pair<std::string, StatusCode> cases[] = {
        {"GARBAGE GARBAGE GARBAGE", Status::BadTcpMessageTypeInvalid},
        {oversized, Status::BadTcpMessageTooLarge},
        {test::Harness::helloBytes(100, 100), Status::BadTcpNotEnoughResources},
    };
    for (const auto& [bytes, code] : cases) {
        SCOPED_TRACE(code);
        RawClient good(server.port());
        RawClient bad(server.port());
        ASSERT_TRUE(good.connected() && bad.connected());
        bad.send(bytes);
        good.send(test::Harness::helloBytes());
        std::string fromBad, fromGood;
        bool badOpen = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((badOpen || fromGood.size() < 28) && std::chrono::steady_clock::now() < deadline) {
            server.iterate();
            badOpen = bad.poll_read(fromBad);
            EXPECT_TRUE(good.poll_read(fromGood));
        }
        EXPECT_FALSE(badOpen);
        ASSERT_GE(fromBad.size(), 12u);
        EXPECT_EQ(fromBad.substr(0, 4), "ERRF");
        EXPECT_EQ(plat::load_le<uint32_t>(fromBad.data() + 8), code);
        ASSERT_GE(fromGood.size(), 28u);
        EXPECT_EQ(fromGood.substr(0, 4), "ACKF");
    }
}

TEST(UaNetwork, ListensOnlyWhereTheOwnerSays) {
    ServerConfig config;
    config.port = 0;
    config.bindAddress = "127.0.0.1";
    Server server(config);
    ASSERT_EQ(server.start(), Status::Good);
    EXPECT_NE(server.port(), 0);
    ServerConfig bad;
    bad.bindAddress = "not an address";
    Server nowhere(bad);
    EXPECT_NE(nowhere.start(), Status::Good);
}

} // namespace
} // namespace k2200::opcua
