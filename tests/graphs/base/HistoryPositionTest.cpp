// The shared history position and the measurement-time text of graph titles.
#include <gtest/gtest.h>

#include "graphs/base/HistoryPosition.h"

using namespace k2200;

namespace {

TEST(GraphTimeText, FixedAndRunningTexts) {
    GraphTimeText t;
    t.Set(12.5);
    EXPECT_EQ(t.ValueText(), "12.5");
    EXPECT_EQ(t.FixedText(), " T:12.5s");
    EXPECT_EQ(t.ShownText(), " T:12.5s");

    EXPECT_TRUE(t.Update(3));
    EXPECT_EQ(t.ShownText(), " T: 3s/12.5s");
    EXPECT_FALSE(t.Update(3));
    EXPECT_TRUE(t.Update(12));
    EXPECT_EQ(t.ShownText(), " T:12s/12.5s");

    t.Reset();
    EXPECT_EQ(t.ShownText(), " T:12.5s");
    // After a reset the same elapsed value counts as new again.
    EXPECT_TRUE(t.Update(12));
}

TEST(GraphTimeText, FieldWidthFollowsWholeSeconds) {
    struct Case {
        double seconds;
        int elapsed;
        const char* shown;
    };
    const Case cases[] = {
        {0.5, 0, " T:0s/0.5s"},       // no whole seconds: one digit wide
        {9.0, 7, " T:7s/9s"},
        {100.0, 5, " T:  5s/100s"},
        {100.0, 1234, " T:1234s/100s"}, // wider than the field: not cut
    };
    for (const Case& c : cases) {
        GraphTimeText t;
        t.Set(c.seconds);
        ASSERT_TRUE(t.Update(c.elapsed));
        EXPECT_EQ(t.ShownText(), c.shown) << c.seconds << " " << c.elapsed;
    }
}

TEST(GraphTimeText, NoDurationShowsNoTime) {
    GraphTimeText t;
    t.Set(5);
    t.Set(0);
    EXPECT_EQ(t.ValueText(), "");
    EXPECT_EQ(t.FixedText(), "");
    EXPECT_EQ(t.ShownText(), "");
    t.Update(2);
    EXPECT_EQ(t.ShownText(), "");
    t.Set(-1);
    EXPECT_EQ(t.ShownText(), "");
}

TEST(HistoryPosition, GlobalStartsEmptyAndResets) {
    HistoryPosition& p = HistoryPosition::Global();
    p.Reset();
    EXPECT_GT(p.first, p.last);
    EXPECT_FALSE(p.historyView);
    p.historyView = true;
    p.current = 42;
    EXPECT_EQ(&p, &HistoryPosition::Global());
    p.Reset();
    EXPECT_FALSE(p.historyView);
    EXPECT_EQ(p.current, 0);
}

} // namespace

#include "graphs/base/Graph.h"

namespace {

constexpr plat::FileTime kS = 10'000'000; // one second

using TimeOp = void (*)(plat::FileTime&, plat::FileTime&);

struct TimeCase {
    const char* name;
    TimeOp op;
    plat::FileTime from, to, cursor;
    plat::FileTime wantFrom, wantTo;
};

// A history of 100 s; the windows and the cursor in tenths of seconds so that
// the cases read as decimal seconds.
TEST(TrendTimeWindow, OperationsOnAHundredSecondHistory) {
    const TimeCase cases[] = {
        {"zoom in keeps a second at least", CGraph::ZoomInTime, 100, 115, 105, 100, 110},
        {"zoom in about the cursor", CGraph::ZoomInTime, 200, 400, 220, 170, 270},
        {"zoom in without the cursor: middle less a quarter", CGraph::ZoomInTime, 200, 400, 50, 250, 350},
        {"zoom out about the cursor", CGraph::ZoomOutTime, 200, 400, 300, 100, 500},
        {"zoom out without the cursor centres on the start", CGraph::ZoomOutTime, 200, 400, 50, 0, 400},
        {"zoom out at the start keeps the span", CGraph::ZoomOutTime, 0, 400, 100, 0, 800},
        {"zoom out past the whole history gives the history", CGraph::ZoomOutTime, 0, 800, 400, 0, 1000},
        {"shift left by a fifth", CGraph::ShiftTimeLeft, 200, 400, 0, 160, 360},
        {"shift right stops at the end", CGraph::ShiftTimeRight, 900, 1000, 0, 900, 1000},
        {"shift left stops at the start", CGraph::ShiftTimeLeft, 10, 110, 0, 0, 100},
        {"keep span moves back from the end", CGraph::ClampTimeWindowKeepSpan, 900, 1100, 0, 800, 1000},
        {"keep span, longer than the history", CGraph::ClampTimeWindowKeepSpan, -100, 1300, 0, 0, 1000},
    };
    HistoryPosition& h = HistoryPosition::Global();
    for (const TimeCase& c : cases) {
        h.Reset();
        h.first = 0;
        h.last = 100 * kS;
        h.current = c.cursor * kS / 10;
        plat::FileTime from = c.from * kS / 10, to = c.to * kS / 10;
        c.op(from, to);
        EXPECT_EQ(from, c.wantFrom * kS / 10) << c.name;
        EXPECT_EQ(to, c.wantTo * kS / 10) << c.name;
    }
    h.Reset();
}

TEST(TrendTimeWindow, FollowTheCursor) {
    HistoryPosition& h = HistoryPosition::Global();
    h.Reset();
    h.first = 0;
    h.last = 100 * kS;
    plat::FileTime from = 20 * kS, to = 40 * kS;
    h.current = 30 * kS;
    EXPECT_FALSE(CGraph::FollowTimeCursor(from, to));
    EXPECT_EQ(from, 20 * kS);
    // Beyond the end of the window: the cursor lands a third of the span in.
    h.current = 50 * kS;
    EXPECT_TRUE(CGraph::FollowTimeCursor(from, to));
    EXPECT_EQ(to, 50 * kS + 20 * kS / 3);
    EXPECT_EQ(to - from, 20 * kS);
    // Before the start, near the history start: clamped with the span kept.
    h.current = 5 * kS;
    EXPECT_TRUE(CGraph::FollowTimeCursor(from, to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 20 * kS);
    h.Reset();
}

} // namespace
