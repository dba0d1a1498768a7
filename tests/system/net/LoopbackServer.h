#pragma once
// A one-connection TCP server on 127.0.0.1 for socket tests. It accepts one
// client and runs a script on the connection on a thread of its own; the wait
// for the client ends at the suite's bound, and the destructor ends and joins
// the thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/WaitBound.h"

namespace testsupport {

class LoopbackServer {
public:
    // The script gets the connected descriptor and the server itself (for Stopping).
    using Script = std::function<void(int fd, LoopbackServer& server)>;

    explicit LoopbackServer(Script script) : script_(std::move(script)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 1) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("loopback server cannot listen");
        address_ = a;
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        thread_.join();
        ::close(listen_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t AddressLength() const { return sizeof address_; }
    bool Stopping() const { return stopping_; }

    // Sleeps up to the time, ended early when the test is over.
    void Pause(std::chrono::milliseconds ms) const {
        const auto end = std::chrono::steady_clock::now() + ms;
        while (!stopping_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    static void SendText(int fd, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

private:
    void Serve() {
        pollfd p{listen_, POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + WaitBound();
        while (!stopping_ && std::chrono::steady_clock::now() < end) {
            if (::poll(&p, 1, 20) == 1) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                script_(fd, *this);
                ::close(fd);
                return;
            }
        }
    }

    Script script_;
    int listen_ = -1;
    sockaddr_in address_{};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
