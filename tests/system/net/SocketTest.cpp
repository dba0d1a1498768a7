/*
 * Runs the Socket wrapper against real loopback sockets: stream reads and writes, datagrams,
 * time-outs, closing and accepting. Most stream tests play a scripted LoopbackServer on its own
 * thread against a client opened by the fixture, which also turns a thrown SocketError into text
 * and captures the log lines that the tests count. The server is declared before the client
 * socket, so the client closes first and the server's thread is joined after it. Expected messages
 * carry Linux errno values, such as 11 for EAGAIN.
 */
#include "system/net/Socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <numeric>
#include <thread>
#include <vector>

#include "tests/support/Eventually.h"
#include "tests/support/FreePort.h"
#include "tests/system/net/LoopbackServer.h"
#include "tests/system/syslog/SysLogCapture.h"

using testsupport::LoopbackServer;
using utils::Socket;
using utils::SocketError;
using namespace std::chrono_literals;

namespace {

// As a fixture member, log outlives the servers and sockets local to a test body, so a server
// script may wait on it until its thread is joined.
struct SocketTest : ::testing::Test {
    testsupport::SysLogCapture log;

    // A TCP client connected to the server, with a short receive time-out; a
    // send waits for the peer up to the suite's bound.
    void Connect(Socket& s, const LoopbackServer& server, uint32_t recvTimeoutMs = 100) {
        // The descriptor has to exist before anything else can be done with it. The time-outs are
        // set after the connect and so do not limit it.
        s.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        s.Connect(server.Address(), server.AddressLength());
        s.SetRecvTimeout(recvTimeoutMs);
        s.SetSendTimeout(testsupport::WaitBoundMs());
    }
    // The message of the error that the call throws; empty when it does not throw.
    template <typename F>
    std::string ErrorOf(F call) {
        // Only SocketError is turned into text; an exception of another type passes through and
        // fails the test.
        try {
            call();
        } catch (const SocketError& e) {
            return e.GetFirstMessage();
        }
        return {};
    }
};

// Port 0 makes a later bind choose a free port, which the tests then read back with getsockname.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

} // namespace

TEST_F(SocketTest, RecvAllReadsPiecesWithStallsBetween) {
    LoopbackServer server([this](int fd, LoopbackServer&) {
        // Four pieces have three gaps. In gap n the script waits for the n-th "keepReading = "
        // line, so the client is known to have timed out before more data comes.
        int stalls = 0;
        for (const char* piece : {"0123456789", "abcdefghij", "ABCDEFGHIJ", "klmnopqrst"}) {
            LoopbackServer::SendText(fd, piece);
            // The next piece once the client's receive has timed out again.
            if (++stalls < 4) log.WaitFor("keepReading = ", stalls);
        }
    });
    Socket s("wendle tcp");
    Connect(s, server);
    // The set flag is what lets RecvAll log a time-out and go on reading; data already received is
    // kept across it.
    std::atomic<bool> keep{true};
    std::string data(40, '\0');
    s.RecvAll(data.data(), data.size(), 0, &keep);
    EXPECT_EQ(data, "0123456789abcdefghijABCDEFGHIJklmnopqrst");
    // A lower bound, since one gap may last for more than one time-out.
    EXPECT_GE(log.Count("Socket wendle tcp: Error while calling recv. keepReading = "), 3);
}

TEST_F(SocketTest, RecvAllGivesUpAfterFourTimeoutsInARow) {
    LoopbackServer server([](int fd, LoopbackServer& self) {
        LoopbackServer::SendText(fd, "12345");
        self.Pause(testsupport::WaitBound());  // silent until the test is over
    });
    Socket s("link");
    Connect(s, server, 50);
    std::atomic<bool> keep{true};
    char buffer[10];
    // Five of the ten bytes arrive, then nothing. The first three time-outs are logged and retried
    // and the fourth throws, so at 50 ms each the call takes about 200 ms.
    const std::string message = ErrorOf([&] { s.RecvAll(buffer, sizeof buffer, 0, &keep); });
    EXPECT_EQ(message, "Socket link: Error while calling recv. Error code = 11. Resource temporarily unavailable");
    EXPECT_EQ(log.Count("keepReading = "), 3);
    EXPECT_EQ(log.Count(", 1 Error code = 11. Resource temporarily unavailable"), 3);
}

