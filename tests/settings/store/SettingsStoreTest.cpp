// The settings store on real files in a temporary folder: its value forms,
// opening and preparing files, profiles, imports and loading from another file.
#include "settings/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <functional>

#include "core/text/TextFile.h"
#include "system/config/Config.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/Utf16Bytes.h"

using settingstest::SettingsTest;
using testsupport::ReadFile;
using testsupport::WriteFile;
using testsupport::utf16;
namespace fs = std::filesystem;

namespace {

// The byte order mark of UTF-16 little endian. It is kept apart from utf16() because the expected
// bytes need it once, at the start of the file.
const std::string kMark = "\xFF\xFE";

// Reads through TextFile, so the result is UTF-8 without the mark whatever the file's encoding,
// with line ends as stored. A failed read returns a marker text, which then shows up in the failed
// comparison.
std::string file_text(const std::string& path) {
    k2200::TextFile file;
    std::string text;
    if (!file.OpenRead(path) || !file.ReadAll(text)) return "<unreadable>";
    return text;
}

// ---- value forms ----

struct FormCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    const char* stored;  // nullptr: the key is missing
    // Turns the value read into text, so that bools, numbers, colours and strings can share one
    // table and one comparison.
    std::function<std::string(SettingsStore&)> read;
    const char* expected;
};

// Combines the fixture's files and store with one FormCase per run; TEST_P needs both bases.
class StoreForms : public SettingsTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(StoreForms, ReadsByTheForm) {
    std::string file = "[S]\r\n";
    // A null stored value leaves the section without the key, while an empty one writes "k=". The
    // two must stay apart, because a missing string gives the default and an empty one gives "".
    if (GetParam().stored) file += std::string("k=") + GetParam().stored + "\r\n";
    WriteFile(MainFile(), file);
    Store().Open(MainFile(), ProfilesDir());
    EXPECT_EQ(GetParam().read(Store()), GetParam().expected);
}

// A bool passed here becomes 0 or 1, which is why the bool cases expect those digits. The unsigned
// twin below keeps 3000000000 from turning negative.
std::string s(int32_t v) { return std::to_string(v); }
std::string u(uint32_t v) { return std::to_string(v); }

