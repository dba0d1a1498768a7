// Publishing through the OPC UA server: one subscription of 1,000 monitored
// items on Double variables over loopback, every value written each cycle,
// and a client thread in the same process that keeps publish requests
// outstanding and drains the responses. The rate is value updates published
// per second, reported as a ratio ("x_socket") to writing the same encoded
// response bytes to a loopback socket that a thread drains, measured just
// before it in the same process.
//
// Reads from one node-opcua session (bench/opcua_reads.js: 100 values a
// request, one request after the other): first the stack alone, driven by a
// thread that waits on its sockets, then the service's OPC UA host with the
// service's own settings and an update cycle that writes the values; reported
// as reads a second, median latency and the host's rate as a ratio
// ("x_stack") to the stack alone.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

#include "bench/BenchFixtures.h"
#include "opcua/UaBinary.h"
#include "opcua/UaServer.h"
#include "opcua/UaTransport.h"
#include "server/host/ServiceSettings.h"
#include "server/ua/UaHost.h"
#include "system/process/Process.h"
#include "system/threads/WorkerThread.h"

namespace {

using namespace k2200::opcua;

// The variables get the ids 1 to 1000 in namespace 1, and the client subscribes by the same ids.
// The server's limits and the update targets are sized by this count too.
constexpr uint32_t kItems = 1000;
// The client sends this many publish requests up front and one more for each publish response, so
// the number outstanding stays the same.
constexpr int kOutstandingPublishes = 4;

int connect_loopback(uint16_t port) { return benchfix::ConnectLoopback(port, true, 100); }

bool send_all(int fd, std::string_view bytes) {
    // send may take only part of the bytes, so the loop drops what was sent and goes on.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads exactly n bytes unless the worker is told to stop.
bool read_exact(int fd, char* out, size_t n, WorkerThread& worker) {
    while (n > 0) {
        const ssize_t got = recv(fd, out, n, 0);
        if (got > 0) {
            out += got;
            // A result of 0 means the peer closed the connection. A negative one, such as an
            // expired receive timeout, is tried again while the worker should run, and the bytes
            // already read stay in place.
            n -= static_cast<size_t>(got);
        } else if (got == 0 || !worker.ShouldRun()) {
            return false;
        }
    }
    return true;
}

// The benchmark's client: opens a channel and session, subscribes to the
// items and counts the value updates in the publish responses.
struct Client {
    uint16_t port = 0;
    // The atomics are what the benchmark thread reads while the client thread runs; the plain
    // fields below belong to the client thread once it has started.
    std::atomic<uint64_t> updates{0};
    std::atomic<bool> ready{false};
    std::atomic<size_t> responseBytes{0};
    int fd = -1;
    uint32_t channel = 0, token = 0, sequence = 0, requestId = 0, handle = 0;
    NodeId session;

    // One whole message: the body after the security headers.
    bool read_message(WorkerThread& worker, std::string& body) {
        body.clear();
        size_t total = 0;
        for (;;) {
            char head[8];
            if (!read_exact(fd, head, 8, worker)) return false;
            const MessageHeader h = read_message_header(std::string_view(head, 8));
            std::string rest(h.size - 8, '\0');
            if (!read_exact(fd, rest.data(), rest.size(), worker)) return false;
            total += h.size;
            // The 8-byte message header is already read. An OPN chunk then has the channel id (4),
            // the policy's length (4) and text, two empty byte strings (8) and the sequence header
            // (8). Other chunks have channel id, token id, sequence number and request id, 16
            // bytes in all.
            const size_t skip = h.is("OPN") ? 4 + 4 + std::string_view(kSecurityPolicyNone).size() + 8 + 8 : 16;
            body.append(rest, skip);
            // A long message comes in several chunks. Their bodies are joined until the chunk
            // marked 'F', the final one.
            if (h.chunk == 'F') break;
        }
        // This is the size on the wire with all headers, and each message overwrites the last
        // one's.
        responseBytes = total;
        return true;
    }
    template <typename Fields>
    void request(uint32_t type, Fields fields) {
        // The fields callback writes only what follows the request header. The session id is still
        // null for the request that creates the session.
        UaWriter w;
        w.nodeId(ns0(type));
        write_request_header(w, session, ++handle);
        fields(w);
        send_all(fd, frame_message("MSG", channel, token, sequence, ++requestId, w.bytes()));
    }
    static UaReader after_header(const std::string& body) {
        // Reading starts at the body's first byte, so the result stands at the first field after
        // the response header, whatever another reader on the same body has consumed.
        UaReader r(body);
        skip_response_header(r);
        return r;
    }

    void run(WorkerThread& worker) {
        // The steps depend on each other: hello, secure channel, session, activation,
        // subscription, monitored items, then publishing. Each reply is read before the next
        // request goes out, since later requests need the ids from earlier replies. A failed read
        // ends the client with ready still false.
        fd = connect_loopback(port);
        if (fd < 0) return;
        Hello hello;
        hello.receiveBufferSize = hello.sendBufferSize = 1 << 16;
        hello.endpointUrl = "opc.tcp://127.0.0.1";
        send_all(fd, encode_hello(hello));
        // The acknowledge message has a fixed size: the 8-byte header and five 32-bit numbers, 28
        // bytes.
        char ack[28];
        if (!read_exact(fd, ack, sizeof ack, worker)) return;
        send_all(fd, encode_open_request(0, ++sequence, ++requestId, 0, 3600000));
        std::string body;
        if (!read_message(worker, body)) return;
        UaReader opn = after_header(body);
        (void)opn.u32();
        // The protocol version comes first and is dropped. Channel and token ids then go into each
        // later message.
        channel = opn.u32();
        token = opn.u32();
        request(461, [](UaWriter& w) {
            w.nullString(), w.nullString(), w.localizedText({}), w.u32(1), w.nullString(), w.nullString();
            w.i32(-1), w.nullString(), w.nullString(), w.string("bench"), w.i32(-1), w.i32(-1), w.f64(600000), w.u32(0);
        });
        if (!read_message(worker, body)) return;
        UaReader created = after_header(body);
        (void)created.nodeId();
        // The reply starts with two node ids. The second, the authentication token, is the one
        // that request headers must carry.
        session = created.nodeId();
        request(467, [](UaWriter& w) {
            w.nullString(), w.i32(-1), w.i32(-1), w.i32(-1), w.nodeId({}), w.byte(0), w.nullString(), w.i32(-1);
        });
        if (!read_message(worker, body)) return;
        // The interval asked for is 0, matching the minimum intervals of 0 that the benchmark sets
        // in the server's limits.
        request(787, [](UaWriter& w) { w.f64(0), w.u32(10000), w.u32(1000), w.u32(0), w.boolean(true), w.byte(0); });
        if (!read_message(worker, body)) return;
        const uint32_t sub = after_header(body).u32();
        request(751, [&](UaWriter& w) {
            w.u32(sub), w.u32(0), w.i32(kItems);
            for (uint32_t i = 0; i < kItems; ++i) {
                w.nodeId(NodeId(1, i + 1)), w.u32(13), w.nullString(), w.qualifiedName({});
                // The item's index serves as its client handle. A queue of one value is enough,
                // because the benchmark writes an item again only after the previous round of
                // updates was counted.
                w.u32(2), w.u32(i), w.f64(0), w.nodeId({}), w.byte(0), w.u32(1), w.boolean(true);
            }
        });
        if (!read_message(worker, body)) return;
        for (int i = 0; i < kOutstandingPublishes; ++i) request(826, [](UaWriter& w) { w.i32(0); });
        ready = true;
        while (worker.ShouldRun()) {
            if (!read_message(worker, body)) continue;
            UaReader r(body);
            // Replies of other types are passed over. The type is read with a reader of its own,
            // because after_header starts again from the beginning.
            if (r.nodeId() != ns0(829)) continue;
            UaReader p = after_header(body);
            const uint32_t subId = p.u32();
            (void)p.u32Array();
            (void)p.boolean();
            const uint32_t seq = p.u32();
            (void)p.dateTime();
            const uint32_t notes = p.arrayLength();
            uint64_t n = 0;
            for (uint32_t i = 0; i < notes; ++i) {
                const ExtensionObject e = p.extensionObject();
                UaReader d(e.body);
                // Each notification body begins with its array of changed items, so the array's
                // length is the number of updates and the values need no decoding. One
                // notification with 1000 items adds 1000; a keep-alive has no notifications and
                // adds 0.
                n += d.arrayLength();
            }
            request(826, [&](UaWriter& w) {
                // Only a message with notifications is acknowledged; a keep-alive has nothing to
                // acknowledge. The new request goes out before the updates are counted, so the
                // server's side sees the target reached only after the replacement was sent.
                w.i32(notes ? 1 : 0);
                if (notes) w.u32(subId), w.u32(seq);
            });
            updates += n;
        }
        ::close(fd);
    }
};

// It stays 0 when the socket benchmark was filtered out, and the publishing benchmark then leaves
// out its ratio.
double g_socketRate = 0.0;
// This starting size holds only until a publishing run stores the size it measured.
size_t g_responseBytes = 30000;

void BM_LoopbackSocket(benchmark::State& state) {
    // A TCP loopback pair, as the server's clients have.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const int writer = connect_loopback(ntohs(a.sin_port));
    const int reader = accept(listener, nullptr, nullptr);
    ::close(listener);
    // The 100 ms receive timeout lets the drain thread look at ShouldRun again when no data comes;
    // without it, recv could block past the stop request.
    timeval tv{0, 100000};
    setsockopt(reader, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::atomic<uint64_t> received{0};
    WorkerThread drain;
    drain.Start([&] {
        char buffer[65536];
        while (drain.ShouldRun()) {
            const ssize_t n = recv(reader, buffer, sizeof buffer, 0);
            if (n > 0) received += static_cast<uint64_t>(n);
        }
    });
    const std::string message(g_responseBytes, '\x5A');
    uint64_t sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        send_all(writer, message);
        sent += message.size();
        // An iteration ends when the reader has counted every byte sent so far, so one message at
        // a time is under way, like one publishing cycle.
        while (received.load() < sent) {
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One message stands for a whole response of kItems updates, which puts this rate in the same
    // unit as the publishing rate.
    g_socketRate = static_cast<double>(state.iterations()) * kItems / seconds;
    state.counters["updates_per_s"] = g_socketRate;
    drain.Stop(1000);
    ::close(writer), ::close(reader);
}

void BM_PublishThousandItems(benchmark::State& state) {
    ServerConfig config;
    config.port = 0;
    config.limits.minPublishingIntervalMs = 0;
    config.limits.minSamplingIntervalMs = 0;
    // With these limits one request can create all items and one response can carry all their
    // updates.
    config.limits.maxMonitoredItemsPerSubscription = kItems;
    config.limits.maxNotificationsPerPublish = kItems;
    config.limits.maxOperationsPerRequest = kItems;
    Server server(config);
    for (uint32_t i = 0; i < kItems; ++i) {
        VariableAttributes spec;
        spec.id = NodeId(1, i + 1);
        spec.browseName = {1, "V" + std::to_string(i)};
        spec.dataType = ns0(Id::Double);
        spec.value.hasValue = true;
        spec.value.value = Variant::scalar(TypeId::Double, 0.0);
        server.addVariable(spec);
    }
    if (server.start() != Status::Good) return state.SkipWithError("cannot listen");
    Client client;
    client.port = server.port();
    WorkerThread thread;
    thread.Start([&] { client.run(thread); });
    // The server has no thread of its own here: it works only inside iterate, so each wait for the
    // client must also drive it. The wait gives up after 10 seconds.
    auto waitFor = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            server.iterate();
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    };
    if (!waitFor([&] { return client.ready.load(); })) {
        thread.Stop(1000);
        return state.SkipWithError("the client did not subscribe");
    }
    // The initial values first.
    waitFor([&] { return client.updates.load() >= kItems; });
    // The target starts from the updates really counted, so the initial values are not taken for
    // results of the first cycle.
    uint64_t target = client.updates.load();
    double value = 1.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DataValue v;
        for (uint32_t i = 0; i < kItems; ++i) {
            // Every item's value differs from its last one, so each write is a change to report:
            // the first cycle writes 1 to 1000, the second 1001 to 2000.
            v.value = Variant::scalar(TypeId::Double, value + i);
            server.writeValue(NodeId(1, i + 1), v);
        }
        value += kItems;
        target += kItems;
        if (!waitFor([&] { return client.updates.load() >= target; })) {
            state.SkipWithError("updates went missing");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(state.iterations()) * kItems / seconds;
    g_responseBytes = client.responseBytes.load();
    state.counters["updates_per_s"] = rate;
    state.counters["response_bytes"] = static_cast<double>(g_responseBytes);
    if (g_socketRate > 0.0) state.counters["x_socket"] = rate / g_socketRate;
    // The stop is only requested at first, and the server keeps running until the client thread
    // has ended, so a client still waiting for a reply can get it.
    thread.RequestStop();
    while (thread.IsThreadAlive()) server.iterate();
    thread.Stop(1000);
    server.shutdown();
}

// ---- reads from node-opcua

constexpr uint32_t kReadValues = 100;
constexpr double kReadSeconds = 5.0;

struct ReadRun {
    bool ok = false;
    std::string error;
    double readsPerSecond = 0, medianMs = 0, p90Ms = 0;
};

void add_read_values(k2200::opcua::Server& server) {
    for (uint32_t i = 0; i < kReadValues; ++i) {
        VariableAttributes spec;
        spec.id = NodeId(1, i + 1);
        spec.browseName = {1, "R" + std::to_string(i)};
        spec.dataType = ns0(Id::Double);
        spec.value.hasValue = true;
        spec.value.value = Variant::scalar(TypeId::Double, double(i));
        server.addVariable(spec);
    }
}

// Runs the node-opcua read client against the port and reads its result line.
ReadRun run_reads(uint16_t port) {
    ReadRun run;
    // The process id in the name keeps benchmarks running at the same time from sharing a result
    // file.
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() / ("bench_opcua_reads_" + std::to_string(::getpid()));
    ::utils::ChildProcess node;
    if (node.Spawn({"node", K2200_SOURCE_DIR "/bench/opcua_reads.js", "opc.tcp://127.0.0.1:" + std::to_string(port),
                    std::to_string(kReadSeconds), "1", result.string()}) != 0) {
        run.error = "node cannot be started";
        return run;
    }
    const bool ended = node.Wait(120000) == ::utils::ChildProcess::WaitResult::Exited;
    // A client that did not exit in time, or has no exit code, counts as -1 and so as failed.
    const int code = ended && node.ExitCode() ? *node.ExitCode() : -1;
    std::ifstream in(result);
    uint64_t reads = 0;
    double seconds = 0;
    // The result holds reads, seconds, median and 90th percentile in this order. Refusing zero
    // seconds also protects the division below.
    if (code != 0 || !(in >> reads >> seconds >> run.medianMs >> run.p90Ms) || seconds <= 0) {
        run.error = code == 77 ? "node-opcua is not installed (scripts/setup)" : "the read client failed";
    } else {
        run.ok = true;
        run.readsPerSecond = double(reads) / seconds;
    }
    std::filesystem::remove(result);
    return run;
}

void report(benchmark::State& state, const ReadRun& run) {
    state.counters["reads_per_s"] = run.readsPerSecond;
    state.counters["median_ms"] = run.medianMs;
    state.counters["p90_ms"] = run.p90Ms;
}

double g_stackReads = 0.0;

void BM_ReadsStackAlone(benchmark::State& state) {
    ServerConfig config;
    config.port = 0;
    config.bindAddress = "127.0.0.1";
    Server server(config);
    add_read_values(server);
    if (server.start() != Status::Good) return state.SkipWithError("cannot listen");
    WorkerThread loop;
    loop.Start([&] {
        while (loop.ShouldRun()) {
            // The bounded wait returns even without traffic, so the loop notices a stop request.
            server.wait(50);
            server.iterate();
        }
    });
    ReadRun run;
    for (auto _ : state) run = run_reads(server.port());
    loop.Stop(5000);
    server.shutdown();
    if (!run.ok) return state.SkipWithError(run.error.c_str());
    g_stackReads = run.readsPerSecond;
    report(state, run);
}

void BM_ReadsThroughUaHost(benchmark::State& state) {
    using namespace k2200::service;
    // The service's own settings: its defaults, as an installation without a settings file has them.
    ServiceSettings settings("/nonexistent/Pellion.ini");
    UaHost::Options options = UaHostOptions(settings, "");
    options.port = 0;
    // The update cycle needs the host, which is built from the options that hold the cycle. The
    // pointer is filled in before Start, and it is declared before the host so that it outlives
    // it.
    UaHost* self = nullptr;
    double next = 0;
    // The update cycle writes every value, as the data server publishes readings.
    options.updateCycle = [&] {
        // The host's lock is held for the whole round of writes, as it is when the variables are
        // added.
        std::lock_guard<std::recursive_mutex> hold(self->Lock());
        DataValue v;
        for (uint32_t i = 0; i < kReadValues; ++i) {
            v.value = Variant::scalar(TypeId::Double, next + i);
            self->Server().writeValue(NodeId(1, i + 1), v);
        }
        next += kReadValues;
    };
    UaHost host(options);
    self = &host;
    {
        std::lock_guard<std::recursive_mutex> hold(host.Lock());
        add_read_values(host.Server());
    }
    host.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The port reads 0 until the host listens, so it is polled for up to 10 seconds.
    while (host.Port() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (host.Port() == 0) {
        host.Stop();
        return state.SkipWithError("the host did not listen");
    }
    ReadRun run;
    for (auto _ : state) run = run_reads(host.Port());
    host.Stop();
    if (!run.ok) return state.SkipWithError(run.error.c_str());
    report(state, run);
    state.counters["update_rate_ms"] = settings.GetUaUpdateRateMS();
    if (g_stackReads > 0) state.counters["x_stack"] = run.readsPerSecond / g_stackReads;
}

// A first publishing run measures the response size that the socket baseline sends.
void BM_ResponseSize(benchmark::State& state) { BM_PublishThousandItems(state); }

} // namespace

// The order of registration matters: this run stores the response size, the socket run sends that
// many bytes and stores its rate, and the publishing run divides by it. Real time is used because
// much of the work happens in other threads.
BENCHMARK(BM_ResponseSize)->Iterations(20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopbackSocket)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishThousandItems)->UseRealTime()->Unit(benchmark::kMicrosecond);
// This must run before the host benchmark, which divides by the rate stored here.
BENCHMARK(BM_ReadsStackAlone)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadsThroughUaHost)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
