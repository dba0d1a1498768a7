// Kills a process in the middle of file replacements and folder deletions and
// checks that the next load or listing always finds complete data.
#include <gtest/gtest.h>
#include <string>

#include "core/files/SafeFiles.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using testsupport::KillRepeatedly;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

std::string Pattern(char first, size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(first + i % 23);
    return s;
}

} // namespace

TEST(CrashSafety, ReplacedFileHoldsOldOrNewContent) {
    testsupport::TempDir tmp;
    const std::string a = Pattern('A', 70000), b = Pattern('a', 130000);
    WriteFile(tmp.File("a"), a);
    WriteFile(tmp.File("b"), b);
    const std::string target = tmp.File("T");
    WriteFile(target, a);

    KillRepeatedly(
        [&](int round) { copy_file_safe(tmp.File(round % 2 ? "a" : "b"), target, nullptr); },
        [&](int kill) {
            // What a loader does first, then what a listing of the folder does.
            restore_safe_copy(target);
            std::vector<DirEntry> entries;
            ASSERT_EQ(list_clean_entries(entries, tmp.Path().string(), "*"), RC_OK);
            const std::string content = ReadFile(target);
            ASSERT_TRUE(content == a || content == b) << "kill " << kill << ": " << content.size() << " bytes";
            ASSERT_EQ(entries.size(), 3u) << "kill " << kill << ": leftovers stayed";
        });
}

TEST(CrashSafety, NewFileAppearsOnlyComplete) {
    testsupport::TempDir tmp;
    const std::string data = Pattern('0', 200000);
    WriteFile(tmp.File("src"), data);
    const std::string target = tmp.File("N");

    KillRepeatedly(
        [&](int) {
            copy_file_safe(tmp.File("src"), target, nullptr);
            delete_file_safe(target);
        },
        [&](int kill) {
            restore_safe_copy(target);
            std::vector<DirEntry> entries;
            ASSERT_EQ(list_clean_entries(entries, tmp.Path().string(), "*"), RC_OK);
            if (path_exists(target)) {
                ASSERT_EQ(ReadFile(target), data) << "kill " << kill;
            }
            ASSERT_FALSE(path_exists(target + kErrSuffix)) << "kill " << kill;
        });
}

TEST(CrashSafety, FilledAndDeletedFolderIsCompleteOrGone) {
    testsupport::TempDir tmp;
    const std::string parent = tmp.File("records");
    ASSERT_EQ(make_dirs(parent), RC_OK);
    const std::string folder = path_join(parent, "rec");
    auto content = [](int i) { return Pattern(static_cast<char>('A' + i), 3000 + 100 * static_cast<size_t>(i)); };
    constexpr int kFiles = 8;

    KillRepeatedly(
        [&](int) {
            prepare_dir(folder, nullptr);
            for (int i = 0; i < kFiles; ++i)
                WriteFile(path_join(folder, "f" + std::to_string(i)), content(i));
            finish_dir(folder);
            delete_dir_safe(folder, nullptr);
        },
        [&](int kill) {
            std::vector<DirEntry> entries;
            ASSERT_EQ(list_valid_dirs(entries, parent, "", "*"), RC_OK);
            std::vector<DirEntry> onDisc;
            list_dir(onDisc, parent, "*");
            ASSERT_EQ(onDisc.size(), entries.size()) << "kill " << kill << ": an incomplete folder stayed";
            if (entries.empty())
                return;
            ASSERT_EQ(entries.size(), 1u);
            ASSERT_EQ(entries[0].name, "rec");
            std::vector<DirEntry> files;
            list_dir(files, folder, "*");
            ASSERT_EQ(files.size(), static_cast<size_t>(kFiles)) << "kill " << kill;
            for (int i = 0; i < kFiles; ++i)
                ASSERT_EQ(ReadFile(path_join(folder, "f" + std::to_string(i))), content(i)) << "kill " << kill;
        });
}
