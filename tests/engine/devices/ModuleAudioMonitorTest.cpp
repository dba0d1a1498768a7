// The module's audio monitor over a recording sound output: the engine's
// player made once per channel, made anew on a change, never again after a
// failed open, fed every block and dropped on a stop request; nothing made
// when switched off or where the policy does not manage the player.
#include "engine/devices/ModuleAudioMonitor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/stethoscope/SoundOutput.h"
#include "tests/engine/stethoscope/StethoscopeFakes.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/EnginePolicyScope.h"

namespace monitortest {

using stethotest::RecordingOutput;
using stethotest::SoundLog;

constexpr int32_t kLength = 64;
constexpr int32_t kRate = 32768;

class ModuleAudioMonitorTest : public ::testing::Test {
protected:
    ModuleAudioMonitorTest() {
        SetSoundOutputFactory([this] {
            ++made;
            return std::make_unique<RecordingOutput>(sound);
        });
        for (size_t c = 0; c < blocks.size(); ++c)
            for (int32_t i = 0; i < kLength; ++i) blocks[c].push_back(double(c) * 1000.0 + i);
    }
    ~ModuleAudioMonitorTest() override { SetSoundOutputFactory(nullptr); }

    // Channels 0-2 are measured (sensitivity 100 mV per unit on channel c is
    // c + 1 times that); channel 3 is not.
    ModuleAudioMonitor::ChannelBlock Block(int channel) {
        ++queries;
        ModuleAudioMonitor::ChannelBlock b;
        if (channel < 0 || channel > 2) return b;
        b.samples = blocks[size_t(channel)].data();
        b.length = kLength;
        b.rate = kRate;
        b.scale = 0.1 * (channel + 1);
        b.repeats = repeats;
        return b;
    }
    // Steps n blocks; how many the player took.
    int Steps(int n) {
        int taken = 0;
        for (int i = 0; i < n; ++i)
            if (monitor.Step([this](int c) { return Block(c); })) ++taken;
        return taken;
    }
    int Inits() {
        std::lock_guard lock(sound->lock);
        return sound->inits;
    }
    int Closes() {
        std::lock_guard lock(sound->lock);
        return sound->closes;
    }

