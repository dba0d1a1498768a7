/*
 * Checks file operations, the data disc lookup and unique naming against a real temporary folder.
 * Throwing functions report failures as UtilsError, whose first message describes the operation,
 * and several tests also check the log. The base fixture's prompt plays the user: it records
 * messages and decides how many retries are granted. The disc tests point a global folder setting
 * at a folder that exists, is missing, or appears during a retry.
 */
#include "system/utils/FilesAndPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

using namespace utils;
using testsupport::ReadFile;
using testsupport::WriteFile;

class FilesAndPathsTest : public utilstest::UtilsTest {
protected:
    // The disc folder is global, so it is reset here; otherwise later tests would inherit a path
    // into this test's temporary folder.
    void TearDown() override {
        k2200::set_instrument_disc_folder("");
        UtilsTest::TearDown();
    }
};

TEST_F(FilesAndPathsTest, MoveFileReplacesTheTarget) {
    WriteFile(temp.File("a"), "new");
    WriteFile(temp.File("b"), "old");
    // Both files exist beforehand, so only a replacing move leaves "new" in b and no a.
    MoveFile(temp.File("a"), temp.File("b"));
    EXPECT_FALSE(k2200::path_exists(temp.File("a")));
    EXPECT_EQ(ReadFile(temp.File("b")), "new");
}

TEST_F(FilesAndPathsTest, MoveFileFailureNamesBothPaths) {
    const std::string from = temp.File("missing");
    const std::string to = temp.File("b");
    try {
        MoveFile(from, to);
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while moving file (" + from + ", " + to + ")");
        // Message 0 names the operation and both paths; message 1 is the system's text for the
        // error code.
        ASSERT_EQ(e.Messages().size(), 2u);
        EXPECT_EQ(e.Messages()[1], std::strerror(ENOENT));
    }
    // The log puts context, error number in hex and system text on one line; 0x2 is ENOENT.
    EXPECT_EQ(LogLines().back(), "Error while moving file (" + from + ", " + to + ") / 0x2 / " +
                                     std::string(std::strerror(ENOENT)));
}

TEST_F(FilesAndPathsTest, CreateDirMakesParentsAndWrapsFailures) {
    CreateDir(temp.File("x/y/z"));
    EXPECT_TRUE(k2200::is_dir(temp.File("x/y/z")));
    EXPECT_NO_THROW(CreateDir(temp.File("x/y/z")));

    WriteFile(temp.File("file"), "");
    // A regular file cannot hold a folder, so this fails whatever rights the test runs with.
    const std::string path = temp.File("file/sub");
    try {
        CreateDir(path);
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while creating directory (" + path + ")");
        ASSERT_GE(e.Messages().size(), 2u);
    }
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    // The wrapping message is logged last, after at least one other line.
    EXPECT_EQ(lines.back(), "Error while creating directory (" + path + ")");
}

TEST_F(FilesAndPathsTest, DeletePathRemovesTreesButNotLinkTargets) {
    EXPECT_NO_THROW(DeletePath(temp.File("missing")));
    std::filesystem::create_directories(temp.Path() / "keep");
    WriteFile(temp.File("keep/precious"), "data");
    std::filesystem::create_directories(temp.Path() / "tree/sub");
    WriteFile(temp.File("tree/sub/f"), "x");
    // The link sits inside the tree but leads out of it. Deletion has to remove the link itself;
    // descending through it would destroy keep/precious.
    std::filesystem::create_directory_symlink(temp.Path() / "keep", temp.Path() / "tree/link");
    DeletePath(temp.File("tree"));
    EXPECT_FALSE(k2200::path_exists(temp.File("tree")));
    EXPECT_EQ(ReadFile(temp.File("keep/precious")), "data");
    // Neither the missing path nor the successful deletion leaves a log line.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(FilesAndPathsTest, CreationTimeOfAMissingFileThrows) {
    WriteFile(temp.File("f"), "x");
    EXPECT_NO_THROW(SetFileCreationToCurrentTime(temp.File("f")));
    const std::string path = temp.File("none");
    try {
        SetFileCreationToCurrentTime(path);
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "SetFileCreationToCurrentTime " + path + ": Error while opening file");
    }
}

