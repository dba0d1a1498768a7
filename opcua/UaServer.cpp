/*
 * Runs the server side of OPC UA over TCP, from raw bytes to services and back. Server is the
 * outer shell: Network feeds it bytes by connection id, and ServerState::receive() cuts them into
 * chunks, checks channel, token and sequence, and joins the chunks into one request. dispatch()
 * then finds the route for the request type, admit() checks the session it needs, and the service
 * writes a response that send() splits into chunks in the connection's `out`. Connections,
 * sessions, subscriptions and the address space live together in ServerState. Server::iterate()
 * alternates socket work and timers, so work that must wait, such as a delayed login, is resumed
 * from there and not by blocking.
 */
#include "opcua/UaServer.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "opcua/UaNetwork.h"
#include "opcua/UaServerState.h"
#include "opcua/UaTransport.h"
#include "platform/ByteOrder.h"
#include "platform/Memory.h"

namespace k2200::opcua {

namespace {

constexpr uint32_t kProtocolVersion = 0;
constexpr const char* kTransportProfile = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";
constexpr const char* kAnonymousPolicy = "anonymous";
constexpr const char* kUserNamePolicy = "username";

// Timeouts and delays are measured on the steady clock, so that setting the system time neither
// ends sessions early nor stretches a login pause. Timestamps in messages come from wallClock
// instead.
int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string random_bytes(size_t n) {
    static std::random_device device;
    std::string out(n, '\0');
    // The device yields an unsigned int per call, of which the low eight bits are used, so n bytes
    // cost n calls.
    for (char& c : out) c = static_cast<char>(device() & 0xFF);
    return out;
}

// Reads the header shared by the requests that dispatch() and handleOpen() decode. The encoding
// carries no field names, so fields that are not used must still be read, in this order, or the
// service would start decoding at the wrong byte. A truncated header throws DecodeError, which
// receive() turns into a closed connection.
RequestHeader read_request_header(UaReader& r) {
    RequestHeader h;
    h.authenticationToken = r.nodeId();
    (void)r.dateTime();
    h.requestHandle = r.u32();
    (void)r.u32();    // return diagnostics: none are returned
    (void)r.string(); // audit entry id
    h.timeoutHint = r.u32();
    (void)r.extensionObject();
    return h;
}

DataValue with_value(Variant v) {
    DataValue d;
    d.hasValue = true;
    d.value = std::move(v);
    return d;
}

DataValue bad_value(StatusCode code) {
    DataValue d;
    d.hasStatus = true;
    d.status = code;
    return d;
}

} // namespace

// Writes the header that must come directly after the response's type id and before any field of
// the service. The fixed values stand for absent diagnostics, a null string table and an empty
// extension object; they have to be written, since the receiver decodes by position.
void write_response_header(UaWriter& w, plat::FileTime now, uint32_t requestHandle, StatusCode result) {
    w.dateTime(now);
    w.u32(requestHandle);
    w.u32(result);
    w.byte(0);  // no diagnostics
    w.i32(-1);  // string table
    w.nodeId({}); // no additional header
    w.byte(0);
}

AttributeOperand read_operand(UaReader& r) {
    AttributeOperand o;
    o.node = r.nodeId();
    o.attribute = r.u32();
    o.indexRange = r.string();
    return o;
}

// The share tables take their limits from `config` and not from the moved-from parameter, so
// `config` has to be declared before them in the class. Hooks the caller left empty get their
// defaults before wallClock is first called; after this constructor the rest of the code calls
// them without a test.
ServerState::ServerState(ServerConfig c)
    : config(std::move(c)),
      sessionShares(config.limits.maxSessions, config.limits.maxSessionsPerPeer),
      subscriptionShares(config.limits.maxSubscriptions, config.limits.maxSubscriptionsPerPeer),
      itemShares(config.limits.maxMonitoredItems, config.limits.maxMonitoredItemsPerPeer,
                 config.limits.monitoredItemsHalfOfFree) {
    if (!config.clockMs) config.clockMs = steady_ms;
    if (!config.wallClock) config.wallClock = plat::filetime_now;
    if (!config.randomBytes) config.randomBytes = random_bytes;
    if (!config.accessControl) config.accessControl = std::make_shared<AccessControl>();
    startTime = config.wallClock();
    auto clock = config.wallClock;
    build_namespace_zero(space, config.application, config.namespaces, startTime, clock);
}

// ---- transport

void ServerState::logRefusal(const std::string& text) const {
    if (config.refusalLogger) {
        config.refusalLogger(text);
    } else {
        log(LogLevel::Warning, text);
    }
}

// Ends a connection with an error message to the peer. close() leaves `out` alone, so the message
// appended here is still collected by Server::takeOutput(). On a connection that is already closed
// it does nothing, which keeps a second failure from logging or answering twice.
void ServerState::fail(Connection& c, StatusCode code, const std::string& reason) {
    if (!c.open) return;
    logRefusal("connection " + std::to_string(c.id) + (c.peer.empty() ? "" : " from " + c.peer) + ": " + reason);
    c.out += encode_error(code, reason);
    close(c);
}

// Marks the connection closed and detaches its sessions, but leaves the record in `connections`,
// because callers up the stack still hold a reference to it. Server::takeOutput() or
// Server::closeConnection() removes the record later.
void ServerState::close(Connection& c) {
    if (!c.open) return;
    c.open = false;
    c.in.clear();
    c.partial.clear();
    // Activated sessions stay (a client may activate them again on a new
    // channel); their queued publish requests cannot be answered any more.
    // A session never activated ends with its channel, so that channels that
    // come and go cannot fill the session table.
    std::vector<uint32_t> unactivated;
    for (auto& [n, s] : sessions) {
        auto& q = s.publishQueue;
        q.erase(std::remove_if(q.begin(), q.end(), [&](const PendingPublish& p) { return p.connection == c.id; }),
                q.end());
        if (s.connection != c.id) continue;
        s.connection = 0;
        if (!s.activated) unactivated.push_back(n);
    }
    // closeSession() erases from `sessions`, so the numbers are collected first and the sessions
    // closed after the walk over the map.
    for (uint32_t n : unactivated) closeSession(sessions.at(n), true);
}

bool ServerState::hasActivatedSession(uint64_t connection) const {
    for (const auto& [n, s] : sessions)
        if (s.connection == connection && s.activated) return true;
    return false;
}

void ServerState::sessionLeft(uint64_t connection) {
    auto it = connections.find(connection);
    // Restarts the idle clock that makeRoom() compares, so a connection that has just lost its
    // activated session is not ranked by the time it was opened.
    if (it != connections.end()) it->second.sessionlessSinceMs = now();
}

// Closes one open connection without an activated session to free a place, the one that has been
// without a session longest: of two with sessionlessSinceMs 100 and 500, the first goes. An empty
// share admits connections of any peer, and `except` protects the newcomer, which is already in
// the table. Returns false when there is no candidate.
bool ServerState::makeRoom(std::string_view share, uint64_t except) {
    Connection* idlest = nullptr;
    for (auto& [id, c] : connections) {
        if (!c.open || id == except || (!share.empty() && c.share != share) || hasActivatedSession(id)) continue;
        if (!idlest || c.sessionlessSinceMs < idlest->sessionlessSinceMs) idlest = &c;
    }
    if (!idlest) return false;
    fail(*idlest, Status::BadTcpServerTooBusy, "closed for a new connection: no session activated");
    return true;
}

// Closes one session that is not at work, together with its subscriptions. An activated session
// that still has a channel is not a candidate. A session never activated goes before an activated
// one whatever their times: one last seen at 900 is taken before an activated one without channel
// last seen at 100. Among equals the smaller lastSeenMs goes.
bool ServerState::makeSessionRoom(std::string_view share) {
    Session* idlest = nullptr;
    for (auto& [n, s] : sessions) {
        if ((!share.empty() && s.share != share) || (s.activated && s.connection != 0)) continue;
        // Never activated ones first, as their channels do.
        if (!idlest || (!s.activated && idlest->activated) ||
            (s.activated == idlest->activated && s.lastSeenMs < idlest->lastSeenMs))
            idlest = &s;
    }
    if (!idlest) return false;
    logRefusal("session " + std::to_string(idlest->number) + " closed for a new one: " +
               (idlest->activated ? "without a channel" : "never activated"));
    closeSession(*idlest, true);
    return true;
}

size_t ServerState::sessionItems(const Session& s) const {
    size_t n = 0;
    for (const auto& [id, sub] : subscriptions)
        if (sub.session == s.number) n += sub.items.size();
    return n;
}

// Collects bytes until whole chunks are there and handles them one by one; one call may complete
// several chunks or none. Header errors are found from the first bytes, without waiting for the
// rest of the chunk. `open` is tested on each turn because handling a chunk may close the
// connection, which also empties `in`.
void ServerState::receive(Connection& c, std::string_view bytes) {
    if (!c.open) return;
    c.in.append(bytes);
    while (c.open && c.in.size() >= kMessageHeaderSize) {
        const MessageHeader h = read_message_header(c.in);
        const bool known = h.is("HEL") || h.is("OPN") || h.is("MSG") || h.is("CLO");
        if (!known) return fail(c, Status::BadTcpMessageTypeInvalid, "unknown message type");
        if (h.chunk != 'F' && h.chunk != 'C' && h.chunk != 'A')
            return fail(c, Status::BadTcpMessageTypeInvalid, "unknown chunk type");
        // One comparison covers both mistakes: a Hello when one was already accepted gives true ==
        // true, and any other message before the Hello gives false == false.
        if (h.is("HEL") == c.hello)
            return fail(c, Status::BadTcpMessageTypeInvalid, c.hello ? "a second Hello" : "no Hello first");
        const uint32_t limit = c.hello ? c.receiveBuffer : config.limits.receiveBufferSize;
        // The size is the sender's claim, so it is held against the limit before the code waits
        // for that many bytes. Before the Hello the configured buffer size applies, afterwards the
        // negotiated one.
        if (h.size > limit) return fail(c, Status::BadTcpMessageTooLarge, "chunk larger than the receive buffer");
        if (h.size < kMessageHeaderSize + 4) return fail(c, Status::BadTcpMessageTypeInvalid, "chunk too short");
        if (c.in.size() < h.size) break;
        // The chunk is copied out because the handlers work on views of it while close() may clear
        // `in` beneath them.
        const std::string chunk = c.in.substr(0, h.size);
        c.in.erase(0, h.size);
        try {
            handleChunk(c, chunk);
        } catch (const DecodeError& e) {
            fail(c, e.code(), e.what());
        }
    }
}

void ServerState::handleChunk(Connection& c, std::string_view chunk) {
    const MessageHeader h = read_message_header(chunk);
    if (h.is("HEL")) return handleHello(c, chunk);
    if (h.is("OPN")) return handleOpen(c, chunk);
    handleSymmetric(c, h.type, h.chunk, chunk);
}

// Fixes the limits of the connection. Setting `hello` is what lets receive() accept other message
// types, so it happens once the Hello has passed its checks; a refused one leaves the connection
// closed.
void ServerState::handleHello(Connection& c, std::string_view chunk) {
    if (read_message_header(chunk).chunk != 'F') return fail(c, Status::BadTcpMessageTypeInvalid, "Hello in chunks");
    const Hello hello = decode_hello(chunk);
    if (hello.receiveBufferSize < kMinBufferSize || hello.sendBufferSize < kMinBufferSize)
        return fail(c, Status::BadTcpNotEnoughResources, "buffers below 8192 bytes");
    c.hello = true;
    // The directions cross: what we receive is bounded by what the peer sends, and the reverse.
    // With a configured limit of 65536 and a peer sending at most 8192, receiveBuffer becomes
    // 8192, and receive() then refuses larger chunks.
    c.receiveBuffer = std::min(config.limits.receiveBufferSize, hello.sendBufferSize);
    c.sendBuffer = std::min(config.limits.sendBufferSize, hello.receiveBufferSize);
    c.peerMaxMessage = hello.maxMessageSize;
    c.peerMaxChunks = hello.maxChunkCount;
    c.endpointUrl = hello.endpointUrl;
    Acknowledge ack;
    ack.protocolVersion = kProtocolVersion;
    ack.receiveBufferSize = c.receiveBuffer;
    ack.sendBufferSize = c.sendBuffer;
    ack.maxMessageSize = config.limits.maxMessageSize;
    ack.maxChunkCount = config.limits.maxChunkCount;
    c.out += encode_acknowledge(ack);
}

namespace {
// Sequence numbers rise by one; they may wrap once past 4294966271.
bool sequence_follows(const std::optional<uint32_t>& last, uint32_t next) {
    if (!last) return true;
    if (next == *last + 1) return true;
    // After 4294966272 a restart at 5 is accepted, while after 4294966271 only 4294966272 would
    // do. A restart must land below 1024. With no number received yet, any first number is taken.
    return *last > 4294966271u && next < 1024;
}
} // namespace

// Opens a secure channel (request type 0) or renews its token (type 1). The sequence number is
// checked and stored here too, since these messages count in the same sequence as the symmetric
// ones. The response goes through send() with `open` set, which selects the longer header and
// forbids splitting.
void ServerState::handleOpen(Connection& c, std::string_view chunk) {
    if (read_message_header(chunk).chunk != 'F')
        return fail(c, Status::BadTcpMessageTypeInvalid, "OpenSecureChannel in chunks");
    UaReader r(chunk.substr(kMessageHeaderSize), config.limits.maxNestingDepth);
    const uint32_t channelId = r.u32();
    const std::string policy = r.string();
    (void)r.byteString(); // sender certificate
    (void)r.byteString(); // receiver thumbprint
    if (policy != kSecurityPolicyNone) return fail(c, Status::BadSecurityPolicyRejected, "security policy not served");
    const uint32_t sequence = r.u32();
    const uint32_t requestId = r.u32();
    if (!sequence_follows(c.lastReceivedSequence, sequence))
        return fail(c, Status::BadSequenceNumberInvalid, "sequence number out of order");
    c.lastReceivedSequence = sequence;
    const NodeId type = r.nodeId();
    if (type != ns0(Msg::OpenSecureChannel))
        return fail(c, Status::BadTcpMessageTypeInvalid, "not an OpenSecureChannel request");
    const RequestHeader header = read_request_header(r);
    (void)r.u32(); // client protocol version
    const uint32_t requestType = r.u32();
    const uint32_t securityMode = r.u32();
    (void)r.byteString(); // client nonce
    const uint32_t requestedLifetime = r.u32();
    if (requestType == 0) {
        if (c.channelId != 0) return fail(c, Status::BadTcpSecureChannelUnknown, "channel already open");
        c.channelId = nextChannelId++;
        // When the counter wraps, 0 is skipped, because a channelId of 0 marks a connection
        // without a channel.
        if (nextChannelId == 0) nextChannelId = 1;
        c.tokenId = 1;
    } else if (requestType == 1) {
        if (c.channelId == 0 || channelId != c.channelId)
            return fail(c, Status::BadTcpSecureChannelUnknown, "renewal of an unknown channel");
        // The old token stays valid next to the new one, as requests may already be under way with
        // it. handleSymmetric() ends it at the first message that carries the new token.
        c.previousTokenId = c.tokenId;
        ++c.tokenId;
    } else {
        return fail(c, Status::BadDecodingError, "unknown request type");
    }
    // Checked after the channel has its ids, because the fault is sent as an ordinary message that
    // carries them. close() keeps the queued output, so the client still gets the reason.
    if (securityMode != 1) {
        sendFault(c, requestId, header.requestHandle, Status::BadSecurityModeRejected);
        return close(c);
    }
    const uint32_t lifetime =
        std::clamp(requestedLifetime, config.limits.minChannelLifetimeMs, config.limits.maxChannelLifetimeMs);
    // A client renews at 75 % of the lifetime; the token holds a quarter longer.
    c.tokenExpiresMs = now() + static_cast<int64_t>(lifetime) * 5 / 4;
    UaWriter w;
    w.nodeId(ns0(Msg::OpenSecureChannel + Msg::kResponseOffset));
    write_response_header(w, wallNow(), header.requestHandle, Status::Good);
    w.u32(kProtocolVersion);
    w.u32(c.channelId);
    w.u32(c.tokenId);
    w.dateTime(wallNow());
    w.u32(lifetime);
    w.byteString("");
    send(c, requestId, w.take(), header.requestHandle, true);
}

// Checks a chunk against channel, token and sequence, then adds its body to the request being
// assembled. A request goes to dispatch() once its 'F' chunk has arrived; 'A' throws away what was
// collected so far.
void ServerState::handleSymmetric(Connection& c, const char type[3], char chunkType, std::string_view chunk) {
    if (c.channelId == 0) return fail(c, Status::BadTcpSecureChannelUnknown, "no secure channel open");
    UaReader r(chunk.substr(kMessageHeaderSize));
    const uint32_t channelId = r.u32();
    const uint32_t tokenId = r.u32();
    if (channelId != c.channelId) return fail(c, Status::BadTcpSecureChannelUnknown, "unknown secure channel");
    if (tokenId == c.tokenId) {
        // A previousTokenId of 0 means there is no older token; this is why a tokenId of 0 is
        // refused separately below and cannot match it.
        c.previousTokenId = 0; // the client uses the renewed token: the old one ends
    } else if (tokenId == 0 || tokenId != c.previousTokenId) {
        return fail(c, Status::BadSecureChannelTokenUnknown, "unknown security token");
    }
    const uint32_t sequence = r.u32();
    const uint32_t requestId = r.u32();
    if (!sequence_follows(c.lastReceivedSequence, sequence))
        return fail(c, Status::BadSequenceNumberInvalid, "sequence number out of order");
    c.lastReceivedSequence = sequence;
    if (type[0] == 'C' && type[1] == 'L' && type[2] == 'O') {
        log(LogLevel::Debug, "connection " + std::to_string(c.id) + ": secure channel closed by the client");
        return close(c);
    }
    const std::string_view body = r.rest();
    // There is one assembly buffer per connection, so the chunks of a request must follow each
    // other without another request between them.
    if (c.assembling && requestId != c.partialRequestId)
        return fail(c, Status::BadTcpMessageTypeInvalid, "chunks of two requests interleaved");
    if (chunkType == 'A') {
        c.assembling = c.discarding = false;
        c.partial.clear();
        c.partialChunks = 0;
        return;
    }
    if (!c.assembling) {
        c.assembling = true;
        c.discarding = false;
        c.partialRequestId = requestId;
        c.partialChunks = 0;
        c.partial.clear();
    }
    ++c.partialChunks;
    const auto& lim = config.limits;
    // Tested before the body is appended, so `partial` does not grow past maxMessageSize. A limit
    // of 0 switches that test off.
    if (!c.discarding && ((lim.maxChunkCount && c.partialChunks > lim.maxChunkCount) ||
                          (lim.maxMessageSize && c.partial.size() + body.size() > lim.maxMessageSize))) {
        // Answer once with the request's handle (when the first chunk held it)
        // and drop the rest of the request.
        uint32_t handle = 0;
        // `partial` holds the earlier chunks and not the current one. If the very first chunk is
        // too large it is empty, decoding throws, and the fault goes out with handle 0.
        try {
            UaReader head(c.partial);
            (void)head.nodeId();
            handle = read_request_header(head).requestHandle;
        } catch (const DecodeError&) {
        }
        sendFault(c, requestId, handle, Status::BadRequestTooLarge);
        // Further chunks of this request are still checked for token and sequence but their bodies
        // are dropped, until its 'F' or 'A' chunk ends the state. Without the flag each of them
        // would bring another fault.
        c.discarding = true;
        c.partial.clear();
    }
    if (!c.discarding) c.partial.append(body);
    if (chunkType == 'F') {
        const bool discarded = c.discarding;
        c.assembling = c.discarding = false;
        // The message is moved out and the assembly state reset before dispatch(), because a
        // service may close the connection, which clears `partial` while the reader still looks at
        // the message.
        std::string message = std::move(c.partial);
        c.partial.clear();
        if (!discarded) dispatch(c, requestId, message);
    }
}

// Splits an encoded message into chunks no larger than the peer accepts and appends them to `out`;
// nothing is written to a socket here. On a closed connection the message is dropped, so callers
// need not test for that.
void ServerState::send(Connection& c, uint32_t requestId, std::string message, uint32_t requestHandle, bool open) {
    if (!c.open) return;
    // The header of an open message has the channel id (4), the length and text of the policy, two
    // null byte strings (8), and the sequence number and request id (8). The sum must agree with
    // what the loop below writes, or chunks would exceed sendBuffer.
    const size_t headerSize = open ? kMessageHeaderSize + 4 + 4 + std::string_view(kSecurityPolicyNone).size() + 8 + 8
                                   : kSymmetricHeaderSize;
    const size_t perChunk = c.sendBuffer > headerSize ? c.sendBuffer - headerSize : 1;
    // Rounds up: 20000 bytes at 8168 per chunk give (20000 + 8167) / 8168 = 3 chunks, the last
    // with 3664 bytes. An empty message still makes one chunk.
    const size_t chunks = std::max<size_t>(1, (message.size() + perChunk - 1) / perChunk);
    if ((c.peerMaxMessage && message.size() > c.peerMaxMessage) || (c.peerMaxChunks && chunks > c.peerMaxChunks) ||
        (open && chunks > 1)) {
        // sendFault() comes back into this method. The size test ends that recursion after one
        // step, since a fault is shorter than 64 bytes and is sent whatever the peer's limits are.
        if (message.size() > 64) { // a fault always fits
            sendFault(c, requestId, requestHandle, Status::BadResponseTooLarge);
            return;
        }
    }
    for (size_t i = 0; i < chunks; ++i) {
        UaWriter w;
        w.u32(c.channelId);
        if (open) {
            w.string(kSecurityPolicyNone);
            w.i32(-1);
            w.i32(-1);
        } else {
            w.u32(c.tokenId);
        }
        // The number rises with each chunk, not with each message, and both header forms draw on
        // the same counter.
        w.u32(++c.sendSequence);
        w.u32(requestId);
        const size_t from = i * perChunk;
        w.bytes().append(message, from, std::min(perChunk, message.size() - from));
        c.out += frame_chunk(open ? "OPN" : "MSG", i + 1 == chunks ? 'F' : 'C', w.bytes());
    }
}

// Builds the answer of a failed request in a writer of its own, so whatever a service had already
// written into its response is left out.
void ServerState::sendFault(Connection& c, uint32_t requestId, uint32_t requestHandle, StatusCode code) {
    UaWriter w;
    w.nodeId(ns0(Msg::ServiceFault));
    write_response_header(w, wallNow(), requestHandle, code);
    send(c, requestId, w.take(), requestHandle);
}

// ---- services

std::string ServerState::endpointUrlFor(const Connection& c, const std::string& requested) const {
    // The endpoint carries the host the client used to reach us.
    const std::string* sources[] = {&requested, &c.endpointUrl};
    // The URL in the request is tried first, then the one from the Hello. A source without the
    // expected scheme or without a host is passed over, and the bind address serves as the last
    // resort.
    for (const std::string* url : sources) {
        const std::string prefix = "opc.tcp://";
        if (url->compare(0, prefix.size(), prefix) != 0) continue;
        std::string host = url->substr(prefix.size());
        host = host.substr(0, host.find('/'));
        if (!host.empty() && host.front() == '[') {
            // An IPv6 host contains colons, so it is cut after its bracket and not at the first
            // ':'. Without a closing bracket find() gives npos, npos + 1 wraps to 0, the host
            // becomes empty and the next source is tried.
            host = host.substr(0, host.find(']') + 1);
        } else {
            host = host.substr(0, host.find(':'));
        }
        if (host.empty()) continue;
        return prefix + host + ":" + std::to_string(config.port);
    }
    return "opc.tcp://" + config.bindAddress + ":" + std::to_string(config.port);
}

void ServerState::writeApplication(UaWriter& w, const std::string& url) const {
    const ApplicationInfo& app = config.application;
    w.string(app.applicationUri);
    w.string(app.productUri);
    w.localizedText({"", app.applicationName});
    w.u32(0); // Server
    w.nullString();
    w.nullString();
    w.stringArray({url}); // discovery URLs
}

// Writes an array of one endpoint. The same bytes are used by GetEndpoints and by the
// CreateSession response, so a change here shows in both. Fields are positional: one left out
// shifts everything the client reads after it.
void ServerState::writeEndpoints(UaWriter& w, const std::string& url) const {
    w.i32(1);
    w.string(url);
    writeApplication(w, url);
    w.i32(-1); // no certificate (null, not empty)
    w.u32(1);         // security mode None
    w.string(kSecurityPolicyNone);
    const bool anonymous = config.accessControl->allowAnonymous();
    // The count has to match the token policies written below: two when anonymous access is
    // allowed, otherwise the user name policy alone.
    w.i32(anonymous ? 2 : 1);
    if (anonymous) {
        w.string(kAnonymousPolicy);
        w.u32(0);
        w.nullString();
        w.nullString();
        w.nullString();
    }
    w.string(kUserNamePolicy);
    w.u32(1);
    w.nullString();
    w.nullString();
    w.string(kSecurityPolicyNone);
    w.string(kTransportProfile);
    w.byte(0);
}

// Finds the session by the token in the request header; the token was drawn at random when the
// session was created. The channel plays no part here, as admit() compares it separately.
Session* ServerState::sessionFor(const RequestHeader& h) {
    for (auto& [n, s] : sessions)
        if (s.authenticationToken == h.authenticationToken) return &s;
    return nullptr;
}

// Ends a session: its subscriptions are deleted or left without a session, its waiting publish
// requests are answered with a fault, and its place in the share table is given back. The
// reference `s` is dead afterwards, so a caller must not use it again.
void ServerState::closeSession(Session& s, bool deleteSubscriptions) {
    std::vector<uint32_t> owned;
    for (auto& [id, sub] : subscriptions)
        if (sub.session == s.number) owned.push_back(id);
    // The ids were collected first because deleting a subscription changes the map that was being
    // walked.
    for (uint32_t id : owned) {
        if (deleteSubscriptions) {
            deleteSubscription(id);
        } else {
            subscriptions[id].session = 0;
        }
    }
    for (PendingPublish& p : s.publishQueue) {
        auto it = connections.find(p.connection);
        if (it != connections.end()) sendFault(it->second, p.requestId, p.requestHandle, Status::BadSessionClosed);
    }
    log(LogLevel::Info, "session " + std::to_string(s.number) + " closed");
    // Copied before the erase, as `s` refers to the element that is about to go.
    const uint64_t connection = s.connection;
    const bool activated = s.activated;
    sessionShares.give(s.share);
    sessions.erase(s.number);
    if (connection != 0 && activated) sessionLeft(connection);
}

namespace {

void write_results_header(UaWriter& w, uint32_t count) { w.i32(static_cast<int32_t>(count)); }

// The four-byte continuation point id.
std::string continuation_bytes(uint32_t id) {
    std::string out;
    // Id 258 becomes the bytes 02 01 00 00; serviceBrowseNext() reads them back with the matching
    // little-endian load.
    plat::append_le<uint32_t>(out, id);
    return out;
}

} // namespace

// Returns an attribute as a DataValue, with failures as a status inside it, so that one bad
// operand does not fail the whole Read. `timestamps` selects 0 source, 1 server, 2 both, 3
// neither. Attributes that do not exist for the node's class give BadAttributeIdInvalid. The Value
// case returns on its own, since its timestamps come from the stored value; the others share the
// code at the end.
DataValue ServerState::readAttribute(const NodeId& id, uint32_t attribute, uint32_t timestamps) const {
    const Node* n = space.find(id);
    if (!n) return bad_value(Status::BadNodeIdUnknown);
    const NodeClass cls = n->nodeClass;
    const bool isVariable = cls == NodeClass::Variable;
    const bool isType = cls == NodeClass::ObjectType || cls == NodeClass::VariableType ||
                        cls == NodeClass::DataType || cls == NodeClass::ReferenceType;
    DataValue out;
    switch (static_cast<AttributeId>(attribute)) {
    case AttributeId::NodeId: out = with_value(Variant::scalar(TypeId::NodeId, n->id)); break;
    case AttributeId::NodeClass:
        out = with_value(Variant::scalar<int32_t>(TypeId::Int32, static_cast<int32_t>(cls)));
        break;
    case AttributeId::BrowseName: out = with_value(Variant::scalar(TypeId::QualifiedName, n->browseName)); break;
    case AttributeId::DisplayName: out = with_value(Variant::scalar(TypeId::LocalizedText, n->displayName)); break;
    case AttributeId::Description: out = with_value(Variant::scalar(TypeId::LocalizedText, n->description)); break;
    case AttributeId::WriteMask:
    case AttributeId::UserWriteMask: out = with_value(Variant::scalar(TypeId::UInt32, n->writeMask)); break;
    case AttributeId::IsAbstract:
        if (!isType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Boolean, n->isAbstract));
        break;
    case AttributeId::Symmetric:
        if (cls != NodeClass::ReferenceType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Boolean, n->symmetric));
        break;
    case AttributeId::InverseName:
        if (cls != NodeClass::ReferenceType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::LocalizedText, n->inverseName));
        break;
    case AttributeId::EventNotifier:
        if (cls != NodeClass::Object) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Byte, n->eventNotifier));
        break;
    case AttributeId::Value:
        if (!isVariable && cls != NodeClass::VariableType) return bad_value(Status::BadAttributeIdInvalid);
        // The access level is tested for variables alone, as a variable type has a value but no
        // access level that is served.
        if (isVariable && !(n->accessLevel & kAccessRead)) return bad_value(Status::BadNotReadable);
        // A dynamic value is computed by its function on this read; the stored value is not looked
        // at.
        out = n->dynamicValue ? n->dynamicValue() : n->value;
        if (!out.hasValue && !out.hasStatus) {
            out.hasValue = true; // a variable never written reads as an empty value
        }
        out.hasSourceTimestamp = out.hasSourceTimestamp && (timestamps == 0 || timestamps == 2);
        // Depends on the line before: picoseconds without their timestamp would have no meaning,
        // so they go when the timestamp goes.
        out.hasSourcePicoseconds = out.hasSourcePicoseconds && out.hasSourceTimestamp;
        if (timestamps == 1 || timestamps == 2) {
            out.hasServerTimestamp = true;
            // A computed value, or a stored one without a server time, is stamped with the present
            // time. Otherwise the time of the last write or confirmation is reported.
            out.serverTimestamp = n->dynamicValue || !n->value.hasServerTimestamp ? wallNow() : n->value.serverTimestamp;
        } else {
            out.hasServerTimestamp = false;
        }
        out.hasServerPicoseconds = false;
        // Good is what an absent status means, so it is not sent.
        if (out.status == Status::Good) out.hasStatus = false;
        return out;
    case AttributeId::DataType:
        if (!isVariable && cls != NodeClass::VariableType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::NodeId, n->dataType));
        break;
    case AttributeId::ValueRank:
        if (!isVariable && cls != NodeClass::VariableType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Int32, n->valueRank));
        break;
    case AttributeId::ArrayDimensions:
        if (!isVariable && cls != NodeClass::VariableType) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::list(TypeId::UInt32, n->arrayDimensions));
        break;
    case AttributeId::AccessLevel:
    case AttributeId::UserAccessLevel:
        if (!isVariable) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Byte, n->accessLevel));
        break;
    case AttributeId::AccessLevelEx:
        if (!isVariable) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::UInt32, static_cast<uint32_t>(n->accessLevel)));
        break;
    case AttributeId::MinimumSamplingInterval:
        if (!isVariable) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Double, n->minimumSamplingInterval));
        break;
    case AttributeId::Historizing:
        if (!isVariable) return bad_value(Status::BadAttributeIdInvalid);
        out = with_value(Variant::scalar(TypeId::Boolean, false));
        break;
    default: return bad_value(Status::BadAttributeIdInvalid);
    }
    if (timestamps == 1 || timestamps == 2) {
        out.hasServerTimestamp = true;
        out.serverTimestamp = wallNow();
    }
    return out;
}

