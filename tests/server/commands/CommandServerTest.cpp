#include "server/commands/CommandServer.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "server/host/ServiceLog.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/OtherUserPeer.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using servertest::Client;
using servertest::Request;
using servertest::ResultOf;

namespace {

class CommandServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
        table.Register(0, [](const CommandRequest&, CommandAnswer& a) { a.result = kResultDone; });
        table.Register(16, [](const CommandRequest&, CommandAnswer& a) {
            a.result = kResultDone;
            a.data = {2, 0, 0, 0};
        });
        table.Register(99, [](const CommandRequest&, CommandAnswer&) { throw std::runtime_error("bad data"); });
        // Works until the test lets it end: a connection inside a request.
        table.Register(50, [this](const CommandRequest& r, CommandAnswer& a) {
            while (!release.load() && !(r.stop && r.stop->load()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            a.result = kResultDone;
        });
    }
    void TearDown() override {
        server.Stop();
        ServiceLog::Instance().Close();
    }
    void Start(CommandServer::Options options = {}) {
        options.port = 0;
        ASSERT_EQ(server.Start(options), 0);
    }
    std::string Log() { return testsupport::ReadFile(dir.File("Pellion.log")); }
    size_t Count(const std::string& what) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    // The connections the server holds, by its log.
    size_t Connected() { return Count(": connected...") - Count(": WD close socket..."); }

    std::atomic<bool> release{false};
    testsupport::TempDir dir;
    CommandTable table;
    CommandServer server{table};
};

TEST_F(CommandServerTest, AnswersFramingBytesAndResultCodes) {
    Start();
    Client client(server.Port());
    ASSERT_TRUE(client.Send(Request(0)));
    const auto header = client.Read(24);
    ASSERT_TRUE(header);
    // Sign, length 4, CRC-32 of the four zero bytes, then the result 0.
    EXPECT_EQ(*header, std::string("BROLT_SOCKET\x04\x00\x00\x00", 16) + servertest::Le32(0x2144DF1C) +
                           std::string(4, '\0'));
    ASSERT_TRUE(client.Send(Request(16)));
    EXPECT_EQ(client.Answer().value_or("?"), std::string("\0\0\0\0\x02\0\0\0", 8));
    for (int32_t code : {18, 20, 45, -1}) {
        ASSERT_TRUE(client.Send(Request(code)));
        EXPECT_EQ(ResultOf(client.Answer().value_or("")), kResultUnknown) << code;
    }
    const std::string log = Log();
    EXPECT_NE(log.find(": connected... 127.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(log.find(": CMD 16 (0)\r\n"), std::string::npos);
    EXPECT_NE(log.find(": Sending 8 bytes - cmd 16 | re 0\r\n"), std::string::npos);
    EXPECT_NE(log.find(": Unknown cmd\r\n"), std::string::npos);
}

TEST_F(CommandServerTest, AClientThatClosesIsLoggedAsAClose) {
    Start();
    {
        Client client(server.Port());
        ASSERT_TRUE(client.Send(Request(0)));
        ASSERT_TRUE(client.Answer());
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return Log().find("WD close socket") != std::string::npos; }));
    const std::string log = Log();
    EXPECT_NE(log.find(": closed by the client\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Socket Fault"), std::string::npos);
    EXPECT_EQ(log.find("WD close socket... Err"), std::string::npos);
    EXPECT_NE(log.find("WD close socket...\r\n"), std::string::npos);
}

TEST_F(CommandServerTest, ProtocolErrorsCloseWithoutAnswer) {
    Start();
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short payload", servertest::Block("ab") + "ab"},
        {"empty payload", servertest::Block("")},
        {"bad sign", "BROLT_SOCKEX" + servertest::Le32(4) + servertest::Le32(0) + "abcd"},
        {"wrong crc", std::string("BROLT_SOCKET") + servertest::Le32(4) + servertest::Le32(1) + std::string(4, '\0')},
        {"command throws", servertest::Block(Request(99)) + Request(99)},
    };
    for (const Case& c : cases) {
        Client client(server.Port());
        ASSERT_TRUE(client.SendRaw(c.bytes));
        EXPECT_TRUE(client.ClosedByPeer()) << c.name;
    }
    EXPECT_NE(Log().find("WD close socket... Err"), std::string::npos);
}

