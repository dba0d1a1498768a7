/*
 * Checks where the notice phrases come from and how their lines are cleaned up. User phrases are
 * looked for in the disc's file for the language first and then in the application file, with an
 * empty list when neither gives a line. The call without arguments takes disc and language from
 * global state, and the factory phrases come from the text section.
 */
#include "ui/dialogs/NoticePhrases.h"

#include <cstdlib>
#include <filesystem>

#include "core/texts/PredefNotesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using PhraseLines = std::vector<std::string>;

class NoticePhrasesTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.Path() / "disc" / "notes"); }
    std::string Disc() const { return dir.File("disc"); }
    // GER gives disc/notes/notes.GER.txt below the temporary directory.
    std::string DiscFile(const std::string& language) const { return dir.File("disc/notes/notes." + language + ".txt"); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(NoticePhrasesTest, DiscFileInUtf8ComesBeforeTheApplicationFileInItsCodePage) {
    // "Öl fehlt" in UTF-8 on the disc, "Öl" in code page 1252 in the application file.
    testsupport::WriteFile(DiscFile("GER"), "Lager erneuert\r\n\r\n  \xC3\x96l fehlt  \r\n");
    testsupport::WriteFile(DiscFile("EMPTY"), "\r\n   \r\n");
    // The byte D6 is Ö in code page 1252 and must come back as the UTF-8 bytes C3 96.
    testsupport::WriteFile(dir.File("user_notices.txt"), "Kupplung\r\n\xD6l\r\n");
    testsupport::WriteFile(dir.File("user_utf8.txt"), "\xC3\x96l\n");
    struct Case {
        std::string disc, language, appFile;
        // Applies to the application file only: the GER row passes 1252, yet its disc file is read
        // as UTF-8.
        int codePage;
        PhraseLines lines;
    };
    const std::string app = dir.File("user_notices.txt");
    const Case cases[] = {
        {Disc(), "GER", app, 1252, {"Lager erneuert", "\xC3\x96l fehlt"}},
        {Disc(), "EMPTY", app, 1252, {"Kupplung", "\xC3\x96l"}},  // no lines on the disc
        {Disc(), "FRA", app, 1252, {"Kupplung", "\xC3\x96l"}},    // no file on the disc
        {"", "GER", app, 1252, {"Kupplung", "\xC3\x96l"}},        // no disc
        {Disc(), "../disc/notes/notes.GER", app, 1252, {"Kupplung", "\xC3\x96l"}}, // not a file name
        {Disc(), "FRA", dir.File("user_utf8.txt"), 65001, {"\xC3\x96l"}},
        {Disc(), "FRA", dir.File("missing.txt"), 1252, {}},
        {Disc(), "FRA", "", 1252, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadUserPhrases(c.disc, c.language, c.appFile, c.codePage), c.lines) << c.language << " " << c.appFile;
}

TEST_F(NoticePhrasesTest, TheDiscComesFromTheEnvironmentAndTheLanguageFromTheSettings) {
    testsupport::WriteFile(DiscFile("ENG"), "Belt replaced\n");
    ::setenv("K2200_DATA_DISC", Disc().c_str(), 1);
    // The language is shared by the whole process, so it is put back before the check.
    const std::string saved = InstrumentGlobals::Global().language;
    InstrumentGlobals::Global().language = "ENG";
    const PhraseLines lines = LoadUserPhrases();
    InstrumentGlobals::Global().language = saved;
    ::unsetenv("K2200_DATA_DISC");
    EXPECT_EQ(lines, (PhraseLines{"Belt replaced"}));
}

TEST_F(NoticePhrasesTest, FactoryPhrasesAreTheTwentySixOfTheLanguage) {
    const PhraseLines phrases = FactoryPhrases();
    // Has to stop the test on a wrong count, because front and back are undefined on an empty
    // vector.
    ASSERT_EQ(phrases.size(), 26u);
    EXPECT_EQ(phrases.front(), k2200::texts::PredefNotes.N0);
    EXPECT_EQ(phrases.back(), k2200::texts::PredefNotes.N25);
    EXPECT_EQ(phrases.front(), "Machine is not running");
    EXPECT_EQ(phrases.back(), "Oil/Grease flows from bearing");
}
