// Linked graphs within and across axis families with "align graphs" on and
// off, the lock order of the sync (never two buffer locks at once), and the
// graph properties dialog through a fake runner.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "graphs/base/Graph.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

// True when another thread can take the mutex now: nobody holds it.
bool FreeElsewhere(std::recursive_mutex& m) {
    bool free = false;
    std::thread t([&] {
        free = m.try_lock();
        if (free) m.unlock();
    });
    t.join();
    return free;
}

class LinkGraph : public CGraph {
public:
    bool linkSameType = true;
    DataBuffer* watched = nullptr;
    std::vector<bool> watchedFree;
    int applied = 0;
    bool CanLinkWith(const CGraph*) override { return linkSameType; }
    void ApplySettings() override {
        ++applied;
        if (watched) watchedFree.push_back(FreeElsewhere(watched->Mutex()));
    }
    void LayoutPlotAreas(int, int, int, int, int) override {}
    void DrawGraph() override {}
};

class GraphLinksTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        savedAlign = InstrumentGlobals::Global().alignGraphs;
        InstrumentGlobals::Global().alignGraphs = true;
    }
    void TearDown() override {
        InstrumentGlobals::Global().alignGraphs = savedAlign;
        SetGraphPropertiesRunner(nullptr);
        GraphFixture::TearDown();
    }
    static std::unique_ptr<DataBuffer> Buffer(DataType type, uint32_t id) { return graphtest::MakeBuffer(type, id); }
    static void SetWindow(DataBuffer& b, int count, double step, int first, int last, int cursor, int delta) {
        IndexWindow& w = b.Window();
        w.count = count;
        w.min = 0;
        w.max = count - 1;
        w.step = step;
        w.offset = 0;
        w.first = first;
        w.last = last;
        w.cursor = cursor;
        w.width = delta;
    }

    bool savedAlign = false;
};

TEST_F(GraphLinksTest, LinksWithinAnAxisFamilyOrTheSameType) {
    struct Case {
        DataType a, b;
        bool kindAgrees;
        bool links;
    };
    const Case cases[] = {
        {DataType::Time, DataType::Orbit, false, true},   // one family
        {DataType::Spec, DataType::DemodSpec, false, true},
        {DataType::Spec, DataType::Time, true, false},    // across families never
        {DataType::Speed, DataType::Speed, true, true},   // the same type: the kind decides
        {DataType::Speed, DataType::Speed, false, false},
        {DataType::Speed, DataType::Wideband, true, false},
    };
    for (const Case& c : cases) {
        auto ba = Buffer(c.a, 1), bb = Buffer(c.b, 2);
        LinkGraph a, b;
        a.linkSameType = c.kindAgrees;
        ASSERT_TRUE(a.Create(&top, ba.get()));
        ASSERT_TRUE(b.Create(&top, bb.get()));
        a.LinkWith(&b);
        a.LinkWith(&a); // never with itself
        EXPECT_EQ(a.LinkedGraphs().size(), c.links ? 1u : 0u) << int(c.a) << " " << int(c.b);
        a.ClearLinks();
        EXPECT_TRUE(a.LinkedGraphs().empty());
    }
}

TEST_F(GraphLinksTest, LinkedWindowsFollowTheLeader) {
    auto ba = Buffer(DataType::Time, 1), bb = Buffer(DataType::Time, 2);
    LinkGraph a, b;
    ASSERT_TRUE(a.Create(&top, ba.get()));
    ASSERT_TRUE(b.Create(&top, bb.get()));
    a.LinkWith(&b);

    // The same mapping: taken unchanged.
    SetWindow(*ba, 1000, 0.5, 100, 299, 150, 20);
    SetWindow(*bb, 1000, 0.5, 0, 999, 0, 1);
    a.SyncLinkedGraphs();
    const IndexWindow& w = bb->Window();
    EXPECT_EQ(w.first, 100);
    EXPECT_EQ(w.last, 299);
    EXPECT_EQ(w.cursor, 150);
    EXPECT_EQ(w.width, 20);

    // Twice the step over the same range: mapped by value, the cursor on the
    // nearest index.
    SetWindow(*ba, 1000, 0.5, 100, 299, 151, 20);
    SetWindow(*bb, 500, 1.0, 0, 499, 0, 1);
    a.SyncLinkedGraphs();
    EXPECT_EQ(w.cursor, 76); // 75.5 rounds up
    EXPECT_EQ(w.width, 10);

    // Off: nothing follows.
    InstrumentGlobals::Global().alignGraphs = false;
    SetWindow(*ba, 1000, 0.5, 10, 20, 15, 3);
    SetWindow(*bb, 1000, 0.5, 0, 999, 0, 1);
    a.SyncLinkedGraphs();
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.last, 999);
}

