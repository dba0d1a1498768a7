#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/kinds/GraphFft.h"
#include "core/buffers/LineBuffers.h"
#include "core/scales/Transform.h"
#include "graphs/window/GraphWnd.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/graphs/window/FakeProvider.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace {

using k2200::CGraph;
using k2200::CGraphWnd;
using k2200::DataType;
using k2200::HistoryPosition;

constexpr plat::FileTime kHostT0 = 133'100'000'000'000'000;

class GraphWndTest : public hosttest::HostFixture {
protected:
    // count time buffers with ids 1..count, each with one reading.
    void MakeBuffers(int count, bool withData = true) {
        for (int i = 0; i < count; ++i) {
            buffers.push_back(graphtest::MakeBuffer(DataType::Time, static_cast<std::uint32_t>(i + 1)));
            if (withData) hosttest::StoreReadings(*buffers.back(), kHostT0, 1, false);
            provider.actual.push_back(buffers.back().get());
        }
    }
    void Open(plat::Rect rect = {0, 0, 400, 300}) {
        wnd = std::make_unique<CGraphWnd>(&top, nullptr, &provider, rect);
        wnd->SetClassHeights({40, 80, 120, 160, 200});
    }
    plat::Rect RectOf(int shownIndex) const { return wnd->ShownGraphs()[size_t(shownIndex)]->GetWindowRect(); }

};

TEST_F(GraphWndTest, StackedLayoutSpreadsLeftoverPixels) {
    MakeBuffers(3);
    Open({0, 0, 400, 301});
    wnd->ShowActual(2, 0);
    ASSERT_EQ(wnd->ShownGraphs().size(), 3u);
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    EXPECT_EQ(wnd->GetActiveGraphId(), 2);
    // Three class-1 graphs of 80 take 240 of 301: 61 left, 20 each and one
    // pixel more for the first; the last reaches the bottom.
    EXPECT_EQ(RectOf(0), (plat::Rect{0, 0, 400, 101}));
    EXPECT_EQ(RectOf(1), (plat::Rect{0, 101, 400, 201}));
    EXPECT_EQ(RectOf(2), (plat::Rect{0, 201, 400, 301}));
    EXPECT_EQ(wnd->FirstVisible(), 0);
    EXPECT_EQ(wnd->LastVisible(), 2);
    EXPECT_EQ(wnd->CountText(), "Graph 2 / 3");
    EXPECT_TRUE(wnd->ShownGraphs()[1]->IsActive());
    EXPECT_FALSE(wnd->ShownGraphs()[0]->IsActive());
}

TEST_F(GraphWndTest, SelectedGraphIsAlwaysPlaced) {
    MakeBuffers(5);
    Open();
    wnd->ShowActual(1, 0);
    // 300 pixels take three graphs of 80.
    EXPECT_EQ(wnd->FirstVisible(), 0);
    EXPECT_EQ(wnd->LastVisible(), 2);
    EXPECT_FALSE(wnd->ShownGraphs()[3]->IsPlaced());
    // Selecting one inside the placed range keeps the layout.
    EXPECT_TRUE(wnd->SelectGraph(2));
    EXPECT_EQ(wnd->FirstVisible(), 0);
    // Selecting the last one fills backwards from it.
    EXPECT_TRUE(wnd->SelectGraph(4));
    EXPECT_EQ(wnd->FirstVisible(), 2);
    EXPECT_EQ(wnd->LastVisible(), 4);
    EXPECT_FALSE(wnd->ShownGraphs()[0]->IsPlaced());
    EXPECT_FALSE(wnd->ShownGraphs()[1]->IsPlaced());
    EXPECT_TRUE(wnd->ShownGraphs()[4]->IsPlaced());
    EXPECT_EQ(RectOf(4).bottom, 300);
    EXPECT_EQ(RectOf(2).top, 0);
    // An index past the end selects the last graph.
    EXPECT_TRUE(wnd->SelectGraph(99));
    EXPECT_EQ(wnd->SelectedIndex(), 4);
    EXPECT_EQ(wnd->CountText(), "Graph 5 / 5");
}