TEST_F(CommandServerTest, ALongerHeaderEndsTheConnectionBeforeAnyAllocation) {
    CommandServer::Options options;
    options.maxBlockBytes = 1024;
    Start(options);
    Client client(server.Port());
    // 4 GiB announced: the connection ends at the header.
    ASSERT_TRUE(client.SendRaw("BROLT_SOCKET" + servertest::Le32(0xFFFFFFF0u) + servertest::Le32(0)));
    EXPECT_TRUE(client.ClosedByPeer());
    EXPECT_TRUE(testsupport::Eventually([&] { return Log().find("SQLSOCK_ERR: 6!") != std::string::npos; }));
}

TEST_F(CommandServerTest, OthersAreServedWhileClientsMisbehave) {
    CommandServer::Options options;
    options.maxClients = 3;
    options.maxClientsPerPeer = 3;
    options.requestTimeoutMsOverride = 3000;  // room for a loaded machine between the pinger's requests
    Start(options);
    Client garbage(server.Port());
    ASSERT_TRUE(garbage.SendRaw(std::string(64, 'x')));
    EXPECT_TRUE(garbage.ClosedByPeer());
    Client half(server.Port()), silent(server.Port());
    ASSERT_TRUE(half.SendRaw("BROLT_SOC"));
    Client pinger(server.Port());
    ASSERT_TRUE(pinger.Send(Request(0)));
    // Answered: the three before it are accepted and counted.
    EXPECT_EQ(ResultOf(pinger.Answer().value_or("?????")), kResultDone);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pinger.Send(Request(0)));
        EXPECT_EQ(ResultOf(pinger.Answer().value_or("?????")), kResultDone);
    }
    // The idle one and the half header close on time.
    EXPECT_TRUE(half.ClosedByPeer());
    EXPECT_TRUE(silent.ClosedByPeer());
    EXPECT_NE(Log().find("Request not completed in time, closing connection"), std::string::npos);
}

TEST_F(CommandServerTest, IdleConnectionsMakeRoomForARealClient) {
    CommandServer::Options options;
    options.maxClientsPerPeer = options.maxClients + 1;  // the table fills, not the peer's share
    options.requestTimeoutSec = 3600;  // nothing closes on time here: only making room lets the client in
    Start(options);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < options.maxClients; ++i) idle.push_back(std::make_unique<Client>(server.Port()));
    ASSERT_TRUE(testsupport::Eventually([&] { return Connected() == size_t(options.maxClients); }));
    Client real(server.Port());
    ASSERT_TRUE(real.Send(Request(0)));
    EXPECT_EQ(ResultOf(real.Answer().value_or("?????")), kResultDone);
    EXPECT_TRUE(idle.front()->ClosedByPeer()) << "the longest idle one made room";
    const std::string log = Log();
    const size_t line = log.find("TCP : Too many clients (16), C");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(log.compare(line + 34, 21, " closed to make room\r"), 0) << log.substr(line, 60);
}

TEST_F(CommandServerTest, ClientsInsideARequestKeepTheirPlaceAndABurstIsLoggedOnce) {
    CommandServer::Options options;
    options.maxClients = 2;
    options.maxClientsPerPeer = 2;
    Start(options);
    Client a(server.Port()), b(server.Port());
    for (Client* c : {&a, &b}) {
        ASSERT_TRUE(c->Send(Request(0)));
        ASSERT_EQ(ResultOf(c->Answer().value_or("?????")), kResultDone);
        ASSERT_TRUE(c->Send(Request(50)));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return Count(": CMD 50 (0)") == 2; }));
    for (int i = 0; i < 20; ++i) {
        Client extra(server.Port());
        EXPECT_TRUE(extra.ClosedByPeer()) << "past the cap with every place working: closed at accept";
    }
    EXPECT_EQ(Count("Too many clients"), 1u) << "one line for the burst of 20";
    release = true;
    for (Client* c : {&a, &b}) {
        EXPECT_EQ(ResultOf(c->Answer().value_or("?????")), kResultDone);
        ASSERT_TRUE(c->Send(Request(0)));
        EXPECT_EQ(ResultOf(c->Answer().value_or("?????")), kResultDone);
    }
}

