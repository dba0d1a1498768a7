// The recording cell's graph: elapsed time against the set length, the
// waiting-for-trigger line, and the hh:mm:ss texts.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "graphs/kinds/GraphRecord.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

// Checks the texts made from tick counts and the recording graph's title and drawing. Open builds
// a buffer with a set length and a graph over it; Live then changes the recording's state and
// refreshes the graph, so the checks read what that refresh produced. A second is 10,000,000
// ticks.
constexpr int64_t kSecond = 10000000;

TEST(TicksToHmsText, WholeHoursMinutesSeconds) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // A started second is dropped, not rounded (kSecond - 1 gives zero), a negative time reads as
    // zero, and the hours run on past 24 and past two digits.
    for (const Case& c : {Case{0, "00:00:00"}, Case{83 * kSecond, "00:01:23"}, Case{90 * kSecond, "00:01:30"},
                          Case{25 * 3600 * kSecond, "25:00:00"}, Case{kSecond - 1, "00:00:00"},
                          Case{-5 * kSecond, "00:00:00"}, Case{(100 * 3600 + 59 * 60 + 59) * kSecond, "100:59:59"}})
        EXPECT_EQ(TicksToHmsText(c.ticks), c.text) << c.ticks;
}

class GraphRecordTest : public graphtest::GraphFixture {
protected:
    // Members outlive TearDown, so the graph is released by hand before the base class takes down
    // what it was opened on.
    void TearDown() override {
        graph.reset();
        GraphFixture::TearDown();
    }
    // Assigning buffer destroys the previous one, so a graph still open on it must be reset before
    // a second call.
    void Open(float minutes) {
        buffer = graphtest::MakeBuffer<DataBufferRecord>(DataType::Record, 95, [&](k2200_item& item) {
            RecordParams* p = item.Cell().typeParam.Member<RecordParams>();
            ASSERT_NE(p, nullptr);
            p->recording.length = minutes;
        });
        graph = graphtest::OpenGraph<CGraphRecord>(top, buffer.get());
        ASSERT_TRUE(graph);
    }
    // Both fields change under one hold of the buffer's mutex, which ends before the refresh.
    void Live(int64_t ticks, bool waiting) {
        {
            std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
            buffer->recordedDuration = ticks;
            buffer->waitingForTrigger = waiting;
        }
        graph->Refresh();
    }
    std::unique_ptr<FinalBuffer<DataBufferRecord>> buffer;
    std::unique_ptr<CGraphRecord> graph;
};

TEST_F(GraphRecordTest, ElapsedAgainstTheSetLength) {
    struct Case {
        float minutes;
        int64_t elapsed;
        const char* title;
    };
    // A length of 0 leaves out the " / length" part; 1.5 minutes are 90 s, hence 00:01:30.
    for (const Case& c : {Case{10, 83 * kSecond, "00:01:23 / 00:10:00"}, Case{0, 0, "00:00:00"},
                          Case{1.5f, 30 * kSecond, "00:00:30 / 00:01:30"}, Case{0, 25 * 3600 * kSecond, "25:00:00"}}) {
        Open(c.minutes);
        Live(c.elapsed, false);
        EXPECT_EQ(graph->Title(), c.title);
        graph.reset();
    }
}

TEST_F(GraphRecordTest, WaitingForTriggerAddsItsLine) {
    Open(0);
    const plat::Rect all{0, 0, 400, 300};
    Live(0, false);
    // The elapsed time is 0 in both pictures, so the flag alone accounts for the extra black
    // pixels.
    const int quiet = CountColour(all, plat::RGB(0, 0, 0));
    Live(0, true);
    Save("graph_record_waiting.png");
    EXPECT_GT(CountColour(all, plat::RGB(0, 0, 0)), quiet + 20) << "the text adds ink";
    EXPECT_TRUE(graph->HasData()) << "a recording always has something to show";
}

} // namespace
