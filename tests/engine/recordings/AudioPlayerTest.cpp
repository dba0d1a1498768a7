// The audio player over the fake playback driver: levels, rate stages,
// scaling and clipping, the start control of live and file input, errors,
// the speaker mixer functions, and a Play that allocates nothing.
#include <gtest/gtest.h>

#include "engine/recordings/AudioPlayer.h"
#include "platform/audio/FakeAudioPlayback.h"
#include "tests/engine/AllocationProbe.h"
#include "tests/support/ReferenceData.h"

#include <cmath>

namespace {

// Runs the player's Init and Play against a fake playback driver and checks the byte levels, the
// 16-bit samples written and when output starts, stops or fails. Init receives pointers to the
// tests' own vectors and Play reads through them again at later calls, so new samples must go into
// the same storage. The driver, the mixer and the volume step are global, so the fixture resets
// them around its tests. Allocations are counted over a second output that discards its samples,
// and the speaker mixer test has no fixture and installs and removes its own mixer.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_shared<plat::FakePlaybackDriver>();
        plat::set_audio_playback_driver(driver);
        SetAudioVolumeStep(0);
    }
    void TearDown() override {
        plat::set_audio_playback_driver(nullptr);
        plat::set_audio_mixer(nullptr);
        SetAudioVolumeStep(0);
    }
    // The test's own handle on the installed fake: it stays valid while no driver is installed,
    // and a test that swaps the driver must assign it here too, or it reads the wrong queue.
    std::shared_ptr<plat::FakePlaybackDriver> driver;
    AudioPlayer player;
    AudioError error;
};

TEST_F(AudioPlayerTest, LevelsOfLiveStereoInput) {
    std::vector<double> a(4800), b(4800);
    ASSERT_TRUE(player.Init(48000, 1.0, 4800, a.data(), 1.0, b.data(), 1.0, false, error));
    // 4800 frames x 2 channels x 2 bytes = 19200. The other levels follow from that and the 192000
    // bytes of one second: low is two blocks (38400, more than 192000 / 8), start is low plus a
    // second (230400), high is start plus another second (422400), and the buffer is ten times
    // high.
    EXPECT_EQ(player.BlockBytes(), 19200u);
    EXPECT_EQ(player.LowLevel(), 38400u);
    EXPECT_EQ(player.StartLevel(), 230400u);
    EXPECT_EQ(player.HighLevel(), 422400u);
    EXPECT_EQ(player.BufferBytes(), 4224000u);
    EXPECT_EQ(driver->OpenedFormat().channels, 2u);
    // The driver counts its capacity in frames, here 4 bytes each, while the player's levels are
    // in bytes.
    EXPECT_EQ(driver->Capacity(), 4224000u / 4);
    EXPECT_EQ(player.BufferingProgress(), 0);
}

TEST_F(AudioPlayerTest, RateStages) {
    std::vector<double> x(4096);
    // A file at 196608 Hz played twice as fast: one halving with decimation.
    ASSERT_TRUE(player.Init(196608, 2.0, 4096, x.data(), 1.0, nullptr, 0, true, error));
    // 196608 x 2 = 393216 Hz, halved once to 196608. The 4096 samples become 2048, so a mono block
    // is 4096 bytes.
    EXPECT_EQ(player.OutputRate(), 196608u);
    EXPECT_EQ(player.Stages(), 1);
    EXPECT_EQ(player.BlockBytes(), 4096u);
    // An odd block length cannot be halved into whole samples, so Init refuses the speed.
    EXPECT_FALSE(player.Init(196608, 2.0, 4095, x.data(), 1.0, nullptr, 0, true, error));
    EXPECT_EQ(error.code, kAudioUnsupportedSpeed);
    EXPECT_EQ(error.text, "Unsupported playback speed");
    // 512 Hz from a file: doubled with one interpolation stage.
    ASSERT_TRUE(player.Init(512, 1.0, 64, x.data(), 1.0, nullptr, 0, true, error));
    EXPECT_EQ(player.OutputRate(), 1024u);
    // Negative stages count doublings, positive ones halvings. The 64 samples become 128, or 256
    // bytes.
    EXPECT_EQ(player.Stages(), -1);
    EXPECT_EQ(player.BlockBytes(), 256u);
    // Live input is played at the changed rate without stages.
    ASSERT_TRUE(player.Init(512, 1.0, 64, x.data(), 1.0, nullptr, 0, false, error));
    EXPECT_EQ(player.Stages(), 0);
}

