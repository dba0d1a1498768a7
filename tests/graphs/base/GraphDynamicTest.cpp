// The dynamic graph bases over a real time buffer on a headless desktop: the
// capabilities per window state, the count kept in step with the record, the
// time unit of the x axis, the trigger position, the cursor delta keys, the
// time cursors' read-outs and lines, and the period lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/buffers/SignalBuffers.h"
#include "core/scales/Transform.h"
#include "graphs/base/GraphDynamic.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "ui/keys/KeyPanel.h"

using namespace k2200;

namespace {

constexpr plat::Color kWhite = plat::RGB(255, 255, 255);

// A time-signal kind: one plot area over the whole graph; DrawGraph runs the
// drawing step the test sets.
class TestDynamic : public CGraphDynamicTimeOrbit {
public:
    SignalWindowPlain area;
    // UsesDeltaX answers with this, so a test can switch the delta keys off without changing the
    // cursor type.
    bool deltaKeys = true;
    // While this is empty, a redraw leaves the plot plain white.
    std::function<void(TestDynamic&)> draw;

    bool UsesDeltaX() override { return deltaKeys; }
    SignalWindowDynamic* GetSignalWindow() override { return &area; }
    // The sides arrive as left, right, top, bottom, but the rectangle takes left, top, right,
    // bottom. Passing them straight through would swap top and right.
    void LayoutPlotAreas(int left, int right, int top, int bottom, int) override {
        area.SetRect({left, top, right, bottom}, 1, true);
    }
    // The axis runs over sample indices. Seconds or milliseconds come in only through the unit
    // factor and offset, so the tests can turn an index straight into a pixel.
    void SetXRangeFromView() override { area.axisX.SetRange(View().first, View().last); }
    void DrawGraph() override {
        // Clearing to white first removes the lines of the redraw before and gives the pixel
        // checks a known background.
        MemDc().FillRect(area.OuterRect(), kWhite);
        if (draw) draw(*this);
    }
    using CGraph::MemDc;
    using CGraph::View;
    // Write access lets a test plant a text and see whether a redraw replaces it.
    std::string& Readout() { return readoutText; }
};

class GraphDynamicTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer(DataType::Time, 41);
        colours = std::make_unique<graphtest::DistinctCursorColours>();
    }
    void TearDown() override {
        // The repeat count is static, so a value left here would change the key steps of the next
        // test.
        KeyPanel::RepeatCount = 0;
        colours.reset();
        GraphFixture::TearDown();
    }
    // A record of n samples (a ramp) with the speed and trigger given.
    void Store(int n, double speed = 0, int trigger = 0) {
        // The lock covers the whole change, from the new size through the samples to the record.
        // The mutex is recursive, so a call below may take it again on this thread.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Allocate(n);
        // The values cycle from -4.5 to 4.5 in steps of one, ten samples to a cycle. Sample 12 is
        // therefore 2 - 4.5 = -2.5, the figure the read-outs expect.
        for (int i = 0; i < n; ++i) buffer->GetData()[i] = (i % 10) - 4.5;
        MeasHeader h;
        h.valueCount = n;
        h.speed = speed;
        h.triggerOffset = trigger;
        // A failed assertion leaves only this helper. The calling test would go on with the record
        // it had before.
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    // Only the view, the cursor and the delta (held in width) change. Count, limits and step stay
    // as they are, so this goes after Store and Open.
    void SetWindow(int first, int last, int cursor, int delta = 0) {
        IndexWindow& w = buffer->Window();
        w.first = first;
        w.last = last;
        w.cursor = cursor;
        w.width = delta;
    }
    void Open(TestDynamic& g) {
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        g.Place({0, 0, 400, 300}, 0);
        g.Refresh();
    }
    void SetTimeCursorType(int type) {
        // The settings are copied, changed in one field and stored as a whole, which keeps the
        // other fields.
        GraphSettings s = buffer->Item().Cell().graph;
        s.timeCursorType() = static_cast<uint32_t>(type);
        buffer->SetGraphSettings(s);
    }

    std::unique_ptr<graphtest::DistinctCursorColours> colours;
    // The graphs are locals of the test bodies and point to this buffer. As a fixture member it
    // outlives them.
    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
};

