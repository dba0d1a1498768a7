#include "ui/dialogs/BlockingWnd.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/dialogs/TextEditDlg.h"

#include "core/files/Disks.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Image.h"
#include "system/utils/SystemHelpers.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/keys/Ftion.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

#include <cerrno>
#include <cstdlib>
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
        Key(132); // F21, released too: a PC leaving while the dialog is open
    });
    script.At(30, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(d.DoModal(), 2);
    EXPECT_EQ(edit.GetWindowText(), "a");
    // The edit's key goes on up the default chain; the plain child's key and
    // Escape stop at the dialog.
    EXPECT_EQ(appMain.keys, (std::vector<int>{'A', 124, 135, 132}));
    EXPECT_EQ(appMain.keyUps, (std::vector<int>{'A', 124, 135, 132}));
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
        // "Save data?" with its Cancel: Escape cancels, No is on Left, F2 still cancels.
        {0x200000 | 0x8 | 0x4, plat::VK_ESCAPE, 0x200000},
        {0x200000 | 0x8 | 0x4, plat::VK_RETURN, 0x8},
        {0x200000 | 0x8 | 0x4, plat::VK_LEFT, 0x4},
        {0x200000 | 0x8 | 0x4, 113, 0x200000},
        {0x1 | 0x8 | 0x4, plat::VK_ESCAPE, 0x1},
        {0x1 | 0x8 | 0x4, plat::VK_LEFT, 0x4},
    };
    for (const Case& c : cases) {
        CMsgDlg box("Title", c.mask, 0, "Text");
        // A key without an answer is swallowed first.
        script.At(10, [&] { Key(plat::VK_DOWN); });
        script.At(20, [&] { Key(c.key); });
        EndUnanswered(50);
        EXPECT_EQ(box.DoModal(), c.expected) << std::hex << c.mask << " key " << c.key;
    }
}

// The real soft-button windows: a click sends the button's key to the box,
// so button 12 is Enter and button 11 the Left key.
TEST_F(DialogTest, SoftButtonWindowsAnswerTheBox) {
    Start(0);
    MakeSoftButtons();
    struct Case {
        int mask, button, expected;
        const char* caption; // on the pressed button while the box runs
    } cases[] = {
        {0x8 | 0x4, 12, 0x8, "Yes"},
        {0x20, 12, 0x20, "OK"},
        {0x8 | 0x1 | 0x80000, 11, 0x80000, "No"},
        // The Escape button of "Save data?" reads Cancel and cancels; No is beside Yes.
        {0x8 | 0x4 | 0x200000, 2, 0x200000, "Cancel"},
        {0x8 | 0x4 | 0x200000, 11, 0x4, "No"},
        {0x8 | 0x4 | 0x200000, 12, 0x8, "Yes"},
    };
    for (const Case& c : cases) {
        CMsgDlg box("Title", c.mask, 0, "Text");
        box.customCaption80000 = &k2200::texts::Buttons.No;
        std::string shown;
        script.At(10, [&] {
            shown = GetShownBtnPanel().Entry(c.button, 0).EffectiveCaption();
            EXPECT_TRUE(SoftButtons.Button(c.button).IsWindowEnabled()) << "the dialog leaves the buttons usable";
            if (c.mask & 0x200000) KeepFrame("save_data_classic.png");
            Press(c.button);
        });
        EndUnanswered(50);
        EXPECT_EQ(box.DoModal(), c.expected) << std::hex << c.mask << " button " << c.button;
        EXPECT_EQ(shown, c.caption);
    }
    EXPECT_FALSE(DialogBtnPanelShown) << "the screen set is back";
}

