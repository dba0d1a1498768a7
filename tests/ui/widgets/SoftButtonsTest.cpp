/*
 * Presses the soft buttons with injected mouse messages and checks the key messages that reach the
 * focused window, the pixels of the composed screen and the state of the button panels. A panel
 * keeps its entries by button and page and hands those of its current page to the windows it is
 * attached to; DialogBtnPanelShown decides whether the screen panel or the dialog panel reaches
 * them. Timer tests step the clock themselves through Run. Settings, skin, icons, SoftButtons and
 * both panels are globals shared by the tests, so SetUp fills them in a fixed order and TearDown
 * resets the buttons, icons and panels.
 */
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

#include "core/texts/ButtonsSection.h"
#include "platform/gui/Image.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// One flat colour per column, so a single pixel tells which background picture a button was
// painted with.
constexpr Color kLeftFace = RGB(0, 160, 0);
constexpr Color kRightFace = RGB(0, 0, 160);
constexpr Color kBottomFace = RGB(160, 160, 0);
// The two halves of the arrow picture differ, so a mirrored icon can be told from a plain one by
// one pixel on either side.
constexpr Color kArrowTip = RGB(255, 0, 0);
constexpr Color kArrowTail = RGB(0, 255, 255);

using KeyData = std::vector<std::pair<std::uint32_t, LParam>>;

// A mode-0 main window with the 15 soft buttons, skin pictures of flat colours
// (an "up" picture red on the left, cyan on the right) and a focused window
// that receives the keys.
class SoftButtonTest : public widgettest::WidgetTest {
protected:
    // The order matters: the mode is set before the layout is computed, the skin pictures are in
    // place before the icons are made from them, and the buttons exist before the panel is
    // attached to them.
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1024, 768});
        // With automatic advance off, time moves when Run steps it, so the 500 ms and 30 ms checks
        // do not depend on the speed of the machine.
        backend->SetAutoAdvance(false);
        DisplaySettings::Global().SetMode(0, false);
        ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
        DisplaySettings::Global().PlaceMainWindow(&main);
        LayoutScreen(&main);
        utils::SetMainWindow(&main);
        Skin& skin = Skin::Global();
        skin.transparentColor = RGB(255, 0, 255);
        skin.keyImages[Skin::kEmptyLeft] = Picture("empty-l", Solid(8, 8, kLeftFace));
        skin.keyImages[Skin::kEmptyRight] = Picture("empty-r", Solid(8, 8, kRightFace));
        skin.keyImages[Skin::kEmptyBottom] = Picture("empty-b", Solid(8, 8, kBottomFace));
        // Columns 0 to 3 get the tip colour and columns 4 to 7 keep the tail colour.
        Bitmap up = Solid(8, 8, kArrowTail);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) up.SetPixel(x, y, kArrowTip);
        skin.keyImages[Skin::kUp] = Picture("up", up);
        CreateButtonIcons();
        SoftButtons.Create(main);
        ScreenBtnPanel.Attach(&SoftButtons);
        // One page with the buttons enabled: tests press buttons 3 and 13 without giving them an
        // entry first. Compare Reset, after which a button stays disabled until it is set.
        ScreenBtnPanel.ResetEnabled(1);
        DialogBtnPanelShown = false;
        // The probe holds the keyboard focus, so the keys sent by a pressed button arrive here and
        // can be counted.
        ASSERT_TRUE(focus.Create(&main, ScreenMetrics::Global().workArea, WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(focus.SetFocus());
    }
    // Undoes SetUp from the children to the parent: buttons and probe go before the main window.
    // Assigning fresh panels drops their attachment to SoftButtons and their entries, which would
    // otherwise carry over into the next test.
    void TearDown() override {
        SoftButtons.Destroy();
        DeleteButtonIcons();
        ScreenBtnPanel = BtnPanel();
        DialogBtnPanel = BtnPanel();
        DialogBtnPanelShown = false;
        focus.Destroy();
        main.Destroy();
        WidgetTest::TearDown();
    }

    static Bitmap Solid(int w, int h, Color c) {
        Bitmap b(w, h);
        b.Fill(c);
        return b;
    }
    // The skin refers to pictures by file, so the bitmap is written to the temporary directory
    // first. Names must differ within a test, since a second picture of the same name would
    // overwrite the first one's file.
    ImageFileRef Picture(const std::string& name, const Bitmap& b) {
        ImageFileRef ref;
        ref.kind = ImageFileRef::kBmp;
        ref.path = dir.File(name + ".bmp");
        testsupport::WriteFile(ref.path, encode_bmp24(b));
        return ref;
    }
    // The centre of button i in screen coordinates.
    Point Centre(int i) {
        const Rect r = utils::GetClientRectOnScreen(SoftButtons.Button(i));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Advances the clock by ms milliseconds and delivers the messages of each step before the next
    // one.
    void Run(std::uint64_t ms) {
        // One step at a time, so every timer due on the way fires in order.
        for (std::uint64_t t = 0; t < ms; ++t) {
            backend->AdvanceClock(1);
            desktop->PumpMessages();
        }
        // Also makes Run(0) deliver what is already waiting.
        desktop->PumpMessages();
    }
    // Returns after the message has been handled, so a test can look at the received keys right
    // away. The press goes to the button's centre, wherever the layout has put it.
    void Press(int i) {
        desktop->InjectMouse(WM_LBUTTONDOWN, Centre(i), MK_LBUTTON);
        desktop->PumpMessages();
    }
    // Carries no MK_LBUTTON, because the flags describe the buttons still down after the event.
    void Release(int i) {
        desktop->InjectMouse(WM_LBUTTONUP, Centre(i));
        desktop->PumpMessages();
    }
    // Composes first, so paints still pending from a setter are in the frame before the pixel is
    // read.
    Color Screen(Point p) {
        desktop->Compose();
        return backend->Frame().GetPixel(p.x, p.y);
    }
    // x and y count from the top left corner of the button's client area.
    Color ScreenInButton(int i, int x, int y) {
        const Rect r = utils::GetClientRectOnScreen(SoftButtons.Button(i));
        return Screen({r.left + x, r.top + y});
    }
    // Counts exact matches, so blended edge pixels of a glyph do not count. The caption rectangle
    // is in client coordinates and has to be moved to the screen, because the frame covers the
    // whole desktop.
    int CountInCaption(int i, Color c) {
        desktop->Compose();
        const Rect cap = SoftButtons.Button(i).ClientToScreen(SoftButtons.Button(i).CaptionRect());
        int n = 0;
        for (int y = cap.top; y < cap.bottom; ++y)
            for (int x = cap.left; x < cap.right; ++x) n += backend->Frame().GetPixel(x, y) == c;
        return n;
    }

    // Has to live as long as the picture files are read.
    testsupport::TempDir dir;
    Window main;
    // Records the messages it receives, and for key messages the key code with its LParam.
    guitest::Probe focus;
};

} // namespace

