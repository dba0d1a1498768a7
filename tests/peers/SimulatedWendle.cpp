#include "tests/peers/SimulatedWendle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testpeers {

namespace {

// The device's own little-endian writer.
struct Writer {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
};

uint32_t word_at(const std::vector<uint8_t>& b, size_t offset) {
    if (offset + 4 > b.size()) return 0;
    return uint32_t{b[offset]} | uint32_t{b[offset + 1]} << 8 | uint32_t{b[offset + 2]} << 16 |
           uint32_t{b[offset + 3]} << 24;
}

sockaddr_in loopback() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

uint16_t bound_port(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

} // namespace

SimulatedWendle::Config SimulatedWendle::ProcessConfig() {
    Config c;
    const uint32_t mix = (static_cast<uint32_t>(::getpid()) & 0xFFFFu) << 8;
    c.commandKey ^= mix;
    c.jsonKey ^= mix;
    return c;
}

SimulatedWendle::SimulatedWendle(Config config) : config_(std::move(config)) {
    udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback();
    sockaddr_in b = loopback();
    const int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (udp_ < 0 || listen_ < 0 || ::bind(udp_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0 || ::listen(listen_, 4) != 0)
        throw std::runtime_error("simulated Wendle cannot bind");
    udpPort_ = bound_port(udp_);
    tcpPort_ = bound_port(listen_);
    udpThread_ = std::thread([this] { UdpLoop(); });
    tcpThread_ = std::thread([this] { TcpLoop(); });
}

SimulatedWendle::~SimulatedWendle() {
    stopping_ = true;
    udpThread_.join();
    tcpThread_.join();
    ::close(udp_);
    ::close(listen_);
}

float SimulatedWendle::Sample(uint32_t entry, uint64_t t) {
    const double phase = 2.0 * M_PI * static_cast<double>(t % 4096) * (entry + 1) / 256.0;
    return static_cast<float>(40.0 * (entry + 1) * std::sin(phase) + 3.0 * entry);
}

float SimulatedWendle::Digital(uint64_t t) {
    if (t % 16 < 3) return 1.0f;
    return t % 5 == 0 ? -1.0f : 0.0f;
}

std::vector<uint32_t> SimulatedWendle::Commands() const {
    std::lock_guard<std::mutex> g(lock_);
    return commands_;
}
std::vector<uint32_t> SimulatedWendle::ChannelList() const {
    std::lock_guard<std::mutex> g(lock_);
    return channelList_;
}
uint32_t SimulatedWendle::ScanSamples() const {
    std::lock_guard<std::mutex> g(lock_);
    return scanSamples_;
}
std::string SimulatedWendle::JsonText() const {
    std::lock_guard<std::mutex> g(lock_);
    return jsonText_;
}
std::string SimulatedWendle::Password() const {
    std::lock_guard<std::mutex> g(lock_);
    return password_;
}
void SimulatedWendle::DropConnection() { drop_ = true; }

std::vector<uint8_t> SimulatedWendle::DiscoveryAnswer() const {
    Writer w;
    w.U32(config_.commandKey);
    w.U32(0x81);
    w.U32(0);
    w.U32(212);
    for (uint32_t octet : {127u, 0u, 0u, 1u}) w.U32(octet);
    w.U32(tcpPort_);
    w.U32(config_.serial);
    const uint32_t channels = faults_.channelCount ? faults_.channelCount.load() : config_.channelCount;
    for (uint32_t i = 0; i < 15; ++i) w.U32(i == 2 ? channels : 100 + i);
    for (int i = 0; i < 12; ++i) w.F32(0.5f * static_cast<float>(i));
    w.U32(37);
    for (float f : config_.factors) w.F32(f);
    for (int i = 0; i < 12; ++i) w.F32(-1.0f * static_cast<float>(i));
    w.U32(56);
    return w.bytes;
}

void SimulatedWendle::UdpLoop() {
    while (!stopping_) {
        pollfd p{udp_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t buffer[64];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        const std::vector<uint8_t> request(buffer, buffer + (n > 0 ? n : 0));
        if (n != 12 || word_at(request, 0) != 1 || word_at(request, 4) != 1 || word_at(request, 8) != 0) continue;
        ++discoveryRequests_;
        if (faults_.silent) continue;
        auto send = [&](const std::vector<uint8_t>& d) {
            ::sendto(udp_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        };
        const std::vector<uint8_t> good = DiscoveryAnswer();
        // Each fault goes out first; the good answer follows, so that a
        // listener that survives the fault still finds the device.
        if (faults_.emptyDatagram) send({});
        if (faults_.shortDatagram) send(std::vector<uint8_t>(good.begin(), good.begin() + 100));
        if (faults_.longDatagram) {
            std::vector<uint8_t> longer = good;
            longer.resize(300, 0xAA);
            send(longer);
        }
        if (faults_.wrongKey) {
            std::vector<uint8_t> bad = good;
            bad[0] ^= 0xFF;
            send(bad);
        }
        if (faults_.wrongCode) {
            std::vector<uint8_t> bad = good;
            bad[4] = 0x82;
            send(bad);
        }
        if (faults_.spoofedAddress) {
            std::vector<uint8_t> bad = good;
            bad[16] = 10;  // names 10.0.0.1 instead of the sender
            bad[36] ^= 1;  // another serial, so the good answer does not hide it
            send(bad);
        }
        send(good);
    }
}

void SimulatedWendle::TcpLoop() {
    while (!stopping_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        drop_ = false;
        Serve(fd);
        ::close(fd);
    }
}

namespace {

// Reads exactly n bytes, polling so that a stop is seen; false on close or stop.
bool read_exact(int fd, uint8_t* out, size_t n, const std::atomic<bool>& stopping, const std::atomic<bool>& drop) {
    size_t got = 0;
    while (got < n) {
        if (stopping || drop) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool write_all(int fd, const uint8_t* data, size_t n, const std::atomic<bool>& stopping,
               const std::atomic<bool>& drop) {
    size_t sent = 0;
    while (sent < n) {
        if (stopping || drop) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t r = ::send(fd, data + sent, n - sent, MSG_NOSIGNAL);
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}

} // namespace

void SimulatedWendle::Serve(int fd) {
    auto answer = [&](uint32_t key, uint32_t code, uint32_t param, const std::vector<uint8_t>& payload) {
        Writer w;
        w.U32(faults_.answerWrongKey ? (key == config_.commandKey ? config_.jsonKey : config_.commandKey) : key);
        w.U32(faults_.answerWrongCode ? code + 1 : code);
        w.U32(param);
        w.U32(faults_.hugeLength ? faults_.hugeLength.load() : static_cast<uint32_t>(payload.size()));
        if (faults_.shortHeader) {
            write_all(fd, w.bytes.data(), 8, stopping_, drop_);
            while (!stopping_ && !drop_) ::usleep(5000);
            return false;
        }
        if (!faults_.hugeLength) w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
        return write_all(fd, w.bytes.data(), w.bytes.size(), stopping_, drop_);
    };
    for (;;) {
        uint8_t header[16];
        if (!read_exact(fd, header, 16, stopping_, drop_)) return;
        const std::vector<uint8_t> h(header, header + 16);
        const uint32_t key = word_at(h, 0), command = word_at(h, 4), length = word_at(h, 12);
        {
            std::lock_guard<std::mutex> g(lock_);
            commands_.push_back(command);
        }
        const bool jsonCommand = command == 5 || command == 6;
        // A request with the wrong key is not for this device.
        if (key != (jsonCommand ? config_.jsonKey : config_.commandKey)) return;
        // Command 6 carries its 128-byte password field with a length word of 0.
        const size_t payloadBytes = command == 6 ? 128 : length;
        if (payloadBytes > (1u << 22)) return;
        std::vector<uint8_t> payload(payloadBytes);
        if (payloadBytes && !read_exact(fd, payload.data(), payloadBytes, stopping_, drop_)) return;
        bool ok = true;
        switch (command) {
        case 2: {
            const uint32_t d = word_at(payload, 40);
            std::vector<uint32_t> list;
            for (uint32_t i = 0; i < d && i < 64; ++i) list.push_back(word_at(payload, 44 + 4 * i));
            {
                std::lock_guard<std::mutex> g(lock_);
                channelList_ = list;
            }
            ok = answer(config_.commandKey, 0x82, 0, std::vector<uint8_t>(faults_.doneExtraPayload, 0x5A));
            break;
        }
        case 3: {
            const uint32_t samples = word_at(payload, 0);
            {
                std::lock_guard<std::mutex> g(lock_);
                scanSamples_ = samples;
            }
            ok = answer(config_.commandKey, 0x73, 0, {}) && Stream(fd, samples);
            break;
        }
        case 4: break;
        case 5: {
            {
                std::lock_guard<std::mutex> g(lock_);
                jsonText_.assign(payload.begin(), payload.end());
            }
            const std::string reply = "config accepted";
            ok = answer(config_.jsonKey, 0x95, 0, std::vector<uint8_t>(reply.begin(), reply.end()));
            break;
        }
        case 6: {
            {
                std::lock_guard<std::mutex> g(lock_);
                password_.assign(reinterpret_cast<const char*>(payload.data()));
            }
            const std::string& text = config_.configAnswer;
            ok = answer(config_.jsonKey, 0x96, config_.getConfigParameter,
                        std::vector<uint8_t>(text.begin(), text.end()));
            break;
        }
        case 13: {
            Writer w;
            w.U32(config_.firmware);
            w.F32(3.7f);
            w.U32(0);
            w.U32(0);
            w.F32(25.5f);
            w.F32(1000.0f);
            w.F32(60.0f);
            w.F32(config_.relativeCap);
            w.F32(0.0f);
            w.F32(2000.0f);
            w.U32(12);
            w.U32(95);
            w.U32(3600);
            w.U32(0);
            w.U32(0);
            w.U32(0);
            w.U32(static_cast<uint32_t>(-55));
            ok = answer(config_.commandKey, 0x8D, config_.batteryParameter, w.bytes);
            break;
        }
        default: return;
        }
        if (!ok) return;
    }
}

bool SimulatedWendle::Stream(int fd, uint32_t samples) {
    const std::vector<uint32_t> list = ChannelList();
    const uint32_t e = list.empty() ? 0 : static_cast<uint32_t>(list.size() - 1);
    uint32_t counter = 0;
    uint64_t t = 0;
    int64_t sent = 0;
    for (;;) {
        // The stop command ends the stream; any other traffic ends the link.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            uint8_t header[16];
            if (!read_exact(fd, header, 16, stopping_, drop_)) return false;
            const uint32_t command = word_at(std::vector<uint8_t>(header, header + 16), 4);
            std::lock_guard<std::mutex> g(lock_);
            commands_.push_back(command);
            return command == 4;
        }
        if (stopping_ || drop_) return false;
        if (faults_.stallAfter >= 0 && sent >= faults_.stallAfter) {
            ::usleep(5000);
            continue;
        }
        Writer w;
        for (uint32_t i = 0; i < e + 9; ++i) w.U32(i == 4 ? counter : config_.commandKey);
        for (uint32_t s = 0; s < samples; ++s, ++t) {
            for (uint32_t k = 0; k < e; ++k)
                w.F32(faults_.nanSamples && k == 0 && t % 3 == 0 ? NAN : Sample(list[k], t));
            w.F32(Digital(t));
        }
        if (!write_all(fd, w.bytes.data(), w.bytes.size(), stopping_, drop_)) return false;
        ++counter;
        ++sent;
    }
}

} // namespace testpeers