// Decides whether a value fits a variable's rank and data type, both for client writes and for the
// owner's own values. A null value does not fit at all; writeOwnerValue() lets an empty one
// through on its own terms.
bool ServerState::valueMatches(const Node& variable, const Variant& v) const {
    if (v.type == TypeId::Null) return false;
    const int32_t rank = variable.valueRank;
    // A scalar has 0 dimensions, and an array without a dimension list counts as one-dimensional.
    // An array sent with no dimensions therefore fits rank 1 but not rank 2.
    const size_t dims = v.array ? std::max<size_t>(1, v.dimensions.size()) : 0;
    // Rank -2 takes any shape, -1 a scalar, -3 a scalar or one dimension, 0 any array, and a
    // positive rank exactly that many dimensions. scalarValue additionally admits a scalar
    // whatever the rank.
    const bool rankOk = rank == -2 || (rank == -1 && dims == 0) || (rank == -3 && dims <= 1) ||
                        (rank == 0 && dims >= 1) || (rank > 0 && dims == static_cast<size_t>(rank)) ||
                        (variable.scalarValue && dims == 0);
    if (!rankOk) return false;
    const NodeId& type = variable.dataType;
    if (type == ns0(Id::BaseDataType)) return true;
    // The numbers of the built-in types are also the ids of their data type nodes in namespace 0,
    // so the type hierarchy can answer. A variable of the abstract type Number thus accepts an
    // Int32.
    const NodeId builtin = ns0(static_cast<uint32_t>(v.type));
    if (space.isSubtypeOf(builtin, type)) return true;
    // Here the test runs the other way round. Structures and enumerations travel as
    // ExtensionObject and Int32, so the variable's type is the more special one and has to lie
    // below the general type.
    if (v.type == TypeId::ExtensionObject) return space.isSubtypeOf(type, ns0(Id::Structure));
    if (v.type == TypeId::Int32) return space.isSubtypeOf(type, ns0(29)); // an enumeration
    return false;
}

