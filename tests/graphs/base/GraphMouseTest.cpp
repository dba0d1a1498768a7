// The mouse on a graph through a headless desktop: presses, drags and wheel
// notches reach the plot area under the press through the mouse view (moves
// and notches coalesced), picks move the cursor, the axis feedbacks turn a
// requested range into the buffer's index window; the key-driven cursor moves
// through a plot area; the live-trend span.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ProjectItem.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/TrendHistory.h"
#include "core/scales/Transform.h"
#include "graphs/axes/Axe.h"
#include "graphs/base/Graph.h"
#include "graphs/base/MouseViews.h"
#include "platform/gui/Messages.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/TempDir.h"
#include "ui/utils/WindowHelpers.h"

using namespace k2200;

namespace {

// A plot area that records what the mouse view asks of it and picks the
// index (and trace time) it is told to.
class RecordingArea final : public SignalWindow2D {
public:
    // The calls are kept as text in the order they come, so one comparison checks order, arguments
    // and number.
    std::vector<std::string> calls;
    // A negative index stands for a miss. It is still written to the caller's variable, and only
    // the return value tells the two apart.
    int pickIndex = -1;
    // A negative time with a valid index stands for a hit that has no time.
    double pickSeconds = -1;
    void SavePanOrigin() override { calls.push_back("origin"); }
    void PanBy(int x0, int y0, int x, int y) override {
        calls.push_back("pan " + std::to_string(x0) + "," + std::to_string(y0) + ">" + std::to_string(x) + "," +
                        std::to_string(y));
    }
    void ZoomAt(int x, int y, double factor, bool zx, bool zy) override {
        char text[64];
        // The factor is cut to four decimals so that 1 / 1.2 compares as 0.8333. The last two
        // digits are the flags for x and y.
        std::snprintf(text, sizeof text, "zoom %d,%d %.4f %d%d", x, y, factor, zx, zy);
        calls.push_back(text);
    }
    bool FindCursorIndex(plat::Point, int& index) const override {
        index = pickIndex;
        return pickIndex >= 0;
    }
    bool FindTraceCursorIndex(plat::Point, int& index, double& seconds) const override {
        index = pickIndex;
        seconds = pickSeconds;
        return pickIndex >= 0;
    }
};

class MouseGraph : public CGraph {
public:
    // The capabilities are plain switches, all on at the start. The one for the cursor answers for
    // both directions.
    bool shift = true, zoom = true, cursor = true;
    RecordingArea left, right;
    SignalWindowPlain keyArea;
    bool useKeyArea = false;
    bool CanShiftLeft() override { return shift; }
    bool CanZoomInX() override { return zoom; }
    bool CanMoveCursorRight() override { return cursor; }
    bool CanMoveCursorLeft() override { return cursor; }
    // Without the key area the graph has no signal window. The mouse tests reach the two recording
    // areas through the mouse view instead.
    SignalWindowDynamic* GetSignalWindow() override { return useKeyArea ? &keyArea : nullptr; }
    // A trend plot for the host's time steps.
    SignalWindowPlain trendArea;
    bool useTrendArea = false;
    SignalWindowDynamic* GetTrendPlotArea() override { return useTrendArea ? &trendArea : nullptr; }
    void LayoutPlotAreas(int l, int r, int t, int b, int) override {
        // The areas meet at the middle without a gap. On a graph 400 wide, x = 50 falls in the
        // left one and x = 300 in the right one.
        const int mid = (l + r) / 2;
        left.SetRect({l, t, mid, b}, 1, true);
        right.SetRect({mid, t, r, b}, 1, true);
    }
    void DrawGraph() override { ++drawn; }
    int drawn = 0;
};

// Records the messages a window gets.
struct Recorder : plat::Window {
    std::vector<std::pair<std::uint32_t, plat::WParam>> got;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        // Only messages from WM_APP upwards are kept, which leaves out the system's own. They are
        // passed on either way, so the window behaves as usual.
        if (msg >= plat::WM_APP) got.push_back({msg, wp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int Count(std::uint32_t msg) const {
        int n = 0;
        for (auto& m : got) n += m.first == msg;
        return n;
    }
};

class GraphMouseTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The history position is global. It is reset before and after the test, so that neither
        // an earlier test nor this one leaves a time behind.
        HistoryPosition::Global().Reset();
        MakeDesktop({400, 300});
        ASSERT_TRUE(main.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
        // The tests count the view-changed messages on this window, so it has to be registered
        // before a graph sends one.
        utils::SetMainWindow(&main);
        ASSERT_TRUE(parent.Create(&main, {0, 0, 400, 300}, plat::WS_CHILD | plat::WS_VISIBLE));
        buffer = graphtest::MakeBuffer(DataType::Time, 5);
        // No record is stored here. The flag and the window of 1000 samples are set by hand, and
        // tests that need sample values allocate them.
        buffer->hasData = true;
        IndexWindow& w = buffer->Window();
        w.count = 1000;
        w.min = 0;
        w.max = 999;
        w.first = 0;
        w.last = 999;
        w.cursor = 500;
    }
    void TearDown() override {
        // The window is a member of this fixture and goes away with it, so the global pointer to
        // it is cleared first.
        utils::SetMainWindow(nullptr);
        InstrumentGlobals::Global().cursorType = savedCursorType;
        HistoryPosition::Global().Reset();
        WidgetTest::TearDown();
    }
    // A graph over the whole parent with a dynamics view of its two areas.
    void Make(MouseGraph& g, bool active) {
        ASSERT_TRUE(g.Create(&parent, buffer.get()));
        g.Place({0, 0, 400, 300}, 2);
        g.SetShown(active, active);
        auto view = std::make_unique<ViewDynamics>(*buffer);
        // The view gets pointers to areas inside the graph, while the graph takes over the view.
        // The areas are added before the move, since the local pointer is empty afterwards.
        view->AddPlotArea(&g.left);
        view->AddPlotArea(&g.right);
        g.SetMouseView(std::move(view));
    }

    Recorder main, parent;
    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
    // Read when the fixture is built, before a test can change the setting, and put back in
    // TearDown.
    int savedCursorType = InstrumentGlobals::Global().cursorType;
};

TEST_F(GraphMouseTest, ViewRoutesToTheAreaUnderThePress) {
    RecordingArea a, b;
    a.SetRect({0, 0, 100, 100}, 1, true);
    b.SetRect({100, 0, 200, 100}, 1, true);
    ViewDynamics view(*buffer);
    view.AddPlotArea(&a);
    view.AddPlotArea(&b);
    struct Case {
        int x, y;
        bool found;
        const RecordingArea* area;
    };
    // The right and bottom edges do not belong to an area: x = 99 is in the first, 100 already in
    // the second, and x = 200 or y = 100 in neither.
    const Case cases[] = {
        {0, 0, true, &a}, {99, 99, true, &a}, {100, 0, true, &b}, {199, 50, true, &b},
        {200, 50, false, nullptr}, {50, 100, false, nullptr}, {-1, -1, false, nullptr},
    };
    for (const Case& c : cases) {
        a.calls.clear();
        b.calls.clear();
        EXPECT_EQ(view.OnButtonDown(c.x, c.y), c.found) << c.x << "," << c.y;
        // The drag and the wheel get the press point too, so whether an area is found depends on
        // the same point in all three calls.
        EXPECT_EQ(view.OnDrag(c.x, c.y, c.x + 5, c.y + 1), c.found);
        EXPECT_EQ(view.OnWheel(c.x, c.y, 1.2, true, false), c.found);
        const size_t calls = a.calls.size() + b.calls.size();
        // A hit gives one entry each for the press, the pan and the zoom.
        EXPECT_EQ(calls, c.found ? 3u : 0u);
        if (c.area) {
            EXPECT_EQ(c.area->calls[0], "origin");
        }
    }
}

TEST_F(GraphMouseTest, DragMovesAreCoalescedAndTellTheMainWindow) {
    MouseGraph g;
    Make(g, true);
    // The messages from creating and showing the graph are worked off first, so the counts below
    // hold only what the mouse causes.
    desktop->PumpMessages();
    main.got.clear();
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 60}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    EXPECT_EQ(g.left.calls, (std::vector<std::string>{"origin"}));
    g.left.calls.clear();
    const int drawn = g.drawn;
    // Three moves before the queue runs: one pan to the newest point.
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {60, 60}, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {70, 62}, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {80, 64}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    // The pan runs from the press point, not from the move before. That is why the moves in
    // between can be dropped without losing any distance.
    EXPECT_EQ(g.left.calls, (std::vector<std::string>{"pan 50,60>80,64"}));
    EXPECT_EQ(g.drawn, drawn + 1);
    EXPECT_EQ(main.Count(CGraph::kMsgViewChanged), 1);
    // Moves without the button do nothing.
    desktop->InjectMouse(plat::WM_LBUTTONUP, {80, 64});
    // This move carries no button flag and comes after the release, so the pan list keeps its
    // single entry.
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {90, 64});
    desktop->PumpMessages();
    EXPECT_EQ(g.left.calls.size(), 1u);
    EXPECT_TRUE(g.right.calls.empty());

