// The generator, math and demo sources: frames decoded back with the board
// data decoder, set-up, start failures and the "signal.wav" dump.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/sources/BoardDataDecoder.h"
#include "engine/sources/SignalSourceDemo.h"
#include "engine/sources/SignalSourceMath.h"
#include "processing/tools/DemoProfile.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Size in signal units of one step of the 24-bit channel code. Codes are cut towards zero, so a
// decoded value can miss the exact one by up to one step, about 0.00165; the tests use it as their
// tolerance. Example: 12000 / kCodeStep is 7294441.7, stored as 7294441.
constexpr double kCodeStep = 6900.0 / 4194304.0;

// A parse error is reported with EXPECT because ASSERT needs a void function. The test therefore
// goes on with whatever v holds.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    std::string error;
    EXPECT_TRUE(k2200::json_parse_text(error, text.data(), text.data() + text.size(), v)) << error;
    return v;
}

k2200::SignalSourceSettings Record(int32_t fs, std::array<bool, 4> ac) {
    k2200::SignalSourceSettings s;
    s.fs = fs;
    s.acEnabled = ac;
    return s;
}

// A decoder prepared for the source's settings; its samples are read back as
// board codes times the code step, whatever the channel's sensor.
struct Decoded {
    // The decoder takes rate and channel layout from the setup, so build this after the source's
    // Setup(), with the same settings that its frames are made from.
    explicit Decoded(const k2200::SignalSourceSetup& setup) { EXPECT_TRUE(decoder.Init(setup, false, false, false)); }
    bool Decode(const std::vector<uint8_t>& frame) {
        // A frame ends with a 16-byte head, after the sample groups. A bad head is reported as a
        // test failure but decoding is still tried; the returned flag tells whether that worked.
        EXPECT_EQ(BoardDataDecoder::CheckHead(frame.data() + frame.size() - 16), BoardDataDecoder::kHeadGood);
        return decoder.DecodeFrame(frame.data(), frame.size());
    }
    // Sample i of the block just decoded.
    double Value(uint32_t channel, uint32_t i) const {
        return decoder.GetSamples(channel)[i] / decoder.GetScale(channel) * kCodeStep;
    }
    BoardDataDecoder decoder;
};

class SyntheticSourceTest : public ::testing::Test {
protected:
    // The paths are process-wide, so they are pointed at this test's own temporary folder before
    // GeneratorDir() and DemoDir() are asked for. gtest builds a new fixture for each test, which
    // gives every test empty folders and a fresh slot.
    SyntheticSourceTest() {
        AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
        fs::create_directories(AppPaths::GeneratorDir());
        fs::create_directories(AppPaths::DemoDir());
    }
    // The block size depends on the enabled channels, so call this after Setup(). ReadBlock
    // refuses a buffer of another length.
    std::vector<uint8_t> Block(SignalSource& src) const {
        return std::vector<uint8_t>(static_cast<size_t>(src.GetSettings().GetBlockSize()));
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    SourceSlot slot;
    InstrumentStatus status;
};

// ---- generator source ---------------------------------------------------------------

const char* const kGeneratorFile = R"({
  "AC1": {"type":"sum","generators":[{"type":"sine","ampl":100,"freq":1000},{"type":"uniform","ampl":10}]},
  "AC2": {"type":"sine","ampl":5,"freq":10},
  "AC3": {"type":"sine","ampl":3000,"freq":5000,"phase":30},
  "DC1": {"type":"dc","value":1000},
  "DC2": {"type":"dc","value":-500},
  "TACHO": {"type":"square","ampl":1,"freq":8192}
})";

