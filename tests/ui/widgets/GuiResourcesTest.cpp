/*
 * Checks how fonts, colours, pens and brushes are derived from a few inputs: a colour scheme or
 * colour file, a display mode, a skin and the available space. A GuiResources object starts in the
 * dark scheme, and the scheme, look and font builders each replace their own group of values. Pens
 * and brushes are compared along with their colours, because they must be rebuilt whenever a
 * colour changes.
 */
#include "ui/widgets/GuiResources.h"

#include "settings/store/IniFile.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using plat::RGB;

TEST(ShadeColor, LightensDarkChannelsAndDarkensLightOnes) {
    EXPECT_EQ(ShadeColor(RGB(0, 0, 0), 40), RGB(40, 40, 40));
    EXPECT_EQ(ShadeColor(RGB(255, 255, 255), 40), RGB(215, 215, 215));
    // The switch lies between 128 and 129: 128 + 40 = 168, but 129 - 40 = 89. Each channel is
    // decided on its own.
    EXPECT_EQ(ShadeColor(RGB(128, 129, 0), 40), RGB(168, 89, 40));
    // Modulo 256 both ways.
    EXPECT_EQ(ShadeByte(120, 200), 64);
    EXPECT_EQ(ShadeByte(130, 200), 186);
}

TEST(FontRange, SizesAndClampedIndices) {
    FontRange range;
    range.Create("Arial", plat::FW_NORMAL);
    EXPECT_EQ(FontRange::PointsAt(0), 8);
    EXPECT_EQ(FontRange::PointsAt(11), 19);
    // Sizes go up by one point from 8 at the start and have reached 105 at index 29, so an index
    // cannot be turned into points by adding 8.
    EXPECT_EQ(FontRange::PointsAt(12), 20);
    EXPECT_EQ(FontRange::PointsAt(29), 105);
    // An index outside the range gives the nearest end, so callers may step past it without a
    // check.
    EXPECT_EQ(range.Get(-5).pixelHeight, plat::Font::FromPoints(8, "Arial").pixelHeight);
    EXPECT_EQ(range.Get(40).pixelHeight, plat::Font::FromPoints(105, "Arial").pixelHeight);
}