// An unusable number gives the default, but leading digits count: "12abc" is 12. An index out of
// range gives 0 and not the default, even when the default itself is out of range, as with 9
// against the bound 2. A colour has red in its lowest byte: 255;0;16 is 255 + 16 * 65536 =
// 1048831. The narrow read counts a terminator in its size, so size 4 leaves "abc", and unlike
// ReadString it takes the default for an empty value.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoreForms,
    ::testing::Values(
        FormCase{"BoolUpperTrue", "TRUE", [](auto& st) { return s(st.ReadBool("S", "k", false)); }, "1"},
        FormCase{"BoolOne", "1", [](auto& st) { return s(st.ReadBool("S", "k", false)); }, "1"},
        FormCase{"BoolOff", "off", [](auto& st) { return s(st.ReadBool("S", "k", true)); }, "0"},
        FormCase{"BoolYesKeepsDefault", "yes", [](auto& st) { return s(st.ReadBool("S", "k", true)); }, "1"},
        FormCase{"BoolEmptyKeepsDefault", "", [](auto& st) { return s(st.ReadBool("S", "k", true)); }, "1"},
        FormCase{"BoolMissing", nullptr, [](auto& st) { return s(st.ReadBool("S", "k", true)); }, "1"},
        FormCase{"IntLeading", "12abc", [](auto& st) { return s(st.ReadInt("S", "k", 7)); }, "12"},
        FormCase{"IntText", "abc", [](auto& st) { return s(st.ReadInt("S", "k", 7)); }, "7"},
        FormCase{"IntEmpty", "", [](auto& st) { return s(st.ReadInt("S", "k", 7)); }, "7"},
        FormCase{"IntTooLarge", "3000000000", [](auto& st) { return s(st.ReadInt("S", "k", 7)); }, "7"},
        FormCase{"UIntLarge", "3000000000", [](auto& st) { return u(st.ReadUInt("S", "k", 7)); }, "3000000000"},
        FormCase{"IndexAboveBound", "5", [](auto& st) { return s(st.ReadIndex("S", "k", 1, 2)); }, "0"},
        FormCase{"IndexInRange", "1", [](auto& st) { return s(st.ReadIndex("S", "k", 0, 2)); }, "1"},
        FormCase{"IndexDefaultOutOfRange", nullptr, [](auto& st) { return s(st.ReadIndex("S", "k", 9, 2)); },
                 "0"},
        FormCase{"ColourOutOfRange", "255;0;256", [](auto& st) { return u(st.ReadRgb("S", "k", 77)); }, "77"},
        FormCase{"Colour", "255;0;16", [](auto& st) { return u(st.ReadRgb("S", "k", 77)); }, "1048831"},
        FormCase{"DoubleLeading", "0.100000", [](auto& st) { return std::to_string(st.ReadDouble("S", "k", 5)); },
                 "0.100000"},
        FormCase{"FloatText", "x", [](auto& st) { return std::to_string(st.ReadFloat("S", "k", 2.5f)); },
                 "2.500000"},
        FormCase{"TextEmptyIsEmpty", "", [](auto& st) { return st.ReadString("S", "k", "dflt"); }, ""},
        FormCase{"TextMissing", nullptr, [](auto& st) { return st.ReadString("S", "k", "dflt"); }, "dflt"},
        FormCase{"NarrowCut", "abcdef", [](auto& st) { return st.ReadNarrow("S", "k", 4, "d"); }, "abc"},
        FormCase{"NarrowEmptyGivesDefault", "", [](auto& st) { return st.ReadNarrow("S", "k", 8, "dflt"); },
                 "dflt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, RealsAreWrittenWithSixDecimals) {
    Store().Open(MainFile(), ProfilesDir());
    Store().WriteDouble("S", "a", 0.1);
    Store().WriteDouble("S", "b", 1e-9);
    Store().WriteFloat("S", "c", FLT_MAX);
    Store().WriteRgb("S", "d", 0x00FFFFFFu);
    Store().WriteBool("S", "e", true);
    Store().WriteBool("S", "f", false);
    // The writes above change the store's memory; the file is compared only after this call has
    // written them out.
    Store().Flush();
    EXPECT_EQ(ReadFile(MainFile()),
              kMark + utf16("[PROFILE]\r\nname=\r\n[S]\r\na=0.100000\r\nb=0.000000\r\n"
                            "c=340282346638528859811704183484516925440.000000\r\nd=255;255;255\r\ne=on\r\nf=off\r\n"));
    // A second store has nothing in memory from the first, so its values must come from the file.
    SettingsStore fresh;
    fresh.Open(MainFile(), ProfilesDir());
    EXPECT_EQ(fresh.ReadDouble("S", "a", 0), 0.1);
    // The default 5 shows that the 0.0 was read: 1e-9 is lost in six decimals. FLT_MAX survives
    // because all its integer digits are written.
    EXPECT_EQ(fresh.ReadDouble("S", "b", 5), 0.0);
    EXPECT_EQ(fresh.ReadFloat("S", "c", 0), FLT_MAX);
}

TEST_F(SettingsTest, UnitKeysRoundTrip) {
    Store().Open(MainFile(), ProfilesDir());
    k2200::Unit user;
    // The text goes in as UTF-8 and is held as one byte per character: C2 B5 becomes B5. WriteUnit
    // turns it back into UTF-8 text, so the file shows the proper character.
    user.SetUser("\xC2\xB5Pa");  // "µPa", held in code page 1252
    // The second argument is put before each key as it stands, including its trailing blank; an
    // empty one gives the bare key names.
    Store().WriteUnit("S", "amplitude ", user);
    Store().WriteUnit("T", "", k2200::kUm);
    // WriteUnit flushes by itself.
    EXPECT_EQ(file_text(MainFile()),
              "[PROFILE]\r\nname=\r\n[S]\r\namplitude UnitId=1\r\namplitude Prefix=4\r\n"
              "amplitude UserUnit=\xC2\xB5Pa\r\namplitude UserUnit Code Page=0\r\n"
              "[T]\r\nUnitId=2\r\nPrefix=6\r\nUserUnit=\r\nUserUnit Code Page=0\r\n");
    SettingsStore fresh;
    fresh.Open(MainFile(), ProfilesDir());
    // The fallback differs from what was written, so equality can only come from the stored keys.
    EXPECT_TRUE(fresh.ReadUnit("S", "amplitude ", k2200::kG) == user);
    EXPECT_EQ(std::string(fresh.ReadUnit("S", "amplitude ", k2200::kG).UserText()), "\xB5Pa");
    EXPECT_TRUE(fresh.ReadUnit("T", "", k2200::kG) == k2200::kUm);
    // Missing keys keep the given unit; an empty text keeps its user text.
    k2200::Unit keep = user;
    EXPECT_EQ(std::string(fresh.ReadUnit("none", "", keep).UserText()), "\xB5Pa");
}

TEST_F(SettingsTest, UserUnitTextIsCutToNineteenBytes) {
    WriteFile(MainFile(), "[S]\nUnitId=1\nPrefix=4\nUserUnit Code Page=65001\nUserUnit=\xC3\xA4\xC3\xA4\xC3\xA4"
                          "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\n");
    Store().Open(MainFile(), ProfilesDir());
    const k2200::Unit unit = Store().ReadUnit("S", "", k2200::kG);
    // Code page 65001 is UTF-8, so the text keeps two bytes per character and the cut has to
    // respect character borders.
    EXPECT_EQ(unit.codePage, 65001u);
    // Nine two-byte characters fit in 19 bytes; the tenth is not split.
    EXPECT_EQ(std::string(unit.UserText()).size(), 18u);
}

// ---- files ----

TEST_F(SettingsTest, OpenCreatesTheMainFileAndRecordsTheProfileName) {
    Store().Open(MainFile(), ProfilesDir());
    EXPECT_EQ(Store().currentFile, MainFile());
    EXPECT_EQ(Store().profilesDir, ProfilesDir());
    EXPECT_EQ(Store().profileName, "");
    // The empty name is not a change by itself: the file holds the mark alone
    // until something is saved.
    Store().Flush();
    EXPECT_EQ(ReadFile(MainFile()), kMark);
    // The first real change also brings out the [PROFILE] section that Open had recorded in
    // memory, ahead of the new one.
    Store().WriteInt("S", "k", 1);
    Store().Flush();
    EXPECT_EQ(ReadFile(MainFile()), kMark + utf16("[PROFILE]\r\nname=\r\n[S]\r\nk=1\r\n"));
}

TEST_F(SettingsTest, OpenConvertsAnEightBitFile) {
    WriteFile(MainFile(), "[PROFILE]\nname=Pump \xC3\xA4\n[S]\nk=v\n");
    // Opening is enough to rewrite the file as UTF-16 with its mark. The content stays the same,
    // down to the bare LF line ends.
    Store().Open(MainFile(), ProfilesDir());
    EXPECT_EQ(Store().profileName, "Pump \xC3\xA4");
    EXPECT_EQ(ReadFile(MainFile()).substr(0, 2), kMark);
    EXPECT_EQ(file_text(MainFile()), "[PROFILE]\nname=Pump \xC3\xA4\n[S]\nk=v\n");
}

TEST_F(SettingsTest, MainFileThatCannotBePreparedLeavesTheStoreWithoutFiles) {
    // The folder is missing and Open does not create it. Both paths are then cleared, so reads
    // give the caller's default, SaveAll leaves no file, and profile paths come out empty.
    Store().Open(dir.File("missing/QR7.cfg"), ProfilesDir());
    EXPECT_EQ(Store().mainFile, "");
    EXPECT_EQ(Store().profilesDir, "");
    EXPECT_EQ(Store().ReadInt("S", "k", 3), 3);
    Store().SaveAll();
    EXPECT_FALSE(fs::exists(dir.File("missing")));
    EXPECT_EQ(Store().ProfilePath("a"), "");
}

TEST_F(SettingsTest, ProfilePathOnlyForSafeNames) {
    Store().Open(MainFile(), ProfilesDir());
    EXPECT_EQ(Store().ProfilePath("Pump"), ProfilesDir() + "/Pump.cfg");
    // Covers the empty name, the parent folder, both kinds of slash and a control character. Each
    // gives an empty path instead of a cleaned-up name.
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "a\nb"})
        EXPECT_EQ(Store().ProfilePath(bad), "") << bad;
}

