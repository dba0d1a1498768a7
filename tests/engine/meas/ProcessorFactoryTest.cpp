#include "engine/meas/ProcessorFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorSpec.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorWideband.h"

namespace SignalAnalysis {
namespace {

using k2200::DataType;

k2200::DataCellTypeParam CellOf(DataType type) {
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    cell.SetType(type, 0, true);
    return cell;
}

std::string ClassOf(const k2200::DataCellTypeParam& cell, bool useSourceType = false) {
    const ProcessorRow* row = find_processor_row(cell, useSourceType);
    return row ? row->className : "";
}

TEST(ProcessorFactory, ClassByTypeAndFlag) {
    struct Case {
        DataType type;
        const char* expected;
    };
    const Case cases[] = {
        {DataType::Wideband, "DataProcessorWideband"},   {DataType::Time, "DataProcessorTime"},
        {DataType::Orbit, "DataProcessorOrbit"},         {DataType::Spec, "DataProcessorSpec"},
        {DataType::Speed, "DataProcessorSpeed"},         {DataType::TolmTime, "DataProcessorTime"},
        {DataType::DemodTime, "DataProcessorTime"},      {DataType::TolmDemodTime, "DataProcessorTime"},
        {DataType::DemodWideband, "DataProcessorWideband"}, {DataType::TolmOverall, "DataProcessorWideband"},
        {DataType::TolmDemodOverall, "DataProcessorWideband"}, {DataType::DemodSpec, "DataProcessorSpec"},
        {DataType::TolmSpec, "DataProcessorSpec"},       {DataType::TolmDemodSpec, "DataProcessorSpec"},
        {DataType::Dc, "DataProcessorDc"},               {DataType::Orders, "DataProcessorOrdaNew"},
        {DataType::Korim, "DataProcessorKorim"},         {DataType::OrderTime, "DataProcessorOrdTime"},
        {DataType::OrderAnalyzer, "DataProcessorOrdAnalyzer"}, {DataType::Density, "DataProcessorDensity"},
        {DataType::VexelPoint, "DataProcessorVexel"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassOf(CellOf(c.type)), c.expected) << int(c.type);

    k2200::DataCellTypeParam byRevolutions = CellOf(DataType::Time);
    const bool on = true;
    ASSERT_TRUE(byRevolutions.SetTrigControl(&on));
    EXPECT_EQ(ClassOf(byRevolutions), "DataProcessorTimeSpeedControled");
    k2200::DataCellTypeParam zoom = CellOf(DataType::Spec);
    ASSERT_TRUE(zoom.SetTrueZoom(&on));
    EXPECT_EQ(ClassOf(zoom), "DataProcessorSpecZoom");
}

TEST(ProcessorFactory, TypesWithoutClassGetNone) {
    for (int t : {0, 5, 8, 18, 26, 30, 31, 36, 40, 46}) {
        k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
        cell.type = static_cast<DataType>(t);
        EXPECT_EQ(find_processor_row(cell, false), nullptr) << t;
    }
}

TEST(ProcessorFactory, MinMaxMeasuresLikeItsSource) {
    k2200::DataCellTypeParam cell = CellOf(DataType::Spec);
    cell.SetType(DataType::MinMax, 0, true);
    ASSERT_EQ(cell.type, DataType::MinMax);
    ASSERT_EQ(cell.sourcetype, DataType::Spec);
    EXPECT_EQ(ClassOf(cell), "DataProcessorSpec");
    const bool on = true;
    ASSERT_TRUE(cell.SetTwoChannel(&on));
    EXPECT_EQ(ClassOf(cell), "DataProcessorFullSpec");
    // A density cell measures through its source only when asked so.
    k2200::DataCellTypeParam density = CellOf(DataType::Wideband);
    density.SetType(DataType::Density, 0, true);
    ASSERT_EQ(density.sourcetype, DataType::Wideband);
    EXPECT_EQ(ClassOf(density), "DataProcessorDensity");
    EXPECT_EQ(ClassOf(density, true), "DataProcessorWideband");
}

// A buffer of the cell's own buffer class holding the cell.
std::unique_ptr<k2200::DataBuffer> BufferOf(const k2200::DataCellTypeParam& cell) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam = cell;
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

TEST(ProcessorFactory, MakesTheClassOfItsRow) {
    auto time = BufferOf(CellOf(DataType::DemodTime));
    ASSERT_TRUE(time);
    EXPECT_NE(dynamic_cast<DataProcessorTime*>(CreateDataProcessorByType(time.get(), false).get()), nullptr);
    auto spec = BufferOf(CellOf(DataType::TolmSpec));
    ASSERT_TRUE(spec);
    EXPECT_NE(dynamic_cast<DataProcessorSpec*>(CreateDataProcessorByType(spec.get(), false).get()), nullptr);
    auto overall = BufferOf(CellOf(DataType::TolmDemodOverall));
    ASSERT_TRUE(overall);
    EXPECT_NE(dynamic_cast<DataProcessorWideband*>(CreateDataProcessorByType(overall.get(), false).get()),
              nullptr);
    // A row whose class is not built gives nothing rather than another class.
    k2200::DataCellTypeParam byRevolutions = CellOf(DataType::Wideband);
    const bool on = true;
    if (byRevolutions.SetTrigControl(&on)) {
        auto b = BufferOf(byRevolutions);
        ASSERT_TRUE(b);
        EXPECT_EQ(CreateDataProcessorByType(b.get(), false), nullptr);
    }
    EXPECT_EQ(CreateDataProcessorByType(nullptr, false), nullptr);
}

} // namespace
} // namespace SignalAnalysis
