// The wideband trend graph: deviation suffixes, the statistics table (a zero
// mean has no percentage), the overload dash, the trend face with the
// statistics (reviewed snapshot) and the value axis keys.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/records/Reference.h"
#include "core/streams/StreamMem.h"
#include "core/units/DbReference.h"
#include "graphs/kinds/GraphStaticWideband.h"
#include "tests/graphs/kinds/StaticFixture.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

TEST(WidebandTexts, DeviationSuffix) {
    struct Case {
        double v, reference, level;
        const char* text;
    };
    const Case cases[] = {
        {10, DBL_MAX, 10, " [L+0%]"},
        {11.2, 10, 10, " [L+12%, R+12%]"},
        {9, 10, DBL_MAX, " [R-10%]"},
        {5, 0, DBL_MAX, " [R-%]"},  // a zero reference has no percentage
        {5, DBL_MAX, DBL_MAX, ""},
        {DBL_MAX, 10, DBL_MAX, " [R-%]"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviationText(c.v, c.reference, c.level), c.text) << c.v;
}

TEST(WidebandTexts, StatisticsOfThreeReadings) {
    SignalWindowProporcional area;
    const double values[] = {1, 2, 3};
    const auto rows = CGraphStaticWideband::BuildStatistics(values, 3, area);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][0], "n");
    EXPECT_EQ(rows[0][1], "3");
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[2][0], "\xCF\x83");
    EXPECT_EQ(rows[2][1], "0.667");
    EXPECT_EQ(rows[3][1], "3");
    EXPECT_EQ(rows[3][2], "150%");
    EXPECT_EQ(rows[4][2], "50%");
    EXPECT_EQ(rows[5][0], "Xmax-Xmin");
    EXPECT_EQ(rows[5][2], "100%");
    EXPECT_TRUE(rows[1][2].empty());
}

TEST(WidebandTexts, StatisticsOfAZeroMeanShowNoPercentage) {
    SignalWindowProporcional area;
    const double values[] = {-1, 1, DBL_MAX};  // the missing reading takes no part
    const auto rows = CGraphStaticWideband::BuildStatistics(values, 3, area);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][1], "2");
    for (int r = 3; r < 6; ++r) {
        EXPECT_EQ(rows[size_t(r)][2], "-%") << r;
        EXPECT_EQ(rows[size_t(r)][2].find("inf"), std::string::npos);
    }
    EXPECT_TRUE(CGraphStaticWideband::BuildStatistics(values, 0, area).empty());
}

using GraphWidebandTest = statictest::KindFixture<DataBufferStatic, CGraphStaticWideband>;

TEST_F(GraphWidebandTest, TrendWithStatisticsSnapshot) {
    graphtest::DistinctCursorColours colours;
    const std::vector<double> values = {2.1, 2.4, 2.2, 3.0, 2.8, 3.6, 3.3, 4.1, 3.9, 4.4};
    std::vector<double> seconds;
    for (size_t i = 0; i < values.size(); ++i) seconds.push_back(60.0 * double(i));
    buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, seconds,
                                            [&](DataBufferStatic& b, int i) { b.value = values[size_t(i)]; });
    Settings(*buffer, [](GraphSettings& s) { s.flag82 = true; });
    HistoryPosition::Global().current = statictest::At(240);
    graph = Open<CGraphStaticWideband>(*buffer);
    ASSERT_TRUE(graph->TrendShown());
    ASSERT_EQ(graph->Statistics().size(), 6u);
    EXPECT_EQ(graph->Statistics()[0][1], "10");
    EXPECT_EQ(graph->ReadoutText(), "Y=2.8");
    // The reading at the cursor sits under the cursor line: ink on the line's
    // column inside the plot.
    const SignalWindowProporcional& area = graph->TrendArea();
    const plat::Point p = area.MapPoint(240, 2.8);
    EXPECT_GT(Ink(*graph, {p.x - 3, p.y - 3, p.x + 4, p.y + 4}), 10);
    EXPECT_TRUE(graph->CanZoomInY());
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/kinds/wideband_trend.png", 48, 400));
}

TEST_F(GraphWidebandTest, CurrentFaceValueAndOverload) {
    buffer = WriteLive<DataBufferStatic>(DataType::Wideband, {0, 10}, [](DataBufferStatic& b, int) { b.value = 2.5; });
    graph = Open<CGraphStaticWideband>(*buffer);
    ASSERT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->ValueReadout().substr(0, 3), "2.5");
    EXPECT_TRUE(graph->DeviationSuffix().empty());
    EXPECT_GT(Ink(*graph, graph->PlotArea().PlotRect()), 50);
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        MeasHeader h = buffertest::Header(statictest::At(20), 1);
        h.status = MS_OVERLOAD_CH1;
        ASSERT_TRUE(buffer->StoreRecord(h, true, false));
    }
    graph->Refresh();
    EXPECT_EQ(graph->ValueReadout().substr(0, 2), "- ");
    EXPECT_TRUE(graph->DeviationSuffix().empty());
}

