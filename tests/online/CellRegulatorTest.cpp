#include "online/regulator/CellRegulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>
#include <sstream>

#include "core/buffers/DataBuffer.h"
#include "core/cells/TrendHistory.h"
#include "core/log/Logger.h"
#include "online/OnlineCell.h"
#include "online/queue/OnlineQueue.h"
#include "platform/ByteOrder.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::CellRegulator;
using k2200::MeasStatus;
using k2200::RegulatorSettings;

constexpr plat::FileTime kBase = 133'000'000'000'000'000;  // some day in 2022
constexpr int64_t kSecond = plat::kTicksPerSecond;
constexpr MeasStatus kOverload = 0x1, kConditionNotMet = 0x40000, kMachineNotRunning = 0x20000;

RegulatorSettings Defaults() {
    RegulatorSettings s;
    s.checkChanges = true;
    s.saveInterval = 3600 * kSecond;
    s.summaryInterval = 86400 * kSecond;
    s.absolute = {0.3};
    s.relative = {0.05};
    s.minimum = {0.5};
    return s;
}

// One reading fed to the regulator: seconds after kBase, the value, header
// fields and a request made before it; the letter expected back (0: not saved).
struct Step {
    double seconds;
    double value;
    char expected;
    MeasStatus status = 0;
    uint32_t averages = 1;
    enum Request { None, One, AllOn } request = None;
    uint8_t startFlag = 0;
};

class CellRegulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::CurrentOnlineQueue().Set(std::make_shared<k2200::OnlineQueue>(false, dir_.File("queue")));
        buffer_ = MakeBuffer(7, k2200::DataType::Wideband);
        ASSERT_TRUE(buffer_);
        data_ = std::make_unique<k2200::OnlineData>(buffer_.get());
    }
    void TearDown() override { k2200::CurrentOnlineQueue().Set(nullptr); }

    void Make(RegulatorSettings settings, k2200::Logger* cellLog = nullptr, k2200::Logger* summaryLog = nullptr) {
        regulator_ = std::make_unique<CellRegulator>(*data_, cellLog, summaryLog, std::move(settings),
                                                     [this] { return now_; });
    }

    char Feed(const Step& step) {
        k2200::MeasHeader h;
        h.itemId = 7;
        h.startTime = kBase + static_cast<int64_t>(step.seconds * kSecond);
        h.timeStamp = h.startTime;
        h.status = step.status;
        h.avgCount = step.averages;
        h.startFlag = step.startFlag;
        {
            std::lock_guard guard(buffer_->Mutex());
            buffer_->complexValues = {{step.value, 0.0}};
            buffer_->StoreRecord(h, false, false);
        }
        data_->TakeReading();
        if (step.request == Step::One) regulator_->RequestOneReading();
        if (step.request == Step::AllOn) regulator_->SetAllReadings(true, now_ + 100 * kSecond);
        return static_cast<char>(regulator_->CheckReading());
    }

    void Run(const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const char got = Feed(steps[i]);
            EXPECT_EQ(got ? got : '-', steps[i].expected ? steps[i].expected : '-') << "step " << i;
            EXPECT_EQ(data_->SaveReason(), steps[i].expected ? steps[i].expected : 'X') << "step " << i;
        }
    }

    testsupport::TempDir dir_;
    std::unique_ptr<k2200::DataBuffer> buffer_;
    std::unique_ptr<k2200::OnlineData> data_;
    std::unique_ptr<CellRegulator> regulator_;
    plat::FileTime now_ = kBase;
};

TEST_F(CellRegulatorTest, ReasonSequence) {
    Make(Defaults());
    Run({
        {0, 1.0, 'S'},                      // the first reading, whatever its value
        {10, 1.0, 0},                       // the same again
        {20, 1.05, 0},                      // below the absolute threshold
        {30, 2.0, 'C'},                     // a change: the previous reading (L) first, then this one
        {40, 0.1, 'M'},                     // the minimum lost (the previous one is already stored)
        {50, 0.1, 0},                       // still below it
        {60, 1.0, 'F'},                     // the minimum reached: the last one below (N), then this one
        {4000, 1.0, 'I'},                   // the save interval elapsed
        {4010, 1.0, 'H', kOverload},        // a status worth storing
        {4020, 1.0, 0, kOverload},          // the same status again
        {4030, 1.0, 'S'},                   // back to status 0
        {4040, 5.0, 0, 0, 0},               // no averages: never saved by the change rules
        {100, 1.0, 'T'},                    // the clock went back
        {101, 9.0, 0, kConditionNotMet},    // condition not met: only counted
        {110, 1.0, 'R', 0, 1, Step::One},   // asked for
        {120, 1.0, 0, 0, 1, Step::None},    // two requests give one save
    });
    const k2200::RegulatorCounters& c = regulator_->Counters();
    EXPECT_EQ(c.checked, 16u);
    EXPECT_EQ(c.saved, 11u);  // S L C M N F I H S T R
    EXPECT_EQ(c.start, 2u);
    EXPECT_EQ(c.significantChange, 5u);
    EXPECT_EQ(c.timeInterval, 1u);
    EXPECT_EQ(c.headStatusChange, 1u);
    EXPECT_EQ(c.systemTimeChange, 1u);
    EXPECT_EQ(c.oneReading, 1u);
}

