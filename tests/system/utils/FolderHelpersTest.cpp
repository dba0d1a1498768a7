/*
 * Checks folder listing, size limits, cleanup, folder creation and text files on a real temporary
 * tree. FileFinder steps through the matching entries of one folder, while the other helpers
 * handle trees or single paths; creating, reading and writing report failures as UtilsError.
 * Several tests plant symbolic links that lead out of the tree or back into it, because scans and
 * deletions have to treat a link as an entry and not walk through it.
 */
#include "system/utils/FolderHelpers.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/files/FileSystem.h"
#include "system/utils/FileFinder.h"
#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

using namespace utils;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

class FolderHelpersTest : public utilstest::UtilsTest {
protected:
    void Dir(const std::string& name) { fs::create_directories(temp.Path() / name); }
    void File(const std::string& name, size_t bytes) { WriteFile(temp.File(name), std::string(bytes, 'x')); }
    std::string Root() const { return temp.Path().string(); }
};

TEST_F(FolderHelpersTest, FinderListsRealEntriesInNameOrder) {
    Dir("nothing");
    {
        // An empty folder gives no entry at all, not even "." or "..", so the finder starts out
        // invalid.
        FileFinder empty(temp.File("nothing"), "*");
        EXPECT_FALSE(empty.IsValid());
    }
    Dir("sub");
    File("b.txt", 3);
    File("a.TXT", 5);
    File("c.dat", 1);
    fs::create_symlink(temp.Path() / "sub", temp.Path() / "link");
    std::vector<std::string> names;
    // The constructor already stands on the first match, so validity is tested before the first
    // Next.
    for (FileFinder find(Root(), "*"); find.IsValid(); find.Next())
        names.push_back(find.GetName() + (find.IsDirectory() ? "/" : "") + ":" + std::to_string(find.GetSize()));
    // The link points to a folder but is listed as a plain entry of size 0, without the slash.
    // Folders report size 0 too.
    EXPECT_EQ(names, (std::vector<std::string>{"a.TXT:5", "b.txt:3", "c.dat:1", "link:0", "nothing/:0", "sub/:0"}));

    // Patterns ignore case, so "*.txt" finds a.TXT as well.
    FileFinder txt(Root(), "*.txt");
    ASSERT_TRUE(txt.IsValid());
    EXPECT_EQ(txt.GetName(), "a.TXT");
    EXPECT_EQ(txt.GetPath(), temp.File("a.TXT"));
    txt.Next();
    EXPECT_EQ(txt.GetName(), "b.txt");
    txt.Close();
    EXPECT_FALSE(txt.IsValid());

    // With one argument the last path component is the pattern and the rest is the folder.
    FileFinder single(temp.File("c.*"));
    ASSERT_TRUE(single.IsValid());
    EXPECT_EQ(single.GetPath(), temp.File("c.dat"));

    FileFinder missing(temp.File("nowhere"), "*");
    EXPECT_FALSE(missing.IsValid());
}

TEST_F(FolderHelpersTest, FolderSizeCountsRunningTotals) {
    const std::string top = temp.File("top");
    Dir("top/a");
    File("top/a/f1", 40);
    File("top/f2", 30);
    // The files hold 40 + 30 = 70 bytes, one short of the limit.
    EXPECT_FALSE(IsFolderSizeAtLeast(top, 71));
    EXPECT_TRUE(IsFolderSizeAtLeast(top, 0));
    // The third argument is a sum to start from: 30 + 70 reaches 100 but not 101.
    EXPECT_TRUE(IsFolderSizeAtLeast(top, 100, 30));
    EXPECT_FALSE(IsFolderSizeAtLeast(top, 101, 30));
    // The sub-folder's bytes count for the whole folder.
    EXPECT_TRUE(IsFolderSizeAtLeast(top, 70));
    // A missing folder gives false even for a limit of 0, which an existing folder meets.
    EXPECT_FALSE(IsFolderSizeAtLeast(temp.File("missing"), 0));
}