TEST_F(CommandServerTest, ClientsIdleBetweenRequestsGiveWayToANewOne) {
    CommandServer::Options options;
    options.requestTimeoutSec = 3600; // nothing closes on time here
    Start(options);
    auto ping = [](Client& c) { return c.Send(Request(0)) && ResultOf(c.Answer().value_or("?????")) == kResultDone; };
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < options.maxClientsPerPeer; ++i) {
        idle.push_back(std::make_unique<Client>(server.Port()));
        ASSERT_TRUE(ping(*idle.back()));
    }
    for (size_t i = 1; i < idle.size(); ++i) ASSERT_TRUE(ping(*idle[i])) << "the first is now the longest idle";
    Client next(server.Port());
    EXPECT_TRUE(ping(next));
    EXPECT_TRUE(idle.front()->ClosedByPeer());
    EXPECT_TRUE(ping(*idle.back()));
    EXPECT_EQ(Count(" (4), C"), 1u) << Log();
}

TEST_F(CommandServerTest, OnePeerHoldsAtMostItsShareOfTheTable) {
    // On loopback the user owning the peer's socket is the peer: here the
    // clients from 127.0.0.2 stand for another user.
    constexpr uid_t kOther = 4242;
    CommandServer::Options options;
    options.maxClientsPerPeer = 2;
    options.localUsers.AddUid(kOther);
    options.localUsers.SetLookup([](int fd) {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &length);
        return std::optional<uid_t>(ntohl(a.sin_addr.s_addr) == 0x7F000002 ? kOther : ::geteuid());
    });
    Start(options);
    auto ping = [](Client& c) { return c.Send(Request(0)) && ResultOf(c.Answer().value_or("?????")) == kResultDone; };
    Client a(server.Port()), b(server.Port());
    for (Client* c : {&a, &b}) {
        ASSERT_TRUE(ping(*c));
        ASSERT_TRUE(c->Send(Request(50)));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return Count(": CMD 50 (0)") == 2; }));
    Client refused(server.Port());
    EXPECT_TRUE(refused.ClosedByPeer()) << "a third connection of the same user while both work";
    EXPECT_NE(Log().find("TCP : Too many clients from 127.0.0.1 uid " + std::to_string(::geteuid()) +
                         " (2), connection closed"),
              std::string::npos)
        << Log();
    Client other(server.Port(), "127.0.0.1", "127.0.0.2");
    EXPECT_TRUE(ping(other)) << "another user still gets in";

    // At its cap, the user's own idle connection makes room for its next one.
    release = true;
    for (Client* c : {&a, &b}) ASSERT_EQ(ResultOf(c->Answer().value_or("?????")), kResultDone);
    ASSERT_TRUE(ping(a)) << "b is now the longest idle";
    Client next(server.Port());
    EXPECT_TRUE(ping(next));
    EXPECT_TRUE(b.ClosedByPeer());
    EXPECT_TRUE(ping(a));
    EXPECT_TRUE(ping(other));
}

TEST_F(CommandServerTest, ARequestNotCompletedInTimeEndsItsConnection) {
    CommandServer::Options options;
    options.requestTimeoutMsOverride = 200;
    Start(options);
    auto ping = [](Client& c) { return c.Send(Request(0)) && ResultOf(c.Answer().value_or("?????")) == kResultDone; };
    Client settled(server.Port());
    ASSERT_TRUE(ping(settled));
    const std::string block = servertest::Block(Request(16, "abcdefgh")) + Request(16, "abcdefgh");
    struct Case {
        const char* name;
        bool pingFirst;
        std::string bytes;
    } cases[] = {
        {"nothing sent", false, ""},
        {"half a header", false, block.substr(0, 9)},
        {"a header and part of its payload", false, block.substr(0, 26)},
        {"half a header after a whole request", true, block.substr(0, 9)},
        {"part of a payload after a whole request", true, block.substr(0, 22)},
    };
    for (const Case& c : cases) {
        Client client(server.Port());
        if (c.pingFirst) {
            ASSERT_TRUE(ping(client)) << c.name;
        }
        if (!c.bytes.empty()) {
            ASSERT_TRUE(client.SendRaw(c.bytes)) << c.name;
        }
        EXPECT_TRUE(client.ClosedByPeer()) << c.name;
    }
    // A client between requests has the idle time, not the request time.
    EXPECT_TRUE(ping(settled));
    EXPECT_NE(Log().find("Request not completed in time, closing connection"), std::string::npos);
}