    // A graph that cannot shift picks along the drag instead.
    g.shift = false;
    g.left.pickIndex = 321;
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 60}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    // The index changes between press and move. A cursor at 345 therefore comes from the move, not
    // from the press at 321.
    g.left.pickIndex = 345;
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {55, 60}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    EXPECT_EQ(buffer->Window().cursor, 345);
    desktop->InjectMouse(plat::WM_LBUTTONUP, {55, 60});
    desktop->PumpMessages();
}

TEST_F(GraphMouseTest, PressOutsideEveryAreaMovesNothing) {
    MouseGraph g;
    Make(g, true);
    // Without data the press starts no drag either.
    buffer->hasData = false;
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 60}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    // Not even the pan origin is saved, so the press never reached the area.
    EXPECT_TRUE(g.left.calls.empty());
    buffer->hasData = true;
    // The release ends the first press, so the next part starts with no button held.
    desktop->InjectMouse(plat::WM_LBUTTONUP, {50, 60});
    // The frame row above the plot areas.
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 1}, plat::MK_LBUTTON);
    // The move ends inside the left area but still pans nothing: the place of the press decides,
    // not where the mouse goes later.
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {90, 40}, plat::MK_LBUTTON);
    desktop->PumpMessages();
    EXPECT_TRUE(g.left.calls.empty());
    EXPECT_EQ(main.Count(CGraph::kMsgViewChanged), 0);
    desktop->InjectMouse(plat::WM_LBUTTONUP, {90, 40});
    desktop->PumpMessages();
}