// Drives the source by hand, without its reading thread: Init, record settings, Setup, load,
// start, then ReadBlock. The frames are compared with separate generators made from the same JSON.
TEST_F(SyntheticSourceTest, GeneratorFramesDecodeToTheGeneratedValues) {
    WriteFile(AppPaths::GeneratorDir() + "/gen.json", kGeneratorFile);
    slot.kind = SourceSlot::kGenerator;
    slot.name = "gen.json";
    slot.boardNumber = 2;
    slot.GetStoredTacho(0)->threshold = 0.0005f;  // level 0.5
    SignalSourceGenerator src;
    ASSERT_TRUE(src.Init(&slot));
    // The suffix is the slot's boardNumber, 2.
    EXPECT_EQ(src.SourceName(), "QR7_2");
    EXPECT_EQ(src.GetKind(), "GENERATOR");
    src.SetRecordSettings(Record(40000, {true, false, true, false}));
    ASSERT_TRUE(src.Setup());
    // The requested 40000 becomes 65536 in Setup(), so whatever works with the frames must use the
    // rate from GetSettings(), not the one asked for.
    EXPECT_EQ(src.GetSettings().settings.fs, 65536);
    // A group is 8 samples of two enabled channels at 3 bytes each plus one tacho byte: 2 * 24 + 1
    // = 49. 1024 groups give 8192 samples per channel, and the head adds 16 bytes.
    EXPECT_EQ(src.GetSettings().GetBlockSize(), 49 * 1024 + 16);
    src.LoadGenerators(AppPaths::GeneratorDir() + "/gen.json");
    src.StartGenerators();

    const Json::Value root = Parse(kGeneratorFile);
    // AC1 contains a "uniform" part, so the comparison holds only because a second generator,
    // created from the same JSON and started at the same rate, yields the same sequence.
    GeneratorPtr ac1 = CreateGenerator(root["AC1"]);
    GeneratorPtr ac3 = CreateGenerator(root["AC3"]);
    ac1->Start(65536, nullptr);
    ac3->Start(65536, nullptr);

    Decoded d(src.GetSettings());
    std::vector<uint8_t> frame = Block(src);
    for (int b = 0; b < 2; ++b) {
        ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
        ASSERT_TRUE(d.Decode(frame));
        const uint32_t base = 0;  // each frame is a whole block of the decoder
        for (uint32_t i = 0; i < 8192; ++i) {
            // Next() must be called exactly once per sample and channel, and the reference
            // generators run on across both blocks. A skipped call would shift every later
            // comparison.
            ASSERT_NEAR(d.Value(0, base + i), ac1->Next(), kCodeStep) << i;
            ASSERT_NEAR(d.Value(2, base + i), ac3->Next(), kCodeStep) << i;
        }
        const uint8_t* head = frame.data() + frame.size() - 16;
        // Byte 3 of the head is the block counter, starting at 0.
        EXPECT_EQ(head[3], b);
        // DC codes stand in the head high byte first, unlike the channel samples, which are stored
        // low byte first. 1000 gives 1359.
        EXPECT_EQ(head[7] << 8 | head[8], 1359);
        // The two bytes are joined as an unsigned number; the cast to 16 bits brings back the sign
        // of the code for -500.
        EXPECT_EQ(static_cast<int16_t>(head[9] << 8 | head[10]), -679);
        // The file has no DC3 member, and a missing generator gives code 0.
        EXPECT_EQ(head[11] << 8 | head[12], 0);
        EXPECT_NEAR(d.decoder.GetDcValue(0), 1000, 1);
        // A square at fs / 8 crosses the level once per group.
        for (int g = 1; g < 1024; ++g) {
            // Byte 48 of a 49-byte group holds the tacho bits of its 8 samples. The square's
            // period is 65536 / 8192 = 8 samples, hence one set bit per group; group 0 is left out
            // of the check.
            const uint8_t bits = frame[g * 49 + 48];
            EXPECT_EQ(__builtin_popcount(bits), 1) << g;
        }
    }
}

