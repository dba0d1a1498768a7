// Language files read from and written to temporary folders, built as UTF-16
// bytes by the test itself.
#include "core/texts/LanguageFile.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/AdvisorSection.h"
#include "core/texts/AlphabetSection.h"
#include "core/texts/AnalyzerExportSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/CoreTexts.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/LocalizationSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/TextsByKey.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "platform/Locale.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace {

using namespace k2200;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::utf16_from_utf8;

// The UTF-16 little-endian byte order mark. It takes two bytes, so the text of a marked file
// starts at byte offset 2.
const std::string kMark = "\xFF\xFE";

// The registry, the texts and the C locale are shared by the whole program, so the fixture has to
// bring them back to the defaults around each test.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the reset, which can only restore sections the registry
        // already knows.
        registry().RegisterSections();
        registry().ResetAll();
    }
    void TearDown() override {
        registry().ResetAll();
        // A loaded Localization section changes the code page and the program locale. Both are put
        // back here by hand, or they would carry over into later tests.
        texts::Localization.CodePage = texts::LocalizationSection::kDefaultCodePage;
        std::setlocale(LC_ALL, "C");
    }
    static LanguageFile& registry() { return language_file(); }

    // A language file from UTF-8 lines joined by CR LF, as UTF-16 with mark.
    std::string File(const std::string& name, const std::string& text, bool mark = true) {
        const std::string path = dir_.File(name);
        // The mark is raw bytes and goes in front of the converted text; run through the
        // conversion it would be encoded a second time.
        WriteFile(path, (mark ? kMark : std::string()) + utf16_from_utf8(text));
        return path;
    }

    // gtest builds a new fixture object for each test, so tests can reuse names such as x.txt.
    TempDir dir_;
};

// Covers the syntax of a text line: a leading star marks the text as untranslated and is cut off,
// "#" starts a note that is dropped, and blanks around the text go.
TEST_F(LanguageFiles, TextLinesAppliedWithMarksNotesAndLineBreaks) {
    const std::string path = File("CZE.txt",
                                  "[Common]\r\n"
                                  "Amplitude=Amplituda # noted\r\n"
                                  "Phase=*Faze\r\n"
                                  "Speed=  Rychlost  \r\n"
                                  "\r\n"
                                  "[ZEV]\r\n"
                                  "ButtonSave180=Ulo\xC5\xBEit\\n180\xC2\xB0\r\n"
                                  "ButtonFit=\r\n");
    // True does not mean success. It tells that the file differs from the registered sections and
    // keys, here because most of them are absent; a complete file in order gives false.
    EXPECT_TRUE(registry().Load(path));
    const TextEntry* amplitude = texts::Common.FindEntry("Amplitude");
    EXPECT_EQ(texts::Common.Amplitude, "Amplituda");
    EXPECT_FALSE(amplitude->untranslated);
    EXPECT_EQ(texts::Common.Phase, "Faze");
    EXPECT_TRUE(texts::Common.FindEntry("Phase")->untranslated);
    EXPECT_EQ(texts::Common.Speed, "Rychlost");
    // The file holds a backslash and an n, which become one line break. A real break there would
    // have ended the text line.
    EXPECT_EQ(texts::ZEV.ButtonSave180, "Ulo\xC5\xBEit\n180\xC2\xB0");
    // An empty text is a translation.
    EXPECT_EQ(texts::ZEV.ButtonFit, "");
    EXPECT_FALSE(texts::ZEV.FindEntry("ButtonFit")->untranslated);
    // Keys the file lacks keep English.
    EXPECT_EQ(texts::Common.LinearSpeed, "Linear speed");
    // The starred Phase alone is enough for this, and so is any key the file lacks.
    EXPECT_TRUE(registry().HasUntranslated());
}

