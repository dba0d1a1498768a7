#pragma once
// An OPC UA server over opc.tcp (security policy None): the channel, session,
// view, attribute and subscription services, driven by the owner's calls.
// The server holds no lock and starts no thread: its owner serialises every
// call (one lock around iterate() and the address-space calls). Not served:
// other security policies, certificates, events, history, methods, node
// management, index ranges and deadband filters (each answered with its Bad
// code).
#include <poll.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "opcua/UaAddressSpace.h"
#include "opcua/UaTypes.h"

namespace k2200::opcua {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };
using Logger = std::function<void(LogLevel level, const std::string& text)>;

// The identity a session was activated with: empty for anonymous, else the
// bytes the owner's user check recorded.
using SessionIdentity = std::optional<std::string>;

class AccessControl {
public:
    virtual ~AccessControl() = default;
    virtual bool allowAnonymous() const { return true; }
    // Checks a user name and password; on success sets the session's identity bytes.
    virtual bool checkUser(const std::string& user, const std::string& password, std::string& identity) const {
        (void)user, (void)password, (void)identity;
        return false;
    }
    // May a subscription move from the old session to the new one?
    virtual bool allowTransfer(const SessionIdentity& oldSession, const SessionIdentity& newSession) const {
        return oldSession == newSession;
    }
};

struct ServerLimits {
    uint32_t receiveBufferSize = 65536, sendBufferSize = 65536;
    uint32_t maxMessageSize = 4 * 1024 * 1024, maxChunkCount = 64;
    uint32_t maxConnections = 64;
    // A connection that holds no activated session is closed after this; when
    // the table or a peer's share of it is full, the connection longest without
    // a session makes room for the new one (0: no such time-out).
    uint32_t channelTimeoutMs = 10000;
    // Places one peer may hold (see ServerConfig::peerShare), always fewer
    // than the whole table; 0: no limit of their own.
    uint32_t maxConnectionsPerPeer = 4;
    uint32_t maxSessions = 50;
    uint32_t maxSessionsPerPeer = 4;
    double maxSessionTimeoutMs = 3600000, minSessionTimeoutMs = 10000;
    uint32_t maxSubscriptions = 100;                       // in the whole server
    uint32_t maxSubscriptionsPerPeer = 50;
    uint32_t maxSubscriptionsPerSession = 10;
    uint32_t maxMonitoredItems = 100000;                   // in the whole server
    uint32_t maxMonitoredItemsPerPeer = 50000;
    // A peer also holds at most half of the items that the other peers leave
    // free (ShareTable's halfOfFree): room stays for the next peer.
    bool monitoredItemsHalfOfFree = false;
    uint32_t maxMonitoredItemsPerSession = 20000;
    uint32_t maxMonitoredItemsPerSubscription = 10000;
    uint32_t maxPublishRequestsPerSession = 10;
    uint32_t maxQueueSize = 100;                           // notifications per monitored item
    uint32_t maxContinuationPoints = 5;                    // per session
    uint32_t maxReferencesPerNode = 1000;                  // per browse result
    uint32_t maxOperationsPerRequest = 10000;
    uint32_t maxRetransmissionQueue = 16;                  // kept messages per subscription
    uint32_t maxRetransmissionBytes = 1u << 20;            // their encoded bytes, but at least the last one
    uint32_t maxNotificationsPerPublish = 10000;
    uint32_t maxChannelLifetimeMs = 3600000, minChannelLifetimeMs = 10000;
    double minPublishingIntervalMs = 100, maxPublishingIntervalMs = 3600000;
    double minSamplingIntervalMs = 100, maxSamplingIntervalMs = 86400000;
    uint32_t maxLifetimeCount = 15000, maxKeepAliveCount = 10000;
    uint32_t maxNestingDepth = 16;
    // After a refused user-name login of a peer, its next user-name login is
    // decided only after a pause: an eighth of this after the first refusal,
    // doubling with each further one up to this (0: no pause). A peer without
    // a refusal for a minute starts again without one.
    uint32_t loginDelayMaxMs = 4000;
};

