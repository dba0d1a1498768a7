#pragma once
// The server's state behind Server (the services' shared structures); only the
// stack's own files include this.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "opcua/UaAddressSpace.h"
#include "opcua/UaBinary.h"
#include "opcua/UaServer.h"
#include "opcua/UaShares.h"

namespace k2200::opcua {

// How long a new connection may take to say Hello and open its secure channel.
constexpr int64_t kOpeningTimeoutMs = 10000;

void write_response_header(UaWriter& w, plat::FileTime now, uint32_t requestHandle, StatusCode result);

struct Connection {
    uint64_t id = 0;
    std::string in, out;
    bool open = true;
    bool hello = false;
    int64_t openedMs = 0;
    // Since when it holds no activated session (its opening, or the time its
    // last one closed or moved to another channel).
    int64_t sessionlessSinceMs = 0;
    std::string peer;  // the peer's address; empty: unknown
    std::string share; // what its places count in (ServerConfig::peerShare); empty: no share
    uint32_t receiveBuffer = 0, sendBuffer = 0;  // negotiated
    uint32_t peerMaxMessage = 0, peerMaxChunks = 0; // what the client takes; 0: no limit
    std::string endpointUrl;
    // Secure channel.
    uint32_t channelId = 0, tokenId = 0, previousTokenId = 0;
    int64_t tokenExpiresMs = 0;
    uint32_t sendSequence = 0;
    std::optional<uint32_t> lastReceivedSequence;
    // Reassembly of a request of several chunks.
    bool assembling = false, discarding = false;
    uint32_t partialRequestId = 0, partialChunks = 0;
    std::string partial;
};

struct RequestHeader {
    NodeId authenticationToken;
    uint32_t requestHandle = 0;
    uint32_t timeoutHint = 0;
};

struct PendingPublish {
    uint64_t connection = 0;
    uint32_t requestId = 0, requestHandle = 0;
    int64_t deadlineMs = 0; // 0: none
    std::vector<StatusCode> ackResults;
};

struct Session {
    uint32_t number = 0;
    std::string share; // of the connection that created it
    NodeId sessionId, authenticationToken;
    std::string name;
    uint64_t connection = 0;
    bool activated = false;
    SessionIdentity identity;
    double timeoutMs = 0;
    int64_t lastSeenMs = 0;
    std::deque<PendingPublish> publishQueue;
    // Browse continuation points: the encoded references still to return.
    struct Continuation {
        std::vector<std::string> references;
        uint32_t maxReferences = 0;
    };
    std::map<uint32_t, Continuation> continuations;
    uint32_t nextContinuation = 1;
    // Subscriptions that left this session (transferred or expired), told at
    // the next publish.
    std::deque<std::pair<uint32_t, StatusCode>> statusChanges;
};

enum class MonitoringMode : uint32_t { Disabled = 0, Sampling = 1, Reporting = 2 };

struct MonitoredItem {
    uint32_t id = 0, clientHandle = 0;
    NodeId node;
    uint32_t attribute = 13;
    MonitoringMode mode = MonitoringMode::Reporting;
    uint32_t timestamps = 0; // TimestampsToReturn
    double samplingMs = 0;
    uint32_t queueSize = 1;
    bool discardOldest = true;
    uint32_t trigger = 1; // StatusValue
    std::deque<DataValue> queue;
    DataValue last;
    bool sampled = false;
    int64_t nextSampleMs = 0;
    // The node as last sampled, valid while the address space's removal count
    // is the one noted; a node whose version has not moved is not read again.
    const Node* cachedNode = nullptr;
    uint64_t removalsSeen = 0, versionSeen = 0;
};

struct SentMessage {
    uint32_t sequence = 0;
    plat::FileTime publishTime = 0;
    std::vector<ExtensionObject> data;
};

struct Subscription {
    uint32_t id = 0;
    uint32_t session = 0; // 0: none (its session closed; kept until its lifetime ends)
    std::string share;    // its places (itself and its items) count in its session's share
    size_t retransmitBytes = 0;
    double intervalMs = 0;
    uint32_t lifetimeCount = 0, keepAliveCount = 0, maxNotifications = 0;
    bool publishingEnabled = true;
    uint8_t priority = 0;
    std::map<uint32_t, MonitoredItem> items;
    uint32_t nextItemId = 1;
    uint32_t nextSequence = 1;
    std::deque<SentMessage> retransmit;
    int64_t nextCycleMs = 0;
    uint32_t keepAliveCounter = 0, lifetimeCounter = 0;
    bool late = false; // notifications or a keep-alive wait for a publish request
    SessionIdentity ownerIdentity; // of the session that has it (transfer decisions)
};

// Refused user-name logins of one share (the pause before its next login).
struct LoginBackoff {
    uint32_t refused = 0;
    int64_t lastRefusedMs = 0;
    int64_t notBeforeMs = 0;
};

// An activation with a user name that waits for its share's pause to end.
struct HeldActivation {
    uint64_t connection = 0;
    uint32_t session = 0, requestId = 0, requestHandle = 0;
    std::string share;
    ExtensionObject token;
};

// A peer without a refused login for this long starts again without a pause.
constexpr int64_t kLoginMemoryMs = 60000;

// What a request needs before its service runs; each step needs the ones
// before it.
enum class ServiceNeeds {
    Channel,          // nothing more than the secure channel it came on
    Session,          // a session for its authentication token
    SessionOnChannel, // that session on this channel (the session counts as seen)
    ActivatedSession, // and activated
};

// A request on its way to its service: what it came with, and its response
// (the response's type id already written).
struct ServiceCall {
    Connection& c;
    uint32_t requestId = 0;
    uint32_t service = 0; // the request's type id
    const RequestHeader& header;
    UaReader& r;
    UaWriter& w;
    Session* session = nullptr; // once admitted to a service that needs one
};

struct ServerState {
    explicit ServerState(ServerConfig c);

