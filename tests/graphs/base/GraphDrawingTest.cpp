// The title row, the status and no-data texts of the graph base on a headless
// desktop in the light scheme: progress and speed texts, the status that
// replaces the curve, the temporary message in the warning colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "graphs/base/Graph.h"
#include "platform/gui/Image.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

using namespace k2200;

namespace {

class TitleGraph : public CGraph {
public:
    int curves = 0;
    // The time range texts under a plot, painted by DrawGraph when set.
    SignalWindowPlain trendArea;
    bool timeTexts = false;
    // The read-out and status lines in the same area, when set.
    bool readoutLines = false;
    // The read-out drawn instead of the built one, when not empty.
    std::string readout;
    using CGraph::UpdateStatusText;
    using CGraph::measurementTitle;
    using CGraph::style;
    void LayoutPlotAreas(int, int, int, int, int) override {}
    void UpdateFromData() override {
        UpdateProgressText();
        UpdateSpeedText();
    }
    void DrawGraph() override {
        ++curves;
        if (timeTexts) DrawTimeRangeTexts(trendArea, 200, 133'000'000'000'000'000, 133'000'360'000'000'000);
        if (readoutLines) {
            ReadoutXY(trendArea, 1, 2, "x", "y");
            if (!readout.empty()) readoutText = readout;
            DrawReadoutBox(trendArea);
            DrawStatusLine(trendArea, 1);
        }
    }
};

class GraphDrawingTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        scheme.SetLightScheme();
        scheme.BuildSchemeObjects();
        buffer = MakeBuffer(DataType::Time, 10);
    }
    static std::unique_ptr<FinalBuffer<DataBufferTime>> MakeBuffer(DataType type, uint32_t averages) {
        return graphtest::MakeBuffer(type, 4, [&](k2200_item& item) {
            if (uint32_t* n = item.Cell().typeParam.GetAvgNum()) *n = averages;
        });
    }

    GuiResources scheme;
    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
};

TEST_F(GraphDrawingTest, ProgressAndSpeedTexts) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    buffer->LiveHeader().avgCount = 3;
    buffer->LiveHeader().speed = 25;
    g.Refresh();
    EXPECT_EQ(g.ProgressText(), "3/10");
    EXPECT_EQ(g.SpeedText(), ui::SpeedToText(25, InstrumentGlobals::Global().precisionStatus, true) +
                                 ui::GetSpeedUnitName());
    buffer->LiveHeader().speed = 0;
    g.Refresh();
    EXPECT_EQ(g.SpeedText(), "-" + ui::GetSpeedUnitName());
    g.showAveraging = false;
    g.showSpeed = false;
    g.Refresh();
    EXPECT_EQ(g.ProgressText(), "");
    EXPECT_EQ(g.SpeedText(), "");

    // A speed cell tells no speed in its title.
    auto speed = MakeBuffer(DataType::Speed, 1);
    TitleGraph s;
    ASSERT_TRUE(s.Create(&top, speed.get()));
    speed->LiveHeader().speed = 25;
    s.Refresh();
    EXPECT_EQ(s.SpeedText(), "");
}

TEST_F(GraphDrawingTest, StatusReplacesTheCurveUnlessTheRecordShowsProgress) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 400, 300}, 0);
    buffer->hasData = true;
    buffer->LiveHeader().status = MS_OVERLOAD_CH1;
    buffer->LiveHeader().avgCount = 0;
    g.Refresh();
    const std::string flags = ui::StatusFlagsToText(int32_t(buffer->CurrentHeader().status), g.CurveChannels());
    EXPECT_EQ(g.StatusText(), flags);
    EXPECT_EQ(g.curves, 0);
    ASSERT_FALSE(flags.empty());
    EXPECT_GT(CountColour(g.PlotRect(), scheme.colTextError), 0);
    Save("graph_status.png");
    // Averages done: the curve is drawn anyway.
    buffer->LiveHeader().avgCount = 2;
    g.Refresh();
    EXPECT_EQ(g.curves, 1);
    // A clean record clears the status at its refresh.
    buffer->LiveHeader().avgCount = 0;
    buffer->LiveHeader().status = 0;
    g.Refresh();
    EXPECT_EQ(g.StatusText(), "");
    EXPECT_EQ(g.curves, 2);
}

TEST_F(GraphDrawingTest, NoDataTitleAndTemporaryMessage) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 400, 300}, 0);
    buffer->hasData = false;
    g.SetNoDataDetail("waiting for trigger");
    g.Refresh();
    const plat::Rect plot = g.PlotRect();
    const int textPixels = CountColour(plot, scheme.colTextSelected);
    EXPECT_GT(textPixels, 0); // the no-data text
    Save("graph_no_data.png");
    // A longer text (with the detail) covers more pixels than without it.
    g.SetNoDataDetail("");
    g.Refresh();
    EXPECT_LT(CountColour(plot, scheme.colTextSelected), textPixels);

    // The temporary message covers the right of the title row in the warning
    // colour; without it the right of the title row has none.
    const plat::Rect title = g.TitleRect();
    const plat::Rect right{title.right - 120, title.top, title.right, title.bottom};
    EXPECT_EQ(CountColour(right, scheme.colTextError), 0);
    g.ShowTemporaryMessage("reference.txt", 2000);
    g.Refresh();
    EXPECT_GT(CountColour(right, scheme.colTextError), 0);
    Save("graph_message.png");
}

