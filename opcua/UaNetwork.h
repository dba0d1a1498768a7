#pragma once
// The server's sockets: one listener and its connections, served by poll()
// without waiting. Only the stack's own files include this.
#include <poll.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "opcua/UaTypes.h"

namespace k2200::opcua {

class Server;

class Network {
public:
    Network() = default;
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    StatusCode listen(const std::string& address, uint16_t port);
    uint16_t port() const { return port_; }
    // Accepts, reads, hands the bytes to the server and writes its answers;
    // never waits.
    void poll(Server& server);
    // The sockets to wait on: the listener and every connection for input,
    // and for output those with answers the kernel has not taken yet.
    void waitFds(std::vector<pollfd>& fds) const;
    void closeAll();

private:
    struct Socket {
        int fd = -1;
        std::string pending; // answer bytes not yet taken by the kernel
    };
    void closeSocket(uint64_t connection);

    int listener_ = -1;
    uint16_t port_ = 0;
    std::map<uint64_t, Socket> sockets_;
};

} // namespace k2200::opcua
