/*
 * Checks the countdown of a running measurement without an engine: hand-set readings are offered
 * to a MeasCountDown, which picks one as its reference, and a MeasCountDownView turns its seconds
 * into text and a bar position. The order is Reset, Consider, Start, then Update before each
 * OnTimer, since the view shows what the last Update worked out.
 */
#include "engine/meas/MeasCountDown.h"

#include <gtest/gtest.h>

namespace SignalAnalysis {
namespace {

struct Reading : CountDownReading {
    double TotalSeconds() const override { return total; }
    double FirstSeconds() const override { return first; }
    double PerReadingSeconds() const override { return per; }
    int32_t CompletedReadings() const override { return completed; }
    double ElapsedSeconds() const override { return elapsed; }
    void EnableCountDown() override { enabled = true; }
    double total = 10.0, first = 4.0, per = 3.0, elapsed = 0.0;
    int32_t completed = 0;
    bool enabled = false;
};

TEST(MeasCountDown, LongestReadingAboveTheMinimumsIsTheReference) {
    MeasCountDown c;
    // The second value is the global minimum: 4.5 s passes the first limit of 4 but not the second
    // of 5.
    c.SetMinimums(4.0, 5.0);
    c.Reset();
    Reading shortOne, below, longest;
    shortOne.total = 6.0;
    below.total = 4.5;  // below the global minimum
    longest.total = 12.0;
    c.Consider(&shortOne);
    c.Consider(&below);
    c.Consider(&longest);
    EXPECT_EQ(c.Reference(), &longest);
    EXPECT_DOUBLE_EQ(c.Total(), 12.0);
    EXPECT_TRUE(c.Start());
    EXPECT_TRUE(longest.enabled);
    EXPECT_TRUE(c.IsValid());

    // With its sole candidate turned down there is no reference, so Start fails and Update must
    // cope with a null one.
    MeasCountDown none;
    none.SetMinimums(4.0, 5.0);
    none.Reset();
    none.Consider(&below);
    EXPECT_EQ(none.Reference(), nullptr);
    EXPECT_FALSE(none.Start());
    none.Update();
    EXPECT_EQ(none.Elapsed(), 0);
}

// The window's texts and bar as the reading goes on.
TEST(MeasCountDown, WindowTextsFollowTheReading) {
    MeasCountDown c;
    c.Reset();
    Reading r;  // total 10 s, first 4 s, then 3 s each
    c.Consider(&r);
    ASSERT_TRUE(c.Start());
    // The bar has 200 steps and follows the rounded seconds: 2.6 s shows as 3 of 10, so 60 and not
    // 52.
    MeasCountDownView view(c, 200);
    view.Init();
    EXPECT_EQ(view.Text(), "0s/10s");
    EXPECT_EQ(view.BarPosition(), 0);

    struct Step {
        int32_t completed;
        double elapsed;
        const char* text;
        int32_t bar;
    };
    const Step steps[] = {
        {0, 0.4, "0s/10s", 0},    // below 1 s before it started: 0
        {0, 2.6, "3s/10s", 60},   // rounded to whole seconds
        {1, 0.5, "4s/10s", 80},   // 0 x 3 + 4 + 0.5 - (4 - 3), rounded
        {2, 1.0, "7s/10s", 140},  // 1 x 3 + 4 + 1 - 1
        {0, 0.2, "10s/10s", 200}, // fell below 1 s after it started: the total
    };
    // The rows depend on their order, because the started flag carries over: 0.2 s gives the total
    // only after an earlier row passed 1 s.
    for (const Step& s : steps) {
        r.completed = s.completed;
        r.elapsed = s.elapsed;
        c.Update();
        view.OnTimer();
        EXPECT_EQ(view.Text(), s.text) << s.elapsed;
        EXPECT_EQ(view.BarPosition(), s.bar) << s.elapsed;
    }
    // The next transfer clears the started flag: back to 0.
    c.ClearStarted();
    c.Update();
    EXPECT_TRUE(view.OnTimer());
    EXPECT_EQ(view.Text(), "0s/10s");
    // Without a new Update nothing has changed, so the second call returns false.
    EXPECT_FALSE(view.OnTimer());
}

TEST(MeasCountDown, ShortTotalShowsOneSecond) {
    MeasCountDown c;
    c.SetMinimums(0.0, 0.0);
    c.Reset();
    Reading r;
    // Rounding 0.3 s would give 0; the view is expected to show at least 1.
    r.total = 0.3;
    c.Consider(&r);
    ASSERT_TRUE(c.Start());
    MeasCountDownView view(c, 100);
    view.Init();
    EXPECT_EQ(view.TotalSeconds(), 1);
    EXPECT_EQ(view.Text(), "0s/1s");
}

} // namespace
} // namespace SignalAnalysis
