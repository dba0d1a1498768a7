#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "opcua/UaServer.h"
#include "tests/opcua/UaTestClient.h"
#include "tests/support/WaitBound.h"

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
        const auto deadline = std::chrono::steady_clock::now() + testsupport::WaitBound();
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

// A server on the test's thread with a clock the test moves, and clients
// over loopback that run its passes while they wait.
class LoopbackServer {
public:
    explicit LoopbackServer(ServerLimits limits) {
        ServerConfig config;
        config.port = 0;
        config.limits = limits;
        config.clockMs = [this] { return clock; };
        config.refusalLogger = [this](const std::string& text) { refusals.push_back(text); };
        server = std::make_unique<Server>(config);
        EXPECT_EQ(server->start(), Status::Good);
    }
    std::unique_ptr<test::Harness> client(const char* from = "127.0.0.1") {
        return std::make_unique<test::Harness>(server->port(), [this] { server->iterate(); }, from);
    }
    // A client with a secure channel and nothing more.
    std::unique_ptr<test::Harness> idle(const char* from = "127.0.0.1") {
        auto c = client(from);
        c->openChannel();
        return c;
    }
    std::unique_ptr<test::Harness> active(const char* from = "127.0.0.1") {
        auto c = client(from);
        c->connect();
        return c;
    }

    int64_t clock = 1'000'000;
    std::vector<std::string> refusals;
    std::unique_ptr<Server> server;
};

constexpr uint32_t kReadRequest = 631;

// Reads the server's current time: a request only an activated session gets answered.
StatusCode read_status(test::Harness& c) {
    const test::Answer a = c.call(kReadRequest, [](UaWriter& w) {
        w.f64(0), w.u32(0), w.i32(1);
        w.nodeId(ns0(2258)), w.u32(13), w.nullString(), w.qualifiedName({});
    });
    return a.type == "MSG" ? a.result() : a.error;
}

// The one answer a client still gets: the error its connection was closed with.
StatusCode closed_with(test::Harness& c) {
    const auto got = c.answers();
    c.receiveSocket(true);
    return got.size() == 1 && got[0].type == "ERR" ? got[0].error : Status::Good;
}

TEST(UaNetwork, ChannelsWithoutASessionGiveWayToANewClient) {
    ServerLimits limits;
    limits.maxConnections = 8;
    limits.maxConnectionsPerPeer = 0;
    limits.maxSessionsPerPeer = 0;
    LoopbackServer s(limits);
    // From two peers: no one peer may fill the table.
    auto from = [](int i) { return i % 2 ? "127.0.0.2" : "127.0.0.1"; };
    std::vector<std::unique_ptr<test::Harness>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(s.idle(from(i)));
        s.clock += 10;
    }
    // A full table of idle channels: the new client still reads, the oldest idle one made room.
    auto reader = s.active();
    EXPECT_EQ(read_status(*reader), Status::Good);
    EXPECT_EQ(closed_with(*idle[0]), Status::BadTcpServerTooBusy);
    EXPECT_EQ(s.server->connectionCount(), 8u);
    // A table of activated sessions keeps its clients; the new one is refused.
    std::vector<std::unique_ptr<test::Harness>> active;
    for (int i = 0; i < 7; ++i) active.push_back(s.active(from(i)));
    for (size_t i = 1; i < idle.size(); ++i) EXPECT_EQ(closed_with(*idle[i]), Status::BadTcpServerTooBusy) << i;
    auto refused = s.client();
    EXPECT_EQ(closed_with(*refused), Status::BadTcpServerTooBusy);
    EXPECT_EQ(read_status(*reader), Status::Good);
    for (auto& c : active) EXPECT_EQ(read_status(*c), Status::Good);
    EXPECT_FALSE(s.refusals.empty());
}

TEST(UaNetwork, OnePeerAddressHoldsAtMostItsShare) {
    ServerLimits limits;
    limits.maxConnectionsPerPeer = 2;
    LoopbackServer s(limits);
    // Two peers on loopback: 127.0.0.1 and 127.0.0.2.
    auto a1 = s.active(), a2 = s.active();
    auto b1 = s.idle("127.0.0.2");
    s.clock += 10;
    auto b2 = s.idle("127.0.0.2");
    // A third from the first peer: both of its connections hold sessions.
    auto a3 = s.client();
    EXPECT_EQ(closed_with(*a3), Status::BadTcpServerTooBusy);
    // A third from the second: its own oldest idle channel makes room, not another peer's.
    auto b3 = s.active("127.0.0.2");
    EXPECT_EQ(read_status(*b3), Status::Good);
    EXPECT_EQ(closed_with(*b1), Status::BadTcpServerTooBusy);
    EXPECT_EQ(read_status(*a1), Status::Good);
    EXPECT_EQ(read_status(*a2), Status::Good);
    EXPECT_EQ(s.server->connectionCount(), 4u);
}

TEST(UaNetwork, ChannelsWithoutASessionAreClosedAfterTheirTime) {
    ServerLimits limits;
    limits.channelTimeoutMs = 10'000;
    LoopbackServer s(limits);
    auto idle = s.idle();
    auto reader = s.active();
    s.clock += 10'000;
    EXPECT_EQ(read_status(*reader), Status::Good); // runs a pass: not yet
    s.clock += 1;
    EXPECT_EQ(closed_with(*idle), Status::BadTimeout);
    EXPECT_EQ(read_status(*reader), Status::Good);
    EXPECT_EQ(s.server->connectionCount(), 1u);
}

} // namespace
} // namespace k2200::opcua
