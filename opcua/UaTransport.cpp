#include "opcua/UaTransport.h"

#include <algorithm>
#include <cstdint>

#include "opcua/UaBinary.h"
#include "platform/ByteOrder.h"

namespace k2200::opcua {

MessageHeader read_message_header(std::string_view bytes) {
    MessageHeader h;
    if (bytes.size() < kMessageHeaderSize) throw DecodeError(Status::BadDecodingError, "short header");
    h.type[0] = bytes[0];
    h.type[1] = bytes[1];
    h.type[2] = bytes[2];
    h.chunk = bytes[3];
    h.size = plat::load_le<uint32_t>(bytes.data() + 4);
    return h;
}

Hello decode_hello(std::string_view message) {
    UaReader r(message.substr(kMessageHeaderSize));
    Hello h;
    h.protocolVersion = r.u32();
    h.receiveBufferSize = r.u32();
    h.sendBufferSize = r.u32();
    h.maxMessageSize = r.u32();
    h.maxChunkCount = r.u32();
    h.endpointUrl = r.string();
    if (h.endpointUrl.size() > kMaxEndpointUrlBytes)
        throw DecodeError(Status::BadTcpEndpointUrlInvalid, "endpoint URL too long");
    if (r.left() != 0) throw DecodeError(Status::BadDecodingError, "bytes after the Hello");
    return h;
}

std::string frame_chunk(const char type[3], char chunk, std::string_view body) {
    std::string out(type, 3);
    out.push_back(chunk);
    plat::append_le<uint32_t>(out, static_cast<uint32_t>(kMessageHeaderSize + body.size()));
    out.append(body);
    return out;
}

// not called by name in the programs: the client side of opc.tcp, spoken by the fuzz target and the benchmark
std::string encode_hello(const Hello& h) {
    UaWriter w;
    w.u32(h.protocolVersion);
    w.u32(h.receiveBufferSize);
    w.u32(h.sendBufferSize);
    w.u32(h.maxMessageSize);
    w.u32(h.maxChunkCount);
    w.string(h.endpointUrl);
    return frame_chunk("HEL", 'F', w.bytes());
}

std::string encode_acknowledge(const Acknowledge& a) {
    UaWriter w;
    w.u32(a.protocolVersion);
    w.u32(a.receiveBufferSize);
    w.u32(a.sendBufferSize);
    w.u32(a.maxMessageSize);
    w.u32(a.maxChunkCount);
    return frame_chunk("ACK", 'F', w.bytes());
}

// not called by name in the programs: the client side of opc.tcp, spoken by the fuzz target and the benchmark
Acknowledge decode_acknowledge(std::string_view message) {
    UaReader r(message.substr(kMessageHeaderSize));
    Acknowledge a;
    a.protocolVersion = r.u32();
    a.receiveBufferSize = r.u32();
    a.sendBufferSize = r.u32();
    a.maxMessageSize = r.u32();
    a.maxChunkCount = r.u32();
    return a;
}

std::string encode_error(StatusCode code, std::string_view reason) {
    UaWriter w;
    w.u32(code);
    w.string(reason);
    return frame_chunk("ERR", 'F', w.bytes());
}

void write_request_header(UaWriter& w, const NodeId& token, uint32_t handle, uint32_t timeoutHint) {
    w.nodeId(token);
    w.dateTime(0);
    w.u32(handle);
    w.u32(0);
    w.nullString();
    w.u32(timeoutHint);
    w.nodeId({});
    w.byte(0);
}

// not called by name in the programs: the client side of opc.tcp, spoken by the fuzz target and the benchmark
std::string encode_open_request(uint32_t channelId, uint32_t sequence, uint32_t requestId, uint32_t requestType,
                                uint32_t lifetimeMs) {
    UaWriter w;
    w.u32(channelId);
    w.string(kSecurityPolicyNone);
    w.i32(-1);
    w.i32(-1);
    w.u32(sequence);
    w.u32(requestId);
    w.nodeId(ns0(446));
    write_request_header(w, {}, requestId);
    w.u32(0);
    w.u32(requestType);
    w.u32(1); // security mode None
    w.i32(-1);
    w.u32(lifetimeMs);
    return frame_chunk("OPN", 'F', w.bytes());
}

// not called by name in the programs: the client side of opc.tcp, spoken by the fuzz target and the benchmark
StatusCode skip_response_header(UaReader& r) {
    (void)r.nodeId();
    (void)r.dateTime();
    (void)r.u32();
    const StatusCode result = r.u32();
    r.skipDiagnosticInfo();
    (void)r.stringArray();
    (void)r.extensionObject();
    return result;
}

// not called by name in the programs: the client side of opc.tcp, spoken by the fuzz target and the benchmark
std::string frame_message(const char type[3], uint32_t channelId, uint32_t tokenId, uint32_t& sequence,
                          uint32_t requestId, std::string_view body, size_t perChunk) {
    std::string out;
    perChunk = std::max<size_t>(perChunk, 1);
    const size_t n = std::max<size_t>(1, (body.size() + perChunk - 1) / perChunk);
    for (size_t i = 0; i < n; ++i) {
        UaWriter w;
        w.u32(channelId);
        w.u32(tokenId);
        w.u32(++sequence);
        w.u32(requestId);
        w.bytes().append(body.substr(std::min(body.size(), i * perChunk), perChunk));
        out += frame_chunk(type, i + 1 == n ? 'F' : 'C', w.bytes());
    }
    return out;
}

} // namespace k2200::opcua
