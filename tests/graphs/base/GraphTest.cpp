// The graph base on a headless desktop: layout of the frame, title row and plot
// area, the redraw cycle, placing and the title texts, the command objects, the
// capability tree, navigation on the buffer's index window as tables of command
// sequences, and the messages a click sends to the parent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ProjectItem.h"
#include "graphs/base/Graph.h"
#include "platform/gui/Messages.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "core/envelope/SignalFileReader.h"
#include "system/utils/UserPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TitleTexts.h"

using namespace k2200;

namespace {

constexpr plat::Color kCurve = plat::RGB(200, 30, 30);

// A kind that answers its capabilities from flags and paints its plot
// rectangle in one colour.
class TestGraph : public CGraph {
public:
    // The defaults let the navigation commands on x act and keep y zoom off. With useArea off the
    // graph reports no plot area, which makes a key press move by one sample.
    bool cursor = true, zoomX = true, shiftX = true, zoomY = false, useArea = false;
    // Call counters. Tests compare them with a value taken beforehand where placing the graph may
    // already have drawn or updated.
    int drawn = 0, updates = 0, zoomsY = 0, endInitial = 0;
    plat::Rect laidOut{};
    int laidOutTitle = 0;
    SignalWindowPlain area;

    bool CanMoveCursorRight() override { return cursor; }
    bool CanMoveCursorLeft() override { return cursor; }
    bool CanZoomInX() override { return zoomX; }
    bool CanZoomOutX() override { return zoomX; }
    bool CanShiftLeft() override { return shiftX; }
    bool CanShiftRight() override { return shiftX; }
    bool CanZoomInY() override { return zoomY; }
    void ZoomInY() override { ++zoomsY; }
    void EndInitialView(bool) override { ++endInitial; }
    SignalWindowDynamic* GetSignalWindow() override { return useArea ? &area : nullptr; }
    // A time signal beside the main view, for the spectral-window edits.
    bool timeView = false;
    IndexWindow timeWindow;
    SignalWindowPlain timeArea;
    bool UsesTimeView() override { return timeView; }
    // The time window and its plot area are handed out together or not at all, following the same
    // flag as UsesTimeView.
    IndexWindow* GetTimeSampleWindow() override { return timeView ? &timeWindow : nullptr; }
    SignalWindowDynamic* GetTimePlotArea() override { return timeView ? &timeArea : nullptr; }
    // A time record of max + 1 samples, its first 101 shown on 400 pixels.
    void ShowTimeView(int max) {
        // The argument is the last index, not the count: 100 gives 101 samples. The 100 steps
        // shown on some 400 pixels are less than one sample a pixel, so the edit tests can expect
        // one sample a press.
        timeView = true;
        timeWindow.min = 0;
        timeWindow.max = max;
        timeWindow.first = 0;
        timeWindow.last = 100;
        timeArea.SetRect({0, 0, 400, 100}, 1, true);
    }
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleH) override {
        // Keeps the rectangle the base computed, so that the layout test can compare it with
        // PlotRect, and passes it to the plot area unchanged.
        laidOut = {left, top, right, bottom};
        laidOutTitle = titleH;
        area.SetRect(laidOut, 1, true);
    }
    void UpdateFromData() override { ++updates; }
    void DrawGraph() override {
        ++drawn;
        // Fills the plot with a colour of its own, so a single screen pixel tells whether this
        // method ran.
        MemDc().FillRect(area.PlotRect(), kCurve);
    }
    using CGraph::View;
};

class GraphTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer(DataType::Time, 12);
    }
    void TearDown() override {
        // The repeat count is global to the process; clearing it keeps a held key from one test
        // out of the step sizes of the next.
        KeyPanel::RepeatCount = 0;
        GraphFixture::TearDown();
    }
    // An index window over count samples, all shown.
    void SetWindow(int count, int first, int last, int cursor) {
        // Writes the buffer's window directly, so call it after Create or SetBuffer: attaching a
        // buffer leaves the window with a count of zero.
        IndexWindow& w = buffer->Window();
        w.count = count;
        w.min = 0;
        // Indices are inclusive: 100 samples run from 0 to 99, and a view from first to last shows
        // last - first + 1 of them.
        w.max = count - 1;
        w.first = first;
        w.last = last;
        w.cursor = cursor;
    }

    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
};

TEST_F(GraphTest, LayoutOfFrameTitleAndPlot) {
    struct Case {
        bool frame, title;
        int rightMargin, topMargin;
        int left, right, top;
    };
    // The frame takes a border of 3 pixels, and a margin counts only where it is larger: at width
    // 200 a right margin of 10 gives 200 - 10 = 190, one of 2 still gives 197. Without a frame the
    // border is 0 and the margin applies in full, 200 - 4 = 196.
    const Case cases[] = {
        {true, true, 0, 0, 3, 197, 3},   // margins below 3 change nothing
        {true, true, 2, 2, 3, 197, 3},
        {true, true, 10, 8, 3, 190, 8},  // above 3 they replace the border
        {false, true, 0, 0, 0, 200, 0},
        {false, false, 4, 6, 0, 196, 6},
    };
    for (const Case& c : cases) {
        TestGraph g;
        // The flags and margins are set before MoveWindow, whose resize produces the layout
        // checked below.
        g.frameShown = c.frame;
        g.titleShown = c.title;
        g.rightMargin = c.rightMargin;
        g.topMargin = c.topMargin;
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        g.MoveWindow({0, 0, 200, 120});
        // No case has a bottom margin, so the lower edge depends on the frame alone: 120 - 3 or
        // 120.
        const int bottom = c.frame ? 117 : 120;
        EXPECT_GT(g.TitleHeight(), 4);
        // Without a title the row is a rectangle of zero height at the top, not an all-zero one,
        // and the plot starts at the same y.
        EXPECT_EQ(g.TitleRect(), (plat::Rect{c.left, c.top, c.right, c.title ? c.top + g.TitleHeight() : c.top}));
        const int plotTop = c.title ? c.top + g.TitleHeight() : c.top;
        EXPECT_EQ(g.PlotRect(), (plat::Rect{c.left, plotTop, c.right, bottom}));
        EXPECT_EQ(g.laidOut, g.PlotRect());
        // The title height is handed on even without a title row.
        EXPECT_EQ(g.laidOutTitle, g.TitleHeight());
        EXPECT_EQ(g.PlotArea().OuterRect(), g.PlotRect());
    }
}

