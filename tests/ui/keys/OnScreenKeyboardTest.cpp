#include "ui/keys/OnScreenKeyboard.h"

#include "core/texts/KeyboardSection.h"
#include "platform/gui/Edit.h"
#include "tests/support/ImageCompare.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/utils/SaveImage.h"

#include <gtest/gtest.h>

namespace {

// A focus window that records the key and character messages it gets, with their times.
class Receiver : public plat::Window {
public:
    struct Got {
        std::uint32_t msg;
        plat::WParam wp;
        std::uint64_t time;
    };
    std::vector<Got> got;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg == plat::WM_KEYDOWN || msg == plat::WM_KEYUP || msg == plat::WM_CHAR)
            got.push_back({msg, wp, plat::Desktop::Current()->Now()});
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class OskTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1200, 900});
        backend->SetAutoAdvance(false);
        PlaceAndLayout(2);
        utils::SetMainWindow(&main);
        InstrumentGlobals::Global().enableTouchscreen = true;
        ASSERT_TRUE(receiver.Create(&main, {0, 0, 50, 20}, plat::WS_VISIBLE | plat::WS_TABSTOP, 5));
        receiver.SetFocus();
    }
    void TearDown() override {
        HideOnScreenKeyboard();
        InstrumentGlobals::Global().enableTouchscreen = InstrumentGlobals().enableTouchscreen;
        WidgetTest::TearDown();
    }
    MyOsk2& Show(bool numeric, bool enterOnRelease, bool timeEntry = false) {
        ShowOnScreenKeyboard(numeric, enterOnRelease, timeEntry);
        EXPECT_NE(CurrentOnScreenKeyboard(), nullptr);
        desktop->PumpMessages();
        return *CurrentOnScreenKeyboard();
    }
    // The centre of the first key of the shown layer that the test picks, in screen coordinates.
    plat::Point Centre(const MyOsk2& osk, const MyOskKey& k) {
        return osk.ClientToScreen(plat::Point{(k.rect.left + k.rect.right) / 2, (k.rect.top + k.rect.bottom) / 2});
    }
    const MyOskKey& Find(const MyOsk2& osk, const std::function<bool(const MyOskKey&)>& pick) {
        for (const auto& k : osk.Layer(osk.CurrentLayerIndex()))
            if (pick(*k)) return *k;
        ADD_FAILURE() << "no such key";
        return *osk.Layer(osk.CurrentLayerIndex()).front();
    }
    const MyOskKey& Code(const MyOsk2& osk, int vk) {
        return Find(osk, [vk](const MyOskKey& k) {
            auto* c = dynamic_cast<const MyOskCodeKey*>(&k);
            return c && c->code == vk;
        });
    }
    const MyOskKey& Sym(const MyOsk2& osk, char32_t first) {
        return Find(osk, [first](const MyOskKey& k) {
            auto* c = dynamic_cast<const MyOskSymbolsKey*>(&k);
            return c && c->chars[0] == first;
        });
    }
    void Press(plat::Point p) {
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
        desktop->PumpMessages();
    }
    void Release(plat::Point p) {
        desktop->InjectMouse(plat::WM_LBUTTONUP, p);
        desktop->PumpMessages();
    }
    void Wait(std::uint64_t ms) {
        for (std::uint64_t t = 0; t < ms; t += 10) {
            backend->AdvanceClock(10);
            desktop->PumpMessages();
        }
    }
    Receiver receiver;
};

} // namespace

TEST_F(OskTest, ShownOnlyInModeTwoWithTheTouchScreenAndOnce) {
    InstrumentGlobals::Global().enableTouchscreen = false;
    ShowOnScreenKeyboard(false, true);
    EXPECT_EQ(CurrentOnScreenKeyboard(), nullptr);
    InstrumentGlobals::Global().enableTouchscreen = true;
    MyOsk2& osk = Show(false, false);
    const plat::Rect c = main.GetClientRect();
    EXPECT_EQ(osk.GetWindowRect(), (plat::Rect{0, c.bottom - 2 * c.Height() / 5, c.right, c.bottom}));
    ShowOnScreenKeyboard(true, true);
    EXPECT_EQ(CurrentOnScreenKeyboard(), &osk);
    EXPECT_FALSE(osk.enterOnRelease) << "a second show changes nothing";
    HideOnScreenKeyboard();
    EXPECT_EQ(CurrentOnScreenKeyboard(), nullptr);
    HideOnScreenKeyboard();
}

TEST_F(OskTest, HeldBackspaceRepeatsAt500Then90AndEndsWithOneKeyUp) {
    MyOsk2& osk = Show(false, true);
    const plat::Point p = Centre(osk, Code(osk, plat::VK_BACK));
    const std::uint64_t t0 = desktop->Now();
    Press(p);
    Wait(700);
    Release(p);
    std::vector<std::uint64_t> downs;
    int ups = 0;
    for (const auto& g : receiver.got) {
        if (g.msg == plat::WM_KEYDOWN && g.wp == plat::VK_BACK) downs.push_back(g.time - t0);
        if (g.msg == plat::WM_KEYUP) ++ups;
    }
    EXPECT_EQ(downs, (std::vector<std::uint64_t>{0, 500, 590, 680}));
    EXPECT_EQ(ups, 1);
}

