/*
 * Checks the arithmetic of a window of visible indices, first to last, that lies within the limits
 * min to max and carries a cursor and a width. An index stands for the abscissa offset + index *
 * step, and the operations that change step or offset convert through it, so a position keeps its
 * abscissa where the new range allows. Each test builds a window by hand, applies one operation
 * and compares the integer results. Edge cases cover empty ranges, unusable steps and results
 * outside the int range.
 */
#include "core/buffers/IndexWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using k2200::IndexWindow;

// The default count of 1000 is not tied to max. Cases where an operation derives the limits from
// the count pass a matching one, such as 100 for a max of 99.
IndexWindow window(int32_t first, int32_t last, int32_t min, int32_t max, int32_t cursor, int32_t count = 1000,
                   double step = 1.0, double offset = 0.0, int32_t width = -1) {
    IndexWindow w;
    w.first = first;
    w.last = last;
    w.min = min;
    w.max = max;
    w.cursor = cursor;
    w.count = count;
    w.step = step;
    w.offset = offset;
    w.width = width;
    return w;
}

struct Range {
    int32_t first, last, cursor;
};

void expect_range(const IndexWindow& w, Range r) {
    EXPECT_EQ(w.first, r.first);
    EXPECT_EQ(w.last, r.last);
    EXPECT_EQ(w.cursor, r.cursor);
}

// A window that sticks out is shifted with its span kept: 100..199 under a max of 150 moves by 49
// to 51..150. Only a window wider than the limits is cut to them. The cursor is clamped to the
// limits, not to the visible range, so 100 may stay outside 10..20.
TEST(IndexWindow, Normalize) {
    struct Case {
        IndexWindow in;
        Range out;
    } cases[] = {
        {window(100, 199, 0, 150, 120), {51, 150, 120}},  // moved left
        {window(-20, 79, 0, 500, 0), {0, 99, 0}},         // moved right
        {window(10, 20, 0, 100, 150), {10, 20, 100}},     // cursor above the limits
        {window(10, 20, 5, 100, 2), {10, 20, 5}},         // cursor below them
        {window(0, 400, 0, 150, 3), {0, 150, 3}},         // wider than the limits
        {window(-10, 400, 0, 150, 3), {0, 150, 3}},
        {window(10, 20, 0, 100, 15), {10, 20, 15}},       // already inside
    };
    for (auto& c : cases) {
        c.in.Normalize();
        expect_range(c.in, c.out);
    }
}

TEST(IndexWindow, ResetRange) {
    IndexWindow w = window(10, 20, 0, 99, 15, 100, 1.0, 0.0, 8);
    w.ResetRange(400, 0.25, 0.0);
    EXPECT_EQ(w.count, 400);
    EXPECT_EQ(w.min, 0);
    EXPECT_EQ(w.max, 399);
    // The zoom 10..20 is dropped for the whole range, but the cursor keeps its abscissa: 15 * 1.0
    // / 0.25 = 60. The width scales alike, 8 / 0.25 = 32.
    expect_range(w, {0, 399, 60});
    EXPECT_EQ(w.width, 32);
    EXPECT_EQ(w.step, 0.25);

    // A new offset moves the cursor to the same abscissa.
    w.ResetRange(400, 0.25, 5.0);
    EXPECT_EQ(w.cursor, 40);  // 15 - 5 = 10, / 0.25

    // No values: the cursor stays at min.
    w.ResetRange(0, 0.25, 5.0);
    // With a count of 0, max is count - 1 = -1 and lies below min, so clamping the cursor to max
    // last would give -1 instead of 0.
    EXPECT_EQ(w.max, -1);
    EXPECT_EQ(w.last, -1);
    EXPECT_EQ(w.cursor, 0);
}

TEST(IndexWindow, Rescale) {
    // Zoomed: the visible abscissa range is kept.
    IndexWindow w = window(10, 20, 0, 99, 15, 100, 1.0, 0.0, 6);
    w.Rescale(200, 0.5, 0.0);
    // Abscissas 10, 20 and 15 divided by the new step 0.5 give 20, 40 and 30.
    expect_range(w, {20, 40, 30});
    EXPECT_EQ(w.max, 199);
    EXPECT_EQ(w.width, 12);

    // Not zoomed: as ResetRange, the whole new range visible.
    IndexWindow whole = window(0, 99, 0, 99, 50, 100);
    whole.Rescale(300, 0.5, 0.0);
    expect_range(whole, {0, 299, 100});

    // A window that collapses keeps one index of width.
    IndexWindow narrow = window(10, 11, 0, 99, 10, 100);
    narrow.Rescale(100, 10.0, 0.0);
    // At step 10 both ends, 10 and 11, fall on index 1, so last is pushed to 2.
    EXPECT_EQ(narrow.first, 1);
    EXPECT_EQ(narrow.last, 2);
}