TEST_F(FolderHelpersTest, FolderSizeDoesNotFollowLinks) {
    Dir("big");
    File("big/huge", 1000);
    Dir("top");
    File("top/small", 10);
    fs::create_directory_symlink(temp.Path() / "big", temp.Path() / "top/to-big");
    fs::create_symlink(temp.Path() / "big/huge", temp.Path() / "top/to-huge");
    // Only the 10 bytes of small count. Following either link would add 1000 and reach the limit.
    EXPECT_FALSE(IsFolderSizeAtLeast(temp.File("top"), 11));
    // A link to its own folder would loop forever if it were followed.
    fs::create_directory_symlink(temp.Path() / "top", temp.Path() / "top/self");
    EXPECT_FALSE(IsFolderSizeAtLeast(temp.File("top"), 11));
}

TEST_F(FolderHelpersTest, RemoveEmptySubfolders) {
    const std::string top = temp.File("top");
    Dir("top/empty");
    Dir("top/nested/inner");
    Dir("top/zero");
    File("top/zero/nothing", 0);
    Dir("top/full");
    File("top/full/data", 4);
    Dir("outside");
    File("outside/data", 9);
    Dir("top/linked");
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "top/linked/l");
    File("top/own", 0);
    // Only direct subfolders without any entry go. A zero-byte file, an empty inner folder or a
    // link is enough to keep its parent, and files directly in top stay.
    RemoveEmptySubfolders(top);
    EXPECT_FALSE(fs::exists(temp.Path() / "top/empty"));
    EXPECT_TRUE(fs::exists(temp.Path() / "top/nested/inner"));   // holds an empty folder
    EXPECT_TRUE(fs::exists(temp.Path() / "top/zero/nothing"));
    EXPECT_TRUE(fs::exists(temp.Path() / "top/full/data"));
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "top/linked/l"));
    EXPECT_EQ(ReadFile(temp.File("outside/data")), std::string(9, 'x'));
    EXPECT_TRUE(fs::exists(temp.Path() / "top/own"));
}

TEST_F(FolderHelpersTest, PathExists) {
    File("f", 1);
    EXPECT_TRUE(PathExists(temp.File("f")));
    EXPECT_TRUE(PathExists(Root()));
    EXPECT_FALSE(PathExists(temp.File("g")));
    EXPECT_FALSE(PathExists(""));
    fs::create_symlink(temp.Path() / "gone", temp.Path() / "dangling");
    // The link's target is what counts, so a dangling link does not exist.
    EXPECT_FALSE(PathExists(temp.File("dangling")));
}

TEST_F(FolderHelpersTest, CreateDirectoryWithAndWithoutExisting) {
    const std::string path = temp.File("d");
    // The second argument tells whether a folder that already exists is acceptable.
    CreateDirectory(path, false);
    EXPECT_TRUE(k2200::is_dir(path));
    EXPECT_NO_THROW(CreateDirectory(path, true));
    try {
        CreateDirectory(path, false);
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.Messages(), (std::deque<std::string>{"Error while creating directory (" + path + ")",
                                                         std::strerror(EEXIST)}));
    }
    // 0x11 is 17, the Linux number of EEXIST.
    EXPECT_EQ(LogLines().back(), "Error while creating directory (" + path + ") / 0x11 / " +
                                     std::string(std::strerror(EEXIST)));
    // A file of that name is not an existing folder.
    File("plain", 1);
    EXPECT_THROW(CreateDirectory(temp.File("plain"), true), UtilsError);
    // CreateDirectory makes only the last component, so a missing parent fails even when existing
    // folders are allowed.
    EXPECT_THROW(CreateDirectory(temp.File("no/parent"), true), UtilsError);

    // This variant makes the whole chain and accepts a trailing slash. Its flag concerns the final
    // folder: parents that exist are no error here.
    CreateDirectoryWithParents(temp.File("p/q/r/"), false);
    EXPECT_TRUE(k2200::is_dir(temp.File("p/q/r")));
    EXPECT_NO_THROW(CreateDirectoryWithParents(temp.File("p/q/r"), true));
    EXPECT_THROW(CreateDirectoryWithParents(temp.File("p/q/r"), false), UtilsError);
    EXPECT_THROW(CreateDirectoryWithParents(temp.File("plain/sub"), true), UtilsError);
}

