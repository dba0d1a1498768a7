/*
 * Drives a long-term averager with samples at chosen times and checks its results, its state file,
 * its JSON form and its log. Samples collect in an accumulator for one hour; a sample outside that
 * hour completes it, publishes the averages and starts another. A completed interval stays in avg1
 * until the next completion, then enters window 0 and later slides on to the older windows. A
 * state file is read on construction, so tests prepare or cut it first. Global settings are shared
 * by the tests, and the fixture puts them back.
 */
#include "processing/averaging/LongTermAverager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/json/Json.h"
#include "settings/store/ModuleSettings.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using k2200::LongTermAverage;
using k2200::VexelPointValues;

// FileTime counts steps of 100 ns, so a second is ten million of them.
constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kHour = 3600 * kSecond;
// These are 1 hour, 23 hours, 6 days and 21 days, placed back to back: 28 days together, or 672
// hours. The first is the accumulator's interval, the others are the windows 0 to 2.
constexpr int64_t kL1 = 3600 * kSecond, kL2 = 82800 * kSecond, kL3 = 518400 * kSecond, kL4 = 1814400 * kSecond;
// A whole local hour.
constexpr plat::FileTime kH0 = 133'000'000'000'000'000 / kHour * kHour;

// Reads the state file as its byte table describes it, little-endian.
struct LeReader {
    std::vector<uint8_t> bytes;
    uint64_t Get(size_t at, int width) const {
        uint64_t v = 0;
        // Starts with the highest byte so that the first byte of the file ends up lowest, whatever
        // the byte order of the machine. The at() call throws when an offset lies past the end, so
        // a short file fails the test instead of reading stray memory.
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | bytes.at(at + i);
        return v;
    }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Get(at, 4)); }
    uint64_t U64(size_t at) const { return Get(at, 8); }
    double F64(size_t at) const {
        const uint64_t bits = Get(at, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

std::vector<uint8_t> ReadFile(const std::string& path) {
    // A missing file gives an empty vector, which the size checks of the callers then catch.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class LongTermAverages : public ::testing::Test {
protected:
    // Tests change createTrend and report in the global settings. TearDown also runs after a
    // failed ASSERT, so a broken test does not pass its settings on.
    void SetUp() override { saved_ = ModuleSettings::Global().longTermAvg; }
    void TearDown() override { ModuleSettings::Global().longTermAvg = saved_; }

    // One sample a minute of value h during hour h (hours counted from 1).
    static void FeedHours(LongTermAverager& a, int hours, int firstHour = 1) {
        // The value equals the number of the hour, so an average tells which hours went into it:
        // the hours 1 to 23 give 12. Minute 59 is the last sample, so the final hour stays open
        // until a later sample arrives.
        for (int h = firstHour; h < firstHour + hours; ++h)
            for (int m = 0; m < 60; ++m) {
                const plat::FileTime t = kH0 + (h - 1) * kHour + m * 60 * kSecond;
                a.AddSample({t, t, double(h), 0, true});
            }
    }
    // The 5 is a status that tests look for in the live values.
    static void Sample(LongTermAverager& a, plat::FileTime t, double v) { a.AddSample({t, t, v, 5, true}); }

    LongTermAvgSettings saved_;
    testsupport::TempDir tmp_;
};

TEST_F(LongTermAverages, HourlyGridOverADay) {
    VexelPointValues values;
    LongTermAverager a(&values, kL1, kL2, kL3, kL4);
    EXPECT_TRUE(values.used);
    FeedHours(a, 1);
    // The accumulator is aligned to the whole hour, and sixty samples inside it complete nothing.
    EXPECT_FALSE(values.avg1.completed);
    EXPECT_EQ(a.GetAccumulator().begin, kH0);
    EXPECT_EQ(a.GetAccumulator().end, kH0 + kHour);

    // The first sample of the next hour completes the first.
    Sample(a, kH0 + kHour, 2);
    EXPECT_TRUE(values.avg1.completed);
    EXPECT_EQ(values.avg1.begin, kH0);
    EXPECT_EQ(values.avg1.cnt, 60);
    EXPECT_EQ(values.avg1.avg, 1.0);
    // The finished hour is in avg1 only. It enters window 0 at the next completion, so no hour is
    // counted in both.
    EXPECT_TRUE(a.GetWindow(0).records.empty());
    // The rest of hour 2, then hour 3 begins: hour 2 completes, hour 1 goes to window 1.
    for (int m = 1; m < 60; ++m) Sample(a, kH0 + kHour + m * 60 * kSecond, 2);
    Sample(a, kH0 + 2 * kHour, 3);
    ASSERT_EQ(a.GetWindow(0).records.size(), 1u);
    EXPECT_EQ(a.GetWindow(0).records.front()->avg, 1.0);

    // On to the 24th completion.
    for (int m = 1; m < 60; ++m) Sample(a, kH0 + 2 * kHour + m * 60 * kSecond, 3);
    // Hours 4 to 24 follow. The sample after them opens hour 25 and so completes hour 24.
    FeedHours(a, 21, 4);
    Sample(a, kH0 + 24 * kHour, 25);
    EXPECT_EQ(values.avg1.begin, kH0 + 23 * kHour);
    EXPECT_EQ(values.avg1.avg, 24.0);
    // The hours 2 to 23 are left. Hour 1 has slid on, and hour 24 is still in avg1, so the window
    // has room for it at the next completion.
    ASSERT_EQ(a.GetWindow(0).records.size(), 22u);
    EXPECT_EQ(a.GetWindow(0).records.front()->begin, kH0 + kHour);
    EXPECT_EQ(a.GetWindow(0).records.back()->begin, kH0 + 22 * kHour);
    ASSERT_EQ(a.GetWindow(1).records.size(), 1u);
    EXPECT_EQ(a.GetWindow(1).records.front()->begin, kH0);
    // Published at the completion, before the windows slid on: window 1 then
    // held hours 1 to 23, back to back with "avg1", and window 2 nothing.
    EXPECT_EQ(values.avg2.begin, kH0);
    EXPECT_EQ(values.avg2.end, kH0 + 23 * kHour);
    // 23 hours of 60 samples, with the mean of 1 to 23 being 12. The published values are older
    // than the window contents checked just above.
    EXPECT_EQ(values.avg2.cnt, 23 * 60);
    EXPECT_DOUBLE_EQ(values.avg2.avg, 12.0);
    EXPECT_EQ(values.avg2.minimum, 1.0);
    EXPECT_EQ(values.avg2.maximum, 23.0);
    EXPECT_EQ(values.avg3.cnt, 0);
    // The next completion publishes the slid windows.
    for (int m = 1; m < 60; ++m) Sample(a, kH0 + 24 * kHour + m * 60 * kSecond, 25);
    Sample(a, kH0 + 25 * kHour, 26);
    EXPECT_EQ(values.avg2.cnt, 23 * 60);
    // The hours 2 to 24 now, with a mean of 13, while hour 1 alone makes up avg3.
    EXPECT_DOUBLE_EQ(values.avg2.avg, 13.0);
    EXPECT_EQ(values.avg3.cnt, 60);
    EXPECT_EQ(values.avg3.avg, 1.0);
    EXPECT_TRUE(values.avg1.completed);
    EXPECT_TRUE(values.avg2.completed);
}

TEST_F(LongTermAverages, EarlierSampleAndValuesThatAreNotAveraged) {
    VexelPointValues values;
    LongTermAverager a(&values, kL1, kL2, kL3, kL4);
    Sample(a, kH0 + 5 * kHour, 0.0);
    Sample(a, kH0 + 5 * kHour + 60 * kSecond, -1.0);
    // A valid 0 still sets the live value.
    EXPECT_TRUE(values.live.valid);
    // An earlier sample completes the interval and starts the one of its begin.
    Sample(a, kH0 + 2 * kHour, DBL_MAX);
    // Neither 0 nor -1 is averaged: cnt stays 0 while num_samples counts both. The extremes keep
    // their infinite start values, which any real value would replace.
    EXPECT_EQ(values.avg1.avg, 0.0);
    EXPECT_EQ(values.avg1.cnt, 0);
    EXPECT_EQ(values.avg1.num_samples, 2);
    EXPECT_EQ(values.avg1.minimum, std::numeric_limits<double>::infinity());
    EXPECT_EQ(values.avg1.maximum, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(a.GetAccumulator().begin, kH0 + 2 * kHour);
    // No value: only the status, valid cleared.
    EXPECT_FALSE(values.live.valid);
    EXPECT_EQ(values.live.status, 5u);
    // The DBL_MAX sample left the last real value in place, so a reader has to look at valid
    // before using it.
    EXPECT_EQ(values.live.live, -1.0);
    Sample(a, kH0 + 3 * kHour, 1.0);
    // An interval that got nothing but DBL_MAX has no average, unlike the one above, where values
    // of 0 and below gave 0.
    EXPECT_EQ(values.avg1.avg, DBL_MAX);
    EXPECT_EQ(values.avg1.num_samples, 1);
}

TEST_F(LongTermAverages, StateFileBytesAndRoundTrip) {
    const std::string path = tmp_.File("P_id3_ch2_machine.bck");
    VexelPointValues values;
    // Set before the averager is built, so that the saved block carries it.
    values.point_id = 7;
    {
        LongTermAverager a(&values, path, false, 1000, kL1, kL2, kL3, kL4);
        FeedHours(a, 25);
        a.Save();
        const LeReader r{ReadFile(path)};
        const size_t n1 = a.GetWindow(0).records.size(), n2 = a.GetWindow(1).records.size();
        // After 25 hours window 0 holds 22 records and window 1 holds one, which gives 416 + 1279
        // + 82 + 25 = 1802 bytes. The 25 are what a window needs without records: length 4, begin
        // and end 16, record count 4 and the completed flag 1.
        const size_t expected = 416 + (25 + 57 * n1) + (25 + 57 * n2) + 25;
        ASSERT_EQ(r.bytes.size(), expected);
        // Each block starts with its length, and the length counts its own four bytes. So the
        // values block runs from 4 to 358, and the accumulator block from there to 412.
        EXPECT_EQ(r.U32(0), expected);
        EXPECT_EQ(r.U32(4), 354u);
        EXPECT_EQ(r.U32(4 + 310), 7u);  // point id inside the values block
        EXPECT_EQ(r.U32(358), 54u);
        EXPECT_EQ(r.U64(362), uint64_t(a.GetAccumulator().begin));
        EXPECT_EQ(r.U64(370), uint64_t(a.GetAccumulator().end));
        EXPECT_EQ(r.U32(378), 60u);
        // The accumulator stores a sum and not a mean: 60 samples of 25 are 1500.
        EXPECT_EQ(r.F64(382), 25.0 * 60);
        EXPECT_EQ(r.F64(390), 25.0);
        EXPECT_EQ(r.F64(398), 25.0);
        EXPECT_EQ(r.bytes[407], 1);  // started
        EXPECT_EQ(r.U32(408), 60u);
        // The number of windows, followed by their blocks from 416 on.
        EXPECT_EQ(r.U32(412), 3u);
        EXPECT_EQ(r.U32(416), 25 + 57 * n1);
        EXPECT_EQ(r.U64(420), uint64_t(a.GetWindow(0).begin));
        EXPECT_EQ(r.U32(436), n1);
        // The first record of window 1: a 57-byte block.
        EXPECT_EQ(r.U32(440), 57u);
        // One byte lies between the length of the record at 440 and its begin, hence 445.
        EXPECT_EQ(r.U64(445), uint64_t(a.GetWindow(0).records.front()->begin));
        EXPECT_EQ(r.U32(461), 60u);
        EXPECT_EQ(r.F64(465), a.GetWindow(0).records.front()->avg);
        EXPECT_EQ(r.bytes[440 + 57 * n1], a.GetWindow(0).completed ? 1 : 0);

        VexelPointValues other;
        LongTermAverager b(&other, path, false, 1000, kL1, kL2, kL3, kL4);
        // The second averager has its own values object, so equality can only come from the file.
        EXPECT_TRUE(a == b);
        EXPECT_EQ(b.BlockSize(), expected);
        Sample(b, kH0 + 30 * kHour, 1);
        EXPECT_TRUE(a != b);
    }
}

TEST_F(LongTermAverages, CutFiles) {
    const std::string path = tmp_.File("cut.bck");
    VexelPointValues values;
    {
        LongTermAverager a(&values, path, false, 1000, kL1, kL2, kL3, kL4);
        FeedHours(a, 3);
    }
    // Read after the averager has gone out of scope, so anything it writes at its end is included.
    // Two hours were completed, one record is in window 0, and the size is 416 + 82 + 25 + 25 =
    // 548.
    const std::vector<uint8_t> whole = ReadFile(path);
    ASSERT_GT(whole.size(), 500u);

    // The outer block ends right after the values block: the rest as constructed.
    std::vector<uint8_t> head(whole.begin(), whole.begin() + 358);
    // 358 is 0x166, stored as 66 01 00 00. With the length corrected the file is short but
    // consistent, which separates this case from the cuts below, where the stored length is
    // greater than the file.
    head[0] = 358 & 0xFF;
    head[1] = 358 >> 8;
    head[2] = head[3] = 0;
    WriteFile(path, head);
    {
        VexelPointValues v;
        LongTermAverager b(&v, path, false, 1000, kL1, kL2, kL3, kL4);
        EXPECT_EQ(v.avg1, values.avg1);
        // The accumulator was not in the file, so it has its initial state although the averages
        // were loaded.
        EXPECT_EQ(b.GetAccumulator().begin, 0);
        EXPECT_FALSE(b.GetAccumulator().started);
        EXPECT_TRUE(b.GetWindow(0).records.empty());
        b.Reset();  // keeps the cut file as it is
        std::filesystem::remove(path);
    }
    // Cut inside a block, and between two blocks: the whole state resets.
    for (size_t cut : {size_t(200), size_t(358 + 20), size_t(412), size_t(416 + 25 + 57 / 2), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        WriteFile(path, std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        VexelPointValues v;
        LongTermAverager b(&v, path, false, 1000, kL1, kL2, kL3, kL4);
        // The limits are the point's own (set by its owner): only the averages reset.
        VexelPointValues fresh;
        // The constructor sets used, and these fields are taken over, so the comparison covers the
        // rest of the values.
        fresh.used = true;
        fresh.point_id = v.point_id;
        fresh.severity = v.severity;
        EXPECT_EQ(v, fresh);
        EXPECT_EQ(b.GetAccumulator().begin, 0);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.GetWindow(i).records.empty());
        std::filesystem::remove(path);
    }
}

TEST_F(LongTermAverages, JsonRoundTripThroughText) {
    VexelPointValues values;
    LongTermAverager a(&values, kL1, kL2, kL3, kL4);
    FeedHours(a, 26);
    Json::Value json;
    a.ToJson(json);
    // Empty windows hold infinite extremes: written and read as the literals.
    Json::StreamWriterBuilder writer;
    writer["useSpecialFloats"] = true;
    const std::string text = Json::writeString(writer, json);
    Json::CharReaderBuilder reader;
    reader["allowSpecialFloats"] = true;
    Json::Value parsed;
    std::string errors;
    std::istringstream in(text);
    ASSERT_TRUE(Json::parseFromStream(reader, in, &parsed, &errors)) << errors;
    // The accumulator comes first and the three windows follow, so window 0 is at index 1.
    ASSERT_EQ(parsed["blocks"].size(), 4u);
    EXPECT_EQ(parsed["blocks"][1]["samples"].size(), a.GetWindow(0).records.size());
    EXPECT_EQ(parsed["blocks"][0]["cnt"].asUInt(), 60u);
    EXPECT_TRUE(parsed["trend"]["avg1"]["completed"].asBool());

    VexelPointValues other;
    LongTermAverager b(&other, kL1, kL2, kL3, kL4);
    b.FromJson(parsed);
    EXPECT_TRUE(a == b);
}

// Counts read from a state file may be anything: the window sums stay in range.
TEST_F(LongTermAverages, StoredCountsBeyondRangeAreClamped) {
    VexelPointValues values;
    LongTermAverager a(&values, kL1, kL2, kL3, kL4);
    Json::Value state;
    a.ToJson(state);
    Json::Value rec(Json::objectValue);
    LongTermAverage big;
    big.begin = kH0 - 3 * kHour;
    big.end = kH0 - 2 * kHour;
    // Each count fits 32 bits, but the sum of 4,000,000,000 does not; the limit is 2,147,483,647.
    big.cnt = 2'000'000'000;
    big.avg = 1.0;
    big.num_samples = 2'000'000'000;
    big.ToJson(rec);
    // append takes a copy, so rec can be filled again for the second record.
    state["blocks"][1]["samples"].append(rec);
    big.begin = kH0 - 2 * kHour;
    big.end = kH0 - kHour;
    big.ToJson(rec);
    state["blocks"][1]["samples"].append(rec);
    // Window 1 already covers the 23 hours before the next sample.
    k2200::json_set_filetime(state["blocks"][1]["begin"], kH0 - 23 * kHour);
    k2200::json_set_filetime(state["blocks"][1]["end"], kH0);
    a.FromJson(state);
    ASSERT_EQ(a.GetWindow(0).records.size(), 2u);
    // The first sample opens the hour at kH0 and the second completes it, which publishes the sums
    // over window 0.
    Sample(a, kH0, 1);
    Sample(a, kH0 + kHour, 1);
    EXPECT_EQ(values.avg2.cnt, INT32_MAX);
    EXPECT_EQ(values.avg2.num_samples, INT32_MAX);
}

TEST_F(LongTermAverages, SeedingBeforeTheFirstSample) {
    // Starts from default settings so that nothing but createTrend differs. The path has no file
    // yet, a condition for seeding.
    ModuleSettings::Global().longTermAvg = LongTermAvgSettings{};
    ModuleSettings::Global().longTermAvg.createTrend = true;
    const std::string path = tmp_.File("seed.bck");
    VexelPointValues values;
    LongTermAverager a(&values, path, false, 0, kL1, kL2, kL3, kL4);
    EXPECT_TRUE(a.GetCreateTrend());
    // Half past the hour, so the seeds before this sample fall partly into the open hour and
    // partly into completed ones.
    const plat::FileTime t = kH0 + kHour / 2;
    Sample(a, t, 100.0);
    // The request is used up by the first sample.
    EXPECT_FALSE(a.GetCreateTrend());
    // Nothing saved during the seeding.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Ten seeded samples an hour, rising from 70 %.
    EXPECT_EQ(values.avg1.cnt, 10);
    EXPECT_EQ(values.avg1.begin, kH0 - kHour);
    // The hour before holds the seeds 6 to 15 steps before the first sample.
    const double increment = 0.3 * 100 / 6720;
    EXPECT_NEAR(values.avg1.maximum, 100.0 - 6 * increment, 1e-9);
    EXPECT_NEAR(values.avg1.minimum, 100.0 - 15 * increment, 1e-9);
    const auto& oldest = *a.GetWindow(2).records.front();
    EXPECT_NEAR(oldest.minimum, 70.0, 0.05);
    EXPECT_EQ(a.GetAccumulator().num_samples, 6u);  // 5 seeded in this half hour and the sample
    // The next completion saves.
    Sample(a, kH0 + kHour, 100.0);
    EXPECT_TRUE(std::filesystem::exists(path));
    // A state file is there now: an averager that reads it turns seeding off
    // for every later one.
    VexelPointValues again;
    LongTermAverager b(&again, path, false, 0, kL1, kL2, kL3, kL4);
    EXPECT_FALSE(b.GetCreateTrend());
    // The global setting is cleared too, not just the copy in this averager.
    EXPECT_FALSE(ModuleSettings::Global().longTermAvg.createTrend);
}

TEST_F(LongTermAverages, NoSeedingWithoutAValidFirstValue) {
    // Created before the averager, so that it catches the line written at the first sample.
    testsupport::AppLogCapture log;
    ModuleSettings::Global().longTermAvg.createTrend = true;
    VexelPointValues values;
    LongTermAverager a(&values, tmp_.File("noseed.bck"), false, 0, kL1, kL2, kL3, kL4);
    Sample(a, kH0, DBL_MAX);
    // A first sample without a value also uses up the request, so a valid one after it would not
    // seed either.
    EXPECT_FALSE(a.GetCreateTrend());
    EXPECT_EQ(a.GetAccumulator().num_samples, 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.GetWindow(i).records.empty());
    bool logged = false;
    for (const auto& line : log.Lines()) logged |= line.find("no trend created") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LongTermAverages, SaveFailureIsLoggedAndSaveIntervalZeroSavesEachCompletion) {
    testsupport::AppLogCapture log;
    VexelPointValues values;
    LongTermAverager a(&values, tmp_.File("each.bck"), false, 0, kL1, kL2, kL3, kL4);
    FeedHours(a, 1);
    // The hour is full but not completed, so even an interval of 0 has saved nothing yet.
    EXPECT_FALSE(std::filesystem::exists(tmp_.File("each.bck")));
    Sample(a, kH0 + kHour, 1);
    EXPECT_TRUE(std::filesystem::exists(tmp_.File("each.bck")));

    // The folder does not exist and is not created; the failure comes back as false and as a log
    // line.
    EXPECT_FALSE(a.SaveTo(tmp_.File("missing/folder/x.bck")));
    bool logged = false;
    for (const auto& line : log.Lines()) logged |= line.find("not written") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LongTermAverages, LogOfTheInitialStateAndEachCompletedInterval) {
    ModuleSettings::Global().longTermAvg.report = 2;
    const std::string path = tmp_.File("logged.bck");
    {
        VexelPointValues values;
        LongTermAverager a(&values, path, true, 0, kL1, kL2, kL3, kL4);
        Sample(a, kH0, 3.0);
        Sample(a, kH0 + kHour, 4.0);  // completes an interval of one value
    }
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(tmp_.Path())) {
        const std::string name = e.path().filename().string();
        // The log's name begins with that of the state file and has more behind it, so it is found
        // by its start and its ending.
        if (name.rfind("logged.bck", 0) == 0 && name.ends_with(".log")) {
            // The log files keep CR LF line ends.
            for (uint8_t c : ReadFile(e.path().string()))
                if (c != '\r') text += char(c);
        }
    }
    const std::string dashes(71, '-');
    // Position 0: the initial state has to be the first thing in the log.
    EXPECT_EQ(text.find(dashes + "\nINIT STATE:\nused: 1\n"), 0u) << text;
    EXPECT_NE(text.find("!!!\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": 3\n"), std::string::npos) << text;  // the pending sample line
    EXPECT_NE(text.find(" {}"), std::string::npos) << text;     // an empty window's dump
}

TEST_F(LongTermAverages, StatePathTakesOnlyAPlainName) {
    const std::string folder = tmp_.File("Averaging");
    EXPECT_EQ(LongTermAverager::StatePathIn(folder, "P", 3, 2, "machine"), folder + "/P_id3_ch2_machine.bck");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Separators of both kinds, control characters and double dots are refused, the dots even
    // inside a name such as x..y. An empty path is the answer, not an exception.
    for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "tab\tname", "../../etc"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LongTermAverager::StatePathIn(folder, bad, 3, 2, "machine"), "");
    }
}

TEST_F(LongTermAverages, RemoveOldStateFiles) {
    const std::filesystem::path dir = tmp_.Path() / "Averaging";
    std::filesystem::create_directory(dir);
    const std::time_t nowSec = std::time(nullptr);
    auto make = [&](const std::string& name, int ageDays) {
        const std::string p = (dir / name).string();
        std::ofstream(p) << "x";
        // Access and modification time get the same age. Without AT_SYMLINK_NOFOLLOW a link would
        // pass the change on to its target.
        const struct timespec times[2] = {{nowSec - ageDays * 86400L, 0}, {nowSec - ageDays * 86400L, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    // The ages lie around the limit, with 27 days kept and 29 removed. At 40 days the file of X is
    // beyond it and stays just because X is the name given to the call.
    make("X_id1_ch1_machine.bck", 40);
    make("Y_id1_ch1_machine.bck", 29);
    make("Y_id1_ch1_machine.bck_(1).log", 29);
    make("Y_id2_ch1_machine.bck", 27);
    make("Z_id1_ch1_machine.bck", -1);  // changed after now: no age yet
    make("notes.txt", 60);              // not a state or log file
    std::filesystem::create_directory(dir / "old.bck");
    const std::string outside = tmp_.File("outside.bck");
    std::ofstream(outside) << "keep";
    // The link has an old time of its own and a matching name. Neither it nor the file it points
    // to may go.
    std::filesystem::create_symlink(outside, dir / "link.bck");
    const struct timespec old[2] = {{nowSec - 60 * 86400L, 0}, {nowSec - 60 * 86400L, 0}};
    ::utimensat(AT_FDCWD, (dir / "link.bck").c_str(), old, AT_SYMLINK_NOFOLLOW);

    // Gets the same moment the ages were counted from, so a slow run does not shift them.
    LongTermAverager::RemoveOldStateFilesIn(dir.string(), "X", plat::unix_to_filetime(nowSec));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Directory order is not defined, so the names are sorted; capitals come before small letters.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"X_id1_ch1_machine.bck", "Y_id2_ch1_machine.bck", "Z_id1_ch1_machine.bck",
                                              "link.bck", "notes.txt", "old.bck"}));
    EXPECT_TRUE(std::filesystem::exists(outside));

    // An emptied folder goes.
    const std::filesystem::path lone = tmp_.Path() / "Lone";
    std::filesystem::create_directory(lone);
    std::ofstream((lone / "Q_id1_ch1_bearing.bck").string()) << "x";
    const struct timespec older[2] = {{nowSec - 30 * 86400L, 0}, {nowSec - 30 * 86400L, 0}};
    ::utimensat(AT_FDCWD, (lone / "Q_id1_ch1_bearing.bck").c_str(), older, 0);
    // The only file here is 30 days old and does not belong to X. Once it is removed nothing is
    // left, and the folder goes with it, while the first folder still had entries and stayed.
    LongTermAverager::RemoveOldStateFilesIn(lone.string(), "X", plat::unix_to_filetime(nowSec));
    EXPECT_FALSE(std::filesystem::exists(lone));
}

}  // namespace