TEST_F(FilesAndPathsTest, DataDiscPath) {
    std::filesystem::create_directories(temp.Path() / "disc");
    k2200::set_instrument_disc_folder(temp.File("disc"));
    std::string path = "images/a.png";
    GetDataDiscPath(path);
    EXPECT_EQ(path, temp.File("disc") + "/images/a.png");
    // The disc folder exists, so the user is not asked at all.
    EXPECT_EQ(prompt.retries, 0);
}

TEST_F(FilesAndPathsTest, DataDiscMissingAndUserGivesUp) {
    k2200::set_instrument_disc_folder(temp.File("no-disc"));
    std::string path = "images/a.png";
    try {
        GetDataDiscPath(path);
        FAIL();
    } catch (const UtilsError& e) {
        // The exception says QR8_DISC while the log below keeps QR7_DISC; ToNextGenerationName
        // makes the same replacement.
        EXPECT_EQ(e.GetFirstMessage(), "QR8_DISC not found");
    }
    // The argument is rewritten in place and emptied on failure, so a caller that catches the
    // error is not left with the relative path.
    EXPECT_EQ(path, "");
    EXPECT_EQ(prompt.retries, 1);
    EXPECT_EQ(LogLines().back(), "QR7_DISC not found");
}

TEST_F(FilesAndPathsTest, DataDiscAskingsAreCounted) {
    k2200::set_instrument_disc_folder(temp.File("never"));
    prompt.retriesAllowed = 2;
    EXPECT_EQ(WaitForDataDisc(), "");
    // Each asking passes its number, counted from 0. Two retries are granted, so asking number 2
    // is the one that is refused.
    EXPECT_EQ(prompt.passes, (std::vector<int>{0, 1, 2})) << "the third asking may give up";
}

