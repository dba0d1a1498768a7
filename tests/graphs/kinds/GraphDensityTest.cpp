// The amplitude density graph on a headless desktop: one histogram or two
// stacked, the class cursor across both, the user limits that empty one
// side, the label precision retry and a class definition without a width.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "core/buffers/ResultBuffers.h"
#include "graphs/kinds/GraphDensity.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

// Checks the density graph by storing amplitude class counts in a real buffer, drawing them and
// reading back windows, cursor, pixels and texts. The fixture owns the buffer and the graph. Store
// puts the histogram and its class definition into the buffer, Limits changes the cell's graph
// settings, and Open then builds a graph over that same buffer. Counts stored after Open reach the
// graph through Refresh. The last test needs no fixture and calls the axis label creator directly.
class GraphDensityTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer<DataBufferDensity>(DataType::Density, 97);
    }
    void TearDown() override {
        // The graph was created on the fixture's top window and points at the buffer, so it goes
        // before the base class tears down.
        graph.reset();
        GraphFixture::TearDown();
    }
    // Replaces both sides of the histogram. Class i spans base^(i/classes) to
    // base^((i+1)/classes), so with the defaults five classes cover one doubling of the amplitude.
    void Store(const LogHistogram::Classes& positive, const LogHistogram::Classes& negative, uint32_t base = 2,
               uint32_t classes = 5) {
        // Held until the record is stored, so the counts and their record change together under
        // one lock.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->histogram.base = base;
        buffer->histogram.classesPerBase = classes;
        buffer->histogram.positive = positive;
        buffer->histogram.negative = negative;
        buffer->histogram.zeroCount = 0;
        MeasHeader h;
        h.valueCount = 1;
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    // Mode 0 leaves a side unlimited and mode 2 applies the given value, as the cases below use
    // them. Starting from the cell's present settings keeps the other fields as they are.
    void Limits(int minMode, double minValue, int maxMode, double maxValue) {
        GraphSettings s = buffer->Item().Cell().graph;
        s.word172 = uint32_t(minMode);
        s.value180 = minValue;
        s.word176 = uint32_t(maxMode);
        s.value188 = maxValue;
        buffer->SetGraphSettings(s);
    }
    void Open() {
        graph = graphtest::OpenGraph<CGraphDensity>(top, buffer.get());
        ASSERT_TRUE(graph);
    }

    std::unique_ptr<FinalBuffer<DataBufferDensity>> buffer;
    std::unique_ptr<CGraphDensity> graph;
};

TEST_F(GraphDensityTest, PositiveValuesOnlyFillTheGraph) {
    Store({{0, 10}, {1, 30}, {2, 10}}, {});
    Open();
    const WindowForDensity& pos = graph->Positive();
    EXPECT_TRUE(pos.HasClasses());
    EXPECT_FALSE(graph->Negative().HasClasses());
    // One empty class is kept on each side of the filled classes 0 to 2, hence -1 to 3.
    EXPECT_EQ(pos.lower, -1);
    EXPECT_EQ(pos.upper, 3);
    EXPECT_EQ(pos.OuterRect(), (plat::Rect{graph->PlotRect().left, graph->PlotRect().top, graph->PlotRect().right,
                                           graph->PlotRect().bottom}));
    // 30 of the 50 values lie in class 1, which is 60 percent.
    EXPECT_DOUBLE_EQ(pos.shares.at(1), 60.0);
    // The largest class's bar reaches its share: filled just under the top,
    // background above it.
    const plat::Point topOfBar = pos.MapPoint(1.5, 60.0);
    const plat::Color fill = graph->CurvePens().front()->color;
    // Pixel rows grow downwards: +3 is inside the bar and -4 above it, both far enough from the
    // edge to be independent of rounding.
    EXPECT_EQ(graph->BackBuffer().GetPixel(topOfBar.x, topOfBar.y + 3), fill);
    EXPECT_NE(graph->BackBuffer().GetPixel(topOfBar.x, topOfBar.y - 4), fill);
    EXPECT_EQ(graph->Cursor().Current(), &graph->Positive());
    // The cursor never leaves the one histogram.
    for (int i = 0; i < 10; ++i) graph->CursorLeftCommand(0);
    // Ten steps are more than the four between -1 and 3, so the cursor must have stopped at the
    // end.
    EXPECT_EQ(graph->Cursor().cursor, pos.lower);
    for (int i = 0; i < 10; ++i) graph->CursorRightCommand(0);
    EXPECT_EQ(graph->Cursor().cursor, pos.upper);
    EXPECT_EQ(graph->Cursor().Current(), &graph->Positive());
    // The total is the number of values, 10 + 30 + 10.
    EXPECT_NE(graph->ReadoutText().find("tot=50"), std::string::npos) << graph->ReadoutText();
    // With the y range mode 0 the share axis runs from 0 to 100 percent.
    EXPECT_EQ(pos.axisY.FullMax(), 100);
}

