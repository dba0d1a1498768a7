// A unit may lose power or be killed at any moment while it stores readings:
// every reading whose Push had finished must come back from the packet files,
// whole and in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

namespace fs = std::filesystem;
using k2200::OnlineQueue;

// Reading number k: a u32 count, the number, then filler derived from it, so
// a torn or shifted reading never passes as a whole one.
std::vector<uint8_t> NumberedReading(uint64_t k) {
    std::vector<uint8_t> block(12 + (k * 37) % 150);
    plat::store_le<uint32_t>(block.data(), static_cast<uint32_t>(block.size() - 4));
    plat::store_le<uint64_t>(block.data() + 4, k);
    for (size_t i = 12; i < block.size(); ++i) block[i] = static_cast<uint8_t>(k * 7 + i);
    return block;
}

TEST(OnlineQueueKillTest, EveryFinishedPushSurvivesAKill) {
    testsupport::TempDir dir;
    k2200::OnlineQueueCfg& cfg = k2200::online_queue_cfg();
    cfg.optimalPacket = 50000;
    cfg.filePackets = 2000;  // never short of packets: a push without one is lost by design
    const std::string folder = dir.File("queue");
    fs::create_directories(folder);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::fcntl(report[0], F_SETFL, O_NONBLOCK), 0);

    uint64_t next = 0;  // the child starts after the last reported reading
    std::vector<uint64_t> reported;
    std::unique_ptr<OnlineQueue> childQueue;
    const auto body = [&](int round) {
        if (round == 0) childQueue = std::make_unique<OnlineQueue>(true, folder);  // files only
        const uint64_t k = next + static_cast<uint64_t>(round);
        childQueue->Push(NumberedReading(k));
        if (::write(report[1], &k, sizeof k) != static_cast<ssize_t>(sizeof k)) ::_exit(3);
    };
    const auto check = [&](int) {
        uint64_t k = 0;
        while (::read(report[0], &k, sizeof k) == static_cast<ssize_t>(sizeof k)) reported.push_back(k);
        if (!reported.empty()) next = reported.back() + 1;
        // A copy is drained, so the next child goes on with the real folder.
        const std::string copy = dir.File("copy");
        fs::remove_all(copy);
        fs::copy(folder, copy);
        std::vector<uint64_t> back;
        {
            OnlineQueue queue(true, copy);
            for (int guard = 0; guard < 100000; ++guard) {
                std::vector<uint8_t> out;
                bool noActual = false, lost = false;
                queue.Pop(out, noActual, lost);
                if (out.empty()) break;
                size_t at = 0;
                while (out.size() - at >= 4) {
                    const size_t rest = plat::load_le<uint32_t>(out.data() + at);
                    ASSERT_LE(rest, out.size() - at - 4) << "a packet ends inside a reading";
                    ASSERT_GE(rest, 8u);
                    const uint64_t number = plat::load_le<uint64_t>(out.data() + at + 4);
                    const std::vector<uint8_t> expected = NumberedReading(number);
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + static_cast<std::ptrdiff_t>(at),
                                                   out.begin() + static_cast<std::ptrdiff_t>(at + 4 + rest)),
                              expected)
                        << "reading " << number << " is not whole";
                    back.push_back(number);
                    at += 4 + rest;
                }
                ASSERT_EQ(at, out.size());
                queue.Return();
            }
        }
        // In order; a reading pushed but not yet reported may come twice.
        for (size_t i = 1; i < back.size(); ++i) ASSERT_LE(back[i - 1], back[i]) << "out of order at " << i;
        size_t at = 0;
        for (uint64_t number : reported) {
            while (at < back.size() && back[at] < number) ++at;
            ASSERT_TRUE(at < back.size() && back[at] == number)
                << "reported reading " << number << " is missing (" << back.size() << " came back, last "
                << (back.empty() ? 0 : back.back()) << "; " << reported.size() << " reported)";
        }
    };
    // The kills must fall while readings are pushed, however long the
    // machine's disc takes to sync them.
    const int maxDelayUs = testsupport::KillWindowUs(
        [&] {
            const std::string probe = dir.File("probe");
            fs::create_directories(probe);
            OnlineQueue queue(true, probe);
            for (uint64_t k = 0; k < 3; ++k) queue.Push(NumberedReading(k));
        },
        6000);
    testsupport::KillRepeatedly(body, check, 40, maxDelayUs);
    ::close(report[0]);
    ::close(report[1]);
    cfg.SetDefaults();
    EXPECT_GT(reported.size(), 40u) << "the children stored too little to prove anything";
}

} // namespace
} // namespace onlinetest