// Soft button 0 sends F10: a dialog with more pages than one shows the next.
TEST_F(DialogTest, SoftButtonZeroPagesTheDialogsButtons) {
    Start(0);
    MakeSoftButtons();
    TestDialog d;
    d.onInit = [&] {
        DialogBtnPanel.ResetEnabled(2);
        DialogBtnPanel.SetButtonStr(5, nullptr, "First", 1, 0);
        DialogBtnPanel.SetButtonStr(5, nullptr, "Second", 1, 1);
        DialogBtnPanel.Apply(false);
    };
    std::vector<int> pages;
    std::vector<std::string> captions;
    auto note = [&] {
        pages.push_back(GetShownPage());
        captions.push_back(SoftButtons.Button(5).Shown().EffectiveCaption());
    };
    script.At(10, [&] {
        note();
        Press(0);
    });
    script.At(20, [&] {
        note();
        Press(0);
    });
    script.At(30, [&] {
        note();
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(d.DoModal(), MyDialog::kCancelled);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(captions, (std::vector<std::string>{"First", "Second", "First"}));
}

// The texts of the common boxes, read from the box while it runs.
TEST_F(DialogTest, CommonBoxTexts) {
    Start(0);
    struct Case {
        std::function<void()> show;
        std::string title, text;
    } cases[] = {
        {[] { ShowMustBeGreater("Speed", "5", "10"); }, "Error", "Speed: must be greater than 10"},
        {[] { ShowMustBeGreaterOrEq("Speed", "5", "10"); }, "Error", "Speed: must be greater or equal to 10"},
        {[] { ShowMustBeLess("Gain", "50", "20"); }, "Error", "Gain: must be less than 20"},
        {[] { ShowMustBeLessOrEq("Gain", "50", "20"); }, "Error", "Gain: must be less or equal to 20"},
        {[] { ShowMustBeLess("", "50", "20"); }, "Error", ""},
        {[] { ShowInvalidValue("Gain", "x"); }, "Error", "Gain: invalid value"},
        {[] {
             errno = ENOENT;
             ShowLastError("Saving");
         },
         "Saving", utils::GetSystemErrorText(ENOENT)},
    };
    for (const Case& c : cases) {
        std::string title, text;
        int mask = 0;
        script.At(10, [&] {
            if (CMsgDlg* box = RunningBox()) {
                title = box->TitleStatic().GetWindowText();
                text = box->TextStatic().GetWindowText();
                mask = box->AnswerMask();
            }
            Key(plat::VK_RETURN);
        });
        c.show();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(mask, 0x20);
    }
    EXPECT_FALSE(utils::GetSystemErrorText(ENOENT).empty());
}

TEST_F(DialogTest, AskYesNoCancelAnswers) {
    Start(0);
    const std::pair<int, int> cases[] = {
        {plat::VK_RETURN, 0x8}, {plat::VK_ESCAPE, 0x1}, {plat::VK_LEFT, 0x80000}};
    for (const auto& [key, expected] : cases) {
        std::string noCaption;
        script.At(10, [&, key = key] {
            noCaption = GetShownBtnPanel().Entry(11, 0).EffectiveCaption();
            Key(key);
        });
        EXPECT_EQ(AskYesNoCancel("Save?", "Changed"), expected) << key;
        EXPECT_EQ(noCaption, "No");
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
        // With a Cancel, Escape and Home cancel; F3 stays No.
        {0x20000C, 27, 0x200000}, {0x20000C, 36, 0x200000}, {0x20000C, 114, 0x4},
        {0x20000C, 115, 0x200000}, {0x20000C, 113, 0x8}, {0x20000C, 13, 0x8},
    };
    for (const Case& c : cases) {
        CMsgDlg box("Title", c.mask, 0, "Text");
        std::string f2;
        script.At(10, [&] {
            f2 = keys.GetKeyCaption(0);
            if (c.mask & 0x200000) KeepFrame("save_data_default.png");
            Key(c.key);
        });
        EndUnanswered(50);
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

// A question over a text dialog, in both key modes: afterwards the text dialog
// has its focus, its letter keys and its soft buttons back and typing goes on.
TEST_F(DialogTest, MessageBoxOverATextDialogGivesItsEntryBack) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        Start(mode);
        CTextEditDlg text("Name", "", 20, nullptr, 0);
        std::vector<std::string> before, during, after;
        auto captions = [&] {
            std::vector<std::string> c;
            for (int i = 0; i < 10; ++i)
                c.push_back(HardwareKeyMode ? KeyPanel::Global().GetKeyCaption(i)
                                            : GetShownBtnPanel().Entry(i, 0).EffectiveCaption());
            return c;
        };
        int layersBefore = 0, layersAfter = 0;
        bool focusBack = false, outerDisabled = false;
        script.At(10, [&] {
            for (char c : std::string("ab")) desktop->InjectChar(static_cast<unsigned char>(c));
            desktop->PumpMessages();
            before = captions();
            layersBefore = KeyPanel::Global().LayerCount();
            CMsgDlg box("Question", 0x20, 0, "nested");
            Script boxScript;
            boxScript.Create(nullptr, {0, 0, 1, 1}, 0);
            boxScript.At(10, [&] {
                during = captions();
                outerDisabled = !text.IsWindowEnabled();
                Key(plat::VK_RETURN);
            });
            EXPECT_EQ(box.DoModal(), 0x20);
            after = captions();
            layersAfter = KeyPanel::Global().LayerCount();
            focusBack = desktop->GetFocus() == &text.Edit();
            desktop->InjectChar('c');
            Key(plat::VK_RETURN);
        });
        EXPECT_EQ(text.DoModal(), MyDialog::kConfirmed);
        EXPECT_EQ(text.GetText(), "abc");
        EXPECT_TRUE(focusBack);
        EXPECT_TRUE(outerDisabled);
        EXPECT_NE(during, before) << "the box shows its own keys";
        EXPECT_EQ(after, before);
        EXPECT_EQ(layersAfter, layersBefore);
        EXPECT_EQ(MyDialog::RunningCount(), 0);
        EXPECT_EQ(KeyPanel::Global().StackDepth(), 0u);
        TearDown();
        WidgetTest::SetUp();
    }
}

// Keys typed before the dialog is up belong to it: a caller that opens a text
// dialog with keys already waiting (a fast typist, a scripted run) loses none.
TEST_F(DialogTest, KeysTypedAheadReachTheTextDialog) {
    Start(0);
    for (char c : std::string("x1")) desktop->InjectChar(static_cast<unsigned char>(c));
    Key(plat::VK_RETURN);
    CTextEditDlg text("Name", "old", 20, nullptr, 0);
    EXPECT_EQ(text.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(text.GetText(), "x1") << "the typed text replaces the selected old one";
    EXPECT_TRUE(appMain.keys.empty()) << "nothing reached the screen below";
}

// A desktop keyboard types any character into the field; a number field
// keeps what numbers are written with and nothing else, so "nan" and "inf"
// never reach its caller. A text field keeps everything.
TEST_F(DialogTest, NumberFieldsKeepOutWhatNoNumberHolds) {
    struct Case {
        int mode;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {1, "nan", ""},
        {1, "-inf", "-"},
        {1, "1e999", "1e999"},
        {1, "+1.5E-3 x", "+1.5E-3"},
        {1, "3,5", "3.5"},  // the comma becomes a point
        {1, "0x1p4", "014"},
        {1, "1:30", "130"},
        {2, "1:30.5h", "1:30.5"},
        {2, "infinity", ""},
        {0, "nan inf", "nan inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Start(0);
        for (const char* p = c.typed; *p; ++p) desktop->InjectChar(static_cast<unsigned char>(*p));
        Key(plat::VK_RETURN);
        CTextEditDlg text("Value", "", 20, nullptr, c.mode);
        EXPECT_EQ(text.DoModal(), MyDialog::kConfirmed);
        EXPECT_EQ(text.GetText(), c.kept);
        TearDown();
        WidgetTest::SetUp();
    }
    // Characters a caller excludes stay out of a number field as well.
    Start(0);
    for (char ch : std::string("12-3")) desktop->InjectChar(static_cast<unsigned char>(ch));
    Key(plat::VK_RETURN);
    CTextEditDlg text("Value", "", 20, "-", 1);
    EXPECT_EQ(text.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(text.GetText(), "123");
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
    // The disconnect window: OK only on the first two askings, Cancel from the
    // third on; it closes itself once the disc is back.
    std::vector<std::pair<std::string, int>> seen;
    auto look = [&] {
        if (CMsgDlg* box = RunningBox()) seen.emplace_back(box->TitleStatic().GetWindowText(), box->AnswerMask());
        KeepFrame("disconnect_" + std::to_string(seen.size()) + ".png");
    };
    for (int pass : {0, 1}) {
        script.At(10, [&] {
            look();
            Key(plat::VK_RETURN);
        });
        EXPECT_TRUE(utils::GetUserPrompt().RetryDataDisc(pass));
    }
    script.At(10, [&] {
        look();
        if (CMsgDlg* box = RunningBox()) box->EndModalLoop(msgbits::kCancel);
    });
    EXPECT_FALSE(utils::GetUserPrompt().RetryDataDisc(2));
    const std::vector<std::pair<std::string, int>> expected = {
        {"Disconnect USB Cable.", msgbits::kOk}, {"Disconnect USB Cable.", msgbits::kOk},
        {"Disconnect USB Cable.", msgbits::kOk | msgbits::kCancel}};
    EXPECT_EQ(seen, expected);
    {
        testsupport::TempDir disc;
        k2200::set_instrument_disc_folder(disc.Path().string());
        EXPECT_TRUE(utils::GetUserPrompt().RetryDataDisc(5)) << "closed by the disc coming back";
        k2200::set_instrument_disc_folder("");
    }
    script.At(10, [&] { Key(plat::VK_RETURN); });
    utils::GetUserPrompt().ShowMessage("Caption", "Line");
    script.At(10, [&] { Key(plat::VK_RETURN); });
    EXPECT_TRUE(utils::GetUserPrompt().AskYesNo("Overwrite a.wav?"));
    script.At(10, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_FALSE(utils::GetUserPrompt().AskYesNo("Overwrite a.wav?"));
    // A question by button bits offers exactly those answers and gives the
    // bit of the one taken.
    const int saveMask = msgbits::kYes | msgbits::kNo | msgbits::kCancelOnF2;
    int offered = 0;
    script.At(10, [&] {
        if (CMsgDlg* box = RunningBox()) {
            offered = box->AnswerMask();
            box->EndModalLoop(msgbits::kNo);
        }
    });
    EXPECT_EQ(utils::GetUserPrompt().AskButtons("Save data?", "", saveMask), msgbits::kNo);
    EXPECT_EQ(offered, saveMask);

    // Text entry through the text dialog: refused characters stay out, Escape
    // leaves the text alone.
    std::string text = "old";
    script.At(10, [&] {
        for (char c : std::string("a/b")) desktop->InjectChar(static_cast<unsigned char>(c));
        Key(plat::VK_RETURN);
    });
    EXPECT_TRUE(utils::GetUserPrompt().EditText("Name", text, 10, "/", "hint"));
    EXPECT_EQ(text, "ab");
    script.At(10, [&] {
        desktop->InjectChar('c');
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(utils::GetUserPrompt().EditText("Name", text, 10, "/", ""));
    EXPECT_EQ(text, "ab");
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