TEST_F(SoftButtonTest, WindowsSitAtTheLayoutsRectanglesWithTheirKeys) {
    const ScreenMetrics& m = ScreenMetrics::Global();
    // Buttons 0 to 4 are the left column and 5 to 9 the bottom row, both in layout order. The
    // right column runs backwards: button i has rectangle 14 - i, so button 10 sits at rectangle 4
    // and button 14 at rectangle 0.
    EXPECT_EQ(SoftButtons.Button(0).GetWindowRect(), m.leftButtonRects[0]);
    EXPECT_EQ(SoftButtons.Button(4).GetWindowRect(), m.leftButtonRects[4]);
    EXPECT_EQ(SoftButtons.Button(5).GetWindowRect(), m.bottomButtonRects[0]);
    EXPECT_EQ(SoftButtons.Button(10).GetWindowRect(), m.rightButtonRects[4]);
    EXPECT_EQ(SoftButtons.Button(14).GetWindowRect(), m.rightButtonRects[0]);
    // The window id of a button is the code of the key it sends.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(SoftButtons.Button(i).GetId(), BtnPanel::kButtonKeys[i]);
    EXPECT_EQ(SoftButtons.Button(3).GetParentWnd(), &main);
    // Backgrounds by column, stretched over the button.
    EXPECT_EQ(ScreenInButton(0, 2, 2), kLeftFace);
    EXPECT_EQ(ScreenInButton(7, 2, 2), kBottomFace);
    // The pictures are 8 by 8, so the face colour at (80, 80) shows that the picture is stretched
    // and not drawn at its own size.
    EXPECT_EQ(ScreenInButton(12, 80, 80), kRightFace);
}

