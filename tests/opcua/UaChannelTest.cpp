/*
 * Plays OPC UA clients against the server and checks the frames that come back, from Hello through
 * channel, token and chunk rules to session and login states. A Harness is one client: it holds
 * the channel id, token id, sequence number and session token for its next message, and tests
 * overwrite these to provoke a refusal. Building a Harness from another adds a connection to the
 * same server and clock. Time moves when a test advances clock.ms, and runTimers() then applies
 * what is due. The order is Hello, channel, session, activation; connect() does it all, while
 * openChannel() stops at the channel.
 */
#include <gtest/gtest.h>

#include "opcua/UaServer.h"
#include "tests/opcua/UaTestClient.h"

namespace k2200::opcua {
namespace {

using test::Answer;
using test::Harness;

// GetEndpoints is answered on a bare channel, so the channel tests use it where no session exists;
// Read needs an activated session and so doubles as the check that one is alive.
constexpr uint32_t kRead = 631, kBrowse = 527, kGetEndpoints = 428, kCloseSession = 473;

// A Read of the Double-typed ServerStatus/CurrentTime and of the namespace array.
void read_fields(UaWriter& w) {
    w.f64(0);
    w.u32(2);
    // The array length goes out ahead of its elements, so it has to change together with the id
    // list in the loop below.
    w.i32(2);
    for (uint32_t id : {2258u, 2255u}) {
        w.nodeId(ns0(id));
        w.u32(13);
        w.nullString();
        w.qualifiedName({});
    }
}

TEST(UaChannel, HelloIsAcknowledgedWithNegotiatedSizes) {
    ServerLimits limits;
    limits.receiveBufferSize = 16384;
    limits.sendBufferSize = 65536;
    Harness h(limits);
    // The arguments are the client's receive size, send size, message limit and chunk limit. Each
    // direction settles on the smaller side: min(16384, 60000) gives 16384 and min(65536, 9000)
    // gives 9000.
    auto got = h.send(Harness::helloBytes(9000, 60000, 0, 0));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].type, "ACK");
    const Acknowledge a = decode_acknowledge(got[0].body);
    EXPECT_EQ(a.receiveBufferSize, 16384u); // ours, below the client's send size
    EXPECT_EQ(a.sendBufferSize, 9000u);     // the client's receive size
    EXPECT_EQ(a.maxMessageSize, limits.maxMessageSize);
    EXPECT_EQ(a.maxChunkCount, limits.maxChunkCount);
}

// One bad input and the error it must end in. The bytes come from a function, not a fixed string,
// because most of them depend on the channel id, token and sequence number of the harness that
// sends them.
struct Refusal {
    const char* name;
    std::function<std::string(Harness&)> bytes;
    StatusCode code;
};

