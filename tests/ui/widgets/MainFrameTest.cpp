/*
 * Builds the whole main frame from the test skin in modes 0 and 2 and checks window rectangles,
 * single pixels and full snapshots. Build must come first, since it sets the mode and creates the
 * frame; LabelButtons then fills the global button panel and applies it. A change needs a Compose
 * before At can see it, because At reads the last composed screen. The last test checks the image
 * comparison by itself.
 */
#include "ui/widgets/MainFrame.h"

#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "tests/support/TestData.h"
#include "ui/utils/SaveImage.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

using plat::Rect;
using widgettest::HasColour;

namespace {

class MainFrameTest : public widgettest::WidgetTest {
protected:
    void Build(int mode, plat::Size screen = {1280, 1024}) {
        MakeDesktop(screen);
        DisplaySettings::Global().SetMode(mode, false);
        // An ASSERT in a helper leaves just the helper; the calling test goes on after a failed
        // build.
        ASSERT_TRUE(frame.Build(testsupport::TestDataPath("ui/skin/Bmp"), dir.File("fallback")));
        desktop->Compose();
    }
    // Captions on the left column and the bottom row, arrow icons on the right.
    void LabelButtons() {
        const char* const captions[10] = {"Menu", "Tab", "Esc", "F2", "F3", "Start", "Save", "Zoom", "Units", "Help"};
        for (int b = 0; b < 10; ++b) ScreenBtnPanel.SetButtonStr(b, nullptr, captions[b], 1);
        // Button 12 is the middle of the right column, 10 to 14; the up arrow sits on 14.
        ScreenBtnPanel.SetButtonStr(12, nullptr, "OK", 1);
        BtnPanel::ResetArrowButtons();
        ScreenBtnPanel.Apply(false);
        desktop->Compose();
    }
    plat::Color At(int x, int y) { return desktop->ScreenFrame().GetPixel(x, y); }

    testsupport::TempDir dir;
    MainFrame frame;
};


} // namespace

TEST_F(MainFrameTest, ModeZeroFrame) {
    Build(0);
    const GuiResources& res = GuiResources::Global();
    const ScreenMetrics& m = ScreenMetrics::Global();
    EXPECT_EQ(frame.Main().GetWindowRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(frame.Screen().GetWindowRect(), m.workArea);
    EXPECT_EQ(At(40, 230), res.lookColor[15]);  // between two buttons of the left column
    EXPECT_EQ(At(400, 300), res.lookColor[33]); // the empty screen
    EXPECT_FALSE(frame.MainBar().IsWindowVisible());
    LabelButtons();

    // Button backgrounds from the skin, the arrow icons, captions inside their rectangles.
    CMyButton& f10 = SoftButtons.Button(0);
    EXPECT_EQ(f10.GetWindowRect(), m.leftButtonRects[0]);
    EXPECT_EQ(At(40, 60), plat::RGB(44, 86, 160));   // the skin's button face
    EXPECT_EQ(At(1, 60), plat::RGB(120, 160, 220));  // its light edge
    const Rect up = SoftButtons.Button(14).GetWindowRect();
    // The up arrow, in the strip beside the caption's place.
    EXPECT_EQ(At(up.left + 9, up.top + up.Height() / 2 + 3), plat::RGB(255, 255, 255));
    // CaptionRect is in the button's own coordinates and must be shifted by the button's place.
    // The frame stands at (0, 0) in this mode, so the result is also a screen rectangle.
    const Rect caption = f10.CaptionRect().Offset(f10.GetWindowRect().left, f10.GetWindowRect().top);
    EXPECT_FALSE(caption.IsEmpty());
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), caption, plat::RGB(255, 255, 255)));
    // From the caption's bottom to 3 pixels above the button's edge: white here would be text
    // running out of its rectangle.
    const Rect below{caption.left, caption.bottom, caption.right, f10.GetWindowRect().bottom - 3};
    EXPECT_FALSE(HasColour(desktop->ScreenFrame(), below, plat::RGB(255, 255, 255)));

    const plat::Bitmap shot = utils::CaptureClientArea(frame.Main());
    EXPECT_TRUE(testsupport::MatchesSnapshot(shot, "ui/main_frame_mode0.png", 8, 400));

    // A disabled button shows the keyboard colour and no caption.
    ScreenBtnPanel.SetButtonEnabled(1, 0);
    ScreenBtnPanel.Apply(true);
    desktop->Compose();
    const Rect tab = SoftButtons.Button(1).GetWindowRect();
    EXPECT_FALSE(SoftButtons.Button(1).IsWindowEnabled());
    EXPECT_FALSE(HasColour(desktop->ScreenFrame(), tab, plat::RGB(255, 255, 255)));

    // The info texts in the right column's gap, and a status line at the top of the screen.
    SetInfoText1("Ready");
    SetStatusMessage("Measuring");
    desktop->Compose();
    const Rect gap = frame.InfoTexts().Text(1).GetWindowRect();
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), gap, res.lookColor[16]));
    EXPECT_TRUE(frame.MainBar().IsWindowVisible());
    // The bar's rectangle is relative to the screen window, which fills the work area, so adding
    // the work area's corner gives screen coordinates.
    const Rect bar = frame.MainBar().GetWindowRect().Offset(m.workArea.left, m.workArea.top);
    // The background is sampled near the right end, away from the message; the black letters are
    // looked for in the first 120 pixels.
    EXPECT_EQ(At(bar.right - 20, bar.top + 2), res.lookColor[35]);
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), {bar.left, bar.top, bar.left + 120, bar.bottom - 1}, plat::RGB(0, 0, 0)));
}

