/*
 * Runs the file and folder functions on real files in a temporary folder and reads the outcome
 * back from disk. Two styles of function are covered: those that return a bool and fill an
 * optional FsError, and those that return a result code. Setup mostly uses direct system calls, so
 * trees, links and sparse files do not depend on the functions being tested. Tests with links keep
 * a file outside the tree and check that it survives. A listener carries the progress counts out
 * of a copy and the request to cancel into it.
 */
#include "core/files/FileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/files/Disks.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using filestest::IsLink;
using filestest::RecordingListener;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Fixture whose helpers take names relative to the temporary folder. An ASSERT inside a helper
// ends only that helper, not the test that called it.
class FileSystem : public ::testing::Test {
protected:
    std::string P(const std::string& name) const { return tmp.File(name); }
    void Dir(const std::string& name) const { ASSERT_EQ(::mkdir(P(name).c_str(), 0777), 0) << name; }
    // The target is stored as given, so callers pass P(...) for an absolute one. Only the link's
    // own name is placed below the temporary folder.
    void Link(const std::string& target, const std::string& name) const {
        ASSERT_EQ(::symlink(target.c_str(), P(name).c_str()), 0);
    }
    // A tree: src/a.txt (3 bytes), src/sub/b.bin (5 bytes), src/sub/deep/ (empty)
    void MakeTree() const {
        // Parents come before children because mkdir makes one level at a time. The sizes add up
        // to 3 + 5 = 8 bytes, a total that many tests below rely on.
        Dir("src");
        Dir("src/sub");
        Dir("src/sub/deep");
        WriteFile(P("src/a.txt"), "abc");
        WriteFile(P("src/sub/b.bin"), "12345");
    }
    testsupport::TempDir tmp;
};

} // namespace

TEST_F(FileSystem, EnumeratorVisitsEveryEntryOnce) {
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        made.insert("f" + std::to_string(i));
        WriteFile(P("f" + std::to_string(i)), "x");
    }
    Dir("d");
    made.insert("d");
    // A multiset keeps duplicates. An entry visited twice would vanish in the set comparison below
    // but still raise the size.
    std::multiset<std::string> seen;
    DirEnumerator walk(tmp.Path().string());
    int dirs = 0;
    while (walk.Next()) {
        seen.insert(walk.Name());
        EXPECT_EQ(walk.Path(), P(walk.Name()));
        dirs += walk.IsDir() ? 1 : 0;
        EXPECT_NE(walk.IsDir(), walk.IsFile());
    }
    // Next returns false at the end and also on failure; Failed tells the two apart.
    EXPECT_FALSE(walk.Failed());
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), made);
    EXPECT_EQ(seen.size(), made.size());
    EXPECT_EQ(dirs, 1);

    DirEnumerator missing(P("nope"));
    EXPECT_FALSE(missing.Next());
    EXPECT_TRUE(missing.Failed());
    EXPECT_EQ(missing.Error(), ENOENT);
}

TEST_F(FileSystem, CopyDirCopiesTreeAndCountsBytes) {
    MakeTree();
    RecordingListener listener;
    listener.Reset(8);
    FsError report;
    ASSERT_TRUE(copy_dir(&report, P("src"), P("dst"), true, &listener));
    EXPECT_EQ(ReadFile(P("dst/a.txt")), "abc");
    EXPECT_EQ(ReadFile(P("dst/sub/b.bin")), "12345");
    EXPECT_TRUE(is_dir(P("dst/sub/deep")));
    EXPECT_EQ(listener.doneBytes, 8u);
    // The bytes of the file under way are counted apart from the finished ones, and are back at 0
    // when the copy ends.
    EXPECT_EQ(listener.currentFileBytes, 0u);
    EXPECT_GT(listener.calls, 0);

    // A target that exists already fails when the copy must create it.
    EXPECT_FALSE(copy_dir(&report, P("src"), P("dst"), true, nullptr));
    // The report names the inner function that failed, not copy_dir, which was called.
    EXPECT_EQ(report.function, "k2200::create_dir");
    EXPECT_EQ(report.error, static_cast<uint32_t>(EEXIST));
    EXPECT_EQ(copy_directory(P("src"), P("dst"), nullptr, nullptr), RC_EXISTS);  // files fail if they exist
}