TEST_F(CommandServerTest, AnAnswerThePeerTakesNothingOfEndsItsConnection) {
    // Pieces of the larger one wait in the service; the smaller one the system
    // takes whole, to wait there for the client.
    for (const size_t size : {size_t(16u << 20), size_t(1u << 20)}) {
        table.Register(51, [size](const CommandRequest&, CommandAnswer& a) {
            a.result = kResultDone;
            a.data.assign(size, 7);
        });
        CommandServer::Options options;
        options.requestTimeoutMsOverride = 200;
        Start(options);
        const size_t before = Count(": Answer not taken in time, closing connection");
        Client stuck(server.Port(), "127.0.0.1", nullptr, 16 * 1024);
        ASSERT_TRUE(stuck.Send(Request(51)));
        // Reset by the server while its answer waits unread (nothing is read here).
        EXPECT_TRUE(testsupport::Eventually([&] {
            pollfd p{stuck.Fd(), 0, 0};
            return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP));
        })) << size;
        EXPECT_EQ(Count(": Answer not taken in time, closing connection"), before + 1) << size;
        Client next(server.Port());
        ASSERT_TRUE(next.Send(Request(0)));
        EXPECT_EQ(ResultOf(next.Answer().value_or("?????")), kResultDone);
        server.Stop();
    }
}

// Answer data of `size` bytes that tell their offsets apart.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + i / 251);
    return data;
}

// A table full of answers: one client reads a large answer, one is idle
// between requests, one works; the next client takes a place from the idle
// one only. An answer whose bytes the system holds unread (all of it, or its
// last piece) keeps its place until its client has it; one closed to make
// room gets what it was sent, then the end of the stream.
class CommandServerRoomTest : public CommandServerTest {
protected:
    static constexpr size_t kLarge = 4u << 20; // a multiple of the piece size
    static constexpr size_t kHeld = 1u << 20;  // the system takes it whole
    static constexpr size_t kSmall = 32u << 10; // the client's receive buffer takes it whole
    void SetUp() override {
        CommandServerTest::SetUp();
        const std::pair<int32_t, size_t> answers[] = {{51, kLarge}, {52, kHeld}, {53, kSmall}};
        for (const auto& [code, size] : answers) {
            table.Register(code, [size = size](const CommandRequest&, CommandAnswer& a) {
                a.result = kResultDone;
                a.data = Pattern(size);
            });
        }
        CommandServer::Options options;
        options.maxClients = 2;
        options.maxClientsPerPeer = 2;
        options.requestTimeoutSec = 3600; // nothing closes on time here
        Start(options);
    }
    static bool Ping(Client& c) { return c.Send(Request(0)) && ResultOf(c.Answer().value_or("?????")) == kResultDone; }
    // What a client gets of an answer of `size` data bytes until its end or
    // the connection's.
    static std::string ReadToTheEnd(Client& c, std::string got, size_t size = kLarge) {
        while (got.size() < 24 + size) {
            pollfd p{c.Fd(), POLLIN, 0};
            if (::poll(&p, 1, testsupport::WaitBoundMs()) <= 0) return got;
            char buffer[65536];
            const ssize_t n = ::recv(c.Fd(), buffer, std::min(sizeof buffer, 24 + size - got.size()), 0);
            if (n <= 0) return got;
            got.append(buffer, size_t(n));
        }
        return got;
    }
    // Whether `got` is the whole answer of `size` data bytes: the block's
    // length and CRC, the result and the data.
    static bool Whole(const std::string& got, size_t size) {
        if (got.size() != 24 + size) return false;
        uint32_t length = 0, crc = 0;
        std::memcpy(&length, got.data() + 12, 4);
        std::memcpy(&crc, got.data() + 16, 4);
        const std::vector<uint8_t> expected = Pattern(size);
        return length == 4 + size && ResultOf(got.substr(20, 4)) == kResultDone &&
               crc == testpeers::SimulatedEngineLink::Crc32(reinterpret_cast<const uint8_t*>(got.data()) + 20,
                                                            got.size() - 20) &&
               std::memcmp(expected.data(), got.data() + 24, size) == 0;
    }
    // Until the answers with data have all been written (their log line).
    bool Written(size_t answers) {
        return testsupport::Eventually([&] { return Count(": Send status :0") == answers; });
    }
};

