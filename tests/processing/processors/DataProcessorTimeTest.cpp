// The waveform processor: frames in step with the revolution mark averaged
// against numpy, the samples before the trigger, and the missing mark.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorTime.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

class TimeTest : public ::testing::Test {
protected:
    bool Bind(int32_t samples, uint32_t averages) {
        k2200::k2200_item item = MakeTimeItem(41);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        if (int32_t* n = cell.GetNumSamples()) *n = samples;
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
        buffer->SetItem(item);
        slot.sensors = rig.slot.sensors;
        // Averaging in step needs a trigger input on the slot.
        slot.triggerKind = averages > 1 ? 1 : 0;
        rig.naming->slot = &slot;
        std::vector<std::string> errors;
        int code = 0;
        if (!p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming)) return false;
        p.Attach(&module, &code, errors, 0);
        module.sensors = rig.module.sensors;
        return p.Start(&module, 0);
    }
    // Blocks of 512 samples; a reading starts once the ring before the
    // trigger has filled.
    void Feed(const std::vector<double>& x, const std::vector<uint8_t>& marks) { FeedBlocks(p, module, x, marks, 512); }
    testsupport::SettingsScope scope;
    Rig rig;
    FakeSlot slot;
    FakeModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> buffer;
    DataProcessorTime p;
};

TEST_F(TimeTest, FramesAveragedInStepWithTheMark) {
    const testsupport::ReferenceData ref("processing/overall.txt");
    ASSERT_TRUE(Bind(256, 3));
    ASSERT_EQ(p.Frame().capacity, 256u);
    std::vector<uint8_t> marks(900, 0);
    marks[0] = marks[300] = marks[600] = 1;
    Feed(OffsetTone(900), marks);
    ASSERT_EQ(buffer->recordCount, 3);
    EXPECT_TRUE(buffer->storeFlag);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 3u);
    const auto& want = ref["waveform_average3"];
    const double c = p.AcGains()[0];
    for (size_t i = 0; i < 256; ++i) ASSERT_NEAR(buffer->Samples()[i], want[i] * c, 1e-12) << i;
    EXPECT_EQ(buffer->Flags()[0], 1);
    EXPECT_EQ(buffer->ValueCount(), 256u);
}

TEST_F(TimeTest, OneAverageEveryFullFrameIsAReading) {
    ASSERT_TRUE(Bind(256, 1));
    Feed(OffsetTone(256), std::vector<uint8_t>(256, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    const testsupport::ReferenceData ref("processing/overall.txt");
    const double c = p.AcGains()[0];
    EXPECT_NEAR(buffer->Samples()[17], ref["waveform_frame1"][17] * c, 1e-12);
}

TEST_F(TimeTest, MissingMarkGivesLowSpeed) {
    ASSERT_TRUE(Bind(256, 2));
    Feed(OffsetTone(70000), std::vector<uint8_t>(70000, 0));
    ASSERT_GE(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
}

TEST_F(TimeTest, PretriggerSamplesStartTheFrame) {
    slot.triggerPercent = 10;
    module.freeRun = false;
    ASSERT_TRUE(Bind(2048, 1));
    EXPECT_EQ(p.Header().triggerOffset, 204);
    std::vector<double> x(4096);
    for (size_t i = 0; i < x.size(); ++i) x[i] = double(i);
    std::vector<uint8_t> marks(x.size(), 0);
    marks[100] = 1;   // before the ring filled once: ignored
    marks[1000] = 1;  // the trigger
    Feed(x, marks);
    ASSERT_EQ(buffer->recordCount, 1);
    const double c = p.AcGains()[0];
    EXPECT_DOUBLE_EQ(buffer->Samples()[0], 796.0 * c) << "204 samples before the trigger";
    EXPECT_DOUBLE_EQ(buffer->Samples()[204], 1000.0 * c);
}

} // namespace
