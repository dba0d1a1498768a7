// The service's engine link over loopback against an engine played from the
// input. Part 0 picks the link's calls in order (one byte each); every further
// part is the bytes the engine sends for one request it reads, PING included,
// in the order the requests come on either link.
//
// The engine never leaves the link waiting: it reckons what the link reads of
// its bytes (a 32-byte answer header and, for a fetch with a sound header, the
// payload it announces); when what it sent cannot complete that, it closes the
// connection, and once the answers run out it closes every connection it
// takes. So every call ends on an event, never on the link's time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "server/engine/EngineLink.h"

namespace {

using k2200::service::EngineLink;

constexpr size_t kMaxInput = 64 * 1024;
constexpr size_t kMaxParts = 64;
constexpr size_t kMaxCalls = 24;
constexpr size_t kHeader = 32;
// The engine's packet capacity, which bounds an announced length.
constexpr int32_t kCapacity = 50'000'000;

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool read_exact(int fd, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

void write_all(int fd, const uint8_t* data, size_t n) {
    size_t sent = 0;
    while (sent < n) {
        const ssize_t w = ::send(fd, data + sent, n - sent, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        sent += size_t(w);
    }
}

// The engine's two servers, answering from the parts of the input.
class Engine {
public:
    explicit Engine(std::vector<std::string_view> answers) : answers_(std::move(answers)) {
        for (int i = 0; i < 2; ++i) listeners_[i] = fuzz::loopback_socket(SOCK_STREAM, ports_[i]);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (listeners_[0] >= 0 && listeners_[1] >= 0 && stop_ >= 0) thread_ = std::thread([this] { Serve(); });
    }
    ~Engine() {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            (void)!::write(stop_, &one, sizeof one);
            thread_.join();
        }
        for (int fd : {listeners_[0], listeners_[1], conns_[0], conns_[1], stop_})
            if (fd >= 0) ::close(fd);
    }
    bool Running() const { return thread_.joinable(); }
    uint16_t Port(int i) const { return ports_[i]; }
    size_t BytesSent() const { return sent_.load(); }

private:
    void Serve() {
        for (;;) {
            pollfd p[5];
            int which[5];
            nfds_t n = 0;
            p[n] = {stop_, POLLIN, 0};
            which[n++] = -1;
            for (int i = 0; i < 2; ++i) {
                if (conns_[i] >= 0) {
                    p[n] = {conns_[i], POLLIN, 0};
                    which[n++] = i;
                }
                p[n] = {listeners_[i], POLLIN, 0};
                which[n++] = 2 + i;
            }
            if (::poll(p, n, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (p[0].revents) return;
            for (nfds_t k = 1; k < n; ++k) {
                if (!p[k].revents) continue;
                if (which[k] >= 2) {
                    Accept(which[k] - 2);
                    break;  // the set changed
                }
                Request(which[k]);
            }
        }
    }

    void Accept(int i) {
        const int fd = ::accept4(listeners_[i], nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        // Only the link's connections: another program's would take the
        // link's place or hold the engine in a read.
        if (!fuzz::peer_is_own_socket(fd)) {
            ::close(fd);
            return;
        }
        Drop(i);
        conns_[i] = fd;
    }

    void Drop(int i) {
        if (conns_[i] >= 0) ::close(conns_[i]);
        conns_[i] = -1;
        pending_[i].clear();
    }

    void Request(int i) {
        uint8_t request[kHeader];
        if (!read_exact(conns_[i], request, sizeof request)) return Drop(i);
        const uint8_t command = request[5];
        // The saving commands carry p2 measurement ids.
        const bool saving = command == 3 || command == 8 || command == 10 || command == 11;
        const int32_t count = le32(request + 10);
        if (saving && count > 0) {
            std::vector<uint8_t> ids(size_t(count) * 4);
            if (!read_exact(conns_[i], ids.data(), ids.size())) return Drop(i);
        }
        if (next_ >= answers_.size()) return Drop(i);
        const std::string_view part = answers_[next_++];
        const auto* bytes = reinterpret_cast<const uint8_t*>(part.data());
        write_all(conns_[i], bytes, part.size());
        sent_ += part.size();
        std::vector<uint8_t>& pending = pending_[i];
        pending.insert(pending.end(), bytes, bytes + part.size());
        // What the link reads for this request.
        if (pending.size() < kHeader) return Drop(i);
        const uint8_t* h = pending.data();
        uint8_t check = 0;
        for (size_t k = 0; k < kHeader - 1; ++k) check ^= h[k];
        const bool sound = std::memcmp(h, "BROLT", 5) == 0 && check == h[31] && h[18] == 0;
        // A refused header: the link closes both connections itself.
        if (!sound) return pending.clear();
        const bool fetch = command == 1 || command == 4 || command == 6 || command == 14 || command == 15;
        size_t taken = kHeader;
        if (fetch) {
            const int32_t announced = le32(h + 19);
            if (announced < 0 || announced > kCapacity) return pending.clear();
            taken += size_t(announced);
            if (pending.size() < taken) return Drop(i);
        }
        pending.erase(pending.begin(), pending.begin() + long(taken));
    }

    std::vector<std::string_view> answers_;
    size_t next_ = 0;
    // Read by the link's side while the engine's thread answers.
    std::atomic<size_t> sent_{0};
    int listeners_[2] = {-1, -1};
    uint16_t ports_[2] = {0, 0};
    int conns_[2] = {-1, -1};
    std::vector<uint8_t> pending_[2];
    int stop_ = -1;
    std::thread thread_;
};

std::vector<int32_t> ids_of(uint8_t b) {
    std::vector<int32_t> ids;
    for (int k = 0; k < (b >> 5) % 4; ++k) ids.push_back(int32_t(b) * 31 + k);
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > kMaxInput) return 0;
    std::vector<std::string_view> parts = fuzz::split_parts(data, size, kMaxParts + 1);
    const std::string_view calls = parts.front();
    parts.erase(parts.begin());
    Engine engine(std::move(parts));
    if (!engine.Running()) return 0;
    EngineLink::Options options;
    options.commandPort = engine.Port(0);
    options.dataPort = engine.Port(1);
    options.timeoutMs = 60'000;
    {
        EngineLink link(options);
        std::vector<uint8_t> out;
        // The payload buffer grows with the bytes that came, never to an
        // announced length alone.
        auto check = [&](bool ok) {
            if (!ok && !out.empty()) fuzz::fail("a failed fetch kept a payload");
            if (out.capacity() > 4 * std::max<size_t>(kMaxInput, engine.BytesSent()))
                fuzz::fail("the payload buffer outgrew the bytes that came");
        };
        int error = 0;
        for (size_t k = 0; k < std::min(calls.size(), kMaxCalls); ++k) {
            const uint8_t b = uint8_t(calls[k]);
            const int32_t id = b >> 4;
            int state = 0;
            int32_t first = 0, second = 0;
            bool acknowledged = false;
            std::string text;
            switch (b % 17) {
            case 0: link.AckPacket(id, acknowledged, error); break;
            case 1: check(link.GetQueuePacket(out, error)); break;
            case 2: check(link.GetEngineLog(out, error)); break;
            case 3: link.GetQueueSize(first, second, error); break;
            case 4: check(link.GetActual(id, out, error)); break;
            case 5: check(link.GetVexelCopied(out, error)); break;
            case 6: link.GetVexelText(id, text, error); break;
            case 7: link.StartAllReadings(60, ids_of(b), error); break;
            case 8: link.StopAllReadings(ids_of(b), error); break;
            case 9: link.SaveOneReading(ids_of(b), error); break;
            case 10: link.StartManualSaving(30, ids_of(b), error); break;
            case 11: link.StopManualSaving(ids_of(b), error); break;
            case 12: link.SaveOneReadingManual(ids_of(b), error); break;
            case 13: link.GetAllReadingsState(state, error); break;
            case 14: link.GetButtonState(state, error); break;
            case 15: link.SendSpeed(id, float(b) * 0.25f, error); break;
            default: link.CloseSockets(); break;
            }
            if (error == k2200::service::kLinkTimeout) fuzz::fail("the link waited for its time-out");
        }
    }
    return 0;
}
