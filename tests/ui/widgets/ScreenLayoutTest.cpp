/*
 * Checks how display mode, layout texts and screen size turn into the frame's size, the button
 * places and the work area. Texts are set before SetMode, which takes them up; PlaceMainWindow
 * then fits the window to the screen and works out the lists of button places for mode 2. For the
 * button rectangles and the work area the tests call PlaceAndLayout and read the global
 * ScreenMetrics. Numbers or lists that cannot be used fall back to the mode's own, which are
 * spread or scaled when the client is off its nominal size.
 */
#include "ui/widgets/ScreenLayout.h"

#include "tests/support/AppLogCapture.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using plat::Rect;
using widgettest::WidgetTest;

namespace {

// Tops and Lefts reduce five rectangles to the one edge that a list sets, so that a test can
// compare it with plain numbers.
std::vector<int> Tops(const std::array<Rect, 5>& rects) {
    std::vector<int> v;
    for (const Rect& r : rects) v.push_back(r.top);
    return v;
}
std::vector<int> Lefts(const std::array<Rect, 5>& rects) {
    std::vector<int> v;
    for (const Rect& r : rects) v.push_back(r.left);
    return v;
}

} // namespace

TEST(ScaledIntList, WrongCountsFallBackToScaledDefaults) {
    const std::vector<int> defaults = {0, 123, 257, 389, 522, 654, 788};
    // Three numbers where seven are needed: the defaults are used, here at 800 / 800 and so
    // unchanged.
    EXPECT_EQ(ParseScaledIntList(defaults, "1,2,3", 800, 800), defaults);
    // Scaled by 400 / 800 and rounded: 123 gives 61.5 and so 62, 257 gives 128.5 and so 129, 788
    // gives 394.
    EXPECT_EQ(ParseScaledIntList(defaults, "1,2,3", 400, 800), (std::vector<int>{0, 62, 129, 195, 261, 327, 394}));
    // A list of the right length is taken as it stands, without scaling, although the client is
    // half the nominal size.
    EXPECT_EQ(ParseScaledIntList(defaults, "1,2,3,4,5,6,7", 400, 800), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ParseScaledIntList({-3}, "", 1, 2), (std::vector<int>{-2})); // half away from zero
    // 5000 * 1000000 / 2 is 2500000000, more than an int of 32 bits holds; the result stops at
    // 10000.
    EXPECT_EQ(ParseScaledIntList({5000}, "", 1000000, 2), (std::vector<int>{10000}));
    EXPECT_EQ(JoinIntList({1, -2, 3}), "1, -2, 3");
}

TEST_F(WidgetTest, ModesAndTheirSizes) {
    DisplaySettings& d = DisplaySettings::Global();
    d.SetMode(7, false);
    EXPECT_EQ(d.displayMode, 0);
    EXPECT_EQ(d.width, 800);
    EXPECT_EQ(d.height, 600);
    EXPECT_EQ(d.rightButtonsWidth, 86);
    EXPECT_EQ(d.keyboardPenWidth, 0);

    // Has to be set before SetMode, which builds it into the sizes: 64 rows on top (800 + 64 =
    // 864) and a right column of 100 (1125 + 100 = 1225).
    InstrumentGlobals::Global().virtualUseWindow = true;
    d.SetMode(2, false);
    EXPECT_EQ(d.nominalWidth, 1225);
    EXPECT_EQ(d.nominalHeight, 864);
    EXPECT_EQ(d.virtualTop, 64);
    EXPECT_EQ(d.rightButtonsWidth, 100);
    InstrumentGlobals::Global().virtualUseWindow = false;
    // With the flag off the second argument decides about the right column: 120 for true, none for
    // false.
    d.SetMode(2, true);
    EXPECT_EQ(d.rightButtonsWidth, 120);
    d.SetMode(2, false);
    EXPECT_EQ(d.rightButtonsWidth, 0);
    EXPECT_EQ(d.keyboardPenWidth, 5);

    // The texts override the mode's numbers; unreadable ones keep them.
    d.SetText("screen width", "900");
    d.SetText("screen height", "wide");
    d.SetText("rec preview height", "6");
    d.SetMode(1, false);
    EXPECT_EQ(d.width, 900);
    // "wide" is no number, so mode 1 keeps its 800.
    EXPECT_EQ(d.height, 800);
    // The nominal width does not follow the text, and GetNominalScreenRect builds on it: 85 + 1140
    // = 1225.
    EXPECT_EQ(d.nominalWidth, 1140);
    EXPECT_EQ(d.recPreviewLines, 6);
    EXPECT_EQ(d.GetNominalScreenRect(), (Rect{85, 0, 1225, 800}));
}