TEST_F(GraphDensityTest, BothSignsStackNegativeAboveAndTheCursorCrosses) {
    Store({{0, 10}, {1, 10}}, {{0, 5}, {2, 5}});
    Open();
    const WindowForDensity& pos = graph->Positive();
    const WindowForDensity& neg = graph->Negative();
    ASSERT_TRUE(pos.HasClasses());
    ASSERT_TRUE(neg.HasClasses());
    // The two frames may share a border row: the upper bottom may lie at most one pixel below the
    // lower top.
    EXPECT_LT(neg.OuterRect().bottom, pos.OuterRect().top + 2);
    EXPECT_EQ(neg.OuterRect().top, graph->PlotRect().top);
    // From the negative class nearest zero one step right reaches the
    // positive class nearest zero, and back.
    graph->Cursor().SetCurrent(&graph->Negative());
    // On the negative side the lowest class index is the one nearest zero, so moving right lowers
    // the index until the cursor changes windows.
    graph->Cursor().cursor = neg.lower;
    graph->CursorRightCommand(0);
    EXPECT_EQ(graph->Cursor().Current(), &graph->Positive());
    EXPECT_EQ(graph->Cursor().cursor, pos.lower);
    graph->CursorLeftCommand(0);
    EXPECT_EQ(graph->Cursor().Current(), &graph->Negative());
    EXPECT_EQ(graph->Cursor().cursor, neg.lower);
    Save("graph_density_both.png");
    // A click on a bar puts the cursor on its class in its window.
    const plat::Point bar = pos.MapPoint(1.5, 1.0);
    // Class 1 spans 1 to 2 on the class axis, so 1.5 is its middle; a height of 1 percent is well
    // inside the bar.
    ASSERT_TRUE(graph->ClickAt(bar.x, bar.y));
    EXPECT_EQ(graph->Cursor().Current(), &graph->Positive());
    EXPECT_EQ(graph->Cursor().cursor, 1);
    const plat::Point negBar = neg.MapPoint(2.5, 1.0);
    ASSERT_TRUE(graph->ClickAt(negBar.x, negBar.y));
    EXPECT_EQ(graph->Cursor().Current(), &graph->Negative());
    EXPECT_EQ(graph->Cursor().cursor, 2);
}

TEST_F(GraphDensityTest, UserLimitsEmptyOneSide) {
    struct Case {
        int minMode;
        double minValue;
        int maxMode;
        double maxValue;
        bool positive, negative;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true, true},
        {2, 0.5, 0, 0, true, false},   // a minimum above 0: no negative histogram
        {0, 0, 2, -0.5, false, true},  // a maximum below 0: no positive histogram
    };
    for (const Case& c : cases) {
        // The sums 0, 0.5 and -0.5 differ, so the trace tells the cases apart.
        SCOPED_TRACE(c.minValue + c.maxValue);
        // The settings stay in the buffer from one case to the next, so each case sets all four,
        // zeros included.
        Limits(c.minMode, c.minValue, c.maxMode, c.maxValue);
        Store({{0, 10}, {1, 10}}, {{0, 5}, {2, 5}});
        Open();
        EXPECT_EQ(graph->Positive().HasClasses(), c.positive);
        EXPECT_EQ(graph->Negative().HasClasses(), c.negative);
        graph.reset();
    }
}

