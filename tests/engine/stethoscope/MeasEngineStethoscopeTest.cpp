#include "engine/stethoscope/MeasEngineStethoscope.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

#include "core/recordings/SignalSourceSetup.h"
#include "engine/devices/SourceFactory.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/RealTimePacer.h"
#include "system/utils/MainWindowPost.h"
#include "tests/engine/stethoscope/StethoscopeFakes.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace {

using stethotest::RecordingOutput;
using stethotest::SoundLog;
using stethotest::StreamSource;
using testsupport::Eventually;

constexpr int kGroups = 16;  // 128 samples per block at 65536 Hz

// The board's value of a code with gain 1 and a sensitivity of 1 mV per unit.
double value_of(int32_t code) { return code * k2200::SignalSourceSetup::kCodeScale / 1.0; }

// Hands the device base the source the test prepared (none when it did not).
class NextSource : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override { return std::move(next); }
    std::unique_ptr<StreamSource> next;
};

class StethoscopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        perBoard = Instrument::Global().acPerBoard;
        playSpeed = InstrumentGlobals::Global().recPlaySpeed;
        // The device measures the instrument's first slot.
        madeSlots = Instrument::Global().GetSourceSlot(0) == nullptr;
        if (madeSlots) Instrument::Global().InitCnt(1, 1);
        Instrument::Global().acPerBoard = 4;
        SetSoundOutputFactory([log = sound] { return std::make_unique<RecordingOutput>(log); });
        signal_source_maker().Set(maker);
    }
    void TearDown() override {
        signal_source_maker().Set(nullptr);
        SetSoundOutputFactory(nullptr);
        utils::SetMainWindowPoster(nullptr);
        if (madeSlots) Instrument::Global().ReleaseSlots();
        Instrument::Global().acPerBoard = perBoard;
        InstrumentGlobals::Global().recPlaySpeed = playSpeed;
    }
    // The next source the device creates.
    StreamSource* Source(int groups = kGroups, int32_t ownFs = 65536, bool offline = false) {
        auto s = std::make_unique<StreamSource>(groups, ownFs, offline);
        StreamSource* raw = s.get();
        maker->next = std::move(s);
        return raw;
    }
    // Starts the device on the next source with these channels.
    bool Start(MeasEngineStethoscope& device, const std::vector<uint8_t>& channels) {
        std::vector<std::string> errors;
        if (!device.Init(errors, channels)) return false;
        return device.StartMeasuring();
    }
    bool Processed(MeasEngineStethoscope& device, uint64_t blocks) {
        return Eventually([&] { return device.ProcessedBlocks() >= blocks; });
    }
    // Starts the device on channel 0 of a new source, its stops counted, and
    // waits until it has processed one block of these peaks: the source, or
    // null after a failure.
    StreamSource* OneBlockMeasured(MeasEngineStethoscope& device, std::atomic<int>& stops,
                                   const std::array<int32_t, 4>& peaks) {
        device.SetStoppedCallback([&stops] { ++stops; });
        StreamSource* source = Source();
        if (!Start(device, {0})) {
            ADD_FAILURE() << "the device did not start";
            return nullptr;
        }
        source->PushPeaks(peaks);
        if (!Processed(device, 1)) {
            ADD_FAILURE() << "the block was not processed";
            return nullptr;
        }
        return source;
    }

    testsupport::SettingsScope settings;
    testsupport::AppLogCapture log;
    std::shared_ptr<SoundLog> sound = std::make_shared<SoundLog>();
    std::shared_ptr<NextSource> maker = std::make_shared<NextSource>();
    uint32_t perBoard = 4;
    bool madeSlots = false;
    int32_t playSpeed = 1;
};