// A client's write. The checks run from the general to the particular, so the code returned tells
// an unknown node from an unknown attribute, a read-only one and a wrong type. The value is stored
// after all of them and after the write callback, so a refused write leaves the node as it was.
StatusCode ServerState::writeAttribute(const NodeId& id, uint32_t attribute, const DataValue& value) {
    Node* n = space.find(id);
    if (!n) return Status::BadNodeIdUnknown;
    // Attribute numbers in the valid range other than Value are known but cannot be written, which
    // the next line reports with a different code.
    if (attribute < 1 || attribute > static_cast<uint32_t>(AttributeId::AccessLevelEx))
        return Status::BadAttributeIdInvalid;
    if (attribute != static_cast<uint32_t>(AttributeId::Value)) return Status::BadNotWritable;
    if (n->nodeClass != NodeClass::Variable) return Status::BadAttributeIdInvalid;
    if (n->dynamicValue) return Status::BadNotWritable;
    if (!(n->accessLevel & kAccessWrite)) return Status::BadNotWritable;
    if (!value.hasValue || !valueMatches(*n, value.value)) return Status::BadTypeMismatch;
    DataValue stored = value;
    const plat::FileTime t = wallNow();
    if (!stored.hasSourceTimestamp) {
        stored.hasSourceTimestamp = true;
        stored.sourceTimestamp = t;
    }
    stored.hasServerTimestamp = true;
    stored.serverTimestamp = t;
    stored.hasStatus = stored.status != Status::Good;
    if (n->onWrite) {
        const StatusCode result = n->onWrite(id, stored, n->context);
        // A result that is not bad, including an uncertain one, lets the write go on. The callback
        // gets the value with its timestamps already filled in.
        if (is_bad(result)) return result;
        n = space.find(id); // the callback may have changed the address space
        if (!n) return Status::BadNodeIdUnknown;
    }
    n->value = std::move(stored);
    // Counts up on each accepted client write, even when the value is the same as before;
    // writeOwnerValue() does so only for a difference.
    ++n->version;
    return Status::Good;
}

