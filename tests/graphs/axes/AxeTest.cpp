// Axis: full ranges from the data and the settings, the unit chain and its
// offset form, zoom and shift sequences, pixel maps and mouse requests.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/axes/Axe.h"
#include "graphs/axes/AxeFeedbackI.h"

using namespace k2200;

namespace {

// Drives an axis through its setters and compares the full range, the part in view and the pixel
// maps with worked numbers. A manual range or a data range passes through the unit conversion and,
// for data, through rounding to become the full range; zoom, shift and scroll then pick a view
// that stays inside it. Mode, limits and scale are mostly set before the data range, and some
// tests change them afterwards to see the ranges follow. Mouse actions do not move the view
// themselves but hand a wished range to the feedback.
void ExpectView(const Axe& a, double min, double max) {
    EXPECT_NEAR(a.ViewMin(), min, 1e-9);
    EXPECT_NEAR(a.ViewMax(), max, 1e-9);
}
void ExpectFull(const Axe& a, double min, double max) {
    EXPECT_NEAR(a.FullMin(), min, 1e-9);
    EXPECT_NEAR(a.FullMax(), max, 1e-9);
}

TEST(Axe, ManualRanges) {
    struct Case {
        double min, max, wantMin, wantMax;
    };
    // Equal ends would leave a range of no width, so they are moved apart by one percent of their
    // size: 5 becomes 4.95 to 5.05. One percent of zero is nothing, hence the fixed -1 to 1. For
    // -5 the lower end must still come out below the upper one.
    const Case cases[] = {{5, 5, 4.95, 5.05}, {0, 0, -1, 1}, {-2, 7, -2, 7}, {-5, -5, -5.05, -4.95}};
    for (const Case& c : cases) {
        Axe a;
        a.SetRange(c.min, c.max);
        ExpectFull(a, c.wantMin, c.wantMax);
        ExpectView(a, c.wantMin, c.wantMax);
    }
    Axe a;
    a.SetRange(0, 10);
    // One unusable end rejects the whole call: the valid 20 is not taken over either.
    a.SetRange(FLT_MAX, 20);
    a.SetRange(0, -INFINITY);
    a.SetRange(0, NAN);
    ExpectFull(a, 0, 10);
    a.SetEndExtension(1);
    a.SetRange(0, 10);
    // The extension is added to the upper end alone: 10 + 1 = 11.
    ExpectFull(a, 0, 11);
}

TEST(Axe, RoundedDataRanges) {
    struct Case {
        const char* name;
        double min, max;
        bool includeZero;
        double upper;
        double wantMin, wantMax;
    };
    // With zero included, the end nearer to zero moves to zero, or mirrors the larger end if the
    // data lie on both sides: for -3 to 7 the 7 rounds up to 8 and gives -8 to 8. The upper limit
    // is applied after rounding, so 60 is cut to exactly 55. DBL_MAX as a limit means none.
    const Case cases[] = {
        {"reaches zero", 3, 47, true, DBL_MAX, 0, 60},
        {"symmetric about zero", -3, 7, true, DBL_MAX, -8, 8},
        {"below zero", -47, -3, true, DBL_MAX, -60, 0},
        {"without zero", 3, 47, false, DBL_MAX, 2.5, 60},
        {"cut to the upper limit", 3, 47, true, 55, 0, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axe a;
        a.SetMode(Axe::kCurrent);
        a.SetIncludeZero(c.includeZero);
        a.SetUpperLimit(c.upper);
        a.SetDataRange(c.min, c.max);
        ExpectFull(a, c.wantMin, c.wantMax);
    }
}

TEST(Axe, HeldRangeGrowsUntilReset) {
    Axe a;
    a.SetMode(Axe::kHeld);
    a.SetDataRange(3, 47);
    a.SetDataRange(1, 9);
    // Both calls count: the held data run from 1 to 47, so the top is still rounded from 47
    // although the latest maximum is 9.
    ExpectFull(a, 0, 60);
    EXPECT_EQ(a.HeldMin(), 1);
    a.SetDataRange(FLT_MAX, 9);
    a.SetDataRange(0, DBL_MAX);
    EXPECT_EQ(a.HeldMax(), 47) << "no-value ends are ignored";
    a.ResetHeldRange();
    a.SetDataRangeAndReset(1, 9);
    ExpectFull(a, 0, 10);
}

TEST(Axe, DecibelScaleRoundsTheTop) {
    Axe a;
    a.SetReference(1e-6);
    a.SetMode(Axe::kCurrent);
    a.SetScale(Axe::kDecibel);
    a.SetDbRange(60);
    a.SetDataRange(0.001, 0.5); // 113.98 dB
    // 0.5 over the reference 1e-6 is 113.98 dB, rounded up to 120; the bottom is the top less the
    // range of 60.
    ExpectFull(a, 60, 120);
    a.SetDbRange(0);
    // With no fixed range the bottom comes from the data: 0.001 over 1e-6 is 60 dB. The new
    // setting acts at once on the data already given.
    ExpectFull(a, 60, 114);
    EXPECT_EQ(a.DisplayChain().Apply(0), DBL_MAX) << "no decibels of zero";
    EXPECT_NEAR(a.DisplayChain().Apply(1e-5), 20, 1e-9);
}

TEST(Axe, DecibelValuesOnALinearScale) {
    Axe a;
    a.SetMode(Axe::kCurrent);
    a.SetScale(Axe::kDecibel, true);
    EXPECT_EQ(a.Scale(), Axe::kLinear);
    EXPECT_TRUE(a.DecibelValues());
    a.SetDataRange(-10, 33);
    // The smallest value does not set the bottom here: the range is 40 wide, from 34 down to -6,
    // although the data reach -10.
    ExpectFull(a, -6, 34);
}

TEST(Axe, LogarithmicPixels) {
    Axe a;
    a.SetScale(Axe::kLogarithmic);
    a.SetRange(1, 1000);
    a.SetPixelRange(0, 300);
    ExpectFull(a, 1, 1000);
    // Three decades share 300 pixels, so each takes 100 and the value 10 lies one decade up.
    EXPECT_EQ(a.PixelMap().ApplyToPixel(10), 100);
    EXPECT_EQ(a.PixelMap().ApplyToPixel(100), 200);
    EXPECT_EQ(a.BasePixelMap().ApplyToPixel(0), 10000) << "zero is missing on a logarithm";
}

TEST(Axe, UnitChainAndItsOffsetForm) {
    // Index axis with a shift in lines and a line spacing: (x + b) a.
    Axe a;
    a.SetIndexRange(0, 99);
    // The last line, 99, needs room of its own, so the range ends one past it.
    ExpectFull(a, 0, 100);
    EXPECT_EQ(a.PixelOffset(), 1);
    a.SetUnitFactor(2);
    a.SetUnitOffset(5);
    // The offset is added before the factor: (10 + 5) * 2 = 30. In the other order it would be 25.
    EXPECT_DOUBLE_EQ(a.UnitChain().Apply(10), 30);
    EXPECT_DOUBLE_EQ(a.UnitChain().ApplyInverse(30), 10);

    // A conversion to = from f + o enters as b = o / f: Celsius to Fahrenheit.
    Axe t;
    t.SetUnitConversion(1.8, 32);
    EXPECT_NEAR(t.UnitChain().Apply(100), 212, 1e-9);
    EXPECT_NEAR(t.UnitChain().Apply(0), 32, 1e-9);
    t.SetRange(0, 100);
    // The range was given in measured degrees; the full range is in the shown unit.
    ExpectFull(t, 32, 212);
    // Rounding works on the unit's own zero: 0..180 above 32 rounds to 0..200.
    t.SetMode(Axe::kCurrent);
    t.SetDataRange(0, 100);
    ExpectFull(t, 32, 232);
}

TEST(Axe, ZoomAndShiftSequences) {
    Axe a;
    a.SetRange(0, 100);
    a.ZoomIn();
    ExpectView(a, 0, 50);
    a.ZoomIn();
    ExpectView(a, 0, 25);
    a.ShiftUp();
    // A shift moves the view by a fifth of its width, here 5 of 25.
    ExpectView(a, 5, 30);
    a.ShiftDown();
    a.ShiftDown();
    // The second step down meets the lower end. The view stops there and keeps its width instead
    // of shrinking.
    ExpectView(a, 0, 25);
    a.ZoomOut();
    a.ZoomOut();
    ExpectView(a, 0, 100);
    a.ShiftUp();
    ExpectView(a, 0, 100);

    a.ZoomInAt(80); // 55..105, moved down into the full range
    ExpectView(a, 50, 100);
    a.ScrollToValue(10);
    // A view centred on 10 would be -15 to 35; it is moved up to start at 0.
    ExpectView(a, 0, 50);
    a.ScrollToValue(DBL_MAX);
    ExpectView(a, 0, 50);

    // Changing the unit keeps the same relative part in view.
    a.SetUnitFactor(2);
    ExpectFull(a, 0, 200);
    ExpectView(a, 0, 100);

    a.SetZoomable(false); // a full rebuild shows everything
    a.ZoomIn();
    ExpectView(a, 0, 200);
}

TEST(Axe, ZoomInOnASymmetricRange) {
    Axe a;
    a.SetRange(-50, 50);
    a.ZoomIn();
    // A range symmetric about zero is zoomed about its middle, while one starting at zero keeps
    // its lower end.
    ExpectView(a, -25, 25);
    a.ZoomIn();
    ExpectView(a, -12.5, 12.5);
    a.ZoomOutAt(40); // 15..65, moved down into the full range
    ExpectView(a, 0, 50);
}

// Stores the wished ranges without applying them, so the test can tell a request from a change of
// the view.
struct RangeRecorder : AxeFeedbackI {
    std::vector<std::pair<double, double>> requests;
    void RequestRange(Axe&, double min, double max) override { requests.emplace_back(min, max); }
};

TEST(Axe, MouseRequestsGoThroughTheFeedback) {
    Axe a;
    a.SetRange(0, 100);
    a.SetPixelRange(0, 500);
    EXPECT_EQ(a.PixelMap().ApplyToPixel(50), 250);
    a.BeginDrag();
    a.Drag(100, 50); // no feedback: nothing moves
    ExpectView(a, 0, 100);
    RangeRecorder r;
    a.SetFeedback(&r);
    a.Drag(100, 50);
    a.ZoomAt(250, 2);
    ASSERT_EQ(r.requests.size(), 2u);
    // 500 pixels show 100 units, so a drag of 50 pixels asks for a move by 10. The request is not
    // limited to the full range: 110 lies beyond it.
    EXPECT_NEAR(r.requests[0].first, 10, 1e-9);
    EXPECT_NEAR(r.requests[0].second, 110, 1e-9);
    // Pixel 250 is the value 50, which stays in place while the width halves. The zoom starts from
    // the unmoved view of 0 to 100, because the recorder did not carry out the drag.
    EXPECT_NEAR(r.requests[1].first, 25, 1e-9);
    EXPECT_NEAR(r.requests[1].second, 75, 1e-9);
    a.SetViewRange(r.requests[0].first, r.requests[0].second);
    ExpectView(a, 0, 100); // fitted into the full range
}

} // namespace
