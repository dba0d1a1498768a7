// The overlays the graph base draws for the kinds, on a headless desktop in
// the light scheme: alarm-level lines of the active groups through the XOR
// pass, labelled frequency markers, the marker table of the marked indices,
// the tolerance envelope of a loaded reference file, the value table that
// replaces the unit line, and the frame colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/envelope/SignalFileReader.h"
#include "core/signals/SignalView.h"
#include "graphs/base/Graph.h"
#include "platform/gui/Image.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/TempDir.h"
#include "ui/text/StatusTexts.h"
#include "ui/utils/Table.h"

using namespace k2200;

namespace {

// A kind with one plot area over x 0..100 and y 0..10 whose drawing is the
// test's hook.
class OverlayGraph : public CGraph {
public:
    SignalWindowPlain area;
    std::function<void(OverlayGraph&)> draw;
    using CGraph::alarmLevelColours;
    using CGraph::DrawEnvelope;
    using CGraph::DrawFrequencyMarkers;
    using CGraph::DrawLimitLines;
    using CGraph::DrawMarkerTable;
    using CGraph::DrawMarkerTable2;
    using CGraph::DrawStatusAt;
    using CGraph::envelopeColour;
    using CGraph::envelopeEvaluated;
    using CGraph::tableTextColour;
    using CGraph::UpdateStatusText;
    void LayoutPlotAreas(int, int, int, int, int) override {
        area.axisY.SetMode(Axe::kManual);
        area.SetRect({10, 40, 390, 290}, 1, true);
        area.axisX.SetRange(0, 100);
        area.axisY.SetRange(0, 10);
    }
    void UpdateFromData() override { envelopeEvaluated = false; }
    void DrawGraph() override {
        if (draw) draw(*this);
    }
    plat::Point At(double x, double y) const { return area.MapPoint(x, y); }
};

class GraphOverlaysTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        scheme.SetLightScheme();
        scheme.BuildSchemeObjects();
        buffer = graphtest::MakeBuffer(DataType::Time, 4);
        g = std::make_unique<OverlayGraph>();
        g->UseScheme(scheme);
        ASSERT_TRUE(g->Create(&top, buffer.get()));
        g->Place({0, 0, 400, 300}, 0);
        buffer->hasData = true;
    }
    plat::Color Pixel(plat::Point p) {
        desktop->Compose();
        return desktop->ScreenFrame().GetPixel(p.x, p.y);
    }
    // Pixels of an orange tint (red above green above blue): the marker and
    // table texts with their anti-aliased edges, never the white background,
    // a grey frame or a red status.
    int CountOrange(const plat::Rect& r) {
        desktop->Compose();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const plat::Color c = desktop->ScreenFrame().GetPixel(x, y);
                const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
                n += r > g + 20 && g > b + 20;
            }
        return n;
    }
    // Pixels other than the background in a rectangle.
    int CountInk(const plat::Rect& r) {
        desktop->Compose();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += desktop->ScreenFrame().GetPixel(x, y) != scheme.colBackground;
        return n;
    }

    void TearDown() override {
        g.reset();
        GraphFixture::TearDown();
    }

    GuiResources scheme;
    std::unique_ptr<k2200::FinalBuffer<DataBufferTime>> buffer;
    std::unique_ptr<OverlayGraph> g;
};

TEST_F(GraphOverlaysTest, AlarmLevelLinesOfTheActiveGroupsInTheirClassColours) {
    // Classes 0 to 2 in their own colours; any other index in the envelope's.
    EXPECT_EQ(g->AlarmLevelColour(0), g->alarmLevelColours[0]);
    EXPECT_EQ(g->AlarmLevelColour(2), g->alarmLevelColours[2]);
    EXPECT_EQ(g->AlarmLevelColour(3), g->envelopeColour);
    EXPECT_EQ(g->AlarmLevelColour(-1), g->envelopeColour);

    g->envelopeColour = plat::RGB(0, 0, 200);
    OverlayGroups& overlays = buffer->Overlays();
    overlays.alarmLevels.push_back({{{2, 0}, {5, 1}, {8, 7}}, true});
    overlays.alarmLevels.push_back({{{4, 2}}, false});
    g->draw = [](OverlayGraph& k) { k.DrawLimitLines(k.area); };
    g->Refresh();
    Save("graph_limit_lines.png");
    const int x = g->At(50, 0).x;
    EXPECT_EQ(Pixel({x, g->At(0, 2).y}), g->AlarmLevelColour(0));
    EXPECT_EQ(Pixel({x, g->At(0, 5).y}), g->AlarmLevelColour(1));
    EXPECT_EQ(Pixel({x, g->At(0, 8).y}), plat::RGB(0, 0, 200));
    EXPECT_EQ(Pixel({x, g->At(0, 4).y}), scheme.colBackground) << "an inactive group draws nothing";
    // The lines span the plot and stop at its edges.
    EXPECT_EQ(Pixel({g->area.PlotRect().left + 1, g->At(0, 2).y}), g->AlarmLevelColour(0));
    EXPECT_EQ(Pixel({g->area.PlotRect().left - 3, g->At(0, 2).y}), scheme.colBackground);
}