TEST_F(StethoscopeTest, SetUpAsksForTheRateAndChannelsOfTheMode) {
    struct Case {
        bool ultrasound;
        bool offline;
        int32_t ownFs;
        std::vector<uint8_t> channels;
        int32_t fs;
        std::array<bool, 4> enabled;
    };
    const std::vector<Case> cases = {
        {true, false, 65536, {2}, 196608, {false, false, true, false}},
        {false, true, 44100, {0}, 44100, {true, true, true, true}},
        {false, false, 44100, {0, 1}, 65536, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        MeasEngineStethoscope device(c.ultrasound);
        StreamSource* source = Source(kGroups, c.ownFs, c.offline);
        std::vector<std::string> errors;
        ASSERT_TRUE(device.Init(errors, c.channels));
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(source->lastRecord.fs, c.fs);
        EXPECT_EQ(source->lastRecord.acEnabled, c.enabled);
        EXPECT_EQ(source->lastRecord.dcEnabled, (std::array<bool, 4>{}));
        EXPECT_FALSE(source->lastRecord.tachoEnabled);
        // A file plays endlessly.
        EXPECT_EQ(source->loop.load(), 1);
        EXPECT_EQ(device.GetSignalSource(), source);
    }
}

TEST_F(StethoscopeTest, SetUpFailures) {
    struct Case {
        bool ultrasound;
        std::vector<uint8_t> channels;
        uint32_t available;
        bool refuse;
        bool noSource;
        std::string error;
    };
    const std::vector<Case> cases = {
        {true, {}, 4, false, false, "Nothing to Meas"},
        {true, {5}, 4, false, false, "Nothing to Meas"},
        {false, {0}, 0, false, false, "Nothing to Meas"},
        {false, {0}, 4, true, false, "Signal source error"},
        {false, {0}, 4, false, true, "Signal source error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        MeasEngineStethoscope device(c.ultrasound);
        if (!c.noSource) {
            StreamSource* source = Source();
            source->available = c.available;
            source->refuse = c.refuse;
        }
        std::vector<std::string> errors = {"earlier"};
        EXPECT_FALSE(device.Init(errors, c.channels));
        EXPECT_EQ(errors, (std::vector<std::string>{"earlier", c.error}));
    }
}

TEST_F(StethoscopeTest, PlaysTheRequestedChannelsOfTheBoard) {
    struct Case {
        std::vector<uint8_t> requested;
        std::vector<uint8_t> played;
        bool stereo;
        bool data;
    };
    const std::vector<Case> cases = {
        {{5}, {1}, false, true},
        {{0, 1, 2}, {0, 1, 2}, true, true},
        {{3}, {3}, false, true},
        {{}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.requested));
        sound = std::make_shared<SoundLog>();
        SetSoundOutputFactory([log = sound] { return std::make_unique<RecordingOutput>(log); });
        MeasEngineStethoscope device(false);
        StreamSource* source = Source();
        ASSERT_TRUE(Start(device, c.requested));
        source->PushPeaks({1000, 2000, 3000, 4000});
        ASSERT_TRUE(Processed(device, 1));
        std::vector<uint8_t> played = device.GetPlayedChannels();
        // Only the first two are used; they are taken modulo the channels per board.
        for (size_t i = 0; i < std::min<size_t>(2, played.size()); ++i) EXPECT_EQ(played[i], c.played[i]);
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->inits, 1);
        EXPECT_EQ(sound->rate, 65536);
        EXPECT_EQ(sound->speed, 1.0);
        EXPECT_EQ(sound->length, kGroups * 8);
        EXPECT_EQ(sound->stereo, c.stereo);
        EXPECT_EQ(sound->hasData, c.data);
        EXPECT_FALSE(sound->repeats);
        if (c.data) {
            EXPECT_DOUBLE_EQ(sound->scale0, 0.001);
            ASSERT_EQ(sound->played.size(), 1u);
            const int32_t peaks[4] = {1000, 2000, 3000, 4000};
            EXPECT_NEAR(sound->played[0][kGroups * 4], value_of(peaks[c.played[0]]), 1e-9);
        }
    }
}

