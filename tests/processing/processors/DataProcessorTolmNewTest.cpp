// The rescaled TOLM trace against numpy, constant and silent signals, the
// history before the trigger (one entry per point), and the refused rate.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorTolmNew.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

class TolmTest : public ::testing::Test {
protected:
    bool Bind(float tolmFs, int32_t entries) {
        k2200::k2200_item item = MakeTimeItem(61);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::TolmTime, 0, true);
        if (float* f = cell.GetTolmFs()) *f = tolmFs;
        if (int32_t* n = cell.GetNumSamples()) *n = entries;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTolmNew>>();
        buffer->SetItem(item);
        const k2200::Unit* unit = cell.GetUnit();
        slot.sensors = rig.slot.sensors;
        for (auto& [ch, s] : slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = slot.sensors;
        module.rate = 25600;
        rig.naming->slot = &slot;
        return BindOn(p, buffer.get(), module, rig.naming);
    }
    void Feed(const std::vector<double>& x, const std::vector<uint8_t>& marks, size_t block = 4096) {
        FeedBlocks(p, module, x, marks, block);
    }
    testsupport::SettingsScope scope;
    Rig rig;
    FakeSlot slot;
    FakeModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTolmNew>> buffer;
    DataProcessorTolmNew p;
};

TEST_F(TolmTest, RescaledTraceAgainstNumpy) {
    ASSERT_TRUE(Bind(100.0f, 16));
    EXPECT_DOUBLE_EQ(p.SamplesPerEntry(), 256.0);
    Feed(OffsetTone(8 * 512), std::vector<uint8_t>(8 * 512, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(buffer->CurrentHeader().waveFinished, 1);
    const testsupport::ReferenceData ref("processing/overall.txt");
    const auto& want = ref["tolm_trace"];
    ASSERT_EQ(want.size(), 16u);
    const double c = p.AcGains()[0];
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(buffer->Samples()[i], want[i] * std::fabs(c), 1e-9) << i;
}

TEST_F(TolmTest, ConstantSignalGivesItsValueEverywhere) {
    ASSERT_TRUE(Bind(100.0f, 16));
    Feed(std::vector<double>(8 * 512, 3.0), std::vector<uint8_t>(8 * 512, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    const double c = p.AcGains()[0];
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(buffer->Samples()[i], 3.0 * c, 1e-9) << i;
}

TEST_F(TolmTest, SilentTraceIsStoredUnscaled) {
    ASSERT_TRUE(Bind(100.0f, 16));
    Feed(std::vector<double>(8 * 512, 0.0), std::vector<uint8_t>(8 * 512, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(buffer->Samples()[i], 0.0);
}

TEST_F(TolmTest, RateBelowTwoIsRefusedAtTheStart) {
    for (float fs : {0.0f, 1.0f, 1.99f}) {
        DataProcessorTolmNew q;
        k2200::k2200_item item = MakeTimeItem(62);
        item.Cell().typeParam.SetType(k2200::DataType::TolmTime, 0, true);
        if (float* f = item.Cell().typeParam.GetTolmFs()) *f = fs;
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTolmNew>>();
        b->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        ASSERT_TRUE(q.Init(b.get(), 0, &code, errors, nullptr, rig.naming)) << code;
        q.Attach(&module, &code, errors, 0);
        EXPECT_FALSE(q.Start(&module, 0)) << fs;
    }
}

TEST_F(TolmTest, HistoryHoldsOneEntryPerPoint) {
    slot.triggerPercent = 20;
    module.freeRun = false;
    ASSERT_TRUE(Bind(100.0f, 40));  // 20 points; 8 entries of history = 4 points
    EXPECT_EQ(p.HistoryCapacity(), 4u);
    // Point k (512 samples) has the constant level k + 1; the trigger mark
    // comes in point 10.
    std::vector<double> x(40 * 512);
    std::vector<uint8_t> marks(x.size(), 0);
    for (size_t i = 0; i < x.size(); ++i) x[i] = double(i / 512 + 1);
    marks[10 * 512 + 3] = 1;
    Feed(x, marks, 2048);
    ASSERT_EQ(buffer->recordCount, 1);
    // The trace holds points 6..9 before the trigger, then 10 onwards: each
    // level shows as two equal entries (scaled alike).
    const double* v = buffer->Samples();
    const double unit = v[0] / 7.0;
    for (int k = 0; k < 20; ++k) {
        EXPECT_NEAR(v[2 * k], unit * (k + 7), 1e-9) << k;
        EXPECT_NEAR(v[2 * k + 1], unit * (k + 7), 1e-9) << k;
    }
}

} // namespace
