#pragma once
// Loopback ports for the tests' servers that no other test takes meanwhile.
//
// A port bound and let go at once goes back to the kernel's ephemeral pool,
// where the next client connection or port-0 listener of a test running
// beside this one may take it before our server comes to listen. So the
// ports come from 10000-19999, below the ephemeral range, and each is
// reserved for the life of the process by a record lock (fcntl) on its byte
// of one file per user; tests/support/free_port.py takes the same locks on
// the same file, and the kernel drops them when the process ends.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// Binds a TCP socket to 127.0.0.1:port (0: a port of the kernel's choice)
// and closes it again: the port it bound, 0 when the bind failed (a
// listener, a connection or a socket in TIME_WAIT holds the port).
inline uint16_t BindAndRelease(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t length = sizeof a;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
    ::close(fd);
    return bound ? ntohs(a.sin_port) : 0;
}

// The candidate ports given out by this process, each one only once, each
// reserved against other processes by a write lock on its byte of the lock
// file. Closing any descriptor of a file drops all of the process's locks on
// it, so a process keeps one pool per lock file for as long as it runs.
class PortPool {
public:
    PortPool(const std::string& lockPath, std::vector<uint16_t> candidates, uint32_t seed)
        : fd_(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)), candidates_(std::move(candidates)),
          start_(candidates_.empty() ? 0 : seed % candidates_.size()) {}
    ~PortPool() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortPool(const PortPool&) = delete;
    PortPool& operator=(const PortPool&) = delete;

    // The next candidate that no other process holds and that binds; 0 when
    // none is left. Without the lock file only the bind guards the port.
    uint16_t Take() {
        std::lock_guard lock(mutex_);
        while (tried_ < candidates_.size()) {
            const uint16_t port = candidates_[(start_ + tried_++) % candidates_.size()];
            if (!Reserve(port)) continue;
            if (BindAndRelease(port) == port) return port;
            Release(port);
        }
        return 0;
    }

private:
    bool Reserve(uint16_t port) {
        if (fd_ < 0) return true;
        struct flock range{};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = port;
        range.l_len = 1;
        return ::fcntl(fd_, F_SETLK, &range) == 0;
    }
    void Release(uint16_t port) {
        if (fd_ < 0) return;
        struct flock range{};
        range.l_type = F_UNLCK;
        range.l_whence = SEEK_SET;
        range.l_start = port;
        range.l_len = 1;
        ::fcntl(fd_, F_SETLK, &range);
    }

    const int fd_;
    const std::vector<uint16_t> candidates_;
    const size_t start_; // where the walk once round the candidates begins
    size_t tried_ = 0;
    std::mutex mutex_;
};

// The ports 10000-19999 that lie below the kernel's ephemeral range; none
// when that range begins at or below 10000.
inline std::vector<uint16_t> PortsBelowEphemeral() {
    unsigned low = 0;
    if (!(std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low)) low = 32768; // the kernel's default
    std::vector<uint16_t> ports;
    for (unsigned port = 10000; port <= std::min(19999u, low - 1); ++port) ports.push_back(uint16_t(port));
    return ports;
}

// The per-user lock file that the C++ and the Python tests share.
inline std::string PortLockPath() { return "/tmp/k2200-test-ports-" + std::to_string(::getuid()) + ".lock"; }

// A loopback port nobody listens on and no other test process was given;
// the kernel's choice only where there is no room below its ephemeral ports.
inline uint16_t FreePort() {
    static PortPool pool(PortLockPath(), PortsBelowEphemeral(), std::random_device{}());
    if (const uint16_t port = pool.Take()) return port;
    return BindAndRelease(0);
}

} // namespace testsupport