// The path for the program that owns the variable. The access level and the write callback do not
// apply, so a variable that is read-only for clients can be kept up to date here.
StatusCode ServerState::writeOwnerValue(Node& n, const DataValue& value) {
    if (n.nodeClass != NodeClass::Variable) return Status::BadAttributeIdInvalid;
    if (n.dynamicValue) return Status::BadNotWritable;
    // No value at all is what a bad status may carry (a value not read yet).
    const bool noValue = value.value.empty() && (value.status & 0x80000000u) != 0;
    // The top bit of a status code marks it as bad. An empty value passes together with such a
    // status and is refused with a good or uncertain one.
    if (!value.hasValue || (!noValue && !valueMatches(n, value.value))) return Status::BadTypeMismatch;
    // The clock is not asked when the caller supplies both timestamps; the 0 is then not used.
    const plat::FileTime t = value.hasSourceTimestamp && value.hasServerTimestamp ? 0 : wallNow();
    const plat::FileTime source = value.hasSourceTimestamp ? value.sourceTimestamp : t;
    DataValue& stored = n.value;
    // Must be worked out before `stored` is overwritten. The server timestamp is left out of the
    // comparison, so rewriting the same value with the same source time does not raise the
    // version. Without a source time the present time is used, and then a later rewrite does count
    // as a change.
    const bool alike = stored.hasValue && stored.status == value.status && stored.hasSourceTimestamp &&
                       stored.sourceTimestamp == source &&
                       stored.hasSourcePicoseconds == value.hasSourcePicoseconds &&
                       stored.sourcePicoseconds == value.sourcePicoseconds && stored.value == value.value;
    if (!alike) ++n.version;
    // A scalar over a scalar of its type is copied into place: the cycles of
    // an owner that rewrites its values allocate nothing.
    Variant& v = stored.value;
    if (v.type == value.value.type && !v.array && !value.value.array && v.values.size() == 1 &&
        value.value.values.size() == 1 && v.dimensions.empty())
        v.values.front() = value.value.values.front();
    else
        v = value.value;
    stored.hasValue = true;
    stored.status = value.status;
    stored.hasStatus = value.status != Status::Good;
    stored.sourceTimestamp = source;
    stored.hasSourceTimestamp = true;
    stored.sourcePicoseconds = value.sourcePicoseconds;
    stored.hasSourcePicoseconds = value.hasSourcePicoseconds;
    stored.serverTimestamp = value.hasServerTimestamp ? value.serverTimestamp : t;
    stored.hasServerTimestamp = true;
    stored.serverPicoseconds = value.serverPicoseconds;
    stored.hasServerPicoseconds = value.hasServerPicoseconds;
    return Status::Good;
}

// ---- dispatch

namespace {

// How a request reaches its service.
struct ServiceRoute {
    using Serve = void (ServerState::*)(ServiceCall&);
    using InSession = ServerState::SessionService ServerState::*;
    // The type of the member function pointer picks the constructor, so a table entry sets exactly
    // one of `serve` and `inSession`, and dispatch() can tell them apart by the null one.
    ServiceRoute(ServiceNeeds n, Serve s) : needs(n), serve(s) {}
    ServiceRoute(ServiceNeeds n, InSession s) : needs(n), inSession(s) {}

