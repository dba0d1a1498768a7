#include "tests/support/FreePort.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

using testsupport::FreePort;
using testsupport::PortPool;

namespace {

enum class Taker { Cpp, Python };

const char* Name(Taker taker) { return taker == Taker::Cpp ? "C++" : "Python"; }

// Another process that takes up to `count` of the candidates through the lock
// file, the C++ way (a forked child with its own pool) or the Python way
// (tests/support/free_port.py), and holds them until it is destroyed.
class OtherProcess {
public:
    OtherProcess(Taker taker, const std::string& lockPath, size_t count, const std::vector<uint16_t>& candidates) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {"/usr/bin/python3", testsupport::TestDataPath("../support/free_port.py"),
                                         "take", lockPath, std::to_string(count)};
        for (uint16_t port : candidates) args.push_back(std::to_string(port));
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            // Nothing else of the parent's: its end of our input, or another
            // child's, would keep the input from ever ending.
            ::close_range(3, ~0u, 0);
            if (taker == Taker::Python) {
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            PortPool pool(lockPath, candidates, 7);
            std::string line;
            for (size_t n = 0; n < count; ++n) {
                const uint16_t port = pool.Take();
                if (!port) break;
                line += std::to_string(port) + " ";
            }
            line += "\n";
            (void)!::write(1, line.data(), line.size());
            char c;
            while (::read(0, &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        // The ports come on one line once they are all held.
        std::string line;
        char c;
        pollfd ready{fromChild[0], POLLIN, 0};
        while (::poll(&ready, 1, testsupport::WaitBoundMs()) == 1 && ::read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fromChild[0]);
        std::istringstream in(line);
        for (unsigned port; in >> port;) ports.insert(uint16_t(port));
    }
    ~OtherProcess() {
        if (input_ >= 0) ::close(input_);
        // The child ends once its input has.
        if (pid_ > 0 && !testsupport::Eventually([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; })) {
            ADD_FAILURE() << "the port taker did not end";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    std::set<uint16_t> ports;

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// Ports that nothing listens on and no other test takes: reserved by this
// process through the shared lock file, so the tests' own pools over them
// (on lock files of their own) meet no other test.
std::vector<uint16_t> QuietPorts(size_t n) {
    std::vector<uint16_t> ports;
    for (size_t i = 0; i < n; ++i) ports.push_back(FreePort());
    return ports;
}

std::set<uint16_t> TakeAll(PortPool& pool) {
    std::set<uint16_t> taken;
    while (const uint16_t port = pool.Take()) taken.insert(port);
    return taken;
}

// A listener on 127.0.0.1:port while it exists.
struct Listener {
    explicit Listener(uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        listening = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0;
    }
    ~Listener() { ::close(fd); }
    int fd;
    bool listening = false;
};

// Two processes never get the same port: whichever takes first, C++ or
// Python, the other gets only what is left, and nothing once all are held.
TEST(FreePort, TwoProcessesNeverGetTheSamePort) {
    for (const Taker taker : {Taker::Cpp, Taker::Python}) {
        SCOPED_TRACE(Name(taker));
        testsupport::TempDir dir;
        const std::string lock = dir.File("ports.lock");
        const std::vector<uint16_t> candidates = QuietPorts(12);
        const std::set<uint16_t> all(candidates.begin(), candidates.end());
        ASSERT_EQ(all.size(), candidates.size()) << "FreePort gave a port twice";
        {
            // The other process first, this one after it.
            OtherProcess other(taker, lock, 5, candidates);
            ASSERT_EQ(other.ports.size(), 5u);
            PortPool pool(lock, candidates, 0);
            std::set<uint16_t> mine = TakeAll(pool);
            EXPECT_EQ(mine.size(), 7u);
            for (uint16_t port : mine) EXPECT_EQ(other.ports.count(port), 0u) << port << " given to both";
            mine.insert(other.ports.begin(), other.ports.end());
            EXPECT_EQ(mine, all);
        }
        {
            // This one first: the other process finds only the rest.
            PortPool pool(lock, candidates, 3);
            std::set<uint16_t> mine;
            for (int n = 0; n < 7; ++n) mine.insert(pool.Take());
            OtherProcess other(taker, lock, candidates.size(), candidates);
            EXPECT_EQ(other.ports.size(), 5u);
            for (uint16_t port : other.ports) EXPECT_EQ(mine.count(port), 0u) << port << " given to both";
            // Once all are held the other gets none.
            OtherProcess late(taker, lock, candidates.size(), candidates);
            EXPECT_TRUE(late.ports.empty());
        }
    }
}

// A port that a listener holds is passed over, by either side; once the
// listener has gone it is given.
TEST(FreePort, APortHeldByAListenerIsSkipped) {
    const std::vector<uint16_t> ports = QuietPorts(3);
    for (const Taker taker : {Taker::Cpp, Taker::Python}) {
        SCOPED_TRACE(Name(taker));
        testsupport::TempDir dir;
        auto held = std::make_unique<Listener>(ports[1]);
        ASSERT_TRUE(held->listening);
        OtherProcess other(taker, dir.File("ports.lock"), ports.size(), ports);
        EXPECT_EQ(other.ports, (std::set<uint16_t>{ports[0], ports[2]}));
        held.reset();
        OtherProcess after(taker, dir.File("ports.lock"), ports.size(), ports);
        EXPECT_EQ(after.ports, (std::set<uint16_t>{ports[1]}));
    }
}

// FreePort's ports lie below the kernel's ephemeral range, come once each
// from one call to the next, and are held on the shared lock file against
// every other test process.
TEST(FreePort, PortsComeFromBelowTheEphemeralRangeAndAreHeldForTheProcess) {
    unsigned low = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    if (low <= 10000) GTEST_SKIP() << "no room below the ephemeral ports (" << low << ")";
    const std::vector<uint16_t> ports = QuietPorts(20);
    const std::set<uint16_t> distinct(ports.begin(), ports.end());
    EXPECT_EQ(distinct.size(), ports.size());
    for (uint16_t port : ports) {
        EXPECT_GE(port, 10000);
        EXPECT_LE(port, std::min(19999u, low - 1));
    }
    for (const Taker taker : {Taker::Cpp, Taker::Python}) {
        SCOPED_TRACE(Name(taker));
        OtherProcess other(taker, testsupport::PortLockPath(), ports.size(), ports);
        EXPECT_TRUE(other.ports.empty());
    }
}

} // namespace
