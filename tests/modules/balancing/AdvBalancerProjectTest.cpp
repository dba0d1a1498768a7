/*
 * Pins down the stored form and the in-memory rules of AdvBalancerProject. The file tests save a
 * project, read the script file raw, then compare it, check its offsets, or change bytes and load
 * it again, finding later fields through the settings length at byte 4. The remaining tests cover
 * channel groups, default lists, truncation, out-of-range access and display scaling.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "core/records/MeasHeader.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "tests/modules/balancing/AdvBalancerTestData.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

// Two planes, three points, runs, weights and results with a NaN among them.
AdvBalancerProject filled_project() {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.channels = {0, 1, 0};
    s.removeTrial = {0, 1};
    s.sampling = 1;
    p.SetSettings(s);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t i = 0; i < 3; ++i) p.SetReading(r, i, adv_reading(1.0 + r + 0.1 * i, 10.0 * r - 5 * i, 25.0));
    // The round trip expects equality with this reading in place, although NaN never equals NaN in
    // a plain double comparison.
    p.SetReading(3, 2, adv_reading(std::numeric_limits<double>::quiet_NaN(), invalid_value(), 25.0));
    p.SetTrialWeight(0, 5.0, 30.0);
    p.SetTrialWeight(1, 6.0, invalid_value());
    AdvBalancerPolar flagged(0.5, 10.0);
    flagged.flags = 7;
    AdvBalancerToleranceSet set;
    set.entries = {{0, 5.0f, {0.1, 0.2, 0.3}}, {0, 10.0f, {0.2, 0.3, 0.4}}, {0, 20.0f, {0.4, 0.5, 0.6}}};
    p.StoreResults(2, {{AdvBalancerPolar(1.0, 2.0), AdvBalancerPolar(3.0, 4.0)}, {AdvBalancerPolar(1.5, 2.5)}},
                   {{flagged, AdvBalancerPolar(0.2, -20.0), AdvBalancerPolar()}}, {set, set});
    p.SetErrorFlags(0x41);
    return p;
}

} // namespace

TEST(AdvBalancerProjectFile, SavedLoadedAndSavedAgainByteForByte) {
    testsupport::TempDir dir;
    AdvBalancerProject p = filled_project();
    ASSERT_EQ(p.SaveAs(dir.File("job")), RC_OK);
    const std::string first = testsupport::ReadFile(dir.File("job/script"));
    AdvBalancerProject back;
    ASSERT_EQ(back.Load(dir.File("job")), RC_OK);
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.GetPath(), dir.File("job"));
    EXPECT_EQ(back.GetResiduals(2, 0)[0].flags, 7u);
    ASSERT_EQ(back.Save(), RC_OK);
    EXPECT_EQ(testsupport::ReadFile(dir.File("job/script")), first);
}

TEST(AdvBalancerProjectFile, SaveWithoutPathCreatesNothing) {
    AdvBalancerProject p;
    EXPECT_EQ(p.Save(), RC_NOTHING_TO_WORK_ON);
}

TEST(AdvBalancerProjectFile, StoredLayout) {
    testsupport::TempDir dir;
    AdvBalancerProject p;
    ASSERT_EQ(p.SaveAs(dir.Path().string()), RC_OK);
    const std::string b = testsupport::ReadFile(dir.File("script"));
    const auto u32 = [&](size_t at) { return plat::load_le<uint32_t>(b.data() + at); };
    EXPECT_EQ(u32(0), 1u);
    // One channel, one RemoveTrial and one KeepTrial byte.
    EXPECT_EQ(u32(4), 45u + 108u + 4u + 1u + 1u);
    // The length field counts itself but not the version, so the settings end at 4 + length: here
    // 4 + 159 = 163, and the whole file is 163 + 44 = 207 bytes.
    const size_t after = 4 + u32(4);
    EXPECT_EQ(u32(after), 0u);       // error flags
    EXPECT_EQ(u32(after + 8), 0u);   // no runs
    EXPECT_EQ(u32(after + 12), 0u);  // no trial weights
    EXPECT_EQ(u32(after + 16), 2u);  // two empty correction runs
    EXPECT_EQ(b.size(), after + 16 + 12 + 12 + 4);
}

// Edits a stored project's bytes and loads them.
class AdvBalancerDamaged : public ::testing::Test {
protected:
    std::string Saved() {
        AdvBalancerProject p = filled_project();
        EXPECT_EQ(p.SaveAs(dir.Path().string()), RC_OK);
        return testsupport::ReadFile(dir.File("script"));
    }
    ResultCode LoadBytes(const std::string& bytes) {
        testsupport::WriteFile(dir.File("script"), bytes);
        return loaded.Load(dir.Path().string());
    }
    static void Put(std::string& b, size_t at, uint32_t v) { plat::store_le(b.data() + at, v); }
    testsupport::TempDir dir;
    AdvBalancerProject loaded;
};

TEST_F(AdvBalancerDamaged, VersionTwoGivesANewProject) {
    std::string b = Saved();
    Put(b, 0, 2);
    EXPECT_EQ(LoadBytes(b), RC_BAD_VERSION);
    EXPECT_TRUE(loaded == AdvBalancerProject());
    EXPECT_EQ(loaded.GetPath(), "");
}

TEST_F(AdvBalancerDamaged, CountsAboveTheLimitAreDamage) {
    for (size_t at : {8u, 12u, 16u}) {  // planes, points, channel count
        std::string b = Saved();
        Put(b, at, 65);
        EXPECT_EQ(LoadBytes(b), RC_CORRUPTED) << at;
        EXPECT_TRUE(loaded == AdvBalancerProject());
    }
    std::string b = Saved();
    // At 4 bytes a channel this is 2^32 bytes, which wraps to 0 in 32-bit arithmetic, so a size
    // check made that way would let the count through.
    Put(b, 16, 0x40000000);  // a channel count far beyond the file
    EXPECT_EQ(LoadBytes(b), RC_CORRUPTED);
}

TEST_F(AdvBalancerDamaged, RunCountBeyondTheBytesKeepsTheSettings) {
    std::string b = Saved();
    // The settings end at 4 + length, and 8 bytes beginning with the error flags precede the run
    // count. Damage here is no load error: the result is RC_OK with the settings kept and no runs.
    const size_t runsAt = 4 + plat::load_le<uint32_t>(b.data() + 4) + 8;
    Put(b, runsAt, 0xFFFFFFF0u);
    ASSERT_EQ(LoadBytes(b), RC_OK);
    EXPECT_EQ(loaded.PlaneCount(), 2u);
    EXPECT_EQ(loaded.RunCount(), 0u);
}

TEST_F(AdvBalancerDamaged, OldSettingsAndClampedFlag) {
    std::string b = Saved();
    // Counted back from the settings' end at 4 + length, the flag byte starts 11 bytes earlier: 4
    // for Sampling, 2 KeepTrial bytes, 4 for their count and 1 for the flag itself.
    const uint32_t length = plat::load_le<uint32_t>(b.data() + 4);
    // PhaseSignFlag byte of 5 (before the KeepTrial list of 2 and Sampling).
    b[4 + length - 4 - 2 - 4 - 1] = 5;
    ASSERT_EQ(LoadBytes(b), RC_OK);
    EXPECT_EQ(loaded.GetSettings().phaseSignFlag, 1);
    EXPECT_EQ(loaded.GetSettings().sampling, 1u);
    // Without the trailing Sampling field.
    std::string old = b.substr(0, 4 + length - 4) + b.substr(4 + length);
    // The length has to shrink with the 4 bytes removed, or the reader would take the error flags
    // for Sampling and look for the runs 4 bytes late. The absent field then reads as 0, not the
    // saved 1.
    Put(old, 4, length - 4);
    ASSERT_EQ(LoadBytes(old), RC_OK);
    EXPECT_EQ(loaded.GetSettings().sampling, 0u);
    EXPECT_EQ(loaded.RunCount(), 4u);
}

TEST_F(AdvBalancerDamaged, EveryCutLoadsOrFailsCleanly) {
    const std::string b = Saved();
    for (size_t n = 0; n < b.size(); ++n) {
        const ResultCode rc = LoadBytes(b.substr(0, n));
        // A cut behind the settings may still load, as a bad run count does, so a default project
        // is required only after a failure.
        if (rc != RC_OK) {
            EXPECT_TRUE(loaded == AdvBalancerProject()) << n;
        }
    }
}

TEST(AdvBalancerGroups, ChannelTables) {
    struct Case {
        std::vector<int32_t> channels;
        std::vector<std::pair<uint32_t, uint32_t>> groups;
    };
    // Groups are half-open ranges [from, to) of points. One closes where a channel comes round
    // again: in {0, 1, 0, 1} channel 0 returns at point 2, giving [0, 2) and [2, 4). Repeated -1
    // entries do not close a group.
    const Case cases[] = {
        {{0, 1, 0, 1}, {{0, 2}, {2, 4}}},
        {{-1, -1, -1}, {{0, 3}}},
        {{0, 1, 2}, {{0, 3}}},
        {{0, 0, 0}, {{0, 1}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        AdvBalancerProject p;
        AdvBalancerSettings s;
        s.pointCount = static_cast<uint32_t>(c.channels.size());
        s.channels = c.channels;
        p.SetSettings(s);
        uint32_t from, to;
        ASSERT_TRUE(p.FirstGroup(from, to));
        std::vector<std::pair<uint32_t, uint32_t>> got{{from, to}};
        while (p.NextGroup(from, to)) got.emplace_back(from, to);
        EXPECT_EQ(got, c.groups);
        EXPECT_EQ(p.HasSeveralGroups(), c.groups.size() > 1);
        p.FindGroup(c.groups.back().first, from, to);
        EXPECT_EQ(std::make_pair(from, to), c.groups.back());
        from = c.groups.back().first;
        to = c.groups.back().second;
        // NextGroup returns false after the last group, while NextGroupWrap goes on to the first;
        // with a single group it returns true and the same range.
        ASSERT_TRUE(p.NextGroupWrap(from, to));
        EXPECT_EQ(std::make_pair(from, to), c.groups.front());
    }
}

TEST(AdvBalancerSettingsTest, NormaliseFillsLists) {
    AdvBalancerSettings s;
    s.planeCount = 3;
    s.channels = {4};
    s.Normalise();
    EXPECT_EQ(s.pointCount, 3u);
    EXPECT_EQ(s.channels, (std::vector<int32_t>{4, 0, 0}));
    EXPECT_EQ(s.removeTrial, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(s.keepTrial, (std::vector<uint8_t>{0, 0, 0}));
}

TEST(AdvBalancerRuns, TruncateKeepsEarlierRunsAndWeights) {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = 3;
    p.SetSettings(s);
    for (uint32_t r = 0; r < 4; ++r) p.SetReading(r, 0, adv_reading(1, 0, 10));
    for (uint32_t k = 0; k < 3; ++k) p.SetTrialWeight(k, 1.0 + k, 0);
    p.SetErrorFlags(3);
    AdvBalancerProject q = p;
    q.TruncateRuns(4);
    EXPECT_EQ(q.RunCount(), 4u);
    EXPECT_EQ(q.GetErrorFlags(), 3u);
    EXPECT_EQ(q.GetTrialWeights().size(), 3u);
    // Trial weight k goes with run k + 1, run 0 having none, so 2 remaining runs keep 1 weight. A
    // real cut also clears the error flags, which TruncateRuns(4) on 4 runs leaves alone.
    p.TruncateRuns(2);
    EXPECT_EQ(p.RunCount(), 2u);
    EXPECT_EQ(p.GetTrialWeights().size(), 1u);
    EXPECT_EQ(p.GetErrorFlags(), 0u);
}

TEST(AdvBalancerRuns, AccessorsOutOfRange) {
    AdvBalancerProject p;
    // Out-of-range reads give invalid values or empty lists instead of failing, and a weight for a
    // plane that does not exist is dropped. An invalid angle reads back as 0, so the magnitude is
    // what shows whether a weight is there.
    EXPECT_TRUE(is_invalid_value(p.GetReading(5, 5).amplitude));
    EXPECT_TRUE(is_invalid_value(p.GetTrialWeight(3).magnitude));
    EXPECT_EQ(p.GetTrialWeight(3).angle, 0.0);
    EXPECT_TRUE(p.GetCorrections(9, 0).empty());
    EXPECT_TRUE(p.GetTolerance(0, 0, 3).entries.empty());
    p.SetTrialWeight(1, 5.0, 0.0);  // beyond the one plane
    EXPECT_TRUE(p.GetTrialWeights().empty());
    p.SetTrialWeight(0, 5.0, invalid_value());
    EXPECT_EQ(p.GetTrialWeight(0).angle, 0.0);
    EXPECT_EQ(p.GetTrialWeight(0).magnitude, 5.0);
    EXPECT_EQ(p.MaxAmplitude(0), 0.0);
}

TEST(AdvBalancerRuns, DisplayDetection) {
    AdvBalancerProject p;
    p.SetReading(0, 0, adv_reading(2.0, 0, 10));
    // Detection 1 multiplies by the square root of 2, detection 2 by twice that, and 3 leaves the
    // value alone: 2.0 becomes about 2.828, 5.657 and 2.0.
    EXPECT_DOUBLE_EQ(p.GetReadingForDisplay(0, 0, 1).amplitude, 2.0 * 1.4142135623730951);
    EXPECT_DOUBLE_EQ(p.GetReadingForDisplay(0, 0, 2).amplitude, 2.0 * 2.8284271247461903);
    EXPECT_DOUBLE_EQ(p.GetReadingForDisplay(0, 0, 3).amplitude, 2.0);
}
