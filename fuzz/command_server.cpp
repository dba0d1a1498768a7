// The command server as a client meets it on loopback: the input is all a
// client sends on one connection (blocks of requests, whole, cut or spoiled),
// then it ends its sending. The server runs the file and unit commands
// (CommandFixture.h); the client reads every answer until the server closes
// the connection, which it must do once the bytes end, without a time-out.
// Only the server's public Start and Stop and a socket are used.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "fuzz/CommandFixture.h"
#include "fuzz/FuzzSupport.h"
#include "server/commands/CommandServer.h"

namespace {

// The server starts and stops with each input, so every thread it started for
// the input has ended (and freed what it held) before the input is done.
k2200::service::CommandServer::Options options() {
    k2200::service::CommandServer::Options o;
    o.address = "127.0.0.1";
    o.port = 0;
    o.maxBlockBytes = 1u << 20;
    return o;
}

int connect_to(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 256 * 1024) return 0;
    static fuzz::CommandFixture fixture;
    k2200::service::CommandServer server(fixture.table);
    if (server.Start(options()) != 0) fuzz::fail("the command server does not listen");
    const int fd = connect_to(server.Port());
    if (fd < 0) return 0;
    // Sends and reads at once, so neither side's buffer can hold the other up.
    size_t sent = 0;
    bool writing = true;
    if (size == 0) {
        ::shutdown(fd, SHUT_WR);
        writing = false;
    }
    uint8_t buffer[65536];
    for (;;) {
        pollfd p{fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
        // Each wait ends on the server's bytes or its close; the guard only
        // keeps a broken server from holding the run forever.
        const int n = ::poll(&p, 1, 120'000);
        if (n == 0) fuzz::fail("the server neither answered nor closed");
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (writing && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) sent += size_t(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR) sent = size;
            if (sent == size) {
                ::shutdown(fd, SHUT_WR);
                writing = false;
            }
        }
        if (p.revents & (POLLIN | POLLERR | POLLHUP)) {
            const ssize_t r = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) break;
        }
    }
    ::close(fd);
    server.Stop();
    return 0;
}