TEST_F(StethoscopeTest, PlaybackRateIsTheDecodedRate) {
    struct Case {
        float rateScale;
        int32_t rate;
    };
    // A scale of 0 would make the rate infinite: it counts as 1.
    for (const Case c : {Case{1.0f, 65536}, Case{0.5f, 131072}, Case{0.0f, 65536}}) {
        SCOPED_TRACE(c.rateScale);
        MeasEngineStethoscope device(false);
        StreamSource* source = Source();
        source->Setup_().boardFactor1 = c.rateScale;
        ASSERT_TRUE(Start(device, {0}));
        source->PushPeaks({1, 1, 1, 1});
        ASSERT_TRUE(Processed(device, 1));
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->rate, c.rate);
    }
}

TEST_F(StethoscopeTest, PeaksAreHeldBetweenReads) {
    MeasEngineStethoscope device(false);
    StreamSource* source = Source();
    ASSERT_TRUE(Start(device, {0}));
    source->PushPeaks({5000, -7000, 100, 0});
    source->PushPeaks({9000, 300, 100, 0});
    source->PushPeaks({3000, 200, -100, 0});
    ASSERT_TRUE(Processed(device, 3));
    ChannelPeakInfo info[4];
    device.GetChannelInfo(info, 4);
    EXPECT_NEAR(info[0].peak, value_of(9000), 1e-9);
    EXPECT_NEAR(info[1].peak, value_of(7000), 1e-9);
    EXPECT_NEAR(info[2].peak, value_of(100), 1e-9);
    EXPECT_EQ(info[3].peak, 0.0);
    EXPECT_EQ(info[0].unit, "g");
    EXPECT_DOUBLE_EQ(info[0].scale, 0.001);
    EXPECT_EQ(info[0].number1, 0);
    EXPECT_TRUE(info[0].bytes.empty());
    // No block between two reads: the last block's peak, not the earlier maximum.
    device.GetChannelInfo(info, 4);
    EXPECT_NEAR(info[0].peak, value_of(3000), 1e-9);
    EXPECT_NEAR(info[1].peak, value_of(200), 1e-9);
    source->PushPeaks({4000, 100, 0, 0});
    ASSERT_TRUE(Processed(device, 4));
    device.GetChannelInfo(info, 2);
    EXPECT_NEAR(info[0].peak, value_of(4000), 1e-9);
    EXPECT_NEAR(info[1].peak, value_of(200), 1e-9);

    device.Stop();
    device.GetChannelInfo(info, 4);
    for (const ChannelPeakInfo& i : info) EXPECT_EQ(i.peak, 0.0);
    ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
    device.GetChannelInfo(info, 4);
    for (const ChannelPeakInfo& i : info) EXPECT_EQ(i.peak, 0.0);
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(sound->stops, 1);
    // The loop's end dropped the output.
    EXPECT_EQ(sound->closes, 1);
}

TEST_F(StethoscopeTest, ChannelPeaksCarryTheOverloadFlag) {
    MeasEngineStethoscope device(false);
    StreamSource* source = Source();
    ASSERT_TRUE(Start(device, {0}));
    // A code near the full scale overloads its channel.
    source->PushPeaks({1000, 0x7E0000, 0, 0});
    ASSERT_TRUE(Processed(device, 1));
    ChannelPeakInfo info[4];
    device.GetChannelInfo(info, 4);
    EXPECT_FALSE(info[0].overload);
    EXPECT_TRUE(info[1].overload);
}

TEST_F(StethoscopeTest, ChannelAndSpeedChangesRebuildTheChain) {
    MeasEngineStethoscope device(false);
    StreamSource* source = Source();
    ASSERT_TRUE(Start(device, {0}));
    source->PushPeaks({1, 2, 3, 4});
    ASSERT_TRUE(Processed(device, 1));
    StethoscopeSettings same;
    same.stereo = true;  // the flag alone is not taken
    device.SetSettings(same);
    device.SetChannels({0});
    source->PushPeaks({1, 2, 3, 4});
    ASSERT_TRUE(Processed(device, 2));
    {
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->inits, 1);
    }
    StethoscopeSettings faster;
    faster.playbackSpeed = 2.0;
    device.SetSettings(faster);
    source->PushPeaks({1, 2, 3, 4});
    ASSERT_TRUE(Processed(device, 3));
    {
        std::lock_guard lock(sound->lock);
        EXPECT_EQ(sound->inits, 2);
        EXPECT_EQ(sound->speed, 2.0);
        EXPECT_EQ(sound->closes, 1);
    }
    device.SetChannels({2, 3});
    source->PushPeaks({1, 2, 3, 4});
    ASSERT_TRUE(Processed(device, 4));
    EXPECT_EQ(device.GetPlayedChannels(), (std::vector<uint8_t>{2, 3}));
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(sound->inits, 3);
    EXPECT_TRUE(sound->stereo);
}