TEST_F(SettingsTest, LoadFromFileKeepsWritingToTheMainFile) {
    WriteFile(dir.File("scriptEx.cfg"), "[LOG]\nlog data=on\n");
    Store().Open(MainFile(), ProfilesDir());
    // The other file is only a source for this one load; currentFile is the main file again
    // afterwards, and the write below goes there.
    Store().LoadFromFile(dir.File("scriptEx.cfg"), false);
    EXPECT_TRUE(ModuleSettings::Global().log.logData);
    EXPECT_EQ(Store().currentFile, MainFile());
    Store().WriteString("S", "k", "v");
    Store().Flush();
    EXPECT_NE(file_text(MainFile()).find("[S]"), std::string::npos);
    EXPECT_EQ(file_text(dir.File("scriptEx.cfg")).find("[S]"), std::string::npos);
    // A missing file loads nothing.
    ModuleSettings::Global().log.logData = false;
    // Even with defaults asked for, a missing file must leave the settings in memory as they are.
    Store().LoadFromFile(dir.File("none.cfg"), true);
    EXPECT_FALSE(ModuleSettings::Global().log.logData);
}

TEST_F(SettingsTest, ImportMergesWritesAndLoads) {
    WriteFile(MainFile(), "[globals]\nlanguage=DEU\nunits type=0\n");
    WriteFile(dir.File("hw.ini"), "[globals]\nunits type=1\n[X]\nnew=1\n");
    Store().Open(MainFile(), ProfilesDir());
    // Where both files have a key, the imported one wins: units type goes from 0 to 1. The
    // language exists only in the main file and stays. Import also fills the globals, so no
    // separate load is needed here.
    Store().Import(dir.File("hw.ini"));
    EXPECT_EQ(InstrumentGlobals::Global().unitsType, 1);
    EXPECT_EQ(InstrumentGlobals::Global().language, "DEU");
    // A separate Config reads the file again, which shows that the merge reached the disk and not
    // only the store's memory.
    Tools::Config saved(MainFile());
    EXPECT_EQ(saved.GetValue("X", "new", ""), "1");
    EXPECT_EQ(saved.GetValue("globals", "units type", ""), "1");
}