TEST_F(GraphDensityTest, LabelsRetryWithMoreDigitsUntilNeighboursDiffer) {
    // Fifty classes per doubling: neighbouring boundaries differ by 1.4 %.
    LogHistogram::Classes narrow;
    for (int i = 0; i < 6; ++i) narrow[i] = 10;
    Store(narrow, {}, 2, 50);
    Open();
    const WindowForDensity& pos = graph->Positive();
    // With two digits the boundaries 1 and 1.014 would both read 1.0; the third digit separates
    // them.
    EXPECT_EQ(pos.Precision(), 3);
    const std::vector<AxeLabel>& labels = pos.axisX.Labels().Labels();
    for (size_t i = 1; i < labels.size(); ++i) EXPECT_NE(labels[i].text, labels[i - 1].text);
    // The read-out uses the same digits.
    graph->Cursor().cursor = 2;
    // The cursor was set directly, without a command, so the read-out is brought up to date here.
    graph->Refresh();
    // Class 2 spans 2^(2/50) = 1.028 to 2^(3/50) = 1.042.
    EXPECT_EQ(graph->ReadoutText().rfind("A=(1.03, 1.04)", 0), 0u) << graph->ReadoutText();
    // Coarse classes keep two digits.
    Store({{0, 1}, {5, 1}}, {}, 10, 1);
    graph->Refresh();
    // The same graph had reached three digits, so this also shows that the precision goes back
    // down with new data.
    EXPECT_EQ(graph->Positive().Precision(), 2);
}

TEST_F(GraphDensityTest, ClassDefinitionWithoutWidthBuildsNoHistogram) {
    struct Case {
        uint32_t base, classes;
        bool usable;
    };
    // Base 1 has a logarithm of zero and zero classes leave nothing to divide by, so neither gives
    // a width. Base 0 is accepted as usable.
    for (const Case& c : {Case{1, 5, false}, Case{2, 0, false}, Case{0, 5, true}, Case{10, 3, true}}) {
        SCOPED_TRACE(c.base * 100 + c.classes);
        EXPECT_EQ(CGraphDensity::ClassWidthOf(c.base, c.classes) > 0, c.usable);
        Store({{0, 10}}, {{1, 3}}, c.base, c.classes);
        Open();
        EXPECT_EQ(graph->HasData(), c.usable);
        EXPECT_EQ(graph->Positive().HasClasses(), c.usable);
        graph.reset();
    }
}

TEST(AxeValuesCreatorForDensity, NegativeLabelsAdvanceLeftward) {
    // Five classes to a doubling: classes 0, 5 and 10 begin at the amplitudes 1, 2 and 4.
    const double width = std::log10(2.0) / 5;
    const LogHistogram::Classes counts{{0, 1}, {5, 1}, {10, 1}};
    AxeValuesCreatorForDensity creator(&width, &counts, false);
    Axe axe;
    axe.SetPixelRange(0, 400);
    // The index range is given from high to low, so larger amplitudes lie further left, as on a
    // negative axis.
    axe.SetIndexRange(11, 0);
    const std::vector<AxeLabel> labels = creator.CreateLabels(nullptr, axe, 0, 12);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, "-1");
    EXPECT_TRUE(labels.front().major);
    // Labels come in order of rising class index, so on the reversed axis each tick must lie
    // strictly left of the one before.
    for (size_t i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i].tick, labels[i - 1].tick);
}

} // namespace