    ServiceNeeds needs;
    // A service that answers the request itself (now, later or never)...
    Serve serve = nullptr;
    // ...or one that writes the response of its session's request; a bad
    // result is answered with a fault instead.
    InSession inSession = nullptr;
};

// Every service served, by its request's type id; null for any other type.
const ServiceRoute* route_for(uint32_t type) {
    using N = ServiceNeeds;
    using S = ServerState;
    // Built on the first call and not changed afterwards, so the pointer handed out stays valid.
    // To add a service, enter it here with the weakest session state it can work in.
    static const std::map<uint32_t, ServiceRoute> routes = {
        // Discovery.
        {Msg::GetEndpoints, {N::Channel, &S::serviceDiscovery}},
        {Msg::FindServers, {N::Channel, &S::serviceDiscovery}},
        // Secure channel and session.
        {Msg::CloseSecureChannel, {N::Channel, &S::serviceCloseSecureChannel}},
        {Msg::CreateSession, {N::Channel, &S::serviceCreateSession}},
        {Msg::ActivateSession, {N::Session, &S::serviceActivateSession}},
        {Msg::CloseSession, {N::SessionOnChannel, &S::serviceCloseSession}},
        // View.
        {Msg::Browse, {N::ActivatedSession, &S::serviceBrowse}},
        {Msg::BrowseNext, {N::ActivatedSession, &S::serviceBrowseNext}},
        {Msg::TranslateBrowsePaths, {N::ActivatedSession, &S::serviceTranslateBrowsePaths}},
        // Attributes.
        {Msg::Read, {N::ActivatedSession, &S::serviceRead}},
        {Msg::Write, {N::ActivatedSession, &S::serviceWrite}},
        // Subscriptions (UaSubscriptions.cpp).
        {Msg::CreateSubscription, {N::ActivatedSession, &S::serviceCreateSubscription}},
        {Msg::ModifySubscription, {N::ActivatedSession, &S::serviceModifySubscription}},
        {Msg::SetPublishingMode, {N::ActivatedSession, &S::serviceSetPublishingMode}},
        {Msg::Publish, {N::ActivatedSession, &S::servicePublishRequest}},
        {Msg::Republish, {N::ActivatedSession, &S::serviceRepublish}},
        {Msg::TransferSubscriptions, {N::ActivatedSession, &S::serviceTransferSubscriptions}},
        {Msg::DeleteSubscriptions, {N::ActivatedSession, &S::serviceDeleteSubscriptions}},
        // Monitored items (UaSubscriptions.cpp).
        {Msg::CreateMonitoredItems, {N::ActivatedSession, &S::serviceCreateMonitoredItems}},
        {Msg::ModifyMonitoredItems, {N::ActivatedSession, &S::serviceModifyMonitoredItems}},
        {Msg::SetMonitoringMode, {N::ActivatedSession, &S::serviceSetMonitoringMode}},
        {Msg::DeleteMonitoredItems, {N::ActivatedSession, &S::serviceDeleteMonitoredItems}},
    };
    const auto it = routes.find(type);
    return it == routes.end() ? nullptr : &it->second;
}

} // namespace

// Decodes type and header, checks the session, runs the service and sends the answer. The header
// is read before an unknown type is refused, so that even that fault carries the client's request
// handle. A DecodeError from here or from a service passes up to receive() and closes the
// connection.
void ServerState::dispatch(Connection& c, uint32_t requestId, std::string_view message) {
    UaReader r(message, config.limits.maxNestingDepth);
    const NodeId type = r.nodeId();
    const RequestHeader header = read_request_header(r);
    if (type.ns != 0 || type.kind != NodeId::Kind::Numeric)
        return sendFault(c, requestId, header.requestHandle, Status::BadServiceUnsupported);
    UaWriter w;
    // The type id of the response is the request's plus a fixed offset. It is written before the
    // service runs, so services begin with the response header.
    w.nodeId(ns0(type.numeric + Msg::kResponseOffset));
    ServiceCall q{c, requestId, type.numeric, header, r, w};
    const ServiceRoute* route = route_for(q.service);
    // A type not served is refused only once it passed what most services need.
    const StatusCode admitted = admit(q, route ? route->needs : ServiceNeeds::ActivatedSession);
    if (admitted != Status::Good) return answer(q, admitted);
    if (!route) return answer(q, Status::BadServiceUnsupported);
    if (route->serve) return (this->*route->serve)(q);
    answer(q, (this->*route->inSession)(*q.session, r, w, header.requestHandle));
}

// The needs build on each other: Channel asks for nothing more, Session for a known token,
// SessionOnChannel also for the session's own channel, and ActivatedSession for activation too.
// Beyond Channel it fills q.session, which the services then use without a test.
StatusCode ServerState::admit(ServiceCall& q, ServiceNeeds needs) {
    if (needs == ServiceNeeds::Channel) return Status::Good;
    q.session = sessionFor(q.header);
    if (!q.session) return Status::BadSessionIdInvalid;
    // Returns before the channel is compared, because ActivateSession may arrive on a new channel
    // and take the session there.
    if (needs == ServiceNeeds::Session) return Status::Good;
    if (q.session->connection != q.c.id) return Status::BadSecureChannelIdInvalid;
    // A request on the session's own channel is what keeps the session from looking idle.
    q.session->lastSeenMs = now();
    if (needs == ServiceNeeds::ActivatedSession && !q.session->activated) return Status::BadSessionNotActivated;
    return Status::Good;
}

// With a bad result the response written so far is dropped and a fault goes out instead, so a
// service may still fail halfway through writing.
void ServerState::answer(ServiceCall& q, StatusCode result) {
    if (is_bad(result)) return sendFault(q.c, q.requestId, q.header.requestHandle, result);
    send(q.c, q.requestId, q.w.take(), q.header.requestHandle);
}

// ---- discovery

void ServerState::serviceDiscovery(ServiceCall& q) {
    // Both discovery requests begin with the same three fields, which is why one method can decode
    // either and branch only for the answer.
    const std::string url = endpointUrlFor(q.c, q.r.string());
    (void)q.r.stringArray(); // locales
    (void)q.r.stringArray(); // profile or server URIs
    write_response_header(q.w, wallNow(), q.header.requestHandle, Status::Good);
    if (q.service == Msg::GetEndpoints) {
        writeEndpoints(q.w, url);
    } else {
        q.w.i32(1);
        writeApplication(q.w, url);
    }
    answer(q, Status::Good);
}

// ---- secure channel and session

void ServerState::serviceCloseSecureChannel(ServiceCall& q) { close(q.c); }

// Creates a session bound to this channel but not yet activated. Until ActivateSession succeeds it
// can do little more than be closed, and it ends with its channel. The client's description and
// certificates are decoded to reach the fields behind them and then dropped.
void ServerState::serviceCreateSession(ServiceCall& q) {
    UaReader& r = q.r;
    // Client description: application description.
    (void)r.string();
    (void)r.string();
    (void)r.localizedText();
    (void)r.u32();
    (void)r.string();
    (void)r.string();
    (void)r.stringArray();
    (void)r.string(); // server URI
    const std::string url = endpointUrlFor(q.c, r.string());
    std::string name = r.string();
    (void)r.byteString(); // client nonce
    (void)r.byteString(); // client certificate
    const double timeout = r.f64();
    (void)r.u32();
    const Connection& c = q.c;
    const auto& lim = config.limits;
    // A session that holds a place without working gives way to a new
    // one: first of the new one's own peer, then of any.
    const auto verdict = sessionShares.check(c.share);
    // A peer that has used up its own share must first give up one of its own idle sessions, so it
    // cannot push out those of others.
    if (verdict == ShareTable::Verdict::ShareFull && !makeSessionRoom(c.share)) {
        logRefusal("connection " + std::to_string(c.id) + (c.peer.empty() ? "" : " from " + c.peer) +
                   ": too many sessions of this peer");
        return answer(q, Status::BadTooManySessions);
    }
    // Checked afresh because the step above may have closed a session and changed both counts.
    // Only now may a session of any peer give way.
    if ((sessions.size() >= lim.maxSessions || sessionShares.check(c.share) != ShareTable::Verdict::Granted) &&
        !makeSessionRoom({}))
        return answer(q, Status::BadTooManySessions);
    Session s;
    s.number = nextSession++;
    s.share = c.share;
    s.sessionId = NodeId(1, s.number);
    // The client shows this token with each later request and sessionFor() looks it up, so it is
    // drawn from 32 random bytes, whereas the session id is a plain running number.
    s.authenticationToken = NodeId::bytes(0, config.randomBytes(32));
    s.name = name.substr(0, 256);
    s.connection = c.id;
    // clamp() passes a NaN through unchanged, as its comparisons are false. NaN and infinity are
    // therefore caught first and get the longest timeout.
    s.timeoutMs = std::isfinite(timeout) ? std::clamp(timeout, lim.minSessionTimeoutMs, lim.maxSessionTimeoutMs)
                                         : lim.maxSessionTimeoutMs;
    s.lastSeenMs = now();
    UaWriter& w = q.w;
    write_response_header(w, wallNow(), q.header.requestHandle, Status::Good);
    w.nodeId(s.sessionId);
    w.nodeId(s.authenticationToken);
    w.f64(s.timeoutMs);
    w.byteString(config.randomBytes(32));
    w.i32(-1); // no certificate
    writeEndpoints(w, url);
    w.i32(0);       // software certificates
    w.nullString(); // signature algorithm
    w.i32(-1);      // signature
    w.u32(lim.maxMessageSize);
    log(LogLevel::Info, "session " + std::to_string(s.number) + " created");
    // Balanced by the give() in closeSession(). The share is read here because the next line moves
    // the session, with its strings, into the map.
    sessionShares.take(s.share);
    sessions.emplace(s.number, std::move(s));
    answer(q, Status::Good);
}

// Decodes the identity token and either decides at once or holds the request back. Anonymous
// tokens are not delayed; a user name login waits while its peer is in the pause that follows a
// refusal.
void ServerState::serviceActivateSession(ServiceCall& q) {
    UaReader& r = q.r;
    (void)r.string();
    (void)r.byteString();
    // An element is two byte strings, each at least a 4-byte length, so 8 is the smallest size by
    // which the count can be tested against the bytes left.
    const uint32_t certs = r.arrayLength(8);
    for (uint32_t i = 0; i < certs; ++i) {
        (void)r.byteString();
        (void)r.byteString();
    }
    (void)r.stringArray();
    ExtensionObject token = r.extensionObject();
    (void)r.string();
    (void)r.byteString();
    Session& s = *q.session;
    if (token.typeId == ns0(Msg::UserNameIdentityToken) && loginNotBefore(q.c.share) > now()) {
        // Decided once the pause after the peer's last refusal is over; one
        // at a time a session, so that a flood of them tries no more names.
        for (const HeldActivation& h : heldActivations)
            if (h.session == s.number) return answer(q, Status::BadUserAccessDenied);
        // Ids are kept instead of references, because the connection and the session may be gone
        // when releaseActivations() takes this up. The client gets no answer until then.
        heldActivations.push_back({q.c.id, s.number, q.requestId, q.header.requestHandle, q.c.share, std::move(token)});
        return;
    }
    finishActivation(q.c, s, q.requestId, q.header.requestHandle, token);
}

