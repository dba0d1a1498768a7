#include "system/net/SendQueue.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace utils {

int UnsentBytes(int socket) {
    int unsent = 0;
    return ::ioctl(socket, SIOCOUTQNSD, &unsent) == 0 ? unsent : -1;
}

bool WritableWhenAllSent(int socket, bool on) {
    // Writable while fewer than this many bytes wait unsent (0: the system's setting).
    const int threshold = on ? 1 : 0;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &threshold, sizeof threshold) == 0;
}

} // namespace utils
