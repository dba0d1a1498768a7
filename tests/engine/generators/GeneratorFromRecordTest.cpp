// "from record" plays a stretch of a recording written from a generator source's frame.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <vector>

#include "core/recordings/ProjectRecorder.h"
#include "engine/generators/FileGenerators.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// About 0.0016 of a generated unit. The ramp climbs by 1 per sample, so this tolerance absorbs
// small conversion errors yet still exposes a shift by a single sample.
constexpr double kCodeStep = 6900.0 / 4194304.0;

// The constructor generates one block in memory, Record writes it (or just its first bytes) as a
// named recording, and Play reads that back through a new generator. The JSON ramp lasts 0.125 s
// at 65536 samples per second, which is 8192 samples for a rise of 8192, so a sample's generated
// value equals its index in the block.
class FromRecordTest : public ::testing::Test {
protected:
    FromRecordTest() {
        // The paths must be set before RecorderDir is asked for the folder to create.
        AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
        fs::create_directories(AppPaths::RecorderDir());
        testsupport::WriteFile(dir.File("gen.json"),
                               R"({"AC1":{"type":"steps","steps":[{"length":0.125,"end value":8192}]}})");
        SignalSourceGenerator src;
        src.Init(&slot);
        k2200::SignalSourceSettings s;
        s.fs = 65536;
        src.SetRecordSettings(s);
        src.Setup();
        src.LoadGenerators(dir.File("gen.json"));
        src.StartGenerators();
        setup = src.GetSettings();
        frame.resize(static_cast<size_t>(setup.GetBlockSize()));
        src.ReadBlock(frame.data(), static_cast<uint32_t>(frame.size()));
    }

    // The ASSERT macros return from Record only, so the calling test goes on after a failure here.
    // The settings describe a whole block whatever the value of bytes, which lets a caller leave
    // the data short.
    void Record(const std::string& name, size_t bytes) {
        ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(AppPaths::RecorderDir(), name), k2200::RC_OK);
        k2200::ProjectRecorder rec;
        ASSERT_EQ(rec.Open(AppPaths::RecorderDir(), name), k2200::RC_OK);
        ASSERT_TRUE(rec.SetSignalSourceSettings(&setup.settings));
        ASSERT_EQ(rec.BeginRecording(setup), k2200::RC_OK);
        ASSERT_TRUE(rec.WriteData(frame.data(), static_cast<uint32_t>(bytes)));
        rec.WriteTail(k2200::RecordingTail());
    }

    static std::vector<double> Play(const std::string& name, int32_t s1, int32_t s2, int32_t delay, size_t n) {
        GeneratorFromRecord g;
        g.name = name;
        g.sample1 = s1;
        g.sample2 = s2;
        g.delay = delay;
        g.Start(1000, nullptr);
        std::vector<double> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(g.Next());
        return out;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    SourceSlot slot;
    k2200::SignalSourceSetup setup;
    std::vector<uint8_t> frame;
};

TEST_F(FromRecordTest, PlaysTheStretchThenTheDelay) {
    Record("rec", frame.size());
    // The recorded ramp rises by 1 per sample, played back in the sensor's
    // physical unit (k per generated unit).
    const std::vector<double> s = Play("rec", 100, 200, 50, 300);
    // The scale comes from the first sample played, ramp index 100, so the test needs no fixed
    // sensitivity.
    const double k = s[0] / 100;
    ASSERT_GT(k, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR(s[i], (100 + i) * k, kCodeStep * k) << i;
    for (int i = 100; i < 150; ++i)
        ASSERT_EQ(s[i], 0) << i;
    // The pattern starts over after 100 samples and 50 zeros: i = 150 is ramp index 100 again.
    for (int i = 150; i < 250; ++i)
        ASSERT_NEAR(s[i], (i - 50) * k, kCodeStep * k) << i;
}

TEST_F(FromRecordTest, StretchIsKeptInsideTheBlock) {
    Record("rec", frame.size());
    GeneratorFromRecord g;
    g.name = "rec";
    // The start is raised to 0 and the end lowered to the 8192 samples of the block.
    g.sample1 = -5;
    g.sample2 = 999999;
    g.delay = -7;
    g.Start(1000, nullptr);
    EXPECT_EQ(g.Samples().size(), 8192u);
    EXPECT_NEAR(g.Next(), 0, kCodeStep);
    // sample2 before sample1: nothing to play.
    EXPECT_EQ(Play("rec", 300, 100, 0, 3), (std::vector<double>{0, 0, 0}));
}

TEST_F(FromRecordTest, UnreadableRecordingsPlayZero) {
    // Half the data under settings for a whole block: the recording exists but is refused, and the
    // log gives the code.
    Record("short", frame.size() / 2);
    EXPECT_EQ(Play("short", 0, 10, 0, 2), (std::vector<double>{0, 0}));
    EXPECT_TRUE(log.Contains("refused (20)"));
    EXPECT_EQ(Play("missing", 0, 10, 0, 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(Play("../rec", 0, 10, 0, 2), (std::vector<double>{0, 0}));
}

} // namespace