TEST_F(SyntheticSourceTest, GeneratorCodesClampAndRefuseWrongLengths) {
    WriteFile(AppPaths::GeneratorDir() + "/g.json",
              R"({"AC1":{"type":"cascade","generators":[{"type":"dc","value":12000.5},{"type":"dc","value":-12000.5},)"
              R"({"type":"dc","value":12000},{"type":"dc","value":"NaN"}],"lengths":[0,0,0,0]}})");
    SignalSourceGenerator src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetRecordSettings(Record(65536, {true, false, false, false}));
    src.Setup();
    src.LoadGenerators(AppPaths::GeneratorDir() + "/g.json");
    src.StartGenerators();
    std::vector<uint8_t> frame = Block(src);
    ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    // Picks a raw code from a one-channel frame, whose groups are 8 * 3 + 1 = 25 bytes. Sample 9
    // starts at 25 + 3 = 28. The sign is not extended, so negative codes appear as 24-bit two's
    // complement.
    auto code = [&](int sample) {
        const uint8_t* p = frame.data() + (sample / 8) * 25 + (sample % 8) * 3;
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    };
    // Lengths of 0 seconds: each generator plays one sample (the first none).
    EXPECT_EQ(code(0), 0x90B217u);
    // Exactly 12000 is still converted normally.
    EXPECT_EQ(code(1), 7294441u);
    // NaN has no integer value, so it must be caught before the conversion; it becomes 0.
    EXPECT_EQ(code(2), 0u);
    // The largest positive 24-bit code, well above the 7294441 that 12000 gives.
    EXPECT_EQ(code(3), 0x7FFFFFu);

    for (uint32_t wrong : {static_cast<uint32_t>(frame.size() - 1), static_cast<uint32_t>(frame.size() + 1)}) {
        // The buffer is one byte longer than a frame, so even the too large length stays inside
        // it. The 0xAA filling shows that a refused call writes nothing.
        std::vector<uint8_t> buffer(frame.size() + 1, 0xAA);
        EXPECT_FALSE(src.ReadBlock(buffer.data(), wrong));
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAA), static_cast<long>(buffer.size()));
    }
}

TEST_F(SyntheticSourceTest, GeneratorWithoutMembersGivesSilenceAndTheCounterWraps) {
    WriteFile(AppPaths::GeneratorDir() + "/empty.json", "{}");
    SignalSourceGenerator src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetRecordSettings(Record(300000, {false, false, false, false}));
    src.Setup();
    EXPECT_EQ(src.GetSettings().settings.fs, 300000);
    // No channel was requested, yet Setup() switches the first one on, so a frame still carries
    // one channel.
    EXPECT_TRUE(src.GetSettings().settings.acEnabled[0]);
    src.LoadGenerators(AppPaths::GeneratorDir() + "/empty.json");
    src.StartGenerators();
    std::vector<uint8_t> frame = Block(src);
    for (int b = 0; b < 257; ++b) {
        ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
        if (b == 0) {
            // The head is left out because it is not part of the silence.
            EXPECT_EQ(std::count(frame.begin(), frame.end() - 16, 0), static_cast<long>(frame.size() - 16));
        }
    }
    // The counter is one byte: block 255 carries 255 and block 256, the last one read here,
    // carries 0 again.
    EXPECT_EQ(frame[frame.size() - 16 + 3], 0);  // the 257th frame
}

TEST_F(SyntheticSourceTest, GeneratorStartFailuresReportDeviceError10) {
    // This file is valid JSON, so its refusal below comes from the name leading out of the
    // generator folder, not from its content.
    WriteFile(dir.File("work/data/outside.json"), "{}");
    WriteFile(AppPaths::GeneratorDir() + "/bad.json", "{");
    for (const char* name : {"", "missing.json", "../outside.json", "bad.json"}) {
        // Status and log outlive the loop's sources. Without clearing them, the error of one name
        // would satisfy the checks for the next.
        status.ClearError();
        log.Clear();
        slot.name = name;
        SignalSourceGenerator src;
        ASSERT_TRUE(src.Init(&slot));
        src.SetStatus(&status);
        src.Setup();
        // StartTransfer itself loads the file named in the slot, which is why these failures show
        // up here and not in Init or Setup.
        EXPECT_FALSE(src.StartTransfer(0)) << name;
        EXPECT_EQ(status.GetErrorCode(), 10) << name;
        const char* line = *name == 0 ? "SignalSourceGenerator: Error Generator file not entered"
                                      : "SignalSourceGenerator: Error while loading generator file ";
        EXPECT_TRUE(log.Contains(line)) << name;
    }
}