// Size alone does not make a graph paint: MoveWindow and Refresh leave the draw counter at zero
// until Place has given it a position, and Hide takes that right away again.
TEST_F(GraphTest, NothingIsPaintedUntilPlaced) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    // The id is the number the fixture gave to MakeBuffer.
    EXPECT_EQ(g.GetId(), 12);
    EXPECT_EQ(buffer->Window().count, 0);
    buffer->hasData = true;
    g.MoveWindow({0, 0, 200, 120});
    EXPECT_EQ(g.drawn, 0);
    g.Refresh();
    EXPECT_EQ(g.drawn, 0);

    g.Place({10, 20, 210, 140}, 2);
    EXPECT_TRUE(g.IsPlaced());
    g.Refresh();
    // Positions count from 0 but are shown from 1, with a trailing space.
    EXPECT_EQ(g.PositionText(), "3 ");
    // A lower bound only, since placing may paint once before the refresh does.
    EXPECT_GE(g.drawn, 1);
    EXPECT_FALSE(buffer->newData);
    desktop->Compose();
    const plat::Rect p = g.area.PlotRect();
    // The plot rectangle is relative to the graph's window, so the window's place on the desktop,
    // 10 and 20, is added to reach the screen pixel.
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(10 + (p.left + p.right) / 2, 20 + (p.top + p.bottom) / 2), kCurve);

    g.Hide(2);
    EXPECT_FALSE(g.IsPlaced());
    const int before = g.drawn;
    g.Refresh();
    EXPECT_EQ(g.drawn, before);
}

TEST_F(GraphTest, RefreshTakesNewDataAndWaitsForData) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 200, 120}, 0);
    buffer->hasData = false;
    g.waitForData = true;
    // Counted from here because Place may already have drawn.
    const int drawn = g.drawn;
    g.Refresh();
    EXPECT_EQ(g.drawn, drawn); // an empty frame only
    buffer->hasData = true;
    buffer->newData = true;
    const int updates = g.updates;
    // New data costs exactly one update and one drawing, and the flag is cleared with it. The
    // repeat further down finds the flag cleared and leaves the update counter alone.
    g.RedrawIfPlaced(true, false);
    EXPECT_EQ(g.updates, updates + 1);
    EXPECT_EQ(g.drawn, drawn + 1);
    EXPECT_FALSE(buffer->newData);
    // Without new data the redraw does not recompute.
    g.RedrawIfPlaced(true, false);
    EXPECT_EQ(g.updates, updates + 1);
}

TEST_F(GraphTest, CustomTitleReplacesThePosition) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.SetCustomTitle("Pump A");
    g.Place({0, 0, 200, 120}, 4);
    EXPECT_EQ(g.PositionText(), "Pump A");
}

TEST_F(GraphTest, TemporaryMessageEndsOnItsTimer) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 200, 120}, 0);
    g.ShowTemporaryMessage("ref.txt", 2000);
    EXPECT_EQ(g.TemporaryMessage(), "ref.txt");
    // Hidden meanwhile: the timer still clears the message.
    g.Hide(0);
    // One millisecond short of the 2000 asked for, the message must still stand; the next advance
    // brings the clock to 2001. The timer fires only when the messages are pumped.
    backend->AdvanceClock(1999);
    desktop->PumpMessages();
    EXPECT_EQ(g.TemporaryMessage(), "ref.txt");
    backend->AdvanceClock(2);
    desktop->PumpMessages();
    EXPECT_EQ(g.TemporaryMessage(), "");
}

TEST_F(GraphTest, AveragesAndMeasuringTimeTexts) {
    struct Case {
        uint32_t averages;
        bool standalone;
        const char* text;
    };
    // No averaging is stored as 0 or 1. Both read "1" in the normal view and nothing in a
    // standalone graph; from 2 on the number shows in either.
    const Case cases[] = {{0, false, "1"}, {1, false, "1"}, {0, true, ""}, {1, true, ""}, {2, true, "2"}, {7, false, "7"}};
    for (const Case& c : cases) {
        // The cell is changed as a copy and set back on the buffer before Create.
        DataCellTypeParam cell = buffer->CellParams();
        ASSERT_TRUE(cell.SetAvgNum(&c.averages));
        buffer->SetCellTypeParam(cell, false);
        TestGraph g;
        g.standalone = c.standalone;
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        EXPECT_EQ(g.AveragesTotalText(), c.text) << c.averages << " " << c.standalone;
    }
    // Hours appear from 3600 seconds on, so 3599 is 59:59. They are padded to two digits but not
    // limited to them: 360061 seconds are 100 hours and 61 seconds, 100:01:01.
    EXPECT_EQ(GraphDurationText(3599), "59:59");
    EXPECT_EQ(GraphDurationText(3600), "01:00:00");
    EXPECT_EQ(GraphDurationText(0), "00:00");
    EXPECT_EQ(GraphDurationText(100 * 3600 + 61), "100:01:01");
}

