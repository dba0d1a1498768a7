// The static (trend) graph base through the wideband kind on a headless
// desktop: the time window follows the history cursor, keeps its span,
// clamps and stops zooming at one second; a cursor between readings reads no
// value while its line snaps to the nearer reading; live trends advance by a
// third of their span; value ranges centre on the first valid reading.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "graphs/kinds/GraphStaticWideband.h"
#include "tests/graphs/kinds/StaticFixture.h"

using namespace k2200;
using statictest::At;

namespace {

class GraphStaticTest : public statictest::KindFixture<DataBufferStatic, CGraphStaticWideband> {
protected:
    void History(const std::vector<double>& seconds, const std::vector<double>& values) {
        buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, seconds,
                                                [&](DataBufferStatic& b, int i) { b.value = values[size_t(i)]; });
        Settings(*buffer, [](GraphSettings&) {});
    }
    void OpenGraph() {
        graph.reset();
        graph = Open<CGraphStaticWideband>(*buffer);
    }
};

TEST_F(GraphStaticTest, HistoryOpensOnTheShownRangeAndDrawsEveryReading) {
    History({0, 10, 20, 30, 40}, {1, 2, 3, 4, 5});
    OpenGraph();
    ASSERT_TRUE(graph->TrendShown());
    EXPECT_TRUE(graph->LaidOut());
    EXPECT_EQ(graph->WindowFrom(), At(0));
    EXPECT_EQ(graph->WindowTo(), At(40));
    EXPECT_EQ(graph->FirstIndex(), 0);
    EXPECT_EQ(graph->LastIndex(), 4);
    EXPECT_DOUBLE_EQ(graph->WindowToSeconds(), 40);
    // The history graph's trend area is what the host's time navigation reads.
    EXPECT_EQ(graph->GetTrendPlotArea(), &graph->TrendArea());
    // At the window equal to the shown range there is nothing to zoom out or shift.
    EXPECT_TRUE(graph->CanZoomInX());
    EXPECT_FALSE(graph->CanZoomOutX());
    EXPECT_FALSE(graph->CanShiftLeft());
    EXPECT_FALSE(graph->CanShiftRight());
    EXPECT_EQ(graph->ReadoutText(), "Y=5");
}

// The window after a step, from a window of [from, to] seconds with the
// time cursor at cursor seconds over readings at 0..100 s.
struct WindowCase {
    const char* name;
    double from, to, cursor;
    int step;  // 0 follow, 1 zoom in, 2 zoom out, 3 shift left, 4 shift right
    double expectFrom, expectTo;
};

TEST_F(GraphStaticTest, TimeWindowFollowsKeepsItsSpanAndClamps) {
    const WindowCase cases[] = {
        {"cursor inside stays", 20, 40, 30, 0, 20, 40},
        {"cursor right of it: a third of the span beyond", 20, 40, 70, 0, 56.666, 76.666},
        {"cursor left of it", 50, 80, 10, 0, 0, 30},
        {"follow clamps at the end", 50, 80, 100, 0, 70, 100},
        {"zoom in halves about the cursor", 20, 60, 30, 1, 20, 40},
        {"zoom out doubles about the cursor", 20, 40, 30, 2, 10, 50},
        {"zoom out clamps to the history", 0, 80, 50, 2, 0, 100},
        {"shift left a fifth", 50, 100, 100, 3, 40, 90},
        {"shift right clamps", 60, 100, 100, 4, 60, 100},
    };
    History({0, 25, 50, 75, 100}, {1, 2, 3, 4, 5});
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryPosition::Global().current = At(c.cursor);
        OpenGraph();
        graph->SetWindow(At(c.from), At(c.to));
        switch (c.step) {
        case 0: graph->Refresh(); break;
        case 1: graph->ZoomInX(); break;
        case 2: graph->ZoomOutX(); break;
        case 3: graph->ShiftLeft(1); break;
        default: graph->ShiftRight(1); break;
        }
        EXPECT_NEAR(double(graph->WindowFrom() - At(0)) / statictest::kSecond, c.expectFrom, 1e-3);
        EXPECT_NEAR(double(graph->WindowTo() - At(0)) / statictest::kSecond, c.expectTo, 1e-3);
    }
}

TEST_F(GraphStaticTest, ZoomStopsAtOneSecond) {
    History({0, 10, 20}, {1, 2, 3});
    HistoryPosition::Global().current = At(10);
    OpenGraph();
    graph->SetWindow(At(10), At(11));
    EXPECT_FALSE(graph->CanZoomInX());
    graph->SetWindow(At(10), At(11) + 1);
    EXPECT_TRUE(graph->CanZoomInX());
    graph->SetWindow(At(10), At(13));
    graph->ZoomInX();
    graph->ZoomInX();
    EXPECT_EQ(graph->WindowTo() - graph->WindowFrom(), statictest::kSecond);
    EXPECT_TRUE(graph->CanZoomOutX());
}