// A layout number beyond +-10000 keeps the mode's own: the sums of the layout
// would overflow on it (a button height of 2^31 - 1 did).
TEST_F(WidgetTest, LayoutNumbersBeyondTheLimitKeepTheModes) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"10000", 10000}, {"-10000", -10000}, {"10001", 86}, {"-10001", 86}, {"2147483647", 86}, {"-2147483648", 86},
    };
    DisplaySettings& d = DisplaySettings::Global();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d.SetText("side buttons height", c.text);
        d.SetText("screen x", c.text);
        d.SetMode(1, false);
        EXPECT_EQ(d.sideButtonHeight, c.expected);
        // An expected 86 means that the mode's own number was kept; for the x position that number
        // is 85.
        EXPECT_EQ(d.x, c.expected == 86 ? 85 : c.expected);
    }

    // Off the nominal size the buttons spread by their height: the one beyond
    // the limit lays out as the mode's.
    MakeDesktop({1280, 1024});
    d.SetText("screen x", "");
    // 1000 is off mode 1's nominal 1140, so the places are worked out from the button height. The
    // first layout, without a height text, is the reference for the second.
    d.SetText("screen width", "1000");
    d.SetText("side buttons height", "");
    PlaceAndLayout(1);
    const std::array<Rect, 5> expected = ScreenMetrics::Global().leftButtonRects;
    d.SetText("side buttons height", "2147483647");
    PlaceAndLayout(1);
    EXPECT_EQ(ScreenMetrics::Global().leftButtonRects, expected);
}

TEST_F(WidgetTest, FrontPanelTakesTheSettingsTexts) {
    // The index decides which setting a text goes to: 0 is the x position, 3 the height and 12 the
    // keyboard's x.
    std::string texts[16];
    texts[0] = "12";
    texts[3] = "500";
    texts[12] = "kept as it is";
    DisplaySettings& d = DisplaySettings::Global();
    d.ApplyLayout(0, false, texts);
    EXPECT_EQ(d.GetScreenX(), 12);
    EXPECT_EQ(d.height, 500);
    EXPECT_EQ(d.GetLayoutText("keyboard x"), "kept as it is");
    EXPECT_EQ(d.GetDisplayType(), 0);
}

TEST_F(WidgetTest, PlacementShrinksToTheScreenThroughTheFrame) {
    MakeDesktop({1024, 768}, Rect{8, 31, 8, 8});
    DisplaySettings& d = DisplaySettings::Global();
    d.SetMode(1, false);
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
    d.PlaceMainWindow(&main);
    // The screen less its frame: 1024 - 8 - 8 = 1008 wide and 768 - 31 - 8 = 729 high.
    EXPECT_EQ(d.width, 1008);
    EXPECT_EQ(d.height, 729);
    EXPECT_EQ(d.x, 0); // 85 + 1024 is past the screen: pulled back to 0
    EXPECT_EQ(main.GetWindowRect(), (Rect{8, 31, 8 + 1008, 31 + 729}));
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_EQ(d.iconTop, 249); // below the large front's size
    EXPECT_EQ(d.iconSpaceY, 6);
}

TEST_F(WidgetTest, PlacementPullsThePositionBackOntoTheVirtualScreen) {
    MakeDesktop({1920, 1080}, Rect{8, 0, 8, 0}, {1920, 1080});
    DisplaySettings& d = DisplaySettings::Global();
    d.SetText("screen x", "2000");
    d.SetText("screen y", "-5");
    d.SetMode(1, false);
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
    d.PlaceMainWindow(&main);
    // The largest x that still shows the whole window: 1920 - 8 - 8 - 1140 = 764. The negative y
    // goes to 0.
    EXPECT_EQ(d.x, 764);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.iconTop, 349);
    EXPECT_EQ(d.iconSpaceY, 16);
}

TEST_F(WidgetTest, ModeTwoVectors) {
    MakeDesktop({1280, 1024});
    DisplaySettings& d = DisplaySettings::Global();
    d.SetMode(2, false);
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
    d.PlaceMainWindow(&main);
    EXPECT_EQ(d.sideTops, (std::vector<int>{0, 123, 257, 389, 522, 654, 788}));
    EXPECT_EQ(d.bottomLefts, (std::vector<int>{191, 382, 573, 764, 955}));
    EXPECT_EQ(d.rightTops, (std::vector<int>{0, 112, 340, 452, 564, 676, 788}));
    EXPECT_EQ(d.iconHeight, 163);

    // A client 400 high scales the tops, here after a three-number list.
    d.SetText("side buttons tops", "1,2,3");
    d.SetText("screen height", "400");
    d.SetMode(2, false);
    // Placing again is needed: SetMode takes up the texts, but the tops are worked out for the
    // client the window gets.
    d.PlaceMainWindow(&main);
    EXPECT_EQ(d.sideTops, (std::vector<int>{0, 62, 129, 195, 261, 327, 394}));
}