TEST_F(SettingsTest, ReloadSeesAReplacedFile) {
    Store().Open(MainFile(), ProfilesDir());
    // Reading once before the file is replaced shows that the later value comes from the reload.
    EXPECT_EQ(Store().ReadString("S", "k", "none"), "none");
    WriteFile(MainFile(), kMark + utf16("[S]\r\nk=copied\r\n"));
    // The reload depends on the modification time. Two writes in quick succession could carry the
    // same stamp, so the time is moved forward by five seconds.
    fs::last_write_time(MainFile(), fs::last_write_time(MainFile()) + std::chrono::seconds(5));
    Store().ReloadIfModified();
    EXPECT_EQ(Store().ReadString("S", "k", "none"), "copied");
}

TEST_F(SettingsTest, KeysOfASectionInTheFilesOrder) {
    Store().Open(MainFile(), ProfilesDir());
    EXPECT_TRUE(Store().ReadKeys("S").empty());
    WriteFile(MainFile(), "[S]\r\nb=1\r\na [Hz]=2\r\n[T]\r\nc=3\r\n[S]\r\nd=\r\n");
    Store().Open(MainFile(), ProfilesDir());
    // The two [S] blocks count as one section, and a key with an empty value is listed too.
    // Section names are case-sensitive, so "s" finds nothing.
    EXPECT_EQ(Store().ReadKeys("S"), (std::vector<std::string>{"b", "a [Hz]", "d"}));
    EXPECT_EQ(Store().ReadKeys("T"), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(Store().ReadKeys("s").empty());
    Store().WriteString("T", "e", "4");
    // A new key goes to the end of its section and is listed before any flush.
    EXPECT_EQ(Store().ReadKeys("T"), (std::vector<std::string>{"c", "e"}));
}

// ---- profiles ----

TEST_F(SettingsTest, SaveProfileAsCreatesTheProfileFile) {
    // The store does not create the profile folder; without it, SaveProfileAs would write nothing.
    fs::create_directories(ProfilesDir());
    Store().Open(MainFile(), ProfilesDir());
    InstrumentGlobals::Global().language = "FRA";
    EXPECT_TRUE(Store().SaveProfileAs("Pump 1"));
    const std::string profile = ProfilesDir() + "/Pump 1.cfg";
    ASSERT_TRUE(fs::exists(profile));
    EXPECT_EQ(ReadFile(profile).substr(0, 2), kMark);
    Tools::Config saved(profile);
    EXPECT_EQ(saved.GetValue("globals", "language", ""), "FRA");
    // A setting the test never touched is there as well: the profile gets the settings as a whole,
    // not only the changed ones.
    EXPECT_EQ(saved.GetValue("SPEC EVALUATION", "num harms", ""), "5");
    EXPECT_EQ(Store().currentFile, MainFile());
    // The store still writes to the main file.
    Store().WriteString("S", "k", "v");
    Store().Flush();
    // The key written after the save must be missing here, or the store would still be writing to
    // the profile.
    EXPECT_EQ(Tools::Config(profile).GetValue("S", "k", "none"), "none");
}

TEST_F(SettingsTest, SwitchProfileGivesMissingKeysTheirDefaults) {
    fs::create_directories(ProfilesDir());
    WriteFile(ProfilesDir() + "/Fan.cfg", "[globals]\nlanguage=ITA\n");
    WriteFile(MainFile(), "[globals]\nlanguage=DEU\ncascade spectra=7\n");
    Store().Open(MainFile(), ProfilesDir());
    Store().LoadAll(true);
    EXPECT_EQ(InstrumentGlobals::Global().cascadeSpectra, 7);

    // The profile has no cascade spectra, so the switch must give the default 32 and not carry
    // over the 7 from the main file. The resulting values are then written to the main file
    // together with the profile's name.
    EXPECT_TRUE(Store().SwitchProfile("Fan"));
    EXPECT_EQ(InstrumentGlobals::Global().language, "ITA");
    EXPECT_EQ(InstrumentGlobals::Global().cascadeSpectra, 32);
    EXPECT_EQ(Store().profileName, "Fan");
    EXPECT_EQ(Store().currentFile, MainFile());
    Tools::Config main(MainFile());
    EXPECT_EQ(main.GetValue("PROFILE", "name", ""), "Fan");
    EXPECT_EQ(main.GetValue("globals", "language", ""), "ITA");
    EXPECT_EQ(main.GetValue("globals", "cascade spectra", ""), "32");
    // The profile file itself is not written.
    EXPECT_EQ(Tools::Config(ProfilesDir() + "/Fan.cfg").GetValue("globals", "cascade spectra", "none"), "none");
}

TEST_F(SettingsTest, SwitchWithoutANameReturnsToDefaults) {
    WriteFile(MainFile(), "[globals]\nlanguage=DEU\n");
    Store().Open(MainFile(), ProfilesDir());
    Store().LoadAll(true);
    // An empty name is a valid request here and answers true, whereas SaveProfileAs refuses it.
    // The default language also replaces DEU in the main file.
    EXPECT_TRUE(Store().SwitchProfile(""));
    EXPECT_EQ(InstrumentGlobals::Global().language, "ENG");
    EXPECT_EQ(Tools::Config(MainFile()).GetValue("globals", "language", ""), "ENG");
}

TEST_F(SettingsTest, UnsafeProfileNamesTouchNoFile) {
    fs::create_directories(ProfilesDir());
    Store().Open(MainFile(), ProfilesDir());
    // Writes out anything pending first, so that a later difference from the snapshot could only
    // come from the refused calls.
    Store().Flush();
    const std::string before = ReadFile(MainFile());
    // The explicit length 3 keeps the NUL inside the string. Built from the literal alone, it
    // would end there and become the acceptable name "a".
    const std::string bads[] = {"../QR7", "..", "sub/x", std::string("a\0b", 3), "tab\there"};
    for (const std::string& bad : bads) {
        EXPECT_FALSE(Store().SwitchProfile(bad)) << bad;
        EXPECT_FALSE(Store().SaveProfileAs(bad)) << bad;
    }
    EXPECT_EQ(ReadFile(MainFile()), before);
    EXPECT_TRUE(fs::is_empty(ProfilesDir()));
    EXPECT_FALSE(fs::exists(dir.File("QR7.cfg.cfg")));
    EXPECT_EQ(Store().profileName, "");

    // A profile name read from the main file is checked the same way.
    WriteFile(MainFile(), "[PROFILE]\nname=../../escape\n");
    Store().Open(MainFile(), ProfilesDir());
    // Open accepts the file whatever its name entry says; the check comes when a profile path is
    // built from it, and SaveProfile then answers false.
    EXPECT_FALSE(Store().SaveProfile());
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.cfg"));
    // With no profile name there is no file to save to, so this is refused like a bad name.
    Store().SetProfileName("");
    EXPECT_FALSE(Store().SaveProfile());
    EXPECT_FALSE(Store().SaveProfileAs(""));
}

TEST_F(SettingsTest, SaveProfileWritesTheNamedProfile) {
    fs::create_directories(ProfilesDir());
    Store().Open(MainFile(), ProfilesDir());
    Store().SetProfileName("Day");
    // SaveProfile takes its target from the name set just before; neither call switches the
    // settings or loads a file.
    EXPECT_TRUE(Store().SaveProfile());
    EXPECT_TRUE(fs::exists(ProfilesDir() + "/Day.cfg"));
    // A profile folder that is missing skips the writing but still answers true.
    Store().profilesDir = dir.File("gone");
    EXPECT_TRUE(Store().SaveProfileAs("Night"));
    EXPECT_FALSE(fs::exists(dir.File("gone")));
    EXPECT_EQ(Store().currentFile, MainFile());
}

} // namespace