TEST_F(GraphWndTest, SingleLayoutByDoubleClickAndSelectionByClick) {
    MakeBuffers(5);
    Open();
    wnd->ShowActual(0, 0);
    wnd->SendMessage(CGraphWnd::kMsgSelectGraph, 0, 1);
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    EXPECT_EQ(wnd->CountText(), "Graph 2 / 5");
    wnd->SendMessage(CGraphWnd::kMsgToggleSingle, 0, 0);
    EXPECT_EQ(wnd->SingleGraph(), 1);
    EXPECT_EQ(wnd->CountText(), "Graph 2 / 5 maximalized");
    EXPECT_EQ(RectOf(1), (plat::Rect{0, 0, 400, 300}));
    for (int i : {0, 2, 3, 4}) EXPECT_FALSE(wnd->ShownGraphs()[size_t(i)]->IsPlaced()) << i;
    wnd->SendMessage(CGraphWnd::kMsgToggleSingle, 0, 0);
    EXPECT_EQ(wnd->SingleGraph(), 0);
    EXPECT_EQ(wnd->CountText(), "Graph 2 / 5");

    // One graph, or the record preview mode: nothing changes.
    wnd->SetKeyMode(8);
    EXPECT_FALSE(wnd->ToggleSingleGraph());
    EXPECT_EQ(wnd->SingleGraph(), 0);
}

TEST_F(GraphWndTest, MoveRemoveReplaceAndRebuild) {
    MakeBuffers(3);
    Open();
    wnd->ShowActual(1, 0);
    wnd->MoveGraph(1);
    ASSERT_EQ(provider.swaps.size(), 1u);
    EXPECT_EQ(provider.swaps[0], (std::pair<std::uint32_t, std::uint32_t>{1, 2}));
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    EXPECT_EQ(wnd->GetActiveGraphId(), 1);
    EXPECT_EQ(wnd->ShownGraphs()[0]->Buffer()->ItemId(), 2u);
    wnd->fixedOrder = true;
    wnd->MoveGraph(0);
    EXPECT_EQ(provider.swaps.size(), 1u);
    wnd->fixedOrder = false;
    wnd->MoveGraph(7); // outside the list
    EXPECT_EQ(provider.swaps.size(), 1u);

    // Removing the selected graph selects its neighbour below.
    wnd->RemoveActiveGraph();
    EXPECT_EQ(provider.removed, (std::vector<std::uint32_t>{1}));
    ASSERT_EQ(wnd->ShownGraphs().size(), 2u);
    EXPECT_EQ(wnd->GetActiveGraphId(), 3);

    // A replaced cell gets a graph of its own in the same place.
    auto fresh = graphtest::MakeBuffer(DataType::Spec, 9);
    provider.replacement = fresh.get();
    wnd->ReplaceGraphCell(buffers[0]->CellParams(), 2, false);
    ASSERT_EQ(wnd->Graphs().size(), 2u);
    EXPECT_EQ(wnd->Graphs()[0]->Buffer()->ItemId(), 9u);
    EXPECT_EQ(wnd->GetActiveGraphId(), 9);

    // A new measurement lands behind the selected one.
    auto added = graphtest::MakeBuffer(DataType::Time, 12);
    provider.toAdd = added.get();
    k2200::k2200_item item;
    wnd->AddMeasurement(item, "new", 0);
    ASSERT_EQ(wnd->Graphs().size(), 3u);
    EXPECT_EQ(wnd->Graphs()[1]->Buffer()->ItemId(), 12u);
    EXPECT_EQ(wnd->GetActiveGraphId(), 12);

    // A type without a graph is skipped; the rebuild follows the provider.
    auto image = graphtest::MakeBuffer(DataType::Image, 20);
    provider.actual.push_back(image.get());
    wnd->RebuildFromProvider(3);
    EXPECT_EQ(wnd->Graphs().size(), 3u);
    wnd->RemoveAllGraphs();
    EXPECT_TRUE(wnd->Graphs().empty());
    EXPECT_EQ(wnd->GetActiveGraph(), nullptr);
    EXPECT_EQ(wnd->GetActiveIndex(), -1);
    provider.actual.pop_back();
}