// A list from the layout texts counts only when every value lies on the client
// the window got (0 .. height - 1 for tops, 0 .. width - 1 for lefts, the
// client's own size when it is scaled); otherwise the scaled defaults, as for a
// wrong count.
TEST_F(WidgetTest, ModeTwoListsMustLieOnTheClient) {
    MakeDesktop({1280, 1024});
    const std::vector<int> tops = {0, 123, 257, 389, 522, 654, 788}, lefts = {191, 382, 573, 764, 955};
    struct Case {
        const char* height; // "screen height"; empty: the mode's 800
        const char* key;
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"", "side buttons tops", "0,1,2,3,4,5,799", {0, 1, 2, 3, 4, 5, 799}}, // the last row
        {"", "side buttons tops", "0,1,2,3,4,5,800", tops},                    // past the edge
        {"", "side buttons tops", "1,2,3,4,5,6,48618", tops},
        {"", "side buttons tops", "0,-1,2,3,4,5,6", tops},
        {"400", "side buttons tops", "0,1,2,3,4,5,399", {0, 1, 2, 3, 4, 5, 399}},
        // On the nominal 800 rows but not on a client 400 high.
        {"400", "side buttons tops", "0,1,2,3,4,5,788", {0, 62, 129, 195, 261, 327, 394}},
        {"400", "side buttons tops", "-2,1,2,3,4,5,6", {0, 62, 129, 195, 261, 327, 394}},
        {"", "bottom buttons lefts", "0,2,3,4,1124", {0, 2, 3, 4, 1124}},
        {"", "bottom buttons lefts", "1,2,3,4,1125", lefts},
        {"", "bottom buttons lefts", "-1,2,3,4,5", lefts},
    };
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text + ", height " + c.height);
        // Without this the texts of the case before would still be set. The main window is made
        // once and placed anew for each case.
        widgettest::ResetWidgetGlobals();
        DisplaySettings& d = DisplaySettings::Global();
        d.SetText("screen height", c.height);
        d.SetText(c.key, c.text);
        d.SetMode(2, false);
        d.PlaceMainWindow(&main);
        if (std::string(c.key) == "side buttons tops") {
            EXPECT_EQ(d.sideTops, c.expected);
            // The right column's last top follows the left one's, whether it comes from the text
            // or from the fall-back.
            EXPECT_EQ(d.rightTops.back(), c.expected.back());
            EXPECT_EQ(d.bottomLefts, lefts);
        } else {
            EXPECT_EQ(d.bottomLefts, c.expected);
            EXPECT_EQ(d.sideTops, tops);
        }
    }
}

