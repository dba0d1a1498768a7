// The DC processor over the fake module's DC values: averaged records every
// block, the final one at the count, floating readings, conversion into the
// cell's unit, the result dump.
#include <gtest/gtest.h>

#include <fstream>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorDc.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/TempDir.h"

using namespace proctest;

namespace {

class DcTest : public ::testing::Test {
protected:
    // Sets the global averaging mode, the cell's average count and the DC channels before the
    // processor is bound. Every test of this fixture calls it once: TearDown writes floatingBefore
    // back, and a second call would save the already changed mode.
    void Bind(uint32_t averages, bool floating) {
        floatingBefore = ::InstrumentGlobals::Global().floatingAvg;
        ::InstrumentGlobals::Global().floatingAvg = floating;
        k2200::k2200_item item = MakeTimeItem(21);
        item.Cell().typeParam.SetType(k2200::DataType::Dc, 0, true);
        // GetAvgNum points into the cell, so the count is written in place; the pointer is null
        // for a cell without one.
        if (uint32_t* n = item.Cell().typeParam.GetAvgNum()) *n = averages;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        buffer->SetItem(item);
        const k2200::Unit* unit = item.Cell().typeParam.GetUnit();
        // All four channels get the same settings, so the result doesn't depend on which channel
        // the cell uses. A raw input x converts as (x - 1) / 2.
        for (unsigned ch = 0; ch < 4; ++ch) {
            k2200::ChannelSettings c;
            if (unit) c.unit = *unit;
            c.sensitivity = 2.0f;  // two input units per cell unit
            c.offset = 1.0f;
            rig.slot.dcChannels[ch] = c;
        }
        ASSERT_TRUE(rig.Bind(p, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
        ASSERT_FALSE(p.DcChannels().empty());
        ASSERT_NE(p.Averager(), nullptr);
    }
    // The averaging mode is global to the process, so it is put back even when a test stops at a
    // failed assertion.
    void TearDown() override { ::InstrumentGlobals::Global().floatingAvg = floatingBefore; }
    // One block with the raw DC input x; returns the stored record's value.
    double Block(double x) {
        // One block in the order the processor needs: the input is in place first, then the
        // starter is updated and the start checked, then the block is processed and closed. The
        // module advances last, so the next call finds a new block.
        rig.module.dcValues.assign(4, x);
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        p.ProcessBlock();
        p.AfterBlock();
        rig.module.Advance(1024);
        return p.LastValue();
    }
    // The raw input that converts to v.
    static double In(double v) { return v * 2.0 + 1.0; }

    testsupport::SettingsScope scope;
    Rig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    DataProcessorDc p;
    bool floatingBefore = false;
};

TEST_F(DcTest, ConvertsWithSensitivityAndOffset) {
    Bind(1, false);
    EXPECT_DOUBLE_EQ(p.DcGains()[0], 0.5);
    // The offset is applied after the gain: In(7) is 15, and 15 * 0.5 - 0.5 = 7.
    EXPECT_DOUBLE_EQ(p.DcOffsets()[0], -0.5);
    EXPECT_DOUBLE_EQ(Block(In(7.0)), 7.0);
    EXPECT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->storeFlag);
}

TEST_F(DcTest, LinearAveragingOfThreeValues) {
    Bind(3, false);
    // A braced list is evaluated from left to right, so the three blocks run in this order. The
    // running averages are 2, (2 + 4) / 2 = 3 and (2 + 4 + 6) / 3 = 4.
    const double got[] = {Block(In(2)), Block(In(4)), Block(In(6))};
    EXPECT_DOUBLE_EQ(got[0], 2.0);
    EXPECT_DOUBLE_EQ(got[1], 3.0);
    EXPECT_DOUBLE_EQ(got[2], 4.0);
    EXPECT_EQ(buffer->recordCount, 3) << "a record every block";
    EXPECT_TRUE(buffer->storeFlag) << "the third is final";
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 3u);
    // Had the finished reading been carried on, the fourth value would give 22 / 4 = 5.5.
    EXPECT_DOUBLE_EQ(Block(In(10)), 10.0) << "a new reading starts over";
    EXPECT_FALSE(buffer->storeFlag);
}

TEST_F(DcTest, BufferKeepsTheValueAndTheRangeOfTheRawValues) {
    Bind(3, false);
    Block(In(2));
    EXPECT_DOUBLE_EQ(buffer->value, 2.0);
    EXPECT_DOUBLE_EQ(buffer->averageMinimum, 2.0) << "the first value of a reading sets both ends";
    EXPECT_DOUBLE_EQ(buffer->averageMaximum, 2.0);
    Block(In(8));
    Block(In(5));
    // (2 + 8 + 5) / 3 = 5, while the range keeps the single values 2 and 8; the running averages
    // alone would never reach 8.
    EXPECT_DOUBLE_EQ(buffer->value, 5.0) << "the average";
    EXPECT_DOUBLE_EQ(buffer->averageMinimum, 2.0);
    EXPECT_DOUBLE_EQ(buffer->averageMaximum, 8.0) << "the unaveraged values";
    Block(In(4));
    EXPECT_DOUBLE_EQ(buffer->averageMinimum, 4.0) << "a new reading starts its own range";
    EXPECT_DOUBLE_EQ(buffer->averageMaximum, 4.0);
}

TEST_F(DcTest, FloatingAveragingCompletesEveryBlockOnceFull) {
    // The average runs over the latest two values: 2 alone, then (2 + 4) / 2 = 3, (4 + 6) / 2 = 5
    // and (6 + 8) / 2 = 7. Only the first block, with the window still half empty, is not final.
    Bind(2, true);
    EXPECT_DOUBLE_EQ(Block(In(2)), 2.0);
    EXPECT_FALSE(buffer->storeFlag);
    EXPECT_DOUBLE_EQ(Block(In(4)), 3.0);
    EXPECT_TRUE(buffer->storeFlag);
    EXPECT_DOUBLE_EQ(Block(In(6)), 5.0);
    EXPECT_TRUE(buffer->storeFlag);
    EXPECT_DOUBLE_EQ(Block(In(8)), 7.0);
    EXPECT_TRUE(buffer->storeFlag);
}

TEST_F(DcTest, DumpAfterEachFinalReading) {
    // With one average the first block is already a final reading, so a single Block call is
    // enough to write the dump.
    Bind(1, false);
    testsupport::TempDir dir;
    ASSERT_TRUE(p.OpenResultDump(dir.Path().string()));
    Block(In(3.25));
    // The file is named after the item id, 21, padded to five digits.
    std::ifstream in(dir.Path() / "00021.txt");
    std::string line;
    std::getline(in, line);
    // Only the leading characters are compared, so further digits or columns after the value don't
    // matter.
    EXPECT_EQ(line.substr(0, 4), "3.25");
}

TEST(DcStart, NoModuleNoStart) {
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(22);
    item.Cell().typeParam.SetType(k2200::DataType::Dc, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    b->SetItem(item);
    k2200::ChannelSettings c;
    if (const k2200::Unit* unit = item.Cell().typeParam.GetUnit()) c.unit = *unit;
    // The channels carry the cell's unit so that Init succeeds and the refusal comes from Start
    // alone, since Attach is never called.
    for (unsigned ch = 0; ch < 4; ++ch) rig.slot.dcChannels[ch] = c;
    DataProcessorDc p;
    std::vector<std::string> errors;
    int code = 0;
    ASSERT_TRUE(p.Init(b.get(), 0, &code, errors, nullptr, rig.naming)) << code;
    EXPECT_FALSE(p.Start(&rig.module, 0)) << "not attached to a module";
}

} // namespace
