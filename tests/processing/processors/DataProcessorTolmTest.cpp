// The minimum and maximum TOLM trace against numpy, the points before the
// trigger, the stored record read back from the data file, and the overall
// value.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorTolm.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

using namespace proctest;

namespace {

class TolmMinMaxTest : public ::testing::Test {
protected:
    bool Bind(float tolmFs, int32_t points, const std::string& folder = {}) {
        item = MakeTimeItem(63);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::TolmTime, 0, true);
        if (float* f = cell.GetTolmFs()) *f = tolmFs;
        if (int32_t* n = cell.GetNumSamples()) *n = points;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTolm>>();
        p = std::make_unique<DataProcessorTolm>();
        buffer->SetItem(item);
        if (!folder.empty()) {
            EXPECT_TRUE(buffer->OpenForAppend(folder));
        }
        const k2200::Unit* unit = cell.GetUnit();
        slot.sensors = rig.slot.sensors;
        for (auto& [ch, s] : slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = slot.sensors;
        module.rate = 25600;
        rig.naming->slot = &slot;
        std::vector<std::string> errors;
        int code = 0;
        if (!p->Init(buffer.get(), 0, &code, errors, nullptr, rig.naming)) {
            ADD_FAILURE() << code << " " << (errors.empty() ? "" : errors[0]);
            return false;
        }
        p->Attach(&module, &code, errors, 0);
        p->AttachOnlineCell(&online, 0);
        return p->Start(&module, 0);
    }
    void Feed(const std::vector<double>& x, const std::vector<uint8_t>& marks, size_t block = 4096) {
        FeedBlocks(*p, module, x, marks, block);
    }
    testsupport::SettingsScope scope;
    Rig rig;
    FakeSlot slot;
    FakeModule module;
    RecordingOnline online;
    k2200::k2200_item item;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTolm>> buffer;
    std::unique_ptr<DataProcessorTolm> p;
};

TEST_F(TolmMinMaxTest, MinimaAndMaximaAgainstNumpyAndReadBack) {
    testsupport::TempDir dir;
    ASSERT_TRUE(Bind(50.0f, 8, dir.Path().string()));
    EXPECT_EQ(p->SamplesPerPoint(), 512u);
    Feed(OffsetTone(8 * 512), std::vector<uint8_t>(8 * 512, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    const testsupport::ReferenceData ref("processing/overall.txt");
    const auto& lo = ref["tolm_min"];
    const auto& hi = ref["tolm_max"];
    ASSERT_EQ(lo.size(), 8u);
    const double c = p->AcGains()[0];
    // A negative factor swaps the extremes.
    const auto& wantMin = c >= 0 ? lo : hi;
    const auto& wantMax = c >= 0 ? hi : lo;
    double sum = 0.0;
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(buffer->Minima()[i], wantMin[i] * c, 1e-12) << i;
        EXPECT_NEAR(buffer->Maxima()[i], wantMax[i] * c, 1e-12) << i;
        sum += lo[i] * lo[i] + hi[i] * hi[i];
    }
    EXPECT_DOUBLE_EQ(buffer->GetMin(), *std::min_element(buffer->Minima(), buffer->Minima() + 8));
    EXPECT_DOUBLE_EQ(buffer->GetMax(), *std::max_element(buffer->Maxima(), buffer->Maxima() + 8));
    ASSERT_EQ(p->Values().size(), 1u);
    EXPECT_NEAR(p->Values()[0].first, std::sqrt(sum / 16) * std::fabs(c), 1e-12);
    EXPECT_EQ(buffer->CurrentHeader().waveFinished, 0) << "the two-run record";
    EXPECT_EQ(online.cell.saved, 1);
    buffer->Close();

    // Read back by a min/max buffer and by the type's own buffer, which takes
    // it as a two-run record.
    auto back = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTolm>>();
    back->SetItem(item);
    ASSERT_TRUE(back->Open(dir.Path().string(), ""));
    ASSERT_EQ(back->Index().Count(), 1u);
    ASSERT_TRUE(back->SelectRecord(0));
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(back->Minima()[i], buffer->Minima()[i]) << i;
        EXPECT_EQ(back->Maxima()[i], buffer->Maxima()[i]) << i;
    }
    auto typed = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTolmNew>>();
    typed->SetItem(item);
    ASSERT_TRUE(typed->Open(dir.Path().string(), ""));
    ASSERT_TRUE(typed->SelectRecord(0));
    ASSERT_EQ(typed->tolmA.size(), 8u);
    EXPECT_EQ(typed->tolmA[3], buffer->Minima()[3]);
    EXPECT_EQ(typed->tolmB[3], buffer->Maxima()[3]);
}

TEST_F(TolmMinMaxTest, PointsBeforeTheTriggerStartTheTrace) {
    struct Case {
        int32_t percent;
        size_t markPoint;  // the point whose last sample carries the mark
        uint32_t history;
        int records;
        double first;  // the first stored point / c
    };
    // 10 points of 4 samples; every sample holds its point's number.
    const Case cases[] = {
        {20, 7, 2, 1, 5.0},  // two points of history lead the trace
        {0, 7, 0, 1, 7.0},   // no history: the trace starts at the trigger
        {20, 1, 2, 0, 0.0},  // a mark before the history filled is ignored
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.markPoint);
        slot.triggerPercent = k.percent;
        module.freeRun = false;
        ASSERT_TRUE(Bind(6400.0f, 10));
        EXPECT_EQ(p->HistoryCapacity(), k.history);
        std::vector<double> x(4 * 30);
        for (size_t i = 0; i < x.size(); ++i) x[i] = double(i / 4);
        std::vector<uint8_t> marks(x.size(), 0);
        marks[4 * k.markPoint + 3] = 1;
        Feed(x, marks, 4);
        ASSERT_EQ(buffer->recordCount, k.records);
        if (k.records == 0) continue;
        const double c = p->AcGains()[0];
        EXPECT_DOUBLE_EQ(buffer->Maxima()[0], k.first * c);
        EXPECT_DOUBLE_EQ(buffer->Minima()[9], (k.first + 9) * c);
    }
}

TEST_F(TolmMinMaxTest, PointRateAboveTheRateMakesAPointOfEverySample) {
    ASSERT_TRUE(Bind(51200.0f, 4));
    EXPECT_EQ(p->SamplesPerPoint(), 1u);
    Feed({1, -2, 3, -4}, {0, 0, 0, 0});
    ASSERT_EQ(buffer->recordCount, 1);
    const double c = p->AcGains()[0];
    EXPECT_DOUBLE_EQ(buffer->Maxima()[3], -4 * c);
}

} // namespace
