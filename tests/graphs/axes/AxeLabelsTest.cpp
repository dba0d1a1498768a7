// Axis labels: tick choice, texts, placement without overlap, end labels and
// the logarithmic, order and seconds ways, measured in a real device context.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/axes/Axe.h"
#include "graphs/axes/AxeLabels.h"
#include "graphs/axes/AxeValuesCreator.h"
#include "platform/Time.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/FileTimes.h"

using namespace k2200;

namespace {

// Measures labels with a real font on a small bitmap. The axes may be far longer than the bitmap,
// because it only supplies the device context for text sizes. Axis lengths are often given in
// multiples of sampleWidth, the width of five digits, so the number of intervals that fit does not
// depend on the installed font.
class AxeLabelsTest : public ::testing::Test {
protected:
    AxeLabelsTest() : bmp(64, 64), dc(bmp) {
        dc.SelectFont(plat::Font::FromPixels(13, "Arial"));
        sampleWidth = dc.GetTextExtent("88888").cx;
        sampleHeight = dc.GetTextExtent("88888").cy;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const AxeLabel& l : labels.Labels()) t.push_back(l.text);
        return t;
    }
    // Labels sharing a pixel collapse into one entry, so the size counts distinct tick positions.
    std::set<int> Ticks() const {
        std::set<int> t;
        for (const AxeLabel& l : labels.Labels()) t.insert(l.tick);
        return t;
    }
    // On a horizontal axis no two texts overlap and each keeps the gap.
    void ExpectNoOverlap(int gap) {
        std::vector<std::pair<int, int>> spans;
        // The left field is the start of the text along the axis; on a vertical axis that is its
        // upper edge, so the extent there is the text height.
        for (const AxeLabel& l : labels.Labels())
            spans.emplace_back(l.left, l.left + (labels.Horizontal() ? dc.GetTextExtent(l.text).cx : sampleHeight));
        // The list need not be in axis order, so the spans are sorted before neighbours are
        // compared. With a gap of 5, a text ending at 40 needs the next to start at 45 or later.
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second + gap, spans[i].first) << "labels " << i - 1 << " and " << i;
    }

    // The bitmap is declared before the context because members are built in this order and
    // destroyed in reverse, so the context never outlives its bitmap.
    plat::Bitmap bmp;
    plat::Dc dc;
    AxeLabels labels;
    int sampleWidth = 0, sampleHeight = 0;
};

// Three unusable inputs must give an empty list: equal pixel ends, a minimum above the maximum,
// and a logarithmic range starting at zero.
TEST_F(AxeLabelsTest, NothingWithoutAPixelSpanOrWithAnInvertedRange) {
    labels.BuildLinear(&dc, 100, 100, 0, 10, AxeLabels::kDecimal);
    EXPECT_TRUE(labels.Labels().empty());
    labels.BuildLinear(&dc, 0, 500, 10, 0, AxeLabels::kDecimal);
    EXPECT_TRUE(labels.Labels().empty());
    labels.BuildLogarithmic(&dc, 0, 500, 0, 10, TransformIdentity());
    EXPECT_TRUE(labels.Labels().empty()) << "no decades at or below zero";
}

TEST_F(AxeLabelsTest, LinearStepsOfTenWithZeroMajor) {
    const int end = 12 * sampleWidth + 1; // twelve intervals fit
    labels.BuildLinear(&dc, 0, end, 0, 100, AxeLabels::kDecimal);
    std::vector<std::string> texts = Texts();
    // Sorted by number, since as text "100" would come before "20".
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    for (const AxeLabel& l : labels.Labels()) {
        EXPECT_EQ(l.major, l.text == "0") << l.text;
        // Adding 50 before dividing by 100 rounds to the nearest pixel: with an end of 361, the
        // value 50 lies at 180.5 and its tick is 181.
        EXPECT_EQ(l.tick, (std::stoi(l.text) * end + 50) / 100) << l.text;
    }
    ExpectNoOverlap(5);
    // The last argument is the way the labels were built, not the number kind passed to
    // BuildLinear. A changed maximum alone makes the cached list stale.
    EXPECT_TRUE(labels.IsCached(0, end, 0, 100, AxeLabels::kLinear));
    EXPECT_FALSE(labels.IsCached(0, end, 0, 101, AxeLabels::kLinear));
    labels.Invalidate();
    EXPECT_FALSE(labels.IsCached(0, end, 0, 100, AxeLabels::kLinear));
}