TEST_F(WidgetTest, SoftButtonListsMustLieOnTheClient) {
    MakeDesktop({1280, 1024});
    // The defaults of modes 0 and 1 at their nominal sizes, 800 x 600 and 1140 x 800.
    const std::vector<int> tops0 = {4, 125, 246, 367, 488}, lefts0 = {90, 222, 354, 486, 618};
    const std::vector<int> tops1 = {32, 186, 340, 494, 648}, lefts1 = {93, 305, 517, 731, 943};
    struct Case {
        int mode;
        const char* width; // "screen width" and "screen height"; empty: the mode's own
        const char* height;
        const char* key;
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, "", "", "side buttons tops", "0,1,2,3,599", {0, 1, 2, 3, 599}}, // the last row
        {0, "", "", "side buttons tops", "0,1,2,3,600", tops0},             // past the edge
        {0, "", "", "side buttons tops", "1,2,3,4,48618", tops0},
        {0, "", "", "side buttons tops", "-1,1,2,3,4", tops0},
        {0, "", "", "bottom buttons lefts", "0,1,2,3,799", {0, 1, 2, 3, 799}},
        {0, "", "", "bottom buttons lefts", "0,1,2,3,800", lefts0},
        {0, "", "", "bottom buttons lefts", "0,-5,2,3,4", lefts0},
        // Off the nominal size the client's own extent counts, and the
        // fall-back spreads the defaults over it.
        {0, "900", "650", "side buttons tops", "4,137,270,403,649", {4, 137, 270, 403, 649}},
        {0, "900", "650", "side buttons tops", "4,137,270,403,650", {4, 137, 270, 403, 536}},
        {0, "900", "650", "bottom buttons lefts", "0,1,2,3,899", {0, 1, 2, 3, 899}},
        {0, "900", "650", "bottom buttons lefts", "0,1,2,3,900", {90, 247, 404, 561, 718}},
        {1, "", "", "side buttons tops", "1,2,3,4,799", {1, 2, 3, 4, 799}},
        {1, "", "", "side buttons tops", "1,2,3,4,800", tops1},
        {1, "", "", "bottom buttons lefts", "1,2,3,4,1139", {1, 2, 3, 4, 1139}},
        {1, "", "", "bottom buttons lefts", "1,2,3,4,1140", lefts1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + c.key + " = " + c.text + ", " + c.width + " x " +
                     c.height);
        widgettest::ResetWidgetGlobals();
        DisplaySettings& d = DisplaySettings::Global();
        d.SetText("screen width", c.width);
        d.SetText("screen height", c.height);
        d.SetText(c.key, c.text);
        PlaceAndLayout(c.mode);
        const ScreenMetrics& m = ScreenMetrics::Global();
        if (std::string(c.key) == "side buttons tops") {
            EXPECT_EQ(Tops(m.leftButtonRects), c.expected);
            EXPECT_EQ(Tops(m.rightButtonRects), c.expected);
        } else {
            EXPECT_EQ(Lefts(m.bottomButtonRects), c.expected);
        }
    }
}

TEST_F(WidgetTest, WindowRectIsStoredAndSaved) {
    int saves = 0;
    DisplaySettings& d = DisplaySettings::Global();
    d.SetSaver([&] { ++saves; });
    d.SetMode(0, false);
    // The arguments are edges, while the texts and the settings hold sizes: 830 - 10 = 820 and 640
    // - 20 = 620. The saver runs once for the whole rectangle, not for each number.
    d.SetWindowRect(10, 20, 830, 640);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(d.Text("screen x"), "10");
    EXPECT_EQ(d.Text("screen height"), "620");
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.width, 820);
}

TEST_F(WidgetTest, ModeZeroNominalLayout) {
    testsupport::AppLogCapture log;
    MakeDesktop({1024, 768});
    DisplaySettings& d = DisplaySettings::Global();
    PlaceAndLayout(0);
    const ScreenMetrics& m = ScreenMetrics::Global();
    EXPECT_EQ(Tops(m.leftButtonRects), (std::vector<int>{4, 125, 246, 367, 488}));
    EXPECT_EQ(Tops(m.rightButtonRects), (std::vector<int>{4, 125, 246, 367, 488}));
    EXPECT_EQ(Lefts(m.bottomButtonRects), (std::vector<int>{90, 222, 354, 486, 618}));
    // Side buttons are 86 x 86: 125 + 86 = 211, and the right column starts at 800 - 86 = 714.
    EXPECT_EQ(m.leftButtonRects[1], (Rect{0, 125, 86, 211}));
    EXPECT_EQ(m.rightButtonRects[4], (Rect{714, 488, 800, 574}));
    // Bottom buttons are 64 high, so they start at 600 - 64 = 536; the work area ends one row
    // above, at 535.
    EXPECT_EQ(m.bottomButtonRects[0], (Rect{90, 536, 176, 600}));
    EXPECT_EQ(m.workArea, (Rect{90, 0, 710, 535}));
    EXPECT_EQ(m.workWidth, 620);
    EXPECT_EQ(m.buttonSideInset, 11);
    EXPECT_EQ(m.lineHeight, m.dialogFontHeight);
    EXPECT_GT(m.valueBoxWidth, m.shortValueBoxWidth);
    // Without width here: the clock gets the space between the work area's left edge and the first
    // bottom button, and both are at 90.
    EXPECT_EQ(d.GetClockRect(&main), (Rect{90, 535, 90, 599}));
    EXPECT_TRUE(GuiResources::Global().buttonFontsBuilt);
    EXPECT_EQ(GuiResources::Global().fontButton.pixelHeight, plat::Font::FromPointTenths(200, "Arial").pixelHeight);
    EXPECT_TRUE(log.Contains("side buttos tops 4, 125, 246, 367, 488"));
}