TEST_F(GraphWidebandTest, ShiftUpMovesOnceWhateverTheCount) {
    buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, {0, 10, 20},
                                            [](DataBufferStatic& b, int i) { b.value = 1 + i; });
    graph = Open<CGraphStaticWideband>(*buffer);
    graph->ZoomInY();
    const Axe& y = graph->TrendArea().axisY;
    const double span = y.ViewMax() - y.ViewMin(), before = y.ViewMin();
    if (graph->CanShiftUp()) {
        graph->ShiftUp(3);
        EXPECT_NEAR(y.ViewMin() - before, span / 5, span * 1e-9);
    }
}

} // namespace

namespace {

// Every single-value type draws both faces from its buffer.
TEST_F(GraphWidebandTest, EverySingleValueTypeDrawsBothFaces) {
    for (int type : {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53}) {
        SCOPED_TRACE(type);
        HistoryPosition::Global().Reset();
        auto live = WriteLive<DataBufferStatic>(DataType(type), {0}, [](DataBufferStatic& b, int) { b.value = 3; });
        graph = Open<CGraphStaticWideband>(*live);
        EXPECT_FALSE(graph->TrendShown());
        EXPECT_GT(Ink(*graph, graph->PlotArea().PlotRect()), 20);
        graph.reset();
        auto history = WriteHistory<DataBufferStatic>(DataType(type), {0, 10, 20},
                                                      [](DataBufferStatic& b, int i) { b.value = 1 + i; });
        graph = Open<CGraphStaticWideband>(*history);
        EXPECT_TRUE(graph->TrendShown());
        EXPECT_TRUE(graph->LaidOut());
        EXPECT_GT(Ink(*graph, graph->TrendArea().PlotRect()), 200);
        graph.reset();
    }
}

} // namespace

namespace {

// A sound level's reference kept in dB becomes linear before it is shown;
// linear references and other single values are taken as they are.
TEST_F(GraphWidebandTest, DecibelReferenceOfASoundLevelTurnsLinear) {
    const struct {
        int type;
        bool linear;
        double stored;
        bool fromDb;
    } cases[] = {{20, false, 94, true}, {21, false, 60, true}, {20, true, 2, false}, {1, false, 2, false}};
    for (const auto& c : cases) {
        auto b = WriteLive<DataBufferStatic>(DataType(c.type), {0}, [](DataBufferStatic& s, int) { s.value = 2; });
        DataCellTypeParam params = b->CellParams();
        std::vector<uint8_t> bytes;
        {
            StreamMem out;
            ASSERT_TRUE(out.OpenVector(&bytes));
            ASSERT_TRUE(WriteReferenceValue(out, c.stored, 100, 0.0, &params));
        }
        ASSERT_GT(bytes.size(), 131u);
        for (size_t i = 127; i < 131; ++i) bytes[i] = 0;  // the header's linear word
        bytes[127] = c.linear ? 1 : 0;
        StreamMem in;
        ASSERT_TRUE(in.OpenVector(&bytes));
        ASSERT_TRUE(b->ReadReference(in, true));
        graph = Open<CGraphStaticWideband>(*b);
        const Unit* unit = params.GetUnit();
        ASSERT_NE(unit, nullptr);
        const double expected = c.fromDb ? std::pow(10.0, c.stored / 20) * db_reference(*unit) : c.stored;
        EXPECT_NEAR(graph->ReferenceLine(), expected, 1e-9 * expected) << c.type << " " << c.linear;
        graph.reset();
    }
}

// A level on a decibel axis counts from its unit's 0-dB reference; other
// single values stay linear whatever the setting.
TEST_F(GraphWidebandTest, DecibelAxisOfLevelsOnly) {
    for (const auto& [type, scale] : {std::pair{1, 2}, std::pair{6, 0}}) {
        auto b = WriteLive<DataBufferStatic>(DataType(type), {0}, [](DataBufferStatic& s, int) { s.value = 2; });
        Settings(*b, [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Db; });
        graph = Open<CGraphStaticWideband>(*b);
        EXPECT_EQ(graph->TrendArea().axisY.Scale(), scale) << type;
        if (scale == 2) {
            EXPECT_GT(graph->TrendArea().axisY.Reference(), 0);
        }
        EXPECT_EQ(graph->HasProperties(), type == 1);
        graph.reset();
    }
}

} // namespace