TEST_F(CommandServerRoomTest, TheIdleConnectionMakesRoomNotTheOneReadingItsAnswer) {
    Client reader(server.Port(), "127.0.0.1", nullptr, 16 * 1024), idle(server.Port());
    ASSERT_TRUE(reader.Send(Request(51)));
    // Its answer has begun before the other's Ping is answered.
    const auto begun = reader.Read(24 + 1000);
    ASSERT_TRUE(begun);
    ASSERT_TRUE(Ping(idle));
    Client next(server.Port());
    EXPECT_TRUE(Ping(next));
    EXPECT_TRUE(idle.ClosedByPeer()) << "the idle one made room";
    EXPECT_TRUE(Whole(ReadToTheEnd(reader, *begun), kLarge)) << "the reader keeps its place and gets its whole answer";
    EXPECT_TRUE(Ping(reader));
}

TEST_F(CommandServerRoomTest, AnAnswerWaitingUnreadInTheSystemKeepsItsPlaceUntilItsClientHasIt) {
    Client reader(server.Port()), idle(server.Port());
    ASSERT_TRUE(reader.Send(Request(52)));
    // Written whole: from here on only the system holds it, for the reader.
    ASSERT_TRUE(Written(1));
    ASSERT_TRUE(Ping(idle));
    Client next(server.Port());
    EXPECT_TRUE(Ping(next));
    EXPECT_TRUE(idle.ClosedByPeer()) << "the idle one made room, not the one whose answer waits";
    EXPECT_TRUE(Whole(ReadToTheEnd(reader, {}, kHeld), kHeld)) << "the reader gets its whole answer";
    // Having read it, the reader is the one answered last.
    Client last(server.Port());
    EXPECT_TRUE(Ping(last));
    EXPECT_TRUE(next.ClosedByPeer()) << "the one idle since before the reader had its answer made room";
    EXPECT_TRUE(Ping(reader));
}

TEST_F(CommandServerRoomTest, EveryPlaceWithAnAnswerWaitingUnreadKeepsANewClientOut) {
    Client a(server.Port()), b(server.Port());
    ASSERT_TRUE(a.Send(Request(52)));
    ASSERT_TRUE(b.Send(Request(52)));
    ASSERT_TRUE(Written(2));
    Client extra(server.Port());
    EXPECT_TRUE(extra.ClosedByPeer()) << "past the cap with every answer still held: closed at accept";
    EXPECT_NE(Log().find(" (2), connection closed"), std::string::npos) << Log();
    for (Client* c : {&a, &b}) {
        EXPECT_TRUE(Whole(ReadToTheEnd(*c, {}, kHeld), kHeld));
        EXPECT_TRUE(Ping(*c));
    }
}

