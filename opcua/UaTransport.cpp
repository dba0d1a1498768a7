#include "opcua/UaTransport.h"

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

} // namespace k2200::opcua