TEST_F(SocketTest, RecvAllWithoutAKeepFlagFailsAtTheFirstTimeout) {
    // No flag, or a flag that was cleared: the first time-out ends the read.
    for (bool withClearedFlag : {false, true}) {
        SCOPED_TRACE(withClearedFlag);
        // Silent until the test is over: a read that kept waiting would end
        // only at the suite's bound.
        LoopbackServer server([](int, LoopbackServer& self) { self.Pause(testsupport::WaitBound()); });
        Socket s("link");
        Connect(s, server, 30);
        // Passed only in the second round; the first passes a null pointer. Both must behave
        // alike.
        std::atomic<bool> keep{false};
        char buffer[4];
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ErrorOf([&] { s.RecvAll(buffer, sizeof buffer, 0, withClearedFlag ? &keep : nullptr); }),
                  "Socket link: Error while calling recv. Error code = 11. Resource temporarily unavailable");
        EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
        // The line belongs to a retry, and here there is none.
        EXPECT_EQ(log.Count("keepReading"), 0);
    }
}

TEST_F(SocketTest, RecvAllEndsWhenThePeerClosesEarly) {
    LoopbackServer server([](int fd, LoopbackServer&) { LoopbackServer::SendText(fd, "short"); });
    Socket s("link");
    // The close, not a time-out, ends the read (a time-out has error code 11).
    Connect(s, server, testsupport::WaitBoundMs());
    std::atomic<bool> keep{true};
    char buffer[64];
    // An orderly close makes recv return 0 and sets no errno. RecvAll reports it as error 104,
    // ECONNRESET, so the caller gets an exception and not a short read.
    EXPECT_EQ(ErrorOf([&] { s.RecvAll(buffer, sizeof buffer, 0, &keep); }),
              "Socket link: Error while calling recv. Error code = 104. Connection reset by peer");
    // The bytes that came before the close are in the buffer although the call threw.
    EXPECT_EQ(std::string(buffer, 5), "short");
    EXPECT_EQ(s.Recv(buffer, sizeof buffer), 0u);  // one receive reports the close as 0
    s.RecvAll(buffer, 0);                          // nothing to read: returns at once
}

namespace {
// Global because a signal handler takes no context, and atomic because the handler can run in the
// middle of other code.
std::atomic<int> g_signals{0};
void on_signal(int) { ++g_signals; }
} // namespace