// The key goes out at once on the press. The counts of 1 at 499 ms, 2 at 530 ms and 4 at 590 ms
// fit a wait of 500 ms followed by a key each 30 ms, at 530, 560 and 590.
TEST_F(SoftButtonTest, RepeatingButtonRepeatsUntilReleased) {
    Press(13); // Down repeats
    EXPECT_EQ(focus.keyData, (KeyData{{40, 0}}));
    Run(499);
    EXPECT_EQ(focus.keyData.size(), 1u);
    Run(1 + 30);
    EXPECT_EQ(focus.keyData.size(), 2u);
    Run(60);
    ASSERT_EQ(focus.keyData.size(), 4u);
    // Repeats are marked in the LParam; the first key-down has 0 there, so a receiver can tell a
    // held key from a new press.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(focus.keyData[i], (std::pair<std::uint32_t, LParam>{40, KF_REPEAT_BIT}));
    EXPECT_EQ(guitest::count(focus.received, WM_KEYDOWN), 4);
    Release(13);
    EXPECT_EQ(guitest::count(focus.received, WM_KEYUP), 1);
    // The probe logs key-up in the same list, so the total is four downs and one up.
    EXPECT_EQ(focus.keyData.back(), (std::pair<std::uint32_t, LParam>{40, 0}));
    // No repeat timer may outlive the release.
    Run(200);
    EXPECT_EQ(focus.keyData.size(), 5u);
}

