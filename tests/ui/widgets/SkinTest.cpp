#include "ui/widgets/Skin.h"

#include "settings/instrument/Instrument.h"
#include "settings/store/IniFile.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <filesystem>

#include <gtest/gtest.h>

using plat::RGB;

namespace {

class SkinTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        primary = dir.File("primary");
        fallback = dir.File("fallback");
        std::filesystem::create_directories(primary);
        std::filesystem::create_directories(fallback);
    }
    void TearDown() override {
        Instrument::Global().SetBrand(0);
        WidgetTest::TearDown();
    }
    void Touch(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::WriteFile(path, "x");
    }
    void Mode(int mode) {
        DisplaySettings::Global().SetMode(mode, false);
        Skin::Global().SetDefaults();
    }
    testsupport::TempDir dir;
    std::string primary, fallback;
};

} // namespace

TEST_F(SkinTest, PicturesByExtensionOrderAndFolder) {
    Mode(0);
    Touch(primary + "/main_online.png");
    Touch(primary + "/main_online.bmp");
    Touch(fallback + "/logo.gif");
    Touch(primary + "/keys/up.emf");
    Touch(fallback + "/keys/up.bmp");
    Touch(fallback + "/keys/down.jpeg");
    Touch(fallback + "/icon_sel.jpg");
    Skin& skin = Skin::Global();
    skin.Load(primary, fallback);
    EXPECT_EQ(skin.mainImage.kind, ImageFileRef::kBmp);
    EXPECT_EQ(skin.mainImage.path, primary + "/main_online.bmp");
    EXPECT_EQ(skin.logoImage.path, fallback + "/logo.gif");
    EXPECT_EQ(skin.logoImage.kind, ImageFileRef::kGif);
    EXPECT_EQ(skin.keyImages[Skin::kUp].path, primary + "/keys/up.emf");
    EXPECT_TRUE(skin.keyImages[Skin::kUp].IsMetafile());
    EXPECT_EQ(skin.keyImages[Skin::kDown].kind, ImageFileRef::kJpeg);
    EXPECT_EQ(skin.keyImages[Skin::kStart].kind, ImageFileRef::kNone);
    EXPECT_EQ(skin.keyImages[Skin::kStart].path, "");
    EXPECT_EQ(skin.iconSelImage.kind, ImageFileRef::kJpg);
}

TEST_F(SkinTest, ModeTwoNamesCarryTheModeDigit) {
    Mode(2);
    Touch(primary + "/mainf2.png");
    Touch(primary + "/main_online.bmp");
    Touch(primary + "/icon_nsel2.png");
    Touch(fallback + "/icons2/route.png");
    Touch(primary + "/icons/route.png");
    Skin& skin = Skin::Global();
    skin.Load(primary, fallback);
    EXPECT_EQ(skin.mainImage.path, primary + "/mainf2.png");
    EXPECT_EQ(skin.iconNotSelImage.path, primary + "/icon_nsel2.png");
    EXPECT_EQ(skin.moduleIcons[1][1].path, fallback + "/icons2/route.png");
}

TEST_F(SkinTest, BrandFolderComesFirstPictureByPicture) {
    Mode(0);
    Instrument::Global().SetBrand(1);
    const std::string brand = Instrument::Global().GetBrandText();
    ASSERT_FALSE(brand.empty());
    Touch(primary + "/icons_" + brand + "/analyzer.png");
    Touch(primary + "/icons/analyzer.png");
    Touch(primary + "/icons/analyzerSel.png");
    Touch(fallback + "/icons_" + brand + "/routeSel.bmp");
    Touch(primary + "/icons/routeSel.bmp");
    Skin& skin = Skin::Global();
    skin.Load(primary, fallback);
    EXPECT_EQ(skin.moduleIcons[0][1].path, primary + "/icons_" + brand + "/analyzer.png");
    EXPECT_EQ(skin.moduleIcons[0][0].path, primary + "/icons/analyzerSel.png");
    // The primary folder (plain) is searched before the fallback's brand folder.
    EXPECT_EQ(skin.moduleIcons[1][0].path, primary + "/icons/routeSel.bmp");
}

