/*
 * Exercises the table of key assignments that the whole user interface shares: which keys are
 * enabled, what they run, how held keys repeat, and how layers are stacked for dialogs and text
 * entry. Most tests set keys and then call TranslateKey() directly, where true means that the key
 * was consumed. A recorder stands behind the commands and notes each run with its time and repeat
 * count. The panel is a single global object, so the fixture empties it before and after each
 * test. The last test sends keys through a desktop with a virtual clock instead.
 */
#include "ui/keys/KeyPanel.h"

#include "core/texts/AlphabetSection.h"
#include "platform/gui/Desktop.h"
#include "tests/support/AppLogCapture.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/Ftion.h"

#include <gtest/gtest.h>

namespace {

// Records each run with the repeat count it saw and the clock time.
struct Recorder {
    // Works without a desktop too, where the time is recorded as 0. The repeat count is read
    // during the run, since the panel changes it from press to press.
    void Run() { runs.push_back({plat::Desktop::Current() ? plat::Desktop::Current()->Now() : 0, KeyPanel::RepeatCount}); }
    std::vector<std::pair<std::uint64_t, int>> runs;
};

class KeyPanelTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Pops until the panel refuses, then resets the layer that remains. The last, refused
    // PopState() writes a log entry, which the capture keeps out of the test output.
    static void Clear() {
        KeyPanel& p = KeyPanel::Global();
        testsupport::AppLogCapture quiet;
        while (p.PopState()) {
        }
        p.Reset();
    }
    KeyPanel& panel = KeyPanel::Global();
    Recorder rec;
    // The last argument says whether a held key runs the command again.
    FtionVoid<Recorder> repeating{&rec, &Recorder::Run, true};
    FtionVoid<Recorder> once{&rec, &Recorder::Run, false};
};

// In the lParam of WM_KEYDOWN, bit 30 tells that the key was already down, which marks an
// auto-repeat. The 1 passed along with it is the repeat count in the low bits.
constexpr plat::LParam kRepeatBit = plat::LParam(1) << 30;

TEST_F(KeyPanelTest, DisabledKeySwallowsItsPressEvenWithACommand) {
    // Attaching a command by key code does not enable the key. The press is still consumed, so
    // nothing behind the panel reacts to a disabled key.
    panel.SetKeyCommand(113, true, &repeating);
    EXPECT_FALSE(panel.IsKeyEnabled(113));
    EXPECT_TRUE(panel.TranslateKey(113, 1));
    EXPECT_TRUE(rec.runs.empty());
    // Enabled without a command: the dialog's own handling gets it.
    panel.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, nullptr);
    EXPECT_FALSE(panel.TranslateKey(13, 1));
    // Not an instrument key: counted enabled, its command runs.
    panel.SetKeyCommand(32, true, &once);
    EXPECT_TRUE(panel.IsKeyEnabled(32));
    EXPECT_TRUE(panel.TranslateKey(32, 1));
    EXPECT_EQ(rec.runs.size(), 1u);
}

TEST_F(KeyPanelTest, HeldRepeatingKeyRunsOnEveryFourthRepeat) {
    panel.SetKey(0, nullptr, 1, nullptr, &repeating);
    EXPECT_TRUE(panel.TranslateKey(113, 1));
    // Runs come on the press and on the 4th and 8th repeat, with counts 0, 1 and 2. The repeats
    // between them are consumed without running anything.
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(panel.TranslateKey(113, 1 | kRepeatBit));
    ASSERT_EQ(rec.runs.size(), 3u);
    EXPECT_EQ(rec.runs[0].second, 0);
    EXPECT_EQ(rec.runs[1].second, 1);
    EXPECT_EQ(rec.runs[2].second, 2);
    // A new press starts counting again.
    EXPECT_TRUE(panel.TranslateKey(113, 1));
    EXPECT_EQ(rec.runs.back().second, 0);
}

TEST_F(KeyPanelTest, HeldNonRepeatingKeyRunsOnce) {
    panel.SetKey(1, nullptr, 1, nullptr, &once);
    EXPECT_TRUE(panel.TranslateKey(114, 1));
    // The repeats are still consumed, so they cannot fall through to the window's own handling.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(panel.TranslateKey(114, 1 | kRepeatBit));
    EXPECT_EQ(rec.runs.size(), 1u);
    EXPECT_EQ(panel.Entry(1).repeat, false);
}

TEST_F(KeyPanelTest, PairLabelFollowsItsKeys) {
    // Pair 1 stands for keys 2 and 3, and its label shows while at least one of them is enabled.
    panel.SetKeyPair(1, "Zoom", 1, nullptr, &once, 0, nullptr, nullptr);
    EXPECT_EQ(panel.PairLabel(1), "Zoom");
    // Setting one key of the pair by itself takes the shared label away, as it may no longer
    // describe both.
    panel.SetKey(3, nullptr, 1, nullptr, nullptr);
    EXPECT_EQ(panel.PairLabel(1), "");
    // Both keys are enabled first, so that the next call has a label and commands to clear.
    panel.SetKeyPair(1, "Zoom", 1, nullptr, &once, 1, nullptr, &once);
    panel.SetKeyPair(1, "Zoom", 0, nullptr, &once, 0, nullptr, &once);
    EXPECT_EQ(panel.PairLabel(1), "");
    EXPECT_EQ(panel.GetKeyCommand(2), nullptr); // disabled keys keep no command
}