TEST_F(FileSystem, CopyDirCancelledReturnsTrueWithPartialTree) {
    MakeTree();
    // With a.txt and sub, src now holds 22 entries at its top level.
    for (int i = 0; i < 20; ++i)
        WriteFile(P("src/f" + std::to_string(i)), "data");
    RecordingListener listener;
    listener.hook = [](RecordingListener& l) {
        if (l.doneBytes >= 12)  // after the third file
            l.Cancel();
    };
    // A cancel is no error here, so true does not mean that the tree is whole. The caller has to
    // ask the listener.
    ASSERT_TRUE(copy_dir(nullptr, P("src"), P("dst"), true, &listener));
    EXPECT_TRUE(listener.IsCancelled());
    std::vector<DirEntry> copied;
    list_dir(copied, P("dst"), "*");
    // A full copy would have all 22 top-level entries.
    EXPECT_LT(copied.size(), 22u);
}

TEST_F(FileSystem, RecursiveFunctionsNeverFollowLinks) {
    Dir("outside");
    WriteFile(P("outside/precious"), "keep me");
    MakeTree();
    Link(P("outside"), "src/dirlink");
    Link(P("outside/precious"), "src/filelink");
    // This target does not exist, so a function that followed the link would fail with ENOENT.
    Link(P("nowhere"), "src/dangling");

    // Sizes count links as 0 bytes, never what they point to.
    uint64_t size = 0;
    ASSERT_TRUE(sum_dir_size(nullptr, P("src"), size));
    EXPECT_EQ(size, 8u);
    EXPECT_TRUE(fits_file_size_limit(P("src")));

    // A copy copies the links as links.
    ASSERT_TRUE(copy_dir(nullptr, P("src"), P("dst"), true, nullptr));
    EXPECT_TRUE(IsLink(P("dst/dirlink")));
    EXPECT_TRUE(IsLink(P("dst/filelink")));
    EXPECT_TRUE(IsLink(P("dst/dangling")));
    // The file can be reached through the copied link, so its existence alone proves nothing. The
    // check fails only if dirlink had become a real folder with a copy inside.
    EXPECT_FALSE(path_exists(P("dst/dirlink/precious")) && !IsLink(P("dst/dirlink")));

    // Clearing and deleting remove the links themselves.
    ASSERT_TRUE(clear_dir(nullptr, P("dst"), nullptr));
    // The links must go as well, or the folder would not be empty.
    EXPECT_TRUE(is_empty_dir(P("dst")));
    ASSERT_TRUE(delete_dir(nullptr, P("src"), nullptr));
    EXPECT_FALSE(path_exists(P("src")));
    EXPECT_EQ(ReadFile(P("outside/precious")), "keep me");

    // A link given as the folder to delete goes by itself.
    Link(P("outside"), "top");
    EXPECT_EQ(remove_path(P("top"), nullptr), RC_OK);
    EXPECT_FALSE(path_exists(P("top")));
    EXPECT_EQ(ReadFile(P("outside/precious")), "keep me");
}

TEST_F(FileSystem, CopyRefusesSelfAndOwnSubtree) {
    MakeTree();
    FsError report;
    // An overwrite that truncates its target first would empty the source here, so the content is
    // checked as well.
    EXPECT_FALSE(copy_file(&report, P("src/a.txt"), P("src/a.txt"), false, nullptr));
    EXPECT_EQ(ReadFile(P("src/a.txt")), "abc");
    // A folder copied into its own subtree would meet its own copy while walking. The refusal
    // comes before the target folder is made.
    EXPECT_FALSE(copy_dir(&report, P("src"), P("src/sub/inner"), true, nullptr));
    EXPECT_EQ(report.function, "k2200::copy_dir");
    EXPECT_FALSE(path_exists(P("src/sub/inner")));
}