    ServerConfig config;
    AddressSpace space;
    plat::FileTime startTime = 0;
    std::map<uint64_t, Connection> connections;
    uint64_t nextConnection = 1;
    uint32_t nextChannelId = 1;
    std::map<uint32_t, Session> sessions;
    uint32_t nextSession = 1;
    std::map<uint32_t, Subscription> subscriptions;
    uint32_t nextSubscription = 1;
    bool shuttingDown = false;
    // Places by share: sessions, subscriptions and monitored items.
    ShareTable sessionShares, subscriptionShares, itemShares;
    // Items were freed since the last pass gave their memory back.
    bool freed = false;
    // Refused logins by share, and the activations waiting for their pause.
    std::map<std::string, LoginBackoff, std::less<>> loginBackoff;
    std::deque<HeldActivation> heldActivations;

    int64_t now() const { return config.clockMs(); }
    plat::FileTime wallNow() const { return config.wallClock(); }
    void log(LogLevel level, const std::string& text) const {
        if (config.logger) config.logger(level, text);
    }

    // Transport and channel (UaServer.cpp).
    void receive(Connection& c, std::string_view bytes);
    void handleChunk(Connection& c, std::string_view chunk);
    void handleHello(Connection& c, std::string_view chunk);
    void handleOpen(Connection& c, std::string_view chunk);
    void handleSymmetric(Connection& c, const char type[3], char chunkType, std::string_view chunk);
    void fail(Connection& c, StatusCode code, const std::string& reason);
    void close(Connection& c);
    // A line about refused peers or input, through the owner's rate limit.
    void logRefusal(const std::string& text) const;
    bool hasActivatedSession(uint64_t connection) const;
    // A session left the connection: its time without a session starts now.
    void sessionLeft(uint64_t connection);
    // Closes the open connection (of that peer, when one is named) that has
    // been without an activated session the longest; false when every one
    // holds a session.
    bool makeRoom(std::string_view share, uint64_t except);
    // Closes the session that holds a place without working (never activated,
    // or without a channel), of that share when one is named, the longest
    // unseen first; false when there is none.
    bool makeSessionRoom(std::string_view share);
    // Monitored items of the session's subscriptions.
    size_t sessionItems(const Session& s) const;
    // Sends one response (type id and body) on the channel, in chunks; a
    // response the client cannot take becomes a fault.
    void send(Connection& c, uint32_t requestId, std::string message, uint32_t requestHandle, bool open = false);
    void sendFault(Connection& c, uint32_t requestId, uint32_t requestHandle, StatusCode code);
    // Reads a request's type and header and hands it to its service (the
    // table of services by request type is route_for in UaServer.cpp).
    void dispatch(Connection& c, uint32_t requestId, std::string_view message);
    // What refuses the request before its service; Good when nothing does.
    StatusCode admit(ServiceCall& q, ServiceNeeds needs);
    // Sends the response written, or a fault when the result is bad.
    void answer(ServiceCall& q, StatusCode result);