TEST_F(GraphDrawingTest, TimeRangeTextsAtThePlotEnds) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 400, 300}, 0);
    buffer->hasData = true;
    g.trendArea.SetRect({0, 40, 380, 190}, 1, true);
    g.timeTexts = true;
    g.Refresh();
    Save("graph_time_range.png");
    const plat::Rect plot = g.trendArea.PlotRect();
    // Text pixels start at the plot's left edge and end at its right edge;
    // the middle of the row stays empty.
    const int centre = (plot.left + plot.right) / 2;
    EXPECT_GT(CountColour({plot.left, 200, plot.left + 60, 216}, scheme.colTextSelected), 0);
    EXPECT_GT(CountColour({plot.right - 60, 200, plot.right, 216}, scheme.colTextSelected), 0);
    EXPECT_EQ(CountColour({plot.left - 20, 200, plot.left, 216}, scheme.colTextSelected), 0);
    EXPECT_EQ(CountColour({plot.right + 1, 200, plot.right + 20, 216}, scheme.colTextSelected), 0);
    EXPECT_EQ(CountColour({centre - 5, 200, centre + 5, 216}, scheme.colTextSelected), 0);
}

TEST_F(GraphDrawingTest, ReadoutAndStatusLinesInAPlotArea) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 400, 300}, 0);
    buffer->hasData = true;
    g.trendArea.SetRect({0, 40, 380, 290}, 1, true);
    g.readoutLines = true;
    const plat::Rect area = g.trendArea.OuterRect();
    const plat::Rect lines{area.left, area.top, area.right, area.top + 40};
    // The read-out in the text colour; no status line while there is none.
    g.Refresh();
    EXPECT_GT(CountColour(lines, scheme.colTextSelected), 0);
    EXPECT_EQ(CountColour(lines, scheme.colTextError), 0);
    // Without the cursor shown no read-out.
    g.cursorShown = false;
    g.Refresh();
    EXPECT_EQ(CountColour(lines, scheme.colTextSelected), 0);
    // A status drawn as a line needs a record that shows progress (else it
    // replaces the curve) and comes in the warning colour.
    buffer->LiveHeader().status = MS_OVERLOAD_CH1;
    buffer->LiveHeader().avgCount = 1;
    g.Refresh();
    EXPECT_EQ(g.curves, 3);
    g.UpdateStatusText();
    g.Redraw();
    EXPECT_GT(CountColour(lines, scheme.colTextError), 0);
    Save("graph_lines.png");
}

// On a narrow graph the title and the averaging and speed texts share the
// row: the title is cut with an ellipsis a blank short of the right text.
TEST_F(GraphDrawingTest, NarrowTitleRowKeepsTitleAndRightTextApart) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    buffer->hasData = true;
    buffer->LiveHeader().avgCount = 3;
    buffer->LiveHeader().speed = 17.4;
    for (const int width : {300, 340, 400}) {
        g.Place({0, 0, width, 300}, 0);
        g.Refresh();
        const plat::Rect row = g.TitleRect();
        const std::string right = g.ProgressText() + ";" + g.SpeedText();
        plat::Bitmap scratch(1, 1);
        plat::Dc dc(scratch);
        dc.SelectFont(g.style->titleFont);
        const int rightLeft = row.right - utils::GetTextExtentDc(dc, right).cx;
        const int blank = utils::GetTextExtentDc(dc, " ").cx;
        ASSERT_GT(utils::GetTextExtentDc(dc, g.MeasurementTitle()).cx, rightLeft - row.left) << "a title that fits";
        // No ink between the title's room and the right text; the title's
        // start and the right text are there.
        EXPECT_EQ(CountColour({rightLeft - blank + 1, row.top, rightLeft - 1, row.bottom}, scheme.colTextSelected), 0)
            << width;
        EXPECT_GT(CountColour({row.left, row.top, row.left + 60, row.bottom}, scheme.colTextSelected), 0) << width;
        EXPECT_GT(CountColour({rightLeft, row.top, row.right, row.bottom}, scheme.colTextSelected), 0) << width;
        Save("graph_title_cut.png");
    }
    // Without the right text the title has the row.
    g.showAveraging = false;
    g.showSpeed = false;
    g.Refresh();
    const plat::Rect row = g.TitleRect();
    EXPECT_GT(CountColour({row.right - 90, row.top, row.right - 30, row.bottom}, scheme.colTextSelected), 0);
}

// A read-out wider than its line is shrunk, or cut with an ellipsis, so
// that it starts inside the line instead of being cut at its left end; one
// that fits is drawn in the read-out font.
TEST_F(GraphDrawingTest, ReadoutFitsItsLine) {
    TitleGraph g;
    g.UseScheme(scheme);
    ASSERT_TRUE(g.Create(&top, buffer.get()));
    g.Place({0, 0, 400, 300}, 0);
    buffer->hasData = true;
    g.readoutLines = true;
    struct Case {
        int width;
        std::string text;
    } cases[] = {
        {120, "f=0; ord=0; Y=74.5e-09; tot=62.8"},
        {180, "f=0; ord=0; Y=74.5e-09; tot=62.8"},
        {370, "f=888.88/888.88; ord=88.888/88.888; Y=88.8e-09/88.8e-09; tot=888"},
    };
    for (const Case& c : cases) {
        g.trendArea.SetRect({10, 40, 10 + c.width, 290}, 1, true);
        g.readout = c.text;
        g.Refresh();
        const plat::Rect line = g.trendArea.TextRect();
        const int h = g.trendArea.LineHeight();
        // Any ink: text edges are blended into the background.
        const auto ink = [&](const plat::Rect& r) { return r.Width() * r.Height() - CountColour(r, scheme.colBackground); };
        EXPECT_EQ(ink({line.left, line.top, line.left + 2, line.top + h}), 0)
            << c.width << ": the read-out is cut at the line's left end";
        EXPECT_GT(ink({line.right - 20, line.top, line.right, line.top + h}), 0) << c.width;
        Save(("graph_readout_fit_" + std::to_string(c.width) + ".png").c_str());
    }
}

} // namespace
