#include "system/net/PeerAddress.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "system/utils/UtilsError.h"

namespace utils {

namespace {

constexpr const char* kPeerError = "Error while getting socket ip address";

// The peer's address; the error number, or 0.
int ReadPeer(int socket, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    socklen_t length = sizeof storage;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return errno;
    return 0;
}

} // namespace

// no program calls this: the command server reads its peer's address itself
std::string PeerAddressText(int socket) {
    sockaddr_storage storage;
    const int err = ReadPeer(socket, storage);
    if (err != 0) {
        // Built for its log line only.
        const UtilsErrorWinError logged(kPeerError, err);
        return "???";
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (storage.ss_family == AF_INET)
        address = &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr;
    else if (storage.ss_family == AF_INET6)
        address = &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr;
    if (!address || !inet_ntop(storage.ss_family, address, text, sizeof text)) return "???";
    return text;
}

// no program calls this: the command server reads its peer's address itself
void PeerAddress(sockaddr_in& address, int socket) {
    sockaddr_storage storage;
    const int err = ReadPeer(socket, storage);
    if (err != 0) throw UtilsErrorWinError(kPeerError, err);
    if (storage.ss_family != AF_INET) throw UtilsErrorWinError(kPeerError, EAFNOSUPPORT);
    std::memcpy(&address, &storage, sizeof address);
}

} // namespace utils