TEST_F(FileSystem, ClearDirExceptKeepsNamedEntry) {
    MakeTree();
    WriteFile(P("src/error.qr7"), "");
    RecordingListener listener;
    EXPECT_EQ(clear_directory_except(P("src"), "error.qr7", &listener, nullptr), RC_OK);
    std::vector<DirEntry> left;
    list_dir(left, P("src"), "*");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "error.qr7");
    // The kept file is empty and the deleted ones held 3 + 5 bytes.
    EXPECT_EQ(listener.doneBytes, 8u);
}

TEST_F(FileSystem, FailedPrimitiveFillsReport) {
    WriteFile(P("file"), "x");
    FsError report;
    // An existing folder is accepted, as the last check of this block shows, but a file of that
    // name is still an error.
    EXPECT_FALSE(create_dir_inoexist(&report, P("file")));
    EXPECT_EQ(report.error, static_cast<uint32_t>(EEXIST));
    EXPECT_EQ(report.function, "k2200::create_dir_inoexist");
    EXPECT_EQ(report.path, P("file"));
    EXPECT_GT(report.line, 0);
    EXPECT_FALSE(report.file.empty());
    EXPECT_TRUE(create_dir_inoexist(&report, tmp.Path().string()));

    EXPECT_FALSE(copy_file(&report, P("missing"), P("to"), true, nullptr));
    EXPECT_EQ(report.function, "k2200::copy_file");
    // A function with two paths reports both, joined by an arrow.
    EXPECT_EQ(report.path, P("missing") + " -> " + P("to"));
    EXPECT_EQ(report.error, static_cast<uint32_t>(ENOENT));

    // Without a report nothing is filled and nothing breaks.
    EXPECT_FALSE(delete_file(nullptr, P("missing")));
}

TEST_F(FileSystem, ResultCodesFromErrors) {
    WriteFile(P("a"), "1");
    WriteFile(P("b"), "2");
    EXPECT_EQ(copy_new_file(P("a"), P("b"), nullptr, nullptr), RC_EXISTS);
    // A missing parent folder gets a code of its own, apart from a target that is already there.
    EXPECT_EQ(copy_new_file(P("a"), P("no/such/dir/b"), nullptr, nullptr), RC_PATH_NOT_FOUND);
    // With false as the third argument an existing target is replaced.
    EXPECT_EQ(copy_file_to(P("a"), P("b"), false, nullptr, nullptr), RC_OK);
    EXPECT_EQ(ReadFile(P("b")), "1");
    EXPECT_EQ(create_new_file(P("b")), RC_EXISTS);
    // A name that ends in a dot is refused, though the file system itself would take it.
    EXPECT_EQ(create_new_file(P("c.")), RC_INVALID_NAME);
    EXPECT_EQ(create_new_file(P("c")), RC_OK);
    // Removing a missing file gives the general write error, while check_exists below reports a
    // missing path as not found.
    EXPECT_EQ(remove_file(P("missing"), nullptr), RC_WRITE);
    EXPECT_EQ(check_exists(P("c")), RC_OK);
    EXPECT_EQ(check_exists(P("missing")), RC_PATH_NOT_FOUND);
    // A full disk keeps its own code, whatever code is passed as the second argument.
    EXPECT_EQ(result_from_error(ENOSPC, RC_WRITE), RC_DISK_FULL);
}

