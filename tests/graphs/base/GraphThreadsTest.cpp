// Graphs on buffers that other threads fill: the graph refreshes on the
// user-interface thread at 125-ms ticks of the virtual clock and always sees
// whole records; a linked pair where one buffer is a dependent's, with the
// writer taking the source's lock before the dependent's while the dependent's
// graph leads the sync. Runs in the ThreadSanitizer list of scripts/sanitize.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "graphs/base/Graph.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

constexpr uint32_t kValues = 64;

// Draws by reading the whole record and checking it is one record's.
class WholeRecordGraph : public CGraph {
public:
    int drawn = 0, torn = 0;
    double lastValue = -1;
    void LayoutPlotAreas(int, int, int, int, int) override {}
    void DrawGraph() override {
        ++drawn;
        const double* v = buffer->GetData();
        for (uint32_t i = 1; i < kValues; ++i)
            if (v[i] != v[0]) ++torn;
        lastValue = v[0];
    }
};

class GraphThreads : public graphtest::GraphFixture {
protected:
    static std::unique_ptr<FinalBuffer<DataBufferTime>> Buffer(uint32_t id) {
        auto b = graphtest::MakeBuffer(DataType::Time, id);
        b->Allocate(kValues);
        return b;
    }
    // One record of the value r, stored as the measuring threads do.
    static void Store(DataBuffer& b, int r) {
        b.Allocate(kValues);
        for (uint32_t i = 0; i < kValues; ++i) b.GetData()[i] = r;
        MeasHeader h;
        h.timeStamp = h.startTime = 1000 + r;
        h.valueCount = kValues;
        b.StoreRecord(h, false, false);
        b.hasData = true;
        b.newData = true;
    }

};

TEST_F(GraphThreads, RefreshAtTimerTicksSeesWholeRecords) {
    auto b = Buffer(1);
    WholeRecordGraph g;
    ASSERT_TRUE(g.Create(&top, b.get()));
    g.Place({0, 0, 200, 100}, 0);
    constexpr int kRecords = 300;
    const int ticks = TickWhileWriting(*b, kRecords, Store, [&] { g.RedrawIfPlaced(true, false); });
    EXPECT_GT(ticks, 0);
    EXPECT_GT(g.drawn, 0);
    EXPECT_EQ(g.torn, 0);
    EXPECT_EQ(g.lastValue, kRecords - 1); // the last tick shows the last record
}

TEST_F(GraphThreads, DependentLeadingTheSyncTakesNoSecondLock) {
    auto source = Buffer(1), dependent = Buffer(2);
    WholeRecordGraph gs, gd;
    ASSERT_TRUE(gs.Create(&top, source.get()));
    ASSERT_TRUE(gd.Create(&top, dependent.get()));
    gs.Place({0, 0, 200, 100}, 0);
    gd.Place({0, 100, 200, 200}, 1);
    gd.LinkWith(&gs);
    InstrumentGlobals::Global().alignGraphs = true;
    for (DataBuffer* b : {source.get(), dependent.get()}) {
        IndexWindow& w = b->Window();
        w.count = kValues;
        w.min = 0;
        w.max = kValues - 1;
        w.first = 0;
        w.last = kValues - 1;
    }
    // The processing chain runs on until the cursor has moved a while
    // beside it.
    const int moves = graphtest::RunChainBeside(*source, *dependent, 300, Store,
                                                [&](int n) { gd.SetCursorIndex(n % int(kValues)); });
    gd.SetCursorIndex(9);
    EXPECT_EQ(source->Window().cursor, 9);
    EXPECT_EQ(gs.torn + gd.torn, 0);
    EXPECT_GE(moves, 50);
}

} // namespace