TEST_F(GraphLinksTest, FourCursorSettingsFollowTheRestStays) {
    auto ba = Buffer(DataType::Time, 1), bb = Buffer(DataType::Time, 2);
    GraphSettings lead = ba->Item().Cell().graph;
    lead.xAxisKind() = AxeMetrics::Log;
    lead.cursorChannel() = 2;
    lead.spectrumCursorType() = 3;
    lead.timeCursorType() = 1;
    lead.rangeDb() = 60;
    ba->SetGraphSettings(lead);
    LinkGraph a, b;
    ASSERT_TRUE(a.Create(&top, ba.get()));
    ASSERT_TRUE(b.Create(&top, bb.get()));
    a.LinkWith(&b);
    a.SyncLinkedGraphs();
    const GraphSettings& s = bb->Item().Cell().graph;
    EXPECT_EQ(s.xAxisKind(), AxeMetrics::Log);
    EXPECT_EQ(s.cursorChannel(), 2);
    EXPECT_EQ(s.spectrumCursorType(), 3u);
    EXPECT_EQ(s.timeCursorType(), 1u);
    EXPECT_EQ(s.rangeDb(), 100.0);
}

TEST_F(GraphLinksTest, SyncNeverHoldsTwoBufferLocks) {
    auto ba = Buffer(DataType::Time, 1), bb = Buffer(DataType::Orbit, 2);
    LinkGraph a, b;
    ASSERT_TRUE(a.Create(&top, ba.get()));
    ASSERT_TRUE(b.Create(&top, bb.get()));
    b.Place({0, 0, 200, 100}, 1);
    a.LinkWith(&b);
    b.LinkWith(&a);
    SetWindow(*ba, 100, 1, 0, 99, 10, 1);
    SetWindow(*bb, 100, 1, 0, 99, 20, 1);
    // While the linked graph is changed under its own lock, the leader's
    // lock is free, in either direction.
    b.watched = ba.get();
    a.watched = bb.get();
    a.SyncLinkedGraphs();
    b.SyncLinkedGraphs();
    EXPECT_EQ(b.watchedFree, (std::vector<bool>{true}));
    EXPECT_EQ(a.watchedFree, (std::vector<bool>{true}));
    EXPECT_EQ(bb->Window().cursor, 10);
    // A cursor command syncs after releasing its own lock as well.
    a.CursorRightCommand(0);
    EXPECT_EQ(b.watchedFree.size(), 1u); // the test kind cannot move its cursor
    a.SetCursorIndex(40);
    ASSERT_EQ(b.watchedFree.size(), 2u);
    EXPECT_TRUE(b.watchedFree[1]);
    EXPECT_EQ(bb->Window().cursor, 40);
}

// A runner that answers as told and checks it runs without the buffer lock.
struct FakeRunner : GraphPropertiesRunner {
    bool ok = true;
    GraphPropertiesResult answer;
    GraphPropertiesSetup seen;
    bool lockFree = false;
    int runs = 0;
    bool Run(const GraphPropertiesSetup& setup, GraphPropertiesResult& result) override {
        ++runs;
        seen = setup;
        lockFree = FreeElsewhere(setup.buffer->Mutex());
        if (ok) result = answer;
        return ok;
    }
};

TEST_F(GraphLinksTest, PropertiesDialogAppliesOnlyOnOk) {
    auto ba = Buffer(DataType::Time, 1);
    LinkGraph a;
    ASSERT_TRUE(a.Create(&top, ba.get()));
    SetWindow(*ba, 1000, 0.5, 0, 99, 10, 4);
    EXPECT_FALSE(a.ShowProperties()); // no runner installed
    FakeRunner runner;
    SetGraphPropertiesRunner(&runner);
    int heard = 0;
    a.AddViewListener([&](CGraph&) { ++heard; });

    runner.ok = false;
    runner.answer.cursor = 500;
    EXPECT_FALSE(a.ShowProperties());
    EXPECT_EQ(runner.runs, 1);
    EXPECT_TRUE(runner.lockFree);
    EXPECT_TRUE(runner.seen.hasCursor);
    EXPECT_EQ(runner.seen.cursor, 10);
    EXPECT_EQ(runner.seen.delta, 4);
    EXPECT_EQ(runner.seen.samples, 999);
    EXPECT_TRUE(runner.seen.dynamicType);
    EXPECT_FALSE(runner.seen.hasTimeCursor);
    EXPECT_EQ(ba->Window().cursor, 10);
    EXPECT_EQ(heard, 0);

    runner.ok = true;
    runner.answer.cursor = 500;
    runner.answer.delta = 7;
    runner.answer.settings = ba->Item().Cell().graph;
    runner.answer.settings.rangeDb() = 40;
    const int applied = a.applied;
    EXPECT_TRUE(a.ShowProperties());
    const IndexWindow& w = ba->Window();
    EXPECT_EQ(w.cursor, 500);
    EXPECT_EQ(w.width, 7);
    EXPECT_LE(w.first, 500); // the view brought to the cursor
    EXPECT_GE(w.last, 500);
    EXPECT_EQ(ba->Item().Cell().graph.rangeDb(), 40.0);
    EXPECT_EQ(a.applied, applied + 1);
    EXPECT_EQ(heard, 1);
}

} // namespace
