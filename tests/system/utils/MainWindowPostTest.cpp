/*
 * Checks the process-wide hook that forwards messages to the main window. An installed poster
 * receives the arguments and its result comes back to the caller; with none installed, a post
 * reports false. The poster is shared state that outlives a test, so the tests leave it cleared.
 */
#include "system/utils/MainWindowPost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MainWindowPost, NothingIsDeliveredWithoutAPoster) {
    utils::SetMainWindowPoster(nullptr);
    EXPECT_FALSE(utils::HasMainWindowPoster());
    EXPECT_FALSE(utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1));
}

TEST(MainWindowPost, TheInstalledPosterGetsTheMessage) {
    std::vector<uint32_t> got;
    utils::SetMainWindowPoster([&](uint32_t msg, uintptr_t wp, intptr_t lp) {
        got.push_back(msg);
        // The result depends on the arguments: lp 1 gives true, lp 0 gives false, yet both calls
        // are recorded.
        return wp == 0 && lp == 1;
    });
    EXPECT_TRUE(utils::HasMainWindowPoster());
    EXPECT_TRUE(utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1));
    // A poster that cannot post reports it.
    EXPECT_FALSE(utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 0));
    EXPECT_EQ(got, (std::vector<uint32_t>{0x8008, 0x8008}));
    utils::SetMainWindowPoster(nullptr);
}

// Posting from worker threads while the shell replaces the poster.
TEST(MainWindowPost, PostsFromThreadsWhileThePosterChanges) {
    std::atomic<int> delivered{0};
    std::atomic<bool> run{true};
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&] {
            while (run) utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1);
        });
    for (int i = 0; i < 200; ++i) {
        utils::SetMainWindowPoster([&](uint32_t, uintptr_t, intptr_t) {
            ++delivered;
            return true;
        });
        utils::SetMainWindowPoster(nullptr);
    }
    // The workers use run and delivered by reference, so they must be stopped and joined before
    // these locals go away.
    run = false;
    for (auto& t : posters) t.join();
    EXPECT_FALSE(utils::HasMainWindowPoster());
}

} // namespace
