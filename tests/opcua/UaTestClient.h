#pragma once
// A client for driving the server without sockets: it frames requests,
// feeds them to a connection and takes the answers apart again. The same
// client also speaks over a loopback socket to a server run on the test's
// thread, whose passes it runs while it waits for an answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opcua/UaBinary.h"
#include "opcua/UaServer.h"
#include "opcua/UaTransport.h"
#include "platform/ByteOrder.h"
#include "tests/support/WaitBound.h"

namespace k2200::opcua::test {

inline std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

inline std::string unhex(std::string_view text) {
    std::string out;
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// One answer of the server: the message type, and for MSG/OPN the request id
// and the body after the security headers.
struct Answer {
    std::string type;
    uint32_t requestId = 0;
    std::string body;
    StatusCode error = 0; // ERR
    uint32_t typeId() const {
        UaReader r(body);
        return r.nodeId().numeric;
    }
    // The service result of the response header.
    StatusCode result() const {
        UaReader r(body);
        (void)r.nodeId();
        (void)r.dateTime();
        (void)r.u32();
        return r.u32();
    }
    // A reader positioned after the response header (it views this answer's bytes).
    UaReader fields() && = delete;
    UaReader fields() const& {
        UaReader r(body);
        skip_response_header(r);
        return r;
    }
};

// A Double variable under Objects named by the id's text, holding 0.
inline StatusCode add_double(Server& server, const NodeId& id) {
    VariableAttributes spec;
    spec.id = id;
    spec.browseName = {id.ns, id.text};
    spec.dataType = ns0(Id::Double);
    spec.value.hasValue = true;
    spec.value.value = Variant::scalar(TypeId::Double, 0.0);
    return server.addVariable(spec);
}

struct FakeClock {
    int64_t ms = 1'000'000;
    plat::FileTime wall = 133'000'000'000'000'000;
};

class Harness {
public:
    explicit Harness(ServerLimits limits = {}, std::shared_ptr<const AccessControl> access = nullptr) {
        ServerConfig config;
        config.limits = limits;
        config.accessControl = std::move(access);
        config.clockMs = [this] { return clock.ms; };
        config.wallClock = [this] { return clock.wall + clock.ms * 10'000; };
        config.logger = [this](LogLevel, const std::string& text) { log.push_back(text); };
        server = std::make_shared<Server>(config);
        connection = server->openConnection();
    }
    // A second client of the same server.
    explicit Harness(Harness& first) : server(first.server) { connection = server->openConnection(); }
    // A second client from a peer of its own (ServerConfig::peerShare).
    Harness(Harness& first, std::string_view share) : server(first.server) {
        connection = server->openConnection("127.0.0.1", share);
    }
    // A client over TCP from the loopback address `from` to `port`; `pump`
    // runs one pass of the server (none: the server has a thread of its own).
    Harness(uint16_t port, std::function<void()> pumpServer, const char* from = "127.0.0.1")
        : pump(std::move(pumpServer)) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, from, &a.sin_addr);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << from;
        a.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Harness() {
        if (fd >= 0) ::close(fd);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Feeds bytes and parses what came back (reassembling MSG chunks).
    std::vector<Answer> send(std::string_view bytes, uint64_t conn = 0) {
        if (fd >= 0) {
            EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        } else {
            server->receive(conn ? conn : connection, bytes);
        }
        return answers(conn);
    }
    // Over a socket: runs the server until at least one whole answer came or
    // the server closed the connection (only a hung server meets the suite's bound).
    void receiveSocket(bool untilClosed = false) {
        const auto limit = std::chrono::steady_clock::now() + testsupport::WaitBound();
        while (!closed && (untilClosed || !hasWholeAnswer())) {
            // Without a pump the server runs on a thread of its own: wait for its bytes.
            if (pump) pump();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, pump ? 0 : testsupport::WaitBoundMs()) > 0) {
                char buffer[65536];
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) closed = true;
                if (n > 0) pending.append(buffer, size_t(n));
            }
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << (untilClosed ? "the server did not close" : "no answer from the server");
                return;
            }
        }
    }
    bool hasWholeAnswer() const {
        std::string_view rest = pending;
        while (rest.size() >= 8) {
            const MessageHeader h = read_message_header(rest);
            if (rest.size() < h.size || h.size < 8) return false;
            if (h.chunk != 'C') return true;
            rest.remove_prefix(h.size);
        }
        return false;
    }
    std::vector<Answer> answers(uint64_t conn = 0) {
        if (fd >= 0) {
            receiveSocket();
        } else {
            pending += server->takeOutput(conn ? conn : connection);
        }
        std::vector<Answer> out;
        while (pending.size() >= 8) {
            const MessageHeader h = read_message_header(pending);
            if (pending.size() < h.size) break;
            const std::string chunk = pending.substr(0, h.size);
            pending.erase(0, h.size);
            UaReader r(std::string_view(chunk).substr(8));
            Answer a;
            a.type.assign(h.type, 3);
            if (a.type == "ERR") {
                a.error = r.u32();
                out.push_back(a);
                continue;
            }
            if (a.type == "ACK") {
                a.body = chunk;
                out.push_back(a);
                continue;
            }
            (void)r.u32();
            if (a.type == "OPN") {
                (void)r.string();
                (void)r.byteString();
                (void)r.byteString();
            } else {
                (void)r.u32();
            }
            (void)r.u32();
            a.requestId = r.u32();
            partialBody += std::string(r.rest());
            ++chunksSeen;
            if (h.chunk == 'F') {
                a.body = std::move(partialBody);
                partialBody.clear();
                out.push_back(std::move(a));
            }
        }
        return out;
    }

    static std::string helloBytes(uint32_t receive = 65536, uint32_t sendSize = 65536, uint32_t maxMessage = 0,
                                  uint32_t maxChunks = 0) {
        Hello h;
        h.receiveBufferSize = receive;
        h.sendBufferSize = sendSize;
        h.maxMessageSize = maxMessage;
        h.maxChunkCount = maxChunks;
        h.endpointUrl = "opc.tcp://testhost:4840";
        return encode_hello(h);
    }

    static void requestHeader(UaWriter& w, const NodeId& token, uint32_t handle, uint32_t timeoutHint = 0) {
        write_request_header(w, token, handle, timeoutHint);
    }

    std::string openBytes(uint32_t requestType = 0, uint32_t channel = 0) {
        const uint32_t seq = ++sequence;
        return encode_open_request(channel, seq, ++requestId, requestType, 600000);
    }

    // A service request's body: type id, request header, then the fields.
    std::string request(uint32_t type, const std::function<void(UaWriter&)>& fields, uint32_t timeoutHint = 0) {
        UaWriter w;
        w.nodeId(ns0(type));
        requestHeader(w, token, ++handle, timeoutHint);
        if (fields) fields(w);
        return w.take();
    }

    // Frames a message body as MSG chunks of at most `perChunk` body bytes.
    std::string msgBytes(std::string_view body, size_t perChunk = SIZE_MAX, const char* type = "MSG") {
        return frame_message(type, channelId, tokenId, sequence, ++requestId, body, perChunk);
    }

    // Sends one request and returns the one answer it must have.
    Answer call(uint32_t type, const std::function<void(UaWriter&)>& fields = nullptr) {
        auto got = send(msgBytes(request(type, fields)));
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Answer{} : got.front();
    }

    void openChannel(uint32_t receive = 65536) {
        auto ack = send(helloBytes(receive, 65536));
        ASSERT_EQ(ack.size(), 1u);
        ASSERT_EQ(ack[0].type, "ACK");
        auto opn = send(openBytes());
        ASSERT_EQ(opn.size(), 1u);
        ASSERT_EQ(opn[0].type, "OPN");
        UaReader r = opn[0].fields();
        (void)r.u32();
        channelId = r.u32();
        tokenId = r.u32();
    }

    void createSession() {
        Answer a = call(461, [](UaWriter& w) {
            w.nullString();
            w.nullString();
            w.localizedText({});
            w.u32(1);
            w.nullString();
            w.nullString();
            w.i32(-1);
            w.nullString();
            w.string("opc.tcp://testhost:4840");
            w.string("test");
            w.i32(-1);
            w.i32(-1);
            w.f64(60000);
            w.u32(0);
        });
        ASSERT_EQ(a.result(), Status::Good);
        UaReader r = a.fields();
        (void)r.nodeId();
        token = r.nodeId();
    }

    static void identityToken(UaWriter& w, const ExtensionObject& token) {
        w.nullString();
        w.i32(-1);
        w.i32(-1);
        w.i32(-1);
        w.extensionObject(token);
        w.nullString();
        w.i32(-1);
    }

    Answer activate(const ExtensionObject& identity = {}) {
        return call(467, [&](UaWriter& w) { identityToken(w, identity); });
    }

    void connect() {
        openChannel();
        createSession();
        ASSERT_EQ(activate().result(), Status::Good);
    }

    FakeClock clock;
    uint64_t connection = 0;
    int fd = -1;          // the socket, when the client speaks over TCP
    bool closed = false;  // the server closed it
    std::function<void()> pump;
    std::vector<std::string> log;
    std::string pending, partialBody;
    size_t chunksSeen = 0;
    uint32_t sequence = 0, requestId = 0, handle = 0, channelId = 0, tokenId = 0;
    NodeId token;
    // Last, so it goes first: its shutdown still logs through this object.
    std::shared_ptr<Server> server;
};

} // namespace k2200::opcua::test
