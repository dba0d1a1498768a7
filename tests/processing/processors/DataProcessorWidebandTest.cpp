// The overall-value processor fed sample by sample through the fake module's
// cursor: the stored value against numpy, block averaging with the range of
// the block values, the refused TOLM rate, the ISO band flag, and a block
// path that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "core/units/UnitTable.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AllocationCounter.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

using namespace proctest;
using testsupport::AllocationCounter;

namespace {

// Makes n samples of a 1 kHz tone at 25600 Hz, amplitude 2 over an offset of 0.5. The index wraps
// at 4096, which is 4096 * 1000 / 25600 = 160 whole periods, so the wrap leaves no jump and each
// block of 4096 samples holds the same values.
std::vector<double> Tone(size_t n) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = 2.0 * std::sin(2 * M_PI * 1000.0 * double(i % 4096) / 25600.0) + 0.5;
    return x;
}

// Binds one processor to one static buffer for a test. The members are destroyed in reverse order,
// so p goes first, then the buffer it works on, then the rig with the module it is attached to.
class WidebandTest : public ::testing::Test {
protected:
    // Sets up a cell of the given type and binds p to a new buffer for it. Returns what Rig::Bind
    // returns, so a refused cell shows as false here and leaves its reason in rig.lastErrors.
    bool Bind(k2200::DetectTypes detect, uint32_t averages, k2200::DataType type = k2200::DataType::Wideband,
              float tolmFs = 0.0f) {
        k2200::k2200_item item = MakeTimeItem(31);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        // The type comes first because the fields written below depend on it: a getter gives null
        // where the type has no such field, and that value is then left out.
        cell.SetType(type, 0, true);
        cell.SetDetectType(&detect);
        if (uint32_t* n = cell.GetAvgNum()) *n = averages;
        if (float* f = cell.GetTolmFs()) *f = tolmFs;
        const k2200::Unit* unit = cell.GetUnit();
        // The slot's sensors take the unit of the cell, so that channel and cell agree in
        // quantity. The module keeps its own sensor copies, and these stay as Rig made them.
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        buffer->SetItem(item);
        return rig.Bind(p, buffer.get());
    }
    // Feeds the samples one ProcessBlock call each, in blocks of 1024 with
    // the module's cycle around them.
    void Feed(const std::vector<double>& x) { FeedBlocks(p, rig.module, x); }
    testsupport::SettingsScope scope;
    Rig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    DataProcessorWideband p;
};

// Runs each of the eight detection types over one block of the tone, with a new processor and
// buffer for each, and compares the stored value with the reference.
TEST_F(WidebandTest, DetectionValuesOfAToneAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/overall.txt");
    const auto& want = ref["tone_detections"];  // made with c = -2.5
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        DataProcessorWideband q;
        k2200::k2200_item item = MakeTimeItem(32);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Wideband, 0, true);
        const auto detect = k2200::DetectTypes(type);
        cell.SetDetectType(&detect);
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        b->SetItem(item);
        ASSERT_TRUE(rig.Bind(q, b.get()));
        // The feed below relies on this: with a capacity of 4096 the last of the 4096 samples
        // closes the block, so exactly one record is expected.
        ASSERT_EQ(q.Stats().capacity, 4096u) << "no sample count: 4096 samples";
        rig.module.cursor.samples = Tone(4096);
        q.GetStarter()->UpdateMayStart();
        // One start check is enough here, as a single block is fed. There is no AfterBlock call
        // either: the record has to be stored by the ProcessBlock call of the last sample.
        q.CheckStart(&rig.module);
        for (size_t i = 0; i < 4096; ++i) {
            rig.module.cursor.pos = i;
            q.ProcessBlock();
        }
        ASSERT_EQ(b->recordCount, 1);
        const double c = q.AcGains()[0];
        // The references carry a gain of magnitude 2.5, so they are divided by it and multiplied
        // by the gain in use: 5.0 in the file becomes 2.0 at a gain of 1. Types 3 and 4 are
        // compared as they stand, since their value must not change with the gain.
        const double expected = (type == 3 || type == 4) ? want[type] : want[type] / 2.5 * std::fabs(c);
        // The tolerance is relative, so small and large detection values are held to the same nine
        // digits.
        EXPECT_NEAR(q.LastValue(), expected, 1e-9 * std::fabs(expected));
        EXPECT_EQ(b->value, q.LastValue());
    }
}