TEST(UaChannel, MalformedInputGetsErrAndCloseWhileAnotherClientIsServed) {
    const Refusal cases[] = {
        {"garbage", [](Harness&) { return std::string("GARBAGE!GARBAGE!"); }, Status::BadTcpMessageTypeInvalid},
        {"MSG before Hello", [](Harness& h) { return h.msgBytes(h.request(kRead, read_fields)); },
         Status::BadTcpMessageTypeInvalid},
        {"absurd Hello size",
         [](Harness&) {
             std::string b = Harness::helloBytes();
             // Bytes 4 to 7 of a frame hold its length, so this Hello announces 4294967295 bytes.
             // The refusal has to come from the header alone, as that many bytes never arrive.
             b[4] = b[5] = b[6] = b[7] = '\xFF';
             return b;
         },
         Status::BadTcpMessageTooLarge},
        {"buffers below the minimum", [](Harness&) { return Harness::helloBytes(1024, 1024); },
         Status::BadTcpNotEnoughResources},
        {"MSG before OPN",
         [](Harness& h) { return Harness::helloBytes() + h.msgBytes(h.request(kRead, read_fields)); },
         Status::BadTcpSecureChannelUnknown},
        {"oversized chunk",
         [](Harness& h) {
             // The OPN is built in its own statement, before the MSG. Both use up sequence
             // numbers, and the operands of + may be evaluated in either order, so a single
             // expression could number them backwards.
             std::string bytes = Harness::helloBytes() + h.openBytes();
             // The split size of 1048576 is above the 70000 bytes of body, so everything goes into
             // one chunk and the chunk size is what gets refused, not the number of chunks.
             return bytes + h.msgBytes(std::string(70000, 'x'), 1 << 20);
         },
         Status::BadTcpMessageTooLarge},
        {"a second Hello", [](Harness&) { return Harness::helloBytes() + Harness::helloBytes(); },
         Status::BadTcpMessageTypeInvalid},
        {"truncated body",
         [](Harness& h) {
             std::string body = h.request(kRead, read_fields);
             std::string bytes = Harness::helloBytes() + h.openBytes(); // (sequence numbers in order)
             return bytes + h.msgBytes(body.substr(0, 12)); // inside the request header
         },
         Status::BadDecodingError},
        {"wrong type in an OPN",
         [](Harness& h) {
             // Offset 81 follows from the frame layout: 12 bytes of header and channel id, a
             // 4-byte length with the 47 characters of the policy URI, two null byte strings of 4
             // bytes each, and 8 bytes of sequence number and request id make 79. Two bytes of the
             // node id come before its low byte. Another policy or a certificate would move it.
             std::string b = h.openBytes();
             b[81] = '\x77'; // the low byte of the request's type id
             return Harness::helloBytes() + b;
         },
         Status::BadTcpMessageTypeInvalid},
        {"other security policy",
         [](Harness& h) {
             std::string b = h.openBytes();
             // The policy URI begins at offset 16, behind the 12 leading bytes and its own 4-byte
             // length. Changing its fifth character keeps the length valid, so the frame still
             // parses and the policy comparison is what fails.
             b[20] = 'X';
             return Harness::helloBytes() + b;
         },
         Status::BadSecurityPolicyRejected},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Harness bystander;
        // The bystander connects first, which gives it channel 1 and an activated session before
        // the bad client sends anything.
        bystander.connect();
        Harness h(bystander);
        // The ids are set by hand because a case may put Hello, OPN and MSG into a single string,
        // built before the server has answered the OPN with the real ones.
        h.channelId = 2; // the bystander has the first
        h.tokenId = 1;
        const auto got = h.send(c.bytes(h));
        ASSERT_FALSE(got.empty());
        // Cases that get past the Hello first collect an ACK, and perhaps an OPN answer, so the
        // error is looked for at the end of the list.
        EXPECT_EQ(got.back().type, "ERR");
        EXPECT_EQ(got.back().error, c.code);
        EXPECT_FALSE(h.server->isOpen(h.connection));
        // The other client's channel and session go on.
        const Answer a = bystander.call(kRead, read_fields);
        EXPECT_EQ(a.result(), Status::Good);
        EXPECT_EQ(bystander.server->sessionCount(), 1u);
    }
}