// The stages of a file source against scipy: the block stream through the
// peak follower and two halvings, and through two doublings, as 16-bit PCM
// (the reference scaled and cut as the player does; the last bit may differ).
TEST_F(AudioPlayerTest, FileStagesMatchTheReference) {
    const testsupport::ReferenceData ref("audio/player.txt");
    struct Case {
        const char *in, *out;
        int32_t rate;
        double speed;
        int32_t block;
        int stages;
    } cases[] = {{"halve_in", "halve_out", 196608, 4.0, 512, 2}, {"double_in", "double_out", 256, 1.0, 64, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A fresh driver for each case, since Written() accumulates and would otherwise still hold
        // the previous case's samples.
        driver = std::make_shared<plat::FakePlaybackDriver>();
        plat::set_audio_playback_driver(driver);
        const std::vector<double>& in = ref[c.in];
        const std::vector<double>& want = ref[c.out];
        std::vector<double> block(size_t(c.block));
        ASSERT_TRUE(player.Init(c.rate, c.speed, c.block, block.data(), 1.0, nullptr, 0, true, error));
        EXPECT_EQ(player.Stages(), c.stages);
        for (size_t start = 0; start < in.size(); start += block.size()) {
            // Refills the storage Init was given. A whole block is copied each time, so the
            // reference input must be a whole number of blocks long.
            std::copy_n(in.begin() + std::ptrdiff_t(start), block.size(), block.begin());
            ASSERT_TRUE(player.Play(error));
        }
        const std::vector<int16_t> got = driver->Written();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // A value of 13.5 is full scale, 32767. The tolerance of 1 covers a last-digit
            // difference that truncation turns into a whole step.
            const double v = std::clamp(want[i] * 32767.0 / 13.5, -32767.0, 32767.0);
            EXPECT_NEAR(got[i], std::trunc(v), 1.0) << i;
        }
    }
}

TEST_F(AudioPlayerTest, ScalingClippingAndVolume) {
    // Scaled by 32767 / 13.5: 13.5 just reaches full scale, 14.0 goes over and sets the clip flag,
    // 1.0 gives 2427.19 and is cut to 2427, 6.75 gives 16383.5 and is cut to 16383.
    std::vector<double> x = {13.5, 14.0, -14.0, 1.0, -1.0, 0.0, 0.5, 6.75};
    ASSERT_TRUE(player.Init(8192, 1.0, 8, x.data(), 1.0, nullptr, 0, false, error));
    ASSERT_TRUE(player.Play(error));
    std::vector<int16_t> w = driver->Written();
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[0], 32767);
    EXPECT_EQ(w[1], 32767);
    EXPECT_EQ(w[2], -32767) << "never -32768";
    EXPECT_EQ(w[3], 2427);
    EXPECT_EQ(w[4], -2427) << "truncated toward zero";
    EXPECT_EQ(w[7], 16383);
    EXPECT_TRUE(GetAudioClip());
    // Eight values again, so the vector keeps its storage and the player's pointer stays valid.
    x = {1.0, 0, 0, 0, 0, 0, 0, 0};
    SetAudioVolumeStep(2);
    // Steps of 101 and -51 are out of range and ignored, not clamped: the step stays 2.
    SetAudioVolumeStep(101);
    SetAudioVolumeStep(-51);
    EXPECT_EQ(GetAudioVolumeStep(), 2);
    ASSERT_TRUE(player.Play(error));
    w = driver->Written();
    // Index 8 is the first sample of the second block. Step 2 multiplies by 1.96: 2427.19 becomes
    // 4757.28, cut to 4757, far below clipping.
    EXPECT_EQ(w[8], int16_t(2427.185185185185 * 1.96));
    EXPECT_FALSE(GetAudioClip()) << "the flag tells about the last block";
}

