/*
 * Drives an edit field through a fake keypad and checks its text, its selection and the digit
 * still pending. A tap puts up a candidate that stays selected; a pause, another key or the loss
 * of the focus commits it, and holding the key steps through the candidates. The fixture installs
 * the key model before it creates the field and turns off the automatic clock, so that time passes
 * in Wait. Further tests cover number reading, mouse clicks and appended lines.
 */
#include "ui/widgets/MyDisplay.h"

#include <cfloat>
#include <clocale>
#include <string>

#include "platform/Encoding.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace {

// Keypad digits on F1..F10 (no characters of their own); two modes with keypad
// tables, a third for navigation; Tab switches.
class FakeKeys : public MyDisplay::KeyboardInterface {
public:
    // Static, because the field gets its model from a factory: the tests hold no instance and set
    // the table and the mode here.
    static std::array<KeypadKey, 10> table;
    static int mode;
    void NextMode() override { mode = (mode + 1) % 3; }
    int LastMode() override { return 2; }
    int CurrentMode() override { return mode; }
    const std::array<KeypadKey, 10>* KeypadTable(int) override { return &table; }
    // F1 gives digit 0 and F10 digit 9; other keys give -1, no digit.
    int KeyToDigit(int vk) override { return vk >= plat::VK_F1 && vk < plat::VK_F1 + 10 ? vk - plat::VK_F1 : -1; }
    int ModeSwitchKey() override { return plat::VK_TAB; }
    bool IsKeyEnabled(int vk) override { return vk != plat::VK_F1 + 9; }
    bool IsNavigationMode(int m) override { return m == 2; }
    int TranslateKey(int, int vk) override { return vk; }
};
std::array<KeypadKey, 10> FakeKeys::table;
int FakeKeys::mode = 0;

KeypadKey Group(const std::string& chars) {
    KeypadKey k;
    k.characters = chars;
    // The count is in code points, not bytes: the group put in table[4] has 6 bytes and count 2.
    k.count = static_cast<int>(plat::utf8_to_utf32(chars).size());
    return k;
}

class DisplayTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The statics keep what the previous test left, so table and mode are set anew each time.
        FakeKeys::table = {};
        FakeKeys::table[2] = Group("abc2");
        FakeKeys::table[3] = Group("def3");
        FakeKeys::table[4] = Group("\xc3\xa4\xf0\x9f\x98\x80"); // two code points, one of four bytes
        FakeKeys::table[5] = Group("-");
        FakeKeys::table[6] = Group("");
        FakeKeys::mode = 0;
        MyDisplay::SetKeyModel([] { return std::make_unique<FakeKeys>(); });
        MakeDesktop({800, 600});
        backend->SetAutoAdvance(false);
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
        ASSERT_TRUE(other.Create(&top, {0, 100, 200, 130}, plat::WS_VISIBLE | plat::WS_TABSTOP, 2));
        ASSERT_TRUE(field.Create(&top, nullptr, plat::RGB(0, 0, 0), &focus, &normal, 0, 20, 10, 10, 200, 28, false,
                                 false));
        field.SetFocus();
        desktop->PumpMessages();
    }
    void TearDown() override {
        MyDisplay::SetKeyModel(nullptr);
        WidgetTest::TearDown();
    }
    void Down(int vk, bool repeat = false) {
        desktop->InjectKey(vk, true);
        (void)repeat;
        desktop->PumpMessages();
    }
    void Up(int vk) {
        desktop->InjectKey(vk, false);
        desktop->PumpMessages();
    }
    void Tap(int digit) {
        Down(plat::VK_F1 + digit);
        Up(plat::VK_F1 + digit);
    }
    void Wait(std::uint64_t ms) {
        // Steps of 50 ms with the messages pumped after each, so timers that fall due on the way
        // run in order and can start the next one. A time that is no multiple of 50 is rounded up.
        for (std::uint64_t t = 0; t < ms; t += 50) {
            backend->AdvanceClock(50);
            desktop->PumpMessages();
        }
    }
    std::pair<size_t, size_t> Sel() {
        size_t s, e;
        field.GetSel(s, e);
        return {s, e};
    }
    plat::Brush focus = plat::SolidBrush(plat::RGB(255, 255, 200));
    plat::Brush normal = plat::SolidBrush(plat::RGB(220, 220, 220));
    plat::Window top;
    plat::Edit other;
    MyDisplay field;
};

using SelPair = std::pair<size_t, size_t>;

} // namespace