TEST_F(SkinTest, DefaultsPerMode) {
    DisplaySettings& d = DisplaySettings::Global();
    Mode(0);
    const Skin& skin = Skin::Global();
    EXPECT_EQ(skin.mainScreenColor, RGB(25, 55, 118));
    EXPECT_EQ(skin.iconFontHeight, 11);
    EXPECT_EQ(skin.iconTextX, 100);
    EXPECT_EQ(skin.iconPictureRight, 80);
    d.iconWidth = 200;
    Mode(2);
    d.iconWidth = 200;
    Skin::Global().SetDefaults();
    EXPECT_EQ(skin.mainScreenColor, RGB(40, 40, 40));
    EXPECT_EQ(skin.keyboardTextColor, RGB(72, 169, 197));
    EXPECT_EQ(skin.iconTextColor, RGB(110, 110, 110));
    EXPECT_EQ(skin.iconTextX, 100);
    EXPECT_EQ(skin.iconPictureLeft, 50);
    EXPECT_EQ(skin.iconPictureRight, 150);
    EXPECT_EQ(skin.iconTextVAlign, 0);
    EXPECT_EQ(skin.iconTextHAlign, 1);
    EXPECT_EQ(skin.iconWidth, 200);
}

TEST_F(SkinTest, ConfigValuesAndTheirFallbacks) {
    struct Case {
        int mode;
        plat::Color sel;
    };
    // "color" alone colours both captions in mode 0; in mode 2 the defaults differ,
    // so the selected colour stays.
    for (const Case& c : {Case{0, RGB(0, 0, 0)}, Case{2, RGB(255, 255, 255)}}) {
        Mode(c.mode);
        const std::string cfg = primary + "/skin.cfg";
        std::filesystem::remove(cfg);
        WriteIniString("ICON_TEXT", "color", "0;0;0", cfg);
        WriteIniString("ICON_TEXT", "vertical alignment", "3", cfg);
        WriteIniString("ICON_TEXT", "horizontal alignment", "2", cfg);
        WriteIniString("ICON", "top", "oops", cfg);
        WriteIniString("MAIN SCREEN", "color", "1;2;300", cfg);
        WriteIniString("MAIN", "transparent color", "1;2;3", cfg);
        WriteIniString("OTHER", "route modification enabled", "OFF", cfg);
        Skin& skin = Skin::Global();
        const int top = DisplaySettings::Global().iconTop;
        skin.Load(primary, fallback);
        EXPECT_EQ(skin.iconTextColor, RGB(0, 0, 0)) << c.mode;
        EXPECT_EQ(skin.iconTextColorSel, c.sel) << c.mode;
        EXPECT_EQ(skin.iconTextVAlign, 0) << c.mode;
        EXPECT_EQ(skin.iconTextHAlign, 2) << c.mode;
        EXPECT_EQ(skin.iconTop, top) << c.mode;
        EXPECT_EQ(skin.mainScreenColor, c.mode ? RGB(40, 40, 40) : RGB(25, 55, 118)) << c.mode;
        EXPECT_EQ(skin.transparentColor, RGB(1, 2, 3));
        EXPECT_FALSE(skin.routeModificationEnabled);
        EXPECT_TRUE(skin.structuredAnalyzerEnabled);
    }
}

TEST_F(SkinTest, SavedNumbersReadBack) {
    Mode(0);
    Skin& skin = Skin::Global();
    skin.iconSpaceX = 23;
    skin.keyboardBorderColor = RGB(9, 8, 7);
    skin.iconTextColorSel = RGB(1, 1, 1);
    ASSERT_TRUE(skin.Save(dir.File("new/skin")));
    Skin::Global().SetDefaults();
    skin.Load(dir.File("new/skin"), fallback);
    EXPECT_EQ(skin.iconSpaceX, 23);
    EXPECT_EQ(skin.keyboardBorderColor, RGB(9, 8, 7));
    EXPECT_EQ(skin.iconTextColorSel, RGB(1, 1, 1));
    EXPECT_EQ(ReadIniString("OTHER", "route modification enabled", "none", dir.File("new/skin/skin.cfg")), "none");
}

TEST(SkinBrand, ABrandThatIsNoPlainNameGivesNoBrandFolder) {
    testsupport::AppLogCapture log;
    EXPECT_EQ(BrandFolderSuffix("Brolt", "icons"), "Brolt");
    EXPECT_EQ(BrandFolderSuffix("", "icons"), "");
    for (const char* bad : {"../x", "a/b", "a\\b", "x\ny"}) EXPECT_EQ(BrandFolderSuffix(bad, "icons2"), "") << bad;
    EXPECT_TRUE(log.Contains("is no folder name"));
}