TEST_F(SocketTest, SendDeliversEveryByteThroughInterruptions) {
    constexpr size_t kSize = 2 << 20;
    std::vector<uint8_t> payload(kSize);
    // i * 7 repeats every 256 bytes and i >> 13 adds one more for every 8192, so a lost or doubled
    // block changes the data: byte 0 is 0, byte 8192 is 1.
    for (size_t i = 0; i < kSize; ++i) payload[i] = static_cast<uint8_t>(i * 7 + (i >> 13));
    std::atomic<size_t> received{0};
    std::atomic<uint64_t> sum{0};
    LoopbackServer server([&](int fd, LoopbackServer& self) {
        std::vector<uint8_t> chunk(64 * 1024);
        uint64_t s = 0;
        size_t n = 0;
        while (n < kSize && !self.Stopping()) {
            // The short poll lets the loop look at Stopping regularly; a blocking recv could hold
            // up the destructor's join if the sender failed.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1) continue;
            const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (got <= 0) break;
            // The sum depends on the order of the bytes but not on how they are split into chunks:
            // 1, 2 gives 33 and 2, 1 gives 63. Unsigned overflow wraps alike on both sides.
            for (ssize_t i = 0; i < got; ++i) s = s * 31 + chunk[static_cast<size_t>(i)];
            n += static_cast<size_t>(got);
        }
        // Stored before received: the test waits for received to reach kSize and then reads sum,
        // which could otherwise still be 0.
        sum = s;
        received = n;
    });
    uint64_t expected = 0;
    for (uint8_t b : payload) expected = expected * 31 + b;

    // Signals without restart interrupt the sending thread again and again.
    struct sigaction action {}, previous{};
    // sa_flags stays 0, so without SA_RESTART a blocked send returns early, with EINTR or with
    // part of the bytes written. Send has to carry on from both.
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    Socket s("bulk");
    Connect(s, server);
    const int small = 16 * 1024;
    // A small buffer against 2 MiB of data makes the send block many times, so that signals arrive
    // while it waits.
    s.SetOpt(SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const pthread_t sender = pthread_self();
    std::atomic<bool> done{false};
    // Started only once the handler is installed, as the default action of SIGUSR1 ends the
    // process. For the same reason the old action is put back after the join.
    std::thread interrupter([&] {
        while (!done) {
            pthread_kill(sender, SIGUSR1);
            std::this_thread::sleep_for(200us);
        }
    });
    EXPECT_NO_THROW(s.Send(payload.data(), payload.size()));
    EXPECT_GT(g_signals.load(), 0);
    done = true;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    s.Close();
    EXPECT_TRUE(testsupport::Eventually([&] { return received.load() == kSize; })) << received.load();
    EXPECT_EQ(sum.load(), expected);
}

TEST_F(SocketTest, SendToAClosedPeerThrowsInsteadOfKillingTheProcess) {
    LoopbackServer server([](int, LoopbackServer&) {});  // closes at once
    Socket s("link");
    Connect(s, server);
    // The server's close reaches the client as the end of its input.
    pollfd closed{s.Handle(), POLLIN, 0};
    ASSERT_EQ(::poll(&closed, 1, testsupport::WaitBoundMs()), 1);
    std::vector<uint8_t> block(64 * 1024, 0x55);
    std::string message;
    // The first send may still go out; the peer's reset to it fails a later one.
    EXPECT_TRUE(testsupport::Eventually([&] {
        // A send to a reset connection raises SIGPIPE unless that is suppressed, and its default
        // action would end the whole test program.
        message = ErrorOf([&] { s.Send(block.data(), block.size()); });
        return !message.empty();
    }));
    // The number is left open because a reset connection can fail with ECONNRESET or EPIPE,
    // depending on timing.
    EXPECT_NE(message.find("Socket link: Error while calling send. Error code = "), std::string::npos) << message;
}

TEST_F(SocketTest, ConnectRefusedAndBadCreate) {
    // A free port: nobody listens there.
    sockaddr_in a = loopback(testsupport::FreePort());

    Socket s("tcp");
    s.Create(AF_INET, SOCK_STREAM);
    EXPECT_EQ(ErrorOf([&] { s.Connect(reinterpret_cast<sockaddr*>(&a), sizeof a); }),
              "Socket tcp: Error while calling connect. Error code = 111. Connection refused");
    EXPECT_TRUE(s.IsOpen());  // the owner decides about closing
    // The error is logged as well as thrown, and just once.
    EXPECT_EQ(log.Count("Socket tcp: Error while calling connect. Error code = 111. Connection refused"), 1);

    Socket bad("bad");
    // There is no such address family, so the socket call itself fails and the object never holds
    // a descriptor.
    EXPECT_EQ(ErrorOf([&] { bad.Create(12345, SOCK_STREAM); }),
              "Socket bad: Error while creating socket. Error code = 97. Address family not supported by protocol");
    EXPECT_FALSE(bad.IsOpen());
}

TEST_F(SocketTest, DatagramsAndTheReceiveTimeout) {
    Socket receiver("wendle udp");
    receiver.Create(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const int yes = 1;
    receiver.SetOpt(SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    receiver.SetRecvTimeout(30);
    sockaddr_in a = loopback(0);
    ASSERT_EQ(::bind(receiver.Handle(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(receiver.Handle(), reinterpret_cast<sockaddr*>(&a), &len);

    char buffer[32];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // Nothing has been sent yet, so the 30 ms run out. RecvDatagram reports that in its result and
    // does not throw.
    EXPECT_TRUE(receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer).timedOut);
    // A plain receive treats the same time-out as an error.
    EXPECT_EQ(ErrorOf([&] { receiver.Recv(buffer, sizeof buffer); }),
              "Socket wendle udp: Error while calling recv. Error code = 11. Resource temporarily unavailable");

    Socket sender("sender");
    sender.Create(AF_INET, SOCK_DGRAM);
    EXPECT_EQ(sender.SendTo(reinterpret_cast<sockaddr*>(&a), sizeof a, "hello", 5), 5u);
    // Now a datagram is expected, so the long bound keeps a slow machine from failing the test.
    receiver.SetRecvTimeout(testsupport::WaitBoundMs());
    // The length is both input and output: it must state the room in from again, as an earlier
    // call may have changed it.
    fromLength = sizeof from;
    const auto got = receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
    ASSERT_FALSE(got.timedOut);
    ASSERT_EQ(got.length, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

TEST_F(SocketTest, DatagramFormTellsTimeoutEmptyAndCutDatagramsApart) {
    Socket receiver("udp");
    receiver.Create(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    receiver.SetRecvTimeout(30);
    sockaddr_in a = loopback(0);
    ASSERT_EQ(::bind(receiver.Handle(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(receiver.Handle(), reinterpret_cast<sockaddr*>(&a), &len);
    char buffer[8];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    auto received = receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
    EXPECT_TRUE(received.timedOut);

    Socket sender("sender");
    sender.Create(AF_INET, SOCK_DGRAM);
    receiver.SetRecvTimeout(testsupport::WaitBoundMs());
    // All three wait in the receiver's queue and are read below in this order.
    sender.SendTo(reinterpret_cast<sockaddr*>(&a), sizeof a, "", 0);
    sender.SendTo(reinterpret_cast<sockaddr*>(&a), sizeof a, "0123456789AB", 12);
    sender.SendTo(reinterpret_cast<sockaddr*>(&a), sizeof a, "whole", 5);

    received = receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
    EXPECT_FALSE(received.timedOut);
    // An empty datagram is a message of its own: length 0 with timedOut false, unlike a stream,
    // where 0 means the end.
    EXPECT_EQ(received.length, 0u);
    received = receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
    // The length is that of the whole datagram although only 8 bytes fit, and this is how a cut
    // shows: 12 against a buffer of 8 is truncated, 5 is not.
    EXPECT_EQ(received.length, 12u);
    EXPECT_TRUE(received.Truncated(sizeof buffer));
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    // The cut datagram is gone whole; the next one follows unharmed.
    received = receiver.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
    EXPECT_EQ(received.length, 5u);
    EXPECT_FALSE(received.Truncated(sizeof buffer));
    EXPECT_EQ(std::string(buffer, 5), "whole");
}

TEST_F(SocketTest, CloseAndDestructorLogTheirStep) {
    {
        Socket s("udp");
        s.Create(AF_INET, SOCK_DGRAM);
        s.Close();
        s.Close();  // nothing open: nothing done
        EXPECT_FALSE(s.IsOpen());
        // The same object can be opened again after Close. It is left open here so that the
        // destructor at the end of the block has to write the fourth log line.
        s.Create(AF_INET, SOCK_DGRAM);
    }
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Socket udp: creating socket", "Socket udp: closing socket",
                                                     "Socket udp: creating socket", "Socket udp: closing socket"}));
    EXPECT_EQ(log.Lines()[0].first, 1);
}

TEST_F(SocketTest, ListensAcceptsAndShutsDown) {
    Socket listener("listen");
    listener.Create(AF_INET, SOCK_STREAM);
    sockaddr_in any = loopback(0);
    listener.Bind(reinterpret_cast<const sockaddr*>(&any), sizeof any);
    listener.Listen();
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(listener.Handle(), reinterpret_cast<sockaddr*>(&bound), &length), 0);

    Socket client("client");
    client.Create(AF_INET, SOCK_STREAM);
    // The listen queue completes this connect before Accept is called, so no second thread is
    // needed.
    client.Connect(reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    std::unique_ptr<Socket> accepted = listener.Accept(reinterpret_cast<sockaddr*>(&peer), &peerLength);
    ASSERT_TRUE(accepted && accepted->IsOpen());
    // The accepted socket takes its name from the listener, with " peer" added.
    EXPECT_EQ(accepted->Name(), "listen peer");
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    client.Send("ping", 4);
    char text[4];
    accepted->RecvAll(text, 4);
    EXPECT_EQ(std::string(text, 4), "ping");

    // A receive blocked on another thread returns once the socket is shut down.
    std::thread reader([&] { EXPECT_EQ(accepted->Recv(text, 4), 0u); });
    // Gives the reader time to block first. If it is late, its receive on the shut down socket
    // still returns 0, so the test does not depend on the pause.
    std::this_thread::sleep_for(50ms);
    accepted->Shutdown();
    reader.join();
    // So does a blocked accept.
    std::thread acceptor([&] { EXPECT_FALSE(ErrorOf([&] { listener.Accept(); }).empty()); });
    std::this_thread::sleep_for(50ms);
    // Shutdown wakes the blocked thread and keeps the descriptor open. A close would not reliably
    // wake it, and would free the number for reuse while the thread still uses it.
    listener.Shutdown();
    acceptor.join();

    // A port in use cannot be bound again.
    Socket second("second");
    second.Create(AF_INET, SOCK_STREAM);
    // A bind that worked would give an empty message, in which "bind" is not found, so this also
    // checks that the call threw.
    EXPECT_NE(ErrorOf([&] { second.Bind(reinterpret_cast<const sockaddr*>(&bound), sizeof bound); }).find("bind"),
              std::string::npos);
}