// The full path through the reading thread. No LoadGenerators call is needed, since StartTransfer
// loads by the slot's name.
TEST_F(SyntheticSourceTest, GeneratorRunsOnItsReadingThread) {
    WriteFile(AppPaths::GeneratorDir() + "/gen.json", kGeneratorFile);
    slot.name = "gen.json";
    SignalSourceGenerator src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetStatus(&status);
    ASSERT_TRUE(src.Connect());
    src.SetRecordSettings(Record(65536, {true, true, true, true}));
    src.Setup();
    ASSERT_TRUE(src.StartTransfer(0));
    for (int i = 0; i < 20; ++i) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(src.GetNextBlock(data, length));
        ASSERT_EQ(length, (4 * 24 + 1) * 1024 + 16);
        // An unbroken count shows that no block was lost, repeated or swapped on its way between
        // the threads. 20 blocks stay below the counter's wrap at 256.
        EXPECT_EQ(data[length - 16 + 3], i);
    }
    src.StopTransfer();
    src.Close();
    EXPECT_EQ(status.GetErrorCode(), 0);
}

TEST_F(SyntheticSourceTest, GeneratorFileSavedAndLoadedBack) {
    WriteFile(AppPaths::GeneratorDir() + "/gen.json", kGeneratorFile);
    SignalSourceGenerator a;
    a.LoadGenerators(AppPaths::GeneratorDir() + "/gen.json");
    EXPECT_FALSE(a.ac[3]);
    EXPECT_FALSE(a.dc[2]);
    a.SaveGenerators(dir.File("saved.json"));
    SignalSourceGenerator b;
    b.LoadGenerators(dir.File("saved.json"));
    for (unsigned n = 0; n < 4; ++n) {
        // The negations compare just whether both generators exist. This must come first, as an
        // empty one cannot be asked for its JSON.
        ASSERT_EQ(!a.ac[n], !b.ac[n]);
        if (a.ac[n]) {
            Json::Value x, y;
            a.ac[n]->ToJson(x);
            b.ac[n]->ToJson(y);
            EXPECT_EQ(x, y);
        }
    }
    EXPECT_TRUE(b.tacho);
}

TEST(SyntheticCodesTest, CodesOfExtremeValues) {
    EXPECT_EQ(synthetic::AcCode(NAN), 0);
    EXPECT_EQ(synthetic::AcCode(12000), 7294441);
    // -1 / kCodeStep is -607.87, cut towards zero to -607; rounding would give -608.
    EXPECT_EQ(synthetic::AcCode(-1.0), -607);
    EXPECT_EQ(synthetic::DcCode(NAN), 0);
    EXPECT_EQ(synthetic::DcCode(1000), 1359);
    EXPECT_EQ(synthetic::DcCode(-500), static_cast<uint16_t>(-679));
    // The integer saturates before its low 16 bits are taken.
    EXPECT_EQ(synthetic::DcCode(1e30), 0xFFFF);
    // The smallest 32-bit integer is 0x80000000, whose low half is 0; the largest, 0x7FFFFFFF, has
    // the low half 0xFFFF.
    EXPECT_EQ(synthetic::DcCode(-1e30), 0x0000);
    EXPECT_EQ(synthetic::DcCode(INFINITY), 0xFFFF);
}

// ---- math source ------------------------------------------------------------------