TEST_F(FileSystem, CopyFileToReportsProgressAndKeepsTime) {
    // The file is large enough for the copy to report progress several times; at least three calls
    // are expected below.
    WriteFile(P("a"), std::string(600 * 1024, 'z'));
    // Access and modification time, set far in the past. A copy that did not carry the time over
    // would show the current one.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, P("a").c_str(), times, 0), 0);
    RecordingListener listener;
    listener.Reset(600 * 1024);
    ASSERT_EQ(copy_file_to(P("a"), P("b"), true, &listener, nullptr), RC_OK);
    EXPECT_EQ(listener.doneBytes, 600u * 1024);
    EXPECT_GE(listener.calls, 3);
    std::vector<DirEntry> entries;
    // A pattern without wildcards matches just that name, which makes list_dir a way to read one
    // file's size and time.
    list_dir(entries, tmp.Path().string(), "b");
    ASSERT_EQ(entries.size(), 1u);
    // The entry holds the time in another unit than the seconds set above, so the expected value
    // is converted.
    EXPECT_EQ(entries[0].writeTime, plat::unix_to_filetime(1000000000));
    EXPECT_EQ(entries[0].size, 600u * 1024);

    // A cancelled copy leaves no partial target.
    listener.hook = [](RecordingListener& l) {
        // A count above 0 means that a file is partly copied, so the cancel comes in the middle of
        // it.
        if (l.currentFileBytes > 0)
            l.Cancel();
    };
    FsError report;
    // Unlike copy_dir, a cancelled copy_file returns false and reports ECANCELED.
    EXPECT_FALSE(copy_file(&report, P("a"), P("c"), true, &listener));
    EXPECT_EQ(report.error, static_cast<uint32_t>(ECANCELED));
    EXPECT_FALSE(path_exists(P("c")));
}

TEST_F(FileSystem, MakeDirs) {
    EXPECT_EQ(make_dirs(P("x/y/z")), RC_OK);
    EXPECT_TRUE(is_dir(P("x/y/z")));
    // A folder that is already there is RC_EXISTS for make_dirs but RC_OK for make_dir below.
    // Callers of make_dirs that only need the folder must accept both codes.
    EXPECT_EQ(make_dirs(P("x/y/z")), RC_EXISTS);
    EXPECT_EQ(make_dirs(P("dot.")), RC_INVALID_NAME);
    EXPECT_EQ(make_dirs(P("space ")), RC_INVALID_NAME);
    EXPECT_EQ(make_dirs(""), RC_INVALID_NAME);
    EXPECT_EQ(make_dir(P("x/y/z")), RC_OK);
    EXPECT_TRUE(ensure_dir(P("x/q")));
    WriteFile(P("file"), "");
    // For make_dir, RC_EXISTS means that something other than a folder has the name.
    EXPECT_EQ(make_dir(P("file")), RC_EXISTS);
    EXPECT_FALSE(ensure_dir(P("file")));
    // A file in the middle of the path counts as a missing path, not as an existing target.
    EXPECT_EQ(make_dirs(P("file/sub")), RC_PATH_NOT_FOUND);
}

TEST_F(FileSystem, UniqueName) {
    EXPECT_EQ(unique_name(tmp.Path().string(), "Rec"), P("Rec01"));
    // Files and folders both take up a number: Rec01 is a file and Rec02 a folder, so Rec03 is
    // next.
    WriteFile(P("Rec01"), "");
    Dir("Rec02");
    EXPECT_EQ(unique_name(tmp.Path().string(), "Rec"), P("Rec03"));
    // Fills Rec03 to Rec99 with two-digit numbers. The next name simply grows to three digits.
    for (int i = 3; i < 100; ++i)
        WriteFile(P("Rec" + std::string(i < 10 ? "0" : "") + std::to_string(i)), "");
    EXPECT_EQ(unique_name(tmp.Path().string(), "Rec"), P("Rec100"));
    // The search ends after the given number of tries instead of running on.
    EXPECT_EQ(unique_name_within(tmp.Path().string(), "Rec", 99), "");
    // Rec01 to Rec99 are taken, so 99 tries find nothing and the 100th finds Rec100.
    EXPECT_EQ(unique_name_within(tmp.Path().string(), "Rec", 100), P("Rec100"));

    // An outside name that is not one entry is refused.
    EXPECT_EQ(unique_name(tmp.Path().string(), "../up"), "");
    EXPECT_EQ(unique_name(tmp.Path().string(), ""), "");

    // A long base is shortened at a character boundary so the name fits 255 bytes.
    std::string base;
    while (base.size() < 300)
        base += "ä";  // two bytes each
    const std::string name = path_file_name(unique_name(tmp.Path().string(), base));
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 2), "01");
    // Two digits leave 255 - 2 = 253 bytes for the base. Byte 253 would be the first half of an
    // "ä", so 252 bytes stay and the whole name has 254.
    EXPECT_EQ(name.substr(0, name.size() - 2), base.substr(0, 252));
    EXPECT_EQ(create_new_file(P(name)), RC_OK);
}

