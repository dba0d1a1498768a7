/*
 * Checks replacing, deleting and listing files in a real temporary folder, where helper names
 * beside a target carry the state: "T.tmp" is the work copy, "T.bck" the backup, "T.err" a
 * condemned file. A folder being filled holds a marker file instead, from prepare_dir until
 * finish_dir. The tests plant leftovers, make a call and compare the names left in the folder, so
 * a stray helper file fails a test just as wrong content does.
 */
#include "core/files/SafeFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tests/support/AppLogCapture.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using filestest::RecordingListener;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// GoogleTest builds the fixture anew for each test, so each one starts with its own empty folder.
class SafeFiles : public ::testing::Test {
protected:
    std::string P(const std::string& name) const { return tmp.File(name); }
    bool Exists(const std::string& name) const { return path_exists(P(name)); }
    // Folders are included. Upper case sorts before lower case, so expected lists put "T" before
    // "src".
    std::vector<std::string> Names() const {
        std::vector<DirEntry> entries;
        list_dir(entries, tmp.Path().string(), "*");
        sort_dir_entries(entries);
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e.name);
        return names;
    }
    testsupport::TempDir tmp;
};

// Sorts by itself, so that checks of a listing do not depend on the order in which the entries
// come back.
std::vector<std::string> NamesOf(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(SafeFiles, ReplacesExistingTargetAndClearsLeftovers) {
    WriteFile(P("src"), "new content");
    WriteFile(P("T"), "old");
    // Leftovers of an interrupted replacement beside an existing target: the next copy has to
    // clear both.
    WriteFile(P("T.tmp"), "half");
    WriteFile(P("T.bck"), "older");
    RecordingListener listener;
    EXPECT_EQ(copy_file_safe(P("src"), P("T"), &listener), RC_OK);
    EXPECT_EQ(ReadFile(P("T")), "new content");
    EXPECT_EQ(Names(), (std::vector<std::string>{"T", "src"}));
    // 11 is the length of "new content"; the bytes of the leftovers are not counted.
    EXPECT_EQ(listener.doneBytes, 11u);
}

TEST_F(SafeFiles, NewTargetAppearsOnlyComplete) {
    WriteFile(P("src"), "data");
    WriteFile(P("T.bck"), "b");
    WriteFile(P("T.tmp"), "t");
    // Of the three leftovers this one alone has to go: a finished target must not keep a condemned
    // twin beside it.
    WriteFile(P("T.err"), "stale");
    EXPECT_EQ(copy_file_safe(P("src"), P("T"), nullptr), RC_OK);
    EXPECT_EQ(ReadFile(P("T")), "data");
    // The missing target is written straight; the old leftovers stay in place.
    EXPECT_EQ(Names(), (std::vector<std::string>{"T", "T.bck", "T.tmp", "src"}));
}

TEST_F(SafeFiles, FailedCopyKeepsOldTarget) {
    WriteFile(P("T"), "old");
    // The code depends on the target: with an old "T" the missing source gives RC_WRITE, without
    // one it gives RC_PATH_NOT_FOUND.
    EXPECT_EQ(copy_file_safe(P("missing"), P("T"), nullptr), RC_WRITE);
    EXPECT_EQ(ReadFile(P("T")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"T"}));
    EXPECT_EQ(copy_file_safe(P("missing"), P("N"), nullptr), RC_PATH_NOT_FOUND);
    EXPECT_FALSE(Exists("N") || Exists("N.err"));
}

TEST_F(SafeFiles, RestoreRules) {
    // An existing target stays, else the backup comes back, else the work copy. With "n" in
    // "T.tmp" and "o" in "T.bck" the result is "o". Whatever is not used is deleted, so at most
    // "T" remains.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string target;  // content of T afterwards, "-" for missing
        std::vector<std::string> left;
    } cases[] = {
        {"target wins", {{"T", "cur"}, {"T.tmp", "n"}, {"T.bck", "o"}}, "cur", {"T"}},
        {"backup wins over work copy", {{"T.tmp", "n"}, {"T.bck", "o"}}, "o", {"T"}},
        {"work copy without backup", {{"T.tmp", "n"}}, "n", {"T"}},
        {"nothing", {}, "-", {}},
    };
    for (const auto& c : cases) {
        // A folder of its own for each row, so that files of one case cannot decide the next.
        testsupport::TempDir dir;
        for (const auto& [name, content] : c.files)
            WriteFile(dir.File(name), content);
        restore_safe_copy(dir.File("T"));
        EXPECT_EQ(path_exists(dir.File("T")) ? ReadFile(dir.File("T")) : "-", c.target) << c.name;
        std::vector<DirEntry> entries;
        list_dir(entries, dir.Path().string(), "*");
        EXPECT_EQ(NamesOf(entries), c.left) << c.name;
    }
}