TEST_F(GraphTest, TitleUnitAndCurvePensFromTheCell) {
    const GuiResources& colours = GuiResources::Global();
    // The item is configured before the buffer is built from it, so the graph sees the final cell
    // at Create.
    auto bufferOf = [](DataType type, const std::function<void(k2200_item&)>& configure) {
        return graphtest::MakeBuffer(type, 21, configure);
    };
    {
        // A time signal of channel 6: one curve in the pens of 6 AND 3.
        auto b = bufferOf(DataType::Time, [](k2200_item& item) { *item.Cell().typeParam.GetChannel1() = 6; });
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, b.get()));
        EXPECT_EQ(g.MeasurementTitle(), ui::MeasTitleToText(b->CellParams(), true, false));
        EXPECT_FALSE(g.MeasurementTitle().empty());
        EXPECT_EQ(g.CurveChannels(), (std::vector<uint8_t>{6}));
        ASSERT_EQ(g.CurvePens().size(), 1u);
        // Channel pens start at entry 2 and repeat after four channels: 6 AND 3 is 2, hence entry
        // 2 + 2. Channel 1 below lands on entry 3.
        EXPECT_EQ(g.CurvePens()[0], &colours.signalColors[2 + 2]);
        EXPECT_FALSE(g.NoYUnit());
        EXPECT_EQ(g.YUnitText(), ui::UnitToText(&b->CellParams().GetUnitOrNone()));
        EXPECT_FALSE(g.YUnitText().empty());
        // The pens follow a changed channel at the next refresh.
        DataCellTypeParam cell = b->CellParams();
        *cell.GetChannel1() = 1;
        b->SetCellTypeParam(cell, false);
        g.Refresh();
        EXPECT_EQ(g.CurveChannels(), (std::vector<uint8_t>{1}));
        EXPECT_EQ(g.CurvePens()[0], &colours.signalColors[2 + 1]);
    }
    {
        // Two channels, two pens.
        auto b = bufferOf(DataType::Orbit, [](k2200_item& item) {
            *item.Cell().typeParam.GetChannel1() = 0;
            *item.Cell().typeParam.GetChannel2() = 3;
        });
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, b.get()));
        EXPECT_EQ(g.CurveChannels(), (std::vector<uint8_t>{0, 3}));
        // The pens come in the order of the channels: channel 0 gives entry 2, channel 3 gives
        // entry 5.
        EXPECT_EQ(g.CurvePens(), (std::vector<const SignalColor*>{&colours.signalColors[2], &colours.signalColors[5]}));
    }
    {
        // A speed draws in the general pens whatever its channel.
        auto b = bufferOf(DataType::Speed, [](k2200_item&) {});
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, b.get()));
        // Entry 0 lies before the channel entries, so no channel number can reach it.
        EXPECT_EQ(g.CurvePens(), (std::vector<const SignalColor*>{&colours.signalColors[0]}));
    }
    {
        // A hand-entered value is titled by the item's name; a cell without
        // a unit has no unit text, and keeps none when a unit comes later.
        auto b = bufferOf(DataType::Wideband, [](k2200_item& item) {
            item.Cell().typeParam.subtype = QR7_Subtype(DataCellTypeParam::kManualEntrySubtype);
            item.SetName("Gearbox oil", 0);
            Unit none;
            item.Cell().typeParam.SetUnit(&none);
        });
        ASSERT_TRUE(b->CellParams().IsManualEntry());
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, b.get()));
        EXPECT_EQ(g.MeasurementTitle(), "Gearbox oil");
        EXPECT_TRUE(g.NoYUnit());
        EXPECT_EQ(g.YUnitText(), "");
        DataCellTypeParam cell = b->CellParams();
        const Unit mm = Unit::Make(kUnitMeter, 3);
        ASSERT_TRUE(cell.SetUnit(&mm));
        // The cell now has a unit and the graph is refreshed, yet the text stays empty: NoYUnit
        // was settled when the graph was created.
        b->SetCellTypeParam(cell, false);
        g.Refresh();
        EXPECT_EQ(g.YUnitText(), "");
    }
    {
        // A density's x axis shows the measured values: their unit.
        auto b = bufferOf(DataType::Density, [](k2200_item& item) {
            item.Cell().typeParam.sourcetype = DataType::Spec;
        });
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, b.get()));
        // Checked first because the next line passes this pointer to the formatter.
        ASSERT_NE(b->CellParams().GetXUnit(), nullptr);
        EXPECT_EQ(g.GetXUnitText(), ui::UnitToText(b->CellParams().GetXUnit()));
        EXPECT_FALSE(g.GetXUnitText().empty());
    }
}

