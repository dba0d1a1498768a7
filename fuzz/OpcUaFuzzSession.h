#pragma once
// The OPC UA message target's fixed start: a server with a fake clock and
// repeatable session tokens, and the bytes that bring a connection to a stage
// (after Hello, after OpenSecureChannel, with an activated session). The
// target and its seed maker share it, so the seeds' sequence numbers and
// session token match what the target set up.
#include <cstdint>
#include <memory>
#include <string>

#include "opcua/UaBinary.h"
#include "opcua/UaServer.h"
#include "opcua/UaTransport.h"

namespace fuzz::opcua {

using namespace k2200::opcua;

enum Stage : uint8_t { kRaw = 0, kAfterHello = 1, kAfterOpen = 2, kInSession = 3, kOneValue = 4, kStages = 5 };

inline NodeId session_token() { return NodeId::bytes(0, std::string(32, 'k')); }

struct Clock {
    int64_t ms = 1'000'000;
};

inline std::unique_ptr<Server> make_server(Clock& clock) {
    ServerConfig config;
    config.clockMs = [&clock] { return clock.ms; };
    config.wallClock = [&clock] { return 133'000'000'000'000'000 + clock.ms * 10'000; };
    config.randomBytes = [](size_t n) { return std::string(n, 'k'); };
    config.limits.maxMessageSize = 1 << 16;
    config.limits.maxChunkCount = 16;
    config.limits.receiveBufferSize = config.limits.sendBufferSize = 8192;
    // Small shares, so that inputs reach the caps.
    config.limits.maxSessionsPerPeer = 2;
    config.limits.maxSubscriptionsPerSession = 4;
    config.limits.maxMonitoredItems = 16;
    config.limits.maxMonitoredItemsPerPeer = 8;
    config.limits.maxMonitoredItemsPerSession = 6;
    return std::make_unique<Server>(config);
}

// A service request: type id, request header with the session token, fields.
template <typename Fields>
std::string request(uint32_t type, uint32_t handle, Fields fields) {
    UaWriter w;
    w.nodeId(ns0(type));
    write_request_header(w, session_token(), handle);
    fields(w);
    return w.take();
}

// Sequence numbers and request ids of the messages that follow a stage's
// start: each stage's start uses one per message.
struct Counters {
    uint32_t sequence = 0, requestId = 0;
};

inline std::string msg(Counters& c, const std::string& body, size_t perChunk = SIZE_MAX) {
    return frame_message("MSG", 1, 1, c.sequence, ++c.requestId, body, perChunk);
}

inline std::string stage_start(Stage stage, Counters& c) {
    std::string out;
    if (stage == kRaw || stage == kOneValue) return out;
    Hello hello;
    hello.receiveBufferSize = hello.sendBufferSize = 8192;
    hello.endpointUrl = "opc.tcp://localhost:4840";
    out += encode_hello(hello);
    if (stage == kAfterHello) return out;
    out += encode_open_request(0, ++c.sequence, ++c.requestId, 0, 600000);
    if (stage == kAfterOpen) return out;
    out += msg(c, request(461, 1, [](UaWriter& w) {
                   w.nullString(), w.nullString(), w.localizedText({}), w.u32(1), w.nullString(), w.nullString();
                   w.i32(-1), w.nullString(), w.nullString(), w.string("fuzz"), w.i32(-1), w.i32(-1);
                   w.f64(60000), w.u32(0);
               }));
    out += msg(c, request(467, 2, [](UaWriter& w) {
                   w.nullString(), w.i32(-1), w.i32(-1), w.i32(-1);
                   w.nodeId({}), w.byte(0); // anonymous
                   w.nullString(), w.i32(-1);
               }));
    return out;
}

} // namespace fuzz::opcua