TEST(IndexWindow, AdoptFrom) {
    IndexWindow mine = window(0, 99, 0, 99, 0, 100, 1.0, 0.0, 4);
    IndexWindow other = window(40, 80, 0, 199, 100, 200, 0.5, 0.0, 10);
    mine.AdoptFrom(other);
    // The other window's indices are turned into abscissas with its own step and then into indices
    // here: 40 * 0.5 = 20, 80 * 0.5 = 40, cursor 100 * 0.5 = 50 and width 10 * 0.5 = 5.
    expect_range(mine, {20, 40, 50});
    EXPECT_EQ(mine.width, 5);

    // Ranges that do not match: the zoom stays, the cursor follows.
    IndexWindow short_ = window(0, 49, 0, 49, 0, 50);
    short_.AdoptFrom(other);
    // The cursor's abscissa is 50 again, but the last index here is 49, so it is clamped.
    expect_range(short_, {0, 49, 49});
}

// The lower limit is raised to 0, the upper one is cut to count - 1 = 99, and an upper limit below
// the lower one is set equal to it, so 60, 50 becomes 60..60. Window and cursor are then pulled
// inside.
TEST(IndexWindow, SetLimits) {
    struct Case {
        int32_t lo, hi;
        int32_t min, max;
        Range out;
    } cases[] = {
        {10, 50, 10, 50, {10, 50, 10}},
        {-5, 50, 0, 50, {0, 50, 0}},
        {60, 50, 60, 60, {60, 60, 60}},
        {10, 5000, 10, 99, {10, 99, 10}},
    };
    for (const Case& c : cases) {
        IndexWindow w = window(0, 99, 0, 99, 0, 100);
        w.SetLimits(c.lo, c.hi);
        EXPECT_EQ(w.min, c.min);
        EXPECT_EQ(w.max, c.max);
        expect_range(w, c.out);
    }
}

TEST(IndexWindow, EnsureCursorVisible) {
    IndexWindow left = window(100, 199, 0, 500, 10);
    left.EnsureCursorVisible();
    expect_range(left, {0, 99, 10});

    IndexWindow right = window(100, 199, 0, 500, 300);
    right.EnsureCursorVisible();
    // The 100 visible indices are centred on the cursor, 300 - 50 = 250, and the result is then
    // kept within the limits: in the next case 165..264 would pass 220 and becomes 121..220.
    expect_range(right, {250, 349, 300});

    IndexWindow end = window(100, 199, 0, 220, 215);
    end.EnsureCursorVisible();
    expect_range(end, {121, 220, 215});
}

// Dividing by a zero or non-finite step would give no usable index, so such a step leaves step,
// offset and cursor as they were, even when a new offset comes with it. AdoptFrom must likewise
// ignore a window whose own step is 0.
TEST(IndexWindow, UnusableStepKeepsTheMapping) {
    const double bad[] = {0.0, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double step : bad) {
        IndexWindow w = window(10, 20, 0, 99, 15, 100, 0.5, 2.0, 8);
        w.Rescale(100, step, 0.0);
        EXPECT_EQ(w.step, 0.5);
        EXPECT_EQ(w.offset, 2.0);
        expect_range(w, {10, 20, 15});
        EXPECT_EQ(w.width, 8);
        w.ResetRange(100, step, 1.0);
        EXPECT_EQ(w.step, 0.5);
        EXPECT_EQ(w.cursor, 15);
    }
    IndexWindow w = window(10, 20, 0, 99, 15, 100, 1.0, 0.0, 8);
    IndexWindow other = window(10, 20, 0, 99, 15, 100, 0.0, 0.0, 8);
    w.AdoptFrom(other);
    expect_range(w, {10, 20, 15});
}

TEST(IndexWindow, ValuesBeyondTheIntRangeAreClamped) {
    // A tiny step would map index 1000000 far beyond the int range.
    IndexWindow w = window(10, 1000000, 0, 2000000, 1000000, 2000001, 1.0, 0.0, 1000000);
    // Index 1000000 at step 1.0 would become 1000000 / 1e-9 = 1e15. Converting such a double to
    // int32_t is undefined in C++, so the clamp has to come before the conversion.
    w.Rescale(std::numeric_limits<int32_t>::max(), 1e-9, 0.0);
    EXPECT_EQ(w.width, std::numeric_limits<int32_t>::max());
    EXPECT_LE(w.last, w.max);
    EXPECT_LE(w.cursor, w.max);
    EXPECT_GE(w.first, w.min);

    IndexWindow low = window(0, 10, 0, 10, 5, std::numeric_limits<int32_t>::min());
    low.ResetRange(std::numeric_limits<int32_t>::min(), 1.0, 0.0);
    // Here count - 1 itself would overflow, so max stays at the smallest int.
    EXPECT_EQ(low.max, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(low.cursor, 0);
}

} // namespace