TEST_F(GraphWndTest, EmptyWindowShowsNoMeasurements) {
    Open();
    wnd->ShowActual(0, 0);
    EXPECT_EQ(wnd->CountText(), "No Measurements");
    EXPECT_EQ(wnd->KeyMode(), 0);
    EXPECT_FALSE(wnd->SelectGraph(0));
    EXPECT_FALSE(wnd->KeyNext(1));
    EXPECT_FALSE(wnd->KeyLeft(1));
    EXPECT_EQ(wnd->GetActiveData(), nullptr);
}

TEST_F(GraphWndTest, ClassHeightsFromTheScreenLayout) {
    // The second layout height is the static graphs' value strip.
    EXPECT_EQ(k2200::GraphClassHeights({10, 20, 30, 40, 50, 60}), (std::array<int, 5>{10, 30, 40, 50, 60}));
}

TEST_F(GraphWndTest, HistoryStepsGrowWithTheRepeatCount) {
    const plat::FileTime first = 0, last = 1600 * 1000;
    struct Case {
        int count;
        plat::FileTime step;
    } cases[] = {{1, 1000}, {24, 1000}, {25, 2000}, {34, 2000}, {35, 4000}, {40, 8000}, {45, 16000}, {50, 32000},
                 {55, 64000}, {200, 64000}};
    for (const Case& c : cases) EXPECT_EQ(CGraphWnd::HistoryStep(first, last, c.count), c.step) << c.count;
}