TEST_F(AudioPlayerTest, LiveInputFillsBeforeItPlaysAndRefillsAfterAnUnderrun) {
    std::vector<double> x(1024, 1.0);
    ASSERT_TRUE(player.Init(8192, 1.0, 1024, x.data(), 1.0, nullptr, 0, false, error));
    // Start level: 16384 + 4096 bytes = 10 blocks of 2048.
    int blocks = 0;
    // Progress is zero or more while the queue fills and negative once output runs. The limit of
    // 50 ends the loop if that never happens.
    while (player.BufferingProgress() >= 0 && blocks < 50) {
        ASSERT_TRUE(player.Play(error));
        ++blocks;
        if (player.BufferingProgress() >= 0) {
            EXPECT_FALSE(driver->Playing());
        }
    }
    // Ten blocks bring the queue to exactly 20480 bytes, and it is the eleventh call that starts
    // the output.
    EXPECT_EQ(blocks, 11);
    EXPECT_TRUE(driver->Playing());
    // The card drains everything: the next block sees too little and refills.
    driver->Consume(1000000);
    // Eleven blocks were queued, far less than was consumed, so this call finds the queue empty,
    // stops the output and begins filling again from zero.
    ASSERT_TRUE(player.Play(error));
    EXPECT_FALSE(driver->Playing());
    EXPECT_EQ(player.BufferingProgress(), 0);
}

TEST_F(AudioPlayerTest, FileInputStartsAtTheLowLevel) {
    std::vector<double> x(1024, 1.0);
    ASSERT_TRUE(player.Init(8192, 1.0, 1024, x.data(), 1.0, nullptr, 0, true, error));
    // Low level: max(16384 / 8, 2 x 2048) = 4096 bytes.
    ASSERT_TRUE(player.Play(error));
    // This second block brings the queue to exactly 4096 bytes, yet the third call still does not
    // start the output. The fourth finds 6144 bytes queued and does.
    ASSERT_TRUE(player.Play(error));
    ASSERT_TRUE(player.Play(error));
    EXPECT_FALSE(driver->Playing());
    ASSERT_TRUE(player.Play(error));
    EXPECT_TRUE(driver->Playing());
    player.StopOutput();
    EXPECT_FALSE(driver->Playing());
    EXPECT_TRUE(player.Play(error)) << "stopped: nothing written, not a failure";
}

TEST_F(AudioPlayerTest, Failures) {
    // A null first channel is an error, whereas a null second channel, as in the calls below, just
    // means mono.
    EXPECT_FALSE(player.Init(8192, 1.0, 64, nullptr, 1.0, nullptr, 1.0, false, error));
    EXPECT_EQ(error.code, kAudioInvalidData);
    EXPECT_EQ(error.text, "Invalid data pointer");
    std::vector<double> x(64);
    driver->available = false;
    EXPECT_FALSE(player.Init(8192, 1.0, 64, x.data(), 1.0, nullptr, 1.0, false, error));
    EXPECT_EQ(error.code, kAudioNoDevice);
    plat::set_audio_playback_driver(nullptr);
    EXPECT_FALSE(player.Init(8192, 1.0, 64, x.data(), 1.0, nullptr, 1.0, false, error));
    EXPECT_FALSE(player.Play(error));
    EXPECT_EQ(std::string(AudioErrorText(9)), "Unknown");
    // A queue that overflows is a play error that closes the player.
    plat::set_audio_playback_driver(driver);
    driver->available = true;
    ASSERT_TRUE(player.Init(8192, 1.0, 64, x.data(), 1.0, nullptr, 1.0, true, error));
    bool ok = true;
    // No Consume here, so the queue grows by 128 bytes a block until a write no longer fits. The
    // count only bounds the loop.
    for (int i = 0; i < 10000 && ok; ++i) ok = player.Play(error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, kAudioPlayError);
    // After an error Play keeps failing, unlike after StopOutput, where it returns true and writes
    // nothing.
    EXPECT_FALSE(player.Play(error)) << "closed";
}

