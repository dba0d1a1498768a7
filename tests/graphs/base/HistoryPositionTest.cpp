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