TEST_F(LanguageFiles, WrittenTemplateHoldsMarksAndNotesAndReadsBackAsEqual) {
    const std::string path = dir_.File("ENG.txt");
    ASSERT_TRUE(registry().Write(path));
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.substr(0, 2), kMark);
    // The header has 14 characters plus CR LF, which makes 16 characters of two bytes each.
    EXPECT_EQ(bytes.substr(2, 2 * 16), utf16_from_utf8("[Localization]\r\n"));
    // Nothing is loaded yet, so the texts go out in English with a star, followed by the note
    // after " #".
    EXPECT_NE(bytes.find(utf16_from_utf8("[AnalyzerExport]\r\n"
                                         "CannotOpen=*Cannot open %s #%s will be replaced with name of project\r\n")),
              std::string::npos);
    EXPECT_NE(bytes.find(utf16_from_utf8("Keyboard=*00000409 #do not translate\r\n")), std::string::npos);
    // The line break inside the text is written as backslash and n, the reverse of what reading
    // does.
    EXPECT_NE(bytes.find(utf16_from_utf8("ButtonSave180=*Save\\n180\xC2\xB0 #180\xC2\xB0 means")), std::string::npos);
    EXPECT_NE(bytes.find(utf16_from_utf8("[WavAnimation]\r\nControl=*Control\r\n")), std::string::npos);
    // Four bytes hold two UTF-16 characters, so the comparison covers one CR LF at the end of the
    // file.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), utf16_from_utf8("\r\n\r\n").substr(0, 4));

    // Every section and key in order: read back it matches exactly.
    EXPECT_FALSE(registry().Load(path));
    EXPECT_EQ(texts::AnalyzerExport.CannotOpen, "Cannot open %s");
    // Load returned false although nothing is translated: its result is about matching keys, while
    // the stars read back keep the entries untranslated.
    EXPECT_TRUE(texts::AnalyzerExport.FindEntry("CannotOpen")->untranslated);
    EXPECT_TRUE(registry().HasUntranslated());
}

// Runs read, write, read and write again, with one starred and one translated text, to show that
// neither the texts nor the marks drift.
TEST_F(LanguageFiles, TranslationWrittenAgainKeepsItsMarks) {
    const std::string first = File("CZE.txt", "[AnalyzerExport]\r\nCannotOpen=*Nelze otev\xC5\x99\xC3\xADt %s\r\n"
                                              "CannotExport=Nelze exportovat %s\r\n");
    registry().Load(first);
    const std::string written = dir_.File("again.txt");
    ASSERT_TRUE(registry().Write(written));
    const std::string bytes = ReadFile(written);
    // The input file had no notes. They come from the registered entries, so a translator's file
    // gets them back on writing.
    EXPECT_NE(bytes.find(utf16_from_utf8("CannotOpen=*Nelze otev\xC5\x99\xC3\xADt %s #%s will")), std::string::npos);
    EXPECT_NE(bytes.find(utf16_from_utf8("CannotExport=Nelze exportovat %s #%s will")), std::string::npos);
    // Reading the written file gives the same texts and writes the same bytes.
    registry().Load(written);
    ASSERT_TRUE(registry().Write(dir_.File("third.txt")));
    // Comparing whole files also covers the sections the first file never mentioned.
    EXPECT_EQ(ReadFile(dir_.File("third.txt")), bytes);
}

TEST_F(LanguageFiles, SecondLanguageStartsFromEnglish) {
    registry().Load(File("CZE.txt", "[Common]\r\nAmplitude=Amplituda\r\nPhase=Faze\r\n"));
    ASSERT_EQ(texts::Common.Amplitude, "Amplituda");
    // Load goes back to English before it reads. Without that step Amplitude would stay Czech
    // under a German file that lacks it.
    registry().Load(File("GER.txt", "[Common]\r\nPhase=Phase-de\r\n"));
    EXPECT_EQ(texts::Common.Amplitude, "Amplitude");
    // The mark is reset along with the text, so a key translated only by the previous language
    // counts as untranslated again.
    EXPECT_TRUE(texts::Common.FindEntry("Amplitude")->untranslated);
    EXPECT_EQ(texts::Common.Phase, "Phase-de");
}