// An output that keeps nothing, so that only the player's own allocations count.
class SilentOutput final : public plat::AudioPlayback, public plat::AudioPlaybackDriver {
public:
    // Zero is success here, and Play accepts it. Nothing is stored, so no growing sample store can
    // disturb the allocation count.
    int Write(const int16_t*, size_t) override { return 0; }
    int64_t Queued() override { return 0; }
    int Start() override { return 0; }
    int Stop() override { return 0; }
    void Close() override {}
    // One class serves as driver and as output: the installed object hands out a new instance of
    // itself. This allocates, but while Init runs, before counting starts.
    int Open(int32_t, const plat::PlaybackFormat&, size_t, std::unique_ptr<plat::AudioPlayback>& out) override {
        out = std::make_unique<SilentOutput>();
        return 0;
    }
    std::string ErrorText(int) const override { return {}; }
};

TEST_F(AudioPlayerTest, PlayAllocatesNothing) {
    plat::set_audio_playback_driver(std::make_shared<SilentOutput>());
    std::vector<double> x(4096, 0.25);
    // Halving, doubling and plain rates of file sources, and live input.
    struct Case {
        int32_t rate, length;
        bool file;
    } cases[] = {{196608, 4096, true}, {300, 512, true}, {196608, 4096, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(player.Init(c.rate, 2.0, c.length, x.data(), 1.0, x.data(), 1.0, c.file, error));
        // File sources must go through a rate stage and live input through none, or the cases
        // would not cover the paths they stand for.
        EXPECT_EQ(player.Stages() != 0, c.file) << c.rate;
        // One uncounted call first, so that anything set up on first use is not charged to the
        // five counted ones.
        ASSERT_TRUE(player.Play(error));
        const size_t before = enginetest::thread_allocations();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(player.Play(error));
        EXPECT_EQ(enginetest::thread_allocations(), before) << c.rate << " " << c.file;
    }
}

TEST(SpeakerMixer, MuteAndVolumeThroughTheInstalledMixer) {
    EXPECT_FALSE(plat::SetSpeakerMute(true)) << "no mixer";
    auto mixer = std::make_shared<plat::FakeAudioMixer>();
    plat::set_audio_mixer(mixer);
    // Starts as the opposite of the expected answer, so the check below proves that the call wrote
    // it.
    bool muted = true;
    ASSERT_TRUE(plat::IsSpeakerMuted(muted));
    EXPECT_FALSE(muted);
    EXPECT_TRUE(plat::SetSpeakerMute(true));
    EXPECT_TRUE(plat::GetSpeakerMute());
    EXPECT_TRUE(plat::UnmuteSpeaker());
    EXPECT_FALSE(mixer->muted);
    // The step is 10: from 95 it would pass 100, so the volume wraps to 0, and the next step gives
    // 10.
    mixer->volume = 95;
    EXPECT_TRUE(plat::StepSpeakerVolume());
    EXPECT_EQ(mixer->volume, 0) << "wraps to the minimum";
    EXPECT_TRUE(plat::StepSpeakerVolume());
    EXPECT_EQ(mixer->volume, 10);
    mixer->present = false;
    muted = true;
    EXPECT_FALSE(plat::IsSpeakerMuted(muted));
    EXPECT_TRUE(muted) << "untouched on failure";
    plat::set_audio_mixer(nullptr);
}

} // namespace
