#include "ui/dialogs/BlockingWnd.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialog.h"

#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "platform/gui/Edit.h"
#include "tests/support/AppLogCapture.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/keys/Ftion.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class TestDialog : public MyDialog {
public:
    int okCalls = 0;
    std::function<void()> onInit;

protected:
    bool OnInitDialog() override {
        MoveWindow({50, 50, 250, 150});
        if (onInit) onInit();
        return true;
    }
    void OnOK() override { ++okCalls; }
};

} // namespace

using dialogtest::DialogTest;
using dialogtest::Script;

TEST_F(DialogTest, SoftModeEnterConfirmsOnceAndEscapeCancels) {
    Start(0);
    TestDialog d;
    script.At(10, [&] {
        EXPECT_FALSE(other.IsWindowEnabled()) << "the tab ring is disabled while the dialog runs";
        EXPECT_TRUE(hidden.IsWindowEnabled()) << "a hidden window is not met by the walk";
        EXPECT_EQ(MyDialog::RunningCount(), 1);
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(d.DoModal(), 1);
    EXPECT_EQ(d.okCalls, 1);
    EXPECT_TRUE(other.IsWindowEnabled());
    EXPECT_EQ(MyDialog::RunningCount(), 0);
    EXPECT_FALSE(d.IsCreated());

    TestDialog e;
    script.At(10, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(e.DoModal(), 2);
    EXPECT_EQ(e.okCalls, 0);
}

TEST_F(DialogTest, UsbChannelKeysPassToTheMainWindowAndOtherKeysOnlyToEdits) {
    Start(0);
    TestDialog d;
    plat::Edit edit;
    plat::Window plain;
    d.onInit = [&] {
        edit.Create(&d, {5, 5, 100, 25}, plat::WS_CHILD | plat::WS_VISIBLE, 7);
        plain.Create(&d, {5, 30, 100, 50}, plat::WS_CHILD | plat::WS_VISIBLE, 8);
    };
    script.At(10, [&] {
        edit.SetFocus();
        Key('A');
        Key(124); // F13
        Key(135); // F24
    });
    script.At(20, [&] {
        plain.SetFocus();
        Key('B');
    });
    script.At(30, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(d.DoModal(), 2);
    EXPECT_EQ(edit.GetWindowText(), "a");
    // The edit's key goes on up the default chain; the plain child's key and
    // Escape stop at the dialog.
    EXPECT_EQ(appMain.keys, (std::vector<int>{'A', 124, 135}));
}

TEST_F(DialogTest, DialogOverADisabledHostEnablesItForItsLifetime) {
    Start(0);
    appMain.EnableWindow(false);
    TestDialog d;
    script.At(10, [&] {
        EXPECT_TRUE(appMain.IsWindowEnabled());
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(d.DoModal(), 1);
    EXPECT_FALSE(appMain.IsWindowEnabled());
    appMain.EnableWindow(true);
}

TEST_F(DialogTest, BlinkingNeedsBothTimes) {
    struct Blinking : TestDialog {
        Blinking(int on, unsigned off) {
            blinkOnMs = on;
            blinkOffMs = off;
        }
    };
    Start(0);
    Blinking steady(500, 0);
    std::vector<bool> seen;
    script.At(600, [&] { seen.push_back(steady.IsWindowVisible()); });
    script.At(700, [&] { Key(plat::VK_ESCAPE); });
    steady.DoModal();
    Blinking blinking(500, 200);
    script.At(510, [&] { seen.push_back(blinking.IsWindowVisible()); });
    script.At(710, [&] { seen.push_back(blinking.IsWindowVisible()); });
    // Hidden, it holds no focus: ended from outside.
    script.At(800, [&] { blinking.EndModalIfRunning(2); });
    EXPECT_EQ(blinking.DoModal(), 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(DialogTest, QuitDuringTheLoopIsPassedOnAndCleansUp) {
    Start(0);
    TestDialog d;
    script.At(10, [&] { desktop->PostQuit(3); });
    EXPECT_EQ(d.DoModal(), -1);
    EXPECT_TRUE(other.IsWindowEnabled());
    plat::Msg m;
    EXPECT_FALSE(desktop->GetMessage(m));
}

TEST_F(DialogTest, HardwareModeHomeCancelsAndKeysComeBack) {
    Start(2);
    ASSERT_TRUE(HardwareKeyMode);
    KeyPanel& keys = KeyPanel::Global();
    keys.SetKeyStr(0, "Screen", 1, nullptr, nullptr);
    TestDialog d;
    d.onInit = [&] {
        keys.SetKey(KeyPanel::kHome, nullptr, 1, nullptr, nullptr);
        keys.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, nullptr);
    };
    script.At(10, [&] {
        EXPECT_EQ(keys.GetKeyCaption(0), "") << "a dialog starts with empty keys";
        Key(plat::VK_ESCAPE); // disabled here: swallowed
    });
    script.At(20, [&] { Key(plat::VK_HOME); });
    EXPECT_EQ(d.DoModal(), 2);
    EXPECT_EQ(d.okCalls, 0);
    EXPECT_EQ(keys.GetKeyCaption(0), "Screen");
    EXPECT_EQ(keys.StackDepth(), 0u);
}

// ---- message boxes ----

TEST_F(DialogTest, MessageBoxAnswerBitsInSoftMode) {
    Start(0);
    struct Case {
        int mask;
        int key;
        int expected;
    };
    const Case cases[] = {
        {0, plat::VK_RETURN, 0x20},
        {0x8 | 0x4, plat::VK_RETURN, 0x8},
        {0x8 | 0x4, plat::VK_ESCAPE, 0x4},
        {0x20 | 0x10, plat::VK_RETURN, 0x10},
        {0x80009, plat::VK_LEFT, 0x80000},
        {0x80009, plat::VK_ESCAPE, 0x1},
        {0x200000 | 0x20, 113, 0x200000},
    };
    for (const Case& c : cases) {
        CMsgDlg box("Title", c.mask, 0, "Text");
        // A key without an answer is swallowed first.
        script.At(10, [&] { Key(plat::VK_DOWN); });
        script.At(20, [&] { Key(c.key); });
        EXPECT_EQ(box.DoModal(), c.expected) << std::hex << c.mask;
    }
}

TEST_F(DialogTest, OkBoxInSoftModeIgnoresEscape) {
    Start(0);
    CMsgDlg box("Title", 0x20, 0, "Text");
    int shownButton12 = 0;
    std::string caption12;
    script.At(10, [&] {
        shownButton12 = GetShownBtnPanel().Entry(12, 0).enabled;
        caption12 = GetShownBtnPanel().Entry(12, 0).EffectiveCaption();
        Key(plat::VK_ESCAPE);
    });
    script.At(20, [&] { Key(plat::VK_RETURN); });
    EXPECT_EQ(box.DoModal(), 0x20);
    EXPECT_EQ(shownButton12, 1);
    EXPECT_EQ(caption12, k2200::texts::Buttons.Ok);
    EXPECT_FALSE(DialogBtnPanelShown) << "the screen's set is shown again";
    // Every key press in the box told the main window.
    desktop->PumpMessages();
    int posted = 0;
    for (const auto& a : appMain.apps) posted += a.second == CMsgDlg::kKeyPressedMessage;
    EXPECT_EQ(posted, 2);
}

TEST_F(DialogTest, MessageBoxKeysInHardwareMode) {
    Start(2);
    KeyPanel& keys = KeyPanel::Global();
    struct Case {
        int mask;
        int key;
        int expected;
    };
    const Case cases[] = {
        {0x20, 113, 0x20}, {0x20, 13, 0x20}, {0x20, 27, 0x20}, {0x20, 36, 0x20},
        {0xC, 113, 0x8},   {0xC, 13, 0x8},   {0xC, 114, 0x4},  {0xC, 36, 0x4},
    };
    for (const Case& c : cases) {
        CMsgDlg box("Title", c.mask, 0, "Text");
        std::string f2;
        script.At(10, [&] {
            f2 = keys.GetKeyCaption(0);
            Key(c.key);
        });
        EXPECT_EQ(box.DoModal(), c.expected) << std::hex << c.mask << " key " << std::dec << c.key;
        EXPECT_EQ(f2, c.mask == 0x20 ? k2200::texts::Buttons.Ok : k2200::texts::Buttons.Yes);
    }
}

TEST_F(DialogTest, NestedBoxRestoresTheOuterDialogsKeys) {
    Start(0);
    TestDialog outer;
    outer.onInit = [&] { DialogBtnPanel.SetButtonStr(5, nullptr, "Outer", 1, 0); };
    std::string duringInner, afterInner;
    script.At(10, [&] {
        CMsgDlg inner("Inner", 0x20, 0, "nested");
        Script innerScript;
        innerScript.Create(nullptr, {0, 0, 1, 1}, 0);
        innerScript.At(10, [&] {
            duringInner = GetShownBtnPanel().Entry(5, 0).EffectiveCaption();
            EXPECT_FALSE(outer.IsWindowEnabled()) << "the outer dialog is disabled by the inner one";
            EXPECT_EQ(MyDialog::RunningCount(), 2);
            Key(plat::VK_RETURN);
        });
        EXPECT_EQ(inner.DoModal(), 0x20);
        afterInner = GetShownBtnPanel().Entry(5, 0).EffectiveCaption();
        EXPECT_TRUE(outer.IsWindowEnabled());
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(outer.DoModal(), 2);
    EXPECT_EQ(duringInner, "");
    EXPECT_EQ(afterInner, "Outer");
}

TEST_F(DialogTest, CountdownTicksAndTimesOut) {
    Start(0);
    CMsgDlg box("Title", 0x20, 0, "Text");
    box.SetCountdown(3);
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    auto look = [&] { lines.push_back({desktop->Now(), box.CountdownStatic().GetWindowText()}); };
    const std::uint64_t start = desktop->Now();
    script.At(1, look);
    script.At(1001, look);
    script.At(2001, look);
    EXPECT_EQ(box.DoModal(), 0x400000);
    EXPECT_EQ(desktop->Now() - start, 3000u);
    const std::string s = " " + k2200::texts::Common.SecondShortcut;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].second, "3" + s);
    EXPECT_EQ(lines[1].second, "2" + s);
    EXPECT_EQ(lines[2].second, "1" + s);
}

TEST_F(DialogTest, BoxSizeFromTheTexts) {
    Start(0);
    const plat::Rect area = ScreenMetrics::Global().workArea;
    CMsgDlg small("T", 0x20, 0, "x");
    plat::Rect smallRect;
    script.At(10, [&] {
        smallRect = small.GetWindowRect();
        Key(plat::VK_RETURN);
    });
    small.DoModal();
    EXPECT_LT(smallRect.Width(), area.Width() / 2);
    EXPECT_NEAR((smallRect.top + smallRect.bottom) / 2, (area.top + area.bottom) / 2, 1);

    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word" + std::to_string(i) + " ";
    CMsgDlg big("T", 0x20, 77, longText);
    plat::Rect bigRect;
    int textLines = 0;
    script.At(10, [&] {
        bigRect = big.GetWindowRect();
        const std::string shown = big.TextStatic().GetWindowText();
        textLines = 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
        Key(plat::VK_RETURN);
    });
    big.DoModal();
    EXPECT_EQ(bigRect.top, 77);
    EXPECT_LE(bigRect.Width(), area.Width());
    EXPECT_GT(textLines, 1);
}

TEST_F(DialogTest, UserPromptThroughTheRealBoxes) {
    Start(0);
    DialogUserPrompt prompt;
    utils::SetUserPrompt(&prompt);
    script.At(10, [&] { Key(plat::VK_RETURN); });
    EXPECT_TRUE(utils::GetUserPrompt().RetryDataDisc());
    script.At(10, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_FALSE(utils::GetUserPrompt().RetryDataDisc());
    script.At(10, [&] { Key(plat::VK_RETURN); });
    utils::GetUserPrompt().ShowMessage("Caption", "Line");
    std::string text = "x";
    EXPECT_FALSE(utils::GetUserPrompt().EditText("T", text, 10, "", "")) << "no text entry installed";
    utils::SetUserPrompt(nullptr);
}

TEST_F(DialogTest, BlockingWindowsCloseThemselves) {
    Start(0);
    bool discBack = true;
    BlockingWnd usb("USB", 0, [&] { return discBack ? std::string("/media/disc") : std::string(); });
    const std::uint64_t t0 = desktop->Now();
    EXPECT_EQ(usb.DoModal(), 0x20);
    EXPECT_EQ(desktop->Now() - t0, 1000u);

    std::uint32_t left = 1200;
    BlockingWndWithCountDown wait("Wait", [&] {
        const std::uint32_t now = left;
        left = left >= 500 ? left - 500 : 0;
        return now;
    });
    const std::uint64_t t1 = desktop->Now();
    EXPECT_EQ(wait.DoModal(), 0x20);
    EXPECT_EQ(desktop->Now() - t1, 1500u);
    EXPECT_THROW(BlockingWndWithCountDown("x", nullptr), std::bad_function_call);
}