TEST_F(SafeFiles, RepairsAreLogged) {
    // The capture has to be running before the repair, or its line would be missed.
    testsupport::AppLogCapture log;
    WriteFile(P("T.bck"), "o");
    restore_safe_copy(P("T"));
    const auto lines = log.Lines();
    // Asserted, because lines[0] below needs the line to be there.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("backup"), std::string::npos);
}

TEST_F(SafeFiles, DeleteFileThroughErrName) {
    // A name that already ends in ".err" is deleted as it stands.
    WriteFile(P("a.err"), "x");
    EXPECT_EQ(delete_file_safe(P("a.err")), RC_OK);
    EXPECT_FALSE(Exists("a.err"));

    WriteFile(P("P"), "12345");
    // The condemned name of "P" is already taken. Both files have to go, yet the listener counts
    // only the 5 bytes of "12345".
    WriteFile(P("P.err"), "old condemned");
    RecordingListener listener;
    EXPECT_EQ(delete_file_safe(P("P"), &listener), RC_OK);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(listener.doneBytes, 5u);

    // A condemned copy without its file goes as well.
    WriteFile(P("Q.err"), "condemned");
    EXPECT_EQ(delete_file_safe(P("Q")), RC_OK);
    EXPECT_TRUE(Names().empty());
    // Deleting what is not there counts as done, so a delete can be repeated.
    EXPECT_EQ(delete_file_safe(P("missing")), RC_OK);
}

TEST_F(SafeFiles, UnmarkErrNeverReplacesAFreshFile) {
    WriteFile(P("f.err"), "condemned");
    EXPECT_EQ(unmark_err(P("f")), RC_OK);
    EXPECT_EQ(ReadFile(P("f")), "condemned");
    // Now "f" exists as well. On Linux a plain rename would silently replace it, so the stale copy
    // is dropped and "f" keeps its content.
    WriteFile(P("f.err"), "stale");
    EXPECT_EQ(unmark_err(P("f")), RC_OK);
    EXPECT_EQ(ReadFile(P("f")), "condemned");
    EXPECT_FALSE(Exists("f.err"));
}

TEST_F(SafeFiles, MarkedDirectoryProtocol) {
    // The missing parent "a" is made too. The marker stays inside until finish_dir, so a folder
    // whose filling was broken off can be told from a finished one.
    EXPECT_EQ(prepare_dir(P("a/b"), nullptr), RC_OK);
    EXPECT_TRUE(exists_in(P("a/b"), kErrorMarker));
    EXPECT_FALSE(Exists("a/b.err"));
    WriteFile(P("a/b/old"), "x");
    ASSERT_EQ(make_dirs(P("a/b/sub")), RC_OK);
    // Preparing an existing folder empties it, subfolders included, and leaves the marker alone in
    // it.
    EXPECT_EQ(prepare_dir(P("a/b"), nullptr), RC_OK);
    std::vector<DirEntry> entries;
    list_dir(entries, P("a/b"), "*");
    EXPECT_EQ(NamesOf(entries), std::vector<std::string>{kErrorMarker});
    EXPECT_EQ(finish_dir(P("a/b")), RC_OK);
    EXPECT_TRUE(is_empty_dir(P("a/b")));
    // Unlike a delete, finishing a folder that is not there is an error.
    EXPECT_EQ(finish_dir(P("gone")), RC_MISSING);
    EXPECT_EQ(prepare_dir(P("bad."), nullptr), RC_INVALID_NAME);
}

TEST_F(SafeFiles, DeleteDirSafe) {
    ASSERT_EQ(make_dirs(P("d/sub")), RC_OK);
    WriteFile(P("d/sub/x"), "1234");
    WriteFile(P("d/y"), "56");
    RecordingListener listener;
    EXPECT_EQ(delete_safe(P("d"), &listener), RC_OK);
    EXPECT_FALSE(Exists("d"));
    // 4 bytes of "sub/x" plus 2 of "y": the count runs through the whole tree.
    EXPECT_EQ(listener.doneBytes, 6u);
    EXPECT_EQ(delete_safe(P("d"), nullptr), RC_OK);
}