TEST_F(GraphTest, SchemeColoursPaintBackgroundAndFrame) {
    GuiResources light;
    // Choosing the scheme sets the colours, and BuildSchemeObjects then makes the drawing objects
    // from them, in this order. The dark one is simply a default-constructed object.
    light.SetLightScheme();
    light.BuildSchemeObjects();
    GuiResources dark;
    for (const GuiResources* scheme : {&light, &dark}) {
        TestGraph g;
        g.UseScheme(*scheme);
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        // Without data the plot keeps its background; otherwise the fill of DrawGraph would cover
        // the pixel read below.
        buffer->hasData = false;
        g.Place({0, 0, 200, 120}, 0);
        g.Refresh();
        desktop->Compose();
        const plat::Bitmap& screen = desktop->ScreenFrame();
        EXPECT_EQ(screen.GetPixel(100, 80), scheme->colBackground);
        // At x = 1 the pixel lies inside the 3-pixel border, so it shows the frame colour.
        EXPECT_EQ(screen.GetPixel(1, 60), scheme->colGraphNotSelected);
        // The new frame colour must reach the screen from this call alone, without a Refresh.
        g.SetShown(true, true);
        desktop->Compose();
        EXPECT_EQ(desktop->ScreenFrame().GetPixel(1, 60), scheme->colGraphSelected);
        g.Hide(0);
    }
}

TEST_F(GraphTest, TimeCursorShowsTheRecordStampedThere) {
    constexpr plat::FileTime kT0 = 133'000'000'000'000'000;
    testsupport::TempDir dir;
    ASSERT_TRUE(buffer->OpenForAppend(dir.Path().string()));
    for (int r = 0; r < 3; ++r) {
        buffer->Allocate(16);
        // The value names its origin, 100 x record + sample: 100 is the first sample of record 1,
        // and 215 the last sample of record 2.
        for (int i = 0; i < 16; ++i) buffer->GetData()[i] = 100 * r + i;
        MeasHeader h;
        // File time counts in units of 100 nanoseconds, so the records are one second apart.
        h.timeStamp = h.startTime = kT0 + 10'000'000 * r;
        h.valueCount = 16;
        ASSERT_TRUE(buffer->StoreRecord(h, true, false));
    }
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 200, 120}, 0);
    HistoryPosition& history = HistoryPosition::Global();

    history.current = kT0 + 10'000'000;
    const int drawn = g.drawn;
    // The result tells whether the graph entered or left the layout, not whether a record was
    // found. Here one is loaded and drawn, but the graph was shown before, so it is false.
    EXPECT_FALSE(g.UpdateToTime(true));
    EXPECT_TRUE(buffer->hasData);
    EXPECT_EQ(buffer->GetData()[0], 100.0);
    EXPECT_TRUE(g.TimeCursorMoved());
    EXPECT_GT(g.drawn, drawn);
    EXPECT_TRUE(g.IsPlaced());

    // Between readings: kept when asked to keep, else left out of the layout.
    history.current = kT0 + 5;
    EXPECT_FALSE(g.UpdateToTime(true));
    EXPECT_FALSE(g.HasNoRecord());
    // No record carries this stamp, so without the keep flag the graph gives up its place, a
    // change. The same call again changes nothing and returns false.
    EXPECT_TRUE(g.UpdateToTime(false));
    EXPECT_TRUE(g.HasNoRecord());
    EXPECT_FALSE(g.IsPlaced());
    EXPECT_FALSE(g.UpdateToTime(false)); // no change the second time
    history.current = kT0 + 20'000'000;
    // Record 2 is stamped exactly here; the graph comes back into the layout, which counts as a
    // change again.
    EXPECT_TRUE(g.UpdateToTime(false));
    EXPECT_FALSE(g.HasNoRecord());
    EXPECT_EQ(buffer->GetData()[15], 215.0);

    // A recording is never shown at a time.
    auto recording = graphtest::MakeBuffer(DataType::Record, 30);
    TestGraph r;
    ASSERT_TRUE(r.Create(&top, recording.get()));
    r.Place({0, 0, 200, 120}, 1);
    // The keep flag does not help a recording: it is taken out even with true.
    EXPECT_TRUE(r.UpdateToTime(true));
    EXPECT_TRUE(r.HasNoRecord());
    EXPECT_FALSE(r.IsPlaced());
    // The buffer belongs to the fixture and outlives the temporary directory, so its file is
    // closed before the directory goes.
    buffer->Close();
}

// Records the messages the graph shows instead of opening a dialog.
struct RecordingPrompt : utils::UserPrompt {
    std::vector<std::pair<std::string, std::string>> shown;
    void ShowMessage(const std::string& caption, const std::string& text) override { shown.push_back({caption, text}); }
};