TEST_F(GraphOverlaysTest, FrequencyMarkersAtTheirSampleIndexWithTheirNames) {
    EXPECT_EQ(CGraph::MarkerName(0), "");
    EXPECT_EQ(CGraph::MarkerName(1), "fL");
    EXPECT_EQ(CGraph::MarkerName(6), "fRBPF");
    EXPECT_EQ(CGraph::MarkerName(8), "fRBPF+3*fL");
    EXPECT_EQ(CGraph::MarkerName(9), "");
    EXPECT_EQ(CGraph::MarkerName(-2), "");

    // 2 Hz lines from 10 Hz: 110 Hz is index 50, 70 Hz index 30.
    IndexWindow& w = buffer->Window();
    w.step = 2;
    w.offset = 10;
    OverlayGroups& overlays = buffer->Overlays();
    overlays.frequencyMarkers.push_back({{{110, 6, "ignored", true}, {70, 0, "1x", false}}, true});
    overlays.frequencyMarkers.push_back({{{150, 1, "", false}}, false});
    g->draw = [](OverlayGraph& k) { k.DrawFrequencyMarkers(k.area); };
    g->Refresh();
    Save("graph_frequency_markers.png");
    const plat::Rect plot = g->area.PlotRect();
    const auto column = [&](double index) {
        const int x = g->At(index, 0).x;
        return CountOrange({x - 1, plot.top + 40, x + 2, plot.bottom});
    };
    EXPECT_GT(column(50), 10) << "the dashed line of the marker at 110 Hz";
    EXPECT_GT(column(30), 10);
    EXPECT_EQ(column(70), 0) << "the inactive group's marker";
    EXPECT_EQ(column(40), 0);
    // The labels at the top: the named one with its value under it is
    // taller than the one with its own short name.
    const auto label = [&](double index) {
        const int x = g->At(index, 0).x;
        return CountOrange({x - 30, plot.top, x + 30, plot.top + 40});
    };
    EXPECT_GT(label(50), label(30));
    EXPECT_GT(label(30), 0);

    // A window without a step places no marker.
    w.step = 0;
    g->Refresh();
    EXPECT_EQ(column(50), 0);
}

TEST_F(GraphOverlaysTest, MarkerTableOfTheMarkedIndices) {
    SignalView first("first", nullptr), second("second", nullptr);
    first.Resize(0, 100);
    second.Resize(0, 40); // shorter: index 60 has no value in it
    for (int i = 0; i < 100; ++i) first.Writable(0)[size_t(i)] = i / 10.0;
    int columns = 1;
    g->draw = [&](OverlayGraph& k) {
        if (columns == 1)
            k.DrawMarkerTable(k.area, first);
        else
            k.DrawMarkerTable2(k.area, k.area, first, second);
    };
    const plat::Rect plot = g->area.PlotRect();
    const plat::Rect below{plot.left, g->area.TextRect().top + g->area.LineHeight() + 1, plot.right + 1, plot.bottom};
    // No marked index: no table.
    g->Refresh();
    EXPECT_EQ(CountOrange(g->area.OuterRect()), 0);

    buffer->Item().Cell().graph.list = {10, 60};
    g->Refresh();
    Save("graph_marker_table.png");
    const int oneSeries = CountOrange(below);
    EXPECT_GT(oneSeries, 0);
    EXPECT_EQ(CountOrange({plot.left, g->area.OuterRect().top, plot.right, below.top}), 0)
        << "nothing over the area's first text line";
    // The table hangs from the plot's right edge: the plot's left quarter
    // stays empty.
    EXPECT_EQ(CountOrange({plot.left, below.top, plot.left + plot.Width() / 4, below.bottom}), 0);
    const auto leftmost = [&] {
        desktop->Compose();
        for (int x = below.left; x < below.right; ++x)
            for (int y = below.top; y < below.bottom; ++y)
                if (CountOrange({x, y, x + 1, y + 1}) > 0) return x;
        return below.right;
    };
    const int oneLeft = leftmost();

    // The two-series form has a third column, further left.
    columns = 2;
    g->Refresh();
    EXPECT_GT(CountOrange(below), oneSeries);
    EXPECT_LT(leftmost(), oneLeft);
}