TEST(UaChannel, ChannelStateErrors) {
    Harness h;
    h.openChannel();
    // A wrong channel id, then a token that was never issued.
    h.channelId = 99;
    // No field writer is passed: the refusal must come from the channel check, before the
    // service's own fields matter.
    auto got = h.send(h.msgBytes(h.request(kGetEndpoints, nullptr)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, Status::BadTcpSecureChannelUnknown);

    // A fresh server for each of the three errors, so that what one refusal does to its connection
    // cannot affect the next.
    Harness t;
    t.openChannel();
    t.tokenId = 7;
    got = t.send(t.msgBytes(t.request(kGetEndpoints, nullptr)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, Status::BadSecureChannelTokenUnknown);

    Harness s;
    s.openChannel();
    // Sequence numbers must follow one another without a gap; skipping five is enough for a
    // refusal, even though the number still grows.
    s.sequence += 5;
    got = s.send(s.msgBytes(s.request(kGetEndpoints, nullptr)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, Status::BadSequenceNumberInvalid);
}

TEST(UaChannel, AConnectionWithoutASecureChannelIsClosedInTime) {
    // Runs once for a silent connection and once for one that stopped after its Hello; a Hello
    // alone must not exempt a client from the time limit.
    for (bool hello : {false, true}) {
        Harness h;
        // send() hands back the ACK here, so answers() further down holds nothing but the time-out
        // error.
        if (hello) h.send(Harness::helloBytes());
        h.clock.ms += 9'000;
        h.server->runTimers();
        EXPECT_TRUE(h.server->isOpen(h.connection));
        // The total is now 11000 ms. Together with the check at 9000 ms this places the default
        // limit between the two without fixing its exact value.
        h.clock.ms += 2'000;
        h.server->runTimers();
        const auto got = h.answers();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].error, Status::BadTimeout);
        EXPECT_FALSE(h.server->isOpen(h.connection));
    }
}

TEST(UaChannel, AChannelIsClosedOnceItHasBeenWithoutAnActivatedSessionTooLong) {
    // The time counts from the opening, or from when the last session left.
    struct Case {
        // The text is also used by the loop: a name that starts with "its session" gets a full
        // connect(), others just an open channel. Renaming a case can therefore change its setup.
        const char* name;
        std::function<void(Harness&)> before; // what the client did, 20 s in
    } cases[] = {
        {"never a session", [](Harness&) {}},
        {"a session created only", [](Harness& h) { h.createSession(); }},
        {"its session closed", [](Harness& h) {
             // By now 20 s have passed, twice the limit, and the Read still succeeds. The
             // countdown has to start at the CloseSession below, not at the opening of the
             // channel.
             h.clock.ms += 20'000;
             ASSERT_EQ(h.call(kRead, read_fields).result(), Status::Good);
             ASSERT_EQ(h.call(kCloseSession, [](UaWriter& w) { w.boolean(true); }).result(), Status::Good);
         }},
        {"its session moved to another channel", [](Harness& h) {
             h.clock.ms += 20'000;
             Harness other(h);
             other.openChannel();
             // Activating with the same session token on another channel moves the session there,
             // which leaves the first channel without one from this moment on.
             other.token = h.token;
             ASSERT_EQ(other.activate().result(), Status::Good);
             h.server->closeConnection(other.connection);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLimits limits;
        limits.channelTimeoutMs = 10'000;
        Harness h(limits);
        if (std::string(c.name).find("its session") == 0) h.connect(); else h.openChannel();
        c.before(h);
        // The limit itself is still allowed: at exactly 10000 ms the connection stays open, and
        // one more millisecond closes it. Changing the server's comparison from "more than" to "at
        // least" would fail here.
        h.clock.ms += 10'000;
        h.server->runTimers();
        ASSERT_TRUE(h.server->isOpen(h.connection));
        h.clock.ms += 1;
        h.server->runTimers();
        const auto got = h.answers();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].error, Status::BadTimeout);
        EXPECT_FALSE(h.server->isOpen(h.connection));
    }
    // An activated session keeps its channel open.
    ServerLimits limits;
    limits.channelTimeoutMs = 10'000;
    Harness h(limits);
    h.connect();
    // Five times the channel limit, yet short of the session's own time-out, which would otherwise
    // end the session and start the channel's countdown.
    h.clock.ms += 50'000;
    h.server->runTimers();
    EXPECT_EQ(h.call(kRead, read_fields).result(), Status::Good);
}

TEST(UaChannel, RenewedTokenAndTheOldOneUntilFirstUse) {
    Harness h;
    h.openChannel();
    const uint32_t first = h.tokenId;
    // The first argument asks for a renewal instead of a new channel, and the second names the
    // channel to renew. The answer must repeat that channel id and carry a different token.
    auto opn = h.send(h.openBytes(1, h.channelId));
    ASSERT_EQ(opn.size(), 1u);
    UaReader r = opn[0].fields();
    (void)r.u32();
    EXPECT_EQ(r.u32(), h.channelId);
    const uint32_t renewed = r.u32();
    EXPECT_NE(renewed, first);
    // The old token still works until the new one is used.
    EXPECT_EQ(h.call(kGetEndpoints, [](UaWriter& w) { w.nullString(), w.i32(-1), w.i32(-1); }).result(), Status::Good);
    // The first message under the new token retires the old one, so the order of these calls is
    // the point of the test: old, new, then old again, refused.
    h.tokenId = renewed;
    EXPECT_EQ(h.call(kGetEndpoints, [](UaWriter& w) { w.nullString(), w.i32(-1), w.i32(-1); }).result(), Status::Good);
    h.tokenId = first;
    auto got = h.send(h.msgBytes(h.request(kGetEndpoints, nullptr)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, Status::BadSecureChannelTokenUnknown);
}

TEST(UaChannel, ChunkedRequestAtEverySplitSize) {
    Harness h;
    h.connect();
    const std::string body = h.request(kRead, read_fields);
    // Every split that stays within the chunk count.
    const size_t limit = ServerLimits{}.maxChunkCount;
    // Rounding up gives the smallest split that needs no more than the allowed chunks: with a
    // limit of 16, a body of 100 bytes would start at 115 / 16 = 7, which makes 15 chunks. The
    // last round sends the whole body as one chunk.
    for (size_t split = (body.size() + limit - 1) / limit; split <= body.size(); ++split) {
        SCOPED_TRACE(split);
        // The same body is framed anew in each round, because every chunk needs a sequence number
        // that continues from the round before.
        const std::string bytes = h.msgBytes(body, split);
        // Fed a byte at a time as well: framing must not depend on how TCP cuts it.
        std::vector<Answer> got;
        for (char c : bytes) {
            auto part = h.send(std::string_view(&c, 1));
            got.insert(got.end(), part.begin(), part.end());
        }
        ASSERT_EQ(got.size(), 1u);
        // The type id of a response is that of its request plus 3, here 634.
        EXPECT_EQ(got[0].typeId(), kRead + 3);
        EXPECT_EQ(got[0].result(), Status::Good);
    }
}

TEST(UaChannel, AbortChunkDropsTheRequest) {
    Harness h;
    h.connect();
    const std::string body = h.request(kRead, read_fields);
    std::string bytes = h.msgBytes(body, 10);
    // Replace the final chunk by an abort: nothing is answered.
    const size_t last = bytes.rfind("MSGF");
    bytes[last + 3] = 'A';
    EXPECT_TRUE(h.send(bytes).empty());
    EXPECT_TRUE(h.server->isOpen(h.connection));
    // Succeeds only if the pieces of the aborted request were dropped; left in place, they would
    // be put in front of this one.
    EXPECT_EQ(h.call(kRead, read_fields).result(), Status::Good);
}

TEST(UaChannel, TooManyChunksAndTooLargeMessages) {
    ServerLimits limits;
    limits.maxChunkCount = 4;
    // Must stay large enough for the requests of connect() and for the plain Read at the end,
    // which all run under the same limit.
    limits.maxMessageSize = 200;
    Harness h(limits);
    h.connect();
    const std::string body = h.request(kRead, read_fields);
    // The fields of the Read alone take 52 bytes, which at 8 bytes a chunk is already 7 chunks
    // against 4 allowed. The excess is answered like a failed service call and the connection
    // survives, unlike the oversized single chunk, which closes it.
    auto got = h.send(h.msgBytes(body, 8));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].typeId(), 397u);
    EXPECT_EQ(got[0].result(), Status::BadRequestTooLarge);
    EXPECT_TRUE(h.server->isOpen(h.connection));
    // Two chunks respect the count of 4, but their 300 bytes exceed 200, so this isolates the size
    // limit. The content is no valid request, which shows that the size is judged before anything
    // is decoded.
    got = h.send(h.msgBytes(std::string(150, 'x') + std::string(150, 'y'), 150));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].result(), Status::BadRequestTooLarge);
    EXPECT_EQ(h.call(kRead, read_fields).result(), Status::Good);
}