TEST_F(LanguageFiles, BrandFileOverLanguageFile) {
    const std::string language = File("ENG.txt", "[Moduls]\r\nAnalyzer=Analyser\r\nRoute=Round\r\n");
    const std::string brand = File("ENG_brand.txt", "[Moduls]\r\nRoute=Walk\r\n");
    // The files are applied in turn and the second one wins: Route goes from Round to Walk, while
    // Analyzer, absent from the brand file, keeps Analyser.
    EXPECT_TRUE(registry().Load(language, brand));
    EXPECT_EQ(texts::Moduls.Analyzer, "Analyser");
    EXPECT_EQ(texts::Moduls.Route, "Walk");
    // A missing brand file changes nothing and the first file's result stands.
    EXPECT_TRUE(registry().Load(language, dir_.File("missing.txt")));
    // Walk is gone because this load started over from English and only the language file was
    // applied.
    EXPECT_EQ(texts::Moduls.Route, "Round");
}

TEST_F(LanguageFiles, MissingFileChangesNothing) {
    // Any value the failed call must leave alone will do here; TearDown restores the default.
    texts::Localization.CodePage = 1250;
    EXPECT_FALSE(registry().ReadFile(dir_.File("missing.txt")));
    EXPECT_EQ(texts::Localization.CodePage, 1250);
    EXPECT_EQ(texts::Common.Amplitude, "Amplitude");
}

// A header right after a text line starts the next section, which is read.
TEST_F(LanguageFiles, HeaderAfterTextLineStartsTheNextSection) {
    // No blank line separates the sections, and the last line has no line end, yet L1 is still
    // applied.
    registry().Load(File("x.txt", "[Common]\r\nAmplitude=A1\r\n[Moduls]\r\nAnalyzer=M1\r\n[Limits]\r\nLimits=L1"));
    EXPECT_EQ(texts::Common.Amplitude, "A1");
    EXPECT_EQ(texts::Moduls.Analyzer, "M1");
    EXPECT_EQ(texts::Limits.Limits, "L1");
}

// Lines are read whole: a long text comes back whole and its tail sets nothing.
TEST_F(LanguageFiles, LongLinesReadWhole) {
    // Cut after 1023 characters, the tail would have set Phase.
    const std::string longText = std::string(1023 - 10, 'a') + "Phase=cut";
    // "Amplitude=" takes 10 characters and the run of a's 1013, so the first 1023 characters end
    // exactly where "Phase=cut" begins.
    registry().Load(File("x.txt", "[Common]\r\nAmplitude=" + longText + "\r\nLineFrequency=LF\r\n"));
    EXPECT_EQ(texts::Common.Amplitude, longText);
    EXPECT_EQ(texts::Common.Phase, "Phase");
    // The key after the long line is still found, so reading resumes at the right place.
    EXPECT_EQ(texts::Common.LineFrequency, "LF");

    // Written and read back, a long translation survives.
    ASSERT_TRUE(registry().Write(dir_.File("w.txt")));
    registry().Load(dir_.File("w.txt"));
    EXPECT_EQ(texts::Common.Amplitude, longText);
}

TEST_F(LanguageFiles, OverlongLineSkippedAndLogged) {
    // The capture has to exist before the load, since the message is logged while the file is
    // read.
    testsupport::AppLogCapture log;
    // 10 + 70000 = 70010 characters, above the limit of 65536 named in the log message.
    const std::string huge = "Amplitude=" + std::string(70000, 'b');
    EXPECT_TRUE(registry().Load(File("x.txt", "[Common]\r\n" + huge + "\r\nPhase=F\r\n")));
    EXPECT_EQ(texts::Common.Amplitude, "Amplitude");
    // Only the overlong line is dropped; reading goes on with the next one in the same section.
    EXPECT_EQ(texts::Common.Phase, "F");
    EXPECT_TRUE(log.Contains("line 2 longer than 65536 characters skipped"));
}