TEST_F(WidebandTest, BlocksAveragedIntoOneReading) {
    ASSERT_TRUE(Bind(k2200::DetectTypes::Rms, 3));
    std::vector<double> x(3 * 4096);
    // The integer division gives the block number, and the alternating sign makes a square wave
    // with mean 0 whose RMS equals its amplitude.
    for (size_t i = 0; i < x.size(); ++i) x[i] = (i / 4096 + 1) * (i % 2 ? 1.0 : -1.0);  // RMS 1, 2, 3
    Feed(x);
    // Each block stores a record, not just the third one that completes the average.
    ASSERT_EQ(buffer->recordCount, 3);
    EXPECT_TRUE(buffer->storeFlag);
    const double c = std::fabs(p.AcGains()[0]);
    // RMS values are averaged as squares: sqrt(14 / 3) is about 2.16, where a plain mean of 1, 2
    // and 3 would give 2.
    EXPECT_NEAR(p.LastValue(), std::sqrt((1.0 + 4.0 + 9.0) / 3.0) * c, 1e-12);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 3u);
}

TEST_F(WidebandTest, ValueRangeTakesTheUnaveragedBlockValues) {
    ASSERT_TRUE(Bind(k2200::DetectTypes::Rms, 3));
    std::vector<double> x(3 * 4096);
    // The large block sits in the middle so that block values and running averages differ. The
    // running RMS goes 1, 2.24, 1.91, so a range taken from the averages would end at 2.24 and not
    // at 3.
    for (size_t i = 0; i < x.size(); ++i) x[i] = (i / 4096 == 1 ? 3.0 : 1.0) * (i % 2 ? 1.0 : -1.0);  // RMS 1, 3, 1
    Feed(x);
    ASSERT_EQ(buffer->recordCount, 3);
    const double c = std::fabs(p.AcGains()[0]);
    EXPECT_NEAR(buffer->averageMinimum, 1.0 * c, 1e-12);
    EXPECT_NEAR(buffer->averageMaximum, 3.0 * c, 1e-12);
    EXPECT_NEAR(buffer->value, std::sqrt((1.0 + 9.0 + 1.0) / 3.0) * c, 1e-12) << "the averaged value";
}

// The cell is an ordinary Wideband cell; what differs from the tests that bind is the time buffer
// in place of a static one.
TEST_F(WidebandTest, OtherBufferClassIsRefused) {
    k2200::k2200_item item = MakeTimeItem(34);
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
    b->SetItem(item);
    DataProcessorWideband q;
    EXPECT_FALSE(rig.Bind(q, b.get()));
}

TEST(WidebandIsoBand, ChosenByBandAndQuantity) {
    testsupport::SettingsScope scope;
    const k2200::Unit velocity(k2200::kUnitMeterPerSecond, 5);
    const k2200::Unit acceleration(k2200::kUnitG, 4);
    struct Case {
        k2200::DataType type;
        float fmin, fmax;
        k2200::Unit unit;
        bool disabled;
        bool iso;
    };
    // The first row is the one that gets the ISO band. Each further row changes one thing in it:
    // the switch, the quantity, the lower edge, the upper edge or the cell type, and that alone
    // has to turn the result to false.
    const Case cases[] = {
        {k2200::DataType::Wideband, 10.0f, 1000.0f, velocity, false, true},
        {k2200::DataType::Wideband, 10.0f, 1000.0f, velocity, true, false},
        {k2200::DataType::Wideband, 10.0f, 1000.0f, acceleration, false, false},
        {k2200::DataType::Wideband, 2.0f, 1000.0f, velocity, false, false},
        {k2200::DataType::Wideband, 10.0f, 2000.0f, velocity, false, false},
        {k2200::DataType::DemodWideband, 10.0f, 1000.0f, velocity, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.fmin << "-" << c.fmax << " disabled "
                                        << c.disabled);
        k2200::k2200_item item = MakeTimeItem(35);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(c.type, 0, true);
        // The edges are written only where the type has such fields, because the table also holds
        // a DEMOD type.
        if (float* f = cell.GetFmin()) *f = c.fmin;
        if (float* f = cell.GetFmax()) *f = c.fmax;
        cell.SetUnit(&c.unit);
        // The switch is static and so shared by all processors in the process. It is set for each
        // row, as the row before may have left it the other way.
        DataProcessorWideband::SetIsoBandDisabled(c.disabled);
        EXPECT_EQ(DataProcessorWideband::IsIsoBand(cell), c.iso);
    }
    // Puts the switch back on for the tests that run later in the same process, such as the one
    // that expects the ISO flag in the stream request.
    DataProcessorWideband::SetIsoBandDisabled(false);
}