TEST(UaChannel, ResponsesAreChunkedToTheClientsBufferAndLimits) {
    Harness h;
    // The handshake is done step by step so that the Hello can carry a receive size of 8192, the
    // most the server may then put into one chunk.
    h.send(Harness::helloBytes(8192, 65536, 0, 0));
    auto opn = h.send(h.openBytes());
    UaReader r = opn.at(0).fields();
    (void)r.u32();
    h.channelId = r.u32();
    h.tokenId = r.u32();
    h.createSession();
    h.activate();
    // Browse everything below the types folders: a response over 8 KiB.
    h.chunksSeen = 0;
    const Answer a = h.call(kBrowse, [](UaWriter& w) {
        w.nodeId({});
        w.dateTime(0);
        w.u32(0);
        w.u32(0);
        w.i32(60);
        for (int i = 0; i < 60; ++i) {
            // The same node is asked for 60 times to inflate the answer: about 137 bytes for each
            // entry are enough to pass 8192.
            w.nodeId(ns0(Id::Server));
            w.u32(2);
            w.nodeId({});
            w.boolean(true);
            w.u32(0);
            w.u32(63);
        }
    });
    EXPECT_EQ(a.result(), Status::Good);
    EXPECT_GT(h.chunksSeen, 1u);

    Harness small;
    // The client accepts messages of at most 300 bytes here. The endpoint list does not fit, while
    // the refusal that replaces it must.
    small.send(Harness::helloBytes(8192, 65536, 300, 0));
    small.send(small.openBytes());
    // The first channel and token of a fresh server are both 1, so the OPN answer need not be
    // read.
    small.channelId = 1;
    small.tokenId = 1;
    auto answer = small.send(small.msgBytes(small.request(kGetEndpoints, [](UaWriter& w) {
        w.nullString(), w.i32(-1), w.i32(-1);
    })));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].result(), Status::BadResponseTooLarge);
}