TEST_F(CommandServerRoomTest, OneWhoseLastPieceWaitsInTheSystemKeepsItsPlace) {
    Client worker(server.Port()), reader(server.Port(), "127.0.0.1", nullptr, 1024);
    ASSERT_TRUE(worker.Send(Request(50)));
    ASSERT_TRUE(testsupport::Eventually([&] { return Count(": CMD 50 (0)") == 1; }));
    ASSERT_TRUE(reader.Send(Request(51)));
    // One byte of the last piece: its write has begun, the piece's other
    // bytes are more than the reader's receive buffer holds.
    const auto begun = reader.Read(24 + kLarge - kBlockPieceBytes + 1);
    ASSERT_TRUE(begun);
    Client next(server.Port());
    EXPECT_TRUE(next.ClosedByPeer()) << "one place works, the other's answer is not all sent: closed at accept";
    EXPECT_TRUE(Whole(ReadToTheEnd(reader, *begun), kLarge)) << "the reader gets its whole answer";
    release = true;
    EXPECT_EQ(ResultOf(worker.Answer().value_or("?????")), kResultDone);
    EXPECT_TRUE(Ping(reader));
}

TEST_F(CommandServerRoomTest, OneClosedToMakeRoomGetsWhatItWasSentThenTheEnd) {
    Client sent(server.Port()), worker(server.Port());
    ASSERT_TRUE(sent.Send(Request(53)));
    // In the client's receive buffer, unread: the system holds nothing of it.
    ASSERT_TRUE(Written(1));
    ASSERT_TRUE(worker.Send(Request(50)));
    ASSERT_TRUE(testsupport::Eventually([&] { return Count(": CMD 50 (0)") == 1; }));
    Client next(server.Port());
    EXPECT_TRUE(Ping(next)) << "the one whose answer has gone made room";
    EXPECT_TRUE(Whole(ReadToTheEnd(sent, {}, kSmall), kSmall));
    char c = 0;
    EXPECT_EQ(::recv(sent.Fd(), &c, 1, 0), 0) << "the end of the stream, not a reset (errno " << errno << ")";
    release = true;
    EXPECT_EQ(ResultOf(worker.Answer().value_or("?????")), kResultDone);
}

// This machine's first IPv4 address that is not a loopback one.
std::string OwnAddress() {
    ifaddrs* list = nullptr;
    std::string found;
    if (::getifaddrs(&list) != 0) return found;
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        if (std::string(text).rfind("127.", 0) != 0) found = text;
    }
    ::freeifaddrs(list);
    return found;
}

TEST_F(CommandServerTest, BeyondLoopbackOnlyAllowedPeersAreServed) {
    const std::string own = OwnAddress();
    if (own.empty()) GTEST_SKIP() << "no address besides loopback";
    CommandServer::Options options;
    options.address = "0.0.0.0";
    options.allowedPeers = {"10.9.9.9"};
    Start(options);
    Client refused(server.Port(), own.c_str());
    EXPECT_TRUE(refused.ClosedByPeer());
    EXPECT_NE(Log().find("TCP : Peer refused: " + own + " (not an allowed peer"), std::string::npos);
    // A local client is served by its user, whatever address the port opens.
    Client local(server.Port());
    ASSERT_TRUE(local.Send(Request(0)));
    EXPECT_EQ(ResultOf(local.Answer().value_or("?")), kResultDone);
    server.Stop();
    options.allowedPeers = {own};
    Start(options);
    Client allowed(server.Port(), own.c_str());
    ASSERT_TRUE(allowed.Send(Request(0)));
    EXPECT_EQ(ResultOf(allowed.Answer().value_or("?")), kResultDone);
}

TEST_F(CommandServerTest, LocalPeersAreServedOnlyForAllowedUsers) {
    if (!testsupport::CanRunAsOtherUser()) GTEST_SKIP() << "needs root to run a client as another user";
    const std::string ping = servertest::Block(Request(0)) + Request(0);
    Start();
    const auto other = testsupport::RunAsOtherUser(server.Port(), ping);
    ASSERT_TRUE(other.ran && other.connected);
    EXPECT_TRUE(other.closed);
    EXPECT_EQ(other.received, 0u) << "no answer for a user the port does not serve";
    EXPECT_NE(Log().find("TCP : Peer refused: 127.0.0.1 (user not allowed, uid 65534)"), std::string::npos);
    Client own(server.Port());
    ASSERT_TRUE(own.Send(Request(0)));
    EXPECT_EQ(ResultOf(own.Answer().value_or("?")), kResultDone);

    // A user the settings name is served like the service's own.
    server.Stop();
    CommandServer::Options options;
    options.localUsers.AddUid(testsupport::kOtherUser);
    Start(options);
    const auto named = testsupport::RunAsOtherUser(server.Port(), ping, 24);
    EXPECT_EQ(named.received, 24u) << "header and result code";
}