// The numbered names counted with an extension, and the free path that keeps
// the first name as it is.
TEST_F(FileSystem, FreePathKeepsTheFirstNameAndNumbersTheNext) {
    const std::string dir = tmp.Path().string();
    EXPECT_EQ(free_path(dir, "stamp", "_", ".uff"), P("stamp.uff"));
    WriteFile(P("stamp.uff"), "");
    WriteFile(P("stamp_01"), "");  // no extension: not in the way
    EXPECT_EQ(free_path(dir, "stamp", "_", ".uff"), P("stamp_01.uff"));
    WriteFile(P("stamp_01.uff"), "");
    EXPECT_EQ(free_path(dir, "stamp", "_", ".uff"), P("stamp_02.uff"));
    // unique_name numbers from the start and never returns the bare name. With the separator as
    // part of the base it reaches the same path as free_path.
    EXPECT_EQ(unique_name(dir, "stamp_", ".uff"), P("stamp_02.uff"));
    EXPECT_EQ(free_path(dir, "Rec"), P("Rec"));
    WriteFile(P("Rec"), "");
    // Without a separator the number follows the name directly.
    EXPECT_EQ(free_path(dir, "Rec"), P("Rec01"));
    EXPECT_EQ(unique_name(dir, "stamp", "/x"), "") << "an extension that makes no single name";

    // The extension is kept whole when a long base is shortened.
    const std::string name = path_file_name(unique_name(dir, std::string(300, 'a'), ".uff"));
    // 249 letters, 2 digits and 4 bytes of extension make exactly 255.
    EXPECT_EQ(name, std::string(249, 'a') + "01.uff");
    EXPECT_EQ(create_new_file(P(name)), RC_OK);
}

TEST_F(FileSystem, ListDirMatchesPatterns) {
    std::vector<DirEntry> none;
    // A missing folder is an error with its own code, unlike a pattern without matches, which
    // gives RC_OK and an empty list.
    EXPECT_EQ(list_dir(none, P("missing"), "*"), RC_LIST_DIR_MISSING);
    WriteFile(P("b.txt"), "12");
    WriteFile(P("A.TXT"), "1");
    WriteFile(P("c.dat"), "");
    WriteFile(P("noext"), "");
    Dir("sub.txt");
    // Matching ignores case, "*.*" also takes names without a dot, and folders match like files:
    // "*.txt" finds A.TXT, b.txt and the folder sub.txt.
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*", {"A.TXT", "b.txt", "c.dat", "noext", "sub.txt"}},
        {"*.*", {"A.TXT", "b.txt", "c.dat", "noext", "sub.txt"}},
        {"*.txt", {"A.TXT", "b.txt", "sub.txt"}},
        {"?.dat", {"c.dat"}},
        {"no*t", {"noext"}},
        {"x*", {}},
    };
    for (const auto& c : cases) {
        std::vector<DirEntry> entries;
        ASSERT_EQ(list_dir(entries, tmp.Path().string(), c.pattern), RC_OK);
        // A folder is read in no fixed order, so the entries are sorted before they are compared.
        sort_dir_entries(entries);
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    std::vector<DirEntry> entries;
    list_dir(entries, tmp.Path().string(), "sub.txt");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(is_dir_entry(entries[0]));
    // A folder is listed with size 0, whatever the file system gives for it.
    EXPECT_EQ(entries[0].size, 0u);
}

TEST_F(FileSystem, SortByTimeOldestFirst) {
    std::vector<DirEntry> entries(3);
    entries[0].name = "new";
    entries[0].writeTime = 30;
    entries[1].name = "old";
    entries[1].writeTime = 10;
    entries[2].name = "mid";
    entries[2].writeTime = 20;
    // By time the order is old (10), mid (20), new (30). By name it would be mid, new, old, so a
    // sort by name cannot pass.
    sort_dir_entries_by_time(entries);
    EXPECT_EQ(entries[0].name, "old");
    EXPECT_EQ(entries[2].name, "new");
}