    // A service of a session's request: reads the request from r and writes
    // the response into w (its type id already there); a bad result is
    // answered with a fault instead.
    using SessionService = StatusCode(Session& s, UaReader& r, UaWriter& w, uint32_t handle);

    // Services (UaServer.cpp), by family.
    // Discovery: GetEndpoints, FindServers.
    void serviceDiscovery(ServiceCall& q);
    // Secure channel and session.
    void serviceCloseSecureChannel(ServiceCall& q);
    void serviceCreateSession(ServiceCall& q);
    void serviceActivateSession(ServiceCall& q);
    // Checks the token and answers the activation (the response built here).
    void finishActivation(Connection& c, Session& s, uint32_t requestId, uint32_t requestHandle,
                          const ExtensionObject& token);
    // The identity an activation's token gives, or why it gives none.
    StatusCode checkIdentity(const Connection& c, const Session& s, const ExtensionObject& token,
                             SessionIdentity& identity);
    // A user-name login of the share was refused: its next one waits longer.
    void loginRefused(const std::string& share);
    // The moment before which the share's next user-name login is not decided.
    int64_t loginNotBefore(std::string_view share) const;
    // Decides the held activations whose pause is over.
    void releaseActivations();
    SessionService serviceCloseSession;
    // View.
    SessionService serviceBrowse, serviceBrowseNext, serviceTranslateBrowsePaths;
    // Attributes.
    SessionService serviceRead, serviceWrite;
    // Publish, handed on to servicePublish.
    void servicePublishRequest(ServiceCall& q);

    // What the services share.
    std::string endpointUrlFor(const Connection& c, const std::string& requested) const;
    void writeEndpoints(UaWriter& w, const std::string& url) const;
    void writeApplication(UaWriter& w, const std::string& url) const;
    Session* sessionFor(const RequestHeader& h);
    void closeSession(Session& s, bool deleteSubscriptions);
    DataValue readAttribute(const NodeId& id, uint32_t attribute, uint32_t timestamps) const;
    // A client's write.
    StatusCode writeAttribute(const NodeId& id, uint32_t attribute, const DataValue& value);
    // The owner's write of a variable's Value; a server timestamp it carries is
    // kept. A write that leaves value, status and source time as they were
    // keeps the node's version: sampling has nothing new to look at.
    StatusCode writeOwnerValue(Node& n, const DataValue& value);
    bool valueMatches(const Node& variable, const Variant& v) const;

