// The command port's block reader over a connected socket pair: the input is
// what a client sends; blocks are read until the reader refuses or the bytes
// end. A length above the limit must end the read before any allocation.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/commands/CommandSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 100'000) return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    int buffer = 1 << 20;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fds[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    ::shutdown(fds[0], SHUT_WR);
    constexpr uint32_t kLimit = 4096;
    k2200::service::CommandSocket socket(fds[1], kLimit);
    socket.SetTimeoutsMs(50, 50);
    // As the server reads: the header, then the payload in two reads.
    std::vector<uint8_t> payload;
    for (int blocks = 0; blocks < 1000; ++blocks) {
        uint32_t length = 0;
        int result = socket.ReceiveHeader(length);
        if (result != k2200::service::kBlockOk) break;
        if (length > kLimit) fuzz::fail("a block above the limit was taken");
        payload.assign(length, 0);
        const size_t first = std::min<size_t>(length, 4);
        result = socket.ReceivePayload(payload.data(), first);
        if (result == k2200::service::kBlockOk) result = socket.ReceivePayload(payload.data() + first, length - first);
        if (socket.PayloadLeft() != 0 && result == k2200::service::kBlockOk) fuzz::fail("a payload left unread");
        if (result != k2200::service::kBlockOk) break;
    }
    ::close(fds[0]);
    return 0;
}