void ServerState::finishActivation(Connection& c, Session& s, uint32_t requestId, uint32_t requestHandle,
                                   const ExtensionObject& token) {
    SessionIdentity identity;
    // Comes before any change to the session, so a refused login leaves an already activated
    // session with its identity and channel.
    if (const StatusCode checked = checkIdentity(c, s, token, identity); is_bad(checked))
        return sendFault(c, requestId, requestHandle, checked);
    s.activated = true;
    s.identity = identity;
    // When the session moves to another channel, the old connection counts as idle from now on and
    // may be chosen by makeRoom().
    if (s.connection != c.id && s.connection != 0) sessionLeft(s.connection);
    s.connection = c.id;
    s.lastSeenMs = now();
    UaWriter w;
    w.nodeId(ns0(Msg::ActivateSession + Msg::kResponseOffset));
    write_response_header(w, wallNow(), requestHandle, Status::Good);
    w.byteString(config.randomBytes(32));
    w.i32(0);
    w.i32(0);
    send(c, requestId, w.take(), requestHandle);
}

namespace {

// A name from a peer as a log may carry it: printable ASCII, every other byte
// (and the quote and backslash) as \xHH, at most kShownName characters, cut
// between escapes and marked "..." when cut.
constexpr size_t kShownName = 64;

std::string shown_name(std::string_view name) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char ch : name) {
        // Read as unsigned, so that bytes above 0x7f are not negative and can index the digit
        // table. A line feed, 0x0a, becomes \x0a.
        const auto b = static_cast<unsigned char>(ch);
        char piece[4] = {ch, 0, 0, 0};
        size_t length = 1;
        if (b < 0x20 || b > 0x7e || ch == '\'' || ch == '\\') {
            piece[0] = '\\', piece[1] = 'x', piece[2] = kDigits[b >> 4], piece[3] = kDigits[b & 15];
            length = 4;
        }
        // An escape is added whole or not at all: with 62 characters written, a 4-character escape
        // would make 66, so the text ends there with "...".
        if (out.size() + length > kShownName) return out + "...";
        out.append(piece, length);
    }
    return out;
}

} // namespace

// Checks the identity token and fills `identity` for a user name login; an anonymous one leaves it
// untouched. Failures are returned as status codes and the session is not altered here.
StatusCode ServerState::checkIdentity(const Connection& c, const Session& s, const ExtensionObject& token,
                                      SessionIdentity& identity) {
    const auto& access = *config.accessControl;
    // A request without any token counts as anonymous. A token of the anonymous type may name its
    // policy or leave the name empty.
    if (token.typeId.is_null() || token.typeId == ns0(Msg::AnonymousIdentityToken)) {
        if (!token.typeId.is_null()) {
            UaReader t(token.body);
            const std::string policy = t.string();
            if (policy != kAnonymousPolicy && !policy.empty()) return Status::BadIdentityTokenInvalid;
        }
        if (!access.allowAnonymous()) return Status::BadIdentityTokenRejected;
        return Status::Good;
    }
    // Encoding 1 is a binary body, the one form that can be decoded below.
    if (token.typeId != ns0(Msg::UserNameIdentityToken) || token.encoding != 1) return Status::BadIdentityTokenInvalid;
    UaReader t(token.body);
    const std::string policy = t.string();
    const std::string user = t.string();
    const std::string password = t.byteString();
    const std::string algorithm = t.string();
    // A named algorithm means the password was encrypted, which is not supported here, so only an
    // empty one is accepted.
    if (policy != kUserNamePolicy || !algorithm.empty()) return Status::BadIdentityTokenInvalid;
    std::string id;
    if (!access.checkUser(user, password, id)) {
        // Only a refused name and password lengthens the pause. Malformed tokens returned earlier
        // and do not count.
        loginRefused(c.share);
        logRefusal("connection " + std::to_string(c.id) + (c.peer.empty() ? "" : " from " + c.peer) +
                   ": user name login refused for '" + shown_name(user) + "' (" + std::to_string(user.size()) +
                   " bytes)");
        return Status::BadUserAccessDenied;
    }
    identity = id;
    log(LogLevel::Info, "session " + std::to_string(s.number) + " user '" + user + "'");
    return Status::Good;
}

// Records a refused login and sets how long the peer's next one has to wait. The record belongs to
// the share and not to the connection, so reconnecting does not clear it. A maximum of 0 switches
// the pause off.
void ServerState::loginRefused(const std::string& share) {
    const uint32_t longest = config.limits.loginDelayMaxMs;
    if (longest == 0) return;
    const int64_t t = now();
    LoginBackoff& b = loginBackoff[share];
    // After a quiet spell the count starts again. With the increment below, `refused` is at least
    // 1 when 1 is subtracted from it.
    if (b.refused > 0 && t - b.lastRefusedMs > kLoginMemoryMs) b.refused = 0;
    ++b.refused;
    b.lastRefusedMs = t;
    const uint32_t doublings = std::min<uint32_t>(b.refused - 1, 3);
    // With a maximum of 8000 ms the pauses are 1000, 2000, 4000 and 8000, and 8000 from then on. A
    // maximum below 8 divides to 0, and the lower bound then gives 1 ms.
    b.notBeforeMs = t + std::max<int64_t>(1, int64_t(longest / 8) << doublings);
}

int64_t ServerState::loginNotBefore(std::string_view share) const {
    const auto it = loginBackoff.find(share);
    // A peer without a record gets 0, a time already past, so its login is decided at once.
    return it == loginBackoff.end() ? 0 : it->second.notBeforeMs;
}

// Called to finish the logins that serviceActivateSession() held back, and to forget peers whose
// last refusal is long ago.
void ServerState::releaseActivations() {
    const int64_t t = now();
    for (auto it = heldActivations.begin(); it != heldActivations.end();) {
        // Asked again for each entry on purpose: if one login of a share is refused in this pass,
        // its pause is renewed and the share's other entries go on waiting.
        if (loginNotBefore(it->share) > t) {
            ++it;
            continue;
        }
        // Moved out and erased first, so the entry is gone whatever comes of the activation.
        const HeldActivation h = std::move(*it);
        it = heldActivations.erase(it);
        // Its channel or its session may have gone meanwhile: then nobody waits.
        auto c = connections.find(h.connection);
        auto s = sessions.find(h.session);
        if (c == connections.end() || !c->second.open || s == sessions.end()) continue;
        finishActivation(c->second, s->second, h.requestId, h.requestHandle, h.token);
    }
    for (auto it = loginBackoff.begin(); it != loginBackoff.end();) {
        if (t - it->second.lastRefusedMs > kLoginMemoryMs) it = loginBackoff.erase(it);
        else ++it;
    }
}

StatusCode ServerState::serviceCloseSession(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const bool deleteSubscriptions = r.boolean();
    // `s` no longer exists after this call. The response needs only the handle, and the faults for
    // waiting publish requests are queued ahead of it.
    closeSession(s, deleteSubscriptions);
    write_response_header(w, wallNow(), handle, Status::Good);
    return Status::Good;
}

// ---- view

namespace {

struct BrowseDescription {
    NodeId node;
    uint32_t direction = 0;
    NodeId referenceType;
    bool includeSubtypes = true;
    uint32_t nodeClassMask = 0, resultMask = 0;
};

BrowseDescription read_browse_description(UaReader& r) {
    BrowseDescription d;
    d.node = r.nodeId();
    d.direction = r.u32();
    d.referenceType = r.nodeId();
    d.includeSubtypes = r.boolean();
    d.nodeClassMask = r.u32();
    d.resultMask = r.u32();
    return d;
}

// The node's references that the description asks for, each encoded as a
// reference description.
std::vector<std::string> browse_references(const AddressSpace& space, const Node& node, const BrowseDescription& d) {
    std::vector<std::string> refs;
    for (const Reference& ref : node.references) {
        // Direction 0 asks for forward references, 1 for inverse ones, 2 for both. serviceBrowse()
        // has refused anything higher.
        if (d.direction == 0 && !ref.forward) continue;
        if (d.direction == 1 && ref.forward) continue;
        if (!d.referenceType.is_null()) {
            const bool match = d.includeSubtypes ? space.isSubtypeOf(ref.type, d.referenceType)
                                                 : ref.type == d.referenceType;
            if (!match) continue;
        }
        const Node* target = space.find(ref.target);
        // A reference whose target is not in the address space is left out, as none of the
        // target's fields could be given.
        if (!target) continue;
        // Node classes are single bits, so the mask can combine several; a mask of 0 sets no
        // limit.
        if (d.nodeClassMask && !(d.nodeClassMask & static_cast<uint32_t>(target->nodeClass))) continue;
        UaWriter rd;
        // Fields the result mask does not ask for are written as null values and not skipped,
        // because the client decodes by position.
        rd.nodeId((d.resultMask & 1) ? ref.type : NodeId{});
        rd.boolean(ref.forward);
        rd.expandedNodeId({target->id, {}, 0});
        rd.qualifiedName((d.resultMask & 8) ? target->browseName : QualifiedName{});
        rd.localizedText((d.resultMask & 16) ? target->displayName : LocalizedText{});
        rd.u32((d.resultMask & 4) ? static_cast<uint32_t>(target->nodeClass) : 0);
        const bool typed = target->nodeClass == NodeClass::Object || target->nodeClass == NodeClass::Variable;
        rd.expandedNodeId({(d.resultMask & 32) && typed ? space.typeDefinition(*target) : NodeId{}, {}, 0});
        refs.push_back(rd.take());
    }
    return refs;
}

struct BrowsePathElement {
    NodeId referenceType;
    bool inverse = false, includeSubtypes = true;
    QualifiedName target;
};

struct BrowsePath {
    NodeId start;
    std::vector<BrowsePathElement> elements;
};

BrowsePath read_browse_path(UaReader& r) {
    BrowsePath p;
    p.start = r.nodeId();
    // The smallest element is a node id (2), two booleans (2) and a qualified name (2 + 4), 10
    // bytes. With 100 bytes left, a count above 10 is refused before memory is reserved for it.
    p.elements = r.array<BrowsePathElement>(
        [](UaReader& x) {
            BrowsePathElement e;
            e.referenceType = x.nodeId();
            e.inverse = x.boolean();
            e.includeSubtypes = x.boolean();
            e.target = x.qualifiedName();
            return e;
        },
        2 + 1 + 1 + 6);
    return p;
}

// Follows the path from its start; `current` holds the nodes it ends at.
StatusCode follow_path(const AddressSpace& space, const BrowsePath& p, std::vector<NodeId>& current) {
    // Walks the path breadth first: `current` holds the nodes reached so far, and each element
    // replaces it with their matching targets. An empty set ends the walk with BadNoMatch.
    current = {p.start};
    if (!space.find(p.start)) return Status::BadNodeIdUnknown;
    if (p.elements.empty()) return Status::BadNothingToDo;
    for (const BrowsePathElement& e : p.elements) {
        if (e.target.name.empty()) return Status::BadBrowseNameInvalid;
        std::vector<NodeId> next;
        for (const NodeId& id : current) {
            const Node* node = space.find(id);
            if (!node) continue;
            for (const Reference& ref : node->references) {
                // `inverse` is the opposite of `forward`, so equal values mean the wrong
                // direction: inverse = false needs forward = true.
                if (ref.forward == e.inverse) continue;
                if (!e.referenceType.is_null()) {
                    const bool match = e.includeSubtypes ? space.isSubtypeOf(ref.type, e.referenceType)
                                                         : ref.type == e.referenceType;
                    if (!match) continue;
                }
                const Node* target = space.find(ref.target);
                // Two references can lead to the same node; it is entered once, so that the client
                // does not get it twice and the next step does not follow it twice.
                if (target && target->browseName == e.target &&
                    std::find(next.begin(), next.end(), target->id) == next.end())
                    next.push_back(target->id);
            }
        }
        current = std::move(next);
        if (current.empty()) return Status::BadNoMatch;
    }
    return Status::Good;
}

} // namespace