TEST_F(CommandServerTest, APeerWhoseOwnerIsUnknownIsRefusedAndAFloodLogsAFewLines) {
    CommandServer::Options options;
    options.localUsers.SetLookup([](int) { return std::optional<uid_t>(); });
    Start(options);
    for (int i = 0; i < 40; ++i) {
        Client refused(server.Port());
        ASSERT_TRUE(refused.ClosedByPeer());
    }
    const std::string log = Log();
    size_t lines = 0;
    for (size_t at = log.find("Peer refused"); at != std::string::npos; at = log.find("Peer refused", at + 1)) ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, utils::LogThrottle::kDefaultBurst);
    EXPECT_NE(log.find("(owner unknown"), std::string::npos);
    EXPECT_EQ(log.find("TCP : Accepted"), std::string::npos) << "a refused peer is not announced as accepted";
}

// With nobody connecting the listener sleeps: a client or the stop ends its
// wait, no tick does.
TEST_F(CommandServerTest, TheListenerSleepsUntilAClientOrItsStop) {
    Start();
    ASSERT_TRUE(testsupport::Eventually([&] { return Log().find("Waiting for connection") != std::string::npos; }));
    const uint64_t before = server.ListenerWakeUps();
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return server.ListenerWakeUps() - before <= 1u; },
                                             std::chrono::milliseconds(400)));
    {
        Client client(server.Port());
        ASSERT_TRUE(client.Send(Request(0)));
        EXPECT_TRUE(client.Answer());
    }
    EXPECT_GT(server.ListenerWakeUps() - before, 0u);
    // The stop ends a wait that has no time-out of its own.
    server.Stop();
    EXPECT_FALSE(server.IsListening());
    EXPECT_NE(Log().find("TCP : Closed"), std::string::npos);
}

TEST_F(CommandServerTest, StopEndsConnectedClients) {
    Start();
    Client a(server.Port()), b(server.Port());
    ASSERT_TRUE(a.Send(Request(0)));
    ASSERT_TRUE(a.Answer());
    server.Stop();
    EXPECT_TRUE(a.ClosedByPeer());
    EXPECT_TRUE(b.ClosedByPeer());
    EXPECT_EQ(Connected(), 0u);
}

// Clients that connect just as the server stops are all closed, whether the
// listener took one in the wake-up that brought the stop, served it, or left
// it queued: none stays connected, never served. Clients keep connecting
// while the stop comes, so the listener is accepting then; run many times.
TEST_F(CommandServerTest, ClientsConnectingAtTheStopAreClosed) {
    CommandServer::Options options;
    options.port = 0;
    int leftConnected = 0;
    for (int round = 0; round < 50; ++round) {
        CommandServer racing{table};
        ASSERT_EQ(racing.Start(options), 0);
        const uint16_t port = racing.Port();
        std::vector<std::unique_ptr<Client>> clients;
        std::atomic<size_t> connected{0};
        std::atomic<bool> ended{false};
        std::thread connector([&] {
            // Until the listener is gone (refused) or a burst is in.
            while (clients.size() < 64) {
                auto client = std::make_unique<Client>(port);
                if (!client->Connected()) break;
                clients.push_back(std::move(client));
                connected = clients.size();
            }
            ended = true;
        });
        while (connected.load() < 2 && !ended.load()) std::this_thread::yield();
        racing.Stop();
        connector.join();
        // Every close is sent once Stop has returned. A client whose connect
        // met the listener's close has no server end at all: the system resets
        // it at its first byte (and a closed one at a byte after its close).
        // One still connected after that has an open socket at the server.
        for (auto& client : clients) {
            if (client->ClosedByPeer(0)) continue;
            client->SendRaw("x");
            if (!client->ClosedByPeer()) ++leftConnected;
        }
    }
    EXPECT_EQ(leftConnected, 0);
}

} // namespace
