#include "tests/peers/SimulatedService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "tests/peers/PeerBytes.h"
#include "tests/support/WaitBound.h"

namespace testpeers {

SimulatedService::SimulatedService(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("service: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("service: connect");
    }
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // An answer is waited for up to the suite's bound: a test never waits
    // forever on a silent engine.
    timeval tv{static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(testsupport::WaitBound()).count()), 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

SimulatedService::~SimulatedService() { Close(); }

void SimulatedService::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

SimulatedService::Header SimulatedService::MakeHeader(uint8_t command, int32_t a, int32_t b, int32_t c) {
    Header h{};
    std::memcpy(h.data(), "BROLT", 5);
    h[5] = command;
    put_i32(&h[6], a);
    put_i32(&h[10], b);
    put_i32(&h[14], c);
    SetXor(h);
    return h;
}

void SimulatedService::SetXor(Header& h) {
    uint8_t x = 0;
    for (int i = 0; i < 31; ++i) x ^= h[i];
    h[31] = x;
}

bool SimulatedService::HasPayload(uint8_t command) {
    return command == 1 || command == 4 || command == 6 || command == 13 || command == 14 || command == 15;
}

bool SimulatedService::SendRaw(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::send(fd_, p, length, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool SimulatedService::ReadExactly(uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(fd_, data, length, 0);
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool SimulatedService::ReadAnswer(Answer& out, bool withPayload) {
    if (!ReadExactly(out.header.data(), out.header.size())) return false;
    const Header& h = out.header;
    out.signOk = std::memcmp(h.data(), "BROLT", 5) == 0;
    uint8_t x = 0;
    for (int i = 0; i < 31; ++i) x ^= h[i];
    out.xorOk = x == h[31];
    out.command = h[5];
    out.code = h[18];
    out.r1 = get_i32(&h[19]);
    out.r2 = get_i32(&h[23]);
    out.r3 = get_i32(&h[27]);
    out.payload.clear();
    out.crcOk = true;
    if (withPayload && out.code == 0 && out.r1 > 0) {
        out.payload.resize(static_cast<uint32_t>(out.r1));
        if (!ReadExactly(out.payload.data(), out.payload.size())) return false;
        const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), out.payload.data(), static_cast<uInt>(out.payload.size()));
        out.crcOk = static_cast<uint32_t>(crc) == static_cast<uint32_t>(out.r2);
    } else if (withPayload && out.code == 0) {
        out.crcOk = out.r2 == 0;
    }
    return true;
}

bool SimulatedService::Request(Answer& out, uint8_t command, int32_t a, int32_t b, int32_t c,
                               const std::vector<uint32_t>& ids) {
    const Header h = MakeHeader(command, a, b, c);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    for (const uint32_t id : ids) {
        uint8_t w[4];
        put_i32(w, static_cast<int32_t>(id));
        bytes.insert(bytes.end(), w, w + 4);
    }
    if (!SendRaw(bytes.data(), bytes.size())) return false;
    return ReadAnswer(out, HasPayload(command));
}

bool SimulatedService::WaitClosed(int ms) {
    pollfd p{fd_, POLLIN, 0};
    for (int waited = 0; waited < ms; waited += 50) {
        if (::poll(&p, 1, 50) > 0) {
            uint8_t byte;
            const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
        }
    }
    return false;
}

bool ReadServiceReadings(const std::vector<uint8_t>& bytes, std::vector<ServiceReading>& out) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 271) return false;
        const uint8_t* r = bytes.data() + pos;
        const auto rest = static_cast<uint32_t>(get_i32(r));
        if (rest < 267 || bytes.size() - pos - 4 < rest) return false;
        ServiceReading reading;
        reading.name.assign(reinterpret_cast<const char*>(r + 4), strnlen(reinterpret_cast<const char*>(r + 4), 128));
        if (get_i32(r + 132) != 131) return false;
        std::memcpy(reading.header.data(), r + 136, 131);
        reading.itemId = static_cast<uint32_t>(get_i32(r + 136));
        reading.startTime = static_cast<int64_t>(uint64_t(uint32_t(get_i32(r + 148))) |
                                                 uint64_t(uint32_t(get_i32(r + 152))) << 32);
        reading.status = static_cast<uint32_t>(get_i32(r + 197));
        reading.avgCount = static_cast<uint32_t>(get_i32(r + 136 + 87));
        const auto p = static_cast<uint32_t>(get_i32(r + 267));
        if (p != static_cast<uint32_t>(get_i32(r + 193)) || p != rest - 267) return false;
        reading.payload.assign(r + 271, r + 271 + p);
        out.push_back(std::move(reading));
        pos += 4 + rest;
    }
    return true;
}

} // namespace testpeers
