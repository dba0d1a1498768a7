// Stored readings of one online cell on their whole way to the service: the
// cell's copy of each reading, the regulator in all-readings mode, the queue
// (file packets as the engine build runs it, or memory packets) and the
// protocol server, drained by a client on 127.0.0.1 with CMD_SEND and
// CMD_ACK. The baseline sends the same record bytes through a plain connected
// 127.0.0.1 socket pair in the same process. BM_OnlinePathVsSocket reports
// the path's readings per second as a ratio to that baseline ("x_socket";
// well below 0.2 points to a needless copy or lock).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "bench/BenchFixtures.h"
#include "core/buffers/LineBuffers.h"
#include "core/records/ProjectItem.h"
#include "online/OnlineCell.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/regulator/CellRegulator.h"
#include "online/server/OnlineServerFn.h"

namespace {

using namespace k2200;

constexpr int kReadings = 2000;
constexpr uint32_t kLines = 800;  // a spectrum reading of a few kB
constexpr uint32_t kId = 9;


int connect_to(uint16_t port) {
    const int fd = benchfix::ConnectLoopback(port, true, 0);
    if (fd < 0) std::abort();
    return fd;
}

void read_exactly(int fd, uint8_t* p, size_t n) {
    if (!benchfix::RecvAll(fd, p, n)) std::abort();
}

void send_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) std::abort();
        p += sent;
        n -= static_cast<size_t>(sent);
    }
}

std::array<uint8_t, 32> request(uint8_t command) {
    std::array<uint8_t, 32> h{};
    std::memcpy(h.data(), "BROLT", 5);
    h[5] = command;
    for (int i = 0; i < 31; ++i) h[31] ^= h[i];
    return h;
}

// The service's side: CMD_SEND and CMD_ACK until count records came.
void drain(uint16_t port, int count) {
    const int fd = connect_to(port);
    const auto send = request(1), ack = request(2);
    std::vector<uint8_t> payload;
    int records = 0;
    while (records < count) {
        uint8_t answer[32];
        send_all(fd, send.data(), send.size());
        read_exactly(fd, answer, sizeof answer);
        uint32_t length = 0;
        std::memcpy(&length, answer + 19, 4);
        if (length == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        payload.resize(length);
        read_exactly(fd, payload.data(), length);
        for (size_t pos = 0; pos + 4 <= payload.size();) {
            uint32_t rest = 0;
            std::memcpy(&rest, payload.data() + pos, 4);
            pos += 4 + rest;
            ++records;
        }
        send_all(fd, ack.data(), ack.size());
        read_exactly(fd, answer, sizeof answer);
    }
    ::close(fd);
}

struct Path : benchfix::TempFolder {
    explicit Path(bool files) {
        online_queue_cfg().optimalPacket = 4 << 20;
        online_queue_cfg().memoryPackets = 4;
        online_queue_cfg().filePackets = 16;
        k2200_item item;
        make_default_measurement_item(item);
        item.id = kId;
        item.Cell().typeParam.SetType(DataType::Spec, 0, true);
        buffer.SetItem(item);
        buffer.Allocate(kLines);
        for (uint32_t i = 0; i < kLines; ++i) buffer.Spectrum()[i] = 0.01 * i;
        data = std::make_unique<OnlineData>(&buffer);
        CurrentOnlineQueue().Set(std::make_shared<OnlineQueue>(files, (dir / "queue").string()));
        RegulatorSettings settings;
        settings.everyReading = true;
        settings.minimum = {1e9};
        regulator = std::make_unique<CellRegulator>(*data, nullptr, nullptr, settings);
        server = std::make_unique<OnlineServerTcp>("0", cells, commands);
    }
    ~Path() {
        server.reset();
        CurrentOnlineQueue().Set(nullptr);
        online_queue_cfg().SetDefaults();
    }
    // kReadings readings through the whole path; returns when the client has all.
    void Run() {
        std::thread client([this] { drain(server->BoundPort(), kReadings); });
        for (int i = 0; i < kReadings; ++i) {
            MeasHeader h;
            h.itemId = kId;
            h.startTime = h.timeStamp = time += plat::kTicksPerSecond;
            h.avgCount = 1;
            h.valueCount = kLines;
            {
                std::lock_guard guard(buffer.Mutex());
                buffer.StoreRecord(h, false, false);
            }
            data->TakeReading();
            regulator->CheckReading();
        }
        client.join();
    }
    size_t RecordSize() const { return regulator->SnapshotPacket().size(); }

    FinalBuffer<DataBufferSpec> buffer;
    std::unique_ptr<OnlineData> data;
    std::unique_ptr<CellRegulator> regulator;
    std::map<uint32_t, OnlineCell*> cells;
    NoCellsCmdsListener commands;
    std::unique_ptr<OnlineServerTcp> server;
    plat::FileTime time = 133'000'000'000'000'000;
};

// The same records through a plain connected socket pair on 127.0.0.1.
double baseline_seconds(size_t recordSize, std::chrono::milliseconds least) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    const int client = connect_to(ntohs(a.sin_port));
    const int server = ::accept(listener, nullptr, nullptr);
    const std::vector<uint8_t> record(recordSize, 0x3C);
    std::vector<uint8_t> in(recordSize);
    const double seconds = benchfix::SecondsPerCall(
        [&] {
            std::thread writer([&] {
                for (int i = 0; i < kReadings; ++i) send_all(server, record.data(), record.size());
            });
            for (int i = 0; i < kReadings; ++i) read_exactly(client, in.data(), in.size());
            writer.join();
        },
        least);
    ::close(client);
    ::close(server);
    ::close(listener);
    return seconds;
}

} // namespace

static void BM_OnlinePathVsSocket(benchmark::State& state) {
    const bool files = state.range(0) != 0;
    const std::chrono::milliseconds least(1000);
    double pathSeconds = 0, socketSeconds = 0;
    size_t recordSize = 0;
    for (auto _ : state) {
        Path path(files);
        pathSeconds = benchfix::SecondsPerCall([&] { path.Run(); }, least);
        recordSize = path.RecordSize();
        socketSeconds = baseline_seconds(recordSize, least);
    }
    state.counters["readings_per_s"] = kReadings / pathSeconds;
    state.counters["x_socket"] = socketSeconds / pathSeconds;
    state.counters["record_bytes"] = static_cast<double>(recordSize);
    state.SetLabel(files ? "file packets" : "memory packets");
}

BENCHMARK(BM_OnlinePathVsSocket)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
