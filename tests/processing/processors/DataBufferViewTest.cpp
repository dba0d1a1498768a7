// The analysis objects' view of a real spectrum buffer.
#include <gtest/gtest.h>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataBufferView.h"
#include "processing/speed/TresholdGroup.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace SignalAnalysis;

namespace {

// Builds a time item, turns its cell into a Spec cell and only then hands it to the buffer, so the
// buffer receives the item with the spectrum type already in place.
std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> MakeSpecBuffer(uint32_t id) {
    k2200::k2200_item item = proctest::MakeTimeItem(id);
    item.Cell().typeParam.SetType(k2200::DataType::Spec, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
    b->SetItem(item);
    return b;
}

TEST(DataBufferView, ReadsTheStoredRecord) {
    auto b = MakeSpecBuffer(5);
    DataBufferView view(*b);
    // The view is made before the buffer has any record and is not made again after the store, so
    // it must look at the buffer at each call.
    EXPECT_FALSE(view.HasData());
    b->Allocate(8);
    for (int i = 0; i < 8; ++i) b->GetData()[i] = i * 0.5;
    k2200::MeasHeader h;
    h.itemId = 5;
    h.valueCount = 8;
    h.status = k2200::MS_NO_TRIGGER;
    ASSERT_TRUE(b->StoreRecord(h, true, true));
    // Held until the end of the test, so all the reads below see one and the same record.
    SpectrumBufferLock lock(view);
    EXPECT_TRUE(view.HasData());
    EXPECT_EQ(view.LineCount(), 8);
    EXPECT_EQ(view.CurrentHeader().status, k2200::MS_NO_TRIGGER);
    EXPECT_EQ(view.SpectrumValues()[3], 1.5);
    EXPECT_DOUBLE_EQ(view.LineSpacing(), b->GetLineSpacing());
    EXPECT_EQ(view.WindowKind(), b->CellParams().GetWindowKind());
    EXPECT_EQ(view.FrequencyShift(), b->CellParams().GetFrequencyShift());
}

TEST(DataBufferView, ThresholdGroupOverRealBuffers) {
    auto b = MakeSpecBuffer(6);
    DataBufferView view(*b);
    view.SetThreshold(1.0);
    view.SetSpeedFactor(60.0);
    EXPECT_EQ(view.SpeedFactor(), 60.0);
    TresholdGroup group(1, true);
    // The group is given the address of the view, which is declared before it and therefore
    // outlives it.
    group.Add(&view);
    EXPECT_EQ(group.GetState(), k2200::MS_NOT_AVAILABLE) << "a member with a threshold and no data";
    b->Allocate(4);
    k2200::MeasHeader h;
    h.valueCount = 4;
    ASSERT_TRUE(b->StoreRecord(h, true, true));
    EXPECT_EQ(group.GetState(), 0u);
    h.status = k2200::MS_MACHINE_NOT_RUNNING;
    ASSERT_TRUE(b->StoreRecord(h, true, true));
    EXPECT_EQ(group.GetState(), k2200::MS_MACHINE_NOT_RUNNING);
}

} // namespace