TEST_F(DisplayTest, ThreeQuickTapsLeaveTheThirdCandidateThenAPauseCommits) {
    Tap(2);
    Wait(300);
    Tap(2);
    Wait(300);
    Tap(2);
    EXPECT_EQ(field.GetWindowText(), "c");
    EXPECT_EQ(Sel(), SelPair(0, 1));
    EXPECT_EQ(field.PendingDigit(), 2);
    // The second counts from the last tap: 950 ms is still short of it, 1050 ms is past it and the
    // caret goes behind the character.
    Wait(950);
    EXPECT_EQ(Sel(), SelPair(0, 1)) << "not before the second is over";
    Wait(100);
    EXPECT_EQ(Sel(), SelPair(1, 1));
    EXPECT_EQ(field.PendingDigit(), -1);
    EXPECT_TRUE(field.Edited());
    // Wrapping round after the last character.
    for (int i = 0; i < 6; ++i) Tap(3);
    // The group is d, e, f, 3: the fifth tap is d again and the sixth e. The c before it was
    // committed and stays.
    EXPECT_EQ(field.GetWindowText(), "ce");
}

TEST_F(DisplayTest, AnotherKeyCommitsFirstAndSingleCharacterKeysTypeAtOnce) {
    Tap(2);
    Tap(3);
    EXPECT_EQ(field.GetWindowText(), "ad");
    EXPECT_EQ(Sel(), SelPair(1, 2));
    // A group of one character leaves nothing to choose, so it is committed at once, after the
    // waiting d.
    Tap(5);
    EXPECT_EQ(field.GetWindowText(), "ad-");
    EXPECT_EQ(Sel(), SelPair(3, 3));
    EXPECT_EQ(field.PendingDigit(), -1);
    // Characters are code points.
    Tap(4);
    Tap(4);
    EXPECT_EQ(field.GetWindowText(), "ad-\xf0\x9f\x98\x80");
    // Positions count code points too: the character takes 3 to 4 although it has four bytes.
    EXPECT_EQ(Sel(), SelPair(3, 4));
}

TEST_F(DisplayTest, AnEmptyGroupTypesNothingAndLeavesNoCandidate) {
    Tap(2);
    Tap(6);
    EXPECT_EQ(field.GetWindowText(), "a");
    EXPECT_EQ(Sel(), SelPair(1, 1));
    EXPECT_EQ(field.PendingDigit(), -1);
    EXPECT_FALSE(field.HeldKey());
    Tap(3);
    EXPECT_EQ(field.GetWindowText(), "ad");
}

TEST_F(DisplayTest, HoldingStepsAfterTwoSecondsThenEveryHalfAndIgnoresOtherKeys) {
    Down(plat::VK_F1 + 2);
    EXPECT_TRUE(field.HeldKey());
    Wait(1950);
    EXPECT_EQ(field.GetWindowText(), "a");
    Down(plat::VK_F1 + 3);
    Up(plat::VK_F1 + 3);
    Down(plat::VK_F1 + 2, true); // auto-repeat of the held key
    EXPECT_EQ(field.GetWindowText(), "a") << "other keys and repeats are ignored while held";
    // Now held for 2050 ms, just past the first step at 2000. The next 650 ms make 2700, past the
    // step at 2500 and short of the one at 3000, hence c.
    Wait(100);
    EXPECT_EQ(field.GetWindowText(), "b");
    Wait(650);
    EXPECT_EQ(field.GetWindowText(), "c") << "2.7 s: two steps";
    Up(plat::VK_F1 + 2);
    EXPECT_FALSE(field.HeldKey());
    Wait(1000);
    EXPECT_EQ(Sel(), SelPair(1, 1));
}

TEST_F(DisplayTest, LosingTheFocusWhileHeldCommitsAndKeysWorkAfterwards) {
    Down(plat::VK_F1 + 2);
    other.SetFocus();
    Up(plat::VK_F1 + 2); // goes to the other window
    EXPECT_FALSE(field.HeldKey());
    EXPECT_EQ(field.PendingDigit(), -1);
    field.SetFocus();
    desktop->PumpMessages();
    // Puts the caret behind the a, so the result does not depend on the selection that regaining
    // the focus leaves.
    field.SetSel(1, 1);
    Tap(3);
    EXPECT_EQ(field.GetWindowText(), "ad");
    // Longer than the 2 s a hold needs, so a timer left from the first key would show.
    Wait(3000);
    EXPECT_EQ(field.GetWindowText(), "ad") << "no stale hold timer steps anything";
}