TEST_F(AxeLabelsTest, RangesKeepZeroAsATickAndNeverOverlap) {
    struct Case {
        double min, max;
        int kind;
        double multiple; // every labelled value is a multiple of it
    };
    const Case cases[] = {
        {-3, 7, AxeLabels::kDecimal, 0.5},  {-0.37, 0.81, AxeLabels::kDecimal, 0.05},
        {0, 150, AxeLabels::kDecibel, 10},  {-80, 0, AxeLabels::kDecibel, 10},
        {0, 360, AxeLabels::kAngle, 45},    {0.2, 3.7, AxeLabels::kUpToOne, 0.1},
        {1234.5, 1236.5, AxeLabels::kDecimal, 0.05},
    };
    // Each range is laid out on a short and a long axis. The step may differ between them, but it
    // has to stay a multiple of the listed value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        for (const int end : {300, 700}) {
            labels.BuildLinear(&dc, 0, end, c.min, c.max, c.kind);
            ASSERT_GE(labels.Labels().size(), 2u);
            ExpectNoOverlap(5);
            bool zero = false;
            for (const AxeLabel& l : labels.Labels()) {
                const double v = std::stod(l.text);
                zero = zero || l.major;
                EXPECT_GE(v, c.min - 1e-9);
                EXPECT_LE(v, c.max + 1e-9);
                // With a multiple of 0.05, a label of 0.35 gives 7 and passes, while 0.33 would
                // give 6.6 and fail.
                EXPECT_NEAR(v / c.multiple, std::round(v / c.multiple), 1e-6) << l.text;
                // This kind stops labelling at 1 even though the range goes on to 3.7.
                if (c.kind == AxeLabels::kUpToOne) {
                    EXPECT_LE(v, 1.0 + 1e-9) << l.text;
                }
            }
            // A major label appears exactly when zero lies in the range, ends included: it does
            // for -80 to 0 but not for 0.2 to 3.7.
            EXPECT_EQ(zero, c.min <= 0 && 0 <= c.max);
        }
    }
}

TEST_F(AxeLabelsTest, ExponentTextsOutsideTheFixedRange) {
    labels.BuildLinear(&dc, 0, 12 * sampleWidth + 1, 1e9, 5e9, AxeLabels::kDecimal);
    ASSERT_FALSE(labels.Labels().empty());
    for (const AxeLabel& l : labels.Labels()) EXPECT_NE(l.text.find("e+09"), std::string::npos) << l.text;
    EXPECT_EQ(labels.FormatValue(1.5e9), "1.5e+09");

    labels.BuildLinear(&dc, 0, 600, 0.0001, 0.0005, AxeLabels::kDecimal);
    ASSERT_FALSE(labels.Labels().empty());
    for (const AxeLabel& l : labels.Labels()) EXPECT_NE(l.text.find("e-06"), std::string::npos) << l.text;
    // The exponent stays at -06 and the mantissa grows instead: 0.00015 is 150 millionths, not
    // 1.5e-04.
    EXPECT_EQ(labels.FormatValue(0.00015), "150e-06");
}

TEST_F(AxeLabelsTest, VerticalAxisKeepsItsTextsInside) {
    // The pixel range runs from 400 up to 0, so the smallest value sits at the bottom. Texts near
    // either end would stick out if they were simply centred on their ticks.
    labels.BuildLinear(&dc, 400, 0, 0.13, 0.87, AxeLabels::kDecimal);
    ExpectNoOverlap(0);
    EXPECT_GE(labels.Labels().size(), 5u);
    for (const AxeLabel& l : labels.Labels()) {
        EXPECT_GE(l.left, 0) << l.text << ": moved inside at the top";
        EXPECT_LE(l.left + sampleHeight, 400) << l.text << ": moved inside at the bottom";
    }
}

TEST_F(AxeLabelsTest, EnsuredEndLabelsOnAShortAxis) {
    labels.ensureEndLabels = true;
    // There is room for about two texts, yet three labels are wanted: both ends and the major
    // zero, which lies a fifth of the way along, at 5 / 25.
    labels.BuildLinear(&dc, 0, sampleWidth * 2, -5, 20, AxeLabels::kDecimal);
    ASSERT_EQ(labels.Labels().size(), 3u);
    EXPECT_EQ(labels.Labels()[0].tick, 0);
    EXPECT_TRUE(labels.Labels()[1].major);
    EXPECT_EQ(labels.Labels()[2].tick, sampleWidth * 2);
}