TEST_F(SafeFiles, ListValidDirs) {
    WriteFile(P("file"), "");
    ASSERT_EQ(make_dirs(P("marked")), RC_OK);
    WriteFile(P("marked/error.qr7"), "");
    WriteFile(P("marked/data"), "x");
    ASSERT_EQ(make_dirs(P("withreq")), RC_OK);
    WriteFile(P("withreq/script"), "");
    ASSERT_EQ(make_dirs(P("noreq")), RC_OK);
    ASSERT_EQ(make_dirs(P("being.err")), RC_OK);

    std::vector<DirEntry> out;
    // Listing also cleans up: "marked" and "being.err" are deleted from the disk. "noreq" only
    // lacks the required "script", so it is left out of the result but stays.
    EXPECT_EQ(list_valid_dirs(out, tmp.Path().string(), "script", "*"), RC_OK);
    EXPECT_EQ(NamesOf(out), std::vector<std::string>{"withreq"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"file", "noreq", "withreq"}));

    out.clear();
    // With an empty requirement no file is asked for, and "noreq" is listed too.
    EXPECT_EQ(list_valid_dirs(out, tmp.Path().string(), "", "*"), RC_OK);
    EXPECT_EQ(NamesOf(out), (std::vector<std::string>{"noreq", "withreq"}));

    // Three dummy entries show that a failed listing empties the output and leaves no old entries
    // in it.
    out.resize(3);
    EXPECT_EQ(list_valid_dirs(out, P("missing"), "", "*"), RC_LIST_DIR_MISSING);
    EXPECT_TRUE(out.empty());
}

// Folders are left out of a listing of files and left as they are, content,
// marker and all; condemned files go.
TEST_F(SafeFiles, ListValidFilesLeavesFoldersAndRemovesCondemnedFiles) {
    WriteFile(P("keep.bin"), "");
    WriteFile(P("gone.bin.err"), "");
    ASSERT_EQ(make_dirs(P("sub/deeper")), RC_OK);
    WriteFile(P("sub/deeper/cell.log"), "line");
    ASSERT_EQ(make_dirs(P("marked")), RC_OK);
    WriteFile(P("marked/error.qr7"), "");
    std::vector<DirEntry> out;
    EXPECT_EQ(list_valid_files(out, tmp.Path().string(), "*"), RC_OK);
    EXPECT_EQ(NamesOf(out), std::vector<std::string>{"keep.bin"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep.bin", "marked", "sub"}));
    EXPECT_EQ(testsupport::ReadFile(P("sub/deeper/cell.log")), "line");
    EXPECT_TRUE(Exists("marked/error.qr7"));
}

// Here files and folders are listed together and both cleanups apply: the condemned file and the
// marked folder go, the plain folder stays.
TEST_F(SafeFiles, ListCleanEntries) {
    WriteFile(P("keep.bin"), "");
    WriteFile(P("gone.err"), "");
    ASSERT_EQ(make_dirs(P("plain")), RC_OK);
    ASSERT_EQ(make_dirs(P("marked")), RC_OK);
    WriteFile(P("marked/error.qr7"), "");
    std::vector<DirEntry> out;
    EXPECT_EQ(list_clean_entries(out, tmp.Path().string(), "*"), RC_OK);
    EXPECT_EQ(NamesOf(out), (std::vector<std::string>{"keep.bin", "plain"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep.bin", "plain"}));
}

TEST_F(SafeFiles, NewFileNeverReplacesOne) {
    EXPECT_EQ(write_new_file_safe(P("T"), "first"), RC_OK);
    EXPECT_EQ(ReadFile(P("T")), "first");
    EXPECT_EQ(write_new_file_safe(P("T"), "second"), RC_EXISTS);
    EXPECT_EQ(ReadFile(P("T")), "first");
    // A link that points nowhere still holds the name.
    ASSERT_EQ(::symlink("nowhere", P("L").c_str()), 0);
    EXPECT_EQ(write_new_file_safe(P("L"), "x"), RC_EXISTS);
    // A write that followed the link would have created this file.
    EXPECT_FALSE(Exists("nowhere"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"L", "T"}));
}

// A name of 255 bytes (the longest Linux takes) is written and replaced:
// its work and backup names are shortened to fit and leave nothing behind.
TEST_F(SafeFiles, TheLongestNameIsWrittenAndReplaced) {
    // With ".tmp" added the name would need 259 bytes. The two names differ in their last byte
    // only, so work on one must not disturb the other even though their helper names are
    // shortened.
    const std::string name(255, 'n'), other = std::string(254, 'n') + "o";
    EXPECT_EQ(write_new_file_safe(P(name), "first"), RC_OK);
    EXPECT_EQ(write_file_safe(P(name), "second"), RC_OK);
    EXPECT_EQ(write_file_safe(P(other), "other"), RC_OK);
    WriteFile(P("src"), "third");
    EXPECT_EQ(copy_file_safe(P("src"), P(name), nullptr), RC_OK);
    EXPECT_EQ(ReadFile(P(name)), "third");
    EXPECT_EQ(ReadFile(P(other)), "other");
    restore_safe_copy(P(name));
    EXPECT_EQ(Names(), (std::vector<std::string>{name, other, "src"}));
}