// Lists the references of the requested nodes. A bad node or direction is reported in that node's
// result while the others go on; a bad view or a bad number of operations fails the request as a
// whole.
StatusCode ServerState::serviceBrowse(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const NodeId view = r.nodeId();
    (void)r.dateTime();
    (void)r.u32();
    const uint32_t requestedMax = r.u32();
    const auto items = r.array<BrowseDescription>(read_browse_description, 2 + 4 + 2 + 1 + 4 + 4);
    if (!view.is_null()) return Status::BadViewIdUnknown;
    if (const StatusCode n = checkOperations(items.size()); n != Status::Good) return n;
    const auto& lim = config.limits;
    // 0 means the client sets no limit, and the server's own then applies.
    const uint32_t maxRefs =
        requestedMax == 0 ? lim.maxReferencesPerNode : std::min(requestedMax, lim.maxReferencesPerNode);
    write_response_header(w, wallNow(), handle, Status::Good);
    write_results_header(w, static_cast<uint32_t>(items.size()));
    for (const BrowseDescription& d : items) {
        const Node* node = space.find(d.node);
        StatusCode status = Status::Good;
        const Node* refType = space.find(d.referenceType);
        if (!node) {
            status = Status::BadNodeIdUnknown;
        } else if (d.direction > 2) {
            // `direction` came from the wire as a plain number and is checked here, because
            // browse_references() relies on it.
            status = Status::BadBrowseDirectionInvalid;
        } else if (!d.referenceType.is_null() && (!refType || refType->nodeClass != NodeClass::ReferenceType)) {
            status = Status::BadReferenceTypeIdInvalid;
        }
        std::vector<std::string> refs;
        if (status == Status::Good) refs = browse_references(space, *node, d);
        std::string continuation;
        if (refs.size() > maxRefs) {
            if (s.continuations.size() >= lim.maxContinuationPoints) {
                status = Status::BadNoContinuationPoints;
                refs.clear();
            } else {
                const uint32_t cp = s.nextContinuation++;
                continuation = continuation_bytes(cp);
                // With 250 references and maxRefs 100, the first 100 are sent now and 150 are kept
                // for BrowseNext, which sends 100 and then 50. The tail has to be copied before
                // resize() cuts it off. The references are kept already encoded, so later changes
                // to the nodes do not show in them.
                s.continuations[cp] = {std::vector<std::string>(refs.begin() + maxRefs, refs.end()), maxRefs};
                refs.resize(maxRefs);
            }
        }
        w.u32(status);
        if (continuation.empty()) {
            w.i32(-1);
        } else {
            w.byteString(continuation);
        }
        w.i32(static_cast<int32_t>(refs.size()));
        for (const std::string& ref : refs) w.bytes() += ref;
        if (tooLarge(w)) return Status::BadResponseTooLarge;
    }
    w.i32(-1);
    return Status::Good;
}