    // An answer stops growing once it is larger than any message sent: one
    // request cannot make the server build more than that.
    bool tooLarge(UaWriter& w) const {
        return config.limits.maxMessageSize && w.bytes().size() > config.limits.maxMessageSize;
    }
    // The count of operations in a request: none is BadNothingToDo, more than
    // the limit BadTooManyOperations.
    StatusCode checkOperations(size_t count) const {
        if (count == 0) return Status::BadNothingToDo;
        return count > config.limits.maxOperationsPerRequest ? Status::BadTooManyOperations : Status::Good;
    }
    // A subscription of this session, or null.
    Subscription* ownSubscription(const Session& s, uint32_t id) {
        auto it = subscriptions.find(id);
        return it == subscriptions.end() || it->second.session != s.number ? nullptr : &it->second;
    }

    // Subscriptions (UaSubscriptions.cpp).
    double revisePublishing(double requested) const;
    struct SubscriptionParameters {
        double interval;
        uint32_t lifetime, keepAlive, maxNotifications;
        uint8_t priority;
    };
    // Revises and applies what a client asked for, and writes the revised values.
    void applyParameters(Subscription& sub, SubscriptionParameters p, UaWriter& w);
    double reviseSampling(double requested, const Node* node) const;
    SessionService serviceCreateSubscription, serviceModifySubscription, serviceSetPublishingMode,
        serviceDeleteSubscriptions, serviceTransferSubscriptions;
    SessionService serviceCreateMonitoredItems, serviceModifyMonitoredItems, serviceSetMonitoringMode,
        serviceDeleteMonitoredItems;
    void servicePublish(Connection& c, Session& s, uint32_t requestId, const RequestHeader& h, UaReader& r);
    SessionService serviceRepublish;
    void deleteSubscription(uint32_t id);
    // The subscription's places move to another share.
    void moveShare(Subscription& sub, const std::string& share);
    void sample(MonitoredItem& item, bool force);
    void publishCycle(Subscription& sub);
    bool sendNotifications(Subscription& sub, bool keepAlive);
    bool sendStatusChange(Session& s);
    void answerPublish(Session& s, PendingPublish p, StatusCode serviceResult, uint32_t subscriptionId,
                       const SentMessage& msg, bool more, const std::vector<uint32_t>& available);
    void runTimers();
    int64_t msToTimers() const;
    // A response of a good header, one status per operation and no diagnostics.
    void writeStatusResults(UaWriter& w, uint32_t handle, const std::vector<StatusCode>& results) const {
        write_response_header(w, wallNow(), handle, Status::Good);
        w.statusArray(results);
        w.i32(-1);
    }
};


// What a read, write or monitored item names: node, attribute, index range.
struct AttributeOperand {
    NodeId node;
    uint32_t attribute = 0;
    std::string indexRange;
};
AttributeOperand read_operand(UaReader& r);
// The encoded size of the smallest operand (array length checks).
constexpr size_t kMinOperandSize = 2 + 4 + 4;

// Binary encoding ids of the messages served.
namespace Msg {
constexpr uint32_t ServiceFault = 397;
constexpr uint32_t FindServers = 422, GetEndpoints = 428, OpenSecureChannel = 446, CloseSecureChannel = 452;
constexpr uint32_t CreateSession = 461, ActivateSession = 467, CloseSession = 473;
constexpr uint32_t Browse = 527, BrowseNext = 533, TranslateBrowsePaths = 554, Read = 631, Write = 673;
constexpr uint32_t CreateMonitoredItems = 751, ModifyMonitoredItems = 763, SetMonitoringMode = 769,
                   DeleteMonitoredItems = 781;
constexpr uint32_t CreateSubscription = 787, ModifySubscription = 793, SetPublishingMode = 799, Publish = 826,
                   Republish = 832, TransferSubscriptions = 841, DeleteSubscriptions = 847;
// A response's encoding id is its request's plus three.
constexpr uint32_t kResponseOffset = 3;
constexpr uint32_t AnonymousIdentityToken = 321, UserNameIdentityToken = 324;
constexpr uint32_t DataChangeNotification = 811, StatusChangeNotification = 820, DataChangeFilter = 724;
} // namespace Msg

} // namespace k2200::opcua
