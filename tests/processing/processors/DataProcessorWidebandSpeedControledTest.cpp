// The overall value over whole revolutions: the block from one revolution
// mark to the wanted count of further marks, the capacity of two seconds per
// revolution, and the status readings when the marks do not come.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

class RevolutionsTest : public ::testing::Test {
protected:
    // A wideband cell of fmax 10 kHz taken over `revolutions` revolutions.
    bool Bind(int32_t revolutions, k2200::DetectTypes detect = k2200::DetectTypes::Rms) {
        pp = std::make_unique<DataProcessorWidebandSpeedControled>();
        k2200::k2200_item item = MakeTimeItem(61);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Wideband, 0, true);
        cell.SetDetectType(&detect);
        *cell.GetFmax() = 10000.0f;
        const bool on = true;
        cell.SetTrigControl(&on);
        *cell.GetNumSamples() = revolutions;
        const k2200::Unit* unit = cell.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        buffer->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        if (!pp->Init(buffer.get(), 0, &code, errors, nullptr, rig.naming)) return false;
        pp->Attach(&module, &code, errors, 0);
        return pp->Start(&module, 0);
    }
    // Samples and marks fed in blocks of 1024 with the module's cycle.
    void Feed(const std::vector<double>& x, const std::vector<uint8_t>& marks) { FeedBlocks(*pp, module, x, marks); }
    testsupport::SettingsScope scope;
    Rig rig;
    FakeModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    std::unique_ptr<DataProcessorWidebandSpeedControled> pp = std::make_unique<DataProcessorWidebandSpeedControled>();
};

TEST_F(RevolutionsTest, CapacityIsTwoSecondsPerRevolutionUpTo819200) {
    struct Case {
        int32_t revolutions;
        uint32_t wanted;
        uint32_t capacity;
    };
    // The cell's Fs is 32768 Hz: 2 s per revolution are 65536 samples.
    for (const Case& c : {Case{10, 10, 655360}, Case{20, 16, 819200}, Case{0, 1, 65536}, Case{1, 1, 65536}}) {
        SCOPED_TRACE(c.revolutions);
        ASSERT_TRUE(Bind(c.revolutions));
        ASSERT_EQ(buffer->CellParams().GetFs(), 32768);
        EXPECT_EQ(pp->RevolutionsWanted(), c.wanted);
        EXPECT_EQ(pp->Stats().capacity, c.capacity);
        EXPECT_EQ(pp->TriggerWaitLimit(), 32768u) << "Fs over the lowest speed of 1 Hz";
        EXPECT_FALSE(pp->Request().envelope);
        EXPECT_EQ(pp->Request().reduction, 0);
    }
}

TEST_F(RevolutionsTest, BlockRunsFromMarkToTheWantedMark) {
    ASSERT_TRUE(Bind(2));
    // Marks at 100, 1100 and 2100; samples before the first and after the
    // third mark are not part of the block.
    std::vector<double> x(3000);
    std::vector<uint8_t> marks(3000, 0);
    for (size_t i = 0; i < x.size(); ++i) x[i] = (i < 100 || i > 2100) ? 50.0 : std::sin(0.01 * double(i));
    marks[100] = marks[1100] = marks[2100] = 1;
    Feed(x, marks);
    ASSERT_EQ(buffer->recordCount, 1);
    double sum = 0.0;
    for (size_t i = 100; i <= 2100; ++i) sum += x[i] * x[i];
    const double c = std::fabs(pp->AcGains()[0]);
    EXPECT_NEAR(buffer->value, std::sqrt(sum / 2001.0) * c, 1e-12);
    EXPECT_EQ(pp->Stats().count, 0u) << "the statistics restart after the reading";
    EXPECT_EQ(buffer->CurrentHeader().status & (k2200::MS_LOW_SPEED | k2200::MS_NO_TRIGGER), 0u);
}

TEST_F(RevolutionsTest, MissingMarksGiveStatusReadings) {
    struct Case {
        const char* name;
        bool freeRun;
        size_t firstMark;  // SIZE_MAX: none
        size_t samples;
        k2200::MeasStatus status;
    };
    const Case cases[] = {
        // No mark within the wait limit of 32768 samples.
        {"no mark, free run", true, SIZE_MAX, 33792, k2200::MS_LOW_SPEED},
        // One mark, then none within the capacity of 65536 samples.
        {"too few marks, free run", true, 10, 66560, k2200::MS_LOW_SPEED},
        {"too few marks, triggered", false, 10, 66560, k2200::MS_NO_TRIGGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.freeRun = c.freeRun;
        ASSERT_TRUE(Bind(1));
        std::vector<uint8_t> marks(c.samples, 0);
        if (c.firstMark != SIZE_MAX) marks[c.firstMark] = 1;
        Feed(std::vector<double>(c.samples, 1.0), marks);
        ASSERT_GE(buffer->recordCount, 1);
        EXPECT_EQ(buffer->CurrentHeader().status & (k2200::MS_LOW_SPEED | k2200::MS_NO_TRIGGER), c.status);
    }
}

TEST_F(RevolutionsTest, CrestFactorHasNoValueEntry) {
    ASSERT_TRUE(Bind(2, k2200::DetectTypes::Crest));
    EXPECT_EQ(pp->GetValueCount(), 0);
    {
        // The online cell is attached before the start.
        DataProcessorWidebandSpeedControled r;
        k2200::k2200_item item = buffer->Item();
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        b->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        ASSERT_TRUE(r.Init(b.get(), 0, &code, errors, nullptr, rig.naming));
        RecordingOnline online;
        r.AttachOnlineCell(&online, 0);
        EXPECT_TRUE(r.Values().empty()) << "no value entry for the online cell";
    }
    DataProcessorWidebandSpeedControled q;
    k2200::k2200_item item = MakeTimeItem(62);
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    b->SetItem(item);
    ASSERT_TRUE(rig.Bind(q, b.get()));
    EXPECT_EQ(q.GetValueCount(), 1);
}

} // namespace