TEST_F(CellRegulatorTest, AllReadingsUntilTheirEnd) {
    Make(Defaults());
    Run({
        {0, 1.0, 'S'},
        {10, 1.0, 'R', 0, 1, Step::AllOn},  // switching on asks for one reading
        {20, 1.0, 'A'},
        {30, 1.0, 'A'},
    });
    EXPECT_TRUE(regulator_->IsAllReadingsOn());
    now_ += 101 * kSecond;
    Run({{40, 1.0, 0}});  // timed out: the normal rules again
    EXPECT_FALSE(regulator_->IsAllReadingsOn());
    EXPECT_EQ(regulator_->Counters().allReadings, 2u);
}

TEST_F(CellRegulatorTest, DelayAfterMinimumAndMinInterval) {
    RegulatorSettings s = Defaults();
    s.delayAfterMin = 60 * kSecond;
    Make(s);
    Run({
        {0, 1.0, 'S'},
        {10, 0.1, 'M'},
        {30, 1.0, 0},   // above the minimum again but within 60 s of the last reading below it
        {80, 1.0, 'F'}, // 70 s after it
    });

    RegulatorSettings m = Defaults();
    m.minInterval = 100 * kSecond;
    Make(m);
    Run({
        {1000, 1.0, 'S'},
        {1050, 3.0, 0},    // a change, but within the minimum interval
        {1110, 3.0, 'C'},  // past it: the change to the reference counts
    });
}

TEST_F(CellRegulatorTest, MachineNotRunningIsStoredWithoutItsBit) {
    Make(Defaults());
    Run({{0, 1.0, 'S', kMachineNotRunning}});
    const std::vector<uint8_t>& packet = regulator_->SnapshotPacket();
    ASSERT_GE(packet.size(), 271u);
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data()), packet.size() - 4);
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data() + 132), 131u);
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data() + 136), 7u);  // the header's item id
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data() + 197), 0u);  // status without bit 17
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data() + 193), packet.size() - 271);
    EXPECT_EQ(plat::load_le<uint32_t>(packet.data() + 267), packet.size() - 271);
    auto queue = k2200::CurrentOnlineQueue().Get();
    EXPECT_EQ(queue->GetSize(), packet.size());
}

TEST_F(CellRegulatorTest, TrendHistoryMarksAndCounts) {
    {
        std::lock_guard guard(buffer_->Mutex());
        buffer_->CreateLiveTrend(10, 20, false);
    }
    Make(Defaults());
    Run({{0, 1.0, 'S'}, {10, 1.0, 0}});
    std::lock_guard guard(buffer_->Mutex());
    k2200::TrendHistory* history = buffer_->LiveTrend();
    if (!history) GTEST_SKIP() << "this buffer keeps no live trend";
    EXPECT_EQ(history->text, "  1/2");
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(CellRegulatorTest, LogsExplainAndSummarise) {
    k2200::Logger cellLog, summaryLog;
    cellLog.Open(dir_.File("cell.log"), 1000, 2, false);
    cellLog.SetThreshold(2);
    summaryLog.Open(dir_.File("summary.csv"), 1000, 2, false);
    summaryLog.SetThreshold(2);
    RegulatorSettings s = Defaults();
    s.summaryInterval = 100 * kSecond;
    Make(s, &cellLog, &summaryLog);
    Run({{0, 1.0, 'S'}, {10, 1.0, 0}, {50, 2.0, 'C'}, {150, 2.0, 0}, {260, 2.0, 0}});
    regulator_->RequestOneReading();
    cellLog.CloseFile();
    summaryLog.CloseFile();

    // Only the text after each line's time stamp: the date itself may hold "2/2".
    std::string all;
    const std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}(\.\d{3})?;)");
    for (const auto& line : ReadLines(cellLog.CurrentFilePath())) all += std::regex_replace(line, stamp, "") + "\n";
    EXPECT_NE(all.find("params from cfg"), std::string::npos);
    EXPECT_NE(all.find("save interval: 3600"), std::string::npos);
    EXPECT_NE(all.find("abs0: 0.3"), std::string::npos);
    EXPECT_NE(all.find("status: 0x00000000; is status to save: 0; "), std::string::npos);
    EXPECT_NE(all.find("avgs: 1; "), std::string::npos);
    EXPECT_NE(all.find("1/1; S; "), std::string::npos);
    EXPECT_NE(all.find("C; "), std::string::npos);
    EXPECT_NE(all.find("one reading"), std::string::npos);
    // Level 2 writes only the lines of saved readings.
    EXPECT_EQ(all.find("2/2"), std::string::npos);

    const auto rows = ReadLines(summaryLog.CurrentFilePath());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              "date/time;checked;saved;start;system time change;head status change;significant change;last;time "
              "interval;all readings;one reading");
    // The first pass only sets the baseline time; then one row per interval.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find("4;3;1;0;0;2;0;0;0;0;"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("1;0;0;0;0;0;0;0;0;0;"), std::string::npos) << rows[2];
}

} // namespace
} // namespace onlinetest

namespace onlinetest {
namespace {

// Requests arrive from server threads while the device's thread decides.
TEST_F(CellRegulatorTest, CellRegulatorThreadsRequestsWhileDeciding) {
    Make(Defaults());
    std::atomic<bool> done{false};
    std::thread commands([&] {
        for (int i = 0; !done.load(); ++i) {
            if (i % 3 == 0) regulator_->RequestOneReading();
            regulator_->SetAllReadings(i % 2 == 0, kBase + (i % 7) * kSecond);
            (void)regulator_->IsAllReadingsOn();
        }
    });
    for (int i = 0; i < 300; ++i) Feed({double(i), 1.0 + (i % 5), 0});
    done = true;
    commands.join();
    EXPECT_EQ(regulator_->Counters().checked, 300u);
    EXPECT_GE(regulator_->Counters().saved, 1u);
}

} // namespace
} // namespace onlinetest