TEST(FontRange, FitsLargestFontOrReportsNone) {
    FontRange range;
    range.Create("Arial", plat::FW_NORMAL);
    plat::Bitmap bmp(10, 10);
    plat::Dc dc(bmp);
    // An unusual size, so it shows whether the search puts back the font that was selected before
    // it tried others.
    const plat::Font before = plat::Font::FromPixels(33, "Arial");
    dc.SelectFont(before);
    const int i = range.FindFitIndex(dc, 200, 60, "Fitting", FontRange::kCount - 1);
    ASSERT_GE(i, 0);
    EXPECT_EQ(dc.GetFont().pixelHeight, 33); // restored
    const plat::Size fit = utils::GetTextExtentBlock(range.Get(i), "Fitting");
    EXPECT_LE(fit.cx, 200);
    EXPECT_LE(fit.cy, 60);
    if (i < FontRange::kCount - 1) {
        const plat::Size next = utils::GetTextExtentBlock(range.Get(i + 1), "Fitting");
        // The next larger font must break at least one limit, which proves that the result is the
        // largest that fits.
        EXPECT_TRUE(next.cx > 200 || next.cy > 60);
    }
    EXPECT_EQ(range.FindFitIndex(dc, 3, 3, "Much too long", FontRange::kCount - 1), -1);
    // Starts as true, so that false afterwards must have been written by the call. The caller
    // still gets a usable font, the smallest one.
    bool found = true;
    const plat::Font& f = range.FindFitFont(dc, 3, 3, "Much too long", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(f.pixelHeight, range.Get(0).pixelHeight);
}

TEST(GuiResourcesScheme, DarkAndLightValues) {
    GuiResources res;
    EXPECT_EQ(res.colBackground, RGB(0, 0, 0));
    EXPECT_EQ(res.colGrid, RGB(80, 80, 80));
    EXPECT_EQ(res.colCascade[6], RGB(255, 255, 190));
    EXPECT_EQ(res.colZev[7], RGB(148, 148, 148));
    EXPECT_EQ(res.signalColors[2].color, RGB(0, 170, 255));
    // With 70, the channels 0, 170 and 255 become 70, 100 and 185.
    EXPECT_EQ(res.signalColors[2].contrastColor, ShadeColor(RGB(0, 170, 255), 70));
    EXPECT_EQ(res.brBackgroundShade.color, RGB(40, 40, 40));
    int scheme = 1;
    std::string name;
    // The light scheme needs no file, so a folder that does not exist makes no difference. Scheme
    // and name are passed as variables because the call may change them.
    res.ApplyColorScheme(scheme, name, "/nonexistent");
    EXPECT_EQ(res.colBackground, RGB(255, 255, 255));
    EXPECT_EQ(res.colCursorMirrored, RGB(255, 0, 255));
    EXPECT_EQ(res.penCursor.color, RGB(0, 0, 0));
    EXPECT_EQ(res.brBackgroundShade.color, RGB(215, 215, 215));
    EXPECT_EQ(res.penTrigger.width, 3);
    EXPECT_EQ(res.penGridDot.style, plat::PenStyle::Dot);
}

TEST(GuiResourcesScheme, MissingOrUnsafeSchemeFileFallsBackToDark) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    struct Case {
        std::string name;
    };
    for (const Case& c : {Case{"absent"}, Case{"../escape"}, Case{"a/b"}, Case{""}}) {
        GuiResources res;
        // A new object is already dark; starting from the light scheme proves that the fallback
        // really sets the dark values.
        res.SetLightScheme();
        int scheme = 2;
        std::string name = c.name;
        res.ApplyColorScheme(scheme, name, dir.Path().string());
        // Scheme and name are both written back, so the caller's settings match what is in use. A
        // name with path parts or an empty one ends the same way as an absent file.
        EXPECT_EQ(scheme, 0) << c.name;
        EXPECT_TRUE(name.empty()) << c.name;
        EXPECT_EQ(res.colBackground, RGB(0, 0, 0)) << c.name;
    }
    // Without a colours folder a name is not looked up in the working folder.
    GuiResources res;
    int scheme = 2;
    std::string name = "mine";
    res.ApplyColorScheme(scheme, name, "");
    EXPECT_EQ(scheme, 0);
    EXPECT_TRUE(log.Contains("dark scheme used"));
}

TEST(GuiResourcesScheme, ColourFileRoundTripAndBadValues) {
    testsupport::TempDir dir;
    GuiResources res;
    // Every colour has its own numbers, so two entries swapped in the file would show up.
    res.colGrid = RGB(1, 2, 3);
    res.colZev[3] = RGB(4, 5, 6);
    res.colCascade[0] = RGB(7, 8, 9);
    res.SetSignalColor(res.signalColors[0], RGB(10, 11, 12));
    res.SetSignalColor(res.signalColors[5], RGB(13, 14, 15));
    ASSERT_TRUE(res.SaveColorFile(dir.File("mine.col")));
    EXPECT_EQ(ReadIniString("G", "grid", "", dir.File("mine.col")), "1;2;3");
    EXPECT_EQ(ReadIniString("ZEV", "edges", "", dir.File("mine.col")), "4;5;6");

    // Values that are not three numbers 0-255 keep the dark default.
    WriteIniString("G", "axes", "256;0;0", dir.File("mine.col"));
    WriteIniString("G", "cursor", "1;2", dir.File("mine.col"));
    WriteIniString("G", "trigger", "0;0;0", dir.File("mine.col"));

    // A fresh object, so that the values found in it come from the file or from the dark defaults.
    GuiResources back;
    int scheme = 2;
    std::string name = "mine";
    back.ApplyColorScheme(scheme, name, dir.Path().string());
    EXPECT_EQ(scheme, 2);
    EXPECT_EQ(name, "mine");
    EXPECT_EQ(back.colGrid, RGB(1, 2, 3));
    EXPECT_EQ(back.penGrid.color, RGB(1, 2, 3));
    EXPECT_EQ(back.colZev[3], RGB(4, 5, 6));
    EXPECT_EQ(back.colCascade[0], RGB(7, 8, 9));
    EXPECT_EQ(back.signalColors[0].color, RGB(10, 11, 12));
    EXPECT_EQ(back.signalColors[1].color, RGB(10, 11, 12)); // the light variant follows "signal general"
    EXPECT_EQ(back.signalColors[5].color, RGB(13, 14, 15));
    EXPECT_EQ(back.colAxes, RGB(255, 255, 255));
    EXPECT_EQ(back.colCursor, RGB(255, 255, 255));
    EXPECT_EQ(back.colTrigger, RGB(0, 0, 0));
}