TEST(UaChannel, EndpointsCarryTheHostTheClientUsed) {
    Harness h;
    h.openChannel();
    const Answer a = h.call(kGetEndpoints, [](UaWriter& w) {
        w.string("opc.tcp://plant-unit.local:4840/path");
        w.i32(-1);
        w.i32(-1);
    });
    UaReader r = a.fields();
    ASSERT_EQ(r.i32(), 1);
    // The host and port come from the URL in the request and the path is cut off. The reader works
    // by position, so the skipped fields below must keep their order and types for the later
    // checks to hit the right ones.
    EXPECT_EQ(r.string(), "opc.tcp://plant-unit.local:4840");
    (void)r.string(), (void)r.string(), (void)r.localizedText(), (void)r.u32(), (void)r.string(), (void)r.string();
    (void)r.stringArray();
    (void)r.byteString();
    EXPECT_EQ(r.u32(), 1u); // None
    EXPECT_EQ(r.string(), kSecurityPolicyNone);
    EXPECT_EQ(r.i32(), 2); // anonymous and user name
}

// prepare() brings the client into a state, then the service is called once and must fail with the
// given code.
struct SessionCase {
    const char* name;
    std::function<void(Harness&)> prepare;
    uint32_t service;
    StatusCode code;
};

TEST(UaSession, StatesAndTheirCodes) {
    const SessionCase cases[] = {
        {"no session", [](Harness& h) { h.openChannel(); }, kRead, Status::BadSessionIdInvalid},
        {"not activated",
         [](Harness& h) {
             h.openChannel();
             h.createSession();
         },
         kRead, Status::BadSessionNotActivated},
        {"closed",
         [](Harness& h) {
             h.connect();
             h.call(kCloseSession, [](UaWriter& w) { w.boolean(true); });
         },
         kRead, Status::BadSessionIdInvalid},
        {"unsupported service", [](Harness& h) { h.connect(); }, 11 /* Call */ + 700, Status::BadServiceUnsupported},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.prepare(h);
        // Without a field writer for the unknown service: it has to be refused by its type id,
        // before any field is read.
        const Answer a = h.call(c.service, c.service == kRead ? read_fields : nullptr);
        EXPECT_EQ(a.typeId(), 397u);
        EXPECT_EQ(a.result(), c.code);
    }
}