TEST_F(LanguageFiles, KeysAndSectionsOutOfOrderAllApplied) {
    // Limits comes before Common here, and within each section the keys are swapped too, so
    // entries must be found by name and not by position.
    const std::string path = File("x.txt", "[Limits]\r\ndelete=smazat\r\nLimits=Meze\r\n\r\n"
                                           "[Common]\r\nPhase=Faze\r\nAmplitude=Amplituda\r\n");
    EXPECT_TRUE(registry().Load(path));
    // The key is spelled "delete" in lower case although the member is Delete; keys are matched by
    // their exact characters.
    EXPECT_EQ(texts::Limits.Delete, "smazat");
    EXPECT_EQ(texts::Limits.Limits, "Meze");
    EXPECT_EQ(texts::Common.Phase, "Faze");
    EXPECT_EQ(texts::Common.Amplitude, "Amplituda");
    // The limits setup's captions point at the members: they read the translation.
    EXPECT_EQ(*Ex::TextsByKey.at("limits"), "Meze");
    EXPECT_EQ(*Ex::TextsByKey.at("delete_limit"), "smazat");
}

TEST_F(LanguageFiles, UnknownNamesAreIgnored) {
    // Text lines count only below a known header: the first line stands before any header, and the
    // first Amplitude line is under an unknown one.
    const std::string path = File("x.txt", "garbage line\r\n"
                                           "[NoSuchSection]\r\n"
                                           "Amplitude=nothing\r\n"
                                           "Note=see [Common] here\r\n"
                                           "Amplitude=Amplituda\r\n"
                                           "NoSuchKey=x\r\n"
                                           "[]\r\n"
                                           "Phase=lost\r\n");
    EXPECT_TRUE(registry().Load(path));
    // The bracketed name on a line of an unknown section is a header.
    EXPECT_EQ(texts::Common.Amplitude, "Amplituda");
    // The empty header closes Common, so the Phase line below it belongs to no section and sets
    // nothing.
    EXPECT_EQ(texts::Common.Phase, "Phase");
}

TEST_F(LanguageFiles, WithAndWithoutMarkAlike) {
    const std::string text = "[Common]\r\nAmplitude=Amplituda\r\n";
    // Without the mark the bytes are still UTF-16; only the two leading bytes are left out.
    registry().Load(File("a.txt", text, false));
    EXPECT_EQ(texts::Common.Amplitude, "Amplituda");
    // With the mark in place, a blank line ahead of the first header must not hide that header.
    registry().Load(File("b.txt", "\r\n" + text, true));
    EXPECT_EQ(texts::Common.Amplitude, "Amplituda");
    // LF alone ends lines as well.
    registry().Load(File("c.txt", "[Common]\nAmplitude=A-lf\nPhase=P-lf\n", false));
    EXPECT_EQ(texts::Common.Amplitude, "A-lf");
    EXPECT_EQ(texts::Common.Phase, "P-lf");
}

TEST_F(LanguageFiles, SurrogatePairsAndLoneSurrogates) {
    const std::string path = dir_.File("s.txt");
    // The lone surrogate is added as a raw 16-bit unit, because valid UTF-8 cannot express it. The
    // two zero bytes form one NUL character between a and b.
    WriteFile(path, kMark + utf16_from_utf8("[Common]\r\nAmplitude=\xF0\x9F\x98\x80!\r\nPhase=") +
                        testsupport::utf16_unit(0xD800) + utf16_from_utf8("x\r\nSpeed=a") + std::string(2, '\0') +
                        utf16_from_utf8("b\r\n"));
    registry().Load(path);
    // U+1F600 does not fit in 16 bits and is stored as the pair D83D DE00, which must be joined
    // into one four-byte UTF-8 character.
    EXPECT_EQ(texts::Common.Amplitude, "\xF0\x9F\x98\x80!");
    // A high surrogate without its partner becomes U+FFFD, in UTF-8 EF BF BD, and the x after it
    // is kept.
    EXPECT_EQ(texts::Common.Phase, "\xEF\xBF\xBDx");
    // The NUL character is dropped and does not cut the text short.
    EXPECT_EQ(texts::Common.Speed, "ab");
    ASSERT_TRUE(registry().Write(dir_.File("w.txt")));
    EXPECT_NE(ReadFile(dir_.File("w.txt")).find(utf16_from_utf8("Amplitude=\xF0\x9F\x98\x80!\r\n")), std::string::npos);
}