TEST_F(AxeLabelsTest, LogarithmicDecadesThinOutOnShortAxes) {
    auto build = [&](int end) {
        const TransformLog1 log(nullptr, 1, 1);
        // Six decades share the axis: with an end of 1600, the value 1000 falls on pixel 800. The
        // second transform points to the first, so both must live until the labels are built.
        const TransformLin3 px(&log, end / 6.0, 0); // 1 .. 1e6 over 0 .. end
        labels.BuildLogarithmic(&dc, 0, end, 1, 1e6, px);
        return Texts();
    };
    const std::vector<std::string> wide = build(1600);
    // At about 267 pixels per decade there is room for 2 and 5 between the powers of ten.
    EXPECT_NE(std::find(wide.begin(), wide.end(), "2"), wide.end());
    EXPECT_NE(std::find(wide.begin(), wide.end(), "5"), wide.end());
    ExpectNoOverlap(5);
    const std::vector<std::string> narrow = build(100);
    // The range has seven powers of ten, 1 to 1e6. At about 17 pixels per decade some of them must
    // be dropped.
    EXPECT_LT(narrow.size(), 7u);
    EXPECT_FALSE(narrow.empty());
    ExpectNoOverlap(5);
}

TEST_F(AxeLabelsTest, OrdersWithTheHalfOrder) {
    labels.BuildOrders(&dc, 0, 500, 0, 10);
    std::vector<std::string> texts = Texts();
    std::sort(texts.begin(), texts.end());
    // This is text order: the slash sorts before the digits, so "1/2" comes between "1" and "10".
    // Order zero gets no label although the range starts there.
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "1/2", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(AxeLabelsTest, SecondsTakeTheNextTableStep) {
    const int end = 10 * sampleWidth + 1; // ten intervals: 10 s proposed, 20 s taken
    labels.BuildSeconds(&dc, 0, end, 0, 100);
    const std::set<int> ticks = Ticks();
    EXPECT_GE(ticks.size(), 5u);
    // The steps up to 80 are required, while 100, at the very end of the axis, is allowed but may
    // be absent.
    for (int v = 0; v <= 80; v += 20) EXPECT_TRUE(ticks.count((v * end + 50) / 100)) << v;
    std::set<int> allowed;
    for (int v = 0; v <= 100; v += 20) allowed.insert((v * end + 50) / 100);
    for (int t : ticks) EXPECT_TRUE(allowed.count(t)) << t << " is not on a 20 s step";
}

plat::FileTime Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return testsupport::Stamp(year, month, day, hour, minute, second, ms);
}

// The span divided by the interval count is raised to the next candidate: 150 s over 10 intervals
// is 15 s and becomes 20 s, and 400 days over 4 is 100 days and becomes 183. A quotient that is
// itself a candidate stays, as 10 s over 10 does. The format class follows the step taken, so
// minutes and hours share class 2.
TEST(TimeStepTest, CandidatesFromMillisecondsToYears) {
    constexpr double kDay = 86400, kYear = 31536000;
    struct Case {
        int n;
        double span; // seconds
        double step; // seconds
        int formatClass;
    };
    const Case cases[] = {
        {10, 0.004, 0.001, 0},          {10, 0.1, 0.01, 0},        {10, 3, 0.5, 0},
        {10, 10, 1, 1},                 {10, 150, 20, 1},          {10, 250, 30, 1},
        {10, 3000, 300, 2},             {10, 15000, 1800, 2},      {4, kDay, 6 * 3600, 2},
        {7, 7 * kDay, kDay, 4},         {5, 7 * kDay, 7 * kDay, 4}, {5, 60 * kDay, 14 * kDay, 4},
        {4, 400 * kDay, 183 * kDay, 5}, {2, 10 * kYear, 5 * kYear, 6}, {1, 30 * kYear, 50 * kYear, 6},
        {1, 1e4 * kYear, 1e4 * kYear, 6}, // beyond the candidates the step stays as computed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " intervals over " + std::to_string(c.span) + " s");
        const TimeStep ts = ChooseTimeStep(c.n, 0, c.span, 0);
        // Steps are counted in units of 100 ns, so 0.001 s is 10000. The longest case, ten
        // thousand years, is about 3.15e18 and still fits in 64 signed bits.
        EXPECT_EQ(ts.step, static_cast<int64_t>(c.step * 1e7));
        EXPECT_EQ(ts.formatClass, c.formatClass);
    }
}