// A mouse zoom or pan on a time axis ends in SetTimeWindow (seconds after
// the history start); the readings outside it are left out but one.
TEST_F(GraphStaticTest, TimeAxisFeedbackSetsTheWindow) {
    History({0, 10, 20, 30, 40}, {1, 2, 3, 4, 5});
    HistoryPosition::Global().current = At(20);
    OpenGraph();
    graph->SetTimeWindow(15, 25);
    EXPECT_EQ(graph->WindowFrom(), At(15));
    EXPECT_EQ(graph->WindowTo(), At(25));
    EXPECT_EQ(graph->FirstIndex(), 1);
    EXPECT_EQ(graph->LastIndex(), 3);
    EXPECT_DOUBLE_EQ(graph->TrendArea().axisX.ViewMin(), 15);
    EXPECT_TRUE(graph->CanShiftLeft());
    EXPECT_TRUE(graph->CanShiftRight());
}

TEST_F(GraphStaticTest, CursorBetweenReadingsReadsNoValueAndItsLineSnaps) {
    struct Case {
        double cursor;
        double readout, line;
    };
    // Readings 1 at 0 s, 2 at 10 s, 4 at 20 s.
    const Case cases[] = {
        {10, 2, 2},        // on a reading
        {12, DBL_MAX, 2},  // nearer the earlier
        {15, DBL_MAX, 4},  // equally far: the later
        {19, DBL_MAX, 4},
        {0, 1, 1},
    };
    History({0, 10, 20}, {1, 2, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        HistoryPosition::Global().current = At(c.cursor);
        OpenGraph();
        EXPECT_EQ(graph->CursorReadoutValue(), c.readout);
        EXPECT_EQ(graph->CursorLineValue(), c.line);
        if (c.readout == DBL_MAX) {
            EXPECT_EQ(graph->ReadoutText(), "Y=-");
        }
    }
}

TEST_F(GraphStaticTest, CursorIndexAtBothEndsAndBetween) {
    History({0, 10, 20}, {1, 2, 4});
    OpenGraph();
    const TrendHistory* series = graph->Series();
    ASSERT_NE(series, nullptr);
    const std::pair<double, int> cases[] = {{-5, 0}, {0, 0}, {4, 0}, {5, 1}, {20, 2}, {25, 2}};
    for (const auto& [cursor, index] : cases) {
        HistoryPosition::Global().current = At(cursor);
        EXPECT_EQ(graph->GetCursorIndex(series), index) << cursor;
    }
}

TEST_F(GraphStaticTest, OneReadingIsItsOwnRange) {
    History({0}, {7});
    HistoryPosition::Global().last = HistoryPosition::Global().shownLast = At(0) + statictest::kSecond;
    OpenGraph();
    EXPECT_EQ(graph->FirstIndex(), 0);
    EXPECT_EQ(graph->LastIndex(), 0);
}

TEST_F(GraphStaticTest, LiveTrendShowsTheNewestReadingAndAdvancesByAThird) {
    HistoryPosition::Global().Reset();
    buffer = WriteLive<DataBufferStatic>(DataType::Wideband, {0, 10, 20, 30, 40, 50},
                                         [](DataBufferStatic& b, int i) { b.value = 1 + i; });
    SetTrendMinutes(1);
    graph = std::make_unique<CGraphStaticWideband>();
    ASSERT_TRUE(graph->Create(&top, buffer.get()));
    graph->Place({0, 0, 400, 300}, 0);
    // Its parent is no graph host offering trends: the live graph keeps its current face.
    graph->Refresh();
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->GetTrendPlotArea(), nullptr);
    const double* values = buffer->LiveTrend()->SeriesData(0);
    double readout = 0, line = 0;
    graph->GetCursorValue(readout, line, buffer->LiveTrend(), values);
    EXPECT_EQ(readout, 6);
    EXPECT_EQ(line, 6);
    // The live window of one minute holds 0..60 s; a reading at 70 s moves
    // it on by a third of its span.
    ASSERT_TRUE(graph->UpdateVisibleRange(buffer->LiveTrend()));
    EXPECT_DOUBLE_EQ(graph->WindowFromSeconds(), 0);
    EXPECT_DOUBLE_EQ(graph->WindowToSeconds(), 60);
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->value = 9;
        ASSERT_TRUE(buffer->StoreRecord(buffertest::Header(At(70), 1), true, false));
    }
    ASSERT_TRUE(graph->UpdateVisibleRange(buffer->LiveTrend()));
    EXPECT_DOUBLE_EQ(graph->WindowFromSeconds(), 20);
    EXPECT_DOUBLE_EQ(graph->WindowToSeconds(), 80);
}

TEST(StaticGraph, FirstValidValueCentresTheRange) {
    const double some[] = {DBL_MAX, FLT_MAX, 3, 4};
    EXPECT_EQ(CGraphStatic::FirstValidValue(some, 3), 3);
    EXPECT_EQ(CGraphStatic::FirstValidValue(some, 1), 0);
    const double none[] = {DBL_MAX};
    EXPECT_EQ(CGraphStatic::FirstValidValue(none, 0), 0);
}

TEST(StaticGraph, EqualRowsWithOnePixelGaps) {
    const std::vector<plat::Rect> rows = CGraphStatic::EqualRows({0, 10, 100, 110}, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].top, 10);
    EXPECT_EQ(rows[0].bottom, 43);
    EXPECT_EQ(rows[1].top, 44);
    EXPECT_EQ(rows[2].top, 77);
    EXPECT_EQ(rows[2].bottom, 110);
}

} // namespace