TEST_F(GraphDynamicTest, CountFollowsTheRecord) {
    TestDynamic g;
    Store(64);
    Open(g);
    // A reference, not a copy: the checks after the second record read the same window again.
    const IndexWindow& w = buffer->Window();
    EXPECT_EQ(w.count, 64);
    EXPECT_EQ(w.min, 0);
    EXPECT_EQ(w.max, 63);
    EXPECT_EQ(w.last, 63);
    EXPECT_DOUBLE_EQ(w.step, buffer->CellParams().GetAbscissaStep());
    // A record without values empties the window.
    Store(0);
    g.Refresh();
    EXPECT_EQ(w.count, 0);
    g.ResetSampleCount();
    EXPECT_EQ(w.count, 0);
}

TEST_F(GraphDynamicTest, CapabilitiesFromTheWindow) {
    struct Case {
        const char* what;
        int first, last, cursor;
        bool shown;
        bool right, left, zoomIn, zoomOut, shiftLeft, shiftRight;
    };
    // Zooming in stops once last - first is 8: 18 - 10 refuses it, 19 - 10 allows it. The cursor
    // is limited by the record, not by the view, so cursor 0 may still move right while the view
    // shows 50 to 99. Hiding the cursor takes away its moves and zooming in, but leaves zooming
    // out and shifting.
    const Case cases[] = {
        {"whole range", 0, 99, 50, true, true, true, true, false, false, false},
        {"exactly 8 shown", 10, 18, 12, true, true, true, false, true, true, true},
        {"9 shown", 10, 19, 12, true, true, true, true, true, true, true},
        {"cursor on maximum", 0, 99, 99, true, false, true, true, false, false, false},
        {"cursor on minimum", 50, 99, 0, true, true, false, true, true, true, false},
        {"cursor hidden", 0, 50, 20, false, false, false, true, true, false, true},
    };
    TestDynamic g;
    Store(100);
    Open(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.cursorShown = c.shown;
        SetWindow(c.first, c.last, c.cursor);
        EXPECT_EQ(g.CanMoveCursorRight(), c.right);
        EXPECT_EQ(g.CanMoveCursorLeft(), c.left);
        EXPECT_EQ(g.CanZoomInX(), c.zoomIn);
        EXPECT_EQ(g.CanZoomOutX(), c.zoomOut);
        EXPECT_EQ(g.CanShiftLeft(), c.shiftLeft);
        EXPECT_EQ(g.CanShiftRight(), c.shiftRight);
    }
    // Without data nothing is offered.
    buffer->hasData = false;
    // With data, this window is the "9 shown" row, where all six answers are true. Only the
    // missing data can turn them off here.
    SetWindow(10, 19, 12);
    g.cursorShown = true;
    EXPECT_FALSE(g.CanMoveCursorRight() || g.CanMoveCursorLeft() || g.CanZoomInX() || g.CanZoomOutX() ||
                 g.CanShiftLeft() || g.CanShiftRight());
}

TEST_F(GraphDynamicTest, TimeAxisUnitByRecordDuration) {
    struct Case {
        double seconds;  // 0: a cell without a duration
        const char* unit;
        double factor;   // of the step
    };
    // Five seconds is the last duration shown in milliseconds. At 5.0 s a step of 0.5 gives the
    // factor 500, at 5.01 s it stays 0.5.
    const Case cases[] = {{4.0, "ms", 1000.0}, {5.0, "ms", 1000.0}, {5.01, "s", 1.0}};
    TestDynamic g;
    Store(100);
    Open(g);
    const int fs = buffer->CellParams().GetFs();
    ASSERT_GT(fs, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        DataCellTypeParam p = buffer->CellParams();
        // Adding 0.5 before the cast rounds to the nearest sample, so a product just under a whole
        // number does not lose one.
        const int32_t samples = static_cast<int32_t>(c.seconds * fs + 0.5);
        ASSERT_TRUE(p.SetSamples(&samples));
        buffer->SetCellTypeParam(p, true);
        ASSERT_NEAR(buffer->CellParams().GetRecordDuration(), samples / double(fs), 1e-9);
        // The start text is no valid unit, so a call that wrote nothing would show up.
        std::string unit = "x";
        g.SetTimeAxisUnit(&g.area, 0.5, &unit);
        EXPECT_EQ(unit, c.unit);
        EXPECT_DOUBLE_EQ(g.area.axisX.UnitFactor(), 0.5 * c.factor);
    }
    // The first form takes the window's step into the graph's x unit.
    g.SetTimeAxisUnit(&g.area);
    // The cell still has the 5.01 s of the last row, so the unit is seconds and the step goes in
    // unscaled.
    EXPECT_EQ(g.GetXUnitText(), "s");
    EXPECT_DOUBLE_EQ(g.area.axisX.UnitFactor(), buffer->Window().step);
}

