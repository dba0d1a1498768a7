#pragma once
// The command server: a listener thread on the command port and one thread
// per client, all owned and joined here. Each client thread reads request
// blocks, runs the command of the table and answers every request it can
// decode with exactly one block. Every peer the port does not serve is closed
// at accept: a local one whose socket belongs to a user outside the allowed
// users (or whose owner the kernel does not tell), a remote one outside the
// allowed list or on a port that listens on a loopback address only. No idle
// or stuck client can hold the port shut: a connection must complete a
// request within the request time, an answer the peer takes nothing of for
// that time ends its connection, and a full table (or a peer at its share)
// makes room by closing its longest-idle connection that is not inside a
// request: one waiting for its first request or between two. A connection
// is inside its request until its answer's last write, and inside its answer
// while the system holds bytes of it not yet sent (they wait for its client
// to read), so what the service and the system hold for answers stays within
// the cap; one closed to make room gets what it was sent, then the end of the
// stream. Only when every place is working is the new client closed at
// accept. Shares are
// counted by what tells clients apart: on loopback the user that owns the
// peer's socket (every local client has the same address), else the address.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WakeFd.h"
#include "server/commands/CommandSocket.h"
#include "server/commands/CommandTable.h"
#include "system/log/LogThrottle.h"
#include "system/net/PeerOwner.h"
#include "system/threads/WorkerThread.h"

namespace k2200::service {

class CommandServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        uint16_t port = 58160;
        // The largest request held whole while its command runs; streamed
        // requests (a command that starts early) carry up to kMaxStreamedBytes.
        uint32_t maxBlockBytes = 64u << 20;
        int maxClients = 16;
        // Connections one peer (a local user, or a remote address) may hold.
        int maxClientsPerPeer = 4;
        // A connection that has not sent a whole request within this time of
        // its accept is closed; so is a request begun and left unfinished
        // (its header, and each piece of its payload, within this time), and
        // an answer of which the peer takes nothing for this time.
        uint32_t requestTimeoutSec = 10;
        // Peers served when the address is not a loopback one (empty: none).
        std::vector<std::string> allowedPeers;
        // Local users whose sockets are served: the service's own user, plus
        // those the settings name.
        utils::PeerUsers localUsers;
        uint32_t idleTimeoutSec = 3600;
        // The protocol's own receive time-out between requests; it never
        // exceeds the idle time-out, so idle and half-open clients close on time.
        uint32_t socketTimeoutSec = 21600;
        // The idle and request times in milliseconds, when not 0 (below a second).
        uint32_t idleTimeoutMsOverride = 0;
        uint32_t requestTimeoutMsOverride = 0;
    };

    explicit CommandServer(const CommandTable& table);
    ~CommandServer();
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;

    // Takes the port (binds and listens) without serving it yet: 0, or 1 with
    // the socket error in LastError. Start serves it.
    int Listen(const Options& options);
    // Listens unless Listen did, and starts the listener; 0, or 1 with the
    // socket error in LastError.
    int Start(const Options& options);
    // Stops the listener and every client, and waits for their threads.
    void Stop();
    bool IsListening() const { return listening_.load(); }
    uint16_t Port() const { return port_; }
    int LastError() const { return lastError_; }
    // While this flag is set, a client whose receive returns closes normally
    // (the watchdog is being stopped).
    void SetCloseClientsFlag(const std::atomic<bool>* flag) { closeClients_ = flag; }
    // The listener's waits that have ended (a client, a wake or a time-out).
    uint64_t ListenerWakeUps() const { return listenerWakeUps_.load(); }

private:
    struct Client {
        std::unique_ptr<CommandSocket> socket;
        WorkerThread thread;
        std::atomic<bool> done{false};
        std::atomic<bool> stop{false};      // the server stops, or room is made
        std::atomic<bool> completed{false}; // a whole request has arrived
        // Inside a request: receiving, running or answering up to the last write.
        std::atomic<bool> busy{false};
        // From just before its answer's last write until the system has sent
        // all of it: inside its answer while bytes of it wait unsent.
        std::atomic<bool> answerHeld{false};
        // The tick count its last answer's last write began, then that of
        // the system's sending the last of it.
        std::atomic<uint32_t> idleSince{0};
        // The order of its last answer among all (answers within one tick
        // are told apart by it).
        std::atomic<uint64_t> answerOrder{0};
        std::string peer;  // what its share is counted by
        std::string who;   // the peer for the log: address, and user on loopback
        int number = 0;
    };

    void ListenLoop();
    // Takes the accepted client into the table, closing another to make room
    // when needed; false when there is no room.
    bool Admit(std::unique_ptr<Client>& client);
    void ServeClient(Client& client);
    // Receives one request and runs its command; the block result (code 0
    // with `dispatched` false: the request was not answerable).
    int ReceiveAndRun(Client& client, int32_t& code, CommandAnswer& answer, bool& dispatched);
    // Whether the port serves the peer; its share key and its log name.
    bool PeerAllowed(const CommandSocket& socket, std::string& peer, std::string& who);
    void ReapClients(bool all);
    // Ends the listener's wait now.
    void WakeListener();
    // How long the listener may wait for a client: until the next log count is
    // due, else without limit.
    int ListenWaitMs() const;

    const CommandTable& table_;
    Options options_;
    CommandListener listener_;
    WorkerThread listenerThread_;
    plat::WakeFd wake_; // a stop or an ended client wakes the listener
    std::atomic<uint64_t> listenerWakeUps_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listening_{false};
    std::atomic<uint64_t> answers_{0};
    const std::atomic<bool>* closeClients_ = nullptr;
    uint16_t port_ = 0;
    int lastError_ = 0;
    std::mutex clientsMutex_;
    std::list<std::unique_ptr<Client>> clients_;
    utils::LogThrottle refusedLog_;
    // "Too many clients": one line a burst, then the count a minute.
    utils::LogThrottle crowdedLog_{1};
};

// The process-wide connection counter: the first client is 1.
int NextConnectionNumber();

} // namespace k2200::service
