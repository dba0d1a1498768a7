// The command port's latency as the PC software meets it: the real pellion,
// laid out and started by scripts/run-unit in a temporary unit folder on four
// free ports of its own, with its kolvane. One client connection (without
// TCP_NODELAY of its own, each request in one write, as a plain client
// sends) asks 200 Pings one after the other, then 20 Recv File of 1 KiB
// files; beside it, in the same run, one node-opcua session reads one
// measurement value of the same service again and again
// (bench/opcua_reads.js).
//
// Counters: "ping_median_ms", "ping_p99_ms", "recv20_ms" (the 20 Recv File
// together), "recv_median_ms", "ua_read_median_ms", and "x_ua_read" (the
// Ping median as a ratio to the OPC UA Read's: a busy machine slows both).
// Goals: x_ua_read at most 2, ping_median_ms under 1 on loopback.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFixtures.h"
#include "bench/BenchGoals.h"
#include "online/OnlineMessage.h"
#include "system/process/Process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPings = 200;
constexpr int kFiles = 20;
constexpr size_t kFileBytes = 1024;
constexpr size_t kPathField = 1024;
constexpr double kReadSeconds = 3.0;
constexpr auto kStartBound = std::chrono::seconds(120);

// Four ports in a row that bind on loopback, below the kernel's ephemeral ports.
uint16_t free_port_block() {
    std::mt19937 random(uint32_t(::getpid()) ^ uint32_t(Clock::now().time_since_epoch().count()));
    for (int tries = 0; tries < 200; ++tries) {
        const uint16_t base = uint16_t(20000 + 4 * (random() % 2500));
        std::vector<int> held;
        bool all = true;
        for (int k = 0; k < 4 && all; ++k) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(base + k));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            all = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            if (fd >= 0) held.push_back(fd);
        }
        for (const int fd : held) ::close(fd);
        if (all) return base;
    }
    return 0;
}

// The client sends as the PC software does; an answer that never comes ends
// the run rather than hanging it.
int connect_loopback(uint16_t port) { return benchfix::ConnectLoopback(port, false, 30000); }

void put_le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
}

