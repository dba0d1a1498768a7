// The binary-input graph: any non-zero state shows "1", no command is
// offered and the value text is large in the plot area.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "core/buffers/TrendBuffers.h"
#include "graphs/kinds/GraphBinary.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

class GraphBinaryTest : public graphtest::GraphFixture {
protected:
    void TearDown() override {
        // The graph was created on both the fixture's top and the buffer, so it goes before the
        // base class tears down; the buffer is a member and is destroyed later still.
        graph.reset();
        GraphFixture::TearDown();
    }
    std::unique_ptr<FinalBuffer<DataBufferBinary>> buffer =
        graphtest::MakeBuffer<DataBufferBinary>(DataType::BinaryInput, 91);
    std::unique_ptr<CGraphBinary> graph;
};

TEST_F(GraphBinaryTest, AnyNonZeroStateShowsOne) {
    graph = std::make_unique<CGraphBinary>();
    ASSERT_TRUE(graph->Create(&top, buffer.get()));
    graph->Place({0, 0, 400, 300}, 0);
    struct Case {
        uint8_t state;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{1, "1"}, Case{7, "1"}, Case{255, "1"}}) {
        {
            // The state and its record change under one lock, held only for this block so that it
            // is released before the refresh.
            std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
            buffer->state = c.state;
            MeasHeader h;
            ASSERT_TRUE(buffer->StoreRecord(h, false, false));
        }
        graph->Refresh();
        EXPECT_EQ(graph->ValueReadout(), c.text);
    }
    Save("graph_binary.png");
    // The value is drawn large inside the base plot area.
    const plat::Rect r = graph->ValueRect();
    // Only a lower bound on the text height and the left edge are checked, so the test does not
    // depend on exact font metrics.
    EXPECT_GT(r.bottom - r.top, 20);
    EXPECT_GE(r.left, graph->PlotArea().OuterRect().left);
    EXPECT_FALSE(graph->HasProperties());
    EXPECT_FALSE(graph->CanZoom());
    EXPECT_FALSE(graph->CanShift());
    EXPECT_FALSE(graph->CanMoveCursor());
    EXPECT_FALSE(graph->CanMoveDeltaX());
}

TEST_F(GraphBinaryTest, StateWithoutDataStillReadsTheByte) {
    graph = std::make_unique<CGraphBinary>();
    ASSERT_TRUE(graph->Create(&top, buffer.get()));
    // No record is stored here: the byte is set directly and the text updated by hand, so the
    // readout must come from the state itself, with 3 shown as 1.
    buffer->state = 3;
    graph->UpdateValueText();
    EXPECT_EQ(graph->ValueReadout(), "1");
}

} // namespace