TEST_F(MainFrameTest, ModeTwoFrame) {
    Build(2);
    const GuiResources& res = GuiResources::Global();
    const ScreenMetrics& m = ScreenMetrics::Global();
    EXPECT_EQ(frame.Main().GetWindowRect(), (Rect{66, 0, 66 + 1125, 800}));
    // In the frame's own coordinates, unlike the line before: on the screen this area begins at 66
    // + 100 = 166.
    EXPECT_EQ(m.workArea, (Rect{100, 0, 1125, 736}));
    EXPECT_EQ(At(66 + 50, 300), res.lookColor[15]);
    EXPECT_EQ(At(66 + 600, 300), res.lookColor[33]);
    // The soft buttons exist but have no size in this mode.
    EXPECT_EQ(SoftButtons.Button(0).GetWindowRect().Width(), 0);
    LabelButtons();
    const plat::Bitmap shot = utils::CaptureClientArea(frame.Main());
    EXPECT_TRUE(testsupport::MatchesSnapshot(shot, "ui/main_frame_mode2.png", 8, 400));

    // The message bar shows in this mode.
    SetStatusMessage("Saving");
    desktop->Compose();
    EXPECT_TRUE(frame.MessageBar().IsWindowVisible());
    // Two shifts: the work area's corner inside the frame, and 66 for the frame on the screen.
    const Rect bar = frame.MessageBar().GetWindowRect().Offset(66 + m.workArea.left, m.workArea.top);
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), bar, res.lookColor[43]));
    HideStatusMessage();
    EXPECT_FALSE(frame.MessageBar().IsWindowVisible());
}

TEST(SnapshotCompare, ToleranceAndDifferingPixels) {
    plat::Bitmap a(4, 4), b(4, 4);
    a.Fill(plat::RGB(100, 100, 100));
    b.Fill(plat::RGB(104, 100, 97));
    auto d = testsupport::CompareImages(a, b, 4);
    EXPECT_TRUE(d.sameSize);
    // The channels differ by 4, 0 and 3. A difference equal to the tolerance still passes, so no
    // pixel counts.
    EXPECT_EQ(d.differingPixels, 0);
    EXPECT_EQ(d.largestDelta, 4);
    b.SetPixel(2, 1, plat::RGB(0, 100, 100));
    d = testsupport::CompareImages(a, b, 4);
    // Red now differs by 100 at (2, 1), so that pixel alone is over the tolerance.
    EXPECT_EQ(d.differingPixels, 1);
    EXPECT_EQ(d.firstDiffering, (plat::Point{2, 1}));
    // Even the widest tolerance, 255, must not hide a difference in size.
    EXPECT_FALSE(testsupport::CompareImages(a, plat::Bitmap(4, 5), 255).sameSize);
}
