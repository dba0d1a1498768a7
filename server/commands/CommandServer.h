#pragma once
// The command server: a listener thread on the command port and one thread
// per client, all owned and joined here. Each client thread reads request
// blocks, runs the command of the table and answers every request it can
// decode with exactly one block. Clients past the cap are closed at accept,
// and so is every peer the port does not serve: a local one whose socket
// belongs to a user outside the allowed users (or whose owner the kernel does
// not tell), a remote one outside the allowed list or on a port that listens
// on a loopback address only.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
        uint32_t maxBlockBytes = 64u << 20;
        int maxClients = 16;
        // Peers served when the address is not a loopback one (empty: none).
        std::vector<std::string> allowedPeers;
        // Local users whose sockets are served: the service's own user, plus
        // those the settings name.
        utils::PeerUsers localUsers;
        uint32_t idleTimeoutSec = 3600;
        // The protocol's own receive and send time-out; the receive one never
        // exceeds the idle time-out, so idle and half-open clients close on time.
        uint32_t socketTimeoutSec = 21600;
        // Tests shorten the idle time below a second.
        uint32_t idleTimeoutMsOverride = 0;
    };

    explicit CommandServer(const CommandTable& table);
    ~CommandServer();
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;

    // Listens and starts the listener; 0, or 1 with the socket error in LastError.
    int Start(const Options& options);
    // Stops the listener and every client, and waits for their threads.
    void Stop();
    bool IsListening() const { return listening_.load(); }
    uint16_t Port() const { return port_; }
    int LastError() const { return lastError_; }
    // While this flag is set, a client whose receive returns closes normally
    // (the watchdog is being stopped).
    void SetCloseClientsFlag(const std::atomic<bool>* flag) { closeClients_ = flag; }
    int ActiveClients();

private:
    struct Client {
        std::unique_ptr<CommandSocket> socket;
        WorkerThread thread;
        std::atomic<bool> done{false};
        int number = 0;
    };

    void ListenLoop();
    void ServeClient(Client& client);
    bool PeerAllowed(const CommandSocket& socket, std::string& address);
    void ReapClients(bool all);

    const CommandTable& table_;
    Options options_;
    CommandListener listener_;
    WorkerThread listenerThread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listening_{false};
    const std::atomic<bool>* closeClients_ = nullptr;
    uint16_t port_ = 0;
    int lastError_ = 0;
    std::mutex clientsMutex_;
    std::list<std::unique_ptr<Client>> clients_;
    utils::LogThrottle refusedLog_;
};

// The process-wide connection counter: the first client is 1.
int NextConnectionNumber();

} // namespace k2200::service