    testsupport::AppLogCapture log;
    std::shared_ptr<SoundLog> sound = std::make_shared<SoundLog>();
    std::atomic<int> made{0};
    std::atomic<int> queries{0};
    std::array<std::vector<double>, 3> blocks;
    bool repeats = false;
    ModuleAudioMonitor monitor;
};

// Who makes the player: only the engine's policy, and only while the monitor
// is switched on with a channel selected.
TEST_F(ModuleAudioMonitorTest, ThePlayerIsMadeOnlyWhereTheEngineManagesItAndTheMonitorIsOn) {
    struct Case {
        const char* name;
        bool policy;
        bool manages;
        bool on;
        int channel;
        int made;
        int taken;
    };
    const Case cases[] = {
        {"instrument", false, false, true, 1, 0, 0},
        {"policy without the monitor's player", true, false, true, 1, 0, 0},
        {"engine, switched off", true, true, false, 1, 0, 0},
        {"engine, no channel", true, true, true, ModuleAudioMonitor::kNoChannel, 0, 0},
        {"engine, channel not measured", true, true, true, 3, 0, 0},
        {"engine", true, true, true, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound = std::make_shared<SoundLog>();
        made = 0;
        queries = 0;
        ModuleAudioMonitor fresh;
        testsupport::EnginePolicyScope policy(c.policy);
        policy.policy.monitorManagesPlayer = c.manages;
        fresh.SwitchOn(c.on);
        fresh.SelectChannel(c.channel);
        int taken = 0;
        for (int i = 0; i < 5; ++i)
            if (fresh.Step([this](int ch) { return Block(ch); })) ++taken;
        EXPECT_EQ(made.load(), c.made);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(sound->plays.load(), c.taken);
        EXPECT_EQ(fresh.HasPlayer(), c.made > 0);
        EXPECT_EQ(queries.load() > 0, c.manages && c.on && c.channel != ModuleAudioMonitor::kNoChannel);
    }
}

// Opened once with the module's rate, one output and the block's length;
// each block is queued as it is at that step.
TEST_F(ModuleAudioMonitorTest, OneOpenPerChannelAndEveryBlockQueued) {
    testsupport::EnginePolicyScope policy(true);
    repeats = true;
    monitor.SwitchOn(true);
    monitor.SelectChannel(2);
    blocks[2][0] = -5.0;
    EXPECT_EQ(Steps(1), 1);
    blocks[2][0] = 7.0;
    EXPECT_EQ(Steps(3), 3);
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(sound->inits, 1);
    EXPECT_EQ(sound->rate, kRate);
    EXPECT_EQ(sound->length, kLength);
    EXPECT_EQ(sound->speed, 1.0);
    EXPECT_EQ(sound->data0, blocks[2].data());
    EXPECT_FALSE(sound->stereo);
    EXPECT_DOUBLE_EQ(sound->scale0, 0.3);
    EXPECT_TRUE(sound->repeats);
    ASSERT_EQ(sound->played.size(), 4u);
    EXPECT_EQ(sound->played[0][0], -5.0);
    EXPECT_EQ(sound->played[3][0], 7.0);
    EXPECT_EQ(sound->played[3], std::vector<double>(blocks[2].begin(), blocks[2].end()));
}

// Another channel: the old player goes and one for the new channel is made;
// a channel the module does not measure leaves none; the block moved
// elsewhere (a new set-up): made anew.
TEST_F(ModuleAudioMonitorTest, ANewChannelOrBlockMakesThePlayerAnew) {
    testsupport::EnginePolicyScope policy(true);
    monitor.SwitchOn(true);
    monitor.SelectChannel(0);
    EXPECT_EQ(Steps(2), 2);
    monitor.SelectChannel(1);
    EXPECT_EQ(Steps(2), 2);
    {
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->inits, 2);
        EXPECT_EQ(sound->closes, 1);
        EXPECT_EQ(sound->data0, blocks[1].data());
        EXPECT_DOUBLE_EQ(sound->scale0, 0.2);
    }
    monitor.SelectChannel(3);
    EXPECT_EQ(Steps(2), 0);
    EXPECT_FALSE(monitor.HasPlayer());
    EXPECT_EQ(Closes(), 2);
    monitor.SelectChannel(1);
    EXPECT_EQ(Steps(1), 1);
    blocks[1] = std::vector<double>(kLength, 0.5);  // other storage
    EXPECT_EQ(Steps(1), 1);
    EXPECT_EQ(Inits(), 4);
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(sound->data0, blocks[1].data());
    EXPECT_EQ(sound->played.back(), std::vector<double>(kLength, 0.5));
}

// A player that cannot be opened is dropped and none is tried again for
// this monitor, not even for another channel; the failure is logged once.
TEST_F(ModuleAudioMonitorTest, AFailedOpenIsNeverTriedAgain) {
    testsupport::EnginePolicyScope policy(true);
    sound->failInit = true;
    monitor.SwitchOn(true);
    monitor.SelectChannel(0);
    EXPECT_EQ(Steps(5), 0);
    monitor.SelectChannel(1);
    EXPECT_EQ(Steps(5), 0);
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(Inits(), 1);
    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(sound->plays.load(), 0);
    EXPECT_TRUE(monitor.GaveUp());
    EXPECT_FALSE(monitor.HasPlayer());
    EXPECT_EQ(log.Count("Audio monitor: channel 1 cannot be played"), 1u);
}

// A player that fails to play is dropped and not made again either.
TEST_F(ModuleAudioMonitorTest, APlayerThatFailsToPlayIsDroppedForGood) {
    testsupport::EnginePolicyScope policy(true);
    sound->failPlay = true;
    monitor.SwitchOn(true);
    monitor.SelectChannel(0);
    EXPECT_EQ(Steps(4), 0);
    EXPECT_EQ(Inits(), 1);
    EXPECT_EQ(sound->plays.load(), 1);
    EXPECT_EQ(Closes(), 1);
    EXPECT_TRUE(monitor.GaveUp());
}

// Switching off silences the player at once and drops it at the next block;
// a player asked to stop (off and on again between two blocks) is dropped
// after that block and made again for the next.
TEST_F(ModuleAudioMonitorTest, AStopRequestDropsThePlayer) {
    testsupport::EnginePolicyScope policy(true);
    monitor.SwitchOn(true);
    monitor.SelectChannel(0);
    EXPECT_EQ(Steps(2), 2);
    monitor.SwitchOn(false);
    {
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->stops, 1);
        EXPECT_EQ(sound->closes, 0);
    }
    EXPECT_EQ(Steps(1), 0);
    EXPECT_FALSE(monitor.HasPlayer());
    EXPECT_EQ(Closes(), 1);

    monitor.SwitchOn(true);
    EXPECT_EQ(Steps(1), 1);
    EXPECT_EQ(Inits(), 2);
    monitor.SwitchOn(false);
    monitor.SwitchOn(true);
    EXPECT_EQ(Steps(1), 1);
    EXPECT_FALSE(monitor.HasPlayer());
    EXPECT_EQ(Closes(), 2);
    EXPECT_EQ(Steps(1), 1);
    EXPECT_EQ(Inits(), 3);
    EXPECT_FALSE(monitor.GaveUp());
}

// The owner switches and selects from another thread while blocks are
// stepped: every player made is closed, and the last one when dropped.
TEST_F(ModuleAudioMonitorTest, SwitchingFromAnotherThreadWhileBlocksAreStepped) {
    testsupport::EnginePolicyScope policy(true);
    std::atomic<bool> done{false};
    std::thread owner([&] {
        for (int i = 0; !done; ++i) {
            monitor.SwitchOn(i % 3 != 0);
            monitor.SelectChannel(i % 4);
            std::this_thread::yield();
        }
    });
    Steps(3000);
    done = true;
    owner.join();
    monitor.Drop();
    EXPECT_FALSE(monitor.HasPlayer());
    EXPECT_EQ(Inits(), made.load());
    EXPECT_EQ(Closes(), made.load());
    EXPECT_FALSE(monitor.GaveUp());
}

} // namespace monitortest