TEST_F(GraphTest, ReferenceFilesShowTheirNameOrTheFailure) {
    testsupport::TempDir dir;
    std::string good = "x;lower;upper\n";
    for (int i = 0; i < 20; ++i) good += std::to_string(i) + ";-1;1\n";
    std::string bad = "x;lower;upper\n";
    for (int i = 0; i < 10; ++i) bad += std::to_string(i) + ";-1;1\n";
    bad += "10;oops;1\n"; // the twelfth line
    testsupport::WriteFile(dir.File("pump.txt"), good);
    testsupport::WriteFile(dir.File("broken.txt"), bad);

    RecordingPrompt prompt;
    // The prompt is installed for the whole process by address, and the object is a local; it has
    // to be taken out again before the test returns.
    utils::SetUserPrompt(&prompt);
    SignalView view("measured", nullptr);
    auto reader = std::make_unique<SignalFileReader>();
    reader->SetView(&view);
    reader->SetFiles({dir.File("pump.txt"), dir.File("broken.txt"), dir.File("missing.txt")});
    // The buffer takes ownership below. The raw pointer stays usable for as long as the buffer
    // holds this reader.
    SignalFileReader* r = reader.get();
    buffer->SetReferenceReader(std::move(reader));

    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get())); // loads the first file
    g.Place({0, 0, 200, 120}, 0);
    EXPECT_TRUE(r->IsLoaded());
    EXPECT_EQ(g.TemporaryMessage(), "pump.txt");
    EXPECT_TRUE(prompt.shown.empty());

    // The parse error names the file and the line, and no file name shows.
    g.ShowTemporaryMessage("", 0);
    g.Command(CGraph::kNextReference).Call();
    EXPECT_EQ(r->Current(), 1u);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Error while reading file (" + dir.File("broken.txt") + ")");
    const std::string& text = prompt.shown[0].second;
    // Needed before the next line: with a shorter text the subtraction would wrap around and
    // substr would throw.
    ASSERT_GE(text.size(), 10u);
    EXPECT_EQ(text.substr(text.size() - 10), " (line 12)");
    EXPECT_EQ(g.TemporaryMessage(), "");

    // A missing file: a message without a line; then back to the first.
    g.NextReferenceFile();
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[1].second.find("(line"), std::string::npos);
    // The index wraps from 2 to 0. The first file loads again and shows its name, and no further
    // message is added.
    g.NextReferenceFile();
    EXPECT_EQ(r->Current(), 0u);
    EXPECT_EQ(g.TemporaryMessage(), "pump.txt");
    EXPECT_EQ(prompt.shown.size(), 2u);
    utils::SetUserPrompt(nullptr);
    // The reader points to the local view, while the buffer outlives both, so the reader is
    // dropped here while the view still exists.
    buffer->SetReferenceReader(nullptr);
}

TEST_F(GraphTest, SpeedOfTheShownRecordAndTheStartingDelta) {
    TestGraph g;
    EXPECT_EQ(g.GetSpeed(), 0.0); // no buffer
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    buffer->LiveHeader().speed = 24.5;
    EXPECT_EQ(g.GetSpeed(), 24.5);
    // A delta already set is kept; none without data stays none.
    buffer->Window().width = 5;
    g.InitDelta();
    EXPECT_EQ(buffer->Window().width, 5);
    buffer->Window().width = -1;
    g.InitDelta();
    EXPECT_EQ(buffer->Window().width, 0);
}

TEST_F(GraphTest, CapabilityTreeFollowsItsLeaves) {
    TestGraph g;
    // With every leaf on x off and y zoom off by default, the combined questions must all answer
    // no. Turning on one leaf then turns on its parent and not its sibling: zoomY gives CanZoom
    // but not CanZoomX.
    g.cursor = g.zoomX = g.shiftX = false;
    EXPECT_FALSE(g.CanZoom());
    EXPECT_FALSE(g.CanShift());
    EXPECT_FALSE(g.CanMoveCursor());
    EXPECT_FALSE(g.CanMoveDeltaX());
    EXPECT_FALSE(g.HasZAxis());
    g.zoomY = true;
    EXPECT_TRUE(g.CanZoomY());
    EXPECT_TRUE(g.CanZoom());
    EXPECT_FALSE(g.CanZoomX());
    g.shiftX = true;
    EXPECT_TRUE(g.CanShift());
    EXPECT_TRUE(g.CanShiftX());
    EXPECT_FALSE(g.CanShiftY());
    // Spectral-window edits need data, a time view and the live view.
    for (int which = 0; which < 3; ++which) {
        EXPECT_FALSE(g.CanShiftWindow(which));
        EXPECT_FALSE(g.CanResizeWindow(which));
    }
}

TEST_F(GraphTest, SpectralWindowEditsStayInsideTheTimeRecord) {
    k2200_item item;
    make_default_measurement_item(item);
    item.id = 13;
    item.Cell().typeParam.SetType(DataType::Spec, 0, true);
    FinalBuffer<DataBufferSpec> spec;
    spec.SetItem(item);
    const double ms = spec.CellParams().GetSamplePeriodMs();
    ASSERT_GT(ms, 0);
    // Shift and length are stored as float milliseconds, so the cases speak in samples and are
    // converted here. The cell is edited as a copy and set back.
    auto setWindow = [&](SpecWindows kind, double shiftSamples, double lengthSamples) {
        DataCellTypeParam cell = spec.CellParams();
        SpecWindowSettings* w = cell.GetWindow();
        ASSERT_NE(w, nullptr);
        w->kind = kind;
        w->shift = float(shiftSamples * ms);
        w->length = float(lengthSamples * ms);
        spec.SetCellTypeParam(cell, true);
    };
    auto length = [&] { return spec.CellParams().GetWindow()->length / ms; };

    TestGraph g;
    ASSERT_TRUE(g.Create(&top, &spec));
    g.ShowTimeView(100);
    spec.hasData = true;

    setWindow(WinTransient, 0, 10);
    EXPECT_TRUE(g.CanShortenWindow(0));
    EXPECT_TRUE(g.CanLengthenWindow(0));
    EXPECT_TRUE(g.CanShiftWindow(0));
    g.LengthenWindowCommand(0, 0);
    // The round trip through float milliseconds is not exact, hence a tolerance of a thousandth of
    // a sample.
    EXPECT_NEAR(length(), 11, 1e-3);
    g.ShortenWindowCommand(0, 0);
    EXPECT_NEAR(length(), 10, 1e-3);

    // A one-sample window cannot shrink; lengthening stops at the record.
    setWindow(WinTransient, 0, 1);
    EXPECT_FALSE(g.CanShortenWindow(0));
    setWindow(WinTransient, 0, 99);
    // The first argument is the repeat count, the second the window. However large the step for a
    // long-held key, the length goes from 99 to 100, the last index of the record, and no further.
    g.LengthenWindowCommand(20, 0);
    EXPECT_NEAR(length(), 100, 1e-3);
    EXPECT_FALSE(g.CanLengthenWindow(0));

    // Shifts run from minus the record to twice the record.
    setWindow(WinTransient, -100, 10);
    // The record's last index is 100, so the shift may run from -100 to 200. At either end only
    // the way back is open.
    EXPECT_FALSE(g.CanShiftWindowLeft(0));
    EXPECT_TRUE(g.CanShiftWindowRight(0));
    setWindow(WinTransient, 200, 10);
    EXPECT_FALSE(g.CanShiftWindowRight(0));

    // A window kind without time parameters, the stored history, no data,
    // or a cell without a second window: nothing to edit.
    setWindow(WinHanning, 0, 10);
    EXPECT_FALSE(g.CanResizeWindow(0));
    setWindow(WinTransient, 0, 10);
    EXPECT_FALSE(g.CanResizeWindow(2));
    // The history position is global, so the flag is put back at once; left on, it would block the
    // checks below and later tests.
    HistoryPosition::Global().historyView = true;
    EXPECT_FALSE(g.CanResizeWindow(0));
    HistoryPosition::Global().historyView = false;
    spec.hasData = false;
    EXPECT_FALSE(g.CanShiftWindow(0));
}