TEST_F(SyntheticSourceTest, MathFramesHoldTheModel) {
    SignalSourceMath src;
    ASSERT_TRUE(src.Init(&slot));
    EXPECT_EQ(src.GetKind(), "MATH");
    src.SetRecordSettings(Record(32768, {true, true, false, false}));
    src.Setup();
    const std::string dump = dir.File("signal.wav");
    src.ResetModel(dump);
    Decoded d(src.GetSettings());
    std::vector<uint8_t> frame = Block(src);
    ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    ASSERT_TRUE(d.Decode(frame));
    // The lowest value the model's first sample can take, about 144.5. The checks below allow up
    // to 10 more, plus one code step on either side for the cut to an integer.
    const double base = 141.4213562373095 * std::cos(2 * 0.017453292519943295) + 0.25144717138993633 +
                        0.07947880220536796 + 2.8284271247461903 + 0.008;
    EXPECT_GE(d.Value(0, 0), base - kCodeStep);
    EXPECT_LE(d.Value(0, 0), base + 10 + kCodeStep);
    const uint8_t* head = frame.data() + frame.size() - 16;
    // Four codes, high byte first: 1359, 2719, 4079 and 5438. All four DC values are in the head
    // although just two AC channels are enabled.
    const uint8_t dcBytes[8] = {0x05, 0x4F, 0x0A, 0x9F, 0x0F, 0xEF, 0x15, 0x3E};
    EXPECT_EQ(std::vector<uint8_t>(head + 7, head + 15), std::vector<uint8_t>(dcBytes, dcBytes + 8));
    int tachoBits = 0;
    for (int g = 0; g < 1024; ++g)
        tachoBits += __builtin_popcount(frame[g * 49 + 48]);
    // The block lasts 8192 / 32768 = 0.25 s, in which the model gives three tacho marks.
    EXPECT_EQ(tachoBits, 3);

    // With the block read above this makes 121 reads, one more than the dump takes, so its size is
    // checked once the file is complete.
    for (int b = 1; b < 121; ++b)
        ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    // 120 * 8192 * 4 = 3932160 bytes, with no room for a file header.
    EXPECT_EQ(fs::file_size(dump), 120u * 8192 * 2 * 2);
    // The dump is closed after 120 blocks; a buffer other than a frame is refused untouched.
    ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    EXPECT_EQ(fs::file_size(dump), 120u * 8192 * 2 * 2);
    std::vector<uint8_t> shorter(frame.size() - 16, 0x33);
    EXPECT_FALSE(src.ReadBlock(shorter.data(), static_cast<uint32_t>(shorter.size())));
    EXPECT_EQ(std::count(shorter.begin(), shorter.end(), 0x33), static_cast<long>(shorter.size()));
}

TEST_F(SyntheticSourceTest, MathChannelsDoNotDependOnEachOther) {
    // Returns the second channel's first block under a given channel selection. A new source and
    // ResetModel on each call make both runs start from the same state.
    auto channel2 = [&](std::array<bool, 4> enabled, uint32_t place) {
        SignalSourceMath src;
        src.Init(&slot);
        src.SetRecordSettings(Record(65536, enabled));
        src.Setup();
        src.ResetModel("");
        Decoded d(src.GetSettings());
        std::vector<uint8_t> frame = Block(src);
        src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size()));
        d.Decode(frame);
        std::vector<double> out;
        for (uint32_t i = 0; i < 8192; ++i)
            out.push_back(d.Value(place, i));
        return out;
    };
    // The place is 1 in both calls: the decoder counts channels by number, not by their position
    // in the frame. The doubles must match exactly, so switching other channels off may not shift
    // anything in this one.
    EXPECT_EQ(channel2({true, true, true, true}, 1), channel2({false, true, false, false}, 1));
}

// ---- demo source ------------------------------------------------------------------