TEST_F(WidebandTest, IsoBandReachesTheStreamRequest) {
    k2200::k2200_item item = MakeTimeItem(36);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Wideband, 0, true);
    *cell.GetFmin() = 10.0f;
    *cell.GetFmax() = 1000.0f;
    const k2200::Unit velocity(k2200::kUnitMeterPerSecond, 5);
    cell.SetUnit(&velocity);
    // The cell was given a velocity unit by hand, so the slot's sensors are set to the same unit
    // and not to the default unit of the type.
    for (auto& [ch, s] : rig.slot.sensors) s.unit = velocity;
    buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    buffer->SetItem(item);
    ASSERT_TRUE(rig.Bind(p, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    // The flag comes in addition to the band: f1 and f2 still carry the edges of the cell.
    EXPECT_TRUE(p.Request().iso);
    EXPECT_EQ(p.Request().f1, 10.0f);
    EXPECT_EQ(p.Request().f2, 1000.0f);
}

// The band of the request: the DEMOD band of an envelope cell (its upper
// edge as a low-pass only where the rate's own band does not end there), the
// TOLM high-pass of a TOLM cell.
TEST_F(WidebandTest, BandEdgesOfEnvelopeAndTolmCells) {
    struct Case {
        k2200::DataType type;
        float fmin, fmax;  // fmax: the DEMOD fmax, 0 for the TOLM types
        int32_t fs;
        float f2;
        bool envelope;
    };
    // An f2 equal to fs stands for no low-pass. In these rows a rate's own band ends at fs / 2.56:
    // 65536 gives 25600 and 8192 gives 3200, so those two need none. At 16000 the rate is still
    // 65536, whose band reaches further, so f2 has to be 16000.
    const Case cases[] = {
        {k2200::DataType::DemodWideband, 500.0f, 25600.0f, 65536, 65536.0f, true},
        {k2200::DataType::DemodWideband, 5000.0f, 16000.0f, 65536, 16000.0f, true},
        {k2200::DataType::DemodWideband, 500.0f, 3200.0f, 8192, 8192.0f, true},
        {k2200::DataType::TolmOverall, 10.0f, 0.0f, 65536, 65536.0f, false},
        {k2200::DataType::TolmDemodOverall, 500.0f, 0.0f, 65536, 65536.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.fmin << "-" << c.fmax);
        DataProcessorWideband q;
        k2200::k2200_item item = MakeTimeItem(37);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(c.type, 0, true);
        if (float* f = cell.GetDemodFmin()) *f = c.fmin;
        // A cell takes its lower edge from the DEMOD or the TOLM field, depending on its type.
        // Trying both lets one loop serve all rows.
        if (float* f = cell.GetTolmFmin()) *f = c.fmin;
        if (float* f = cell.GetDemodFmax()) *f = c.fmax;
        // This rate belongs to the TOLM evaluation and does not show in the request: the TOLM rows
        // still expect a stream of 65536.
        if (float* f = cell.GetTolmFs()) *f = 1024.0f;
        for (auto& [ch, s] : rig.slot.sensors) s.unit = *cell.GetUnit();
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
        b->SetItem(item);
        ASSERT_TRUE(rig.Bind(q, b.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
        EXPECT_EQ(q.Request().f1, c.fmin);
        EXPECT_EQ(q.Request().fs, c.fs);
        EXPECT_EQ(q.Request().f2, c.f2);
        EXPECT_EQ(q.Request().envelope, c.envelope);
    }
}

// A crest factor divides the peak by the RMS, which is 0 / 0 for a zero signal. The reading is
// still stored, with the invalid value in place of a number.
TEST_F(WidebandTest, ZeroSignalGivesNoCrestFactor) {
    ASSERT_TRUE(Bind(k2200::DetectTypes::Crest, 1));
    Feed(std::vector<double>(4096, 0.0));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(k2200::is_invalid_value(p.LastValue()));
}

TEST_F(WidebandTest, TolmRateBelowTwoIsRefused) {
    // A throwaway cell shows whether the type has a rate field at all. Without one the refusal
    // could not be provoked and the dereference further down would hit null.
    k2200::k2200_item probe = MakeTimeItem(1);
    probe.Cell().typeParam.SetType(k2200::DataType::TolmOverall, 0, true);
    if (!probe.Cell().typeParam.GetTolmFs()) GTEST_SKIP() << "the TOLM overall cell has no rate field";
    EXPECT_FALSE(Bind(k2200::DetectTypes::Rms, 1, k2200::DataType::TolmOverall, 1.5f));
    // The counterpart with a rate of 4 must bind, so the refusal above is due to the rate. The
    // slot's sensors still have the TOLM unit that the refused Bind gave them.
    DataProcessorWideband q;
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    k2200::k2200_item item = MakeTimeItem(33);
    item.Cell().typeParam.SetType(k2200::DataType::TolmOverall, 0, true);
    *item.Cell().typeParam.GetTolmFs() = 4.0f;
    b->SetItem(item);
    EXPECT_TRUE(rig.Bind(q, b.get()));
}

TEST_F(WidebandTest, ProcessBlockAllocatesNothing) {
    ASSERT_TRUE(Bind(k2200::DetectTypes::Rms, 4));
    const std::vector<double> x = Tone(8192);
    // The samples are copied in before a counter exists, so the copy is not counted.
    rig.module.cursor.samples = x;
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    size_t allocations = 0;
    {
        AllocationCounter counter;
        // Stops one sample short of the block, so this loop covers collecting alone. The first
        // evaluation and store run outside both counters.
        for (size_t i = 0; i < 4095; ++i) {
            rig.module.cursor.pos = i;
            p.ProcessBlock();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    rig.module.cursor.pos = 4095;
    p.ProcessBlock();  // the first block's store
    ASSERT_EQ(buffer->recordCount, 1);
    {
        AllocationCounter counter;
        // Four averages are wanted, so the reading is still open after the first block and the
        // second one needs no new start.
        for (size_t i = 4096; i < 8192; ++i) {
            rig.module.cursor.pos = i;
            p.ProcessBlock();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(buffer->recordCount, 2);
    EXPECT_EQ(allocations, 0u) << "a whole block with its evaluation and store";
}

// With the buffer's data file open, each reading's store appends its record:
// nothing is allocated for it but the growth of the file's index.
TEST_F(WidebandTest, StoringIntoTheDataFileAllocatesOnlyForTheIndex) {
    testsupport::TempDir dir;
    ASSERT_TRUE(Bind(k2200::DetectTypes::Rms, 1));
    ASSERT_TRUE(buffer->OpenForAppend(dir.Path().string()));
    const std::vector<double> x = Tone(8192);
    rig.module.cursor.samples = x;
    // With one average a reading ends after 4096 samples, so each reading needs its own start
    // check before its samples.
    auto reading = [&](size_t from) {
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        for (size_t i = from; i < from + 4096; ++i) {
            rig.module.cursor.pos = i;
            p.ProcessBlock();
        }
    };
    reading(0);  // the first record, with the blocks
    ASSERT_EQ(buffer->Index().Count(), 1u);
    size_t allocations = 0, growth = 0;
    {
        AllocationCounter counter;
        // The second reading is the one measured; what the first record sets up is already in
        // place by then.
        reading(4096);
        allocations = counter.Count();
        growth = counter.GrowthCount();
    }
    EXPECT_EQ(buffer->Index().Count(), 2u);
    // Count leaves out what GrowthCount reports, which is why it can be 0 while the index grows.
    EXPECT_EQ(allocations, 0u) << "a reading with its store into the file";
    EXPECT_GE(growth, 1u) << "the index entry with its value";
    // The directory object ends with the test body while the buffer lives on in the fixture, so
    // the file has to be closed here first.
    buffer->Close();
}

} // namespace
