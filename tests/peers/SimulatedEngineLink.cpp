#include "tests/peers/SimulatedEngineLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tests/peers/PeerBytes.h"

namespace testpeers {
namespace {

bool read_exact(int fd, uint8_t* data, size_t length, const std::atomic<bool>& stop) {
    size_t got = 0;
    while (got < length) {
        if (stop.load()) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, data + got, length - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

bool write_all(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

} // namespace

uint32_t SimulatedEngineLink::Crc32(const uint8_t* data, size_t length) {
    // Bit by bit, unlike the table-driven code under test.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

SimulatedEngineLink::SimulatedEngineLink() {
    for (int i = 0; i < 2; ++i) {
        listeners_[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listeners_[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listeners_[i], 8);
        socklen_t length = sizeof address;
        ::getsockname(listeners_[i], reinterpret_cast<sockaddr*>(&address), &length);
        ports_[i] = ntohs(address.sin_port);
    }
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this, i] { Serve(i); });
}

SimulatedEngineLink::~SimulatedEngineLink() {
    stop_ = true;
    for (auto& t : threads_) t.join();
    for (int fd : listeners_) ::close(fd);
}

void SimulatedEngineLink::SetPayload(uint8_t command, std::vector<uint8_t> payload) {
    std::lock_guard lock(mutex_);
    payloads_[command] = std::move(payload);
}

void SimulatedEngineLink::SetActual(int32_t id, std::vector<uint8_t> payload) {
    std::lock_guard lock(mutex_);
    actuals_[id] = std::move(payload);
}

std::vector<uint8_t> SimulatedEngineLink::ActualBlock(const std::string& name, uint32_t status,
                                                      const std::vector<uint8_t>& cellBlock,
                                                      const std::vector<uint8_t>& payload, int64_t time) {
    std::vector<uint8_t> out(128 + 131, 0);
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 127), out.begin());
    auto put = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    put(128 + 12, uint32_t(uint64_t(time)));
    put(128 + 16, uint32_t(uint64_t(time) >> 32));
    put(128 + 57, uint32_t(payload.size()));
    put(128 + 61, status);
    out.insert(out.end(), cellBlock.begin(), cellBlock.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> SimulatedEngineLink::VexelCopiedFrame(int32_t id, const VexelValues& v) {
    constexpr size_t kRecord = 2244, kPoint = 354;
    std::vector<uint8_t> r(kRecord, 0);
    auto u32 = [&r](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) r[at + i] = uint8_t(x >> (8 * i));
    };
    auto f64 = [&r](size_t at, double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        for (int i = 0; i < 8; ++i) r[at + i] = uint8_t(bits >> (8 * i));
    };
    auto i64 = [&r](size_t at, int64_t x) {
        for (int i = 0; i < 8; ++i) r[at + i] = uint8_t(uint64_t(x) >> (8 * i));
    };
    const double noValue = 1.7976931348623157e308;
    u32(0, kRecord);
    // Speed, velocity, acceleration, processed acceleration: {28, value, state, id, time}.
    for (int i = 0; i < 4; ++i) {
        const size_t at = 4 + 28 * size_t(i);
        u32(at, 28);
        f64(at + 4, noValue);
        u32(at + 12, 0x2000);
        i64(at + 20, v.time);
    }
    f64(8, v.speedHz);
    u32(16, uint32_t(v.speedState));
    f64(36, v.velocity);
    u32(44, 0);
    for (int p = 0; p < 6; ++p) {
        const size_t at = 116 + kPoint * size_t(p);
        u32(at, kPoint);
        for (int a = 0; a < 4; ++a) {
            const size_t avg = at + 5 + 57 * size_t(a);
            u32(avg, 57);
            f64(avg + 25, noValue);
        }
        u32(at + 233, 45);              // live value block
        i64(at + 237, v.time);
        u32(at + 245, 0x2000);
        f64(at + 249, p == 2 ? v.unbalanceLive : noValue);
        f64(at + 257, noValue);
        f64(at + 265, noValue);
        u32(at + 278, 32);              // fast change block
        u32(at + 314, 40);              // severity block
        f64(at + 322, 1.0);
        f64(at + 330, 2.0);
        f64(at + 338, 3.0);
        f64(at + 346, 1.0);
    }
    u32(2240, v.semaphore);
    std::vector<uint8_t> out = {'b', 'r', 'l', 't', 0, 0, 0, 0};
    put_i32(out.data() + 4, id);
    out.insert(out.end(), r.begin(), r.end());
    out.insert(out.end(), {'t', 'l', 'r', 'b'});
    return out;
}

void SimulatedEngineLink::SetAnswerValue(uint8_t command, int32_t a1, int32_t a2) {
    std::lock_guard lock(mutex_);
    values_[command] = {a1, a2};
}

std::vector<SimulatedEngineLink::Request> SimulatedEngineLink::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void SimulatedEngineLink::Serve(int index) {
    std::vector<std::thread> clients;
    while (!stop_.load()) {
        pollfd p{listeners_[index], POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listeners_[index], nullptr, nullptr);
        if (fd < 0) continue;
        ++connections_;
        clients.emplace_back([this, fd, index] {
            Client(fd, ports_[index]);
            ::close(fd);
        });
    }
    for (auto& t : clients) t.join();
}

void SimulatedEngineLink::Client(int fd, uint16_t port) {
    uint8_t request[32];
    while (read_exact(fd, request, sizeof request, stop_)) {
        Request r;
        r.port = port;
        r.command = request[5];
        r.p1 = get_i32(request + 6);
        r.p2 = get_i32(request + 10);
        r.p3 = get_i32(request + 14);
        uint8_t check = 0;
        for (int i = 0; i < 31; ++i) check ^= request[i];
        const bool saving = r.command == 3 || r.command == 8 || r.command == 10 || r.command == 11;
        if (saving && r.p2 > 0) {
            r.payload.resize(size_t(r.p2) * 4);
            if (!read_exact(fd, r.payload.data(), r.payload.size(), stop_)) return;
        }
        std::vector<uint8_t> payload;
        int32_t a1 = 0, a2 = 0;
        bool released = true;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            if (auto it = payloads_.find(r.command); it != payloads_.end()) payload = it->second;
            if (auto it = actuals_.find(r.p1); r.command == 6 && it != actuals_.end()) payload = it->second;
            if (auto it = values_.find(r.command); it != values_.end()) std::tie(a1, a2) = it->second;
            // The held packet belongs to the server, not to one connection.
            if (r.command == 1 && !payload.empty()) handedOut_ = true;
            if (r.command == 2) {
                released = handedOut_;
                handedOut_ = false;
            }
        }
        const bool fetch = r.command == 1 || r.command == 4 || r.command == 6 || r.command == 14 || r.command == 15;
        if (fetch) {
            a1 = int32_t(payload.size());
            a2 = int32_t(Crc32(payload.data(), payload.size()));
        }
        uint8_t answer[32] = {'B', 'R', 'O', 'L', 'T'};
        answer[5] = r.command;
        std::memcpy(answer + 6, request + 6, 12);
        answer[18] = memcmp(request, "BROLT", 5) != 0 ? 1 : check != request[31] ? 4 : released ? 0 : 2;
        const Fault fault = r.command == 0 ? Fault::None : fault_.load();
        if (fault == Fault::Close) return;
        if (fault == Fault::Stall) {
            while (!stop_.load()) ::usleep(10'000);
            return;
        }
        for (const auto& [held, command] : {std::pair{Fault::HoldActual, 6}, std::pair{Fault::HoldSpeed, 12}})
            if (fault == held && r.command == command)
                while (fault_.load() == held && !stop_.load()) ::usleep(1000);
        if (fault == Fault::AnswerCode) answer[18] = 2;
        if (fault == Fault::WrongCrc) a2 ^= 0x5A5A5A5A;
        if (fault == Fault::HugeLength) a1 = 0x7FFFFFF0;
        if (fault == Fault::ShortPayload && fetch) {
            a1 = 50'000'000;
            payload.resize(10);
        }
        put_i32(answer + 19, a1);
        put_i32(answer + 23, a2);
        for (int i = 0; i < 31; ++i) answer[31] ^= answer[i];
        if (fault == Fault::BadSign) answer[0] = 'X';
        if (fault == Fault::BadCheck) answer[31] ^= 0xFF;
        if (!write_all(fd, answer, sizeof answer)) return;
        if (fetch && fault != Fault::HugeLength && !payload.empty() && !write_all(fd, payload.data(), payload.size()))
            return;
        if (fault == Fault::ShortPayload && fetch) return;
    }
}

} // namespace testpeers