TEST_F(GraphDynamicTest, TimeAxisWithoutDurationHasNoUnit) {
    auto speed = graphtest::MakeBuffer<DataBufferTime>(DataType::Speed, 42);
    ASSERT_EQ(speed->CellParams().GetRecordDuration(), 0.0);
    TestDynamic g;
    ASSERT_TRUE(g.Create(&top, speed.get()));
    std::string unit = "x";
    g.SetTimeAxisUnit(&g.area, 0.25, &unit);
    // The text must be emptied, not left at "x", and the step passes through without the factor
    // for milliseconds.
    EXPECT_EQ(unit, "");
    EXPECT_DOUBLE_EQ(g.area.axisX.UnitFactor(), 0.25);
}

TEST_F(GraphDynamicTest, TriggerMovesTheCursorOnce) {
    TestDynamic g;
    Store(4000, 0, 1000);
    Open(g);
    IndexWindow& w = buffer->Window();
    EXPECT_EQ(g.ApplyTriggerPosition(&g.area, &w, w.min, w.max), 1000);
    // An offset of minus the trigger index makes sample 1000 read as time 0.
    EXPECT_DOUBLE_EQ(g.area.axisX.UnitOffset(), -1000.0);
    EXPECT_EQ(w.cursor, 1000);
    // The trigger position is kept here beside the cursor. The cursor can then be moved away while
    // the window still holds the position already applied.
    EXPECT_EQ(w.reserved, 1000);
    // The user moves the cursor; a record with the same trigger keeps it.
    w.cursor = 1500;
    Store(4000, 0, 1000);
    g.ApplyTriggerPosition(&g.area, &w, w.min, w.max);
    EXPECT_EQ(w.cursor, 1500);
    // A new trigger position beyond the limits lands on them.
    Store(4000, 0, 3900);
    // The upper limit is 3000 instead of the record's 3999, so the trigger at 3900 lies outside
    // and the cursor is cut to 3000.
    g.ApplyTriggerPosition(&g.area, &w, 0, 3000);
    EXPECT_EQ(w.cursor, 3000);
    // An untriggered record puts time 0 at the first sample.
    Store(4000);
    EXPECT_EQ(g.ApplyTriggerPosition(&g.area, &w, w.min, w.max), 0);
    EXPECT_DOUBLE_EQ(g.area.axisX.UnitOffset(), 0.0);
}

TEST_F(GraphDynamicTest, DeltaKeysByCursorType) {
    struct Case {
        int type;
        int cursor, delta;
        bool increase;
        int count;   // repeat count of the key
        int expect;  // delta afterwards
    };
    // 100 samples on about 400 pixels: one key step is 1 index per 5 repeats.
    const Case cases[] = {
        {1, 10, 3, false, 20, 1},   // 3 - 5 gives 1
        {2, 10, 3, false, 20, 1},
        {1, 10, 97, true, 20, 99},  // cut to the maximum
        {2, 90, 5, true, 20, 9},    // cursor + delta never passes the maximum
        {2, 10, 5, true, 0, 6},
        {0, 10, 5, true, 20, 5},    // the single cursor has no delta
        {0, 10, 5, false, 20, 5},
    };
    TestDynamic g;
    Store(100);
    Open(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " delta " << c.delta);
        SetTimeCursorType(c.type);
        // The keys change the delta in the window itself, so each row starts from a fresh one.
        SetWindow(0, 99, c.cursor, c.delta);
        if (c.increase)
            g.IncreaseDeltaX(c.count);
        else
            g.DecreaseDeltaX(c.count);
        // Twenty repeats make a step of 5. From 97 that would reach 102, cut to 99; with type 2 at
        // cursor 90 the delta stops at 9, since 90 + 9 = 99. With no repeats the step is 1, so 5
        // becomes 6.
        EXPECT_EQ(buffer->Window().width, c.expect);
    }
}

