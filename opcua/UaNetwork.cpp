/*
 * Moves bytes between non-blocking TCP sockets and a Server that works on plain byte strings.
 * After listen() has opened the listener, the owner repeats poll(), which accepts connections,
 * passes their input to the server and sends what the server has put out. Sockets are kept under
 * the id the server gave the connection, so both sides name it by one number. A connection the
 * server has closed keeps its socket until its last bytes are sent, which is how an error message
 * still reaches the peer.
 */
#include "opcua/UaNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "opcua/UaServer.h"

namespace k2200::opcua {

namespace {
// 16 MiB for one connection, compared with what is left after send() has taken what it can, so a
// large answer the kernel accepts in the same pass does not count against it.
constexpr size_t kMaxPendingBytes = 16u << 20;

bool set_nonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    // F_SETFL replaces the whole flag set, so the flags read before are kept and the new one is
    // added to them.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The peer's address as text; an IPv4 peer of a dual-stack socket in its
// dotted form, so that one peer is one address whichever way it came.
std::string peer_text(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    } else if (a.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            // A mapped address holds the IPv4 address in the last four of its 16 bytes.
            inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &v6, text, sizeof text);
        }
    }
    return text;
}
} // namespace

Network::~Network() { closeAll(); }

StatusCode Network::listen(const std::string& address, uint16_t port) {
    // A second call replaces the first listener and drops its connections. When a later step
    // fails, no listener is left.
    closeAll();
    sockaddr_in6 a6{};
    sockaddr_in a4{};
    const bool v6 = address.find(':') != std::string::npos;
    if (v6) {
        a6.sin6_family = AF_INET6;
        a6.sin6_port = htons(port);
        if (inet_pton(AF_INET6, address.c_str(), &a6.sin6_addr) != 1) return Status::BadTcpEndpointUrlInvalid;
    } else {
        a4.sin_family = AF_INET;
        a4.sin_port = htons(port);
        if (inet_pton(AF_INET, address.c_str(), &a4.sin_addr) != 1) return Status::BadTcpEndpointUrlInvalid;
    }
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Status::BadTcpInternalError;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr* sa = v6 ? reinterpret_cast<const sockaddr*>(&a6) : reinterpret_cast<const sockaddr*>(&a4);
    const socklen_t len = v6 ? sizeof a6 : sizeof a4;
    if (bind(fd, sa, len) != 0 || ::listen(fd, 16) != 0 || !set_nonblocking(fd)) {
        ::close(fd);
        return Status::BadTcpInternalError;
    }
    // Port 0 lets the kernel choose one, so the port in use is read back from the bound socket.
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLen);
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    listener_ = fd;
    return Status::Good;
}

void Network::closeSocket(uint64_t connection) {
    auto it = sockets_.find(connection);
    // An unknown id is ignored, because poll() can list the same connection twice in `done`.
    if (it == sockets_.end()) return;
    ::close(it->second.fd);
    sockets_.erase(it);
}

void Network::closeAll() {
    for (auto& [id, s] : sockets_) ::close(s.fd);
    sockets_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void Network::waitFds(std::vector<pollfd>& fds) const {
    if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
    for (const auto& [id, s] : sockets_)
        fds.push_back({s.fd, static_cast<short>(POLLIN | (s.pending.empty() ? 0 : POLLOUT)), 0});
}

void Network::poll(Server& server) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    waitFds(fds);
    // ids[i] names the socket behind fds[i]. This holds because waitFds() also puts the listener
    // first and then walks the same unchanged map. Id 0 stands for the listener.
    if (listener_ >= 0) ids.push_back(0);
    for (const auto& [id, s] : sockets_) ids.push_back(id);
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) {
        // Nothing ready; answers produced by timers still go out below.
        fds.clear();
        ids.clear();
    }
    std::vector<uint64_t> gone;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (ids[i] == 0) {
            if (!(fds[i].revents & POLLIN)) continue;
            // Empties the accept queue. The loop ends because the listener is non-blocking, so
            // accept4() fails once nobody is waiting.
            for (;;) {
                sockaddr_storage peer{};
                socklen_t peerLen = sizeof peer;
                const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerLen,
                                       SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                const int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A refused connection is closed below once its error is sent.
                const std::string address = peer_text(peer);
                sockets_[server.openConnection(address, server.shareOf(fd, address))].fd = fd;
            }
            continue;
        }
        auto it = sockets_.find(ids[i]);
        if (it == sockets_.end()) continue;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            // Read what is there now, a bounded amount per pass so one
            // client cannot hold the others up.
            for (int reads = 0; reads < 16; ++reads) {
                const ssize_t n = recv(it->second.fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    server.receive(ids[i], std::string_view(buffer, static_cast<size_t>(n)));
                    // The bytes just handed over may have made the server close the connection,
                    // and nothing more is read for it then.
                    if (!server.isOpen(ids[i])) break;
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    gone.push_back(ids[i]);
                }
                break;
            }
        }
    }
    for (uint64_t id : gone) {
        server.closeConnection(id);
        closeSocket(id);
    }
    // Hand out what the server wrote, and close what it closed once sent.
    std::vector<uint64_t> done;
    for (auto& [id, s] : sockets_) {
        const bool open = server.isOpen(id);
        s.pending += server.takeOutput(id);
        while (!s.pending.empty()) {
            const ssize_t n = send(s.fd, s.pending.data(), s.pending.size(), MSG_NOSIGNAL);
            if (n > 0) {
                // send() may take a part only; the rest stays at the front and goes out first in
                // the next round.
                s.pending.erase(0, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
            s.pending.clear();
            if (open) server.closeConnection(id);
            done.push_back(id);
            break;
        }
        if (!open && s.pending.empty()) {
            done.push_back(id);
        } else if (s.pending.size() > kMaxPendingBytes) {
            // A client that stops reading loses its connection, not the server its memory.
            server.closeConnection(id);
            done.push_back(id);
        }
    }
    // Closing waits until here because closeSocket() erases from the map the loop above walks.
    for (uint64_t id : done) closeSocket(id);
}

} // namespace k2200::opcua