TEST_F(KeyPanelTest, PushGivesOneEmptyLayerAndPopBringsTheScreenBack) {
    static const std::string caption = "Start";
    panel.SetKey(0, &caption, 1, nullptr, &once);
    // Key 4 has its own caption, while pair 4 covers keys 8 and 9, so the two do not overlap.
    panel.SetKeyStr(4, "Own", 1, nullptr, &repeating);
    panel.SetKeyPair(4, "Cursor", 1, nullptr, &once, 1, nullptr, &once);
    panel.SetKeyCommand(32, true, &once);
    panel.PushState();
    EXPECT_EQ(panel.LayerCount(), 1);
    // The new layer must hide everything: indexed keys, commands by key code and pair labels.
    // Otherwise a dialog's keys could run commands of the screen beneath.
    for (int i = 0; i < KeyPanel::kKeys; ++i) {
        EXPECT_FALSE(panel.IsKeyIndexEnabled(i));
        EXPECT_EQ(panel.GetKeyCommand(i), nullptr);
    }
    EXPECT_EQ(panel.GetCommand(32), nullptr);
    EXPECT_EQ(panel.PairLabel(4), "");
    ASSERT_TRUE(panel.PopState());
    EXPECT_EQ(panel.GetKeyCaption(0), "Start");
    EXPECT_EQ(panel.GetKeyCaption(4), "Own");
    EXPECT_EQ(panel.GetKeyCommand(0), &once);
    EXPECT_EQ(panel.GetCommand(32), &once);
    EXPECT_EQ(panel.PairLabel(4), "Cursor");
}

TEST_F(KeyPanelTest, PopWithoutPushIsRefusedAndLogged) {
    testsupport::AppLogCapture log;
    panel.SetKeyStr(0, "Kept", 1, nullptr, nullptr);
    EXPECT_FALSE(panel.PopState());
    EXPECT_TRUE(log.Contains("PopState"));
    // A refused pop leaves the current assignments as they were.
    EXPECT_EQ(panel.GetKeyCaption(0), "Kept");
}

TEST_F(KeyPanelTest, QueriesOutOfRangeAreEmpty) {
    // Space is not an instrument key, while Home is the last of them at index 18.
    EXPECT_EQ(KeyPanel::FindKey(32), -1);
    EXPECT_EQ(KeyPanel::FindKey(36), 18);
    // The first argument is the layer and the second the key; both are checked, and 19 is one past
    // the last key.
    EXPECT_EQ(panel.GetKeyCaption(5, 0), "");
    EXPECT_EQ(panel.GetKeyCaption(0, 19), "");
    EXPECT_EQ(panel.GetCharGroups(0), nullptr);
}

TEST_F(KeyPanelTest, NotificationsDoNothingInSoftButtonMode) {
    HardwareKeyMode = false;
    EXPECT_EQ(NotifyKeysChanged(), 0);
    PostCloseIfIdle(); // no window, no desktop: nothing to reach
}

// ---- text-entry layers ----

TEST_F(KeyPanelTest, LetterLayersFromTheAlphabet) {
    // The first flag asks for the digit layer, although that layer comes last, after the two
    // letter layers.
    panel.SetupTextEntry(nullptr, true, true, true, false);
    ASSERT_EQ(panel.LayerCount(), 3);
    const auto* upper = panel.GetCharGroups(0);
    const auto* lower = panel.GetCharGroups(1);
    const auto* digits = panel.GetCharGroups(2);
    ASSERT_TRUE(upper && lower && digits);
    // Group i on key index i: the value "2" on F4.
    EXPECT_EQ((*upper)[2].caption, "2\nABC");
    EXPECT_EQ((*upper)[2].characters, "ABC2");
    EXPECT_EQ(panel.GetKeyCaption(0, 2), "2\nABC");
    EXPECT_EQ((*upper)[1].caption, "1\nSPACE");
    EXPECT_EQ((*lower)[1].caption, "1\nspace");
    EXPECT_EQ((*upper)[0].caption, "0\n.,;");
    EXPECT_EQ((*upper)[0].characters, "0.,;-+_/?!:<>%");
    EXPECT_EQ((*lower)[0].characters, "0.,;-+_/?!:<>%");
    EXPECT_EQ((*digits)[0].characters, "0.-e");
    EXPECT_EQ((*digits)[0].count, 4);
    EXPECT_EQ(panel.Entry(0).subText, "") << "layer 0 is shown first";
    // Navigation keys enabled without commands; Esc, Enter and Home do not repeat.
    for (int i = KeyPanel::kEsc; i < KeyPanel::kKeys; ++i) {
        EXPECT_TRUE(panel.IsKeyIndexEnabled(i));
        EXPECT_EQ(panel.GetKeyCommand(i), nullptr);
        const bool repeats = !(i == KeyPanel::kEsc || i == KeyPanel::kEnter || i == KeyPanel::kHome);
        EXPECT_EQ(panel.Entry(i).repeat, repeats) << i;
    }
    panel.NextLayer();
    panel.NextLayer();
    // The small text shows what the current layer types besides the digit. The digit layer's
    // \"0.-e\" leaves \".-e\".
    EXPECT_EQ(panel.Entry(0).subText, ".-e");
    // From the last of three layers the next one is the first again.
    panel.NextLayer();
    EXPECT_EQ(panel.CurrentLayer(), 0);
}

