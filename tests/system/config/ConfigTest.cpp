/*
 * Runs Config against real files in a temporary folder and checks the bytes on disk, the text held
 * in memory and the changed flag that ties the two together. A file in one of several encodings is
 * parsed into ordered sections and keys, lookups and setters work on those, and Save writes them
 * back as UTF-16 through a work copy named with ".tmp". The destructor saves pending changes as
 * well, so an inner block marks the point where a file is written before it is read again. The
 * last test kills child processes during a save to show that the file stays whole.
 */
#include "system/config/Config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/system/config/ConfigFileTest.h"

using LogCapture = testsupport::AppLogCapture;
using namespace configtest;
namespace fs = std::filesystem;

namespace {

// Moves the file's last-write time by whole seconds, so that the change check
// sees it whatever the file system's time resolution.
void shift_mtime(const std::string& path, int seconds) {
    // Adds to the time the file has now, so it has to come after the write, which would set a
    // fresh time of its own.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// settings.ini in it.
class ConfigFile : public ConfigFileTest {};

TEST_F(ConfigFile, SavedFileHasTheExactBytes) {
    Config config(Path());
    config.SetValue("General", "Name", "Ab");
    config.SetValue("General", "Empty", "");
    // A section added without keys is still written, as a bare header line.
    config.GetOrAddSection("Blank");
    config.SetValue("Zz", "k", "\xC3\xA4");
    ASSERT_TRUE(config.IsChanged());
    ASSERT_TRUE(config.Save());
    EXPECT_FALSE(config.IsChanged());
    // The value is U+00E4, which is C3 A4 in UTF-8 and E4 00 in UTF-16 with the low byte first.
    // The length of 2 is needed because the string would otherwise end before the zero byte.
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[General]\r\nName=Ab\r\nEmpty=\r\n[Blank]\r\n[Zz]\r\nk=") +
                                    std::string("\xE4\x00", 2) + utf16("\r\n"));
    // A finished save leaves no work copy behind.
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ParseCase {
    const char* name;
    const char* file;
    const char* saved; // what Save would write, before the UTF-16 encoding
};

class ConfigParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParse, ReadsLikeTheReferenceGrammar) {
    TempDir dir;
    WriteFile(dir.File("p.ini"), GetParam().file);
    const Config config(dir.File("p.ini"));
    EXPECT_EQ(config.ToText(), GetParam().saved);
    // Reading never counts as a change, even where lines were dropped or duplicates merged. A
    // Config that was only read therefore does not rewrite the user's file when it is destroyed.
    EXPECT_FALSE(config.IsChanged());
}

// The first equals sign splits a line and outer blanks go, so "  key  =  a = b  " becomes "key=a =
// b". Lines with no key or no equals sign are dropped, while ";c=1" is kept as an ordinary key. A
// repeated key takes the last value but keeps its first place: k=1, j=2, k=3 gives k=3, j=2. A
// header with no keys under it leaves no section when read, unlike one added in memory. A carriage
// return inside a line reads as a blank, so "a\rb" and "a b" are one key.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ConfigParse,
    ::testing::Values(
        ParseCase{"HeaderBlanksTrimmed", "[ Sec ]\nk=v", "[Sec]\r\nk=v\r\n"},
        ParseCase{"HeaderUpToLastBracket", "[a]b]\nk=v", "[a]b]\r\nk=v\r\n"},
        ParseCase{"HeaderMayHoldEquals", "[a=b]\nk=v", "[a=b]\r\nk=v\r\n"},
        ParseCase{"EmptyHeaderOpensNothing", "[]\nk=v\n[ ]\nx=y", ""},
        ParseCase{"KeyLines", "[S]\n  key  =  a = b  \n=v\nend=\nno equals\n;c=1\n; comment",
                  "[S]\r\nkey=a = b\r\nend=\r\n;c=1\r\n"},
        ParseCase{"KeyBeforeFirstHeaderIgnored", "k=before\n[S]\nk=v", "[S]\r\nk=v\r\n"},
        ParseCase{"DuplicatesMerge", "[S]\nk=1\nj=2\nk=3\n[T]\nx=1\n[S]\nl=4",
                  "[S]\r\nk=3\r\nj=2\r\nl=4\r\n[T]\r\nx=1\r\n"},
        ParseCase{"NamesAreCaseSensitive", "[S]\nk=1\n[s]\nK=2", "[S]\r\nk=1\r\n[s]\r\nK=2\r\n"},
        ParseCase{"HeaderAloneIsNoSection", "[S]\n[T]\nk=1", "[T]\r\nk=1\r\n"},
        ParseCase{"Utf8MarkBeforeFirstHeader", "\xEF\xBB\xBF[S]\nk=v", "[S]\r\nk=v\r\n"},
        ParseCase{"CarriageReturnInALineIsABlank", "[S\rT]\na\rb=1\na b=2\nk=x\ry\r\r\n",
                  "[S T]\r\na b=2\r\nk=x y\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFile, EveryEncodingReadsTheSameAndIsWrittenBackAsUtf16) {
    const std::string expected = "\xC3\xA4\xE2\x82\xAC"; // "ä€"
    // The Cp1252 bytes E4 80 are not valid UTF-8, which is what tells that file apart, as it has
    // no mark. The euro sign is U+20AC, so it is AC 20 in little-endian and 20 AC in big-endian
    // order.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"Utf8CrLf", "[S]\r\nk = \xC3\xA4\xE2\x82\xAC\r\n"},
        {"Utf8Lf", "[S]\nk=\xC3\xA4\xE2\x82\xAC\n"},
        {"Cp1252", "[S]\r\nk=\xE4\x80\r\n"},
        {"Utf16Le", kMark + utf16("[S]\r\nk=") + std::string("\xE4\x00\xAC\x20", 4) + utf16("\r\n")},
        {"Utf16Be", "\xFE\xFF" + utf16("[S]\r\nk=", true) + std::string("\x00\xE4\x20\xAC", 4) + utf16("\r\n", true)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFile(Path(), bytes);
        {
            Config config(Path());
            EXPECT_EQ(config.GetValue("S", "k", "-"), expected);
            // Gives the destructor something to save. Without a change the file would stay in the
            // encoding it came in.
            config.SetValue("S", "n", "1");
        }
        EXPECT_EQ(ReadFile(Path()),
                  kMark + utf16("[S]\r\nk=") + std::string("\xE4\x00\xAC\x20", 4) + utf16("\r\nn=1\r\n"));
    }
}

TEST_F(ConfigFile, AZeroByteDamagesOnlyItsOwnLine) {
    // The length counts all 28 bytes, including the zero inside the third line; without it the
    // string would end after "b".
    const std::string text("[S]\na=1\nb\0x=2\nc=3\nno equals\n", 28);
    for (const std::string& bytes : {text, kMark + utf16(text)}) {
        WriteFile(Path(), bytes);
        const Config config(Path());
        EXPECT_EQ(config.ToText(), "[S]\r\na=1\r\nc=3\r\n");
        // Lines are counted from 1, and the two lists stay apart: the line with the zero byte is
        // damaged, the one with no equals sign is unread. Both are missing from the text, while
        // "c=3" between them survives.
        EXPECT_EQ(config.DamagedLines(), std::vector<int32_t>{3});
        EXPECT_EQ(config.UnreadLines(), std::vector<int32_t>{5});
    }
}

TEST_F(ConfigFile, SaveKeepsTheReplacedFileAsTheBackupWhenAsked) {
    const std::string backup = Path() + ".backup";
    WriteFile(Path(), "[S]\nk=1\n");
    {
        Config plain(Path());
        plain.SetValue("S", "k", "2");
        ASSERT_TRUE(plain.Save());
    }
    // No backup is made until KeepBackupAs has named one.
    EXPECT_FALSE(fs::exists(backup));
    const std::string before = ReadFile(Path());
    Config config(Path());
    EXPECT_FALSE(config.LoadFoundDamage());
    config.KeepBackupAs(backup);
    config.SetValue("S", "k", "3");
    ASSERT_TRUE(config.Save());
    // The backup holds the exact bytes of the file that was replaced, not a fresh rendering of the
    // old values.
    EXPECT_EQ(ReadFile(backup), before);
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=3\r\n"));
    EXPECT_FALSE(fs::exists(backup + ".tmp"));
    // Each save moves the backup on by one.
    config.SetValue("S", "k", "4");
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadFile(backup), kMark + utf16("[S]\r\nk=3\r\n"));
    // A file with lines no writer makes is damaged; a sound one with
    // comments and blank lines is not.
    WriteFile(Path(), "; note\n\n[S]\nk=1\n");
    // The temporary Config ends with the statement and has no changes, so it does not write the
    // file.
    EXPECT_FALSE(Config(Path()).LoadFoundDamage());
    for (const std::string& bytes : {std::string("[S]\nk=1\nno equals\n"), std::string("[S]\nk=\0\n", 9)}) {
        WriteFile(Path(), bytes);
        EXPECT_TRUE(Config(Path()).LoadFoundDamage());
    }
}

TEST_F(ConfigFile, ValuesRoundTrip) {
    // Values may hold equals signs, doubled blanks or brackets, because only the first equals sign
    // of a line counts and a header has to start its line. The literal "\xC3\x9C" "ber" is in two
    // parts because the hex escape would otherwise take in the b and the e.
    const std::vector<std::tuple<std::string, std::string, std::string>> values = {
        {"Main", "Path", "C:\\Data\\x.dat"},
        {"Main", "Equation", "a = b = c"},
        {"Main", "Inner blanks", "x  y"},
        {"Main", "Empty", ""},
        {"Other", "Brackets", "[not a header]"},
        {"Other", "Unicode", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"\xC3\x9C" "ber", ";semicolon", "v"},
    };
    {
        Config config(Path());
        for (const auto& [section, key, value] : values) config.SetValue(section, key, value);
    }
    const Config reread(Path());
    for (const auto& [section, key, value] : values) EXPECT_EQ(reread.GetValue(section, key), value) << key;
    ASSERT_EQ(reread.Sections().size(), 3u);
    // Sections keep the order in which they were first set.
    EXPECT_EQ(reread.Sections()[0].name, "Main");
    EXPECT_EQ(reread.Sections()[2].name, "\xC3\x9C" "ber");
}

TEST_F(ConfigFile, MissingSectionsAndKeysKeepThePreviousText) {
    WriteFile(Path(), "[S]\nk=v\nempty=\n");
    Config config(Path());
    const std::string before = config.ToText();

    std::string text = "previous";
    config.SetSection("Missing");
    // GetString writes to text only when the key is found. Both a missing section and a missing
    // key leave it alone, but a key with an empty value does overwrite it.
    config.GetString("k", text);
    EXPECT_EQ(text, "previous");
    config.SetSection("S");
    config.GetString("absent", text);
    EXPECT_EQ(text, "previous");
    config.GetString("empty", text);
    EXPECT_EQ(text, "");
    config.GetString("k", text);
    EXPECT_EQ(text, "v");

    EXPECT_EQ(config.GetValue("S", "absent", "dflt"), "dflt");
    EXPECT_EQ(config.GetValue("Missing", "k", "dflt"), "dflt");
    // Without a fallback argument, a missing section or key is an exception instead of an empty
    // string.
    EXPECT_THROW(config.GetValue("S", "absent"), std::out_of_range);
    EXPECT_THROW(config.GetValue("Missing", "k"), std::out_of_range);
    EXPECT_EQ(config.ToText(), before); // lookups add nothing
    EXPECT_FALSE(config.IsChanged());
}

TEST_F(ConfigFile, SetStringMarksChangedOnlyWhenTheTextDiffers) {
    const std::string original = "[S]\nk=v\n";
    WriteFile(Path(), original);
    Config config(Path());
    config.SetSection("S");

    config.SetString("k", "v");
    EXPECT_FALSE(config.IsChanged());
    config.SetString("new", ""); // added with an empty value, nothing differs
    EXPECT_FALSE(config.IsChanged());
    EXPECT_EQ(config.GetValue("S", "new", "-"), "");
    // Save reports success when there is nothing to write.
    EXPECT_TRUE(config.Save());
    EXPECT_EQ(ReadFile(Path()), original); // nothing written

    config.SetString("k", "V"); // compared exactly, case included
    EXPECT_TRUE(config.IsChanged());
    EXPECT_TRUE(config.Save());
    EXPECT_FALSE(config.IsChanged());
    // The empty key added earlier was kept in memory, so it goes out with the first real change.
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=V\r\nnew=\r\n"));
}

TEST_F(ConfigFile, LineBreaksNeverSplitAValue) {
    LogCapture log;
    Config config(Path());
    // The pair "\r\n" becomes one blank, as does a lone "\n" or "\r", which gives "a b c d".
    config.SetValue("S", "k", "a\r\nb\nc\rd");
    // Keys are cleaned in the same way as values, and a zero byte is replaced by a blank too. The
    // length of 3 carries that byte into the string.
    config.SetValue("S", "two\nlines", std::string("x\0y", 3));
    EXPECT_EQ(config.GetValue("S", "k", "-"), "a b c d");
    EXPECT_EQ(config.GetValue("S", "two lines", "-"), "x y");
    EXPECT_TRUE(log.Contains("line break replaced"));
    ASSERT_TRUE(config.Save());

    // The same text again is no change.
    config.SetValue("S", "k", "a\r\nb\nc\rd");
    // The new text is compared after cleaning. Compared raw, it would differ from "a b c d" each
    // time and cause a needless save.
    EXPECT_FALSE(config.IsChanged());

    // A value put in through the reference is cleaned while saving.
    config.GetOrAddSection("S").GetOrAddKey("direct") = "p\nq";
    // Assigning through the reference passes by the comparison in SetValue, so the flag must be
    // set by hand or Save would find nothing to do.
    config.MarkChanged();
    // Drops the earlier messages, so the one checked below can only come from this save.
    log.Clear();
    ASSERT_TRUE(config.Save());
    EXPECT_TRUE(log.Contains("while saving"));

    const Config reread(Path());
    EXPECT_EQ(reread.ToText(), "[S]\r\nk=a b c d\r\ntwo lines=x y\r\ndirect=p q\r\n");
}

TEST_F(ConfigFile, ReloadIfModifiedTakesTheFileAndForgetsPendingChanges) {
    WriteFile(Path(), "[S]\nk=1\ngone=1\n");
    Config config(Path());
    const plat::FileTime firstSeen = config.FileTime();
    EXPECT_NE(firstSeen, 0);

    config.ReloadIfModified(); // same time: nothing happens
    config.SetValue("S", "k", "mine");
    config.SetValue("S", "local", "x");
    config.ReloadIfModified();
    // With the file time unchanged, a reload leaves pending edits and the changed flag as they
    // were.
    EXPECT_EQ(config.GetValue("S", "k", "-"), "mine");
    EXPECT_TRUE(config.IsChanged());

    WriteFile(Path(), "[S]\nk=2\n");
    shift_mtime(Path(), 10);
    config.ReloadIfModified();
    EXPECT_EQ(config.GetValue("S", "k", "-"), "2");
    // A reload merges into what is in memory: keys in the file overwrite, and keys absent from it
    // stay.
    EXPECT_EQ(config.GetValue("S", "gone", "-"), "1"); // deleted from the file, kept in memory
    EXPECT_EQ(config.GetValue("S", "local", "-"), "x");
    // "local" is still in memory but no longer counts as pending, so it is not written until
    // something else changes.
    EXPECT_FALSE(config.IsChanged());
    EXPECT_NE(config.FileTime(), firstSeen);

    // New content under the same (whole-second) time is not noticed.
    const auto seen = fs::last_write_time(Path());
    WriteFile(Path(), "[S]\nk=3\n");
    // Puts back the time Config already knows. The check looks at the time alone, so "k=3" goes
    // unseen and the value stays 2.
    fs::last_write_time(Path(), seen);
    config.ReloadIfModified();
    EXPECT_EQ(config.GetValue("S", "k", "-"), "2");
}

TEST_F(ConfigFile, MissingFileGivesEmptyConfigAndNoFile) {
    {
        Config config(Path());
        EXPECT_TRUE(config.Sections().empty());
        EXPECT_FALSE(config.IsChanged());
    }
    // Destroying a Config without changes must not create the file.
    EXPECT_FALSE(fs::exists(Path()));
    {
        Config config(Path());
        config.SetValue("S", "k", "v");
    } // the destructor saves
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=v\r\n"));
}

TEST_F(ConfigFile, ImportMergesAndWritesAtOnce) {
    WriteFile(Path(), "[S]\nk=v\nmine=1\n");
    WriteFile(dir.File("other.ini"), "[T]\na=1\n[S]\nk=other\n");
    Config config(Path());
    config.Import(dir.File("other.ini"));
    EXPECT_FALSE(config.IsChanged());
    // The imported value wins for k, "mine" stays, and [T] comes after [S] although it was first
    // in the imported file, because [S] was already there.
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=other\r\nmine=1\r\n[T]\r\na=1\r\n"));
}

// A parameter as the settings store hands it over.
struct FakeParam {
    std::string key, text, defaultText;
    // Counts the SetDefault calls, so a test can see a reset even if a later load covers it up.
    int resets = 0;
    std::string GetKey() const { return key; }
    std::string GetStoredText() const { return text; }
    void SetStoredText(const std::string& stored) { text = stored; }
    void SetDefault() {
        text = defaultText;
        ++resets;
    }
};

TEST_F(ConfigFile, ParameterListsLoadAndSaveInTheCurrentSection) {
    WriteFile(Path(), "[P]\na=1\nb=\n[Q]\nc=9\n");
    // Names three of the four fields; resets is then zero.
    auto make = [](const char* key) { return std::make_shared<FakeParam>(FakeParam{key, "cur", "def"}); };
    std::vector<std::shared_ptr<FakeParam>> params{make("a"), make("b"), make("c")};
    Config config(Path());
    config.SetSection("P");

    config.LoadParams(params, false);
    EXPECT_EQ(params[0]->text, "1");
    EXPECT_EQ(params[1]->text, "cur");
    // "c" exists only under [Q]. The search stays in the current section, so here it counts as
    // missing.
    EXPECT_EQ(params[2]->text, "cur");

    config.LoadParams(params, true);
    EXPECT_EQ(params[1]->text, "def");
    EXPECT_EQ(params[2]->text, "def");
    // A key with a value is loaded directly, not first reset and then overwritten.
    EXPECT_EQ(params[0]->resets, 0);

    params[1]->text = "";
    params[2]->text = "";
    config.SaveParams(params); // "a" unchanged, "b" empty as stored, "c" added empty
    EXPECT_FALSE(config.IsChanged());
    params[2]->text = "3";
    config.SaveParams(params);
    EXPECT_TRUE(config.IsChanged());
    // The new key goes into [P], and the key of the same name in [Q] keeps its 9.
    EXPECT_EQ(config.ToText(), "[P]\r\na=1\r\nb=\r\nc=3\r\n[Q]\r\nc=9\r\n");
}

TEST_F(ConfigFile, FailedSaveLeavesTheOldFileAndTriesAgain) {
    LogCapture log;
    Config config(Path());
    config.SetValue("S", "k", "old");
    ASSERT_TRUE(config.Save());
    const std::string oldBytes = ReadFile(Path());

    // A folder of that name blocks the work copy whatever rights the test runs with, so the save
    // fails before it touches the real file.
    fs::create_directory(Path() + ".tmp"); // the work copy cannot be created
    config.SetValue("S", "k", "new");
    EXPECT_FALSE(config.Save());
    // The flag survives a failed save. That is what makes the next Save, or the destructor, try
    // again.
    EXPECT_TRUE(config.IsChanged());
    EXPECT_EQ(ReadFile(Path()), oldBytes);
    EXPECT_TRUE(log.Contains("error 26"));
    EXPECT_FALSE(config.Save());
    EXPECT_TRUE(fs::is_directory(Path() + ".tmp")); // what Save did not create, it leaves alone

    fs::remove(Path() + ".tmp");
    // The value was not set again: the retry writes the change still held in memory.
    EXPECT_TRUE(config.Save());
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=new\r\n"));
}

TEST_F(ConfigFile, StaleWorkCopyIsReplacedAndPermissionsKept) {
    WriteFile(Path(), "[S]\nk=v\n");
    // Only the owner may read or write. A newly created file that replaced this one would normally
    // get wider permissions unless Save carried these over.
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
    // A plain file left under the work name is replaced, unlike the folder in the test before,
    // which blocks the save.
    WriteFile(Path() + ".tmp", "left over from a crash");
    Config config(Path());
    EXPECT_EQ(config.GetValue("S", "k", "-"), "v");
    config.SetValue("S", "k", "w");
    ASSERT_TRUE(config.Save());
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nk=w\r\n"));
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigFile, KilledSaveLeavesEitherTheOldOrTheNewContent) {
    // 2 << 20 is 2,097,152 characters, about 4 MB as UTF-16, to make the save long enough to be
    // interrupted.
    const std::string big(2 << 20, 'n');
    std::string oldBytes, newBytes;
    {
        Config config(Path());
        config.SetValue("S", "k", "old");
    }
    oldBytes = ReadFile(Path());
    {
        Config config(dir.File("new.ini"));
        config.SetValue("S", "k", big);
    }
    // An undisturbed save of the same section and key elsewhere gives the exact bytes a finished
    // save must produce.
    newBytes = ReadFile(dir.File("new.ini"));

    // Each child is killed at a different point after its work copy appeared:
    // while writing, while committing, around the rename, or after it finished.
    for (const int delayUs : {0, 1000, 5000, 20000, 50000, 100000, 200000, 500000}) {
        SCOPED_TRACE(delayUs);
        WriteFile(Path(), oldBytes);
        // A child killed earlier may have left its work copy. If it stayed, the wait below would
        // end before the new child had begun to save.
        fs::remove(Path() + ".tmp");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Config config(Path());
            config.SetValue("S", "k", big);
            config.Save();
            // Leaves at once, without running the fixture's destructor, which would remove the
            // folder the parent still uses, or going on with the remaining tests in the child.
            _exit(0);
        }
        // The kill points count from the moment the save has begun.
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return fs::exists(Path() + ".tmp") || ReadFile(Path()) != oldBytes; }));
        usleep(delayUs);
        // The child may have finished by now. It stays a zombie until waitpid, so its number
        // cannot have passed to another process.
        kill(child, SIGKILL);
        int status = 0;
        // The file is read only once the child is known to be gone, so nothing can still be
        // writing it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = ReadFile(Path());
        // Prints the size only, as the content can run to megabytes.
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "file of " << now.size() << " bytes";
    }
}

} // namespace