TEST_F(SyntheticSourceTest, DemoFramesFollowTheProfile) {
    // A line holds a segment's length in milliseconds, its frequency and its amplitude.
    const std::string text = "1000 50 1\n1000 100 2\n";
    WriteFile(AppPaths::DemoDir() + "/demo.txt", text);
    slot.name = "demo.txt";
    SignalSourceDemo src;
    ASSERT_TRUE(src.Init(&slot));
    EXPECT_EQ(src.GetKind(), "DEMO");
    src.SetRecordSettings(Record(44100, {true, false, false, false}));
    src.Setup();
    EXPECT_EQ(src.GetSettings().settings.fs, 65536);
    ASSERT_TRUE(src.Connect());
    EXPECT_TRUE(src.HasProfile(0));
    EXPECT_FALSE(src.HasProfile(1));
    // Follows Connect(), which loads the profiles, and brings the source to its starting state
    // before the first block.
    src.ResetTransfer();

    std::istringstream in(text);
    // A second profile, read from the same text at the rate Setup() chose, supplies the expected
    // frequency and amplitude sample by sample.
    SignalAnalysis::DemoProfile profile(65536, in);
    double phase = 0;
    Decoded d(src.GetSettings());
    std::vector<uint8_t> frame = Block(src);
    ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    ASSERT_TRUE(d.Decode(frame));
    // Starting below zero makes the first sample, whose code is 0, count as a crossing, so the
    // very first tacho bit is expected to be set.
    double previous = -1;
    for (uint32_t i = 0; i < 8192; ++i) {
        const auto* fa = profile.Next();
        // The value is taken before the phase advances, so sample 0 is sin(0) = 0. The factor is
        // 1000 times the square root of two.
        const double v = std::sin(phase) * fa->second * 1414.213562373095;
        phase += fa->first * 6.283185307179586 / 65536;
        // One subtraction is enough, as a step is far below a full turn: 50 Hz at 65536 adds about
        // 0.0048.
        if (phase > 6.283185307179586)
            phase -= 6.283185307179586;
        ASSERT_NEAR(d.Value(0, i), v, kCodeStep) << i;
        // The crossing is judged on the cut code, not on the value: a value just below zero, such
        // as -0.001, already has code 0 and counts as not negative.
        const double code = std::trunc(v / kCodeStep);
        // In a 25-byte group the last byte holds the tacho bits, lowest bit first. Sample 10 is
        // bit 2 of byte 49.
        const bool bit = (frame[(i / 8) * 25 + 24] >> (i % 8)) & 1;
        EXPECT_EQ(bit, previous < 0 && code >= 0) << i;
        previous = code;
    }
    const uint8_t* head = frame.data() + frame.size() - 16;
    EXPECT_EQ(head[3], 0);
    EXPECT_EQ(head[13] << 8 | head[14], 5438);
}

// The frames' bytes pinned (FNV-1a over the frames), so that a faster
// synthesis gives the readings it gave before: ramps, jumps, constant
// stretches and segment ends inside a block and at its edge, a held profile,
// up to three profiles summed, the three rates and channel 1 off.
TEST_F(SyntheticSourceTest, DemoFramesKeepTheirBytes) {
    struct Case {
        const char* main;
        const char* extra1;  // demo1.txt, none when null
        const char* extra2;  // demo2.txt
        int32_t fs;
        std::array<bool, 4> ac;
        int blocks;
        uint64_t hash;
    };
    // 125 ms at 65536 is 8192 samples, exactly one block, while 0.05 ms is about 3.3 samples, so
    // such segments change inside a group of 8.
    const Case cases[] = {
        {"0.05 25 1\n0.05 50 2\n1 33.3 0.5\n", nullptr, nullptr, 65536, {true, true, true, true}, 4,
         827026057094576981ull},
        // The default unit's machine, its segments cut to 50 ms: after the
        // first pass the 25 Hz segment is a constant stretch.
        {"50 25 1\n50 50 2\n50 25 1\n", nullptr, nullptr, 65536, {true, true, false, false}, 12,
         3448554704110149095ull},
        // A segment ending on a block's last sample (8192 samples = 125 ms).
        {"125 40 1\n125 40 1\n250 10 3\n", nullptr, nullptr, 65536, {true, false, false, false}, 8,
         1621709196169710714ull},
        {"30 25 1\n0 60 2\n45 60 2\n", "20 7.5 0.3\n20 9 0.1\n", "0 3 0.2\n", 32768, {true, true, true, true},
         6, 7543129563939534251ull},
        {"100 1000 4\n100 990 4\n", "", "13 250 0.7\n", 196608, {true, false, false, true}, 3,
         6078832023418167985ull},
    };
    for (const Case& c : cases) {
        WriteFile(AppPaths::DemoDir() + "/demo.txt", c.main);
        // A null text removes the file that an earlier case may have left, and removing a missing
        // file is no error. An empty text is a different case: the file exists but has no lines.
        for (auto [name, text] : {std::pair{"/demo1.txt", c.extra1}, std::pair{"/demo2.txt", c.extra2}}) {
            const std::string path = AppPaths::DataDir() + name;
            if (text)
                WriteFile(path, text);
            else
                fs::remove(path);
        }
        slot.name = "demo.txt";
        SignalSourceDemo src;
        ASSERT_TRUE(src.Init(&slot));
        src.SetRecordSettings(Record(c.fs, c.ac));
        src.Setup();
        ASSERT_TRUE(src.Connect());
        src.ResetTransfer();
        uint64_t hash = 1469598103934665603ull;
        for (int block = 0; block < c.blocks; ++block) {
            // A new zeroed buffer for each block keeps bytes of the previous frame out of the
            // hash.
            std::vector<uint8_t> frame = Block(src);
            ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
            // The head is hashed too, block counter included. The product wraps at 64 bits, which
            // is well defined for unsigned numbers.
            for (uint8_t b : frame) hash = (hash ^ b) * 1099511628211ull;
        }
        EXPECT_EQ(hash, c.hash) << c.main;
    }
}

