/*
 * Exercises the buffered window base, the framed window, the percentage anchors, the bitmap window
 * and the buffered paint context. Content is drawn into a memory bitmap first and reaches the
 * screen through Compose or PaintNow, so the tests check both the buffer and the pixels on the
 * screen. The windows are children of one black top window, which makes uncovered areas easy to
 * tell apart.
 */
#include "ui/widgets/DoubleBuffer.h"

#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::RGB;

namespace {

// Smallest usable subclass: counts the size changes it is told of and fills its area with one
// colour.
class Panel : public CWndDoubleBuffer {
public:
    int resized = 0;
    plat::Size lastSize;
    plat::Color fill = RGB(10, 200, 30);

protected:
    void OnResized(int cx, int cy) override {
        ++resized;
        lastSize = {cx, cy};
        // The buffer is rebuilt for a new size, so the content has to be drawn again before it is
        // shown.
        Redraw();
    }
    void Draw(plat::Dc& dc) override { dc.FillRect(clientRect, fill); }
};

class DoubleBufferTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({200, 150});
        top.SetBackground(RGB(0, 0, 0));
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 200, 150}, plat::WS_VISIBLE));
    }
    // Parent of the windows under test. As a fixture member it outlives those a test declares
    // locally.
    plat::Window top;
};

} // namespace

TEST_F(DoubleBufferTest, ResizesRebuildTheBufferAndCallOnResizedForPositiveSizes) {
    Panel p;
    ASSERT_TRUE(p.CreateChild(&top, {10, 10, 10, 10}, 5));
    EXPECT_EQ(p.GetStyle() & plat::WS_CLIPSIBLINGS, plat::WS_CLIPSIBLINGS);
    EXPECT_EQ(p.GetId(), 5);
    EXPECT_EQ(p.resized, 0); // created at 0 x 0
    p.MoveWindow({10, 10, 60, 40});
    EXPECT_EQ(p.resized, 1);
    EXPECT_EQ(p.lastSize, (plat::Size{50, 30}));
    EXPECT_EQ(p.BackBuffer().GetSize(), (plat::Size{50, 30}));
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(30, 20), RGB(10, 200, 30));
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(5, 5), RGB(0, 0, 0));
    // Shrinking to 0 x 0 is not reported, so the count stays at 1 and a subclass never has to draw
    // into an empty area.
    p.MoveWindow({10, 10, 10, 10});
    EXPECT_EQ(p.resized, 1);
}

TEST_F(DoubleBufferTest, RedrawBeforeTheFirstSizeShowsNothing) {
    Panel p;
    p.Redraw(); // no window, no buffer: harmless
    // Creation with a real size already reports it once, and the redraw in OnResized fills the
    // buffer without a further call.
    ASSERT_TRUE(p.CreateWithStyle(&top, plat::WS_CHILD | plat::WS_VISIBLE, {0, 0, 40, 40}, 1));
    EXPECT_EQ(p.resized, 1);
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(20, 20), RGB(10, 200, 30));
}

TEST_F(DoubleBufferTest, PaintNowShowsTheBufferWithoutAPaintingPass) {
    Panel p;
    ASSERT_TRUE(p.CreateChild(&top, {0, 0, 40, 40}, 1));
    desktop->Compose();
    // Drawn into the buffer without invalidating, as bars on a timer do.
    p.MemDc().FillRect({0, 0, 40, 40}, RGB(200, 0, 0));
    // Copies the buffer as it is. Calling Draw here would put the panel's green fill back over the
    // red.
    p.PaintNow();
    EXPECT_EQ(backend->Frame().GetPixel(20, 20), RGB(200, 0, 0));
    plat::Bitmap copy(40, 40);
    plat::Dc dc(copy);
    p.CopyTo(dc);
    EXPECT_EQ(copy.GetPixel(39, 39), RGB(200, 0, 0));
}

TEST_F(DoubleBufferTest, FramedWindowKeepsItsChildInside) {
    CWndFramed frame(&top, {10, 10, 110, 70});
    frame.SetFrameWidth(3);
    frame.SetFrameColor(RGB(0, 0, 255));
    // The frame window is 100 x 60, and 3 pixels go on each side: 100 - 3 = 97 and 60 - 3 = 57.
    EXPECT_EQ(frame.GetInnerRect(), (Rect{3, 3, 97, 57}));
    frame.MoveWindow({10, 10, 90, 60}); // no child yet: nothing to move
    plat::Window child;
    ASSERT_TRUE(child.Create(&frame, {0, 0, 5, 5}, plat::WS_CHILD | plat::WS_VISIBLE));
    child.SetBackground(RGB(255, 255, 255));
    // The child was created at 5 x 5; moving the frame is what stretches it to the inner area.
    frame.MoveWindow({10, 10, 110, 70});
    EXPECT_EQ(child.GetWindowRect(), (Rect{3, 3, 97, 57}));
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(11, 11), RGB(0, 0, 255));
    // The frame starts at 10 and covers 10 to 12, so 13 is the child's first pixel.
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(13, 13), RGB(255, 255, 255));
}

TEST_F(DoubleBufferTest, PercentAnchorsRoundHalfAwayFromZero) {
    top.MoveWindow({0, 0, 401, 201});
    plat::Window child;
    ASSERT_TRUE(child.Create(&top, {1, 2, 3, 4}, plat::WS_CHILD | plat::WS_VISIBLE));
    PercentAnchors anchors;
    anchors.Add(nullptr, {});
    EXPECT_EQ(anchors.Count(), 0u);
    // The last value is a mask of the edges to move: 15 means all four, and 4 the left one.
    anchors.Add(&child, {50, 50, 50, 50, 15});
    anchors.Add(&child, {25, 10, 75, 90, 15}); // replaces
    EXPECT_EQ(anchors.Count(), 1u);
    anchors.Apply();
    // Of 401 x 201: 25% is 100.25, 10% is 20.1, 75% is 300.75 and 90% is 180.9.
    EXPECT_EQ(child.GetWindowRect(), (Rect{100, 20, 301, 181}));
    // Only the left edge.
    PercentAnchors::ApplyOne(&child, {50, 0, 0, 0, 4});
    // 50% of 401 is 200.5, rounded up to 201; the other edges keep their values.
    EXPECT_EQ(child.GetWindowRect(), (Rect{201, 20, 301, 181}));
    EXPECT_EQ(RoundHalfAway(-2.5f), -3);
    EXPECT_EQ(PercentOf(50, -5), -3);
}

TEST_F(DoubleBufferTest, BitmapWindowAndPaintDcShowWhatIsDrawn) {
    CWndBitmap shown;
    ASSERT_TRUE(shown.Create(&top, {0, 0, 30, 30}, plat::WS_CHILD | plat::WS_VISIBLE));
    ASSERT_NE(shown.MemDc(), nullptr);
    shown.MemDc()->FillRect({0, 0, 30, 30}, RGB(1, 2, 3));
    shown.Invalidate();
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(15, 15), RGB(1, 2, 3));

    plat::Bitmap target(30, 30);
    {
        plat::Dc paint(target);
        DoubleBufPaintDC dc(shown, paint);
        dc.FillRect({0, 0, 30, 30}, RGB(9, 9, 9));
        EXPECT_EQ(target.GetPixel(5, 5), RGB(0, 0, 0)); // not yet copied
    }
    // The paint context copies its buffer to the target when it is destroyed, hence the inner
    // scope.
    EXPECT_EQ(target.GetPixel(5, 5), RGB(9, 9, 9));
}