TEST_F(GraphMouseTest, WheelNotchesZoomAboutThePointer) {
    MouseGraph g;
    Make(g, true);
    desktop->PumpMessages();
    // A full notch is 120 and zooms by 1.2. A notch back zooms by 1 / 1.2, so the two cancel out.
    desktop->InjectWheel(120, {300, 150});
    desktop->PumpMessages();
    desktop->InjectWheel(-120, {300, 150});
    // The queue has not run since the last notch, so both become one zoom: the amounts add up to
    // -120 and the newer pointer position, x = 310, is used.
    desktop->InjectWheel(0, {310, 150}); // coalesced with the one before
    desktop->PumpMessages();
    EXPECT_EQ(g.right.calls, (std::vector<std::string>{"zoom 300,150 1.2000 11", "zoom 310,150 0.8333 11"}));
    // Three wheel events ran as two zooms, and each zoom tells the main window once.
    EXPECT_EQ(main.Count(CGraph::kMsgViewChanged), 2);
    // Without the zoom capability nothing happens.
    g.zoom = false;
    desktop->InjectWheel(120, {300, 150});
    desktop->PumpMessages();
    EXPECT_EQ(g.right.calls.size(), 2u);
}

TEST_F(GraphMouseTest, ClickPicksOnTheSelectedGraphOnly) {
    MouseGraph g;
    // Neither shown as active nor selected, so the first click must not move the cursor.
    Make(g, false);
    std::vector<int> heard;
    // The listener notes the cursor at the time of its call, which shows that the cursor has moved
    // before the listeners hear of it.
    g.AddViewListener([&](CGraph&) { heard.push_back(buffer->Window().cursor); });
    g.left.pickIndex = 120;
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 60}, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, {50, 60});
    desktop->PumpMessages();
    EXPECT_EQ(buffer->Window().cursor, 500);
    // Instead of picking, the press asks the parent to select this graph.
    EXPECT_EQ(parent.Count(CGraph::kMsgSelectGraph), 1);
    // A standalone graph picks whether selected or not.
    g.standalone = true;
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 60}, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, {50, 60});
    desktop->PumpMessages();
    EXPECT_EQ(buffer->Window().cursor, 120);
    // A single entry proves that the first click, which picked nothing, told no listener either.
    EXPECT_EQ(heard, (std::vector<int>{120}));
    // Nothing under the point: no pick, no listener.
    g.left.pickIndex = -1;
    EXPECT_FALSE(g.ClickAt(50, 60));
    EXPECT_EQ(heard.size(), 1u);
    // A pick outside the view brings the view to it.
    buffer->Window().first = 0;
    buffer->Window().last = 99;
    // Index 700 lies far outside the view of 0 to 99.
    g.left.pickIndex = 700;
    EXPECT_TRUE(g.ClickAt(50, 60));
    EXPECT_EQ(buffer->Window().cursor, 700);
    EXPECT_LE(buffer->Window().first, 700);
    EXPECT_GE(buffer->Window().last, 700);
    // The view is shifted and keeps its width, so a pick does not change the zoom.
    EXPECT_EQ(buffer->Window().last - buffer->Window().first, 99);
}

