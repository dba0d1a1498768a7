#include "server/commands/CommandSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "online/OnlineMessage.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "system/net/PeerAddress.h"
#include "system/net/SendQueue.h"

namespace k2200::service {
namespace {
constexpr uint32_t kWaitSliceMs = 100;
constexpr size_t kSignSize = 12;
} // namespace

std::string MakeBlockHeader(const uint8_t* payload, uint32_t length) {
    return MakeBlockHeader(length, payload && length ? MessageCrc32(payload, length) : 0u);
}

std::string MakeBlockHeader(uint32_t length, uint32_t crc) {
    std::string header(kBlockSign, kSignSize);
    plat::append_le<uint32_t>(header, length);
    plat::append_le<uint32_t>(header, crc);
    return header;
}

CommandSocket::CommandSocket(int fd, uint32_t maxBlockBytes)
    : maxBlockBytes_(maxBlockBytes), lastReceive_(plat::tick_count()) {
    socket_.Adopt(fd);
}

void CommandSocket::SetTimeouts(uint32_t receiveSeconds, uint32_t sendSeconds) {
    SetTimeoutsMs(receiveSeconds * 1000u, sendSeconds * 1000u);
}

void CommandSocket::SetTimeoutsMs(uint32_t receiveMs, uint32_t sendMs) {
    receiveTimeoutMs_ = receiveMs;
    sendTimeoutMs_ = sendMs;
}

int CommandSocket::WaitReady(short events, uint32_t start, uint32_t timeoutMs) {
    for (;;) {
        const uint32_t elapsed = plat::tick_count() - start;
        if (elapsed > timeoutMs || (stop_ && stop_->load())) {
            lastError_ = 0;
            return kBlockTimeout;
        }
        pollfd p{socket_.Handle(), events, 0};
        const int n = ::poll(&p, 1, int(std::min(kWaitSliceMs, timeoutMs - elapsed + 1)));
        if (n > 0) return kBlockOk;
        if (n < 0 && errno != EINTR) {
            lastError_ = errno;
            return kBlockSocketFault;
        }
    }
}

int CommandSocket::ReceiveAll(uint8_t* buffer, size_t count) {
    if (!socket_.IsOpen()) {
        lastError_ = EBADF;
        return kBlockSocketFault;
    }
    const uint32_t start = plat::tick_count();
    size_t received = 0;
    while (received < count) {
        if (const int wait = WaitReady(POLLIN, start, receiveTimeoutMs_); wait != kBlockOk) return wait;
        const ssize_t n = ::recv(socket_.Handle(), buffer + received, count - received, MSG_DONTWAIT);
        if (n == 0) {
            lastError_ = 0;
            return kBlockSocketFault;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            lastError_ = errno;
            return kBlockSocketFault;
        }
        received += size_t(n);
        lastReceive_ = plat::tick_count();
    }
    return kBlockOk;
}

int CommandSocket::WaitForData(uint32_t ms) {
    if (!socket_.IsOpen()) {
        lastError_ = EBADF;
        return kBlockSocketFault;
    }
    return WaitReady(POLLIN, plat::tick_count(), ms);
}

int CommandSocket::SendAll(const uint8_t* buffer, size_t count) { return SendAll({{buffer, count}}); }

int CommandSocket::SendAll(std::initializer_list<utils::BytePiece> pieces) {
    if (!socket_.IsOpen()) {
        lastError_ = EBADF;
        return kBlockSocketFault;
    }
    // The time-out runs from the last bytes the peer took.
    uint32_t start = plat::tick_count();
    utils::SendPieces left(pieces);
    while (!left.Done()) {
        if (const int wait = WaitReady(POLLOUT, start, sendTimeoutMs_); wait != kBlockOk) return wait;
        const ssize_t n = left.SendSome(socket_.Handle(), MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            lastError_ = errno;
            return kBlockSocketFault;
        }
        if (n > 0) start = plat::tick_count();
    }
    return kBlockOk;
}

void CommandSocket::CloseNow(bool reset) {
    std::lock_guard lock(closing_);
    if (!socket_.IsOpen()) return;
    if (reset) {
        const linger now{1, 0};
        ::setsockopt(socket_.Handle(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    socket_.Close();
}

int CommandSocket::Unsent() const {
    std::lock_guard lock(closing_);
    return socket_.IsOpen() ? std::max(utils::UnsentBytes(socket_.Handle()), 0) : 0;
}

int CommandSocket::WaitSent() {
    int left = Unsent();
    if (left == 0) return kBlockOk;
    const int fd = socket_.Handle();
    // Without the threshold the socket is writable all along: the slices alone look.
    const bool woken = utils::WritableWhenAllSent(fd, true);
    uint32_t start = plat::tick_count();
    int result = kBlockOk;
    for (;;) {
        const uint32_t elapsed = plat::tick_count() - start;
        if (elapsed > sendTimeoutMs_ || (stop_ && stop_->load())) {
            lastError_ = 0;
            result = kBlockTimeout;
            break;
        }
        pollfd p{fd, short(woken ? POLLOUT : 0), 0};
        const int n = ::poll(&p, 1, int(std::min(kWaitSliceMs, sendTimeoutMs_ - elapsed + 1)));
        if (n < 0 && errno != EINTR) {
            lastError_ = errno;
            result = kBlockSocketFault;
            break;
        }
        if (n > 0 && (p.revents & (POLLERR | POLLHUP))) {
            // Reset by the peer: what is left is never sent.
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            lastError_ = error ? error : ECONNRESET;
            result = kBlockSocketFault;
            break;
        }
        const int now = Unsent();
        if (now == 0) break;
        // The time-out runs from the last bytes the peer made room for.
        if (now < left) {
            left = now;
            start = plat::tick_count();
        }
    }
    if (woken) utils::WritableWhenAllSent(fd, false);
    return result;
}

void CommandSocket::Finish() {
    if (!socket_.IsOpen()) return;
    if (WaitSent() != kBlockOk) {
        Abort();
        return;
    }
    // Only what has come by now: a peer that goes on sending is reset.
    const int fd = socket_.Handle();
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0) {
        uint8_t scratch[16384];
        while (waiting > 0) {
            const ssize_t n = ::recv(fd, scratch, std::min(sizeof scratch, size_t(waiting)), MSG_DONTWAIT);
            if (n <= 0) break;
            waiting -= int(n);
        }
    }
    Close();
}

int CommandSocket::ReceiveHeader(uint32_t& length) {
    length = payloadLeft_ = 0;
    uint8_t header[kBlockHeaderSize];
    if (const int r = ReceiveAll(header, sizeof header); r != kBlockOk) return r;
    if (std::memcmp(header, kBlockSign, kSignSize) != 0) return kBlockBadSign;
    const uint32_t announced = plat::load_le<uint32_t>(header + 12);
    if (announced > maxBlockBytes_) {
        Close();
        return kBlockTooLong;
    }
    payloadCrc_ = plat::load_le<uint32_t>(header + 16);
    runningCrc_ = 0;
    if (announced == 0 && payloadCrc_ != 0) {
        Close();
        return kBlockCrcMismatch;
    }
    length = payloadLeft_ = announced;
    return kBlockOk;
}

int CommandSocket::ReceivePayload(uint8_t* buffer, size_t count) {
    if (count > payloadLeft_) {
        Close();
        lastError_ = EINVAL;
        return kBlockSocketFault;
    }
    for (size_t done = 0; done < count;) {
        const size_t piece = std::min(count - done, kBlockPieceBytes);
        if (const int r = ReceiveAll(buffer + done, piece); r != kBlockOk) {
            payloadLeft_ = 0;
            Close();
            return r;
        }
        runningCrc_ = MessageCrc32Update(runningCrc_, buffer + done, piece);
        done += piece;
        payloadLeft_ -= uint32_t(piece);
    }
    if (count > 0 && payloadLeft_ == 0 && runningCrc_ != payloadCrc_) {
        Close();
        return kBlockCrcMismatch;
    }
    return kBlockOk;
}

int CommandSocket::SendBlock(const uint8_t* payload, uint32_t length) {
    const std::string header = MakeBlockHeader(payload, length);
    return SendAll({{header.data(), header.size()}, {payload, payload ? size_t(length) : 0}});
}

bool CommandSocket::GetPeerAddress(std::string& text) const {
    text.clear();
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_.Handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    char buffer[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (!::inet_ntop(AF_INET, &v4->sin_addr, buffer, sizeof buffer)) return false;
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            if (!::inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], buffer, sizeof buffer)) return false;
        } else if (!::inet_ntop(AF_INET6, &v6->sin6_addr, buffer, sizeof buffer)) {
            return false;
        }
    } else {
        return false;
    }
    text = buffer;
    return true;
}

