#pragma once
// A client that runs as another local user, for tests of the ports' owner
// check. A child process drops to that user (root can; others skip), connects
// to 127.0.0.1:port, sends the bytes and reads until the server closes (or,
// for a hung server, the suite's bound passes); the parent learns whether it
// connected and how many bytes came back. The child uses only system calls
// between fork and exit, so it needs nothing of the checkout it cannot read.
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/WaitBound.h"

namespace testsupport {

inline constexpr uid_t kOtherUser = 65534; // nobody

struct OtherUserAnswer {
    bool ran = false;       // the child ran as the other user
    bool connected = false;
    uint32_t received = 0;  // bytes the server sent before closing
    bool closed = false;    // the server closed within the bound
};

inline bool CanRunAsOtherUser() { return ::geteuid() == 0; }

// Reading also ends once enough bytes came (0: only at the close).
inline OtherUserAnswer RunAsOtherUser(uint16_t port, const std::string& bytes, uint32_t enough = 0,
                                      uid_t uid = kOtherUser) {
    const int limitMs = WaitBoundMs(); // read before the fork: the child makes system calls only
    OtherUserAnswer answer;
    int report[2];
    if (::pipe(report) != 0) return answer;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        uint32_t out[4] = {0, 0, 0, 0};
        if (::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0) {
            out[0] = 1;
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                out[1] = 1;
                size_t sent = 0;
                while (sent < bytes.size()) {
                    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += size_t(n);
                }
                char buffer[4096];
                for (;;) {
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, limitMs) <= 0) break;
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        out[3] = 1;
                        break;
                    }
                    out[2] += uint32_t(n);
                    if (enough && out[2] >= enough) break;
                }
            }
        }
        (void)!::write(report[1], out, sizeof out);
        ::_exit(0);
    }
    ::close(report[1]);
    uint32_t in[4] = {0, 0, 0, 0};
    if (child > 0 && ::read(report[0], in, sizeof in) == ssize_t(sizeof in)) {
        answer.ran = in[0] != 0;
        answer.connected = in[1] != 0;
        answer.received = in[2];
        answer.closed = in[3] != 0;
    }
    ::close(report[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return answer;
}

} // namespace testsupport