TEST_F(GraphTest, WindowPressesCountWholeSamplesAtEveryRate) {
    // At 196608 samples a second the period is no binary fraction: the float
    // of 5 samples reads back as 4.99..., and one press must still add one.
    auto specBuffer = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 14, [](k2200_item& item) {
        DataCellTypeParam& cell = item.Cell().typeParam;
        *cell.GetFmax() = 90000.f;
        cell.GetWindow()->kind = WinTransient;
    });
    FinalBuffer<DataBufferSpec>& spec = *specBuffer;
    const double ms = spec.CellParams().GetSamplePeriodMs();
    // The cases depend on this rate, which follows from the 90000 set as the upper frequency. If
    // the derivation changed, the test would stop here instead of passing on an easier period.
    ASSERT_NEAR(ms, 1000.0 / 196608, 1e-12);

    TestGraph g;
    ASSERT_TRUE(g.Create(&top, &spec));
    // 5001 samples keep each case far from the limits of the record, so only the rounding of a
    // step can alter a result.
    g.ShowTimeView(5000);
    spec.hasData = true;
    auto samples = [&](bool shift) {
        const SpecWindowSettings* w = spec.CellParams().GetWindow();
        return (shift ? w->shift : w->length) / ms;
    };
    struct Case {
        bool shift;
        // The step is only a direction, +1 or -1, and the wanted value is start + presses x step:
        // 20 - 6 = 14.
        int start, presses, step, want;
    };
    const Case cases[] = {
        {false, 4, 3, +1, 7}, {false, 9, 6, +1, 15}, {false, 20, 6, -1, 14},
        {true, 4, 3, +1, 7},  {true, -4, 3, -1, -7}, {true, 13, 4, -1, 9},
    };
    for (const Case& c : cases) {
        DataCellTypeParam p = spec.CellParams();
        (c.shift ? p.GetWindow()->shift : p.GetWindow()->length) = float(c.start * ms);
        // The value not under test gets a fixed setting, shift 0 or a length of ten samples, so
        // that nothing carries over from the case before.
        if (!c.shift) p.GetWindow()->shift = 0;
        else p.GetWindow()->length = 10 * float(ms);
        spec.SetCellTypeParam(p, true);
        // The presses go one by one because each starts from the float the last one stored.
        // Cutting 4.99... down to 4 would lose a sample at that press.
        for (int i = 0; i < c.presses; ++i) {
            if (c.shift)
                c.step > 0 ? g.ShiftWindowRightCommand(0, 0) : g.ShiftWindowLeftCommand(0, 0);
            else
                c.step > 0 ? g.LengthenWindowCommand(0, 0) : g.ShortenWindowCommand(0, 0);
        }
        EXPECT_NEAR(samples(c.shift), c.want, 1e-3) << c.shift << " from " << c.start;
    }
}

// One navigation step on the index window.
using Step = std::function<void(TestGraph&)>;

struct NavCase {
    const char* name;
    // The first four numbers set up the window before the steps; the want fields give it after
    // them. All indices are inclusive.
    int count, first, last, cursor;
    std::vector<Step> steps;
    int wantFirst, wantLast, wantCursor;
};

