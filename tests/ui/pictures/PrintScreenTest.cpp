#include "ui/pictures/PrintScreen.h"

#include "platform/gui/Image.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "ui/utils/SaveImage.h"
#include "ui/utils/WindowHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plat;
using ui::PrintScreen;

namespace {

// The main window hands the capture message over, as the main dialog does.
class MainWindow : public guitest::Probe {
public:
    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override {
        if (PrintScreen::HandleMessage(msg)) return 0;
        return Probe::WindowProc(msg, wp, lp);
    }
};

// A child whose every pixel tells its position, so a shifted cut shows.
class Gradient : public Window {
protected:
    void OnPaint(Dc& dc) override {
        const Rect r = GetClientRect();
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) dc.SetPixel(x, y, RGB(x * 3, y * 5, 77));
    }
};

class PrintScreenTest : public guitest::GuiTest {
protected:
    PrintScreenTest() {
        main.Create(nullptr, Rect{10, 20, 300, 220}, WS_VISIBLE);
        main.paint = RGB(200, 0, 0);
        child.Create(&main, Rect{30, 40, 110, 90}, WS_CHILD | WS_VISIBLE);
        utils::SetMainWindow(&main);
    }
    ~PrintScreenTest() override { utils::SetMainWindow(nullptr); }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    MainWindow main;
    Gradient child;
};

} // namespace

TEST_F(PrintScreenTest, SavesTheClientAreaOfTheComposedFrame) {
    const std::string path = dir.File("shot.png");
    PrintScreen::Start(&child, path);
    EXPECT_TRUE(PrintScreen::IsPending());
    EXPECT_FALSE(std::filesystem::exists(path)); // only once the message is handled
    desktop->PumpMessages();
    EXPECT_FALSE(PrintScreen::IsPending());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(PrintScreen::LastSavedPath(), path);

    Bitmap saved;
    ASSERT_EQ(load_image(path, saved), k2200::RC_OK);
    ASSERT_EQ(saved.GetSize(), (Size{80, 50}));
    // The same pixels as the screen at the child's place.
    const Bitmap& frame = desktop->ScreenFrame();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(saved.GetPixel(x, y), frame.GetPixel(40 + x, 60 + y)) << x << "," << y;
            ASSERT_EQ(saved.GetPixel(x, y), RGB(x * 3, y * 5, 77));
        }
    EXPECT_TRUE(log.Contains("PrintScreen: Capture end"));
}

TEST_F(PrintScreenTest, NothingWithoutAWindowOrAfterItWent) {
    PrintScreen::Start(nullptr, dir.File("none.png"));
    EXPECT_FALSE(PrintScreen::IsPending());
    EXPECT_EQ(desktop->PendingCount(), 0u);
    EXPECT_FALSE(log.Contains("PrintScreen: Start begin"));

    // A capture message with nothing pending does nothing.
    main.PostMessage(PrintScreen::kCaptureMessage);
    desktop->PumpMessages();
    EXPECT_FALSE(log.Contains("PrintScreen: Capture begin"));

    // The window goes before the capture runs: nothing is saved, the capture ends.
    {
        Gradient gone;
        gone.Create(&main, Rect{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE);
        PrintScreen::Start(&gone, dir.File("gone.png"));
    }
    desktop->PumpMessages();
    EXPECT_FALSE(PrintScreen::IsPending());
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone.png")));

    // A second start replaces the first window and path.
    PrintScreen::Start(&main, dir.File("first.png"));
    PrintScreen::Start(&child, dir.File("second.png"));
    desktop->PumpMessages();
    EXPECT_FALSE(std::filesystem::exists(dir.File("first.png")));
    Bitmap saved;
    ASSERT_EQ(load_image(dir.File("second.png"), saved), k2200::RC_OK);
    EXPECT_EQ(saved.GetSize(), (Size{80, 50}));
}