// The start of the range is cut to the unit above the step. For the range from -30 to -20 the
// start is 12:34:26.789, and one-second steps cut it to 12:34:00.
TEST(TimeStepTest, FirstTickRoundedDownToTheUnitOfTheStep) {
    const plat::FileTime origin = Utc(2026, 12, 17, 12, 34, 56, 789);
    struct Case {
        double span;
        plat::FileTime first;
    };
    const Case cases[] = {
        {1, Utc(2026, 12, 17, 12, 34, 56)},   // milliseconds: whole second
        {10, Utc(2026, 12, 17, 12, 34, 0)},   // seconds: whole minute
        {3000, Utc(2026, 12, 17, 12, 0, 0)},  // minutes: whole hour
        {86400, Utc(2026, 12, 17, 0, 0, 0)},  // hours: whole day
        {864000, Utc(2026, 12, 17, 0, 0, 0)}, // days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(ChooseTimeStep(10, 0, c.span, origin).firstTick, c.first);
    }
    // A range that starts before the origin rounds towards the past.
    EXPECT_EQ(ChooseTimeStep(10, -30, -20, origin).firstTick, Utc(2026, 12, 17, 12, 34, 0));
}

// A step of zero or less tells the caller that no ticks can be made: no intervals, an inverted
// range, or a span too large for 64-bit time.
TEST(TimeStepTest, NoStepForUnusableRanges) {
    EXPECT_LE(ChooseTimeStep(0, 0, 10, 0).step, 0);
    EXPECT_LE(ChooseTimeStep(5, 10, 0, 0).step, 0);
    EXPECT_LE(ChooseTimeStep(5, 0, 1e300, 0).step, 0);
    EXPECT_LE(ChooseTimeStep(5, -DBL_MAX, 0, 0).step, 0);
}

TEST_F(AxeLabelsTest, DateTimeTicksOnWholeHoursOfADay) {
    const plat::FileTime origin = Utc(2026, 12, 17, 0, 0, 0);
    const int end = 8 * sampleWidth + 1; // 8 intervals of 3 h proposed: 6 h steps
    labels.BuildDateTime(&dc, 0, end, 0, 86400, origin);
    EXPECT_EQ(labels.Mode(), AxeLabels::kDateTime);
    std::set<std::string> texts;
    // Collected in a set, so midnight at the start and at the end of the day would look the same
    // here; the tick check below tells them apart.
    for (const AxeLabel& l : labels.Labels()) texts.insert(l.text);
    EXPECT_EQ(texts, (std::set<std::string>{"00:00", "06:00", "12:00", "18:00"}));
    for (const AxeLabel& l : labels.Labels()) {
        const int hour = std::stoi(l.text);
        // Rounded to the nearest pixel by adding half of 24. A label for the closing midnight
        // would also read "00:00" and fail, because hour 0 is expected at pixel 0.
        EXPECT_EQ(l.tick, (hour * end + 12) / 24) << l.text;
    }
    ExpectNoOverlap(5);
    EXPECT_TRUE(labels.IsCached(0, end, 0, 86400, AxeLabels::kDateTime));
}

TEST_F(AxeLabelsTest, DateTimeVerticalAxisShowsBothEndsInFixedPlaces) {
    const plat::FileTime origin = Utc(2026, 12, 17, 10, 0, 0);
    const int bottom = 600;
    labels.BuildDateTime(&dc, bottom, 0, 0, 3600, origin);
    const std::vector<AxeLabel>& l = labels.Labels();
    ASSERT_GE(l.size(), 5u);
    const int h = sampleHeight;
    // The first four entries are the two text lines of each end: the start of the range at the
    // bottom, then its end at the top. The remaining entries are ordinary ticks.
    EXPECT_EQ(l[0].left, bottom - h);
    EXPECT_EQ(l[1].left, bottom - 2 * h);
    EXPECT_EQ(l[2].left, 0);
    EXPECT_EQ(l[3].left, h);
    EXPECT_NE(l[1].text.find("10:00"), std::string::npos) << l[1].text;
    EXPECT_NE(l[2].text.find("11:00"), std::string::npos) << l[2].text;
    for (size_t i = 4; i < l.size(); ++i) {
        // A text centred on its tick must clear the two lines at each end, with one pixel for
        // rounding. With a text height of 16 the ticks run from 39 to 561.
        EXPECT_GE(l[i].tick, h + 3 * h / 2 - 1) << l[i].text;
        EXPECT_LE(l[i].tick, bottom - 2 * h - h / 2 + 1) << l[i].text;
        EXPECT_EQ(l[i].text.size(), 5u) << "hours and minutes: " << l[i].text;
    }
}