TEST_F(OskTest, DeferredEnterAndEscapePostOnRelease) {
    MyOsk2& osk = Show(false, true);
    const plat::Point enter = Centre(osk, Code(osk, plat::VK_RETURN));
    Press(enter);
    Wait(1000);
    EXPECT_TRUE(receiver.got.empty());
    Release(enter);
    // The loop's own translation adds a character after the key-down.
    std::erase_if(receiver.got, [](const Receiver::Got& g) { return g.msg == plat::WM_CHAR; });
    ASSERT_EQ(receiver.got.size(), 2u);
    EXPECT_EQ(receiver.got[0].msg, plat::WM_KEYDOWN);
    EXPECT_EQ(receiver.got[1].msg, plat::WM_KEYUP);
    EXPECT_EQ(receiver.got[0].wp, static_cast<plat::WParam>(plat::VK_RETURN));
    EXPECT_TRUE(osk.IsDeferred(plat::VK_ESCAPE));
}

TEST_F(OskTest, CharactersOnReleaseShiftStatesAndLongPress) {
    MyOsk2& osk = Show(false, true);
    const plat::Point q = Centre(osk, Sym(osk, U'q'));
    Press(q);
    Release(q);
    ASSERT_EQ(receiver.got.size(), 1u);
    EXPECT_EQ(receiver.got[0].msg, plat::WM_CHAR);
    EXPECT_EQ(receiver.got[0].wp, static_cast<plat::WParam>('q'));
    // One-shot shift: one upper-case letter, then lower case; a Backspace keeps it.
    const plat::Point shift = Centre(osk, Find(osk, [](const MyOskKey& k) { return dynamic_cast<const MyOskShiftKey*>(&k); }));
    Press(shift);
    Release(shift);
    EXPECT_EQ(osk.ShiftState(), 1);
    EXPECT_EQ(osk.CurrentLayerIndex(), 1);
    const plat::Point back = Centre(osk, Code(osk, plat::VK_BACK));
    Press(back);
    Release(back);
    EXPECT_EQ(osk.ShiftState(), 1);
    const plat::Point bigQ = Centre(osk, Sym(osk, U'Q'));
    Press(bigQ);
    Release(bigQ);
    EXPECT_EQ(receiver.got.back().wp, static_cast<plat::WParam>('Q'));
    EXPECT_EQ(osk.ShiftState(), 0);
    EXPECT_EQ(osk.CurrentLayerIndex(), 0);
    // Caps lock stays; the number key and back keep it.
    Press(shift), Release(shift), Press(shift), Release(shift);
    EXPECT_EQ(osk.ShiftState(), 2);
    const plat::Point num = Centre(osk, Find(osk, [](const MyOskKey& k) { return dynamic_cast<const MyOskNumKey*>(&k); }));
    Press(num), Release(num);
    EXPECT_EQ(osk.CurrentLayerIndex(), 2);
    Press(num), Release(num);
    EXPECT_EQ(osk.CurrentLayerIndex(), 1);
    // A long press opens the popup instead of typing; lifting in place types the key's own character.
    const size_t before = receiver.got.size();
    const plat::Point w = Centre(osk, Sym(osk, U'W'));
    Press(w);
    Wait(490);
    EXPECT_EQ(osk.Popup(), nullptr);
    Wait(20);
    ASSERT_NE(osk.Popup(), nullptr);
    EXPECT_EQ(receiver.got.size(), before);
    EXPECT_EQ(osk.Popup()->Cells().size(), 2u) << "W and 2 above it";
    EXPECT_EQ(osk.Popup()->Cells()[1].character, U'2');
    Release(w);
    EXPECT_EQ(osk.Popup(), nullptr);
    ASSERT_EQ(receiver.got.size(), before + 1);
    EXPECT_EQ(receiver.got.back().wp, static_cast<plat::WParam>('W'));
}

TEST_F(OskTest, PopupCellsAreCodePointsAndLiftingOutsideTypesNothing) {
    MyOsk2& osk = Show(false, true);
    const plat::Point shift = Centre(osk, Find(osk, [](const MyOskKey& k) { return dynamic_cast<const MyOskShiftKey*>(&k); }));
    Press(shift), Release(shift);
    const MyOskKey& e = Sym(osk, U'E');
    const plat::Point p = Centre(osk, e);
    Press(p);
    Wait(510);
    ASSERT_NE(osk.Popup(), nullptr);
    const auto& cells = osk.Popup()->Cells();
    ASSERT_EQ(cells.size(), 8u) << "E, 3 and six of the accented letters (the ninth is the last)";
    EXPECT_EQ(cells[2].character, U'\u011a');
    // Above-right of the key by a key and the gap.
    EXPECT_EQ(cells[2].rect.left - cells[0].rect.left, e.rect.Width() + MyOskPopup::kGap);
    EXPECT_EQ(cells[2].rect.top - cells[0].rect.top, -(e.rect.Height() + MyOskPopup::kGap));
    // Slide to the upper right cell, then away from every cell.
    const plat::Point origin = osk.Popup()->ClientToScreen(plat::Point{0, 0});
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {origin.x + cells[2].rect.left + 3, origin.y + cells[2].rect.top + 3});
    desktop->PumpMessages();
    ASSERT_NE(osk.Popup()->Selected(), nullptr);
    EXPECT_EQ(osk.Popup()->Selected()->character, U'\u011a');
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {origin.x + 1, origin.y + 1});
    desktop->PumpMessages();
    EXPECT_EQ(osk.Popup()->Selected(), nullptr);
    Release({origin.x + 1, origin.y + 1});
    EXPECT_TRUE(receiver.got.empty());
    EXPECT_EQ(osk.ShiftState(), 0) << "a one-shot shift drops as after a typed character";
}

