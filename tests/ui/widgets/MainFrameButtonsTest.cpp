/*
 * Builds the main frame from a small skin written to a temporary directory and checks the fifteen
 * soft buttons by their windows and by pixels of the composed screen. Build makes the desktop,
 * sets the mode and lets the frame create the buttons, so it has to run before a test touches
 * SoftButtons. Changes then go through the global ScreenBtnPanel and show after another Compose.
 */
#include "ui/widgets/MainFrame.h"
#include "ui/widgets/MyButton.h"

#include "core/texts/ButtonsSection.h"
#include "platform/gui/Image.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/utils/SaveImage.h"

#include <gtest/gtest.h>

#include <filesystem>

using plat::Rect;
using widgettest::HasColour;

namespace {

constexpr plat::Color kFace = plat::RGB(70, 100, 160);
constexpr plat::Color kArrow = plat::RGB(255, 200, 0);

// The main frame with the soft buttons from a skin whose key pictures are
// written here: flat button faces and a right-pointing "right" arrow.
class MainFrameButtonsTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const std::string keys = dir.File("skin/keys");
        std::filesystem::create_directories(keys);
        plat::Bitmap face(40, 40);
        face.Fill(kFace);
        for (const char* name : {"empty-l", "empty-r", "empty-b"})
            testsupport::WriteFile(keys + "/" + name + ".bmp", plat::encode_bmp24(face));
        plat::Bitmap arrow = face;
        // Rows 5 to 34 form a triangle pointing right: row 5 gets 1 pixel, rows 19 and 20 get 15,
        // row 34 gets 1 again. The pixel at (3, 3), which the tests sample for the face, stays
        // free of it.
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 5 + (y < 20 ? y - 4 : 35 - y); ++x) arrow.SetPixel(x, y, kArrow);
        testsupport::WriteFile(keys + "/right.bmp", plat::encode_bmp24(arrow));
    }
    void TearDown() override {
        // These globals outlive the fixture. The buttons go first, then the icons, then the
        // panel's state, all before the base class takes its part down.
        SoftButtons.Destroy();
        DeleteButtonIcons();
        ScreenBtnPanel = BtnPanel();
        WidgetTest::TearDown();
    }
    void Build(int mode) {
        MakeDesktop({1280, 1024});
        DisplaySettings::Global().SetMode(mode, false);
        ASSERT_TRUE(frame.Build(dir.File("skin"), dir.File("fallback")));
        desktop->Compose();
    }
    Rect OnScreen(int button) { return utils::GetClientRectOnScreen(SoftButtons.Button(button)); }

    testsupport::TempDir dir;
    MainFrame frame;
};

} // namespace

TEST_F(MainFrameButtonsTest, ModeZeroShowsTheFifteenButtons) {
    Build(0);
    const ScreenMetrics& m = ScreenMetrics::Global();
    ASSERT_TRUE(SoftButtons.IsCreated());
    EXPECT_EQ(SoftButtons.Button(0).GetParentWnd(), &frame.Main());
    EXPECT_EQ(OnScreen(5), m.bottomButtonRects[0]);
    // Every button shows its face, enabled and without captions.
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(SoftButtons.Button(i).IsWindowEnabled()) << i;
        const Rect r = OnScreen(i);
        EXPECT_EQ(desktop->ScreenFrame().GetPixel(r.left + 3, r.top + 3), kFace) << i;
    }

    ScreenBtnPanel.SetButton(10, &BtnIconRight, nullptr, 1);
    ScreenBtnPanel.SetButton(7, nullptr, &k2200::texts::Buttons.Ok, 1);
    ScreenBtnPanel.SetButtonEnabled(8, 0);
    desktop->Compose();
    const plat::Bitmap& screen = desktop->ScreenFrame();
    EXPECT_TRUE(HasColour(screen, OnScreen(10), kArrow));
    // Button 11 was given no icon, so the arrow colour there would mean that the picture was drawn
    // on the wrong button.
    EXPECT_FALSE(HasColour(screen, OnScreen(11), kArrow));
    const Rect caption = SoftButtons.Button(7).ClientToScreen(SoftButtons.Button(7).CaptionRect());
    EXPECT_TRUE(HasColour(screen, caption, plat::RGB(255, 255, 255)));
    EXPECT_EQ(screen.GetPixel(OnScreen(8).left + 3, OnScreen(8).top + 3), kFace);

    // The key of a pressed button reaches the focused screen.
    ASSERT_TRUE(frame.Screen().SetFocus());
    const Rect r = OnScreen(12);
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {r.left + 5, r.top + 5}, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, {r.left + 5, r.top + 5});
    // Nothing pumps the queue after the click, so the messages it caused are still waiting to be
    // counted.
    EXPECT_GE(desktop->PendingCount(), 2u);
}

TEST_F(MainFrameButtonsTest, ModeTwoKeepsTheButtonsOutOfSight) {
    Build(2);
    // The key panel takes the keys in this mode: the button windows exist with no size.
    ASSERT_TRUE(SoftButtons.IsCreated());
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(SoftButtons.Button(i).GetWindowRect().IsEmpty()) << i;
    EXPECT_TRUE(IsSoftKeyEnabled(13));
    const GuiResources& res = GuiResources::Global();
    // The frame starts at x = 66 on this 1280 wide screen. Column 50 of its client lies left of
    // the work area, which begins at 100, and column 600 lies inside it.
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(66 + 50, 300), res.lookColor[15]);
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(66 + 600, 300), res.lookColor[33]);
}