TEST_F(FileSystem, MarkersAndSuffixes) {
    Dir("d");
    EXPECT_EQ(create_marker_file(P("d"), "error.qr7"), RC_OK);
    EXPECT_TRUE(exists_in(P("d"), "error.qr7"));
    // Setting a marker twice is fine, while create_new_file reports RC_EXISTS for an existing
    // file.
    EXPECT_EQ(create_marker_file(P("d"), "error.qr7"), RC_OK);
    EXPECT_EQ(create_marker_file(P("d"), "../escape"), RC_INVALID_NAME);
    // ".." can be reached from every folder but is no entry of it, so the answer is no.
    EXPECT_FALSE(exists_in(P("d"), ".."));
    EXPECT_EQ(delete_marker_file(P("d"), "error.qr7"), RC_OK);
    EXPECT_FALSE(exists_in(P("d"), "error.qr7"));
    // A missing folder gives different codes: RC_MISSING when a marker is deleted, RC_OPEN when
    // one is created.
    EXPECT_EQ(delete_marker_file(P("gone"), "error.qr7"), RC_MISSING);
    EXPECT_EQ(create_marker_file(P("gone"), "error.qr7"), RC_OPEN);

    WriteFile(P("f"), "new");
    WriteFile(P("f.old"), "stale");
    std::string marked;
    // The stale f.old is replaced without an error, and the marked path comes back in the second
    // argument.
    EXPECT_EQ(mark_with_suffix(P("f"), marked, ".old"), RC_OK);
    EXPECT_EQ(marked, P("f.old"));
    EXPECT_EQ(ReadFile(P("f.old")), "new");
    EXPECT_EQ(unmark_suffix(P("f.old"), ".old"), RC_OK);
    EXPECT_EQ(ReadFile(P("f")), "new");
    EXPECT_FALSE(path_exists(P("f.old")));
    // A path that does not exist answers true, so true alone does not prove that a marked file is
    // there.
    EXPECT_TRUE(has_suffix(P("missing"), ".x"));
    EXPECT_FALSE(has_suffix(P("f"), ".x"));
}

TEST_F(FileSystem, RemoveDirIfEmpty) {
    MakeTree();
    // RC_OK is also the answer for a folder that is not empty and therefore stays. It does not
    // tell whether the folder is gone.
    EXPECT_EQ(remove_dir_if_empty(P("src")), RC_OK);
    EXPECT_TRUE(path_exists(P("src")));
    EXPECT_EQ(remove_dir_if_empty(P("src/sub/deep")), RC_OK);
    EXPECT_FALSE(path_exists(P("src/sub/deep")));
    // A missing folder counts as empty.
    EXPECT_TRUE(is_empty_dir(P("missing")));
}

TEST_F(FileSystem, SizesAndLimits) {
    MakeTree();
    // Starts at 5 to show that sizes are added to the total: 5 + 8 = 13 with the tree, then 3 more
    // for a.txt and nothing for the missing path.
    uint64_t total = 5;
    add_path_size(total, P("src"));
    EXPECT_EQ(total, 13u);
    add_path_size(total, P("src/a.txt"));
    add_path_size(total, P("missing"));
    EXPECT_EQ(total, 16u);
    FsError report;
    // add_path_size passes over a missing path in silence, while sum_dir_size fails and fills the
    // report.
    EXPECT_FALSE(sum_dir_size(&report, P("missing"), total));
    EXPECT_EQ(report.function, "k2200::sum_dir_size");

    // A sparse file of 4000000000 bytes anywhere in a tree breaks the limit.
    const std::string big = P("src/sub/big");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without writing the data, so the test needs no 4 GB of disk.
    const bool sized = ::ftruncate(fd, 4000000000) == 0;
    ::close(fd);
    // A file system may refuse such a size. That says nothing about the limit, so the test is
    // skipped and does not fail.
    if (!sized)
        GTEST_SKIP() << "no large sparse files here";
    EXPECT_FALSE(fits_file_size_limit(P("src")));
    // One byte less is the largest size that still fits.
    ASSERT_EQ(::truncate(big.c_str(), 3999999999), 0);
    EXPECT_TRUE(fits_file_size_limit(P("src")));
    EXPECT_TRUE(fits_file_size_limit(P("missing")));
}