TEST_F(StethoscopeTest, AFailedPlayDropsTheChainUntilTheNextChange) {
    sound->failPlay = true;
    MeasEngineStethoscope device(false);
    StreamSource* source = Source();
    ASSERT_TRUE(Start(device, {0}));
    source->PushPeaks({1000, 0, 0, 0});
    source->PushPeaks({2000, 0, 0, 0});
    ASSERT_TRUE(Processed(device, 2));
    EXPECT_EQ(sound->plays.load(), 1);
    ChannelPeakInfo info[1];
    device.GetChannelInfo(info, 1);
    EXPECT_NEAR(info[0].peak, value_of(2000), 1e-9);
    device.SetChannels({1});
    source->PushPeaks({1000, 0, 0, 0});
    ASSERT_TRUE(Processed(device, 3));
    EXPECT_EQ(sound->plays.load(), 2);
}

// The screen reports an output that failed after the stop; the null output
// (no player installed) is no failure.
TEST_F(StethoscopeTest, TheOutputsFailureIsKeptUntilTheNextInit) {
    struct Case {
        bool failInit, failPlay, nullOutput;
        bool failed;
        int32_t code;
    } cases[] = {
        {false, false, false, false, 0},
        {true, false, false, true, 7},
        {false, true, false, true, 0},
        {false, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failInit << c.failPlay << c.nullOutput);
        sound->failInit = c.failInit;
        sound->failPlay = c.failPlay;
        if (c.nullOutput) SetSoundOutputFactory(nullptr);
        MeasEngineStethoscope device(false);
        StreamSource* source = Source();
        AudioError error;
        EXPECT_FALSE(device.GetAudioError(error));
        ASSERT_TRUE(Start(device, {0}));
        source->PushPeaks({1000, 0, 0, 0});
        ASSERT_TRUE(Processed(device, 1));
        EXPECT_EQ(device.GetAudioError(error), c.failed);
        if (c.failed) {
            EXPECT_EQ(error.code, c.code);
        }
        device.Stop();
        ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
        // A new run starts without the old failure.
        sound->failInit = sound->failPlay = false;
        Source();
        std::vector<std::string> errors;
        ASSERT_TRUE(device.Init(errors, {0}));
        EXPECT_FALSE(device.GetAudioError(error));
        SetSoundOutputFactory([log = sound] { return std::make_unique<RecordingOutput>(log); });
    }
}

TEST_F(StethoscopeTest, BufferingProgress) {
    sound->buffering = 40;
    MeasEngineStethoscope live(false);
    StreamSource* source = Source();
    int percent = 0;
    live.GetBufferingProgress(percent);
    EXPECT_EQ(percent, -1);  // no output yet
    ASSERT_TRUE(Start(live, {0}));
    source->PushPeaks({1, 1, 1, 1});
    ASSERT_TRUE(Processed(live, 1));
    live.GetBufferingProgress(percent);
    EXPECT_EQ(percent, 40);
    live.Stop();

    MeasEngineStethoscope file(false);
    StreamSource* recording = Source(kGroups, 65536, true);
    ASSERT_TRUE(Start(file, {0}));
    recording->PushPeaks({1, 1, 1, 1});
    ASSERT_TRUE(Processed(file, 1));
    file.GetBufferingProgress(percent);
    EXPECT_EQ(percent, -1);
    std::lock_guard lock(sound->lock);
    EXPECT_TRUE(sound->repeats);
}