TEST_F(FilesAndPathsTest, FoldersMadeWithAMessage) {
    EXPECT_TRUE(CreateDirWithMessage(temp.File("a/b/c"))) << "with its parents";
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(CreateDirWithMessage(temp.File("a"))) << "an existing folder";
    EXPECT_TRUE(prompt.shown.empty());
    testsupport::WriteFile(temp.File("file"), "x");
    // Unlike CreateDir, this variant reports a failure through the prompt and its result instead
    // of throwing.
    EXPECT_FALSE(CreateDirWithMessage(temp.File("file/sub")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Directory not created");
    EXPECT_EQ(prompt.shown[0].second.rfind(temp.File("file/sub") + "\n", 0), 0u) << prompt.shown[0].second;
    EXPECT_GT(prompt.shown[0].second.size(), temp.File("file/sub").size() + 1) << "the error's text follows";
}

TEST_F(FilesAndPathsTest, DataDiscFoundAfterARetry) {
    k2200::set_instrument_disc_folder(temp.File("later"));
    prompt.retriesAllowed = 1;
    // The folder appears only inside the retry callback: the first look fails and the one after
    // the retry succeeds.
    prompt.onRetry = [&] { std::filesystem::create_directories(temp.Path() / "later"); };
    std::string path = "x";
    GetDataDiscPath(path);
    EXPECT_EQ(path, temp.File("later") + "/x");
    EXPECT_EQ(prompt.retries, 1);
}

TEST(NextGenerationName, ReplacesEveryProductWord) {
    EXPECT_EQ(ToNextGenerationName("QR7_DISC on QR7"), "QR8_DISC on QR8");
    EXPECT_EQ(ToNextGenerationName("none"), "none");
}

// ---- unique names ----

class UniquePathTest : public utilstest::UtilsTest {
protected:
    // The name includes its extension, because a name counts as taken only together with that.
    void Take(const std::string& name) { WriteFile(temp.File(name), ""); }
    // GetUniquePathWithin rewrites its name argument. Taking it by value here lets each call start
    // from the original name and return the changed copy.
    std::string Unique(std::string name, const std::string& extension, int tries = kUniquePathTries) {
        GetUniquePathWithin(temp.Path().string(), name, extension, tries);
        return name;
    }
};

TEST_F(UniquePathTest, NumbersFollowTheTakenNames) {
    EXPECT_EQ(Unique("IMG", ".png"), "IMG");
    Take("IMG.png");
    EXPECT_EQ(Unique("IMG", ".png"), "IMG_(01)");
    Take("IMG_(01).png");
    EXPECT_EQ(Unique("IMG", ".png"), "IMG_(02)");
    for (int n = 2; n <= 99; ++n)
        Take(k2200::format("IMG_(%02d).png", n));
    // Two digits are a minimum width, not a limit, so 99 is followed by 100.
    EXPECT_EQ(Unique("IMG", ".png"), "IMG_(100)");
    // Another extension is another name.
    EXPECT_EQ(Unique("IMG", ".bmp"), "IMG");
}

TEST_F(UniquePathTest, StopsAtTheBound) {
    Take("r");
    Take("r_(01)");
    Take("r_(02)");
    // Three tries mean the suffixes 01 to 03 after the plain name; here the last one is still
    // free.
    EXPECT_EQ(Unique("r", "", 3), "r_(03)");
    Take("r_(03)");
    std::string name = "r";
    try {
        GetUniquePathWithin(temp.Path().string(), name, "", 3);
        FAIL();
    } catch (const UtilsError& e) {
        // The message holds the folder, the name, the empty extension between two spaces, and the
        // last path tried.
        const std::string text = "Error while geting unique path " + temp.Path().string() + " r  " + temp.File("r_(03)");
        EXPECT_EQ(e.GetFirstMessage(), text);
        EXPECT_EQ(LogLines().back(), text);
    }
    // A failed search leaves the caller's name as it was.
    EXPECT_EQ(name, "r");
}

TEST_F(UniquePathTest, LongNamesAreShortenedAtACharacterBoundary) {
    // 200 two-byte characters: 400 bytes.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "\xC3\xA4";
    const std::string first = Unique(longName, ".txt");
    // The 4 bytes are ".txt": name and extension together must fit in 255 bytes, the usual limit
    // for one Linux file name.
    EXPECT_LE(first.size() + 4, 255u);
    // Each character takes two bytes, so an odd size would mean that one was cut in half.
    EXPECT_EQ(first.size() % 2, 0u);
    Take(first + ".txt");
    const std::string second = Unique(longName, ".txt");
    EXPECT_LE(second.size() + 4, 255u);
    ASSERT_GE(second.size(), 5u);
    // The suffix counts towards the limit too, so the name is cut far enough to leave room for its
    // 5 bytes.
    EXPECT_EQ(second.substr(second.size() - 5), "_(01)");
    EXPECT_EQ((second.size() - 5) % 2, 0u);
    EXPECT_EQ(second.compare(0, 4, "\xC3\xA4\xC3\xA4"), 0);
}

TEST_F(UniquePathTest, UnsafeNamesAreRefused) {
    for (const char* bad : {"", "..", "a/b", "../x", "a\\b", "x\x01"}) {
        SCOPED_TRACE(bad);
        std::string name = bad;
        // Empty names, parent steps, both kinds of slash and control characters throw, and the
        // name stays unchanged.
        EXPECT_THROW(GetUniquePath(temp.Path().string(), name, ""), UtilsError);
        EXPECT_EQ(name, bad);
    }
    std::string name = "ok";
    // The extension is checked as well: joined to a valid name, this one would lead out of the
    // folder.
    EXPECT_THROW(GetUniquePath(temp.Path().string(), name, "/../x"), UtilsError);
}

TEST_F(FilesAndPathsTest, DataDiscSubFolders) {
    std::filesystem::create_directories(temp.Path() / "disc");
    k2200::set_instrument_disc_folder(temp.File("disc"));
    EXPECT_EQ(GetDataDiscSubDirCreated("wav"), temp.File("disc") + "/wav");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "disc" / "wav"));
    EXPECT_TRUE(CreateDataDiscSubDir("wav")) << "an existing folder is fine";
    EXPECT_EQ(GetDataDiscSubDirCreated("../out"), "") << "no single entry";
    EXPECT_TRUE(ExistsOnDataDisc("wav"));
    EXPECT_FALSE(ExistsOnDataDisc("csv"));
    // ".." does exist as a path, so the false comes from the check of the name.
    EXPECT_FALSE(ExistsOnDataDisc(".."));
    EXPECT_TRUE(IsFlashImportEnabled());
    k2200::set_instrument_disc_folder(temp.File("no-disc"));
    EXPECT_FALSE(ExistsOnDataDisc("wav"));
    // Without the disc both calls return false instead of throwing.
    EXPECT_FALSE(CreateDataDiscSubDir("wav"));
}
