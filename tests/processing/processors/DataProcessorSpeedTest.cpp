// The speed processor: the speed source's value, the default speed, no
// reading without speed, conversion from Hz and averaging.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorSpeed.h"
#include "processing/speed/SpeedSource.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

class SpeedTest : public ::testing::Test {
protected:
    bool Bind(uint32_t averages) {
        k2200::k2200_item item = MakeTimeItem(81);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Speed, 0, true);
        // A cell without an averaging count returns null here and keeps its own setting.
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        buffer->SetItem(item);
        return rig.Bind(p, buffer.get());
    }
    // Follows the order of a module's block: the starter decides first, then the start is checked,
    // and AfterBlock closes the block once the value has been taken.
    void Block() {
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        p.ProcessBlock();
        p.ProcessBlock();  // at most one value per block
        p.AfterBlock();
    }
    testsupport::SettingsScope scope;
    Rig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    DataProcessorSpeed p;
};

TEST_F(SpeedTest, SpeedFromTheSourceConvertedAndAveraged) {
    ASSERT_TRUE(Bind(2));
    auto source = std::make_shared<ValueSpeedSource>(10.0);
    p.SetSpeedSource(source);
    Block();
    EXPECT_EQ(buffer->recordCount, 1);
    // The first of two averages is already a record but not yet a final one; the flag turns true
    // with the second.
    EXPECT_FALSE(buffer->storeFlag);
    source->SetValue(20.0);
    Block();
    EXPECT_EQ(buffer->recordCount, 2);
    EXPECT_TRUE(buffer->storeFlag);
    // Missing gains or offsets mean no conversion, so 1 and 0 stand in for them.
    const double g = p.TachoGains().empty() ? 1.0 : p.TachoGains()[0];
    const double o = p.TachoOffsets().empty() ? 0.0 : p.TachoOffsets()[0];
    // The conversion is linear, so the mean of 10g + o and 20g + o is 15g + o.
    EXPECT_NEAR(p.LastValue(), 15.0 * g + o, 1e-9) << "the mean of 10 and 20 Hz in the cell's unit";
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 2u);
    EXPECT_DOUBLE_EQ(buffer->value, p.LastValue());
    // Compared through min and max, because a negative gain would swap the two ends.
    EXPECT_NEAR(std::min(buffer->averageMinimum, buffer->averageMaximum), std::min(10.0 * g + o, 20.0 * g + o), 1e-9);
    EXPECT_NEAR(std::max(buffer->averageMinimum, buffer->averageMaximum), std::max(10.0 * g + o, 20.0 * g + o), 1e-9)
        << "the range of the unaveraged speeds";
}

// Without a speed the block passes with nothing stored, not even a status. Once the module offers
// 12.5, the next block gives a reading although no speed source was set.
TEST_F(SpeedTest, NoSpeedNoReading) {
    ASSERT_TRUE(Bind(1));
    Block();
    EXPECT_EQ(buffer->recordCount, 0);
    rig.module.speeds = {12.5};
    Block();
    EXPECT_EQ(buffer->recordCount, 1);
    EXPECT_GT(p.LastValue(), 0.0);
}

} // namespace
