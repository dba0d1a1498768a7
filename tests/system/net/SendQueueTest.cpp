/*
 * Checks that bytes still unsent in the kernel can be counted, and that a socket can be made to
 * poll writable only when none are left. The test fills the connection while the peer reads
 * nothing, then lets a reader thread drain it.
 */
#include "system/net/SendQueue.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <thread>
#include <vector>

#include "tests/support/LoopbackPair.h"
#include "tests/support/WaitBound.h"

namespace {

// Writes as much of `bytes` as the system takes now.
size_t WriteWhatFits(int fd, size_t bytes) {
    const std::vector<char> data(bytes, 'x');
    size_t written = 0;
    while (written < bytes) {
        // Without MSG_DONTWAIT a full send buffer would block here for good, as nobody reads yet.
        // The result may thus be less than bytes.
        const ssize_t n = ::send(fd, data.data() + written, bytes - written, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        written += size_t(n);
    }
    return written;
}

bool Writable(int fd, int ms) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, ms) == 1 && (p.revents & POLLOUT);
}

TEST(SendQueue, BytesWaitUnsentUntilThePeerReadsThenTheSocketIsWritable) {
    testsupport::LoopbackPair pair(16 * 1024);
    ASSERT_TRUE(pair.Connected());
    EXPECT_EQ(utils::UnsentBytes(pair.server), 0);
    const size_t written = WriteWhatFits(pair.server, 1u << 20);
    ASSERT_GT(written, 0u);
    EXPECT_GT(utils::UnsentBytes(pair.server), 0) << "more than the peer's receive buffer waits in the system";
    ASSERT_TRUE(utils::WritableWhenAllSent(pair.server, true));
    EXPECT_FALSE(Writable(pair.server, 0)) << "not writable while bytes wait unsent";
    std::thread reader([&] {
        std::vector<char> buffer(65536);
        // Counts up to what was really taken, not to 1 MiB: the connection stays open, so one more
        // recv would block and the join would hang.
        for (size_t got = 0; got < written;) {
            const ssize_t n = ::recv(pair.client, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += size_t(n);
        }
    });
    // The wait ends by itself once the peer has made room for the last bytes.
    EXPECT_TRUE(Writable(pair.server, testsupport::WaitBoundMs()));
    EXPECT_EQ(utils::UnsentBytes(pair.server), 0);
    reader.join();
    EXPECT_TRUE(utils::WritableWhenAllSent(pair.server, false));
    EXPECT_EQ(utils::UnsentBytes(-1), -1) << "no socket";
}

} // namespace