TEST_F(KeyPanelTest, ExcludedCharactersAndOddAlphabetValues) {
    const std::string saved = k2200::texts::Alphabet.Digits[5];
    k2200::texts::Alphabet.Digits[5] = "5@jkl5@"; // translated with an empty label
    panel.SetupTextEntry("/:2", false, true, false, false);
    const auto* upper = panel.GetCharGroups(0);
    ASSERT_TRUE(upper);
    // The slash and the colon are gone from the usual set and the order of the rest is kept.
    EXPECT_EQ((*upper)[0].characters, "0.,;-+_?!<>%");
    // The digit "2" removed its first token: the group stays empty and types nothing.
    EXPECT_EQ((*upper)[2].count, 0);
    EXPECT_EQ((*upper)[2].caption, "");
    // A value with an empty label is treated like an emptied group: no characters and no caption.
    EXPECT_EQ((*upper)[5].count, 0);
    EXPECT_EQ(panel.GetKeyCaption(5), "");
    k2200::texts::Alphabet.Digits[5] = saved;
}

TEST_F(KeyPanelTest, NumericAndTimeEntry) {
    panel.SetupNumericEntry();
    EXPECT_EQ(panel.LayerCount(), 1);
    // With a single layer, moving on stays where it is.
    panel.NextLayer();
    EXPECT_EQ(panel.CurrentLayer(), 0);
    panel.SetupTextEntry(nullptr, true, false, false, true);
    const auto* digits = panel.GetCharGroups(0);
    ASSERT_TRUE(digits);
    // Time entry offers a colon where plain digits have the minus sign and the exponent. The other
    // keys type just their digit.
    EXPECT_EQ((*digits)[0].characters, "0.:");
    EXPECT_EQ((*digits)[0].count, 3);
    EXPECT_EQ((*digits)[7].characters, "7");
}

// ---- repeat skipping as the desktop delivers a held key ----

class KeyTarget : public plat::Window {
public:
    // The panel sees a key before the normal handling, and a consumed key goes no further. Key
    // releases are not offered to it.
    bool PreTranslateMessage(plat::Msg& msg) override {
        if (msg.message == plat::WM_KEYDOWN && KeyPanel::Global().TranslateKey(static_cast<int>(msg.wParam), msg.lParam))
            return true;
        return plat::Window::PreTranslateMessage(msg);
    }
};

TEST_F(KeyPanelTest, HeldKeyOnTheVirtualClock) {
    auto backend = std::make_unique<plat::HeadlessBackend>(plat::Size{400, 300});
    // Kept because the desktop takes over the backend; the pointer is good for as long as the
    // desktop lives.
    plat::HeadlessBackend* clock = backend.get();
    KeyTarget target;
    plat::Desktop desktop(std::move(backend));
    target.Create(nullptr, {0, 0, 100, 100}, plat::WS_VISIBLE);
    target.SetFocus();
    panel.SetKey(KeyPanel::kRight, nullptr, 1, nullptr, &repeating);
    // Down at 0, then the backend's auto-repeat every 30 ms up to 300 ms.
    desktop.InjectKey(plat::VK_RIGHT, true);
    desktop.PumpMessages();
    for (int t = 30; t <= 300; t += 30) {
        // The clock moves before the key is injected, so a run records the time of its own repeat.
        // Pumping each time keeps the presses apart.
        clock->AdvanceClock(30);
        desktop.InjectKey(plat::VK_RIGHT, true);
        desktop.PumpMessages();
    }
    desktop.InjectKey(plat::VK_RIGHT, false);
    desktop.PumpMessages();
    // Ten repeats arrive, at 30 to 300 ms. The 4th falls at 120 and the 8th at 240; the last two
    // run nothing.
    const std::vector<std::pair<std::uint64_t, int>> expected = {{0, 0}, {120, 1}, {240, 2}};
    EXPECT_EQ(rec.runs, expected);
    // The window was declared before the desktop and would outlive it, so it is destroyed by hand
    // while the desktop still exists.
    target.Destroy();
}

} // namespace