TEST_F(StethoscopeTest, WithoutSoundAFileIsPacedInRealTime) {
    struct Case {
        bool offline;
        int32_t playSpeed;
        bool paced;
        bool failingPlay;  // else the null output, which refuses to open
    };
    for (const Case c : {Case{true, 1, true, false}, Case{true, 0, false, false}, Case{false, 1, false, false},
                         Case{true, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.offline << c.playSpeed << c.failingPlay);
        sound->failPlay = c.failingPlay;
        if (c.failingPlay)
            SetSoundOutputFactory([log = sound] { return std::make_unique<RecordingOutput>(log); });
        else
            SetSoundOutputFactory(nullptr);
        InstrumentGlobals::Global().recPlaySpeed = c.playSpeed;
        std::atomic<uint32_t> now{0};
        std::atomic<int> waits{0};
        MeasEngineStethoscope device(false);
        device.SetPacerFactory([&] {
            // A virtual clock that moves with every sleep.
            return std::make_unique<RealTimePacer>([&] { ++waits; return now.load(); },
                                                   [&](uint32_t ms) { now += ms; });
        });
        StreamSource* source = Source(kGroups * 64, 65536, c.offline);  // 8192 samples: 125 ms a block
        ASSERT_TRUE(Start(device, {0}));
        for (int i = 0; i < 3; ++i) source->PushPeaks({100, 0, 0, 0});
        ASSERT_TRUE(Processed(device, 3));
        if (c.paced) {
            EXPECT_GT(waits.load(), 0);
            EXPECT_GE(now.load(), 250u);
        } else {
            EXPECT_EQ(waits.load(), 0);
        }
        // The peaks are kept without sound.
        ChannelPeakInfo info[1];
        device.GetChannelInfo(info, 1);
        EXPECT_NEAR(info[0].peak, value_of(100), 1e-9);
    }
}

TEST_F(StethoscopeTest, TheEndOfTheMeasurementReachesTheMainWindowOrTheOwner) {
    for (const bool poster : {false, true}) {
        SCOPED_TRACE(poster);
        std::vector<std::string> posted;
        std::mutex postedLock;
        if (poster)
            utils::SetMainWindowPoster([&](uint32_t msg, uintptr_t wp, intptr_t lp) {
                std::lock_guard lock(postedLock);
                posted.push_back(std::to_string(msg) + "," + std::to_string(wp) + "," + std::to_string(lp));
                return true;
            });
        std::atomic<int> callbacks{0};
        {
            MeasEngineStethoscope device(false);
            ASSERT_NE(OneBlockMeasured(device, callbacks, {1, 1, 1, 1}), nullptr);
            device.Stop();
            ASSERT_TRUE(Eventually([&] {
                std::lock_guard lock(postedLock);
                return callbacks.load() + static_cast<int>(posted.size()) >= 1;
            }));
        }
        std::lock_guard lock(postedLock);
        if (poster) {
            EXPECT_EQ(posted, (std::vector<std::string>{"32776,0,1"}));
            EXPECT_EQ(callbacks.load(), 0);
        } else {
            EXPECT_EQ(callbacks.load(), 1);
        }
        utils::SetMainWindowPoster(nullptr);
    }
}

TEST_F(StethoscopeTest, ARestartAfterAStopMeasuresAgain) {
    std::atomic<int> callbacks{0};
    MeasEngineStethoscope device(false);
    StreamSource* source = OneBlockMeasured(device, callbacks, {1000, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    device.Stop();
    ASSERT_TRUE(Eventually([&] { return callbacks.load() == 1; }));
    // Measuring again: the peaks count again and the end is told again.
    ASSERT_TRUE(device.StartMeasuring());
    source->PushPeaks({3000, 0, 0, 0});
    ASSERT_TRUE(Processed(device, 2));
    ChannelPeakInfo info[1];
    device.GetChannelInfo(info, 1);
    EXPECT_NEAR(info[0].peak, value_of(3000), 1e-9);
    device.Stop();
    ASSERT_TRUE(Eventually([&] { return callbacks.load() == 2; }));
}

TEST_F(StethoscopeTest, ADeviceDeletedWhileMeasuringEndsItsThreadsSilently) {
    std::atomic<int> callbacks{0};
    {
        MeasEngineStethoscope device(false);
        ASSERT_NE(OneBlockMeasured(device, callbacks, {1, 1, 1, 1}), nullptr);
    }
    EXPECT_EQ(callbacks.load(), 0);
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(sound->closes, 1);
}

TEST_F(StethoscopeTest, UltrasoundPlaysTheShiftedBandAndPublishesItsStatistics) {
    constexpr int kUsGroups = 768;  // 6144 samples at 196608 Hz: windows of 8 blocks
    MeasEngineStethoscope device(true);
    StreamSource* source = Source(kUsGroups);
    source->Setup_().sensors[2] = k2200::Sensor(false, 1.0f, k2200::Unit(k2200::kUnitPascal, k2200::kNoPrefix));
    ASSERT_TRUE(Start(device, {2}));
    const size_t n = kUsGroups * 8;
    const int32_t amplitude = 100000;
    for (int k = 0; k < 16; ++k) {
        std::array<std::vector<int32_t>, 4> codes;
        codes[2].resize(n);
        for (size_t i = 0; i < n; ++i)
            codes[2][i] = static_cast<int32_t>(
                amplitude * std::sin(2 * std::numbers::pi * 40000.0 * static_cast<double>(k * n + i) / 196608.0));
        source->Push(codes);
    }
    ASSERT_TRUE(Processed(device, 16));
    EXPECT_EQ(device.GetPlayedChannels(), (std::vector<uint8_t>{2}));
    UltrasoundResult result;
    device.GetUltrasoundResult(result);
    EXPECT_DOUBLE_EQ(result.pressureScale, 0.001);
    // The second window (blocks 9-16), past the filters' start.
    EXPECT_NEAR(result.level, value_of(amplitude), 0.1 * value_of(amplitude));
    EXPECT_NEAR(result.crestFactor, std::sqrt(2.0), 0.05);
    // Published with the 11th block; the next chunk is not full yet.
    EXPECT_EQ(result.bandHistory.size(), 67584u);
    EXPECT_EQ(result.productHistory.size(), 67584u);
    EXPECT_TRUE(result.extra1.empty());
    EXPECT_FALSE(result.overload);
    std::lock_guard lock(sound->lock);
    EXPECT_EQ(sound->rate, 196608);
    EXPECT_EQ(sound->length, static_cast<int32_t>(n));
    // What is played is the product block, not the raw channel; a block's
    // product is made after the play, so it sounds with the next block.
    ASSERT_EQ(sound->played.size(), 16u);
    for (double v : sound->played[0]) ASSERT_EQ(v, 0.0);
    const std::vector<double>& eleventh = sound->played[11];
    for (size_t i = 0; i < n; i += 613) EXPECT_EQ(eleventh[i], result.productHistory[67584 - n + i]);
}

TEST_F(StethoscopeTest, PressureScaleFollowsTheSensorUnit) {
    struct Case {
        k2200::Unit unit;
        double scale;
    };
    const std::vector<Case> cases = {
        {k2200::Unit(k2200::kUnitPascal, k2200::kNoPrefix), 0.001},
        {k2200::kKPa, 0.000001},
        {k2200::kG, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        MeasEngineStethoscope device(true);
        StreamSource* source = Source(24);
        source->Setup_().sensors[0] = k2200::Sensor(false, 1.0f, c.unit);
        ASSERT_TRUE(Start(device, {0}));
        source->PushPeaks({1, 0, 0, 0});
        ASSERT_TRUE(Processed(device, 1));
        UltrasoundResult result;
        device.GetUltrasoundResult(result);
        EXPECT_NEAR(result.pressureScale, c.scale, c.scale * 1e-12);
    }
}

} // namespace