TEST_F(GraphDynamicTest, DeltaCapabilities) {
    TestDynamic g;
    Store(100);
    Open(g);
    SetTimeCursorType(2);
    SetWindow(0, 99, 90, 9);
    EXPECT_FALSE(g.CanIncreaseDeltaX());  // 90 + 9 is the maximum
    EXPECT_TRUE(g.CanDecreaseDeltaX());
    // One is the smallest delta, so there is nothing left to take away.
    SetWindow(0, 99, 90, 1);
    EXPECT_FALSE(g.CanDecreaseDeltaX());
    SetTimeCursorType(1);
    // The same window refused a larger delta for type 2. For type 1 the cursor's position does not
    // count against the delta, so 9 can still grow.
    SetWindow(0, 99, 90, 9);
    EXPECT_TRUE(g.CanIncreaseDeltaX());
    SetTimeCursorType(0);
    EXPECT_FALSE(g.CanIncreaseDeltaX() || g.CanDecreaseDeltaX());
    SetTimeCursorType(1);
    // Type 1 has a delta, so the refusal can come only from UsesDeltaX.
    g.deltaKeys = false;
    EXPECT_FALSE(g.CanIncreaseDeltaX() || g.CanDecreaseDeltaX());
}

// Columns of the plot that hold the colour.
int ColumnsWith(TestDynamic& g, plat::Color colour) {
    const plat::Rect p = g.area.PlotRect();
    int n = 0;
    for (int x = p.left; x < p.right; ++x)
        for (int y = p.top; y < p.bottom; ++y)
            if (g.MemDc().GetPixel(x, y) == colour) {
                // Leaving the column at its first hit counts it once, however many of its pixels
                // have the colour.
                ++n;
                break;
            }
    return n;
}

TEST_F(GraphDynamicTest, TimeCursorReadoutsAndLines) {
    const plat::Color cursor = GuiResources::Global().colCursor;
    TestDynamic g;
    Store(100, 25.0);
    g.draw = [](TestDynamic& d) {
        d.area.axisY.SetRange(-5, 5);
        // The 2.5 and 4.5 are the totals printed as totRMS and tot0P. Type 2 prints values worked
        // out between the cursors instead.
        d.DrawTimeCursor(&d.area, d.Buffer()->GetData(), 2.5, 4.5, "Y");
    };
    Open(g);
    struct Case {
        int type, cursor, delta;
        const char* readout;
    };
    // At a step of 1 the delta of 10 gives f = 1 / 10. Type 2 takes samples 12 to 22, both ends
    // included: a full cycle adds 82.5 to the sum of squares and the eleventh sample, -2.5, adds
    // 6.25, which makes 88.75.
    const Case cases[] = {
        {0, 12, 0, "t=12; Y=-2.5; totRMS=2.5; tot0P=4.5"},
        {1, 12, 10, "t=12; d=10; f=0.1Hz; Y=-2.5; totRMS=2.5; tot0P=4.5"},
        {2, 12, 10, "t=12; d=10; f=0.1Hz; Y=-2.5; RMS=2.84; 0P=4.5"},  // sqrt(88.75 / 11)
    };
    g.area.axisX.SetUnitFactor(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetTimeCursorType(c.type);
        SetWindow(0, 99, c.cursor, c.delta);
        buffer->Window().step = 1.0;
        g.Redraw();
        EXPECT_EQ(g.ReadoutText(), c.readout);
        const int px = g.area.axisX.BasePixelMap().ApplyToPixel(c.cursor);
        // Near the top edge only the upright line can give this colour, because the level of -2.5
        // lies in the lower half of the plot.
        EXPECT_EQ(g.MemDc().GetPixel(px, g.area.PlotRect().top + 5), cursor);
    }
    // A cursor outside the valid range writes no read-out.
    g.Readout() = "old";
    // Index 120 is past the last sample, 99. The planted text must neither be replaced nor
    // cleared.
    SetWindow(0, 99, 120, 10);
    g.Redraw();
    EXPECT_EQ(g.ReadoutText(), "old");
}