// One request block: header and payload in one write.
bool send_request(int fd, int32_t code, const std::string& data = {}) {
    std::string payload;
    put_le32(payload, uint32_t(code));
    payload += data;
    std::string block = "BROLT_SOCKET";
    put_le32(block, uint32_t(payload.size()));
    put_le32(block, k2200::MessageCrc32(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    block += payload;
    return ::send(fd, block.data(), block.size(), MSG_NOSIGNAL) == ssize_t(block.size());
}

bool recv_all(int fd, uint8_t* out, size_t n) { return benchfix::RecvAll(fd, out, n); }

// One answer: its result code and the bytes after it; false when none came.
bool read_answer(int fd, int32_t& result, std::vector<uint8_t>& data) {
    uint8_t header[20];
    if (!recv_all(fd, header, sizeof header) || std::memcmp(header, "BROLT_SOCKET", 12) != 0) return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(header[12 + i]) << (8 * i);
    if (length < 4 || length > (64u << 20)) return false;
    std::vector<uint8_t> payload(length);
    if (!recv_all(fd, payload.data(), length)) return false;
    result = int32_t(uint32_t(payload[0]) | uint32_t(payload[1]) << 8 | uint32_t(payload[2]) << 16 |
                     uint32_t(payload[3]) << 24);
    data.assign(payload.begin() + 4, payload.end());
    return true;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The unit of scripts/run-unit in a folder of its own, ended by SIGTERM.
struct Unit {
    fs::path folder;
    uint16_t base = 0;
    utils::ChildProcess service;

    bool Start() {
        char name[] = "/tmp/k2200-bench-unit.XXXXXX";
        if (!::mkdtemp(name)) return false;
        folder = name;
        base = free_port_block();
        if (base == 0) return false;
        // run-unit ends by exec'ing pellion: the child is the service.
        return service.Spawn({"env", "K2200_BUILD_DIR=" K2200_BINARY_DIR,
                                           "K2200_UNIT_DIR=" + folder.string(), "bash",
                                           K2200_SOURCE_DIR "/scripts/run-unit", "--base-port",
                                           std::to_string(base)}) == 0;
    }
    // Waits until a Ping is answered on the command port.
    bool Answers() {
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && service.IsRunning()) {
            if (const int fd = connect_loopback(base); fd >= 0) {
                int32_t result = -1;
                std::vector<uint8_t> data;
                const bool ok = send_request(fd, 0) && read_answer(fd, result, data) && result == 0;
                ::close(fd);
                if (ok) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    ~Unit() {
        // The service's stop ends its engine; the group's kill only what is left.
        if (service.Signal(SIGTERM)) service.Wait(60000);
        service.Kill();
        if (!folder.empty()) fs::remove_all(folder);
    }
};

struct UaReads {
    bool ok = false;
    double medianMs = 0, p90Ms = 0;
};

UaReads ua_reads(uint16_t port) {
    UaReads run;
    const fs::path result = fs::temp_directory_path() / ("bench_command_port_reads_" + std::to_string(::getpid()));
    utils::ChildProcess node;
    if (node.Spawn({"node", K2200_SOURCE_DIR "/bench/opcua_reads.js", "opc.tcp://127.0.0.1:" + std::to_string(port),
                    std::to_string(kReadSeconds), "engine-value", result.string(), "1"}) != 0)
        return run;
    const bool ended = node.Wait(180000) == utils::ChildProcess::WaitResult::Exited;
    std::ifstream in(result);
    uint64_t reads = 0;
    double seconds = 0;
    run.ok = ended && node.ExitCode() == 0 && bool(in >> reads >> seconds >> run.medianMs >> run.p90Ms);
    fs::remove(result);
    return run;
}

void BM_CommandPortLatency(benchmark::State& state) {
    Unit unit;
    if (!unit.Start()) return state.SkipWithError("the unit cannot be laid out");
    if (!unit.Answers()) return state.SkipWithError("the service does not answer a Ping");
    for (int k = 0; k < kFiles; ++k) {
        std::ofstream out(unit.folder / "Data" / ("bench_" + std::to_string(k) + ".bin"), std::ios::binary);
        out << std::string(kFileBytes, char('a' + k));
    }
    std::vector<double> pings, files;
    double recvTotal = 0;
    UaReads reads;
    for (auto _ : state) {
        // The OPC UA reads first: they wait for the engine's first readings.
        reads = ua_reads(uint16_t(unit.base + 2));
        if (!reads.ok) return state.SkipWithError("the OPC UA reads failed (node-opcua installed?)");
        const int fd = connect_loopback(unit.base);
        if (fd < 0) return state.SkipWithError("no connection to the command port");
        int32_t result = -1;
        std::vector<uint8_t> data;
        // A few first Pings while the connection is new.
        for (int k = 0; k < 5; ++k) send_request(fd, 0) && read_answer(fd, result, data);
        for (int k = 0; k < kPings; ++k) {
            const auto t0 = Clock::now();
            if (!send_request(fd, 0) || !read_answer(fd, result, data) || result != 0) {
                ::close(fd);
                return state.SkipWithError("a Ping was not answered");
            }
            pings.push_back(ms_since(t0));
        }
        const auto all = Clock::now();
        for (int k = 0; k < kFiles; ++k) {
            std::string path = "Data/bench_" + std::to_string(k) + ".bin";
            path.resize(kPathField, '\0');
            const auto t0 = Clock::now();
            if (!send_request(fd, 4, path) || !read_answer(fd, result, data) || result != 0 ||
                data.size() != kFileBytes) {
                ::close(fd);
                return state.SkipWithError("a Recv File was not answered with its file");
            }
            files.push_back(ms_since(t0));
        }
        recvTotal = ms_since(all);
        ::close(fd);
    }
    const double pingMedian = quantile(pings, 0.5);
    state.counters["ping_median_ms"] = pingMedian;
    state.counters["ping_p99_ms"] = quantile(pings, 0.99);
    state.counters["recv20_ms"] = recvTotal;
    state.counters["recv_median_ms"] = quantile(files, 0.5);
    state.counters["ua_read_median_ms"] = reads.medianMs;
    const double ratio = reads.medianMs > 0 ? pingMedian / reads.medianMs : 0;
    state.counters["x_ua_read"] = ratio;
    std::printf("bench_command_port: Ping median %.3f ms, p99 %.3f ms; 20 Recv File of 1 KiB %.1f ms (median %.3f "
                "ms); OPC UA Read median %.3f ms (p90 %.3f ms)\n",
                pingMedian, quantile(pings, 0.99), recvTotal, quantile(files, 0.5), reads.medianMs, reads.p90Ms);
    benchfix::print_goal("bench_command_port", "ping median / OPC UA read median", ratio, benchfix::Goal::AtMost, 2);
    benchfix::print_goal("bench_command_port", "ping median ms", pingMedian, benchfix::Goal::AtMost, 1);
}

} // namespace

BENCHMARK(BM_CommandPortLatency)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