TEST_F(SyntheticSourceTest, DemoWithoutChannelOneHasNoTacho) {
    WriteFile(AppPaths::DemoDir() + "/demo.txt", "1000 50 1\n");
    slot.name = "demo.txt";
    SignalSourceDemo src;
    src.Init(&slot);
    src.SetRecordSettings(Record(65536, {false, true, true, false}));
    src.Setup();
    ASSERT_TRUE(src.Connect());
    src.ResetTransfer();
    std::vector<uint8_t> frame = Block(src);
    ASSERT_TRUE(src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size())));
    // The profile is loaded, but it drives the first channel, which is off. The other channels
    // stay at 0 and no tacho bit is set, not even the one a running first channel gives at sample
    // 0.
    EXPECT_EQ(std::count(frame.begin(), frame.end() - 16, 0), static_cast<long>(frame.size() - 16));
    std::vector<uint8_t> shorter(frame.size() - 1, 0x55);
    EXPECT_FALSE(src.ReadBlock(shorter.data(), static_cast<uint32_t>(shorter.size())));
    EXPECT_EQ(std::count(shorter.begin(), shorter.end(), 0x55), static_cast<long>(shorter.size()));
}

TEST_F(SyntheticSourceTest, DemoConnectFailuresAndExtraProfiles) {
    SignalSourceDemo src;
    src.Init(&slot);
    // Changed after Init() on purpose: the source keeps the slot's address and reads the name at
    // Connect(), so one source serves all the names below.
    slot.name = "";
    EXPECT_FALSE(src.Connect());
    EXPECT_TRUE(log.Contains("demo file not entered"));
    WriteFile(dir.File("work/data/outside.txt"), "1000 1 1\n");
    slot.name = "../outside.txt";
    log.Clear();
    EXPECT_FALSE(src.Connect());
    EXPECT_TRUE(log.Contains("demo file error"));
    // The first line is good, so the reported line number 2 shows that the reader counts from 1
    // and stops at the faulty line.
    WriteFile(AppPaths::DemoDir() + "/bad.txt", "1000 1 1\nx\n");
    slot.name = "bad.txt";
    log.Clear();
    EXPECT_FALSE(src.Connect());
    EXPECT_TRUE(log.Contains("demo file error error reading line 2"));

    WriteFile(AppPaths::DemoDir() + "/ok.txt", "1000 1 1\n");
    WriteFile(AppPaths::DataDir() + "/demo2.txt", "500 3 3\n");
    slot.name = "ok.txt";
    // Earlier failures do not spoil the source: the same object connects once the name is good.
    ASSERT_TRUE(src.Connect());
    EXPECT_TRUE(src.HasProfile(0));
    // demo1.txt is missing, which is no error. Its place stays empty, and demo2.txt keeps index 2
    // instead of moving up.
    EXPECT_FALSE(src.HasProfile(1));
    EXPECT_TRUE(src.HasProfile(2));
}

} // namespace