// A translation must take the same printf arguments as its English text.
TEST_F(LanguageFiles, PrintfMismatchRefused) {
    testsupport::AppLogCapture log;
    registry().Load(File("x.txt", "[Common]\r\n"
                                  "DeleteQuestion=Smazat %d?\r\n"
                                  "Exists=%s existuje\r\n"
                                  "Enter=Zadejte %s %s\r\n"
                                  "Over=nad %n\r\n"
                                  "\r\n[AnalyzerExport]\r\n"
                                  "CannotOpen=Nelze otev\xC5\x99\xC3\xADt %%s %s\r\n"
                                  "\r\n[Advisor]\r\n"
                                  "UnbalanceAdvice=Vyva\xC5\xBEte rotor v bod\xC4\x9B {name}.\r\n"
                                  "\r\n[ZEV]\r\n"
                                  "ProjectExists=Projekt %-20s existuje\r\n"));
    // %d in place of %s would make the formatting read the argument as the wrong type, so the
    // English text and its untranslated mark stay.
    EXPECT_EQ(texts::Common.DeleteQuestion, "Delete %s?");
    EXPECT_TRUE(texts::Common.FindEntry("DeleteQuestion")->untranslated);
    EXPECT_EQ(texts::Common.Exists, "%s existuje");
    // The second %s would fetch an argument that callers of the English text do not pass.
    EXPECT_EQ(texts::Common.Enter, "Enter %s");
    // %n writes through a pointer argument, while the English text takes no argument at all.
    EXPECT_EQ(texts::Common.Over, "over");
    // "%%s" is a literal percent sign followed by an s, so one real %s is left, as in the English
    // text.
    EXPECT_EQ(texts::AnalyzerExport.CannotOpen, "Nelze otev\xC5\x99\xC3\xADt %%s %s");
    // Braces are not printf syntax, so {name} passes the check untouched.
    EXPECT_EQ(texts::Advisor.UnbalanceAdvice, "Vyva\xC5\xBEte rotor v bod\xC4\x9B {name}.");
    // The minus flag and the width 20 change the layout only; the argument is still one string.
    EXPECT_EQ(texts::ZEV.ProjectExists, "Projekt %-20s existuje");
    EXPECT_TRUE(log.Contains("Common.DeleteQuestion refused"));
    EXPECT_TRUE(log.Contains("Common.Enter refused"));
    EXPECT_TRUE(log.Contains("Common.Over refused"));
    EXPECT_FALSE(log.Contains("Common.Exists"));
}

// One case of the locale test: the first two fields are written into the file as they stand, the
// last is the result expected from them.
struct LocaleCase {
    const char* locale;
    const char* codePageNum;
    int32_t codePage;
};

// Deriving from the fixture as well as the parameter interface keeps its SetUp and TearDown, so
// the locale is put back after every case.
class LanguageFileLocale : public LanguageFiles, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LanguageFileLocale, SetsLocaleAndCodePage) {
    const LocaleCase& c = GetParam();
    // The note after the locale name checks that " #x" is cut off before the name is used.
    const std::string path = File("x.txt", std::string("[Localization]\r\nLocale=") + c.locale +
                                               " #x\r\nCodePageNum=" + c.codePageNum + "\r\n");
    registry().Load(path);
    EXPECT_EQ(texts::Localization.CodePage, c.codePage);
    // The locales installed differ between machines, so the expected name comes from the same
    // chooser and is not written out here.
    const std::string expected = plat::choose_program_locale(c.locale);
    // With a null pointer setlocale only reports the current setting and changes nothing.
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), expected);
    // Numbers keep the decimal point in every language.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char number[32];
    // printf takes its decimal sign from LC_NUMERIC; under a Czech or German setting this would
    // give "2,5".
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    EXPECT_STREQ(number, "2.5");
}

// The code page is the leading number of the text: " +1252x" gives 1252 despite the blank, the
// sign and the tail, and "-1253" stays negative. Zero and text without a number end up as 1252.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageFileLocale,
                         ::testing::Values(LocaleCase{"English", "1252", 1252}, LocaleCase{"Czech", "1250", 1250},
                                           LocaleCase{"German", " +1252x", 1252}, LocaleCase{"Klingon", "0", 1252},
                                           LocaleCase{"Russian", "abc", 1252}, LocaleCase{"Greek", "-1253", -1253}));

