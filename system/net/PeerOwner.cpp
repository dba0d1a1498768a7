#include "system/net/PeerOwner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace utils {
namespace {

struct Endpoint {
    int family = 0; // AF_INET or AF_INET6 as the diagnostics are asked
    uint8_t address[16] = {};
    uint16_t portNet = 0; // network byte order
};

// The address of one end, with IPv4-mapped IPv6 taken as IPv4: a client of
// 127.0.0.1 owns an IPv4 socket even when our listener is a dual one.
bool endpoint(const sockaddr_storage& storage, Endpoint& out) {
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        out.family = AF_INET;
        std::memcpy(out.address, &v4->sin_addr, 4);
        out.portNet = v4->sin_port;
        return true;
    }
    if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        out.portNet = v6->sin6_port;
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            out.family = AF_INET;
            std::memcpy(out.address, &v6->sin6_addr.s6_addr[12], 4);
        } else {
            out.family = AF_INET6;
            std::memcpy(out.address, &v6->sin6_addr, 16);
        }
        return true;
    }
    return false;
}

bool ends(int fd, Endpoint& local, Endpoint& peer) {
    sockaddr_storage a{}, b{};
    socklen_t la = sizeof a, lb = sizeof b;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &la) != 0) return false;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&b), &lb) != 0) return false;
    return endpoint(a, local) && endpoint(b, peer) && local.family == peer.family;
}

bool is_loopback(const Endpoint& e) {
    if (e.family == AF_INET) return e.address[0] == 127;
    static const uint8_t kLoop6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return e.family == AF_INET6 && std::memcmp(e.address, kLoop6, 16) == 0;
}

// Sockets whose owner is still the one that made them; a time-wait entry
// keeps no owner and reads as root.
bool owner_state(uint8_t state) {
    return state == TCP_ESTABLISHED || state == TCP_SYN_SENT || state == TCP_FIN_WAIT1 ||
           state == TCP_FIN_WAIT2 || state == TCP_CLOSE_WAIT || state == TCP_LAST_ACK || state == TCP_CLOSING;
}

} // namespace

std::optional<uid_t> SocketPeerUid(int fd) {
    Endpoint local, peer;
    if (!ends(fd, local, peer)) return std::nullopt;
    // Only a socket on this machine has an owner the kernel can tell.
    if (!is_loopback(peer) && std::memcmp(peer.address, local.address, 16) != 0) return std::nullopt;

    const int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = uint8_t(peer.family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // The peer's socket: its own end is the peer address, its far end ours.
    message.request.id.idiag_sport = peer.portNet;
    message.request.id.idiag_dport = local.portNet;
    std::memcpy(message.request.id.idiag_src, peer.address, 16);
    std::memcpy(message.request.id.idiag_dst, local.address, 16);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<uid_t> owner;
    timeval timeout{1, 0};
    ::setsockopt(nl, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::sendto(nl, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        ssize_t(sizeof message)) {
        alignas(nlmsghdr) uint8_t buffer[8192];
        const ssize_t n = ::recv(nl, buffer, sizeof buffer, 0);
        int left = int(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); n > 0 && NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) break;
            const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            // The answer must be the socket asked for, not one the lookup fell back to.
            const bool same = diag->id.idiag_sport == peer.portNet && diag->id.idiag_dport == local.portNet &&
                              std::memcmp(diag->id.idiag_src, peer.address, peer.family == AF_INET ? 4 : 16) == 0 &&
                              std::memcmp(diag->id.idiag_dst, local.address, peer.family == AF_INET ? 4 : 16) == 0;
            if (same && owner_state(diag->idiag_state) && diag->idiag_inode != 0) owner = uid_t(diag->idiag_uid);
            break;
        }
    }
    ::close(nl);
    return owner;
}

std::string PeerShare(int fd, const std::string& address) {
    if (const auto owner = SocketPeerUid(fd)) return "uid " + std::to_string(*owner);
    return address;
}

bool PeerIsLoopback(int fd) {
    Endpoint local, peer;
    return ends(fd, local, peer) && is_loopback(peer);
}

PeerUsers::PeerUsers() : uids_{::geteuid()}, lookup_(SocketPeerUid) {}

void PeerUsers::AddUid(uid_t uid) {
    if (!Allows(uid)) uids_.push_back(uid);
}

void PeerUsers::AddNames(const std::vector<std::string>& names, std::vector<std::string>* unknown) {
    for (const std::string& name : names) {
        passwd entry{}, *found = nullptr;
        char text[4096];
        if (::getpwnam_r(name.c_str(), &entry, text, sizeof text, &found) == 0 && found) AddUid(found->pw_uid);
        else if (unknown) unknown->push_back(name);
    }
}

bool PeerUsers::Allows(uid_t uid) const { return std::find(uids_.begin(), uids_.end(), uid) != uids_.end(); }

PeerUsers::Verdict PeerUsers::Check(int fd, uid_t* owner) const {
    if (!PeerIsLoopback(fd)) return Verdict::NotLocal;
    const std::optional<uid_t> uid = lookup_ ? lookup_(fd) : std::nullopt;
    if (!uid) return Verdict::NoOwner;
    if (owner) *owner = *uid;
    return Allows(*uid) ? Verdict::Allowed : Verdict::OtherUser;
}

} // namespace utils
