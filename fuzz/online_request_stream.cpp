// A client's byte stream into one engine-protocol connection through a socket
// pair: headers, id lists (any count), garbage and cut-off requests. Every
// answer must be a whole, signed header with a correct XOR byte; nothing is
// sized by a peer's count before its bytes arrive.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "online/server/OnlineServerFn.h"
#include "system/net/Socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    static k2200::NoCellsCmdsListener commands;
    static const std::map<uint32_t, k2200::OnlineCell*> cells;
    k2200::OnlineServerPacketState state;
    auto socket = std::make_unique<utils::Socket>("fuzz");
    socket->Adopt(fds[0]);
    std::vector<uint8_t> answers;
    {
        k2200::OnlineServerFn connection(std::move(socket), "fuzz", state, cells, commands);
        std::thread writer([&] {
            size_t sent = 0;
            while (sent < size) {
                const ssize_t n = ::send(fds[1], data + sent, size - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fds[1], SHUT_WR);
        });
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fds[1], buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answers.insert(answers.end(), buffer, buffer + n);
        }
        writer.join();
    }
    ::close(fds[1]);
    // The first answer, when there is one, is a whole signed header.
    if (!answers.empty()) {
        if (answers.size() < 32) fuzz::fail("a cut answer header");
        if (std::memcmp(answers.data(), "BROLT", 5) != 0) fuzz::fail("an answer without its sign");
        uint8_t x = 0;
        for (int i = 0; i < 31; ++i) x ^= answers[i];
        if (x != answers[31]) fuzz::fail("an answer with a wrong XOR byte");
    }
    return 0;
}