TEST_F(GraphTest, NavigationSequences) {
    const Step zoomIn = [](TestGraph& g) { g.ZoomInXCommand(); };
    const Step zoomOut = [](TestGraph& g) { g.ZoomOutXCommand(); };
    // A repeat count of 0 with no plot area means one sample a step, which the expected shifts
    // rely on.
    const Step right = [](TestGraph& g) { g.ShiftRightCommand(0); };
    const Step left = [](TestGraph& g) { g.ShiftLeftCommand(0); };
    const Step cursorRight = [](TestGraph& g) { g.CursorRightCommand(0); };
    const Step cursorLeft = [](TestGraph& g) { g.CursorLeftCommand(0); };
    // Zooming keeps the cursor in the middle: 0 to 99 about 50 halves to 50 samples from 50 - 25 =
    // 25, so 25 to 74. A view that would start below 0 is moved, not cut: 10 - 100 becomes 0 to
    // 199. A cursor outside the view is first set to its middle, 19 in 0 to 39, giving 9 to 28.
    // Eight samples are the least a zoom leaves.
    const NavCase cases[] = {
        {"nine samples zoom in to the minimum", 100, 10, 18, 14, {zoomIn}, 10, 17, 14},
        {"eight samples stay", 100, 10, 17, 14, {zoomIn}, 10, 17, 14},
        {"zoom in halves about the cursor", 100, 0, 99, 50, {zoomIn}, 25, 74, 50},
        {"cursor outside is centred first", 100, 0, 39, 90, {zoomIn}, 9, 28, 19},
        {"zoom out cut to the record", 150, 0, 99, 50, {zoomOut}, 0, 149, 50},
        {"zoom out doubles", 1000, 100, 199, 150, {zoomOut}, 50, 249, 150},
        {"zoom out at the start keeps the width", 1000, 0, 99, 10, {zoomOut}, 0, 199, 10},
        {"zoom in and out come back", 1000, 100, 199, 150, {zoomIn, zoomOut}, 100, 199, 150},
        {"shift right past the end keeps the width", 100, 75, 94, 80, {right, right, right, right, right, right}, 80,
         99, 80},
        {"shift left stops at the start", 100, 2, 21, 10, {left, left, left}, 0, 19, 10},
        {"a shift leaves the cursor where it was", 100, 0, 19, 0, {right}, 1, 20, 0},
        {"cursor steps right", 100, 0, 19, 5, {cursorRight, cursorRight}, 0, 19, 7},
        {"cursor beyond the view moves the view", 100, 0, 19, 19, {cursorRight}, 10, 29, 20},
        {"cursor stops at the first sample", 100, 0, 19, 0, {cursorLeft}, 0, 19, 0},
        {"cursor stops at the last sample", 100, 80, 99, 99, {cursorRight}, 80, 99, 99},
    };
    for (const NavCase& c : cases) {
        TestGraph g;
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        // Must follow Create, which leaves the window empty. The buffer is shared by all cases, so
        // each one sets its four numbers afresh.
        SetWindow(c.count, c.first, c.last, c.cursor);
        for (const Step& s : c.steps) s(g);
        const IndexWindow& w = buffer->Window();
        EXPECT_EQ(w.first, c.wantFirst) << c.name;
        EXPECT_EQ(w.last, c.wantLast) << c.name;
        EXPECT_EQ(w.cursor, c.wantCursor) << c.name;
    }
}

TEST_F(GraphTest, CommandsDoNothingWithoutTheirCapability) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    // The window set below has room in each direction, so if anything moves, the missing
    // capability was not respected.
    g.cursor = g.zoomX = g.shiftX = false;
    SetWindow(100, 20, 39, 30);
    g.ZoomInXCommand();
    g.ZoomOutXCommand();
    g.ShiftLeftCommand(3);
    g.CursorRightCommand(0);
    g.ZoomInYCommand();
    EXPECT_EQ(g.zoomsY, 0);
    EXPECT_EQ(buffer->Window().first, 20);
    EXPECT_EQ(buffer->Window().last, 39);
    EXPECT_EQ(buffer->Window().cursor, 30);
    // A refused command must not end the initial view either.
    EXPECT_EQ(g.endInitial, 0);
    g.zoomY = true;
    g.ZoomInYCommand();
    EXPECT_EQ(g.zoomsY, 1);
}

TEST_F(GraphTest, AnEmptyGraphIgnoresCommandsUntilItHasABuffer) {
    TestGraph g;
    // The capability is on, so only the missing buffer can hold the zoom back. Once a buffer is
    // set, the same command counts.
    g.zoomY = true;
    ASSERT_TRUE(g.CreateEmpty(&top));
    EXPECT_EQ(g.GetId(), 0);
    g.Place({0, 0, 200, 120}, 0);
    g.ZoomInXCommand();
    g.CursorRightCommand(1);
    g.ShiftUpCommand(1);
    g.ZoomInYCommand();
    g.SetCursorIndex(3);
    g.Refresh();
    EXPECT_EQ(g.zoomsY, 0);
    EXPECT_EQ(g.drawn, 0);
    // Filled on purpose, to show that SetBuffer clears the count of the window it takes over.
    SetWindow(100, 0, 99, 0);
    g.SetBuffer(buffer.get());
    EXPECT_EQ(buffer->Window().count, 0); // rebuilt by the kind at its update
    g.ZoomInYCommand();
    EXPECT_EQ(g.zoomsY, 1);
}