TEST(UaSession, SessionOfAnotherChannelIsRefusedAndTimesOut) {
    Harness a;
    a.connect();
    Harness b(a);
    b.openChannel();
    // The token is genuine but its session belongs to the channel of the first client. The code
    // differs from that of an unknown session, so the lookup succeeds and the channel comparison
    // refuses.
    b.token = a.token;
    EXPECT_EQ(b.call(kRead, read_fields).result(), Status::BadSecureChannelIdInvalid);
    // Silence past the revised time-out ends the session.
    a.clock.ms += 61'000;
    a.server->runTimers();
    EXPECT_EQ(a.server->sessionCount(), 0u);
    // The channel is still open after the session has ended, so the Read gets a service answer and
    // not a closed connection.
    EXPECT_EQ(a.call(kRead, read_fields).result(), Status::BadSessionIdInvalid);
}

class Users : public AccessControl {
public:
    bool allowAnonymous() const override { return false; }
    bool checkUser(const std::string& user, const std::string& password, std::string& id) const override {
        // The id is filled in whatever the outcome; the return value alone decides about the
        // login.
        id = user;
        return user == "alice" && password == "s3cret";
    }
};

// Packs a user name token in wire order: policy, user, password as bytes, then a null algorithm
// name, which means the password is sent unencrypted.
ExtensionObject user_token(const std::string& policy, const std::string& user, const std::string& password) {
    UaWriter w;
    w.string(policy);
    w.string(user);
    w.byteString(password);
    w.nullString();
    return {ns0(324), 1, w.take()};
}

