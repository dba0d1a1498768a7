// Axis labels: tick choice, texts, placement without overlap, end labels and
// the logarithmic, order and seconds ways, measured in a real device context.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/axes/AxeLabels.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

using namespace k2200;

namespace {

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
    std::set<int> Ticks() const {
        std::set<int> t;
        for (const AxeLabel& l : labels.Labels()) t.insert(l.tick);
        return t;
    }
    // On a horizontal axis no two texts overlap and each keeps the gap.
    void ExpectNoOverlap(int gap) {
        std::vector<std::pair<int, int>> spans;
        for (const AxeLabel& l : labels.Labels())
            spans.emplace_back(l.left, l.left + (labels.Horizontal() ? dc.GetTextExtent(l.text).cx : sampleHeight));
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second + gap, spans[i].first) << "labels " << i - 1 << " and " << i;
    }

    plat::Bitmap bmp;
    plat::Dc dc;
    AxeLabels labels;
    int sampleWidth = 0, sampleHeight = 0;
};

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
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    for (const AxeLabel& l : labels.Labels()) {
        EXPECT_EQ(l.major, l.text == "0") << l.text;
        EXPECT_EQ(l.tick, (std::stoi(l.text) * end + 50) / 100) << l.text;
    }
    ExpectNoOverlap(5);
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
                EXPECT_NEAR(v / c.multiple, std::round(v / c.multiple), 1e-6) << l.text;
                if (c.kind == AxeLabels::kUpToOne) {
                    EXPECT_LE(v, 1.0 + 1e-9) << l.text;
                }
            }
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
    EXPECT_EQ(labels.FormatValue(0.00015), "150e-06");
}

TEST_F(AxeLabelsTest, VerticalAxisKeepsItsTextsInside) {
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
    labels.BuildLinear(&dc, 0, sampleWidth * 2, -5, 20, AxeLabels::kDecimal);
    ASSERT_EQ(labels.Labels().size(), 3u);
    EXPECT_EQ(labels.Labels()[0].tick, 0);
    EXPECT_TRUE(labels.Labels()[1].major);
    EXPECT_EQ(labels.Labels()[2].tick, sampleWidth * 2);
}

TEST_F(AxeLabelsTest, LogarithmicDecadesThinOutOnShortAxes) {
    auto build = [&](int end) {
        const TransformLog1 log(nullptr, 1, 1);
        const TransformLin3 px(&log, end / 6.0, 0); // 1 .. 1e6 over 0 .. end
        labels.BuildLogarithmic(&dc, 0, end, 1, 1e6, px);
        return Texts();
    };
    const std::vector<std::string> wide = build(1600);
    EXPECT_NE(std::find(wide.begin(), wide.end(), "2"), wide.end());
    EXPECT_NE(std::find(wide.begin(), wide.end(), "5"), wide.end());
    ExpectNoOverlap(5);
    const std::vector<std::string> narrow = build(100);
    EXPECT_LT(narrow.size(), 7u);
    EXPECT_FALSE(narrow.empty());
    ExpectNoOverlap(5);
}

TEST_F(AxeLabelsTest, OrdersWithTheHalfOrder) {
    labels.BuildOrders(&dc, 0, 500, 0, 10);
    std::vector<std::string> texts = Texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "1/2", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(AxeLabelsTest, SecondsTakeTheNextTableStep) {
    const int end = 10 * sampleWidth + 1; // ten intervals: 10 s proposed, 20 s taken
    labels.BuildSeconds(&dc, 0, end, 0, 100);
    const std::set<int> ticks = Ticks();
    EXPECT_GE(ticks.size(), 5u);
    for (int v = 0; v <= 80; v += 20) EXPECT_TRUE(ticks.count((v * end + 50) / 100)) << v;
    std::set<int> allowed;
    for (int v = 0; v <= 100; v += 20) allowed.insert((v * end + 50) / 100);
    for (int t : ticks) EXPECT_TRUE(allowed.count(t)) << t << " is not on a 20 s step";
}

} // namespace