TEST_F(WidgetTest, ModeZeroOffNominalLayoutIsHandWorked) {
    MakeDesktop({1280, 1024});
    DisplaySettings& d = DisplaySettings::Global();
    d.SetText("screen width", "900");
    d.SetText("screen height", "650");
    PlaceAndLayout(0);
    const ScreenMetrics& m = ScreenMetrics::Global();
    // Sides: span 488 - 4 + 50 + 86 = 620, height 86, step (620 - 86) / 4 = 133.
    EXPECT_EQ(Tops(m.leftButtonRects), (std::vector<int>{4, 137, 270, 403, 536}));
    EXPECT_EQ(m.leftButtonRects[0].Height(), 86);
    // Bottom: span 618 - 90 - 800 + 86 + 900 = 714, width 86, step 157.
    EXPECT_EQ(Lefts(m.bottomButtonRects), (std::vector<int>{90, 247, 404, 561, 718}));
    // The last left edge is 90 + 4 * 157 = 718, and the row starts at 650 - 64 = 586.
    EXPECT_EQ(m.bottomButtonRects[4], (Rect{718, 586, 804, 650}));
    EXPECT_EQ(m.workArea, (Rect{90, 0, 810, 585}));
}

TEST_F(WidgetTest, OffNominalButtonsShrinkByTheDefaultWindowFont) {
    MakeDesktop({1280, 1024});
    DisplaySettings& d = DisplaySettings::Global();
    d.SetText("screen width", "500");
    d.SetText("screen height", "300");
    PlaceAndLayout(0);
    // The height of this font can differ between machines, so the expected values are computed
    // from it and not written down.
    const int f = utils::GetFontHeight(plat::DefaultWindowFont());
    const ScreenMetrics& m = ScreenMetrics::Global();
    // Sides: span 484 - 300 + 86 = 270; height (270 - 4 * (4f / 3)) / 5.
    const int h = std::min(86, (270 - 4 * (4 * f / 3)) / 5);
    // With a font height of 15, say: 4 * 15 / 3 = 20, (270 - 80) / 5 = 38, and the second top is 4
    // + (270 - 38) / 4 = 62. The divisions drop the remainder, so their order matters.
    EXPECT_EQ(m.leftButtonRects[0].Height(), h);
    EXPECT_EQ(m.leftButtonRects[1].top, 4 + (270 - h) / 4);
    // Bottom: span 528 - 800 + 86 + 500 = 314; width (314 - 4f) / 5.
    const int w = std::min(86, (314 - 4 * f) / 5);
    // With the same 15 the width is (314 - 60) / 5 = 50 and the second left edge 90 + (314 - 50) /
    // 4 = 156.
    EXPECT_EQ(m.bottomButtonRects[0].Width(), w);
    EXPECT_EQ(m.bottomButtonRects[1].left, 90 + (314 - w) / 4);
}

TEST_F(WidgetTest, ModeTwoLayout) {
    MakeDesktop({1280, 1024});
    // Set before the layout, since it moves the work area down by 64 rows: its bottom goes from
    // 736 to 800.
    InstrumentGlobals::Global().virtualUseWindow = true;
    DisplaySettings& d = DisplaySettings::Global();
    PlaceAndLayout(2);
    const ScreenMetrics& m = ScreenMetrics::Global();
    for (size_t i = 0; i < 5; ++i) {
        // All four edges at -1 mark a button that has no place in this mode.
        EXPECT_EQ(m.leftButtonRects[i], (Rect{-1, -1, -1, -1}));
        EXPECT_EQ(m.rightButtonRects[i], (Rect{-1, -1, -1, -1}));
        EXPECT_EQ(m.bottomButtonRects[i], (Rect{-1, -1, -1, -1}));
    }
    EXPECT_EQ(m.buttonSideInset, 0);
    EXPECT_EQ(m.workArea, (Rect{100, 64, 1125, 800}));
    EXPECT_EQ(d.GetClockRect(&main), (Rect{100, 800, 191, 863}));
    const GuiResources& res = GuiResources::Global();
    EXPECT_EQ(res.faceName, "Calibri");
    EXPECT_EQ(res.lookColor[33], plat::RGB(112, 112, 112));
    EXPECT_EQ(res.penKeyboardBorder.width, 5);
    EXPECT_GE(res.listRowHeight, utils::GetFontHeight(res.fontList) + utils::GetFontHeight(res.fontText));
    // 91 x 63 is the clock rectangle above, 191 - 100 by 863 - 800; the clock's font must let the
    // sample fit in it.
    EXPECT_TRUE(utils::TextFits(res.fontClock, GuiResources::kClockSample, {91, 63}));
    // No text sets "rec preview height" here, so the preview has four lines.
    EXPECT_EQ(GetRecPreviewHeight(), m.normalFontHeight * 4);
}
