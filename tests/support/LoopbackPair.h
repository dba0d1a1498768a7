#pragma once
// Both ends of one TCP connection on 127.0.0.1, for tests of what a socket
// call does on a real connection: `server` is the accepted end, `client`
// the connecting one (with a receive buffer of `receiveBuffer` bytes when
// not 0). Ends still open are closed with the pair.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

struct LoopbackPair {
    explicit LoopbackPair(int receiveBuffer = 0) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener, 1) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) == 0 &&
            ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
    }
    ~LoopbackPair() {
        for (int fd : {server, client})
            if (fd >= 0) ::close(fd);
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    bool Connected() const { return server >= 0; }

    int server = -1;
    int client = -1;
};

} // namespace testsupport