TEST_F(DisplayTest, ModeKeyDisabledKeysNavigationAndRemoteKeys) {
    Tap(9); // disabled: swallowed
    EXPECT_EQ(field.GetWindowText(), "");
    Down(plat::VK_TAB);
    Up(plat::VK_TAB);
    EXPECT_EQ(FakeKeys::mode, 1);
    Down(plat::VK_TAB);
    Up(plat::VK_TAB);
    Tap(2); // navigation mode: F3 goes on to the edit, which types nothing
    EXPECT_EQ(field.GetWindowText(), "");
    // F13 passes untouched even while a key is held.
    FakeKeys::mode = 0;
    Down(plat::VK_F1 + 2);
    // Handed directly to the field and not through the queue; false means that the message was not
    // consumed.
    plat::Msg m{field.GetHandle(), plat::WM_KEYDOWN, 124, 0};
    EXPECT_FALSE(field.PreTranslateMessage(m));
}

TEST_F(DisplayTest, SoftButtonModelTranslatesKeys) {
    MyDisplay::KeyboardInterfaceOld old;
    const int editing = GetShownLastPage();
    EXPECT_EQ(old.ModeSwitchKey(), plat::VK_F10);
    EXPECT_EQ(old.TranslateKey(0, plat::VK_UP), plat::VK_BACK);
    EXPECT_EQ(old.TranslateKey(editing, plat::VK_UP), plat::VK_BACK);
    EXPECT_EQ(old.TranslateKey(editing, plat::VK_DOWN), plat::VK_DELETE);
    EXPECT_EQ(old.TranslateKey(editing, plat::VK_F2), plat::VK_UP);
    EXPECT_EQ(old.TranslateKey(editing, plat::VK_F3), plat::VK_DOWN);
    // With an editing page of 0 this would be the same call as above, where VK_DOWN has to give
    // VK_DELETE.
    if (editing != 0) {
        EXPECT_EQ(old.TranslateKey(0, plat::VK_DOWN), plat::VK_DOWN);
    }
}

TEST_F(DisplayTest, NumbersReadTheSameUnderAnotherLocale) {
    // Copied, since a later setlocale may overwrite the string it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma; number reading bound to the locale would stop at the point
    // and make 12.5 a 12.
    const bool german = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    struct Case {
        const char* text;
        double value; // DBL_MAX: none
    } cases[] = {{"12.5", 12.5}, {" -3.25e2", -325.0}, {"7abc", 7.0}, {"abc", DBL_MAX}, {"", DBL_MAX}};
    for (const Case& c : cases) {
        field.SetWindowText(c.text);
        // Set so that the check below can see GetDouble clear it, for texts without a number too.
        field.SetEdited(true);
        EXPECT_EQ(field.GetDouble(), c.value) << c.text;
        EXPECT_FALSE(field.Edited());
    }
    int n = 5;
    field.SetWindowText("42");
    EXPECT_TRUE(field.GetInt(n));
    EXPECT_EQ(n, 42);
    field.SetWindowText("x1");
    // A failed read leaves n at the 42 of the last good one.
    EXPECT_FALSE(field.GetInt(n));
    EXPECT_EQ(n, 42);
    field.SetWindowText("99999999999");
    EXPECT_FALSE(field.GetInt(n)) << "out of range is no number";
    // Restored before the skip, because GTEST_SKIP returns from the test and the locale is
    // process-wide.
    std::setlocale(LC_ALL, before.c_str());
    if (!german) GTEST_SKIP() << "no German locale on this machine";
}

TEST_F(DisplayTest, ClicksFocusAndLines) {
    other.SetFocus();
    desktop->PumpMessages();
    field.SetWindowText("abc");
    field.SetSel(0, 0);
    // Inside the field but right of its text, so a click that counts puts the caret at the end, 3.
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {200, 20});
    desktop->InjectMouse(plat::WM_LBUTTONUP, {200, 20});
    desktop->PumpMessages();
    EXPECT_FALSE(field.HasFocus()) << "an unfocused field ignores clicks";
    EXPECT_EQ(field.GetCaret(), 0u);
    field.SetClickable(true);
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {200, 20});
    desktop->InjectMouse(plat::WM_LBUTTONUP, {200, 20});
    desktop->PumpMessages();
    EXPECT_TRUE(field.HasFocus());
    EXPECT_EQ(field.GetCaret(), 3u);

    MyDisplay lines;
    ASSERT_TRUE(lines.Create(&top, nullptr, 0, &focus, &normal, 0, 0, 10, 150, 200, 100, true, false));
    lines.AppendLine("first");
    EXPECT_EQ(lines.GetWindowText(), "first");
    lines.AppendLine("second");
    EXPECT_EQ(lines.GetWindowText(), "first\nsecond");
    lines.SetTextIfChanged("first\nsecond");
    EXPECT_EQ(lines.GetCaret(), lines.Length()) << "an equal text is not set again";
}
