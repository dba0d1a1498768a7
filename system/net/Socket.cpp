/*
 * Wraps the socket calls around one descriptor, fd_, which Create or Adopt fills and Close sets
 * back to -1. Failures leave as a SocketError, which logs itself as it is built, mostly by way of
 * Fail. A call interrupted by a signal is repeated, except connect, whose outcome is waited for
 * instead, and close, which must not be repeated. Time-outs are errors too, but RecvDatagram
 * reports them as a result and RecvAll may survive a few.
 */
#include "system/net/Socket.h"

#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "core/text/Format.h"
#include "system/SysLog.h"
#include "system/utils/SystemHelpers.h"

namespace utils {

namespace {

// A receive that runs past SO_RCVTIMEO gives EAGAIN, and so does a non-blocking one with nothing
// waiting, so both count as time-outs here.
bool is_timeout(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == ETIMEDOUT; }

// 1500 ms becomes 1 s and 500000 us; the split is needed because tv_usec has to stay below one
// million.
timeval to_timeval(uint32_t ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return tv;
}

} // namespace

// Logging here means that an error caught and dropped, as in the destructor, still leaves its
// trace.
SocketError::SocketError(const std::string& message, int code) : code_(code) {
    AddBack(message);
    sys_log(0, message);
}

Socket::Socket(std::string name) : name_(std::move(name)) {}

Socket::~Socket() {
    if (fd_ < 0) return;
    try {
        Close();
    } catch (const SocketError&) {
        // Already in the log; nothing may leave a destructor.
    }
}

// The code is a parameter because building the text may change errno, so callers read it first.
// The retry loops count on this never returning.
void Socket::Fail(const char* call, int code) const {
    throw SocketError(k2200::format("Socket %s: Error while calling %s. Error code = %d. %s", name_.c_str(), call,
                                    code, GetSystemErrorText(static_cast<uint32_t>(code)).c_str()),
                      code);
}

void Socket::Create(int family, int type, int protocol) {
    // When this Close throws, no new socket is opened, and fd_ is already -1.
    if (fd_ >= 0) Close();
    sys_log(1, k2200::format("Socket %s: creating socket", name_.c_str()));
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        const int err = errno;
        throw SocketError(k2200::format("Socket %s: Error while creating socket. Error code = %d. %s", name_.c_str(),
                                        err, GetSystemErrorText(static_cast<uint32_t>(err)).c_str()),
                          err);
    }
    fd_ = fd;
}

void Socket::Connect(const sockaddr* address, socklen_t length) {
    sys_log(1, k2200::format("Socket %s: connecting", name_.c_str()));
    if (::connect(fd_, address, length) == 0) return;
    int err = errno;
    if (err == EINTR) {
        // An interrupted connect goes on in the background: wait for its outcome.
        pollfd p{fd_, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, -1);
        } while (ready < 0 && errno == EINTR);
        // SO_ERROR replaces the EINTR in err with the result of the connect itself: 0 when it
        // succeeded, else the reason it failed, which is then thrown.
        socklen_t len = sizeof err;
        if (ready < 0)
            err = errno;
        else if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err == 0) return;
    }
    Fail("connect", err);
}

void Socket::Bind(const sockaddr* address, socklen_t length) {
    sys_log(1, k2200::format("Socket %s: binding", name_.c_str()));
    if (::bind(fd_, address, length) != 0) Fail("bind", errno);
}

void Socket::Listen(int backlog) {
    if (::listen(fd_, backlog > 0 ? backlog : SOMAXCONN) != 0) Fail("listen", errno);
}

std::unique_ptr<Socket> Socket::Accept(sockaddr* address, socklen_t* addressLength) {
    for (;;) {
        const int fd = ::accept4(fd_, address, addressLength, SOCK_CLOEXEC);
        if (fd >= 0) {
            auto peer = std::make_unique<Socket>(name_ + " peer");
            peer->Adopt(fd);
            return peer;
        }
        // A peer that gave up before being accepted is not the listener's fault.
        if (errno != EINTR && errno != ECONNABORTED) Fail("accept", errno);
    }
}