TEST_F(GraphTest, KeyStepGrowsWithRepeatAndSamplesPerPixel) {
    TestGraph g;
    g.useArea = true;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    // Without a plot area one sample a press.
    g.useArea = false;
    SetWindow(2000, 0, 1000, 0);
    // With no plot area the held key is not sped up either: 12 repeats still give 1.
    EXPECT_EQ(g.KeyStep(12), 1);
    g.useArea = true;
    g.area.SetRect({0, 0, 400, 200}, 1, true);
    const int width = g.area.PlotRect().right - g.area.PlotRect().left;
    ASSERT_GT(width, 0);
    // The view spans last - first = 1000 samples. The whole-number quotient is the samples under
    // one pixel, at least 1.
    const int perPixel = std::max(1, 1000 / width);
    EXPECT_EQ(g.KeyStep(0), perPixel);
    EXPECT_EQ(g.KeyStep(4), perPixel);
    // The factor is 1 + repeat / 5 in whole numbers: 1 up to a repeat of 4, 2 from 5, 3 for 14.
    EXPECT_EQ(g.KeyStep(5), 2 * perPixel);
    EXPECT_EQ(g.KeyStep(14), 3 * perPixel);

    // The table of the key-step rule: a 250-pixel plot.
    SignalWindowPlain plot;
    plot.SetHasAxisMargin(false);
    // With the axis margin off only the two side margins are taken from the width, which leaves
    // exactly the 250 pixels asserted next.
    plot.SetRect({0, 0, 250 + GraphStyle::Default().metrics.rightMargin * 2, 100}, 1, true);
    ASSERT_EQ(plot.PlotRect().right - plot.PlotRect().left, 250);
    EXPECT_EQ(CGraph::KeyStepFor(0, &plot, 1000), 4);
    EXPECT_EQ(CGraph::KeyStepFor(4, &plot, 1000), 4);
    EXPECT_EQ(CGraph::KeyStepFor(5, &plot, 1000), 8);
    EXPECT_EQ(CGraph::KeyStepFor(10, &plot, 1000), 12);
    EXPECT_EQ(CGraph::KeyStepFor(0, &plot, 999), 3);
    EXPECT_EQ(CGraph::KeyStepFor(0, &plot, 100), 1);
    // Without a plot KeyStepFor starts from one sample but still applies the repeat factor, 1 + 7
    // / 5 = 2, unlike KeyStep above.
    EXPECT_EQ(CGraph::KeyStepFor(7, nullptr, 100), 2);
}

TEST_F(GraphTest, CommandObjectsPassTheRepeatCount) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    SetWindow(100, 0, 99, 0);
    g.Command(CGraph::kZoomInX).Call();
    // 100 samples halve to 50, and last - first is one less than the count.
    EXPECT_EQ(buffer->Window().last - buffer->Window().first, 49);
    g.Command(CGraph::kZoomOutX).Call();
    EXPECT_EQ(buffer->Window().last - buffer->Window().first, 99);
    // Zoomed in again because the full record leaves no room for the shift that follows.
    g.Command(CGraph::kZoomInX).Call();
    const int first = buffer->Window().first;
    g.Command(CGraph::kShiftRight).Call();
    EXPECT_EQ(buffer->Window().first, first + 1);
    // The last two act once a press; the others repeat while held.
    EXPECT_EQ(g.Command(CGraph::kExtra).repeat, 0);
    EXPECT_EQ(g.Command(CGraph::kNextReference).repeat, 0);
    EXPECT_EQ(g.Command(CGraph::kCursorLeft).repeat, 1);
    EXPECT_EQ(g.Command(CGraph::kZoomInX).repeat, 1);
}

TEST_F(GraphTest, ViewListenersHearCursorMoves) {
    TestGraph g;
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    SetWindow(100, 0, 49, 10);
    std::vector<int> heard;
    // The listener reads the cursor from the graph it is given, so the list also proves that it is
    // called after the move.
    g.AddViewListener([&](CGraph& graph) { heard.push_back(*graph.GetCursorIndexRef()); });
    g.CursorRightCommand(0);
    // The index is cut to the last sample, 99, and the view of 0 to 49 follows so that the cursor
    // stays visible.
    g.SetCursorIndex(200);
    EXPECT_EQ(heard, (std::vector<int>{11, 99}));
    EXPECT_EQ(buffer->Window().last, 99);
    g.ClearViewListeners();
    g.CursorLeftCommand(0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(GraphTest, ClickOnAGraphNotSelectedAsksTheParent) {
    // Notes the two messages a graph sends on clicks and passes each message on to the base
    // window. It is declared before the graph, so the child is destroyed first.
    struct Parent : plat::Window {
        std::vector<std::pair<std::uint32_t, plat::LParam>> got;
        plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
            if (msg == CGraph::kMsgSelectGraph || msg == CGraph::kMsgDoubleClick) got.push_back({msg, lp});
            return plat::Window::WindowProc(msg, wp, lp);
        }
    } parent;
    ASSERT_TRUE(parent.Create(&top, {0, 0, 400, 300}, plat::WS_CHILD | plat::WS_VISIBLE));
    TestGraph g;
    ASSERT_TRUE(g.Create(&parent, buffer.get()));
    g.Place({0, 0, 200, 150}, 3);
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 50});
    desktop->InjectMouse(plat::WM_LBUTTONUP, {50, 50});
    // The injected button events take effect only when the queue is pumped.
    desktop->PumpMessages();
    ASSERT_EQ(parent.got.size(), 1u);
    EXPECT_EQ(parent.got[0].first, CGraph::kMsgSelectGraph);
    // The message carries the position given to Place, counted from 0, not the id of the graph.
    EXPECT_EQ(parent.got[0].second, 3);
    // Once the graph is both active and highlighted, the same click has nothing to ask for, and
    // the count stays at one.
    g.SetShown(true, true);
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 50});
    desktop->InjectMouse(plat::WM_LBUTTONUP, {50, 50});
    desktop->PumpMessages();
    EXPECT_EQ(parent.got.size(), 1u);
}

} // namespace