TEST(UaSession, IdentityTokens) {
    // An empty token means anonymous, which Users does not allow. A user name sent under the
    // "anonymous" policy is invalid before the password counts, because policy and token type have
    // to match.
    const std::pair<ExtensionObject, StatusCode> cases[] = {
        {{}, Status::BadIdentityTokenRejected},
        {user_token("username", "alice", "s3cret"), Status::Good},
        {user_token("username", "alice", "wrong"), Status::BadUserAccessDenied},
        {user_token("anonymous", "alice", "s3cret"), Status::BadIdentityTokenInvalid},
        {{ns0(327), 1, std::string(8, '\0')}, Status::BadIdentityTokenInvalid}, // certificate: not offered
    };
    for (const auto& [token, code] : cases) {
        Harness h({}, std::make_shared<Users>());
        h.openChannel();
        h.createSession();
        EXPECT_EQ(h.activate(token).result(), code);
        // Applies to accepted and refused logins alike: the password must not reach the log on
        // either path.
        for (const std::string& line : h.log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST(UaSession, RefusedLoginsPauseThePeersNextOnesAndTheLogCarriesTheNameBounded) {
    ServerLimits limits;
    limits.loginDelayMaxMs = 4000;
    limits.channelTimeoutMs = 0; // the refused peer's channel stays while it waits
    Harness h(limits, std::make_shared<Users>());
    Harness other(h, "uid 2");
    h.openChannel();
    h.createSession();
    other.openChannel();
    other.createSession();
    const ExtensionObject wrong = user_token("username", "alice", "wrong");
    // Builds the activation without sending it. A held login yields no answer at first, so these
    // tests use send(), whose result may be empty.
    auto activation = [&](const ExtensionObject& token) {
        return h.msgBytes(h.request(467, [&](UaWriter& w) { Harness::identityToken(w, token); }));
    };

    // Any bytes, any length: the log shows them escaped, cut, and their count.
    const std::string sent = "a\nb'\\" + std::string(300, 'x');
    EXPECT_EQ(h.activate(user_token("username", sent, "wrong")).result(), Status::BadUserAccessDenied)
        << "the first refusal comes at once";
    ASSERT_FALSE(h.log.empty());
    EXPECT_NE(h.log.back().find("user name login refused for 'a\\x0ab\\x27\\x5c" + std::string(50, 'x') +
                                "...' (305 bytes)"),
              std::string::npos)
        << h.log.back();

    // Each further login waits for the pause, doubling up to the longest.
    for (const int64_t pause : {500, 1000, 2000, 4000, 4000}) {
        SCOPED_TRACE(pause);
        EXPECT_TRUE(h.send(activation(wrong)).empty()) << "decided after the pause";
        if (pause == 500) {
            // This extra refusal must not lengthen the pause: the next round still expects 1000,
            // not 2000.
            const auto again = h.send(activation(wrong));
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(again[0].result(), Status::BadUserAccessDenied) << "one waits a session, more are refused unseen";
            EXPECT_EQ(other.activate(user_token("username", "alice", "s3cret")).result(), Status::Good)
                << "another peer's login is not held";
        }
        // One millisecond early nothing may be decided, and msToTimers() must report the 1 ms
        // left, since the caller's wait depends on it.
        h.clock.ms += pause - 1;
        h.server->runTimers();
        EXPECT_TRUE(h.answers().empty());
        EXPECT_EQ(h.server->msToTimers(), 1);
        h.clock.ms += 1;
        h.server->runTimers();
        const auto decided = h.answers();
        ASSERT_EQ(decided.size(), 1u);
        EXPECT_EQ(decided[0].result(), Status::BadUserAccessDenied);
    }
    h.clock.ms += 4000;
    EXPECT_EQ(h.activate(user_token("username", "alice", "s3cret")).result(), Status::Good)
        << "once the pause is over the right password is taken at once";

    // A minute without a refusal: the peer starts again with the shortest pause.
    h.clock.ms += 60001;
    h.server->runTimers();
    h.createSession(); // the old one timed out meanwhile
    EXPECT_EQ(h.activate(wrong).result(), Status::BadUserAccessDenied);
    EXPECT_TRUE(h.send(activation(wrong)).empty());
    h.clock.ms += 500;
    h.server->runTimers();
    EXPECT_EQ(h.answers().size(), 1u);
}

// CreateSession with a time-out of one hour.
Answer create_session(Harness& h) {
    // Fields go out in wire order: the first row describes the client application, the second ends
    // with the time-out and response limit. An hour keeps the clock steps of the test from ending
    // these sessions.
    return h.call(461, [](UaWriter& w) {
        w.nullString(), w.nullString(), w.localizedText({}), w.u32(1), w.nullString(), w.nullString(), w.i32(-1);
        w.nullString(), w.nullString(), w.nullString(), w.i32(-1), w.i32(-1), w.f64(3600000), w.u32(0);
    });
}

TEST(UaSession, SessionsNeverActivatedCannotHoldTheTableFull) {
    ServerLimits limits;
    limits.maxSessions = 3;
    Harness h(limits);
    h.connect();
    // Sessions created and never activated: the oldest gives way to a new one.
    Harness idle(h);
    idle.openChannel();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(create_session(idle).result(), Status::Good) << i;
        // Gives each session a distinct age, so that "the oldest" is well defined.
        h.clock.ms += 10;
    }
    // One activated session and two idle ones fill the three places; the third and fourth creation
    // each pushed out an idle one.
    EXPECT_EQ(h.server->sessionCount(), 3u);
    EXPECT_EQ(h.call(kRead, read_fields).result(), Status::Good);
    // They end with their channel; an activated one outlives it.
    h.server->closeConnection(idle.connection);
    EXPECT_EQ(h.server->sessionCount(), 1u);
    Harness next(h);
    next.connect();
    h.server->closeConnection(next.connection);
    EXPECT_EQ(h.server->sessionCount(), 2u);
}

TEST(UaSession, TooManySessions) {
    ServerLimits limits;
    limits.maxSessions = 1;
    Harness h(limits);
    h.connect();
    // The single place is held by an activated session on an open channel, which does not give
    // way, so the newcomer is refused.
    const Answer a = h.call(461, [](UaWriter& w) {
        w.nullString(), w.nullString(), w.localizedText({}), w.u32(1), w.nullString(), w.nullString(), w.i32(-1);
        w.nullString(), w.nullString(), w.nullString(), w.i32(-1), w.i32(-1), w.f64(1000), w.u32(0);
    });
    EXPECT_EQ(a.result(), Status::BadTooManySessions);
}

} // namespace
} // namespace k2200::opcua
