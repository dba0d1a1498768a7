#pragma once
// What the benchmarks share: timing a benchmark's loop, the ratio of a run to
// a baseline run in the same process, timing a body for at least a given
// time, a temporary folder, the noisy test tone, a loopback connection and its
// reads, and binding a processor and feeding it through the module's cycle.
// Header only: every .cpp here is a benchmark program of its own.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/paths/AppPaths.h"

namespace benchfix {

// Reads exactly size bytes; false when the peer ends or a read fails first.
inline bool RecvAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, bytes, size, 0);
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// A TCP connection to 127.0.0.1:port, -1 when refused. noDelay sends each
// write at once; a receive time-out (ms, 0 none) ends a read that never comes.
inline int ConnectLoopback(uint16_t port, bool noDelay, int receiveTimeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const int on = 1;
    if (noDelay) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (receiveTimeoutMs > 0) {
        timeval tv{receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    return fd;
}

// The envelope stream that the whole-chain benchmarks read: a 500 Hz high-pass
// at 65536 Hz, enveloped at 4096 Hz up to 1000 Hz.
template <typename Request>
Request EnvelopeRequest(uint8_t channel) {
    Request envelope;
    envelope.channel = channel;
    envelope.fs = 65536;
    envelope.f1 = 500;
    envelope.f2 = 0;
    envelope.envelope = true;
    envelope.envFs = 4096;
    envelope.envF2 = 1000;
    return envelope;
}

// Seconds per iteration of the benchmark's loop over body.
template <typename Body>
double TimeLoop(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / double(state.iterations());
}

// The baseline times of this process, by key.
inline std::map<std::string, double>& Baselines() {
    static std::map<std::string, double> times;
    return times;
}

// A baseline run keeps its seconds under key; any other run reports its
// seconds as a ratio to the baseline's in the counter, once that has run.
inline void CompareWithBaseline(benchmark::State& state, const std::string& key, bool baseline, double seconds,
                                const char* counter = "time_vs_baseline") {
    if (baseline)
        Baselines()[key] = seconds;
    else if (auto it = Baselines().find(key); it != Baselines().end())
        state.counters[counter] = seconds / it->second;
}

// The application paths find the coefficient files of the tree (through a
// program folder under the temporary directory named after the benchmark);
// once per process. The program defines K2200_SOURCE_DIR.
inline void UseTreeCoefficients(const char* benchName) {
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / benchName;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::remove(dir / "bin" / "QR7coef");
    std::filesystem::create_directory_symlink(std::filesystem::path(K2200_SOURCE_DIR) / "data" / "coefficients",
                                              dir / "bin" / "QR7coef");
    AppPaths::Init((dir / "work").string(), (dir / "bin" / "prog").string());
}

// Seconds per call of body, called again until at least `least` has passed.
template <typename Body>
double SecondsPerCall(Body body, std::chrono::milliseconds least) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int n = 0;
    do {
        body();
        ++n;
    } while (clock::now() - start < least);
    return std::chrono::duration<double>(clock::now() - start).count() / n;
}

// A new folder under the temporary directory, removed with all it holds.
struct TempFolder {
    std::filesystem::path dir;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "k2200-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(dir); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// A 1000 Hz sine at rate with uniform noise in [-0.5, 0.5) from a fixed
// linear congruential sequence; sample i calls mark(i) after it is made.
template <typename Mark>
std::vector<double> NoisyTone(size_t samples, size_t rate, Mark mark) {
    std::vector<double> v(samples);
    uint32_t s = 12345;
    for (size_t i = 0; i < samples; ++i) {
        s = 1664525u * s + 1013904223u;
        v[i] = std::sin(2 * M_PI * 1000.0 * double(i) / rate) + (s / 4294967296.0 - 0.5);
        mark(i);
    }
    return v;
}
inline std::vector<double> NoisyTone(size_t samples, size_t rate) {
    return NoisyTone(samples, rate, [](size_t) {});
}

// A processor over a new buffer of the item's cell, bound to the rig's
// module; the rig's sensors take the cell's unit first. The buffer is the
// caller's so that it outlives the processor.
template <class Buffer, class Rig, class Item, class Processor>
bool BindOver(Rig& rig, const Item& item, std::unique_ptr<Buffer>& buffer, Processor& p) {
    if (const auto* unit = item.Cell().typeParam.GetUnit())
        for (auto& [ch, s] : rig.slot.sensors) s.unit = *unit;
    buffer = std::make_unique<Buffer>();
    buffer->SetItem(item);
    return rig.Bind(p, buffer.get());
}

// One block through the module's cycle as the module runs it: the start
// check of every processor, one ProcessBlock call of each per sample with
// the cursor on it, then AfterBlock.
template <class Module, class Processor>
void CycleBlock(Module& module, const std::vector<Processor*>& processors, size_t start, size_t count) {
    for (Processor* p : processors) {
        p->GetStarter()->UpdateMayStart();
        p->CheckStart(&module);
    }
    for (size_t i = start; i < start + count; ++i) {
        module.cursor.pos = i;
        for (Processor* p : processors) p->ProcessBlock();
    }
    for (Processor* p : processors) p->AfterBlock();
}

} // namespace benchfix