TEST_F(LanguageFiles, LocalizationKeyboardNoteNamesNoPage) {
    const TextEntry* keyboard = texts::Localization.FindEntry("Keyboard");
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(keyboard, nullptr);
    EXPECT_STREQ(keyboard->note, "do not translate");
}

// The core library's records read their section members, so they follow a
// loaded translation and go back to English with the next load.
TEST_F(LanguageFiles, BoundRecordsFollowTheLoadedLanguage) {
    // Every registered text translated as "~" + its English text.
    std::string file;
    // Walking the registry gives the sections and keys in registered order, which is why the load
    // below reports an exact match.
    for (const TextSection* s : registry().Sections()) {
        file += std::string("[") + s->GetName() + "]\r\n";
        for (const TextEntry& e : s->Entries()) {
            std::string text = e.defaultText;
            std::string escaped;
            // A line break inside a default text would split its line in the file, so it is
            // written as backslash and n.
            for (char ch : text) escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            file += std::string(e.key) + "=~" + escaped + "\r\n";
        }
        file += "\r\n";
    }
    EXPECT_FALSE(registry().Load(File("all.txt", file)));
    EXPECT_FALSE(registry().HasUntranslated());
    for (const TextSection* s : registry().Sections())
        for (const TextEntry& e : s->Entries())
            EXPECT_EQ(*e.member, std::string("~") + e.defaultText) << s->GetName() << "." << e.key;

    const CatalogueTexts& cat = catalogue_texts();
    const CoreTexts& core = core_texts();
    const TrText* records[] = {&cat.Speed, &core.On, &core.Off, &core.Yes, &core.No, &cat.HourShortcut,
                               &cat.MinuteShortcut, &cat.SecondShortcut, &cat.Revs, &cat.PeakList,
                               &cat.DataTypeSpec, &cat.Velfmin, &cat.AccLimitsMultiplier, &cat.GraphLines,
                               &cat.AxisDb, &cat.PeriodicLines, &cat.InputAc, &cat.InputDc, &cat.Hits,
                               &cat.TresholdLevel, &cat.NegativeAveraging, &cat.RecTrigger,
                               &cat.RequiredTimeManuallyStopped, &core.Minutes, &core.Seconds, &core.Wired,
                               &core.RecordAllChannelsOff, &core.MustBeNotEq, &core.ChannelsMustBeOnSameBoard};
    for (const TrText* r : records) {
        EXPECT_TRUE(r->IsBound()) << r->GetDefault();
        // Get reads the section's member, while GetDefault stays English whatever is loaded, so
        // one can be checked against the other.
        EXPECT_EQ(r->Get(), "~" + r->GetDefault());
    }
    EXPECT_EQ(texts::MeasDlg.DataTypeSpec, "~spectrum");

    // A file with no lines at all still triggers the return to English, and the records show it
    // without being bound again.
    registry().Load(File("none.txt", ""));
    for (const TrText* r : records) EXPECT_EQ(r->Get(), r->GetDefault());
}

TEST_F(LanguageFiles, AlphabetAndModulsByPosition) {
    EXPECT_EQ(texts::Alphabet.Digits[2], "2@abc2@abc");
    EXPECT_EQ(texts::Moduls.WaveformAnimation, "Waveform Animation");
    registry().Load(File("x.txt", "[Moduls]\r\nWaveformAnimation=Animace\r\n"));
    EXPECT_EQ(texts::Moduls.WaveformAnimation, "Animace");
    // WavAnimation is last and translated like every other section.
    registry().Load(File("y.txt", "[WavAnimation]\r\nChannelForDirection=Kan\xC3\xA1l pro sm\xC4\x9Br %d\r\n"));
    // The text is accepted with its %d because the English one takes the same argument.
    EXPECT_EQ(texts::WavAnimation.ChannelForDirection, "Kan\xC3\xA1l pro sm\xC4\x9Br %d");
}

} // namespace