// Sends the next part of a Browse, or with `release` set drops the rest without sending it.
// Continuation points belong to the session, so an id from another session is not found here.
StatusCode ServerState::serviceBrowseNext(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const bool release = r.boolean();
    const auto points = r.array<std::string>([](UaReader& x) { return x.byteString(); }, 4);
    if (const StatusCode n = checkOperations(points.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    write_results_header(w, static_cast<uint32_t>(points.size()));
    for (const std::string& point : points) {
        // The length is tested before the load, which reads four bytes from the client's string.
        // Any other length counts as an unknown point.
        auto it = point.size() == 4 ? s.continuations.find(plat::load_le<uint32_t>(point.data()))
                                    : s.continuations.end();
        if (it == s.continuations.end()) {
            w.u32(Status::BadContinuationPointInvalid);
            w.i32(-1);
            w.i32(-1);
            continue;
        }
        w.u32(Status::Good);
        if (release) {
            s.continuations.erase(it);
            w.i32(-1);
            w.i32(0);
            continue;
        }
        auto& refs = it->second.references;
        const size_t n = std::min<size_t>(refs.size(), it->second.maxReferences);
        const bool more = refs.size() > n;
        if (more) {
            // The same id is handed out again while references remain, so a client continues with
            // the point it already holds.
            w.byteString(point);
        } else {
            w.i32(-1);
        }
        w.i32(static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) w.bytes() += refs[i];
        // Must stay ahead of the erase below: if the response is too large and a fault is sent
        // instead, this point still holds its references.
        if (tooLarge(w)) return Status::BadResponseTooLarge;
        if (more) {
            refs.erase(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(n));
        } else {
            s.continuations.erase(it);
        }
    }
    w.i32(-1);
    return Status::Good;
}

StatusCode ServerState::serviceTranslateBrowsePaths(Session&, UaReader& r, UaWriter& w, uint32_t handle) {
    const auto paths = r.array<BrowsePath>(read_browse_path, 2 + 4);
    if (const StatusCode n = checkOperations(paths.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    write_results_header(w, static_cast<uint32_t>(paths.size()));
    for (const BrowsePath& p : paths) {
        std::vector<NodeId> targets;
        // A path that leads nowhere puts its status and an empty target list into its own result,
        // and the next path is still followed.
        const StatusCode status = follow_path(space, p, targets);
        w.u32(status);
        if (status != Status::Good) {
            w.i32(0);
            continue;
        }
        w.i32(static_cast<int32_t>(targets.size()));
        for (const NodeId& id : targets) {
            w.expandedNodeId({id, {}, 0});
            w.u32(0xFFFFFFFFu);
        }
        if (tooLarge(w)) return Status::BadResponseTooLarge;
    }
    w.i32(-1);
    return Status::Good;
}

// ---- attributes

StatusCode ServerState::serviceRead(Session&, UaReader& r, UaWriter& w, uint32_t handle) {
    const double maxAge = r.f64();
    const uint32_t timestamps = r.u32();
    struct ReadValueId : AttributeOperand {
        QualifiedName encoding;
    };
    const auto items = r.array<ReadValueId>(
        [](UaReader& x) {
            ReadValueId v;
            // Assigns the shared operand part alone; `encoding` follows it on the wire and is read
            // next.
            static_cast<AttributeOperand&>(v) = read_operand(x);
            v.encoding = x.qualifiedName();
            return v;
        },
        kMinOperandSize + 6);
    // Written as a negation so that NaN is refused along with negative numbers; `maxAge < 0` would
    // let it pass.
    if (!(maxAge >= 0)) return Status::BadMaxAgeInvalid;
    if (timestamps > 3) return Status::BadTimestampsToReturnInvalid;
    if (const StatusCode n = checkOperations(items.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    write_results_header(w, static_cast<uint32_t>(items.size()));
    for (const ReadValueId& v : items) {
        if (!v.indexRange.empty()) {
            w.dataValue(bad_value(Status::BadIndexRangeInvalid));
        } else if (!v.encoding.name.empty() && v.encoding.name != "Default Binary") {
            w.dataValue(bad_value(Status::BadDataEncodingUnsupported));
        } else {
            w.dataValue(readAttribute(v.node, v.attribute, timestamps));
        }
        // Tested after each value, so a request naming many large values stops soon after the
        // limit and is not first encoded to the end.
        if (tooLarge(w)) return Status::BadResponseTooLarge;
    }
    w.i32(-1);
    return Status::Good;
}

StatusCode ServerState::serviceWrite(Session&, UaReader& r, UaWriter& w, uint32_t handle) {
    struct WriteValue : AttributeOperand {
        DataValue value;
    };
    const auto items = r.array<WriteValue>(
        [](UaReader& x) {
            WriteValue v;
            static_cast<AttributeOperand&>(v) = read_operand(x);
            v.value = x.dataValue();
            return v;
        },
        kMinOperandSize + 1);
    // The number of operations is checked before the first write, so a request refused for it has
    // changed nothing.
    if (const StatusCode n = checkOperations(items.size()); n != Status::Good) return n;
    std::vector<StatusCode> results;
    // The writes are independent and happen in the order of the request. Those that succeeded
    // stand when a later one fails, and the results keep the same order.
    for (const WriteValue& v : items)
        results.push_back(v.indexRange.empty() ? writeAttribute(v.node, v.attribute, v.value)
                                               : Status::BadWriteNotSupported);
    writeStatusResults(w, handle, results);
    return Status::Good;
}

// ---- subscriptions

void ServerState::servicePublishRequest(ServiceCall& q) {
    // Adapts the arguments to the table's signature. It returns no status because a publish
    // request may be answered later, when there is something to report.
    servicePublish(q.c, *q.session, q.requestId, q.header, q.r);
}

// ---- Server

Server::Server(ServerConfig config)
    : state_(std::make_unique<ServerState>(std::move(config))), network_(std::make_unique<Network>()) {}

// shutdown() needs both the state and the network, so it runs here, before the members are
// destroyed.
Server::~Server() { shutdown(); }

StatusCode Server::start() {
    const StatusCode result = network_->listen(state_->config.bindAddress, state_->config.port);
    if (result == Status::Good) {
        // With a configured port of 0 the system has chosen one. It is stored back because
        // endpointUrlFor() puts config.port into the URLs sent to clients.
        state_->config.port = network_->port();
        state_->log(LogLevel::Info, "listening on " + state_->config.bindAddress + ":" + std::to_string(port()));
    } else {
        state_->log(LogLevel::Error, "cannot listen on " + state_->config.bindAddress + ":" +
                                         std::to_string(state_->config.port));
    }
    return result;
}

void Server::iterate() {
    network_->poll(*this);
    state_->runTimers();
    // The second round sends what the timers have just produced, which would otherwise wait for
    // the next call.
    network_->poll(*this);
    if (state_->freed) {
        // What a closed session's items held goes back to the system, not
        // only to the allocator.
        state_->freed = false;
        plat::release_free_memory();
    }
}

Server::WaitSet Server::waitSet(int maxMs) const {
    WaitSet set;
    network_->waitFds(set.fds);
    int64_t timeout = state_->msToTimers();
    // A negative value means no limit on either side: timers at 500 with maxMs 200 give 200, no
    // timers (-1) with maxMs 200 give 200, and -1 on both sides stays -1, with which ::poll waits
    // without end.
    if (maxMs >= 0 && (timeout < 0 || timeout > maxMs)) timeout = maxMs;
    set.timeoutMs = static_cast<int>(std::min<int64_t>(timeout, INT32_MAX));
    return set;
}

void Server::wait(int maxMs) const {
    WaitSet set = waitSet(maxMs);
    ::poll(set.fds.data(), set.fds.size(), set.timeoutMs);
}

int64_t Server::msToTimers() const { return state_->msToTimers(); }

// fail() queues an error message for the open connections, and the poll that follows sends it
// before the sockets close; in another order the clients would see only a lost connection. After
// the first call no connections are left, so a second one has nobody to notify.
void Server::shutdown() {
    if (!state_) return;
    for (auto& [id, c] : state_->connections) {
        if (c.open) state_->fail(c, Status::BadShutdown, "server shutting down");
    }
    network_->poll(*this);
    network_->closeAll();
    state_->connections.clear();
}

uint16_t Server::port() const { return state_->config.port; }

StatusCode Server::addObject(const NodeId& id, const NodeId& parent, const QualifiedName& browseName,
                             const LocalizedText& displayName, void* context, const NodeId& referenceType) {
    // Namespace 0 holds the nodes built in the constructor of ServerState and stays closed to
    // callers here, as in addVariable(), removeNode() and setDescription().
    if (id.ns == 0) return Status::BadNodeIdInvalid;
    Node n;
    n.id = id;
    n.nodeClass = NodeClass::Object;
    n.browseName = browseName;
    n.displayName = displayName;
    n.context = context;
    return state_->space.add(std::move(n), parent, referenceType, ns0(Id::FolderType));
}

StatusCode Server::addVariable(const VariableAttributes& spec) {
    if (spec.id.ns == 0) return Status::BadNodeIdInvalid;
    const Node* type = state_->space.find(spec.dataType);
    // The type must already be in the address space, so a custom data type has to be added before
    // the variables that use it.
    if (!type || type->nodeClass != NodeClass::DataType) return Status::BadTypeMismatch;
    Node n;
    n.id = spec.id;
    n.nodeClass = NodeClass::Variable;
    n.browseName = spec.browseName;
    n.displayName = spec.displayName;
    n.description = spec.description;
    n.dataType = spec.dataType;
    n.valueRank = spec.valueRank;
    n.scalarValue = spec.scalarValue;
    n.accessLevel = spec.accessLevel;
    n.minimumSamplingInterval = spec.minimumSamplingInterval;
    n.value = spec.value;
    n.context = spec.context;
    // Tested on the finished node, because the check needs its data type, rank and scalarValue. A
    // variable may also be added without a value.
    if (n.value.hasValue && !state_->valueMatches(n, n.value.value)) return Status::BadTypeMismatch;
    if (n.value.hasValue) {
        const plat::FileTime t = state_->wallNow();
        // A source time from the caller is kept; the server time is the moment of adding in any
        // case.
        if (!n.value.hasSourceTimestamp) n.value.sourceTimestamp = t;
        n.value.hasSourceTimestamp = n.value.hasServerTimestamp = true;
        n.value.serverTimestamp = t;
    }
    return state_->space.add(std::move(n), spec.parent, spec.referenceType, ns0(Id::BaseDataVariableType));
}

StatusCode Server::removeNode(const NodeId& id) {
    if (id.ns == 0) return Status::BadNodeIdInvalid;
    return state_->space.remove(id);
}

StatusCode Server::writeValue(const NodeId& id, DataValue value) {
    // The caller need not set the flag. An empty value therefore reaches writeOwnerValue(), which
    // accepts it together with a bad status.
    value.hasValue = true;
    Node* n = state_->space.find(id);
    if (!n) return Status::BadNodeIdUnknown;
    return state_->writeOwnerValue(*n, value);
}

VariableHandle Server::variableHandle(const NodeId& id) {
    VariableHandle handle;
    handle.id = id;
    // The result is not looked at, so a handle is returned for an unknown node too; writing
    // through it reports BadNodeIdUnknown as long as the node cannot be resolved.
    state_->space.resolve(handle);
    return handle;
}

StatusCode Server::writeValue(VariableHandle& variable, const DataValue& value) {
    Node* n = state_->space.resolve(variable);
    if (!n) return Status::BadNodeIdUnknown;
    return state_->writeOwnerValue(*n, value);
}

// Renews the server timestamp of an unchanged value. The version stays as it is, so this does not
// count as a new value; a variable that has no value yet is refused.
StatusCode Server::confirmValue(VariableHandle& variable, plat::FileTime serverTime) {
    Node* n = state_->space.resolve(variable);
    if (!n || n->nodeClass != NodeClass::Variable || !n->value.hasValue) return Status::BadNodeIdUnknown;
    n->value.serverTimestamp = serverTime;
    n->value.hasServerTimestamp = true;
    return Status::Good;
}

StatusCode Server::setWriteCallback(const NodeId& id, WriteCallback callback) {
    Node* n = state_->space.find(id);
    if (!n || n->nodeClass != NodeClass::Variable) return Status::BadNodeIdUnknown;
    // Replaces an earlier callback. It runs for client writes alone, as writeOwnerValue() does not
    // call it.
    n->onWrite = std::move(callback);
    return Status::Good;
}

StatusCode Server::setDescription(const NodeId& id, const LocalizedText& description) {
    Node* n = state_->space.find(id);
    if (!n || n->id.ns == 0) return Status::BadNodeIdUnknown;
    n->description = description;
    return Status::Good;
}

const AddressSpace& Server::addressSpace() const { return state_->space; }

std::string Server::shareOf(int fd, const std::string& address) const {
    const auto& hook = state_->config.peerShare;
    std::string share = hook ? hook(fd, address) : std::string();
    // Peers are counted by address unless the hook names a share, which lets several addresses
    // count as one or divides one address. An empty answer falls back to the address.
    return share.empty() ? address : share;
}

// Registers a connection and returns its id even when it is refused: the refused one is stored,
// failed and then closed, so that the caller can still fetch its error message and send it.
uint64_t Server::openConnection(std::string_view peer, std::string_view share) {
    ServerState& st = *state_;
    const ServerLimits& lim = st.config.limits;
    Connection c;
    c.id = st.nextConnection++;
    c.openedMs = c.sessionlessSinceMs = st.now();
    c.peer = peer;
    c.share = share.empty() ? peer : share;
    auto& stored = st.connections.emplace(c.id, std::move(c)).first->second;
    // Counts the open connections other than the new one, which is already in the table. An empty
    // share counts those of all peers.
    auto count = [&](std::string_view of) {
        size_t n = 0;
        for (const auto& [id, other] : st.connections)
            n += other.open && id != stored.id && (of.empty() || other.share == of) ? 1 : 0;
        return n;
    };
    // Connections that never activated a session give way to a new one;
    // those that did keep their place and the new one is refused. One peer
    // never holds the whole table.
    const ShareTable connectionShares(lim.maxConnections, lim.maxConnectionsPerPeer);
    // The peer's own limit comes first and is met from its own connections, so a peer at its limit
    // does not cost another one a place. The limit for the whole table is looked at when that test
    // has passed.
    if (!stored.share.empty() && count(stored.share) >= connectionShares.shareLimit() &&
        !st.makeRoom(stored.share, stored.id)) {
        st.fail(stored, Status::BadTcpServerTooBusy, "too many connections from this peer");
    } else if (count({}) >= lim.maxConnections && !st.makeRoom({}, stored.id)) {
        st.fail(stored, Status::BadTcpServerTooBusy, "too many connections");
    }
    return stored.id;
}

void Server::receive(uint64_t connection, std::string_view bytes) {
    auto it = state_->connections.find(connection);
    // An id that is no longer known is ignored; this happens while a closed connection's socket is
    // still sending its last bytes.
    if (it != state_->connections.end()) state_->receive(it->second, bytes);
}

std::string Server::takeOutput(uint64_t connection) {
    auto it = state_->connections.find(connection);
    if (it == state_->connections.end()) return {};
    std::string out = std::move(it->second.out);
    it->second.out.clear();
    // A closed connection's record ends with this call, since its last output has now been handed
    // over. Later calls for the id find nothing and return an empty string.
    if (!it->second.open) state_->connections.erase(it);
    return out;
}

bool Server::isOpen(uint64_t connection) const {
    auto it = state_->connections.find(connection);
    return it != state_->connections.end() && it->second.open;
}

void Server::closeConnection(uint64_t connection) {
    auto it = state_->connections.find(connection);
    if (it == state_->connections.end()) return;
    // For a connection whose socket is lost: the sessions are detached as usual, but no error is
    // written, and output still queued goes with the record.
    state_->close(it->second);
    state_->connections.erase(it);
}

void Server::runTimers() { state_->runTimers(); }
size_t Server::sessionCount() const { return state_->sessions.size(); }
size_t Server::subscriptionCount() const { return state_->subscriptions.size(); }

size_t Server::connectionCount() const {
    size_t n = 0;
    // Closed connections can remain in the table until their output is taken, so the size of the
    // map would count too many.
    for (const auto& [id, c] : state_->connections) n += c.open ? 1 : 0;
    return n;
}

} // namespace k2200::opcua
