#pragma once
// The address of a connected socket's peer, for log lines of the servers.
#include <netinet/in.h>

#include <string>

namespace utils {

// The peer's address as text: dotted for IPv4, the standard text form for
// IPv6. When it cannot be read the failure is logged and the text is "???".
std::string PeerAddressText(int socket);

// The peer's IPv4 address; throws UtilsErrorWinError "Error while getting
// socket ip address" with the error number when it cannot be read or the peer
// is not an IPv4 one.
void PeerAddress(sockaddr_in& address, int socket);

} // namespace utils
