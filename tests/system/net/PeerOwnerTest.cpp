/*
 * Checks how the user behind the far end of a local TCP connection is found, and how that user
 * decides admission and the key a peer is counted under. Connection sets up a listener and, on
 * request, a client and the accepted end, all on one thread; the tests then put their questions to
 * the accepted descriptor. They go from the test's own user, through a client run as another user,
 * to a lookup that gives no answer.
 */
#include "system/net/PeerOwner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <future>

#include "tests/support/OtherUserPeer.h"
#include "tests/support/WaitBound.h"

namespace {

// A listener on the address, a client of the test's own user connected to it,
// and the accepted end.
struct Connection {
    int listener = -1, client = -1, accepted = -1;
    uint16_t port = 0;

    // Reports no failure itself: it returns early and leaves the remaining members at their
    // defaults. A test must therefore check accepted, or port when it passes no connectAddress,
    // before going on. Without a connectAddress only the listener is made, for a client that comes
    // from elsewhere.
    explicit Connection(const char* listenAddress, const char* connectAddress = nullptr) {
        sockaddr_storage storage{};
        socklen_t length = 0;
        const bool v6 = std::strchr(listenAddress, ':') != nullptr;
        if (v6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            ::inet_pton(AF_INET6, listenAddress, &a->sin6_addr);
            length = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            ::inet_pton(AF_INET, listenAddress, &a->sin_addr);
            length = sizeof *a;
        }
        listener = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int off = 0;
        if (v6) ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(listener, 4) != 0)
            return;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&storage), &length);
        port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                        : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        if (!connectAddress) return;
        const bool c6 = std::strchr(connectAddress, ':') != nullptr;
        client = ::socket(c6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage target{};
        if (c6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&target);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(port);
            ::inet_pton(AF_INET6, connectAddress, &a->sin6_addr);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&target);
            a->sin_family = AF_INET;
            a->sin_port = htons(port);
            ::inet_pton(AF_INET, connectAddress, &a->sin_addr);
        }
        if (::connect(client, reinterpret_cast<sockaddr*>(&target),
                      c6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)) == 0)
            accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ~Connection() {
        for (int fd : {accepted, client, listener})
            if (fd >= 0) ::close(fd);
    }
};

TEST(PeerOwner, OwnSocketsOfEveryLoopbackFormBelongToTheTestsUser) {
    struct Case {
        const char* listen;
        const char* connect;
    };
    for (const Case c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"::", "127.0.0.1"}, Case{"::1", "::1"},
                         Case{"0.0.0.0", "127.0.0.2"}}) {
        SCOPED_TRACE(std::string(c.listen) + " <- " + c.connect);
        Connection connection(c.listen, c.connect);
        ASSERT_GE(connection.accepted, 0);
        const auto owner = utils::SocketPeerUid(connection.accepted);
        ASSERT_TRUE(owner.has_value());
        EXPECT_EQ(*owner, ::geteuid());
        EXPECT_TRUE(utils::PeerIsLoopback(connection.accepted));
        EXPECT_EQ(utils::PeerUsers().Check(connection.accepted), utils::PeerUsers::Verdict::Allowed);
        // Shares count local peers by their account, whatever address they came from.
        EXPECT_EQ(utils::PeerShare(connection.accepted, c.connect), "uid " + std::to_string(::geteuid()));
    }
}

TEST(PeerOwner, AnotherUsersClientIsToldApartAndRefused) {
    if (!testsupport::CanRunAsOtherUser()) GTEST_SKIP() << "needs root to run a client as another user";
    Connection connection("127.0.0.1");
    ASSERT_NE(connection.port, 0);
    // The client runs on a thread of its own because this one has to accept it. The future is
    // declared after connection and waits in its destructor, so the captured reference stays valid
    // even when an ASSERT returns early.
    auto child = std::async(std::launch::async, [&] { return testsupport::RunAsOtherUser(connection.port, ""); });
    pollfd p{connection.listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, testsupport::WaitBoundMs()), 1);
    const int fd = ::accept4(connection.listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The answers are collected while the descriptor is open and compared after it is closed, so a
    // failing assertion below cannot leak it.
    const auto owner = utils::SocketPeerUid(fd);
    uid_t seen = 0;
    const auto verdict = utils::PeerUsers().Check(fd, &seen);
    utils::PeerUsers named;
    // The same connection is judged again by a set that names the account: refused by the default
    // set, allowed by this one.
    named.AddNames({"nobody"});
    const auto namedVerdict = named.Check(fd);
    const std::string share = utils::PeerShare(fd, "127.0.0.1");
    ::close(fd);
    EXPECT_TRUE(child.get().connected);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(*owner, testsupport::kOtherUser);
    EXPECT_EQ(verdict, utils::PeerUsers::Verdict::OtherUser);
    EXPECT_EQ(seen, testsupport::kOtherUser);
    EXPECT_EQ(namedVerdict, utils::PeerUsers::Verdict::Allowed);
    EXPECT_EQ(share, "uid " + std::to_string(testsupport::kOtherUser));
}

TEST(PeerOwner, NoOwnerWithoutAnAnswerAndUnknownNamesAreReported) {
    Connection connection("127.0.0.1", "127.0.0.1");
    ASSERT_GE(connection.accepted, 0);
    utils::PeerUsers users;
    // The replaced lookup finds nobody, so the verdict is NoOwner although the client really
    // belongs to the test's user.
    users.SetLookup([](int) { return std::optional<uid_t>(); });
    EXPECT_EQ(users.Check(connection.accepted), utils::PeerUsers::Verdict::NoOwner);
    // A socket that is not connected has no peer at all.
    EXPECT_FALSE(utils::SocketPeerUid(connection.listener).has_value());
    EXPECT_FALSE(utils::SocketPeerUid(-1).has_value());
    // Without an owner a peer counts by its address.
    EXPECT_EQ(utils::PeerShare(-1, "192.0.2.7"), "192.0.2.7");

    std::vector<std::string> unknown;
    users.AddNames({"root", "no-such-user-k2200"}, &unknown);
    // 0 is root's uid: a known name is added even when another in the same list is not found.
    EXPECT_TRUE(users.Allows(0));
    EXPECT_EQ(unknown, std::vector<std::string>{"no-such-user-k2200"});
}

} // namespace