class GraphWndHistoryTest : public GraphWndTest {
protected:
    void SetUp() override {
        GraphWndTest::SetUp();
        for (std::uint32_t id : {1u, 2u}) {
            buffers.push_back(graphtest::MakeBuffer(DataType::Time, id));
            ASSERT_TRUE(buffers.back()->OpenForAppend(dir.Path().string()));
            // The second buffer has readings only at 0, 2 and 4 seconds.
            hosttest::StoreReadings(*buffers.back(), kHostT0, id == 1 ? 5 : 1, true);
            provider.trend.push_back(buffers.back().get());
        }
        for (plat::FileTime t : {2, 4}) {
            buffers[1]->Allocate(16);
            k2200::MeasHeader h;
            h.timeStamp = h.startTime = kHostT0 + t * plat::kTicksPerSecond;
            h.valueCount = 16;
            ASSERT_TRUE(buffers[1]->StoreRecord(h, true, false));
        }
        provider.showsHistory = true;
    }
    void TearDown() override {
        for (auto& b : buffers) b->Close();
        GraphWndTest::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(GraphWndHistoryTest, TrendViewStepsThroughTheReadings) {
    Open();
    wnd->ShowTrend(1, 0);
    HistoryPosition& h = HistoryPosition::Global();
    EXPECT_TRUE(h.historyView);
    EXPECT_EQ(h.first, kHostT0);
    EXPECT_EQ(h.last, kHostT0 + 4 * plat::kTicksPerSecond);
    EXPECT_EQ(h.current, h.last);
    EXPECT_EQ(wnd->KeyMode(), 4);
    EXPECT_TRUE(wnd->ShowsHistory());
    EXPECT_TRUE(wnd->CanKeyPrevious());
    EXPECT_FALSE(wnd->CanKeyNext());
    EXPECT_NE(wnd->TimeText().find("(5/5)"), std::string::npos) << wnd->TimeText();

    // Without a selected graph the provider's readings of any buffer count.
    wnd->ShownGraphs()[0]->SetShown(false, false);
    wnd->StepHistoryBack(1);
    EXPECT_EQ(h.current, kHostT0 + 3 * plat::kTicksPerSecond);
    // At 3 s the second buffer has no reading; its graph stays in place.
    EXPECT_EQ(wnd->ShownGraphs().size(), 2u);
    wnd->StepHistoryBack(1);
    EXPECT_EQ(h.current, kHostT0 + 2 * plat::kTicksPerSecond);
    // A step that lands where it is changes nothing.
    h.current = h.first;
    const std::string text = wnd->TimeText();
    wnd->ShownGraphs()[0]->SetShown(false, false);
    wnd->StepHistoryBack(1);
    EXPECT_EQ(h.current, h.first);
    EXPECT_EQ(wnd->TimeText(), text);
    wnd->StepHistoryForward(1);
    EXPECT_EQ(h.current, kHostT0 + plat::kTicksPerSecond);
}

TEST_F(GraphWndHistoryTest, DeletingTheLastReading) {
    // Shown: the newest reading, or one before it; the newest goes either way
    // and the view keeps an older reading it showed.
    struct Case {
        int stepsBack;
        plat::FileTime shownAfter;
    };
    const Case cases[] = {{0, 3}, {1, 3}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsBack);
        Open();
        wnd->ShowTrend(1, 0);
        HistoryPosition& h = HistoryPosition::Global();
        const plat::FileTime last = h.last;
        ASSERT_EQ(last, kHostT0 + 4 * plat::kTicksPerSecond);
        for (int i = 0; i < c.stepsBack; ++i) wnd->StepHistoryBack(1);
        ASSERT_EQ(h.current, last - c.stepsBack * plat::kTicksPerSecond);
        const auto size = std::filesystem::file_size(buffers[0]->DataFilePath());
        provider.deleted.clear();
        wnd->DeleteLastReading();
        EXPECT_EQ(provider.deleted, (std::vector<plat::FileTime>{last}));
        EXPECT_EQ(h.last, kHostT0 + 3 * plat::kTicksPerSecond);
        EXPECT_EQ(h.current, kHostT0 + c.shownAfter * plat::kTicksPerSecond);
        EXPECT_EQ(buffers[0]->Index().Count(), 4u);
        EXPECT_EQ(buffers[1]->Index().Count(), 2u);
        EXPECT_LT(std::filesystem::file_size(buffers[0]->DataFilePath()), size);
        // Put the newest reading back for the next case.
        for (auto& b : buffers) {
            b->Allocate(16);
            k2200::MeasHeader m;
            m.timeStamp = m.startTime = last;
            m.valueCount = 16;
            ASSERT_TRUE(b->StoreRecord(m, true, false));
        }
    }
}

// Where no buffer holds the newest reading any longer nothing is marked deleted.
TEST_F(GraphWndHistoryTest, NothingRemovedMarksNothingDeleted) {
    Open();
    wnd->ShowTrend(1, 0);
    HistoryPosition& h = HistoryPosition::Global();
    // A range that ends after every stored reading.
    h.last += plat::kTicksPerSecond;
    wnd->StepHistoryBack(1);
    wnd->DeleteLastReading();
    EXPECT_TRUE(provider.deleted.empty());
    EXPECT_EQ(buffers[0]->Index().Count(), 5u);
    EXPECT_EQ(buffers[1]->Index().Count(), 3u);
    EXPECT_EQ(h.last, kHostT0 + 4 * plat::kTicksPerSecond);
}

TEST_F(GraphWndHistoryTest, EmptyHistoryClearsTheTimeText) {
    provider.trend.clear();
    Open();
    wnd->ShowTrend(0, 0);
    EXPECT_EQ(HistoryPosition::Global().current, 0);
    EXPECT_TRUE(wnd->TimeText().empty());
    EXPECT_EQ(wnd->CountText(), "No Measurements");
}

TEST_F(GraphWndTest, ThreeStackedGraphsSnapshot) {
    for (std::uint32_t id : {1u, 2u, 3u}) {
        buffers.push_back(graphtest::MakeBuffer(DataType::Time, id));
        auto& b = *buffers.back();
        b.Allocate(64);
        for (int i = 0; i < 64; ++i) b.GetData()[i] = std::sin(0.2 * i * id);
        k2200::MeasHeader h;
        h.timeStamp = h.startTime = kHostT0;
        h.valueCount = 64;
        b.StoreRecord(h, false, false);
        provider.actual.push_back(&b);
    }
    Open();
    wnd->ShowActual(2, 0);
    wnd->UpdateGraphs();
    desktop->Compose();
    const plat::Bitmap& screen = desktop->ScreenFrame();
    Save("host_three_stacked.png");
    EXPECT_TRUE(testsupport::MatchesSnapshot(screen, "graphs/window/host_three_stacked.png", 48, 600));
}

TEST_F(GraphWndHistoryTest, StatusBarPanesCarryTheCountAndTime) {
    CMyStatusBar bar;
    const plat::Font& font = GuiResources::Global().fontNormal;
    ASSERT_TRUE(bar.Create(&top, &font, &font, 2, 0, 0, 400));
    wnd = std::make_unique<CGraphWnd>(&top, &bar, &provider, plat::Rect{0, 0, 400, 300});
    wnd->ShowTrend(2, 0);
    EXPECT_EQ(bar.Pane(0).rightText, "Graph 2 / 2");
    EXPECT_EQ(bar.Pane(1).rightText, wnd->TimeText());
    EXPECT_NE(bar.Pane(1).rightText.find("(3/3)"), std::string::npos) << bar.Pane(1).rightText;
    // Relative time counts from the first reading.
    HistoryPosition::Global().relativeTime = true;
    wnd->StepHistoryBack(1);
    EXPECT_EQ(bar.Pane(1).rightText.rfind("00:00:02", 0), 0u) << bar.Pane(1).rightText;
    wnd->RemoveAllGraphs();
    EXPECT_TRUE(bar.Pane(0).rightText.empty());
    EXPECT_TRUE(bar.Pane(1).rightText.empty());
    wnd.reset();
}

} // namespace