TEST_F(FolderHelpersTest, TextFilesTranslateLineEnds) {
    const std::string path = temp.File("t.txt");
    WriteTextFile(path, "one\ntwo\r\nthree");
    // Each LF gets a CR in front, whatever precedes it, so an existing "\r\n" turns into "\r\r\n".
    // Text that is to survive a round trip must therefore use bare LF.
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\r\nthree");
    WriteFile(path, "a\r\nb\rc\n\r");
    // Only the pair "\r\n" shrinks to LF; a lone CR and the reversed "\n\r" stay.
    EXPECT_EQ(ReadTextFile(path), "a\nb\rc\n\r");
    WriteTextFile(path, "");
    EXPECT_EQ(ReadTextFile(path), "");
}

TEST_F(FolderHelpersTest, TextFileFailures) {
    const std::string missing = temp.File("missing.txt");
    try {
        ReadTextFile(missing);
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while opening file (" + missing + ")");
    }
    try {
        // A folder can be opened for reading on Linux, but the read fails with EISDIR. That is why
        // the error names reading and not opening.
        ReadTextFile(Root());
        FAIL();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while reading file (" + Root() + ")");
        EXPECT_EQ(e.Messages().back(), std::strerror(EISDIR));
    }
    EXPECT_THROW(WriteTextFile(temp.File("no/such/dir.txt"), "x"), UtilsError);
    // This Linux device can be opened but refuses data with ENOSPC. Short text may stay in a
    // buffer until it is flushed, so a failure at that point has to be reported too.
    if (fs::exists("/dev/full")) {
        try {
            WriteTextFile("/dev/full", "data\n");
            FAIL();
        } catch (const UtilsError& e) {
            EXPECT_EQ(e.GetFirstMessage(), "Error while writing file (/dev/full)");
            EXPECT_EQ(e.Messages().back(), std::strerror(ENOSPC));
        }
    }
}

TEST(FolderHelperNames, BackupAndTemp) {
    // The suffix follows the extension, so the new name stays in the same folder as the original.
    EXPECT_EQ(BackupName("a/list.json"), "a/list.json.backup");
    EXPECT_EQ(TempName("a/list.json"), "a/list.json.tmp");
}

TEST_F(FolderHelpersTest, TemporaryRecordingsGoWholeAndNothingElse) {
    Dir("rec/2026_01_01/tmp");
    File("rec/2026_01_01/data", 4);
    Dir("rec/kept/data");
    Dir("rec/tmp/inner");            // named tmp, but holds no tmp entry
    Dir("rec/tmp2/tmp");
    File("rec/loose", 1);
    Dir("outside/tmp");
    File("outside/precious", 3);
    fs::create_symlink(temp.Path() / "outside", temp.Path() / "rec" / "link");
    // A subfolder counts as temporary when it directly contains an entry named tmp, and then it
    // goes with all its data. The folder outside has such an entry, so a followed link would cost
    // it its files.
    RemoveTemporaryRecordings(temp.File("rec"));
    EXPECT_FALSE(fs::exists(temp.Path() / "rec/2026_01_01")) << "the whole recording, not only its tmp folder";
    EXPECT_FALSE(fs::exists(temp.Path() / "rec/tmp2"));
    EXPECT_TRUE(fs::exists(temp.Path() / "rec/kept/data"));
    EXPECT_TRUE(fs::exists(temp.Path() / "rec/tmp/inner"));
    EXPECT_TRUE(fs::exists(temp.Path() / "rec/loose"));
    EXPECT_TRUE(fs::exists(temp.Path() / "outside/precious")) << "a link is not followed";
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "rec/link"));
    const std::vector<std::string> lines = LogLines();
    const std::string first = "Deleting tmp directory " + temp.File("rec/2026_01_01") + "...";
    // The start and the result are separate lines. They are searched for anywhere, as tmp2 is
    // deleted in the same run and the order is not pinned.
    EXPECT_NE(std::find(lines.begin(), lines.end(), first), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), first + "OK"), lines.end());
}