TEST_F(GraphOverlaysTest, ToleranceEnvelopeTestedOncePerData) {
    testsupport::TempDir dir;
    // Twenty points, lower 2 and upper 6.
    std::string text = "x;lower;upper\n";
    for (int i = 0; i < 20; ++i) text += std::to_string(i) + ";2;6\n";
    testsupport::WriteFile(dir.File("band.txt"), text);
    SignalView view("measured", nullptr);
    view.Resize(0, 20);
    for (double& v : view.Writable(0)) v = 4;
    auto reader = std::make_unique<SignalFileReader>();
    reader->SetView(&view);
    reader->SetStep(1);
    reader->SetFiles({dir.File("band.txt")});
    ASSERT_EQ(reader->LoadCurrent(), 0);
    buffer->SetReferenceReader(std::move(reader));
    IndexWindow& w = buffer->Window();
    w.first = 0;
    w.last = 19;
    g->envelopeColour = plat::RGB(0, 0, 200);
    int calls = 0;
    g->draw = [&](OverlayGraph& k) {
        ++calls;
        k.area.axisX.SetRange(0, 19);
        k.DrawEnvelope(k.area);
    };

    // Every point inside: the two limit curves only, no status.
    g->Refresh();
    Save("graph_envelope_inside.png");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(g->EnvelopeViolated());
    EXPECT_EQ(g->StatusText(), "");
    ASSERT_EQ(g->EnvelopeBits().size(), 1u);
    EXPECT_EQ(g->EnvelopeBits()[0], (1u << 20) - 1);
    const int mid = g->At(10, 0).x;
    EXPECT_NE(Pixel({mid, g->At(0, 2).y}), scheme.colBackground) << "the lower limit";
    EXPECT_NE(Pixel({mid, g->At(0, 6).y}), scheme.colBackground) << "the upper limit";
    EXPECT_EQ(CountColour(g->area.PlotRect(), scheme.colTextError), 0);

    // One point above: its stem in the warning colour and "Borders crossed"
    // appended to the status.
    view.Writable(0)[7] = 9;
    g->Refresh();
    Save("graph_envelope_crossed.png");
    EXPECT_TRUE(g->EnvelopeViolated());
    EXPECT_EQ(g->EnvelopeBits()[0] & (1u << 7), 0u);
    EXPECT_EQ(g->StatusText(), "Borders crossed");
    const int x7 = g->At(7, 0).x;
    EXPECT_GT(CountColour({x7 - 1, g->At(0, 9).y, x7 + 2, g->area.PlotRect().bottom}, scheme.colTextError), 20);
    EXPECT_EQ(CountColour({mid - 1, g->At(0, 9).y, mid + 2, g->area.PlotRect().bottom}, scheme.colTextError), 0);
    // A second paint of the same data draws again but does not test again.
    g->Redraw();
    EXPECT_EQ(g->StatusText(), "Borders crossed");

    // Without a loaded file nothing is drawn and nothing is tested.
    buffer->SetReferenceReader(nullptr);
    g->Refresh();
    EXPECT_EQ(g->StatusText(), "");
    EXPECT_EQ(CountInk(g->area.PlotRect()), 0);
}

TEST_F(GraphOverlaysTest, ValueTableReplacesTheUnitLineUnderAStatus) {
    g->AddValueRow("Peak", "1.50", "mm/s", 0);
    g->AddValueRow("RMS", "0.71", "mm/s", MS_OVERLOAD_CH1);
    ASSERT_NE(g->ValueTable(), nullptr);
    buffer->LiveHeader().status = MS_OVERLOAD_CH1;
    g->Refresh();
    Save("graph_value_table.png");
    EXPECT_EQ(g->ValueTable()->GetRowCount(), 2u);
    EXPECT_EQ(g->ValueTable()->GetColumnCount(), 4u) << "the status flags' cell of the second row";
    const plat::Rect outer = g->PlotArea().OuterRect();
    const int rowsBottom = outer.top + 2 * g->ValueTable()->GetSize().cy;
    EXPECT_GT(CountOrange({outer.left, outer.top, outer.right, rowsBottom}), 0);
    EXPECT_GT(CountColour({outer.left, outer.top, outer.right, rowsBottom}, scheme.colTextError), 0)
        << "the status flags of the second row";

    // Without rows the unit line takes its place again.
    g->ClearValueTable();
    g->Refresh();
    EXPECT_EQ(CountOrange(outer), 0);
}

TEST_F(GraphOverlaysTest, StatusRightAlignedAtAPoint) {
    buffer->LiveHeader().status = MS_OVERLOAD_CH1;
    buffer->LiveHeader().avgCount = 1; // progress: the curve is drawn, the status is ours to place
    g->draw = [](OverlayGraph& k) { k.DrawStatusAt(200, 150); };
    g->Refresh();
    EXPECT_EQ(g->StatusText(), "");
    g->UpdateStatusText();
    g->Redraw();
    EXPECT_GT(CountColour({0, 150, 200, 175}, scheme.colTextError), 0);
    EXPECT_EQ(CountColour({201, 150, 400, 175}, scheme.colTextError), 0);
}

TEST_F(GraphOverlaysTest, FrameColourBySelectionAndCurve) {
    struct Case {
        bool active, highlighted, inCurve;
        plat::Color expected;
    };
    const plat::Color curve = g->CurvePens().front()->color;
    const Case cases[] = {
        {false, false, false, scheme.colGraphNotSelected},
        {true, false, false, scheme.colGraphNotSelected},
        {false, true, false, scheme.colGraphNotSelected},
        {true, true, false, scheme.colGraphSelected},
        {true, true, true, curve},
        {false, false, true, curve},
    };
    for (const Case& c : cases) {
        g->frameInCurveColour = c.inCurve;
        g->SetShown(c.active, c.highlighted);
        g->Refresh();
        EXPECT_EQ(Pixel({1, 150}), c.expected) << c.active << c.highlighted << c.inCurve;
    }
}

} // namespace