TEST_F(GraphDynamicTest, PeriodicDeltaStartsAtOneRevolution) {
    TestDynamic g;
    Store(100, 25.0);
    g.draw = [](TestDynamic& d) { d.DrawTimeCursor(&d.area, d.Buffer()->GetData(), 1, 1, "Y"); };
    Open(g);
    SetTimeCursorType(1);
    // A delta of 0 stands for one not yet set. Drawing fills it in, so the redraw writes to the
    // window as well as to the screen.
    SetWindow(0, 99, 10, 0);
    g.Redraw();
    EXPECT_EQ(buffer->Window().width, buffer->GetSpeedLineIndex());
    // Without this check, two zeros would pass the comparison above.
    EXPECT_GT(buffer->Window().width, 0);
}

TEST_F(GraphDynamicTest, DeltaBeyondTheViewDrawsNoSecondLine) {
    const plat::Color cursor = GuiResources::Global().colCursor;
    TestDynamic g;
    Store(100, 25.0);
    g.draw = [](TestDynamic& d) {
        d.area.axisY.SetMode(Axe::kManual);
        d.area.axisY.SetRange(-5, 5);
        d.DrawTimeCursor(&d.area, d.Buffer()->GetData(), 1, 1, "Y");
    };
    Open(g);
    SetTimeCursorType(2);
    // The second cursor would be at 40 + 30 = 70. That is past the view's end at 49 but inside the
    // record, so the RMS between the cursors still exists while its line has no place.
    SetWindow(0, 49, 40, 30);
    g.Redraw();
    // The cursor column and the dotted RMS level line across the plot; the
    // second cursor lies beyond the view.
    EXPECT_NE(g.ReadoutText().find("RMS="), std::string::npos);
    const plat::Rect p = g.area.PlotRect();
    int fullColumns = 0, levelRows = 0;
    for (int x = p.left; x < p.right; ++x) {
        int n = 0;
        for (int y = p.top; y < p.bottom; ++y) n += g.MemDc().GetPixel(x, y) == cursor;
        // A level line adds only a few pixels to a column, so half the height tells an upright
        // line from it.
        if (n > (p.bottom - p.top) / 2) ++fullColumns;
    }
    for (int y = p.top; y < p.bottom; ++y) {
        int n = 0;
        for (int x = p.left; x < p.right; ++x) n += g.MemDc().GetPixel(x, y) == cursor;
        // A third of the width is enough, because a dotted line fills only part of its row.
        if (n > (p.right - p.left) / 3) ++levelRows;
    }
    EXPECT_EQ(fullColumns, 1);
    EXPECT_GE(levelRows, 2);  // the RMS line and the cross cursor's line
}

TEST_F(GraphDynamicTest, PeriodLinesNeedASpeed) {
    TestDynamic g;
    g.draw = [](TestDynamic& d) { d.DrawPeriodLines(&d.area, 1.0); };
    Store(100);
    Open(g);
    SetWindow(0, 99, 50);
    g.Redraw();
    const plat::Color fault = GuiResources::Global().colFaultFreqs;
    // If the fault colour were white, the background would match in each column, so another colour
    // is searched for.
    EXPECT_EQ(ColumnsWith(g, fault == kWhite ? 1 : fault), 0);
    // 25 Hz at a step of 1/1000 s: one line every 40 samples about the cursor.
    Store(100, 25.0);
    // One revolution at 25 Hz lasts 0.04 s, or 40 samples at this step. From the cursor at 50 the
    // neighbouring lines fall on 10 and 90.
    buffer->Window().step = 0.001;
    SetWindow(0, 99, 50);
    g.Redraw();
    const plat::Rect p = g.area.PlotRect();
    for (int index : {10, 90}) {
        const int px = g.area.axisX.BasePixelMap().ApplyToPixel(index);
        bool found = false;
        // Any colour but white counts, so neither the line's pattern nor its exact colour matters.
        for (int y = p.top; y < p.bottom && !found; ++y) found = g.MemDc().GetPixel(px, y) != kWhite;
        EXPECT_TRUE(found) << index;
    }
    // Index 30 is midway between the lines at 10 and 50, the farthest point from both.
    const int between = g.area.axisX.BasePixelMap().ApplyToPixel(30);
    bool empty = true;
    // The outermost rows are left out, so that a border there is not taken for a line.
    for (int y = p.top + 1; y < p.bottom - 1; ++y) empty = empty && g.MemDc().GetPixel(between, y) == kWhite;
    EXPECT_TRUE(empty);
}

} // namespace