int CommandListener::Listen(const std::string& address, uint16_t port) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        lastError_ = EINVAL;
        return 1;
    }
    try {
        socket_.Create(family, SOCK_STREAM);
    } catch (const utils::SocketError& error) {
        lastError_ = error.Code();
        return 1;
    }
    const int fd = socket_.Handle();
    const int on = 1, off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // One socket for IPv4 clients as mapped addresses too.
    if (family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        lastError_ = errno;
        socket_.Close();
        return 1;
    }
    return 0;
}

int CommandListener::Accept(int timeoutMs, int wakeFd) {
    if (!socket_.IsOpen()) return -1;
    pollfd p[2] = {{socket_.Handle(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int n = ::poll(p, wakeFd >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0 && errno == EINTR) {
        lastError_ = 0;
        return -1;
    }
    if (n > 0 && (p[1].revents & POLLIN)) {
        uint64_t count = 0;
        (void)!::read(wakeFd, &count, sizeof count);
    }
    if (n <= 0 || p[0].revents == 0) {
        lastError_ = n < 0 ? errno : 0;
        return -1;
    }
    const int fd = ::accept4(socket_.Handle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        lastError_ = errno;
        return fd;
    }
    // A failure leaves the connection working, only slower.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

uint16_t CommandListener::BoundPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_.Handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

} // namespace k2200::service