TEST(GuiResourcesLook, ColoursFollowTheDisplayModeAndSkin) {
    GuiResources res;
    SkinLookColors skin;
    skin.keyboardBorder = RGB(1, 2, 3);
    // The last argument becomes the width of the keyboard border pen, and the skin supplies that
    // border's colour.
    res.BuildLook(0, skin, 4);
    EXPECT_EQ(res.lookColor[33], RGB(236, 233, 216));
    EXPECT_EQ(res.brLook[33].color, RGB(236, 233, 216));
    EXPECT_EQ(res.lookColor[19], RGB(1, 2, 3));
    EXPECT_EQ(res.penKeyboardBorder.width, 4);
    EXPECT_EQ(res.penKeyboardBorder.color, RGB(1, 2, 3));
    EXPECT_EQ(res.penLook2Frame.style, plat::PenStyle::InsideFrame);
    // Built again on the same object: entry 33 must change with the mode and not keep its earlier
    // colour.
    res.BuildLook(2, skin, 5);
    EXPECT_EQ(res.lookColor[33], RGB(112, 112, 112));
    EXPECT_EQ(res.lookColor[49], RGB(0, 74, 14));
    EXPECT_EQ(res.brLevel[8].color, RGB(255, 255, 0));
}

TEST(GuiResourcesFonts, FacesAndSizesPerMode) {
    GuiResources res;
    res.BuildFonts(0, 11);
    EXPECT_EQ(res.faceName, "Arial");
    EXPECT_EQ(res.fontDialog.pixelHeight, plat::Font::FromPointTenths(140, "Arial").pixelHeight);
    EXPECT_EQ(res.fontLarge.pixelHeight, plat::Font::FromPointTenths(120, "Arial").pixelHeight);
    EXPECT_LE(utils::GetTextExtentFont(res.fontIconText, "VYVAZOVANI").cx, 96);
    // Button fonts depend on the button size, so BuildFonts leaves them for BuildButtonFonts.
    EXPECT_FALSE(res.buttonFontsBuilt);
    res.BuildFonts(1, 11);
    EXPECT_EQ(res.fontLarge.pixelHeight, plat::Font::FromPointTenths(160, "Arial").pixelHeight);

    res.BuildFonts(2, 40);
    EXPECT_EQ(res.faceName, "Calibri");
    EXPECT_EQ(res.fontDialog.pixelHeight, 20);        // 15 pt, truncated
    // At 96 pixels per inch a point is 4/3 pixels: 13 points give 17.33, cut to 17, and 22.5
    // points give exactly 30.
    EXPECT_EQ(res.fontText.pixelHeight, 17);          // 13 pt
    EXPECT_EQ(res.fontBig.pixelHeight, 30);           // 22.5 pt
    EXPECT_LE(utils::GetFontHeight(res.fontIconText), 26); // a big icon font is held to 26 pixels
    EXPECT_EQ(res.fontRangeBold.Get(0).weight, plat::FW_BOLD);
    EXPECT_LT(res.valueFonts[0].sampleSize.cx, res.valueFonts[7].sampleSize.cx);

    res.BuildButtonFonts(2, {90, 40});
    EXPECT_TRUE(res.buttonFontsBuilt);
    EXPECT_EQ(res.fontButton.face, "Roboto Condensed");
    EXPECT_TRUE(utils::TextFits(res.fontClock, GuiResources::kClockSample, {90, 40}));
    // 14 points would already be too big for 90 x 40, so the clock font has to be chosen from the
    // space given.
    EXPECT_FALSE(utils::TextFits(GuiResources::FontPoints("Roboto Condensed", 14, false), GuiResources::kClockSample,
                                 {90, 40}));
}