void Socket::Shutdown() {
    const int fd = fd_;
    // fd_ keeps its number, so Close still has to release it.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

int Socket::SetOpt(int level, int option, const void* value, socklen_t length) {
    sys_log(1, k2200::format("Socket %s: setopt", name_.c_str()));
    const int result = ::setsockopt(fd_, level, option, value, length);
    if (result != 0) Fail("setsockopt", errno);
    return result;
}

void Socket::SetRecvTimeout(uint32_t ms) {
    const timeval tv = to_timeval(ms);
    SetOpt(SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void Socket::SetSendTimeout(uint32_t ms) {
    const timeval tv = to_timeval(ms);
    SetOpt(SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void Socket::Send(const void* data, size_t length, int flags) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        // With a send time-out set, the throw may come after part of the data has gone, and the
        // caller is not told how much.
        const ssize_t n = ::send(fd_, bytes + sent, length - sent, flags | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("send", errno);
        }
        sent += static_cast<size_t>(n);
    }
}

size_t Socket::SendTo(const sockaddr* address, socklen_t addressLength, const void* data, size_t length,
                      int flags) {
    for (;;) {
        const ssize_t n = ::sendto(fd_, data, length, flags | MSG_NOSIGNAL, address, addressLength);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) Fail("send", errno);
    }
}

size_t Socket::Recv(void* buffer, size_t length, int flags) {
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, length, flags);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) Fail("recv", errno);
    }
}

Socket::Datagram Socket::RecvDatagram(sockaddr* address, socklen_t* addressLength, void* buffer, size_t length,
                                      int flags) {
    for (;;) {
        // MSG_TRUNC makes the call answer the datagram's real length, so a
        // datagram longer than the buffer is seen instead of silently cut.
        const ssize_t n = ::recvfrom(fd_, buffer, length, flags | MSG_TRUNC, address, addressLength);
        // A 1500-byte datagram read into a 1000-byte buffer gives length 1500, with 1000 bytes
        // stored.
        if (n >= 0) return Datagram{false, static_cast<size_t>(n)};
        const int err = errno;
        if (err == EINTR) continue;
        if (is_timeout(err)) return Datagram{true, 0};
        Fail("recv", err);
    }
}

void Socket::RecvAll(void* buffer, size_t length, int flags, const std::atomic<bool>* keepReading) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    int timeouts = 0;
    while (total < length) {
        const ssize_t n = ::recv(fd_, bytes + total, length - total, flags);
        if (n > 0) {
            total += static_cast<size_t>(n);
            // Only time-outs in a row count: a slow peer that delivers something between them is
            // never given up.
            timeouts = 0;
            continue;
        }
        // The peer closed before all bytes came: waiting on would never end.
        if (n == 0) Fail("recv", ECONNRESET);
        const int err = errno;
        if (err == EINTR) continue;
        // The flag is looked at only after a failed receive: clearing it does not stop a transfer
        // whose bytes keep coming.
        const bool keep = keepReading && keepReading->load();
        // With a 2000 ms receive time-out, a silent peer is given up after about 8 s: three
        // time-outs raise the count to 3, and the fourth throws.
        if (!is_timeout(err) || !keep || timeouts >= 3) Fail("recv", err);
        sys_log(0, k2200::format("Socket %s: Error while calling recv. keepReading = %p, %d Error code = %d. %s",
                                 name_.c_str(), static_cast<const void*>(keepReading), keep ? 1 : 0, err,
                                 GetSystemErrorText(static_cast<uint32_t>(err)).c_str()));
        ++timeouts;
    }
}

void Socket::Adopt(int fd) {
    if (fd_ >= 0) Close();
    fd_ = fd;
}

void Socket::Close() {
    if (fd_ < 0) return;
    sys_log(1, k2200::format("Socket %s: closing socket", name_.c_str()));
    // fd_ is emptied before the close, so when Fail throws below, neither the destructor nor a
    // later Create or Adopt closes the number a second time.
    const int fd = fd_.exchange(-1);
    // Linux releases the number whatever close reports; closing it again could
    // hit a socket that another thread has opened since.
    if (::close(fd) != 0 && errno != EINTR) Fail("closesocket", errno);
}

} // namespace utils