TEST_F(SoftButtonTest, NonRepeatingButtonSendsOneKeyUpPerPress) {
    // The whole message list is compared below, so messages left from SetUp, such as those of the
    // focus change, must be gone.
    focus.received.clear();
    Press(3); // F2 does not repeat
    Run(100);
    Release(3);
    // The first pair is the key-down and the second the key-up; both carry the same code and a
    // zero LParam.
    EXPECT_EQ(focus.keyData, (KeyData{{113, 0}, {113, 0}}));
    EXPECT_EQ(focus.received, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYUP}));

    // Held past the first timer: the key-up comes at 500 ms, and the release
    // over the button sends no second one.
    focus.received.clear();
    Press(3);
    Run(500);
    EXPECT_EQ(focus.received, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYUP}));
    // The button is now held for 800 ms in all, well past the key-up, and still nothing more is
    // sent.
    Run(300);
    Release(3);
    Run(100);
    EXPECT_EQ(focus.received, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(SoftButtonTest, DisabledButtonSendsNothingAndShowsOnlyItsBackground) {
    ScreenBtnPanel.SetButtonStr(12, &BtnIconUp, "Go", 1);
    EXPECT_EQ(ScreenInButton(12, 5, 5), kArrowTip);
    EXPECT_GT(CountInCaption(12, RGB(255, 255, 255)), 0);
    ScreenBtnPanel.SetButtonEnabled(12, 0);
    EXPECT_FALSE(SoftButtons.Button(12).IsWindowEnabled());
    // The question is asked by key code, not by button index: 13 is the key of button 12, just
    // disabled. A key without a button counts as enabled, so a physical key is not blocked by the
    // panel.
    EXPECT_FALSE(IsSoftKeyEnabled(13));
    EXPECT_TRUE(IsSoftKeyEnabled(115)); // F4 has no button
    EXPECT_TRUE(IsSoftKeyEnabled(40));
    // The point that showed the icon now shows the plain face, and the white caption pixels are
    // gone as well.
    EXPECT_EQ(ScreenInButton(12, 5, 5), kRightFace);
    EXPECT_EQ(CountInCaption(12, RGB(255, 255, 255)), 0);
    Press(12);
    Release(12);
    EXPECT_TRUE(focus.keyData.empty());
}

TEST_F(SoftButtonTest, PagesAndTheShownSetGateTheWindows) {
    // Two empty pages: a button without an entry on the current page is disabled.
    ScreenBtnPanel.Reset(2);
    EXPECT_EQ(ScreenBtnPanel.PageCount(), 2);
    EXPECT_FALSE(SoftButtons.Button(5).IsWindowEnabled());
    ScreenBtnPanel.SetButtonStr(5, nullptr, "One", 1, 0);
    // The last argument is the page. Page 1 is not current, so this is stored while the window
    // goes on showing "One".
    ScreenBtnPanel.SetButtonStr(5, nullptr, "Two", 1, 1);
    EXPECT_EQ(SoftButtons.Button(5).Shown().caption, "One");
    ScreenBtnPanel.SetPage(2); // beyond the count: ignored
    EXPECT_EQ(ScreenBtnPanel.CurrentPage(), 0);
    ScreenBtnPanel.NextPage();
    EXPECT_EQ(SoftButtons.Button(5).Shown().caption, "Two");
    ScreenBtnPanel.Reset(1); // fewer pages keep the current one
    EXPECT_EQ(ScreenBtnPanel.CurrentPage(), 1);
    ScreenBtnPanel.NextPage(); // one page: nothing
    EXPECT_EQ(ScreenBtnPanel.CurrentPage(), 1);

    // Setters that change nothing touch no window.
    ScreenBtnPanel.Reset(2);
    ScreenBtnPanel.SetPage(0);
    // A fixed caption is kept as a pointer to the shared text, not as a copy.
    ScreenBtnPanel.SetButton(6, nullptr, &k2200::texts::Buttons.Ok, 1);
    const std::string laid = SoftButtons.Button(6).LaidOutCaption();
    EXPECT_EQ(laid, k2200::texts::Buttons.Ok);
    // Equal text leaves the pointer in place; different text, as in the next call, clears it and
    // the panel's own string is shown.
    ScreenBtnPanel.SetButtonTextStr(6, k2200::texts::Buttons.Ok);
    EXPECT_EQ(ScreenBtnPanel.Entry(6, 0).fixedCaption, &k2200::texts::Buttons.Ok);
    ScreenBtnPanel.SetButtonTextStr(6, "Other");
    EXPECT_EQ(ScreenBtnPanel.Entry(6, 0).fixedCaption, nullptr);
    EXPECT_EQ(SoftButtons.Button(6).LaidOutCaption(), "Other");

    // The dialog set is not shown: its setters change no window.
    DialogBtnPanel.Attach(&SoftButtons);
    DialogBtnPanel.Reset(1);
    DialogBtnPanel.SetButtonStr(6, nullptr, "Dialog", 1);
    EXPECT_EQ(SoftButtons.Button(6).Shown().caption, "Other");
}

// Each switcher saves what it finds on Switch and puts it back on Restore, so nested ones have to
// be restored in reverse order: the inner one brings back the dialog buttons, the outer one the
// screen buttons.
TEST_F(SoftButtonTest, NestedSwitchersPutEachSetBack) {
    ScreenBtnPanel.SetButtonStr(5, nullptr, "Screen", 1);
    BtnKeyboardSwitcher outer;
    outer.Switch();
    EXPECT_TRUE(DialogBtnPanelShown);
    DialogBtnPanel.SetDialogButtons(true, false, true, true);
    EXPECT_EQ(SoftButtons.Button(12).Shown().fixedCaption, &k2200::texts::Buttons.Ok);
    EXPECT_EQ(SoftButtons.Button(2).Shown().fixedCaption, &k2200::texts::Buttons.Cancel);
    EXPECT_FALSE(SoftButtons.Button(5).IsWindowEnabled());
    EXPECT_FALSE(SoftButtons.Button(10).IsWindowEnabled());
    EXPECT_TRUE(SoftButtons.Button(11).IsWindowEnabled());

    BtnKeyboardSwitcher inner;
    inner.Switch();
    // Replaces the entries of the dialog panel that the outer switcher has already brought up, so
    // the inner switcher must have kept the entries, the icons and the page count.
    DialogBtnPanel.SetAlphaKeypad(true, "", true, true);
    EXPECT_EQ(DialogBtnPanel.PageCount(), 3);
    // The second caption line names the three kinds of pages to cycle through; the keypad with two
    // pages in KeypadLayouts shows the Shift text alone.
    EXPECT_EQ(SoftButtons.Button(0).Shown().caption, k2200::texts::Buttons.Shift + "\nA/a/<->");
    EXPECT_EQ(SoftButtons.Button(4).Shown().caption, "2\nABC");
    // F10 cycles the shown set's pages: lower case, then the editing keys.
    BtnPanel::NextPageShown();
    EXPECT_EQ(SoftButtons.Button(4).Shown().caption, "2\nabc");
    BtnPanel::NextPageShown();
    EXPECT_EQ(SoftButtons.Button(3).Shown().icon, &BtnIconUpMirrored);
    EXPECT_EQ(SoftButtons.Button(13).Shown().fixedCaption, &k2200::texts::Buttons.Delete);

    // The dialog panel stays shown, since it was shown when the inner switcher took over. It has
    // one page again, and the arrow icon of the editing page is gone from button 3.
    inner.Restore();
    EXPECT_TRUE(DialogBtnPanelShown);
    EXPECT_EQ(DialogBtnPanel.PageCount(), 1);
    EXPECT_EQ(SoftButtons.Button(12).Shown().fixedCaption, &k2200::texts::Buttons.Ok);
    EXPECT_EQ(SoftButtons.Button(3).Shown().icon, nullptr);
    EXPECT_FALSE(SoftButtons.Button(10).IsWindowEnabled());
    outer.Restore();
    EXPECT_FALSE(DialogBtnPanelShown);
    EXPECT_EQ(SoftButtons.Button(5).Shown().caption, "Screen");
    EXPECT_TRUE(SoftButtons.Button(10).IsWindowEnabled());
}

TEST_F(SoftButtonTest, KeypadLayouts) {
    DialogBtnPanel.Attach(&SoftButtons);
    DialogBtnPanelShown = true;
    // The string lists characters to leave out: without "c" key 2 offers "AB2" and "ab2", and its
    // caption shrinks to "2\nAB". Without the editing page two pages remain, upper and lower case.
    DialogBtnPanel.SetAlphaKeypad(false, "c", false, false);
    EXPECT_EQ(DialogBtnPanel.PageCount(), 2);
    EXPECT_EQ(SoftButtons.Button(0).Shown().caption, k2200::texts::Buttons.Shift);
    EXPECT_FALSE(SoftButtons.Button(1).IsWindowEnabled()); // no Tab
    EXPECT_EQ(SoftButtons.Button(4).Shown().caption, "2\nAB");
    EXPECT_EQ(GetShownUpperKeys()[2].characters, "AB2");
    EXPECT_EQ(GetShownLowerKeys()[2].characters, "ab2");

    DialogBtnPanel.SetNumericKeypad(true, true);
    EXPECT_TRUE(SoftButtons.Button(1).IsWindowEnabled());
    EXPECT_EQ(SoftButtons.Button(13).Shown().caption, "0");
    EXPECT_EQ(SoftButtons.Button(13).Shown().subText, ".:");
    EXPECT_EQ(SoftButtons.Button(13).Shown().font, &GuiResources::Global().fontButton);
    EXPECT_EQ(SoftButtons.Button(11).Shown().caption, "9");
    EXPECT_EQ(GetShownLastPage(), 1);
    // The argument selects the extra characters of the zero key: ".:" above with true, ".-e" with
    // false. The digit comes first in the list here, while on letter keys it comes last.
    DialogBtnPanel.SetNumericKeys(false);
    EXPECT_EQ(GetShownUpperKeys()[0].characters, "0.-e");
    EXPECT_EQ(GetShownUpperKeys()[0].count, 4);

    // Maps a key code to the digit of its soft button: 40 belongs to button 13, which shows "0".
    // The value 12 stands for keys that give no digit, such as 38 and 115. Since 115 has no
    // button, digit 3 follows at 116.
    EXPECT_EQ(KeyToKeypadDigit(40), 0);
    EXPECT_EQ(KeyToKeypadDigit(113), 1);
    EXPECT_EQ(KeyToKeypadDigit(114), 2);
    EXPECT_EQ(KeyToKeypadDigit(116), 3);
    EXPECT_EQ(KeyToKeypadDigit(120), 7);
    EXPECT_EQ(KeyToKeypadDigit(39), 8);
    EXPECT_EQ(KeyToKeypadDigit(37), 9);
    EXPECT_EQ(KeyToKeypadDigit(38), 12);
    EXPECT_EQ(KeyToKeypadDigit(115), 12);
}

TEST_F(SoftButtonTest, CaptionsFitTheButtonOrShrink) {
    // A bottom-row caption of modes 0 and 1 sits at the bottom, inside the margins.
    ScreenBtnPanel.SetButtonStr(7, nullptr, "Run\nMeas", 1);
    const CMyButton& b7 = SoftButtons.Button(7);
    const Rect client = b7.GetClientRect();
    // The margins are 2 pixels at the bottom and 6 at each side.
    EXPECT_EQ(b7.CaptionRect().bottom, client.bottom - 2);
    EXPECT_GE(b7.CaptionRect().left, 6);
    EXPECT_LE(b7.CaptionRect().right, client.right - 6);
    EXPECT_EQ(b7.LaidOutFont(), &GuiResources::Global().fontClock);
    EXPECT_GT(CountInCaption(7, RGB(255, 255, 255)), 0);
    // Outside the caption the face shows.
    EXPECT_EQ(ScreenInButton(7, 3, 3), kBottomFace);

    // Too large for the clock font: the small button font; still too large: clipped.
    ScreenBtnPanel.SetButtonStr(0, nullptr, "Calibration", 1);
    EXPECT_EQ(SoftButtons.Button(0).LaidOutFont(), &GuiResources::Global().fontButtonSmall);
    ScreenBtnPanel.SetButtonStr(0, nullptr, "Extraordinarily-long-caption-without-blanks", 1);
    const Rect cap = SoftButtons.Button(0).CaptionRect();
    // A side button loses this inset on its right in addition to the margin of 6.
    const int inset = ScreenMetrics::Global().buttonSideInset;
    EXPECT_GE(cap.left, 0);
    EXPECT_LE(cap.right, SoftButtons.Button(0).GetClientRect().right - (inset + 6));
    EXPECT_GE(cap.top, 6);

    // A font change reaches the buttons when they lay their captions out again.
    GuiResources& res = GuiResources::Global();
    ScreenBtnPanel.SetButtonStr(5, nullptr, "Mode", 1);
    EXPECT_EQ(SoftButtons.Button(5).LaidOutFont(), &res.fontClock);
    // At 200 pixels the clock font no longer fits the button, so the new layout has to fall back
    // to the small font.
    res.fontClock.pixelHeight = 200;
    ScreenBtnPanel.RelayoutCaptions();
    EXPECT_EQ(SoftButtons.Button(5).LaidOutFont(), &res.fontButtonSmall);

    // A sub text goes under the caption.
    ScreenBtnPanel.SetNumericKeys(false);
    ScreenBtnPanel.ShowKeypadPage();
    EXPECT_EQ(SoftButtons.Button(13).Shown().subText, ".-e");
}

TEST_F(SoftButtonTest, ArrowIconsAndMirroredIcons) {
    BtnPanel::ResetArrowButtons();
    EXPECT_EQ(ScreenBtnPanel.Entry(14, 0).icon, &BtnIconUp);
    // The caption is the shared empty text, compared by address: the arrow keys have a caption
    // that is set but empty, not a null one.
    EXPECT_EQ(ScreenBtnPanel.Entry(14, 0).fixedCaption, &EmptyButtonText());
    // The up picture: its left part red; the mirrored one red on the right.
    const Rect r = SoftButtons.Button(14).GetClientRect();
    // x = 2 falls in the left half of the stretched picture and right - 3 in the right half.
    EXPECT_EQ(ScreenInButton(14, 2, r.bottom / 2), kArrowTip);
    EXPECT_EQ(ScreenInButton(14, r.right - 3, r.bottom / 2), kArrowTail);
    ScreenBtnPanel.SetButton(12, &BtnIconUpMirrored, nullptr, 1);
    EXPECT_EQ(ScreenInButton(12, 2, r.bottom / 2), kArrowTail);
    EXPECT_EQ(ScreenInButton(12, r.right - 3, r.bottom / 2), kArrowTip);
    EXPECT_TRUE(BtnIconStart.IsEmpty()); // no picture in the skin
}

// The shipped skin's key pictures: on every kind of key a symbol and a
// caption share the key without one covering the other. The symbol is what
// the picture shows beyond the plain key face; it lies outside the caption's
// laid-out block and still shows, unchanged, with the caption drawn.
TEST_F(SoftButtonTest, ShippedSymbolsAndCaptionsDoNotOverlap) {
    const std::string keys = std::string(K2200_SOURCE_DIR) + "/data/skin/Bmp/keys";
    Skin& skin = Skin::Global();
    // Replaces the flat pictures of SetUp with the shipped ones; the icons have to be made again
    // afterwards, as they come from these entries.
    for (int i = 0; i < Skin::kKeyCount; ++i)
        skin.keyImages[size_t(i)] = Skin::FindIn(keys, keys, Skin::kKeyNames[i]);
    CreateButtonIcons();
    struct Case {
        int button;
        const ui::ButtonIcon* icon;
        const char* caption;
    };
    // Covers the left column, the bottom row and the right column, plain and mirrored icons, and
    // captions from two letters to several words or lines.
    const Case cases[] = {
        {12, &BtnIconStart, "START"},          {12, &BtnIconStart, "Main Screen"},
        {12, &BtnIconStopMirrored, "STOP"},    {2, &BtnIconStop, "Close Project"},
        {2, &BtnIconStop, "Cancel"},           {2, &BtnIconStop, "No"},
        {10, &BtnIconRight, "Next Graph"},     {11, &BtnIconLeft, "Back"},
        {14, &BtnIconUp, "Up"},                {13, &BtnIconDown, "Select"},
        {3, &BtnIconUpMirrored, "Up"},         {4, &BtnIconDownMirrored, "Down"},
        {9, &BtnIconPowerOff, "Power Off"},    {9, &BtnIconPowerOff, "Switch\nOff"},
        // The confirming key of menus and lists, also with a long entry's name.
        {12, &BtnIconStart, "OK"},             {12, &BtnIconStart, "Select Signal Source"},
        {2, &BtnIconStop, "Stop\nMeas"},
    };
    // The key's pixels on the screen.
    auto grab = [&](int i) {
        desktop->Compose();
        const Rect r = utils::GetClientRectOnScreen(SoftButtons.Button(i));
        std::vector<Color> px;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) px.push_back(backend->Frame().GetPixel(x, y) & 0xFFFFFF);
        return px;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " " << c.caption);
        ASSERT_FALSE(c.icon->IsEmpty());
        const CMyButton& b = SoftButtons.Button(c.button);
        const int w = b.GetClientRect().Width();
        // Three pictures of the same key follow: bare face, face with symbol, and face with symbol
        // and caption. Their differences tell which pixels belong to what.
        ScreenBtnPanel.SetButtonStr(c.button, nullptr, "", 1);
        const std::vector<Color> face = grab(c.button);
        ScreenBtnPanel.SetButtonStr(c.button, c.icon, "", 1);
        const std::vector<Color> symbol = grab(c.button);
        ScreenBtnPanel.SetButtonStr(c.button, c.icon, c.caption, 1);
        const std::vector<Color> both = grab(c.button);
        const Rect cap = b.CaptionRect();
        ASSERT_FALSE(cap.IsEmpty());
        int symbolPixels = 0, underCaption = 0, covered = 0, captionPixels = 0;
        for (size_t k = 0; k < face.size(); ++k) {
            // Turns the index back into a client point, the coordinates CaptionRect uses. With a
            // width of 86, for example, k = 90 is (4, 1).
            const Point p{int(k) % w, int(k) / w};
            const bool inCaption = cap.Contains(p);
            // A pixel the icon changed belongs to the symbol. It must not lie in the caption
            // block, nor change once the caption is drawn. Other pixels in the block that differ
            // from the face are caption.
            if (symbol[k] != face[k]) {
                ++symbolPixels;
                underCaption += inCaption;
                covered += both[k] != symbol[k];
            } else if (inCaption && both[k] != face[k]) {
                ++captionPixels;
            }
        }
        // The two lower bounds keep the zero checks meaningful: an icon or caption that was not
        // drawn at all would overlap nothing.
        EXPECT_GT(symbolPixels, 20);
        EXPECT_EQ(underCaption, 0);
        EXPECT_EQ(covered, 0);
        EXPECT_GT(captionPixels, 20);
    }
}