struct ServerConfig {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 4840; // 0: any free port (tests)
    ApplicationInfo application;
    std::vector<std::string> namespaces = {"urn:k2200:opcua:nodes"};
    ServerLimits limits;
    Logger logger;
    // Lines about refused peers and input (full tables, time-outs, malformed
    // messages), which outside peers can cause at will: the owner rate-limits
    // them. Unset: they go to the logger as warnings.
    std::function<void(const std::string& text)> refusalLogger;
    // What tells the peer of an accepted socket from others for the shares of
    // ServerLimits (e.g. the local account that owns its socket), from the
    // socket and the peer's address. Unset or empty: the address.
    std::function<std::string(int fd, const std::string& address)> peerShare;
    std::shared_ptr<const AccessControl> accessControl;
    // Monotonic milliseconds and UTC wall time; tests set fake clocks.
    std::function<int64_t()> clockMs;
    std::function<plat::FileTime()> wallClock;
    // Session tokens and nonces; the fuzz target makes them repeatable.
    std::function<std::string(size_t)> randomBytes;
};

struct VariableAttributes {
    NodeId id;
    NodeId parent = ns0(Id::ObjectsFolder);
    NodeId referenceType = ns0(Id::Organizes);
    QualifiedName browseName;
    LocalizedText displayName, description;
    NodeId dataType = ns0(Id::BaseDataType);
    int32_t valueRank = -1;
    // The value is a scalar whatever valueRank announces: scalar writes pass
    // the rank check.
    bool scalarValue = false;
    uint8_t accessLevel = kAccessRead;
    double minimumSamplingInterval = 0;
    DataValue value;
    void* context = nullptr;
};

class Network;
struct ServerState;

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the listening socket; the port actually bound is port().
    StatusCode start();
    // One pass: accepts, reads and answers what is ready without waiting,
    // then expires time-outs, samples and publishes.
    void iterate();
    // What the owner's loop waits on before the next pass: the sockets that
    // may bring work and the milliseconds until the timed work is due, at most
    // maxMs (-1: no limit). Build it under the owner's lock, wait on it (poll)
    // outside it.
    struct WaitSet {
        std::vector<pollfd> fds;
        int timeoutMs = 0;
    };
    WaitSet waitSet(int maxMs) const;
    // For an owner with one thread: waits on waitSet(maxMs), then returns.
    void wait(int maxMs) const;
    // Milliseconds until the timed work (time-outs, sampling, publishing) is
    // next due at the clock's now; -1 when nothing is timed.
    int64_t msToTimers() const;
    // Tells every client, closes every connection and the listener.
    void shutdown();
    uint16_t port() const;

    // Address space, namespace 1 and up.
    StatusCode addObject(const NodeId& id, const NodeId& parent, const QualifiedName& browseName,
                         const LocalizedText& displayName, void* context = nullptr,
                         const NodeId& referenceType = ns0(Id::Organizes));
    StatusCode addVariable(const VariableAttributes& spec);
    StatusCode removeNode(const NodeId& id);
    // Writes a variable's value; missing timestamps are set to now. A write
    // that leaves value, status and source timestamp as they were gives the
    // monitored items nothing to sample.
    StatusCode writeValue(const NodeId& id, DataValue value);
    // The same through a handle kept from variableHandle: no lookup by id
    // (the value must say hasValue).
    VariableHandle variableHandle(const NodeId& id);
    StatusCode writeValue(VariableHandle& variable, const DataValue& value);
    // The variable's value stands as last written, known at serverTime: only
    // its server timestamp moves (no client hears of it).
    StatusCode confirmValue(VariableHandle& variable, plat::FileTime serverTime);
    StatusCode setWriteCallback(const NodeId& id, WriteCallback callback);
    StatusCode setDescription(const NodeId& id, const LocalizedText& description);
    const AddressSpace& addressSpace() const;

    // Connections without a socket: the network layer and the tests feed
    // bytes in and take the answers out.
    // A connection from the peer's address, counted in its share (empty: the
    // address; both empty: unknown, no per-peer limit).
    uint64_t openConnection(std::string_view peer = {}, std::string_view share = {});
    // The share a socket from that address counts in (ServerConfig::peerShare).
    std::string shareOf(int fd, const std::string& address) const;
    void receive(uint64_t connection, std::string_view bytes);
    std::string takeOutput(uint64_t connection);
    bool isOpen(uint64_t connection) const;
    void closeConnection(uint64_t connection);
    // Runs the timed work (time-outs, sampling, publishing) at the clock's now.
    void runTimers();

    size_t sessionCount() const;
    size_t connectionCount() const; // open ones
    size_t subscriptionCount() const;

private:
    std::unique_ptr<ServerState> state_;
    std::unique_ptr<Network> network_;
};

} // namespace k2200::opcua
