#pragma once
// A remote client of the command port for the tests: builds its blocks from
// the protocol's description (sign, length, CRC-32 by the peer's own code).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "server/commands/CommandTable.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/support/WaitBound.h"

namespace servertest {

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i));
    return s;
}

inline std::string Block(const std::string& payload) {
    const auto* p = reinterpret_cast<const uint8_t*>(payload.data());
    return "BROLT_SOCKET" + Le32(uint32_t(payload.size())) +
           Le32(payload.empty() ? 0 : testpeers::SimulatedEngineLink::Crc32(p, payload.size()));
}

inline std::string Request(int32_t code, const std::string& data = {}) { return Le32(uint32_t(code)) + data; }

// A text field of a request, zero-padded to its size.
inline std::string Field(const std::string& text, size_t size = 1024) {
    std::string f = text;
    f.resize(size, '\0');
    return f;
}

// An ASCII path as the wide-path commands carry it (UTF-16LE).
inline std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class Client {
public:
    // To `address`, from `source` when set (another loopback address is
    // another peer); a receive buffer of `receiveBuffer` bytes when not 0.
    explicit Client(uint16_t port, const char* address = "127.0.0.1", const char* source = nullptr,
                    int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (source) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &from.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Connected() const { return connected_; }
    bool SendRaw(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    bool Send(const std::string& payload) { return SendRaw(Block(payload) + payload); }
    // Reads exactly n bytes; none when the server closed first (or, hung, let
    // the time pass: the suite's bound unless told).
    std::optional<std::string> Read(size_t n, int ms = testsupport::WaitBoundMs()) {
        std::string out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return std::nullopt;
            char buffer[65536];
            const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0) return std::nullopt;
            out.append(buffer, size_t(got));
        }
        return out;
    }
    // One answer block's payload.
    std::optional<std::string> Answer(int ms = testsupport::WaitBoundMs()) {
        const auto header = Read(20, ms);
        if (!header || header->compare(0, 12, "BROLT_SOCKET") != 0) return std::nullopt;
        uint32_t length = 0;
        std::memcpy(&length, header->data() + 12, 4);
        return length ? Read(length, ms) : std::optional<std::string>(std::string());
    }
    // True when the server has closed the connection (within the time: the
    // suite's bound unless told; 0 looks at what has come).
    bool ClosedByPeer(int ms = testsupport::WaitBoundMs()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// One request through the table, without a socket; ok: whether it was answered.
inline k2200::service::CommandAnswer RunCommand(const k2200::service::CommandTable& table, int32_t code,
                                                const std::string& data, bool* ok = nullptr) {
    const std::string payload = Le32(uint32_t(code)) + data;
    int32_t decoded = 0;
    k2200::service::CommandAnswer answer;
    const bool answered = k2200::service::DispatchRequest(
        table, 1, std::vector<uint8_t>(payload.begin(), payload.end()), decoded, answer);
    if (ok) *ok = answered;
    if (answer.stream) {
        // Data read from a file: taken whole here.
        const std::vector<uint8_t> whole = k2200::service::AnswerPayload(answer);
        answer.data.assign(whole.size() > 4 ? whole.begin() + 4 : whole.end(), whole.end());
    }
    return answer;
}

inline int32_t ResultOf(const std::string& answer) {
    int32_t v = 0;
    if (answer.size() >= 4) std::memcpy(&v, answer.data(), 4);
    return v;
}

} // namespace servertest
