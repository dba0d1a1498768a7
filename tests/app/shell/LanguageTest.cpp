#include "app/shell/Language.h"

#include <clocale>

#include <gtest/gtest.h>

#include "core/texts/LanguageFile.h"
#include "core/texts/LocalizationSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

using k2200::texts::Moduls;
using testsupport::WriteFile;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::language_file().RegisterSections();
        std::filesystem::create_directories(Lang());
        std::filesystem::create_directories(Brand() + "/ZQ");
    }
    void TearDown() override {
        k2200::language_file().ResetAll();
        k2200::texts::Localization.CodePage = k2200::texts::LocalizationSection::kDefaultCodePage;
        std::setlocale(LC_ALL, "C");
        InstrumentGlobals::Global().language = "ENG";
    }
    std::string Lang() const { return dir.File("lang"); }
    std::string Brand() const { return dir.File("brand"); }
    // A language file whose analyser title tells which file it was.
    static void WriteLanguage(const std::string& path, const std::string& analyzer) {
        WriteFile(path, "\xFF\xFE" + testsupport::utf16_from_utf8("[Moduls]\r\nAnalyzer=" + analyzer + "\r\n"));
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(LanguageTest, ConfiguredLanguageAndBrandWording) {
    WriteLanguage(Lang() + "/CZE.txt", "Analyzator");
    InstrumentGlobals::Global().language = "CZE";
    ASSERT_TRUE(LoadLanguage(false, Lang(), Brand(), ""));
    EXPECT_EQ(Moduls.Analyzer, "Analyzator");

    // A brand file that does not exist is no error.
    ASSERT_TRUE(LoadLanguage(false, Lang(), Brand(), "ZQ"));
    EXPECT_EQ(Moduls.Analyzer, "Analyzator");
    WriteLanguage(Brand() + "/ZQ/CZE_ZQ.txt", "Analyzator ZQ");
    ASSERT_TRUE(LoadLanguage(false, Lang(), Brand(), "ZQ"));
    EXPECT_EQ(Moduls.Analyzer, "Analyzator ZQ");
}

TEST_F(LanguageTest, MissingLanguageWithAndWithoutFallback) {
    InstrumentGlobals::Global().language = "FRA";
    EXPECT_FALSE(LoadLanguage(true, Lang(), Brand(), ""));  // an empty folder
    WriteLanguage(Lang() + "/DEU_old.txt", "Analysator");
    std::filesystem::create_directories(Lang() + "/ITA.txt");  // a folder is not a language
    EXPECT_FALSE(LoadLanguage(false, Lang(), Brand(), ""));
    EXPECT_EQ(InstrumentGlobals::Global().language, "FRA");
    // DEU_old.txt gives DEU, whose own file is missing; nothing loads.
    EXPECT_FALSE(LoadLanguage(true, Lang(), Brand(), ""));
    WriteLanguage(Lang() + "/DEU.txt", "Analysator");
    EXPECT_TRUE(LoadLanguage(true, Lang(), Brand(), ""));
    EXPECT_EQ(InstrumentGlobals::Global().language, "DEU");
    EXPECT_EQ(Moduls.Analyzer, "Analysator");
}