TEST_F(GraphMouseTest, TracePicksRequestTheirTimeFromTheParent) {
    MouseGraph g;
    ASSERT_TRUE(g.Create(&parent, buffer.get()));
    // Times count in units of 100 ns. The trace time of 2.5 s is 25,000,000 of them, added to this
    // first time to give the 1,025,000,000 requested.
    HistoryPosition::Global().first = 1'000'000'000;
    RecordingArea area;
    area.SetRect({0, 0, 100, 100}, 1, true);
    ViewCombined view(*buffer, g);
    view.AddPlotArea(&area);
    area.pickIndex = 40;
    area.pickSeconds = 2.5;
    EXPECT_TRUE(view.SelectAt({10, 10}));
    EXPECT_EQ(buffer->Window().cursor, 40);
    EXPECT_EQ(HistoryPosition::Global().requested, 1'025'000'000);
    EXPECT_EQ(parent.Count(kMsgHistoryTimeRequested), 1);
    // A hit without a time moves the cursor only.
    area.pickIndex = 41;
    area.pickSeconds = -1;
    // The call still reports a hit. The time decides only whether the parent is asked, so its
    // message count stays at one.
    EXPECT_TRUE(view.SelectAt({10, 10}));
    EXPECT_EQ(buffer->Window().cursor, 41);
    EXPECT_EQ(parent.Count(kMsgHistoryTimeRequested), 1);

    // Trends without a stored history pick nothing and ask for nothing.
    ViewTrends trends(*buffer, g);
    trends.AddPlotArea(&area);
    // The area would still report a hit at index 41, so the refusal comes from the trend view
    // itself.
    EXPECT_FALSE(trends.SelectAt({10, 10}));
    EXPECT_EQ(parent.Count(kMsgHistoryTimeRequested), 1);
}

TEST_F(GraphMouseTest, AbscissaFeedbackSetsTheIndexWindow) {
    SignalWindowPlain area;
    area.SetRect({0, 0, 300, 200}, 1, true);
    area.axisX.SetIndexRange(0, 999);
    AxeFeedbackAbscissa feedback;
    IndexWindow& w = buffer->Window();
    // The feedback works on the buffer's own window, so a requested range can be read from w right
    // away.
    feedback.SetWindow(&w, false);
    // The empty entry is dropped, which leaves one axis.
    feedback.SetAxes({&area.axisX, nullptr});
    ASSERT_EQ(feedback.Axes().size(), 1u);
    struct Case {
        double from, to;
        int first, last;
    };
    // A range that runs over one end is shifted as a whole: -50 to 49 is 99 wide and becomes 0 to
    // 99. The last row is wider than the record, so both ends are cut instead.
    const Case cases[] = {
        {100.4, 199.6, 100, 200}, // rounded to the nearest index
        {-50, 49, 0, 99},         // moved inside keeping the width
        {950, 1049, 900, 999},
        {-10, 2000, 0, 999},
    };
    for (const Case& c : cases) {
        feedback.RequestRange(area.axisX, c.from, c.to);
        EXPECT_EQ(w.first, c.first) << c.from;
        EXPECT_EQ(w.last, c.last) << c.from;
    }
    // A drag on the axis goes through the feedback: the content follows the
    // mouse, so dragging right shows earlier samples.
    w.first = 400;
    w.last = 599;
    // The axis is set to the same range as the window before the drag begins, since the drag
    // starts from what the axis shows.
    area.axisX.SetRange(400, 599);
    area.axisX.BeginDrag();
    const int x0 = (area.axisX.PixelStart() + area.axisX.PixelEnd()) / 2;
    area.axisX.Drag(x0, x0 + 20);
    EXPECT_LT(w.first, 400);
    // Dragging only shifts the view: 599 - 400 = 199 stays the distance between its ends.
    EXPECT_EQ(w.last - w.first, 199);
}

TEST_F(GraphMouseTest, KeyCursorMovesThroughThePlotArea) {
    MouseGraph g;
    ASSERT_TRUE(g.Create(&parent, buffer.get()));
    g.useKeyArea = true;
    g.keyArea.SetHasAxisMargin(false);
    // The width is built from the style's margin, so the axis is 250 pixels long whatever that
    // margin is.
    g.keyArea.SetRect({0, 0, 250 + GraphStyle::Default().metrics.rightMargin * 2, 100}, 1, true);
    g.keyArea.axisX.SetIndexRange(0, 999);
    const int pixels = std::abs(g.keyArea.axisX.PixelEnd() - g.keyArea.axisX.PixelStart());
    // The steps in the table rest on this length. If it were different, their numbers would mean
    // nothing.
    ASSERT_EQ(pixels, 250);
    // By step: one sample for the first ten repeats, then one pixel's worth
    // (999 samples between the view's ends over 250 pixels: 3) more every
    // five repeats.
    InstrumentGlobals::Global().cursorType = 0;
    struct Case {
        int repeat, right, left;
    };
    // The 999 / 250 = 3.996 samples of a pixel are cut to 3. At 24 repeats, 24 / 5 gives 4, one of
    // which belongs to the slow start, so the step is 3 * 3 = 9 and the cursor lands on 509 or
    // 491.
    const Case cases[] = {{0, 501, 499}, {9, 501, 499}, {10, 503, 497}, {15, 506, 494}, {24, 509, 491}};
    for (const Case& c : cases) {
        buffer->Window().cursor = 500;
        g.CursorRightCommand(c.repeat);
        EXPECT_EQ(buffer->Window().cursor, c.right) << c.repeat;
        buffer->Window().cursor = 500;
        g.CursorLeftCommand(c.repeat);
        EXPECT_EQ(buffer->Window().cursor, c.left) << c.repeat;
    }
    // By peak: the next pixel column, on its largest value.
    InstrumentGlobals::Global().cursorType = 1;
    buffer->Allocate(1000);
    // With equal values no sample stands out, so the first move shows only where the next column
    // is.
    for (int i = 0; i < 1000; ++i) buffer->GetData()[i] = 0;
    buffer->Window().cursor = 500;
    g.CursorRightCommand(0);
    const int next = buffer->Window().cursor;
    EXPECT_GT(next, 500);
    // A column holds about four samples, so the next one has to be within eight.
    EXPECT_LE(next, 508);
    // The last sample of that column gets the peak.
    const Transform& map = g.keyArea.axisX.BasePixelMap();
    int peak = next;
    while (peak + 1 < 1000 && map.ApplyToPixel(peak + 1) == map.ApplyToPixel(next)) ++peak;
    // The column needs more than one sample. Otherwise landing on the peak would look the same as
    // landing on the column.
    ASSERT_GT(peak, next);
    // The cursor starts at 500 again and must now stop on this sample instead of the one found
    // before.
    buffer->GetData()[peak] = 9;
    buffer->Window().cursor = 500;
    g.CursorRightCommand(0);
    EXPECT_EQ(buffer->Window().cursor, peak);
    // Stops at the record's ends.
    buffer->Window().cursor = 999;
    // Thirty repeats ask for a large step, yet the cursor stays on the last sample and neither
    // passes it nor wraps around.
    g.CursorRightCommand(30);
    EXPECT_EQ(buffer->Window().cursor, 999);
    buffer->Window().cursor = 0;
    g.CursorLeftCommand(30);
    EXPECT_EQ(buffer->Window().cursor, 0);
}

TEST_F(GraphMouseTest, TrendMinutesSetTheSpanAndForgetTheWindow) {
    LiveTrendWindow& w = LiveTrendWindow::Global();
    // The old range is set to values other than zero, so that forgetting it can be seen.
    w.from = 5;
    w.to = 9;
    w.fromSeconds = 1;
    w.toSeconds = 2;
    SetTrendMinutes(10);
    // Ten minutes are 600 s, or 6,000,000,000 units of 100 ns.
    EXPECT_EQ(w.span, 6'000'000'000);
    EXPECT_EQ(w.from, 0);
    EXPECT_EQ(w.to, 0);
    EXPECT_EQ(w.toSeconds, 0.0);
    SetTrendMinutes(0);
    EXPECT_EQ(w.span, 0);
}

TEST_F(GraphMouseTest, TimeStepsFindTheNextReadingFarEnoughAway) {
    // Declared first, so the folder is removed last, after the graph and the buffer that writes
    // into it are gone.
    testsupport::TempDir dir;
    auto readings = graphtest::MakeBuffer<DataBufferStatic>(DataType::Wideband, 8);
    ASSERT_TRUE(readings->OpenForAppend(dir.Path().string()));
    MouseGraph g;
    ASSERT_TRUE(g.Create(&parent, readings.get()));
    // The live trend has to exist before the records are stored, because the readings in it are
    // counted afterwards.
    g.PrepareTrend(100, 200);
    ASSERT_NE(readings->LiveTrend(), nullptr);
    constexpr plat::FileTime kT0 = 133'000'000'000'000'000, kStep = 100'000'000; // 10 s
    for (int r = 0; r < 5; ++r) {
        MeasHeader h;
        // The readings lie exactly 10 s apart, so reading r can be told by its time alone.
        h.timeStamp = h.startTime = kT0 + r * kStep;
        h.valueCount = 1;
        ASSERT_TRUE(readings->StoreRecord(h, true, false));
    }
    const TrendHistory& trend = *readings->LiveTrend();
    ASSERT_EQ(trend.Count(), 5u);
    plat::FileTime t = 0;
    HistoryPosition::Global().current = kT0 + 2 * kStep;
    EXPECT_FALSE(g.GetNextReadingTime(&t, 1)); // no trend plot
    g.useTrendArea = true;
    g.trendArea.SetRect({0, 0, 400, 200}, 1, true);
    // The axis runs from the first reading to the last, so neighbours are about a quarter of its
    // length apart.
    g.trendArea.axisX.SetRange(trend.SecondsAt(0), trend.SecondsAt(4));
    const Transform& map = g.trendArea.axisX.BasePixelMap();
    const int perReading = map.ApplyToPixel(trend.SecondsAt(1)) - map.ApplyToPixel(trend.SecondsAt(0));
    // The gap must be clearly wider than the 3 pixels added below. A minimum of perReading + 3
    // then rules out the neighbour but not the reading after it.
    ASSERT_GT(perReading, 10); // readings about perReading pixels apart (rounded)
    struct Case {
        plat::FileTime cursor;
        int minPixels;
        bool next;
        bool found;
        int reading;
    };
    // From reading 2, a minimum of one pixel finds 3 or 1, and the wider one finds 4 or 0. Five
    // units before reading 2 is far less than a pixel, yet that reading still counts as the next
    // one.
    const Case cases[] = {
        {kT0 + 2 * kStep, 1, true, true, 3},
        {kT0 + 2 * kStep, perReading + 3, true, true, 4},
        {kT0 + 2 * kStep, 1, false, true, 1},
        {kT0 + 2 * kStep, perReading + 3, false, true, 0},
        {kT0 + 2 * kStep - 5, 1, true, true, 2},  // between readings: the next one
        {kT0 + 2 * kStep - 5, 1, false, true, 1}, // and the one before
        {kT0 + 4 * kStep, 1, true, false, 0},     // nothing after the last
        {kT0, 1, false, false, 0},
        {kT0 - 5, 1, true, true, 0}, // before the first: the first
    };
    for (const Case& c : cases) {
        HistoryPosition::Global().current = c.cursor;
        // The time is cleared for each row, so a result left from the row before cannot pass.
        t = 0;
        const bool found = c.next ? g.GetNextReadingTime(&t, c.minPixels) : g.GetPreviousReadingTime(&t, c.minPixels);
        EXPECT_EQ(found, c.found) << (c.cursor - kT0) << " " << c.minPixels << " " << c.next;
        // Where nothing is expected, the reading number in the row has no meaning and is not
        // compared.
        if (c.found) {
            EXPECT_EQ(t, kT0 + c.reading * kStep) << (c.cursor - kT0) << " " << c.next;
        }
    }
    // The file is closed here, before the folder that holds it is removed at the end of the test.
    readings->Close();
}

} // namespace
