#pragma once
// The framing of opc.tcp: the eight-byte message header, Hello/Acknowledge/
// Error, and the headers of secure-conversation chunks (security policy None).
#include <cstdint>
#include <string>
#include <string_view>

#include "opcua/UaTypes.h"

namespace k2200::opcua {

constexpr size_t kMessageHeaderSize = 8;
// Channel id, token id, sequence number and request id after the header.
constexpr size_t kSymmetricHeaderSize = kMessageHeaderSize + 4 + 4 + 8;
constexpr uint32_t kMinBufferSize = 8192;
constexpr uint32_t kMaxEndpointUrlBytes = 4096;
constexpr const char* kSecurityPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

struct MessageHeader {
    char type[3] = {0, 0, 0};
    char chunk = 0;
    uint32_t size = 0;
    bool is(const char* t) const { return type[0] == t[0] && type[1] == t[1] && type[2] == t[2]; }
};

// Reads the header at the start of `bytes` (at least eight bytes).
MessageHeader read_message_header(std::string_view bytes);

struct Hello {
    uint32_t protocolVersion = 0, receiveBufferSize = 0, sendBufferSize = 0, maxMessageSize = 0, maxChunkCount = 0;
    std::string endpointUrl;
};

// Decodes a whole HEL message (header included); throws DecodeError.
Hello decode_hello(std::string_view message);
std::string encode_hello(const Hello& hello);

struct Acknowledge {
    uint32_t protocolVersion = 0, receiveBufferSize = 0, sendBufferSize = 0, maxMessageSize = 0, maxChunkCount = 0;
};
std::string encode_acknowledge(const Acknowledge& ack);
Acknowledge decode_acknowledge(std::string_view message);
std::string encode_error(StatusCode code, std::string_view reason);

// Frames one chunk: header, then `body` (which starts with the channel id);
// the size field covers the whole chunk.
std::string frame_chunk(const char type[3], char chunk, std::string_view body);

// The client's side of the framing, for the tests, the benchmark's client and
// the fuzz seeds: a request header, an OpenSecureChannel request, and a
// message body framed as chunks of at most `perChunk` body bytes (each chunk
// takes the next sequence number).
class UaWriter;
void write_request_header(UaWriter& w, const NodeId& token, uint32_t handle, uint32_t timeoutHint = 0);
std::string encode_open_request(uint32_t channelId, uint32_t sequence, uint32_t requestId, uint32_t requestType,
                                uint32_t lifetimeMs);
// Reads past a response's type id and header; returns the service result.
class UaReader;
StatusCode skip_response_header(UaReader& r);
std::string frame_message(const char type[3], uint32_t channelId, uint32_t tokenId, uint32_t& sequence,
                          uint32_t requestId, std::string_view body, size_t perChunk = SIZE_MAX);

} // namespace k2200::opcua
