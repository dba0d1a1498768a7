// The memory of file transfers on the command port: 16 clients at once, each
// sending a file with Send File and then fetching one with Recv File, both at
// the block limit of 64 MiB, over loopback against a command server in this
// process. The clients make and check their bytes in pieces of 64 KiB (the
// CRC in a first pass over the generated content), so what grows is the
// server's.
//
// Counters: "peak_rss_above_idle_mb" (the resident peak while the transfers
// run, above the resident size of the idle server; goal under 64),
// "idle_rss_mb", "transfers" (done, of 32) and "mb_per_s" (bytes moved per
// second, both ways).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFixtures.h"
#include "online/OnlineMessage.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandServer.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"

namespace {

using namespace k2200::service;

constexpr int kClients = 16;
constexpr uint32_t kBlockLimit = 64u << 20;
constexpr size_t kPiece = 64 * 1024;
constexpr size_t kPathField = 1024;

// A status line of /proc/self/status, in kB.
long status_kb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, length, key) == 0) return std::stol(line.substr(length + 1));
    return -1;
}

// Lets the resident peak start again from the present size.
bool reset_peak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

void put_le32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

bool send_all(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool recv_all(int fd, void* data, size_t size) { return benchfix::RecvAll(fd, data, size); }

// One client: Send File of `content` bytes made from the pattern, then Recv
// File of `fetch`, checked against its CRC; true when both answered 0.
bool run_client(uint16_t port, int index, const std::vector<uint8_t>& pattern, uint64_t content,
                const std::string& fetch, uint64_t& moved) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return false;
    }
    // The request's head: command code and path field.
    std::vector<uint8_t> head(4 + kPathField, 0);
    put_le32(head.data(), 3);
    const std::string target = "Data/sent" + std::to_string(index) + ".bin";
    std::memcpy(head.data() + 4, target.data(), target.size());
    uint32_t crc = k2200::MessageCrc32Update(0, head.data(), head.size());
    for (uint64_t done = 0; done < content;) {
        const size_t n = size_t(std::min<uint64_t>(content - done, pattern.size()));
        crc = k2200::MessageCrc32Update(crc, pattern.data(), n);
        done += n;
    }
    uint8_t header[20];
    std::memcpy(header, "BROLT_SOCKET", 12);
    put_le32(header + 12, uint32_t(head.size() + content));
    put_le32(header + 16, crc);
    bool ok = send_all(fd, header, sizeof header) && send_all(fd, head.data(), head.size());
    for (uint64_t done = 0; ok && done < content;) {
        const size_t n = size_t(std::min<uint64_t>(content - done, pattern.size()));
        ok = send_all(fd, pattern.data(), n);
        done += n;
    }
    uint8_t answer[24];
    ok = ok && recv_all(fd, answer, sizeof answer) && answer[20] == 0;
    if (ok) moved += content;

    // Recv File, read in pieces and checked.
    std::fill(head.begin(), head.end(), 0);
    put_le32(head.data(), 4);
    std::memcpy(head.data() + 4, fetch.data(), fetch.size());
    put_le32(header + 12, uint32_t(head.size()));
    put_le32(header + 16, k2200::MessageCrc32(head.data(), head.size()));
    ok = ok && send_all(fd, header, sizeof header) && send_all(fd, head.data(), head.size());
    ok = ok && recv_all(fd, header, sizeof header);
    if (ok) {
        uint32_t length = 0, expected = 0;
        std::memcpy(&length, header + 12, 4);
        std::memcpy(&expected, header + 16, 4);
        std::vector<uint8_t> piece(kPiece);
        uint32_t got = 0;
        for (uint32_t left = length; ok && left > 0;) {
            const size_t n = std::min<size_t>(left, piece.size());
            ok = recv_all(fd, piece.data(), n);
            got = k2200::MessageCrc32Update(got, piece.data(), n);
            left -= uint32_t(n);
        }
        ok = ok && got == expected && length > 4;
        if (ok) moved += length - 4;
    }
    ::close(fd);
    return ok;
}

void BM_ParallelTransfers(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bench-transfers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Data");
    std::vector<uint8_t> pattern(kPiece);
    std::mt19937 generator(7);
    for (uint8_t& b : pattern) b = uint8_t(generator());
    // The file every client fetches, at the limit, written in pieces.
    const uint64_t fetchSize = kBlockLimit - 4;
    {
        std::ofstream out(root / "Data" / "fetch.bin", std::ios::binary);
        for (uint64_t done = 0; done < fetchSize; done += kPiece)
            out.write(reinterpret_cast<const char*>(pattern.data()),
                      std::streamsize(std::min<uint64_t>(kPiece, fetchSize - done)));
    }
    const ServicePaths paths = ServicePaths::ForRoot(root.string());
    ServiceSettings settings(paths.settingsFile);
    CommandContext context;
    context.paths = &paths;
    context.settings = &settings;
    CommandTable table;
    RegisterFileCommands(table, context);
    CommandServer server(table);
    CommandServer::Options options;
    options.port = 0;
    options.maxBlockBytes = kBlockLimit;
    options.maxClients = kClients;
    options.maxClientsPerPeer = kClients;
    if (server.Start(options) != 0) {
        state.SkipWithError("the command server did not start");
        return;
    }
    const uint64_t content = kBlockLimit - 4 - kPathField;

    double idleMb = 0, peakAboveMb = 0, mbPerS = 0;
    int transfers = 0;
    for (auto _ : state) {
        idleMb = double(status_kb("VmRSS:")) / 1024.0;
        const bool reset = reset_peak();
        std::atomic<int> done{0};
        std::atomic<uint64_t> moved{0};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                uint64_t bytes = 0;
                if (run_client(server.Port(), i, pattern, content, "Data/fetch.bin", bytes)) done += 2;
                moved += bytes;
            });
        for (auto& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peakMb = double(status_kb("VmHWM:")) / 1024.0;
        peakAboveMb = peakMb - idleMb;
        if (!reset) state.counters["peak_not_reset"] = 1;
        transfers = done.load();
        mbPerS = double(moved.load()) / (1 << 20) / seconds;
        for (int i = 0; i < kClients; ++i)
            std::filesystem::remove(root / "Data" / ("sent" + std::to_string(i) + ".bin"));
    }
    server.Stop();
    std::filesystem::remove_all(root);
    state.counters["peak_rss_above_idle_mb"] = peakAboveMb;
    state.counters["idle_rss_mb"] = idleMb;
    state.counters["transfers"] = transfers;
    state.counters["mb_per_s"] = mbPerS;
    if (transfers != 2 * kClients) state.SkipWithError("a transfer failed");
}

BENCHMARK(BM_ParallelTransfers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