TEST(DiskSpace, ReserveIsStrict) {
    // Free space must be greater than the need plus the reserve; being equal is not enough, and
    // one byte more is.
    EXPECT_FALSE(space_suffices(1000 + kSpaceReserve, 1000));
    EXPECT_TRUE(space_suffices(1001 + kSpaceReserve, 1000));
    // With a reserve above 5 bytes the need plus the reserve no longer fits in 64 bits. A wrapped
    // sum would look small and wrongly suffice.
    EXPECT_FALSE(space_suffices(UINT64_MAX, UINT64_MAX - 5));

    testsupport::TempDir tmp;
    uint64_t freeBytes = 0, totalBytes = 0;
    ASSERT_TRUE(disk_free_space(tmp.Path().string(), freeBytes, totalBytes));
    EXPECT_GE(totalBytes, freeBytes);
    EXPECT_FALSE(has_space_for_bytes(UINT64_MAX / 2, tmp.File("not/yet/made")));
    // A source that does not exist needs no bytes, so only the reserve has to be free.
    EXPECT_TRUE(has_space_for(tmp.File("missing"), tmp.Path().string()));
}

// The free space is what the process may write: the blocks the file system
// keeps for the superuser are left out; a file is measured at its folder, and
// a failed query gives no figure.
TEST(DiskSpace, FreeSpaceIsTheAvailableBlocksNotTheReservedOnes) {
    // Static, so that the lambda below can write to it without a capture.
    static std::string asked;
    const VolumeQuery reserved = [](const std::string& folder, VolumeBlocks& blocks) {
        asked = folder;
        // Block size, then total, free and available blocks. The 800 free blocks include reserved
        // ones, so only the 3 available ones may count: 3 * 4096 = 12288 bytes.
        blocks = {4096, 1000, 800, 3};
        return true;
    };
    testsupport::TempDir tmp;
    WriteFile(tmp.File("a.txt"), "x");
    uint64_t freeBytes = 0, totalBytes = 0;
    ASSERT_TRUE(volume_free_space(reserved, tmp.File("a.txt"), freeBytes, totalBytes));
    EXPECT_EQ(freeBytes, 3u * 4096);
    EXPECT_EQ(totalBytes, 1000u * 4096);
    EXPECT_EQ(asked, tmp.Path().string());
    const VolumeQuery failing = [](const std::string&, VolumeBlocks&) { return false; };
    EXPECT_FALSE(volume_free_space(failing, tmp.Path().string(), freeBytes, totalBytes));

    // The file system's own figures: available never above free.
    VolumeBlocks real;
    ASSERT_TRUE(read_volume_blocks(tmp.Path().string(), real));
    EXPECT_LE(real.available, real.free);
    EXPECT_GT(real.blockSize, 0u);
}