TEST_F(OskTest, NoFocusPostsNothingAndSpacersDoNothing) {
    MyOsk2& osk = Show(false, true);
    desktop->SetFocus(nullptr);
    const size_t queued = desktop->PendingCount();
    const plat::Point q = Centre(osk, Sym(osk, U'q'));
    Press(q);
    Release(q);
    EXPECT_TRUE(receiver.got.empty());
    EXPECT_EQ(desktop->PendingCount(), queued);
    receiver.SetFocus();
    const plat::Point spacer = Centre(osk, Find(osk, [](const MyOskKey& k) { return dynamic_cast<const MyOskEmptyKey*>(&k); }));
    Press(spacer);
    EXPECT_EQ(osk.PressedKey(), nullptr);
    Release(spacer);
    EXPECT_TRUE(receiver.got.empty());
}

TEST_F(OskTest, DefaultLayoutRectangles) {
    MyOsk2 osk(false, false);
    osk.Layout(1200, 400);
    // Twelve units across; the last key of a row stretches to the edge.
    const OskLayer& l0 = osk.Layer(0);
    EXPECT_EQ(l0[0]->rect, (plat::Rect{0, 0, 100, 100}));
    EXPECT_EQ(l0[10]->rect, (plat::Rect{1000, 0, 1200, 100})) << "Backspace fills";
    EXPECT_EQ(l0[12]->rect, (plat::Rect{0, 100, 50, 200})) << "half-unit spacer";
    const OskLayer& l2 = osk.Layer(2);
    // Symbols row 1: seven words, a one-unit spacer, three digits, Backspace.
    EXPECT_EQ(l2[7]->rect, (plat::Rect{700, 0, 800, 100}));
    auto* one = dynamic_cast<const MyOskSymbolsKey*>(l2[8].get());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->chars, U"1\u00b9\u2081");
    EXPECT_GE(osk.KeyFontIndex(), 0);
}

TEST_F(OskTest, ShortBottomRowClampsSpacersAndNumericPad) {
    const std::string saved = k2200::texts::Keyboard.lower3;
    k2200::texts::Keyboard.lower3 = "a b c";
    MyOsk2 osk(false, false);
    osk.Layout(1200, 400);
    for (int li = 0; li < 3; ++li) {
        const OskLayer& l = osk.Layer(li);
        for (size_t i = 0; i + 1 < l.size(); ++i)
            if (!l[i]->IsRowSeparator() && !l[i + 1]->IsRowSeparator()) {
                EXPECT_GE(l[i]->rect.Width(), 0);
                EXPECT_LE(l[i]->rect.right, l[i + 1]->rect.left) << "no overlap, layer " << li << " key " << i;
            }
    }
    k2200::texts::Keyboard.lower3 = saved;

    MyOsk2 pad(true, true);
    pad.Layout(400, 400);
    EXPECT_EQ(pad.CurrentLayerIndex(), 2);
    EXPECT_TRUE(pad.Layer(0).empty());
    const OskLayer& l = pad.Layer(2);
    EXPECT_EQ(dynamic_cast<const MyOskSymbolsKey*>(l[13].get())->chars, U":");
    EXPECT_EQ(l[15]->rect, (plat::Rect{0, 300, 200, 400})) << "a double-width zero";
}

TEST(OskRows, SplitDropsEmptyWords) {
    EXPECT_EQ(SplitOskRow("a  b   c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitOskRow("  "), std::vector<std::string>{});
    EXPECT_EQ(SplitOskRow("x \t\ty"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(OskTest, SnapshotsOfTheTextKeyboardAndTheNumericPad) {
    MyOsk2& text = Show(false, true);
    desktop->Compose();
    EXPECT_TRUE(testsupport::MatchesSnapshot(utils::CaptureClientArea(text), "ui/osk_text_lower.png", 8, 600));
    HideOnScreenKeyboard();
    MyOsk2& pad = Show(true, true);
    desktop->Compose();
    EXPECT_TRUE(testsupport::MatchesSnapshot(utils::CaptureClientArea(pad), "ui/osk_numeric.png", 8, 600));
}