namespace {

// A spectrum of `lines` lines with one line of 10 (its neighbours 5) at `peak`
// over a floor of 0.01.
std::vector<double> OnePeak(int lines, int peak) {
    std::vector<double> v(size_t(lines), 0.01);
    v[size_t(peak)] = 10.0;
    v[size_t(peak - 1)] = v[size_t(peak + 1)] = 5.0;
    return v;
}

void StoreSpectrum(k2200::DataBufferSpec& b, const std::vector<double>& lines, double speed) {
    std::lock_guard<std::recursive_mutex> hold(b.Mutex());
    const int n = static_cast<int>(lines.size());
    b.Allocate(n);
    std::copy(lines.begin(), lines.end(), b.Spectrum());
    k2200::MeasHeader h;
    h.valueCount = static_cast<std::uint32_t>(n);
    h.speed = speed;
    h.timeStamp = h.startTime = kHostT0;
    ASSERT_TRUE(b.StoreRecord(h, false, false));
}

// The host's spectrum, order-spectrum and zoomed graphs show a one-line peak
// at its value whatever the line count and the width: the curve's column
// reaches the value's row, also with the cursor on the peak (where a new
// graph puts it), whose line would cover that column; the cross cursor
// stands out from the background at that row and down the peak's column, so
// nothing there is painted in the background colour.
TEST_F(GraphWndTest, OneLinePeakReachesItsValue) {
    struct Case {
        DataType type;
        int lines;
        int width;
        bool zoom;
    };
    const Case cases[] = {
        {DataType::Spec, 400, 400, false},   {DataType::Spec, 1601, 620, false}, {DataType::Spec, 1601, 400, false},
        {DataType::Spec, 6401, 300, false},  {DataType::Spec, 3201, 500, true},  {DataType::OrderSpectrum, 801, 400, false},
        {DataType::OrderSpectrum, 3201, 620, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " lines " << c.lines << " width " << c.width
                                          << (c.zoom ? " zoomed" : ""));
        wnd.reset();
        provider.actual.clear();
        auto buffer = graphtest::MakeBuffer<k2200::DataBufferSpec>(c.type, 7);
        const int peak = c.lines * 5 / 32;
        StoreSpectrum(*buffer, OnePeak(c.lines, peak), 25.0);
        provider.actual.push_back(buffer.get());
        Open({0, 0, c.width, 300});
        wnd->ShowActual(7, 0);
        ASSERT_EQ(wnd->ShownGraphs().size(), 1u);
        auto* g = dynamic_cast<k2200::CGraphSpectrum*>(wnd->ShownGraphs()[0]);
        ASSERT_NE(g, nullptr);
        k2200::IndexWindow& w = buffer->Window();
        if (c.zoom) {
            w.first = peak - 200;
            w.last = peak + 200;
            g->ClampView();
        }
        const GuiResources& scheme = GuiResources::Global();
        const auto& area = g->AmplitudeArea();
        const plat::Rect at = g->GetWindowRect();
        const plat::Rect plot = area.PlotRect().Offset(at.left, at.top);
        auto frame = [&] {
            g->Refresh();
            desktop->Compose();
            return &desktop->ScreenFrame();
        };
        const int px = at.left + area.axisX.BasePixelMap().ApplyToPixel(peak);
        const int valueRow = at.top + area.axisY.BasePixelMap().ApplyToPixel(10.0);
        const int zero = at.top + area.axisY.BasePixelMap().ApplyToPixel(0.0);
        ASSERT_LT(valueRow + 20, zero);

        const plat::Color curve = g->CurvePens().at(0)->pen.color;
        // The highest row of the curve's colour in the peak's columns.
        auto reach = [&](const plat::Bitmap* f, int from, int to) {
            for (int y = plot.top; y < zero; ++y)
                for (int x = from; x <= to; ++x)
                    if ((f->GetPixel(x, y) & 0xFFFFFF) == (curve & 0xFFFFFF)) return y;
            return zero;
        };

        // The cursor on the peak: the curve's colour reaches the value's row
        // in the cursor's own column, over the cursor's line.
        EXPECT_EQ(w.cursor, peak);
        const plat::Bitmap* f = frame();
        const int underCursor = reach(f, px, px);
        EXPECT_LE(std::abs(underCursor - valueRow), 1) << "reach " << underCursor << " value row " << valueRow;
        // The graph's background: the plot's most common colour.
        std::map<plat::Color, int> counts;
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) ++counts[f->GetPixel(x, y) & 0xFFFFFF];
        const plat::Color background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        // The cursor's level line at the value's row, away from the peak.
        const int away = px < plot.left + plot.Width() / 2 ? plot.right - 10 : plot.left + 10;
        EXPECT_EQ(f->GetPixel(away, valueRow) & 0xFFFFFF, scheme.colCursor & 0xFFFFFF);
        EXPECT_NE(scheme.colCursor & 0xFFFFFF, background);
        // Down the peak's column, from the value to the zero line, every row
        // shows something other than the background.
        int blank = 0;
        for (int y = valueRow; y < zero; ++y) {
            bool shown = false;
            for (int x = px - 1; x <= px + 1; ++x) shown = shown || (f->GetPixel(x, y) & 0xFFFFFF) != background;
            blank += !shown;
        }
        EXPECT_EQ(blank, 0);

        // The cursor elsewhere: the curve's own colour reaches the value's row.
        g->EndInitialView(false);
        w.cursor = w.first;
        f = frame();
        const int reachAway = reach(f, px - 1, px + 1);
        EXPECT_LE(std::abs(reachAway - valueRow), 1) << "reach " << reachAway << " value row " << valueRow;
        wnd.reset();
    }
}

} // namespace
