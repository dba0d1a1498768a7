#include "ui/widgets/DateFunctions.h"
#include "ui/widgets/GeometryFunctions.h"
#include "ui/widgets/KeyFunctions.h"
#include "ui/widgets/TextAndBits.h"

#include "platform/gui/Edit.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <cfloat>

#include <gtest/gtest.h>

using plat::Rect;

TEST(AngleFunctions, NormalisingAndDistances) {
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg(540), 180);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg(-180), 180);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg(190), -170);
    EXPECT_EQ(NormalizeAngleDeg(DBL_MAX), DBL_MAX);
    EXPECT_DOUBLE_EQ(NormalizeAngle360(-30), 330);
    EXPECT_DOUBLE_EQ(NormalizeAngle360(720), 0);
    EXPECT_EQ(NormalizeAngle360(DBL_MAX), DBL_MAX);
    EXPECT_DOUBLE_EQ(AngleDistanceDeg(170, -170), 20);
    EXPECT_EQ(ClampOrNoValue(DBL_MAX, 0, 1), DBL_MAX);
    EXPECT_EQ(ClampOrNoValue(5, 0, 1), 1);
    double x = 0, y = 0, r = 0, a = 0;
    PolarToXY(2, 90, x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
    XYToPolar(-1, 0, r, a);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_NEAR(a, 180, 1e-6);
    double slope = 0, offset = 0;
    LineThroughPoints(1, 3, 2, 6, slope, offset);
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_DOUBLE_EQ(offset, 0);
}

TEST(RectFunctions, SpansSplitWithTheRemainderFirst) {
    Rect cells[3];
    // 100 - 2 x 5 = 90 over 3: 30 each.
    EXPECT_EQ(SplitSpanHorizontally(cells, 3, 0, 10, 0, 100, 5), (std::pair<int, int>{31, 30}));
    EXPECT_EQ(cells[2], (Rect{70, 0, 100, 10}));
    // 101 - 10 = 91: the first cell one wider.
    SplitSpanHorizontally(cells, 3, 0, 10, 0, 101, 5);
    EXPECT_EQ(cells[0], (Rect{0, 0, 31, 10}));
    EXPECT_EQ(cells[1], (Rect{36, 0, 66, 10}));
    SplitSpanVertically(cells, 2, 0, 21, 4, 8, 1);
    EXPECT_EQ(cells[0], (Rect{4, 0, 8, 10}));
    EXPECT_EQ(cells[1], (Rect{4, 11, 8, 21}));
    Rect untouched[1] = {{1, 2, 3, 4}};
    SplitSpanHorizontally(untouched, 0, 0, 10, 0, 100, 5);
    EXPECT_EQ(untouched[0], (Rect{1, 2, 3, 4}));
    EXPECT_EQ(CenterStart(10, 20, 4), 13);
}

TEST(ArrowFunctions, HeadAndArcAreDrawn) {
    plat::Bitmap b(60, 60);
    plat::Dc dc(b);
    dc.SelectPen(plat::SolidPen(plat::RGB(255, 0, 0)));
    dc.SelectBrush(plat::SolidBrush(plat::RGB(255, 0, 0)));
    DrawArrowHead(dc, 10, 30, 30, 30); // tip at (30, 30), base corners (10, 20) and (10, 40)
    EXPECT_EQ(b.GetPixel(15, 30), plat::RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(25, 22), plat::RGB(0, 0, 0));
    EXPECT_FALSE(DrawArcArrow(dc, 30, 30, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(DrawArcArrow(dc, 30, 30, 20, 50, 30, 30, 10, 20, 10));
}

TEST(TextAndBitsFunctions, CountsSplitsAndInserts) {
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
    for (auto [n, digits] : {std::pair{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {-5, 1}, {1000000, 7}})
        EXPECT_EQ(DigitCount(n), digits) << n;
    std::vector<std::string> parts;
    SplitText("a;;b; c", ";", parts, false);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));
    parts.clear();
    SplitText("a;;b", ";", parts, true);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "", "b"}));
    parts.clear();
    SplitWords("  one two   three", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"one", "two", "three"}));
    std::vector<int> v{1, 2};
    InsertAt(v, 9, 1);
    InsertAt(v, 7, 10);
    EXPECT_EQ(v, (std::vector<int>{1, 9, 2, 7}));
    EXPECT_TRUE(TestBits(6, 2));
    EXPECT_FALSE(TestBits(4, 2));
    int flags = 1;
    SetBitsIf(false, flags, 4);
    SetBitsIf(true, flags, 8);
    EXPECT_EQ(flags, 9);
}