// Opening below a folder: in one step (openat2) and by the walk a kernel
// without it takes, the same answers. No link is followed, on the way or at
// the end, and nothing outside the folder is reached.
TEST_F(FileSystem, OpenBeneathFollowsNoLinkAndStaysInside) {
    Dir("root");
    Dir("root/a");
    Dir("root/a/b");
    WriteFile(P("root/a/b/f.txt"), "inside");
    Dir("outside");
    WriteFile(P("outside/f.txt"), "outside");
    Link(P("outside"), "root/a/out");
    // This link stays inside the root, yet it must be refused too: the rule is against links as
    // such, not only against those that lead out.
    Link(P("root/a/b/f.txt"), "root/a/b/same");
    // O_PATH is enough for a descriptor that only serves as the starting point of lookups.
    const UniqueFd root(::open(P("root").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.Valid());
    // An empty path stands for the root folder itself, and "." or doubled slashes are harmless.
    // The flags matter for a link at the end: ELOOP when opened as a file, ENOTDIR when a folder
    // is asked for.
    const struct {
        std::string path;
        int flags;
        int error; // 0: opens
    } cases[] = {
        {"a/b/f.txt", O_RDONLY, 0},
        {"./a//b/f.txt", O_RDONLY, 0},
        {"a/b", O_RDONLY | O_DIRECTORY, 0},
        {"", O_RDONLY | O_DIRECTORY, 0},
        {"a/out/f.txt", O_RDONLY, ELOOP},
        {"a/out", O_RDONLY | O_DIRECTORY, ENOTDIR}, // a link at the end is no folder
        {"a/b/same", O_RDONLY, ELOOP},
        {"a/b/f.txt/x", O_RDONLY, ENOTDIR},
        {"a/missing/f.txt", O_RDONLY, ENOENT},
        {"a/../../outside/f.txt", O_RDONLY, EXDEV},
        {P("outside/f.txt"), O_RDONLY, EXDEV},
    };
    using Opener = int (*)(int, const std::string&, int, unsigned);
    for (const Opener open : {Opener(&open_beneath), Opener(&open_beneath_walk)}) {
        for (const auto& c : cases) {
            // Cleared so that the messages below do not show a value left by an earlier call.
            errno = 0;
            const UniqueFd fd(open(root.Get(), c.path, c.flags, 0));
            if (c.error == 0) {
                EXPECT_TRUE(fd.Valid()) << c.path << ": " << errno;
            } else {
                EXPECT_FALSE(fd.Valid()) << c.path;
                // openat2 names an absolute path or ".." a way out; the walk refuses
                // ".." itself and takes an absolute name as no name of the folder.
                if (c.error == EXDEV)
                    EXPECT_TRUE(errno == EXDEV || errno == ENOENT) << c.path << ": " << errno;
                else
                    EXPECT_EQ(errno, c.error) << c.path;
            }
        }
        // A file made below the folder lands there, never through a link.
        const UniqueFd made(open(root.Get(), "a/b/new.txt", O_WRONLY | O_CREAT | O_EXCL, 0600));
        EXPECT_TRUE(made.Valid());
        // Must go before the second opener runs, since O_EXCL fails on a file that exists.
        EXPECT_EQ(::unlink(P("root/a/b/new.txt").c_str()), 0);
        // The link sits in the middle of this path. Following it would create the file in the
        // outside folder, which the next line rules out.
        EXPECT_FALSE(UniqueFd(open(root.Get(), "a/out/new.txt", O_WRONLY | O_CREAT, 0600)).Valid());
        EXPECT_FALSE(path_exists(P("outside/new.txt")));
    }
}

// A folder cleared from its descriptor: a subfolder that is a link by the
// time it is reached goes as the link; what it points to stays.
TEST_F(FileSystem, ClearDirAtRemovesLinksNotTheirTargets) {
    Dir("outside");
    WriteFile(P("outside/precious"), "keep me");
    Dir("dir");
    Dir("dir/sub");
    WriteFile(P("dir/sub/x"), "x");
    Link(P("outside"), "dir/out");
    // Opened for reading, since clearing has to list the entries; an O_PATH descriptor could not
    // do that.
    const UniqueFd dir(::open(P("dir").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.Valid());
    // The folder moves away after it was opened: the descriptor still names it.
    ASSERT_EQ(::rename(P("dir").c_str(), P("moved").c_str()), 0);
    // The old path now leads to the outside folder. Work done by path instead of by descriptor
    // would delete the precious file.
    Link(P("outside"), "dir");
    FsError report;
    ASSERT_TRUE(clear_dir_at(&report, dir.Get(), P("dir"), nullptr));
    EXPECT_TRUE(is_empty_dir(P("moved")));
    EXPECT_EQ(ReadFile(P("outside/precious")), "keep me");
    // The new link at the old path is not part of the opened folder and stays.
    EXPECT_TRUE(IsLink(P("dir")));
}
