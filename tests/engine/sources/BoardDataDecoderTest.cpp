/*
 * Drives BoardDataDecoder with reference frames and with frames built by make_frame and make_head,
 * and checks what comes out. A typical test adjusts a setup, passes it to Init, feeds frames to
 * DecodeFrame and reads the getters or a log filled by listeners. Init has to succeed before
 * frames are accepted, and listeners are added before it because it initialises them. Several
 * tests also set fields of InstrumentGlobals, which is shared state outside the decoder.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/sources/BoardDataDecoder.h"
#include "tests/engine/sources/DecoderFixture.h"
#include "tests/engine/sources/DecoderReference.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/AppLogCapture.h"

using namespace enginetest;

namespace {

// Turns a reference case into the setup for Init. The delay, gains and sensitivities are written
// over what make_setup chose, because the expected values were stated for exactly these numbers.
k2200::SignalSourceSetup setup_of(const DecoderCase& c) {
    k2200::SignalSourceSetup s = make_setup(c.fs, c.groups, {c.enabled[0] != 0, c.enabled[1] != 0,
                                                              c.enabled[2] != 0, c.enabled[3] != 0},
                                            c.map);
    s.tachoDelay = c.delay;
    for (int i = 0; i < 4; ++i) {
        s.acGains[i] = c.gains[i];
        s.sensors[i].sensitivity = c.sens[i];
    }
    return s;
}

// Compares the decoder's state after one frame with the case. An ASSERT that fails in here leaves
// only this helper, so the caller's loop goes on to the next case; the trace puts the case name on
// each failure.
void expect_case(const DecoderCase& c, const BoardDataDecoder& d) {
    SCOPED_TRACE(c.name);
    for (uint32_t ch = 0; ch < 4; ++ch) {
        auto it = c.samples.find(static_cast<int>(ch));
        // A channel without reference samples is skipped altogether, including its overload flag.
        if (it == c.samples.end()) continue;
        const double* got = d.GetSamples(ch);
        ASSERT_NE(got, nullptr);
        for (size_t i = 0; i < it->second.size(); ++i)
            ASSERT_NEAR(got[i], it->second[i], std::abs(it->second[i]) * 1e-15) << "channel " << ch << " sample " << i;
        EXPECT_EQ(d.IsOverload(ch), c.overload[ch] != 0) << "channel " << ch;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(d.GetDcValue(i), c.dc[i]) << "dc " << i;
        EXPECT_EQ(d.IsDcOverload(i), c.dcOverload[i] != 0) << "dc " << i;
    }
    for (size_t i = 0; i < c.tacho.size(); ++i) {
        // The raw bits and the output are held to the same expected values.
        EXPECT_EQ(d.GetTachoBits()[i], c.tacho[i]) << "tacho " << i;
        EXPECT_EQ(d.GetTachoOutput()[i], c.tacho[i]) << "tacho " << i;
    }
    if (c.hasBattery) {
        EXPECT_EQ(d.GetBatteryWord(), c.batteryWord);
        EXPECT_DOUBLE_EQ(d.GetBatteryVoltage(), c.battery);
    }
    for (const auto& [i, t] : c.temperatures) {
        const auto& got = d.GetTemperature(static_cast<uint32_t>(i));
        EXPECT_EQ(got.word, t.word);
        EXPECT_NEAR(got.celsius, t.celsius, 1e-9);
        EXPECT_EQ(got.failedSensor, t.failed != 0);
        EXPECT_EQ(got.fault, t.fault != 0);
    }
}

} // namespace

TEST_F(DecoderTest, HandMadeFramesDecodeToTheReferenceValues) {
    const auto cases = load_decoder_cases();
    // Without this check an empty or cut-off case list would let the loop pass while testing
    // little or nothing.
    ASSERT_GE(cases.size(), 5u);
    for (const DecoderCase& c : cases) {
        // Set before Init and again for each case, since the cases differ in it and the global
        // outlives the decoder.
        InstrumentGlobals::Global().temperatureFrames = c.temperatureFrames;
        BoardDataDecoder d;
        ASSERT_TRUE(d.Init(setup_of(c), c.headFirst, false, false)) << c.name;
        ASSERT_EQ(d.GetFrameSize(), c.frame.size()) << c.name;
        ASSERT_TRUE(d.DecodeFrame(c.frame.data(), c.frame.size()));
        // Decimation is off, so a block is one frame long and is complete at once.
        EXPECT_TRUE(d.IsBlockComplete());
        expect_case(c, d);
    }
}

TEST_F(DecoderTest, ChannelMasksOfTheGlobalsChangeNothing) {
    const auto cases = load_decoder_cases();
    // All masks are zero, yet the same reference values are expected: the enabled channels must
    // come from the setup, not from these globals.
    InstrumentGlobals::Global().channelMasks = {0, 0, 0, 0};
    for (const DecoderCase& c : cases) {
        InstrumentGlobals::Global().temperatureFrames = c.temperatureFrames;
        BoardDataDecoder d;
        ASSERT_TRUE(d.Init(setup_of(c), c.headFirst, false, false));
        ASSERT_TRUE(d.DecodeFrame(c.frame.data(), c.frame.size()));
        expect_case(c, d);
    }
}

TEST_F(DecoderTest, GroupOfChannelsOneAndThreeIs49Bytes) {
    ASSERT_TRUE(decoder.Init(make_setup(65536, 4, {true, false, true, false}), false, false, false));
    // A group holds 8 samples of 3 bytes for each enabled channel plus one tacho byte: 2 * 8 * 3 +
    // 1 = 49. Four groups and the 16-byte head make a frame of 212 bytes.
    EXPECT_EQ(decoder.GetGroupBytes(), 49u);
    EXPECT_EQ(decoder.GetFrameSize(), 49u * 4 + 16);
    EXPECT_EQ(decoder.GetHeadOffset(), 49u * 4);
    EXPECT_EQ(decoder.GetDataOffset(), 0u);
    // With the head in front only the offsets swap: the head moves to 0 and the data starts behind
    // its 16 bytes.
    ASSERT_TRUE(decoder.Init(make_setup(65536, 4, {true, false, true, false}), true, false, false));
    EXPECT_EQ(decoder.GetHeadOffset(), 0u);
    EXPECT_EQ(decoder.GetDataOffset(), 16u);
}

TEST_F(DecoderTest, LayoutsThatCannotBeWalkedAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(k2200::SignalSourceSetup&);
        bool accepted;
    };
    // Limits are tested on both sides where they matter: 32768 groups and a delay of 65536 still
    // pass, one more is refused. The channel map must name four different channels from 0 to 3, in
    // any order, so the reversed map is valid.
    const Case cases[] = {
        {"block length 0", [](k2200::SignalSourceSetup& s) { s.blockLength = 0; }, false},
        {"negative block length", [](k2200::SignalSourceSetup& s) { s.blockLength = -4; }, false},
        {"block length 2^15", [](k2200::SignalSourceSetup& s) { s.blockLength = 32768; }, true},
        {"block length 2^15 + 1", [](k2200::SignalSourceSetup& s) { s.blockLength = 32769; }, false},
        {"head length 15", [](k2200::SignalSourceSetup& s) { s.headLength = 15; }, false},
        {"head length 0", [](k2200::SignalSourceSetup& s) { s.headLength = 0; }, false},
        {"repeated channel", [](k2200::SignalSourceSetup& s) { s.acCodes = {0, 0, 2, 3}; }, false},
        {"channel 4", [](k2200::SignalSourceSetup& s) { s.acCodes = {0, 1, 2, 4}; }, false},
        {"negative channel", [](k2200::SignalSourceSetup& s) { s.acCodes = {-1, 1, 2, 3}; }, false},
        {"reversed map", [](k2200::SignalSourceSetup& s) { s.acCodes = {3, 2, 1, 0}; }, true},
        {"tacho delay -1", [](k2200::SignalSourceSetup& s) { s.tachoDelay = -1; }, false},
        {"tacho delay 65536", [](k2200::SignalSourceSetup& s) { s.tachoDelay = 65536; }, true},
        {"tacho delay 65537", [](k2200::SignalSourceSetup& s) { s.tachoDelay = 65537; }, false},
        {"rate 0", [](k2200::SignalSourceSetup& s) { s.settings.fs = 0; }, false},
    };
    testsupport::AppLogCapture log;
    for (const Case& c : cases) {
        // Each case starts from a fresh valid setup, so a refusal can only come from its one
        // change.
        k2200::SignalSourceSetup s = make_setup(65536, 2, {true, true, true, true});
        c.change(s);
        BoardDataDecoder d;
        EXPECT_EQ(d.Init(s, false, false, false), c.accepted) << c.what;
        EXPECT_EQ(d.IsReady(), c.accepted) << c.what;
        if (!c.accepted) {
            // 4096 bytes is far more than the 210 of the unchanged layout, 2 * 97 + 16, so for
            // that layout the refusal isn't a matter of a short buffer; a decoder whose Init
            // failed must not decode.
            std::vector<uint8_t> frame(4096, 0);
            EXPECT_FALSE(d.DecodeFrame(frame.data(), frame.size())) << c.what;
        }
    }
}

TEST_F(DecoderTest, ShortFrameIsRefused) {
    ASSERT_TRUE(decoder.Init(make_setup(65536, 2, {true, false, false, false}), false, false, false));
    std::vector<uint8_t> frame(decoder.GetFrameSize(), 0);
    // One byte too few is enough for a refusal, and the counters checked next show that nothing
    // was decoded before the refusal. The full frame at the end still decodes, so failed calls
    // leave the decoder usable.
    EXPECT_FALSE(decoder.DecodeFrame(frame.data(), frame.size() - 1));
    EXPECT_EQ(decoder.GetSamplesSoFar(), 0u);
    EXPECT_EQ(decoder.GetRunningTime(), 0.0);
    EXPECT_FALSE(decoder.DecodeFrame(nullptr, frame.size()));
    EXPECT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
}

TEST_F(DecoderTest, UnusableScaleGivesZeroSamplesAndOneLogLine) {
    // Has to exist before Init, because the lines counted below are written there, before any
    // frame is decoded.
    testsupport::AppLogCapture log;
    k2200::SignalSourceSetup s = make_setup(65536, 1, {true, true, true, true});
    // Three ways to spoil a scale, one per channel: zero sensitivity, infinite gain and NaN gain.
    // Init still succeeds and sets these scales to 0, so that no infinity or NaN reaches the
    // samples.
    s.sensors[0].sensitivity = 0.0f;
    s.acGains[1] = std::numeric_limits<float>::infinity();
    s.acGains[2] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(decoder.Init(s, false, false, false));
    size_t lines = 0;
    for (const auto& line : log.Lines())
        if (line.find("no usable scale") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 3u);
    std::array<std::vector<int32_t>, 4> codes;
    for (auto& c : codes) c.assign(8, 1000);
    const auto frame = make_frame(1, {0, 1, 2, 3}, {true, true, true, true}, codes, {0}, make_head(0, 0, {}));
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    for (uint32_t ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(decoder.GetScale(ch), 0.0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(decoder.GetSamples(ch)[i], 0.0);
    }
    // Channel 3 was left alone and shows that a bad neighbour doesn't affect a good channel.
    EXPECT_DOUBLE_EQ(decoder.GetSamples(3)[0], 1000 * k2200::SignalSourceSetup::kCodeScale / 100.0);
}

TEST_F(DecoderTest, BlockMultipleAndIcpSettling) {
    struct Case {
        int32_t fs;
        int32_t groups;
        bool decimating;
        uint32_t multiple;
        uint32_t settling;
    };
    // The multiple is 3 only when decimating at 196608 Hz with at least 4 groups; 3 groups fall
    // back to 1. Settling depends on the rate alone here and fits 3 frames per 65536 Hz, rounded
    // up: 32768 gives 1.5, so 2, and 8192 gives 0.375, so 1.
    const Case cases[] = {
        {196608, 1024, true, 3, 9},  {196608, 1024, false, 1, 9}, {65536, 1024, true, 1, 3},
        {32768, 1024, true, 1, 2},   {196608, 3, true, 1, 9},     {8192, 16, false, 1, 1},
        {196608, 4, true, 3, 9},
    };
    for (const Case& c : cases) {
        BoardDataDecoder d;
        ASSERT_TRUE(d.Init(make_setup(c.fs, c.groups, {true, false, false, false}), false, false, c.decimating));
        EXPECT_EQ(d.GetBlockMultiple(), c.multiple) << c.fs << " " << c.groups;
        // For example, 8 * 4 * 3 = 96 samples for the last case.
        EXPECT_EQ(d.GetBlockSamples(), 8u * c.groups * c.multiple);
        EXPECT_EQ(d.GetIcpSettling(), c.settling);
    }
}

namespace {

// Logs its calls into a vector owned by the test. Several listeners share that vector, which makes
// the order between them visible; it must outlive them, as only a raw pointer is kept.
class CountingAc : public SignalAnalysis::AcSignalListener {
public:
    CountingAc(int32_t channel, std::vector<std::string>* log) : AcSignalListener(channel), log_(log) {}
    void Init(const SignalAnalysis::SourceSettingsView& view) override {
        log_->push_back("ac init " + std::to_string(channel_));
        fs = view.GetFs();
    }
    void Reset() override { log_->push_back("ac reset " + std::to_string(channel_)); }
    void OnSignal(const double* samples, unsigned count) override {
        ++blocks;
        lastCount = count;
        // Reads the first sample during the call and keeps no pointer to the buffer. The count
        // must be at least 1.
        first = samples[0];
        log_->push_back("ac " + std::to_string(channel_));
    }
    int blocks = 0;
    unsigned lastCount = 0;
    double first = 0.0;
    double fs = 0.0;

private:
    std::vector<std::string>* log_;
};

class CountingDc : public SignalAnalysis::DcSignalListener {
public:
    CountingDc(int32_t channel, std::vector<std::string>* log) : DcSignalListener(channel), log_(log) {}
    void Init(const SignalAnalysis::SourceSettingsView&) override { log_->push_back("dc init"); }
    void Reset() override { log_->push_back("dc reset"); }
    void OnValue(double v) override {
        // Keeps every value, as DC listeners are called for each frame and not once per block.
        values.push_back(v);
        log_->push_back("dc");
    }
    std::vector<double> values;

private:
    std::vector<std::string>* log_;
};

// Logs resets and speed blocks but no initialisation, so the expected log after Init has no tacho
// line.
class CountingTacho : public SignalAnalysis::TachoSignalListener {
public:
    explicit CountingTacho(std::vector<std::string>* log) : log_(log) {}
    void Reset() override { log_->push_back("tacho reset"); }
    void OnSpeeds(const double* speeds, const uint8_t*, unsigned count) override {
        // Takes the newest speed of the block, so count must not be 0: the unsigned subtraction
        // would wrap.
        lastSpeed = speeds[count - 1];
        log_->push_back("tacho");
    }
    double lastSpeed = 0.0;

private:
    std::vector<std::string>* log_;
};

// Stands in for a recorder that takes over the tacho block. The kinds pile up over all blocks,
// while the pulse count starts again with each one. The returned byte is a marker the test looks
// for in the decoder's tacho state.
class FakeRecorder : public DecoderRecorder {
public:
    uint8_t OnTachoBlock(int32_t kind, const double*, const uint8_t* flags, unsigned count) override {
        kinds.push_back(kind);
        pulses = 0;
        // Summing counts pulses only because each flag is 0 or 1, one per sample.
        for (unsigned i = 0; i < count; ++i) pulses += flags[i];
        return 0x5A;
    }
    std::vector<int32_t> kinds;
    unsigned pulses = 0;
};

} // namespace

TEST_F(DecoderTest, ListenersAreCalledInTheOrderAddedAndOncePerBlock) {
    std::vector<std::string> log;
    auto ac2 = std::make_shared<CountingAc>(2, &log);
    auto dc1 = std::make_shared<CountingDc>(1, &log);
    auto ac0 = std::make_shared<CountingAc>(0, &log);
    auto tacho = std::make_shared<CountingTacho>(&log);
    // Channel 2 goes in before channel 0 on purpose: calls sorted by channel number would give a
    // different log.
    decoder.AddAcListener(ac2);
    decoder.AddDcListener(dc1);
    decoder.AddAcListener(ac0);
    decoder.AddTachoListener(tacho);
    EXPECT_TRUE(decoder.HasAcListenerFor(0));
    // The DC listener on channel 1 doesn't count as an AC listener.
    EXPECT_FALSE(decoder.HasAcListenerFor(1));
    ASSERT_TRUE(decoder.Init(make_setup(196608, 4, {true, false, true, false}), false, true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"ac init 2", "dc init", "ac init 0"}));
    EXPECT_EQ(ac0->fs, 196608.0);
    log.clear();

    std::array<std::vector<int32_t>, 4> codes;
    // 32 codes are 4 groups of 8 samples. The opposite sign on channel 2 would show up in the
    // first sample of ac0 if the channels were mixed up.
    codes[0].assign(32, 4096);
    codes[2].assign(32, -4096);
    const auto frame = make_frame(4, {0, 1, 2, 3}, {true, false, true, false}, codes, {}, make_head(1, 0, {0, 100, 0, 0}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    // At 196608 Hz with decimation three frames make one block. DC values go out with each frame,
    // whereas AC and tacho listeners wait for the third and then get all 96 samples at once.
    EXPECT_EQ(log, (std::vector<std::string>{"dc", "dc", "dc", "ac 2", "ac 0", "tacho"}));
    EXPECT_EQ(ac0->blocks, 1);
    EXPECT_EQ(ac0->lastCount, 96u);
    EXPECT_DOUBLE_EQ(ac0->first, 4096 * k2200::SignalSourceSetup::kCodeScale / 100.0);
    // The head carries the word 100 for DC channel 1, the one this listener was made for.
    EXPECT_DOUBLE_EQ(dc1->values.back(), 100 * BoardDataDecoder::kDcScale);
    log.clear();
    decoder.ResetListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"ac reset 2", "dc reset", "ac reset 0", "tacho reset"}));
}

TEST_F(DecoderTest, RecorderTakesTheTachoBlockAndSetsTheState) {
    auto recorder = std::make_shared<FakeRecorder>();
    decoder.SetRecorder(recorder);
    ASSERT_TRUE(decoder.Init(make_setup(65536, 2, {true, false, false, false}), false, true, false));
    std::array<std::vector<int32_t>, 4> codes;
    const auto frame = make_frame(2, {0, 1, 2, 3}, {true, false, false, false}, codes, {0x81, 0x10}, make_head(0, 0, {}));
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    // One frame is one block here, so the recorder is called once.
    EXPECT_EQ(recorder->kinds, std::vector<int32_t>{1});
    // With a recorder the pulses are passed on as they are, not timed.
    EXPECT_EQ(recorder->pulses, 3u);
    // The state is the byte the recorder returned, unchanged.
    EXPECT_EQ(decoder.GetTachoState(), 0x5A);
}

TEST_F(DecoderTest, TachoPulsesGiveTheSpeed) {
    std::vector<std::string> log;
    auto tacho = std::make_shared<CountingTacho>(&log);
    decoder.AddTachoListener(tacho);
    k2200::SignalSourceSetup s = make_setup(32768, 64, {true, false, false, false});
    s.tacho.pulsesPerRevolution = 1.0;
    s.tacho.lowestSpeed = 0.5;
    ASSERT_TRUE(decoder.Init(s, false, true, false));
    std::array<std::vector<int32_t>, 4> codes;
    std::vector<uint8_t> tachoBytes(64, 0);
    // One byte covers 8 samples, so every eighth byte gives the spacing of 64.
    for (size_t g = 0; g < tachoBytes.size(); g += 8) tachoBytes[g] = 0x01;  // a pulse every 64 samples
    const auto frame = make_frame(64, {0, 1, 2, 3}, {true, false, false, false}, codes, tachoBytes, make_head(0, 0, {}));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    // With one pulse per revolution, 32768 / 64 = 512. The spacing also holds across frames: the
    // last pulse of a frame is at sample 448 and the next one at 512, the start of the following
    // frame.
    EXPECT_NEAR(tacho->lastSpeed, 32768.0 / 64.0, 1e-9);
    // The lowest bit of a byte is its first sample, so the pulses sit exactly at 0 and 64.
    EXPECT_EQ(decoder.GetTachoOutput()[0] + decoder.GetTachoOutput()[64], 2);
}

TEST_F(DecoderTest, IcpFaultsCountAfterSettlingForSensorsWithIcpOnly) {
    k2200::SignalSourceSetup s = make_setup(32768, 1, {true, true, true, false});
    s.sensors[0].icp = true;
    s.sensors[1].icp = true;
    s.sensors[2].icp = false;
    ASSERT_TRUE(decoder.Init(s, false, false, false));
    decoder.SetHolds(2);
    std::array<std::vector<int32_t>, 4> codes;
    // 0xA0 is 0x80 for sensor 0 plus 0x20 for sensor 2.
    const auto faulty = make_frame(1, {0, 1, 2, 3}, {true, true, true, false}, codes, {}, make_head(0, 0xA0, {}));
    const auto clean = make_frame(1, {0, 1, 2, 3}, {true, true, true, false}, codes, {}, make_head(0, 0x00, {}));
    // Two settling frames at 32768 Hz.
    ASSERT_TRUE(decoder.DecodeFrame(faulty.data(), faulty.size()));
    ASSERT_TRUE(decoder.DecodeFrame(faulty.data(), faulty.size()));
    EXPECT_FALSE(decoder.IsIcpFault(0));
    // Faults seen while settling don't start the hold either; otherwise switching on would look
    // like a held fault.
    EXPECT_FALSE(decoder.IsHeldIcpFault(0));
    ASSERT_TRUE(decoder.DecodeFrame(faulty.data(), faulty.size()));
    EXPECT_TRUE(decoder.IsIcpFault(0));
    EXPECT_FALSE(decoder.IsIcpFault(1));  // bit 0x40 not set
    EXPECT_FALSE(decoder.IsIcpFault(2));  // bit 0x20 set, but the sensor has no ICP supply
    EXPECT_TRUE(decoder.IsHeldIcpFault(0));
    ASSERT_TRUE(decoder.DecodeFrame(clean.data(), clean.size()));
    EXPECT_FALSE(decoder.IsIcpFault(0));
    // A hold of 2 counts the faulty frame itself, so it covers this one clean frame and has run
    // out at the next.
    EXPECT_TRUE(decoder.IsHeldIcpFault(0));
    ASSERT_TRUE(decoder.DecodeFrame(clean.data(), clean.size()));
    EXPECT_FALSE(decoder.IsHeldIcpFault(0));
}

TEST_F(DecoderTest, HeldOverloadLastsTheHoldLength) {
    ASSERT_TRUE(decoder.Init(make_setup(65536, 1, {true, false, false, false}), false, false, false));
    decoder.SetHolds(3);
    std::array<std::vector<int32_t>, 4> hot;
    hot[0].assign(8, 0);
    // A single sample near full scale among eight is enough to mark the channel as overloaded.
    hot[0][4] = 0x7E0000;
    std::array<std::vector<int32_t>, 4> cool;
    const auto over = make_frame(1, {0, 1, 2, 3}, {true, false, false, false}, hot, {}, make_head(0, 0, {0x7FFF, 0, 0, 0}));
    const auto calm = make_frame(1, {0, 1, 2, 3}, {true, false, false, false}, cool, {}, make_head(0, 0, {}));
    ASSERT_TRUE(decoder.DecodeFrame(over.data(), over.size()));
    EXPECT_TRUE(decoder.IsOverload(0));
    EXPECT_TRUE(decoder.IsHeldAcOverload(0));
    EXPECT_TRUE(decoder.IsHeldDcOverload(0));
    // A hold of 3 covers the overloaded frame and two calm ones. The live flag drops at once,
    // while the held AC and DC flags run out together.
    const bool expected[] = {true, true, false, false};
    for (bool held : expected) {
        ASSERT_TRUE(decoder.DecodeFrame(calm.data(), calm.size()));
        EXPECT_FALSE(decoder.IsOverload(0));
        EXPECT_EQ(decoder.IsHeldAcOverload(0), held);
        EXPECT_EQ(decoder.IsHeldDcOverload(0), held);
    }
}

TEST_F(DecoderTest, SavingIcpValuesTurnsTheIcpHoldOff) {
    InstrumentGlobals::Global().saveIcpValues = true;
    decoder.SetHolds(5);
    EXPECT_EQ(decoder.GetIcpHold(), 0);
    // Only the ICP hold depends on the setting; the overload hold takes the 5 as given.
    EXPECT_EQ(decoder.GetOverloadHold(), 5);
    InstrumentGlobals::Global().saveIcpValues = false;
    // The holds are passed again after the setting changes. The test doesn't pin down whether
    // clearing the setting alone would bring the hold back.
    decoder.SetHolds(5);
    EXPECT_EQ(decoder.GetIcpHold(), 5);
}

TEST_F(DecoderTest, ExternalDcSourceReplacesTheFrameWord) {
    ASSERT_TRUE(decoder.Init(make_setup(65536, 1, {true, false, false, false}), false, false, false));
    DcValueSource external;
    external.value = 12.5f;
    // The decoder keeps the address and reads the value at each frame, as the later change to
    // FLT_MAX shows. The source must therefore live as long as frames are decoded with it.
    decoder.SetDcSource(2, &external);
    decoder.SetDcSource(7, &external);  // ignored
    std::array<std::vector<int32_t>, 4> codes;
    const auto frame = make_frame(1, {0, 1, 2, 3}, {true, false, false, false}, codes, {}, make_head(0, 0, {1, 1, 1, 1}));
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    // The frame's own word for this channel is 1, which would give kDcScale as it does for channel
    // 1.
    EXPECT_EQ(decoder.GetDcValue(2), 12.5);
    EXPECT_FALSE(decoder.IsDcOverload(2));
    EXPECT_DOUBLE_EQ(decoder.GetDcValue(1), BoardDataDecoder::kDcScale);
    // FLT_MAX from an external source is reported as an overload.
    external.value = FLT_MAX;
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    EXPECT_TRUE(decoder.IsDcOverload(2));
}

TEST_F(DecoderTest, HeadChecksAndHeadFirstBlocks) {
    const auto good = make_head(5, 0, {1, 2, 3, 4});
    EXPECT_EQ(BoardDataDecoder::CheckHead(good.data()), BoardDataDecoder::kHeadGood);
    auto sign = good;
    sign[1] = 'X';
    EXPECT_EQ(BoardDataDecoder::CheckHead(sign.data()), BoardDataDecoder::kHeadWrongSign);
    auto sum = good;
    // Flipping one bit of the last byte leaves the sign intact, so the result must be the checksum
    // error.
    sum[15] ^= 1;
    EXPECT_EQ(BoardDataDecoder::CheckHead(sum.data()), BoardDataDecoder::kHeadWrongChecksum);

    std::vector<uint8_t> block(64, 0);
    EXPECT_FALSE(BoardDataDecoder::IsHeadFirstBlock(block.data(), block.size()));
    std::copy(good.begin(), good.end(), block.begin());
    EXPECT_TRUE(BoardDataDecoder::IsHeadFirstBlock(block.data(), block.size()));
    std::copy(good.begin(), good.end(), block.end() - 16);
    // With a good head at both ends the block isn't taken as head first; the head at the end
    // decides. A block shorter than the 16 bytes of a head is refused too.
    EXPECT_FALSE(BoardDataDecoder::IsHeadFirstBlock(block.data(), block.size()));
    EXPECT_FALSE(BoardDataDecoder::IsHeadFirstBlock(block.data(), 15));
}

TEST_F(DecoderTest, ValueToCodeTruncatesAndClamps) {
    k2200::SignalSourceSetup s = make_setup(65536, 1, {true, false, false, false});
    s.sensors[0].sensitivity = 1.0f;
    ASSERT_TRUE(decoder.Init(s, false, false, false));
    const double scale = decoder.GetScale(0);
    using Code = std::array<uint8_t, 3>;
    // Codes are 3 bytes, lowest byte first, and the fraction is cut off rather than rounded: 100.7
    // gives 100.
    EXPECT_EQ(decoder.ValueToCode(0, 100.7 * scale), (Code{100, 0, 0}));
    // Cutting goes toward zero, so -1.5 becomes -1, all bits set; rounding down would give -2 and
    // a first byte of 0xFE.
    EXPECT_EQ(decoder.ValueToCode(0, -1.5 * scale), (Code{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(decoder.ValueToCode(0, 1e12), (Code{0xFF, 0xFF, 0x7F}));
    // The range is symmetric: the lower limit is -8388607, bytes 01 00 80, and not -8388608.
    EXPECT_EQ(decoder.ValueToCode(0, -1e12), (Code{0x01, 0x00, 0x80}));
    EXPECT_EQ(decoder.ValueToCode(0, std::nan("")), (Code{0, 0, 0}));
}

TEST_F(DecoderTest, ResetClearsTheRunningTimeAndTheDelayLine) {
    k2200::SignalSourceSetup s = make_setup(65536, 1, {true, false, false, false});
    s.tachoDelay = 4;
    ASSERT_TRUE(decoder.Init(s, false, false, false));
    std::array<std::vector<int32_t>, 4> codes;
    // 0xF0 sets samples 4 to 7. Delayed by 4, they would come out as samples 0 to 3 of the next
    // frame.
    const auto frame = make_frame(1, {0, 1, 2, 3}, {true, false, false, false}, codes, {0xF0}, make_head(0, 0, {}));
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    EXPECT_DOUBLE_EQ(decoder.GetRunningTime(), 8.0 / 65536);
    // Clears the time and the delay line but keeps the setup, so decoding goes on without another
    // Init.
    decoder.Reset();
    EXPECT_EQ(decoder.GetRunningTime(), 0.0);
    ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    // The bits of the first frame left the line at the reset.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(decoder.GetTachoOutput()[i], 0) << i;
    // These are samples 0 to 3 of the second frame, delayed by 4, and 0xF0 leaves them clear.
    for (int i = 4; i < 8; ++i) EXPECT_EQ(decoder.GetTachoOutput()[i], 0) << i;
}
