// The service dialogs: the key test, the main-window position and the help page.
#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/HtmlDlg.h"
#include "ui/dialogs/KeyboardTest.h"
#include "ui/dialogs/WindowPosDlg.h"
#include "ui/widgets/DisplaySettings.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;

TEST_F(DialogTest, KeyTestShowsTheLastFiveHeldKeysByName) {
    struct Case {
        int mode;
        std::string f2;
    };
    for (const Case& c : {Case{0, "113"}, Case{2, "F2"}}) {
        SCOPED_TRACE(c.mode);
        Start(c.mode);
        KeyboardTest dlg;
        std::vector<std::string> shown;
        script.At(10, [&] {
            // Seven keys held: F2, then six letters.
            desktop->InjectKey(plat::VK_F2, true);
            for (int vk : {'A', 'B', 'C', 'D', 'E', 'F'}) desktop->InjectKey(vk, true);
        });
        int dark = 0;
        script.At(20, [&] {
            shown.push_back(dlg.KeyText());
            desktop->Compose();
            const plat::Rect r = dlg.GetWindowRect();
            const plat::Point o = dlg.GetParent()->ClientToScreen(plat::Point{r.left, r.top});
            for (int y = 0; y < r.Height(); ++y)
                for (int x = 0; x < r.Width(); ++x)
                    if (backend->Frame().GetPixel(o.x + x, o.y + y) == plat::RGB(0, 0, 0)) ++dark;
            if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
                backend->SaveSnapshot(std::string(keep) + "/key_test_" + std::to_string(c.mode) + ".png");
        });
        script.At(30, [&] {
            desktop->InjectKey('F', false);
            for (int vk : {'B', 'C', 'D', 'E'}) desktop->InjectKey(vk, false);
        });
        script.At(40, [&] { shown.push_back(dlg.KeyText()); });
        script.At(50, [&] { Key(plat::VK_ESCAPE); });
        EXPECT_EQ(dlg.DoModal(), MyDialog::kCancelled);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], "66\n67\n68\n69\n70") << "only the last five";
        EXPECT_EQ(shown[1], c.f2 + "\n65");
        EXPECT_GT(dark, 100) << "the names are drawn in black";
        EXPECT_TRUE(std::find(dlg.Pressed().begin(), dlg.Pressed().end(), plat::VK_ESCAPE) == dlg.Pressed().end())
            << "Escape closes instead of being shown";
        desktop->InjectKey(plat::VK_F2, false);
        desktop->InjectKey('A', false);
        TearDown();
        desktop.reset();
    }
}

TEST_F(DialogTest, KeyTestDropsKeysReleasedWhileItDidNotSeeTheKeyUp) {
    Start(0);
    KeyboardTest dlg;
    std::string before, after;
    script.At(10, [&] {
        desktop->InjectKey('X', true);
        desktop->InjectKey('Y', true);
    });
    script.At(20, [&] {
        before = dlg.KeyText();
        // The key-up is lost (input dropped); the asynchronous state says X is up.
        desktop->InjectKey('X', false);
        desktop->PumpMessages(true);
        dlg.Invalidate();
    });
    script.At(30, [&] {
        desktop->Compose();
        after = dlg.KeyText();
    });
    script.At(40, [&] { Key(plat::VK_ESCAPE); });
    dlg.DoModal();
    EXPECT_EQ(before, "88\n89");
    EXPECT_EQ(after, "89");
    desktop->InjectKey('Y', false);
}

TEST_F(DialogTest, WindowPositionMovesOneEdgeAndStoresEachStep) {
    for (bool edge : {false, true}) {
        SCOPED_TRACE(edge);
        Start(1);
        WindowPosDlg dlg;
        plat::Rect start, end;
        int saves = 0;
        DisplaySettings::Global().SetSaver([&] { ++saves; });
        script.At(10, [&] {
            start = dlg.Rectangle();
            if (edge) Key(plat::VK_F10); // soft-button mode: F10 toggles the edge
            for (int i = 0; i < 3; ++i) Key(plat::VK_RIGHT);
        });
        script.At(20, [&] { end = dlg.Rectangle(); });
        script.At(30, [&] { Key(plat::VK_RETURN); });
        EXPECT_EQ(dlg.DoModal(), MyDialog::kConfirmed);
        EXPECT_EQ(dlg.EdgeMode(), edge);
        EXPECT_EQ(end.Width(), start.Width() + (edge ? 3 : -3));
        EXPECT_EQ(end.left, start.left + (edge ? 0 : 3));
        EXPECT_EQ(saves, 3) << "each key press is stored";
        EXPECT_EQ(DisplaySettings::Global().Text("screen width"), std::to_string(end.Width()));
        TearDown();
        desktop.reset();
    }
}

TEST_F(DialogTest, WindowPositionFactoryKeyRestoresTheModesRectangle) {
    Start(1);
    WindowPosDlg dlg;
    std::string text;
    script.At(10, [&] {
        Key(plat::VK_DOWN);
        Key(plat::VK_F3); // soft-button mode: F3 is the factory key
        text = dlg.Text();
    });
    script.At(20, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), MyDialog::kCancelled);
    EXPECT_EQ(dlg.Rectangle(), (plat::Rect{85, 0, 85 + 1140, 800}));
    EXPECT_EQ(text, "x = 85 (85)\ny = 0 (0)\nw = 1140 (1140)\nh = 800 (800)\nshift = 0");
}

TEST_F(DialogTest, HelpPageLoadsAfterTheDialogShowsAndEscapeEndsWithZero) {
    Start(0);
    testsupport::TempDir dir;
    const auto folder = std::filesystem::weakly_canonical(dir.Path()) / "help";
    std::filesystem::create_directories(folder / "ENG");
    std::ofstream(folder / "ENG" / "help.htm") << "<html><head><title>Help</title></head><body><p>x</p></body></html>";
    HtmlDlg dlg;
    dlg.url = (folder / "ENG" / "help.htm").string();
    dlg.helpFolder = folder.string();
    std::string early, late;
    script.At(50, [&] { early = dlg.Browser().GetLocationURL(); });
    script.At(150, [&] { late = dlg.Browser().GetLocationURL(); });
    script.At(200, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(early, "") << "not loaded before the 100 ms timer";
    EXPECT_EQ(late, dlg.url);
}