TEST_F(AxeLabelsTest, DateTimeNothingForUnusableRanges) {
    labels.BuildDateTime(&dc, 0, 500, 0, 1e300, 0);
    EXPECT_TRUE(labels.Labels().empty());
    // An empty span is no error, but it can give at most the one label at its single value.
    labels.BuildDateTime(&dc, 0, 500, 5, 5, Utc(2026, 1, 1, 0, 0, 0));
    EXPECT_LE(labels.Labels().size(), 1u);
}

// A creator that labels every tenth value with its double.
class DoublingCreator : public AxeValuesCreator {
public:
    // The counter belongs to the test, so the calls can still be read after the axis has taken
    // ownership of the creator.
    explicit DoublingCreator(int* calls) : calls_(calls) {}
    std::vector<AxeLabel> CreateLabels(plat::Dc*, Axe& axe, double min, double max) override {
        ++*calls_;
        std::vector<AxeLabel> out;
        // Starts at the first multiple of ten not below the minimum: a minimum of 12 gives 20. The
        // tick uses the undoubled value, since the pixel map works on axis values.
        for (double v = std::ceil(min / 10) * 10; v <= max; v += 10)
            out.push_back({std::to_string(static_cast<int>(2 * v)), 0, axe.PixelMap().ApplyToPixel(v), v == 0});
        return out;
    }
    double ToDisplay(double x) override { return 2 * x; }
    double FromDisplay(double x) override { return x / 2; }

private:
    int* calls_;
};

TEST_F(AxeLabelsTest, ACreatorMakesTheWholeListAndConvertsValues) {
    EXPECT_FALSE(labels.HasCreator());
    // Without a creator values pass through unchanged, and building from one reports false.
    EXPECT_EQ(labels.CreatorToDisplay(7), 7);
    EXPECT_FALSE(labels.BuildFromCreator(&dc, *std::make_unique<Axe>(), 0, 10));

    Axe axe;
    // The expected texts depend on the range staying exactly 0 to 40.
    axe.SetRounding(false);
    axe.SetPixelRange(0, 400);
    axe.SetRange(0, 40);
    int calls = 0;
    axe.Labels().SetCreator(std::make_unique<DoublingCreator>(&calls));
    ASSERT_TRUE(axe.Labels().HasCreator());
    EXPECT_EQ(axe.Labels().CreatorToDisplay(7), 14);
    EXPECT_EQ(axe.Labels().CreatorFromDisplay(14), 7);
    // DBL_MAX bypasses the creator, whose doubling would turn it into infinity.
    EXPECT_EQ(axe.Labels().CreatorToDisplay(DBL_MAX), DBL_MAX) << "a missing value stays missing";

    axe.BuildLabels(&dc);
    EXPECT_EQ(calls, 1);
    std::vector<std::string> texts;
    for (const AxeLabel& l : axe.Labels().Labels()) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "20", "40", "60", "80"}));
    EXPECT_EQ(axe.Labels().Mode(), AxeLabels::kCreator);

    // Removing the creator sends the next build back to the linear way.
    axe.Labels().SetCreator(nullptr);
    axe.BuildLabels(&dc);
    EXPECT_EQ(axe.Labels().Mode(), AxeLabels::kLinear);
}

// Leading zeros do not count as digits, as in 0.0123, and no zeros are added to fill up to three,
// so 2.5 stays "2.5".
TEST(NumberToText3Test, ThreeSignificantDigits) {
    EXPECT_EQ(NumberToText3(12.345), "12.3");
    EXPECT_EQ(NumberToText3(1234.5), "1234") << "whole digits are never dropped";
    EXPECT_EQ(NumberToText3(0.012345), "0.0123");
    EXPECT_EQ(NumberToText3(2.5), "2.5");
}

} // namespace
