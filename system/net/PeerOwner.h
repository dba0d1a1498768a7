#pragma once
// Who is at the other end of a loopback connection. The kernel's socket
// diagnostics (netlink sock_diag) name the user that owns the peer's socket
// from the connection's address pair; a peer cannot forge that the way it can
// forge anything it sends. Only local peers have an answer.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace utils {

// The owner of the socket at the far end of the connected TCP socket fd, when
// that end is on this machine and the kernel tells it; none otherwise.
std::optional<uid_t> SocketPeerUid(int fd);

// What tells the peer of the connected socket fd from others when places are
// shared out: "uid <n>" for a local peer whose socket's owner the kernel
// tells (every local client comes from the same address), else its address.
std::string PeerShare(int fd, const std::string& address);

// True when the peer address of fd is a loopback one (127.0.0.0/8, ::1, or
// IPv4-mapped loopback).
bool PeerIsLoopback(int fd);

// The users a port serves on loopback: the process's own user plus named
// ones. Names that do not exist are reported through unknown and left out.
class PeerUsers {
public:
    // The process's effective user alone.
    PeerUsers();
    // Adds the users named; unknown names go to unknown.
    void AddNames(const std::vector<std::string>& names, std::vector<std::string>* unknown = nullptr);
    void AddUid(uid_t uid);
    bool Allows(uid_t uid) const;
    const std::vector<uid_t>& Uids() const { return uids_; }

    // Tests put a lookup of their own in place of the kernel's.
    using Lookup = std::function<std::optional<uid_t>(int fd)>;
    void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }

    enum class Verdict { Allowed, NotLocal, NoOwner, OtherUser };
    // Loopback peers only: the owner of the peer's socket must be allowed.
    Verdict Check(int fd, uid_t* owner = nullptr) const;

private:
    std::vector<uid_t> uids_;
    Lookup lookup_;
};

} // namespace utils