TEST(DateFunctions, MonthsAndHours) {
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(13, 2000), 30);
    plat::SystemTime t{};
    t.year = 2024;
    t.month = 4;
    t.day = 31;
    t.hour = 0;
    t.minute = 75;
    plat::SystemTime ref{};
    ref.month = 6;
    EXPECT_EQ(FixDateTime(t, ref, false), 1);
    EXPECT_EQ(t.day, 30);
    EXPECT_EQ(t.minute, 59);
    t.month = 0;
    FixDateTime(t, ref, true);
    EXPECT_EQ(t.month, 6);
    EXPECT_TRUE(IsDateOnOrBefore(t, 2024, 6, 30));
    EXPECT_FALSE(IsDateOnOrBefore(t, 2024, 6, 29));

    struct Case {
        int hour, pm, hour24;
    };
    for (const Case& c : {Case{12, 0, 0}, Case{12, 1, 12}, Case{1, 1, 13}, Case{0, 0, 1}, Case{15, 0, 0}}) {
        t.hour = static_cast<uint16_t>(c.hour);
        Hour12To24(t, c.pm);
        EXPECT_EQ(t.hour, c.hour24) << c.hour << " " << c.pm;
    }
    int pm = 1;
    t.hour = 0;
    Hour24To12(t, pm);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(pm, 0); // midnight is never afternoon, whatever the flag was
    t.hour = 13;
    Hour24To12(t, pm);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(pm, 1);
    t.hour = 30;
    Hour24To12(t, pm);
    EXPECT_EQ(t.hour, 11);
}

TEST(DiskFunctions, FiguresOfTheVolume) {
    testsupport::TempDir dir;
    double total = 0, free = 0, used = 0, freePct = 0, usedPct = 0;
    ASSERT_TRUE(DiskSpaceGiB(dir.Path().string(), total, free, used, freePct, usedPct));
    EXPECT_GT(total, 0);
    EXPECT_NEAR(free + used, total, 1e-6);
    EXPECT_NEAR(freePct + usedPct, 100, 1e-6);
    EXPECT_EQ(DiskFreePercent(dir.Path().string()) + DiskUsedPercent(dir.Path().string()), 100);
    EXPECT_GT(BytesUntilUsedPercent(dir.Path().string(), 100), 0);
    EXPECT_EQ(BytesUntilUsedPercent(dir.Path().string(), 0), 0);
    EXPECT_FALSE(DiskSpaceGiB("/nonexistent/folder", total, free, used, freePct, usedPct));
    EXPECT_EQ(DiskUsedPercent("/nonexistent/folder"), 0);
}

namespace {
class KeyFocusTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({300, 200});
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 300, 200}, plat::WS_VISIBLE));
        const Rect rects[4] = {{0, 0, 10, 10}, {0, 20, 10, 30}, {20, 20, 30, 30}, {0, 40, 10, 50}};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(w[i].Create(&top, rects[i], plat::WS_CHILD | plat::WS_VISIBLE));
            list.push_back(&w[i]);
        }
    }
    plat::Window top;
    plat::Window w[4];
    std::vector<plat::Window*> list;
};
} // namespace

TEST_F(KeyFocusTest, LockKeysFollowTheProgram) {
    EXPECT_FALSE(IsKeyToggled(plat::VK_CAPITAL));
    SetKeyToggle(plat::VK_CAPITAL, true);
    EXPECT_TRUE(IsKeyToggled(plat::VK_CAPITAL));
    SetKeyToggle(plat::VK_CAPITAL, true);
    EXPECT_TRUE(IsKeyToggled(plat::VK_CAPITAL));
    ASSERT_TRUE(w[0].SetFocus());
    DoubleTapKey(plat::VK_CAPITAL);
    desktop->PumpMessages();
    EXPECT_TRUE(IsKeyToggled(plat::VK_CAPITAL)); // two taps: as it was
    SetKeyToggle(plat::VK_CAPITAL, false);
    EXPECT_FALSE(IsKeyToggled(plat::VK_CAPITAL));
}

TEST_F(KeyFocusTest, FocusMovesThroughTheList) {
    EXPECT_EQ(FocusNext(list), nullptr); // nothing has the focus
    ASSERT_TRUE(w[3].SetFocus());
    EXPECT_EQ(FocusNext(list), &w[0]); // wraps round
    w[1].EnableWindow(false);
    EXPECT_EQ(FocusNext(list), &w[2]); // a window that refuses is passed over
    EXPECT_EQ(FocusPrevious(list), &w[0]);
    FocusNextBelow(list);
    EXPECT_TRUE(w[3].HasFocus()); // same left edge, lower: w[1] is disabled, so w[3]
    w[1].EnableWindow(true);
    FocusNextAbove(list);
    EXPECT_TRUE(w[1].HasFocus());
    plat::Edit edit;
    EXPECT_TRUE(IsEditControl(&edit));
    EXPECT_FALSE(IsEditControl(&w[0]));
    EXPECT_FALSE(IsEditControl(nullptr));
}
