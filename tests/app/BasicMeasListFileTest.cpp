// The basic-measurement list file: direct and backed-up saves, the whole file
// rewritten (a shorter list leaves no old bytes), recovery from a backup left
// by an interrupted save, the one load on first use with the defaults.
#include <gtest/gtest.h>

#include "app/screens/BasicMeasListFile.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/streams/Stream.h"
#include "core/texts/MessagesSection.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/TempDir.h"

namespace {

using servicestest::ScriptedPrompt;
using k2200::texts::Messages;

// Names, one per line; a file starting with "!" is damaged.
class NameList : public BasicMeasPresets {
public:
    // The names are cleared before anything can fail, so a refused read leaves the list empty
    // instead of holding the earlier names. An empty stream is not an error: it gives RC_OK and no
    // names.
    k2200::ResultCode Read(k2200::Stream& in) override {
        ++reads;
        names.clear();
        const int64_t size = in.Size();
        std::string text(static_cast<size_t>(size), '\0');
        if (size > 0 && !in.Read(text.data(), static_cast<uint32_t>(size))) return k2200::RC_READ;
        if (!text.empty() && text[0] == '!') return k2200::RC_READ;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            // A last line without a line break still counts. "a\nb" gives "a", then "b" with end
            // set to 3, and pos becomes 4, which ends the loop. "a\n" stops at pos 2, so no empty
            // name is added after the final break.
            if (end == std::string::npos) end = text.size();
            names.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
        return k2200::RC_OK;
    }
    k2200::ResultCode Write(k2200::Stream& out) const override {
        std::string text;
        // Every name gets its own line break, so Read finds the same number of names again. An
        // empty name becomes a bare break and comes back as an empty name.
        for (const std::string& n : names) text += n + "\n";
        return out.Write(text.data(), static_cast<uint32_t>(text.size())) ? k2200::RC_OK : k2200::RC_WRITE;
    }
    void Clear() override { names.clear(); }
    // Leaves reads alone, so a test can tell filled-in defaults from a file that was read.
    void FillDefaults() override { names = {"Velocity", "Spectrum"}; }
    size_t Count() const override { return names.size(); }
    // An empty stored name is displayed as "Kind", which gives one entry two different names to be
    // looked up by.
    std::string DisplayName(size_t i) const override { return names[i].empty() ? "Kind" : names[i]; }
    std::string StoredName(size_t i) const override { return names[i]; }

    std::vector<std::string> names;
    // Counts calls of Read, failed ones included.
    int reads = 0;
};

class BasicMeasListFile : public ::testing::Test {
protected:
    // The loaded flag outlives a test, so it is reset here to make each test start before the
    // first use. The paths are initialised before the list's path is asked for.
    void SetUp() override {
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        k2200::make_dirs(AppPaths::TemplateDir());
        path = BasicMeasListPath();
        BasicMeasListLoaded = false;
    }
    void TearDown() override {
        // The slot is shared by all tests; emptying it keeps this test's list from reaching the
        // next one.
        BasicMeasListSlot().Set(nullptr);
        BasicMeasListLoaded = false;
    }
    testsupport::TempDir dir;
    ScriptedPrompt prompt;
    std::string path;
};

TEST_F(BasicMeasListFile, FirstSaveDirectThenThroughTheWorkCopy) {
    NameList list;
    list.names = {"one", "two", "three"};
    SaveBasicMeasList(list, path, "Basic", true);
    EXPECT_EQ(testsupport::ReadFile(path), "one\ntwo\nthree\n");
    // A shorter list leaves nothing of the longer one behind, with and
    // without the backup.
    list.names = {"x"};
    SaveBasicMeasList(list, path, "Basic", true);
    EXPECT_EQ(testsupport::ReadFile(path), "x\n");
    list.names = {"y"};
    SaveBasicMeasList(list, path, "Basic", false);
    EXPECT_EQ(testsupport::ReadFile(path), "y\n");
    EXPECT_FALSE(k2200::path_exists(path + ".tmp"));
    EXPECT_FALSE(k2200::path_exists(path + ".backup"));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(BasicMeasListFile, LeftBackupReplacesADamagedOrMissingFile) {
    for (const bool damaged : {true, false}) {
        prompt.shown.clear();
        // The first pass ends with a restored file at this path. Left there, it would make the
        // second pass load a good file instead of a missing one.
        k2200::delete_file(nullptr, path);
        if (damaged) k2200::write_file_safe(path, "!broken");
        k2200::write_file_safe(path + ".backup", "saved\n");
        NameList list;
        LoadBasicMeasList(list, path, "Basic", true, false);
        EXPECT_EQ(list.names, (std::vector<std::string>{"saved"})) << damaged;
        EXPECT_EQ(testsupport::ReadFile(path), "saved\n");
        EXPECT_FALSE(k2200::path_exists(path + ".backup"));
        // A damaged file reports the load error and then the backup notice; a missing one reports
        // the notice alone. The notice is therefore last in both cases.
        ASSERT_EQ(prompt.shown.size(), damaged ? 2u : 1u);
        if (damaged) {
            EXPECT_EQ(prompt.shown[0].first, Messages.ErrLoading + "\nBasic");
        }
        EXPECT_EQ(prompt.shown.back(), std::make_pair(Messages.LoadingBackup, std::string("Basic")));
    }
}

TEST_F(BasicMeasListFile, DamagedFileWithoutBackupLeavesAnEmptyList) {
    k2200::write_file_safe(path, "!broken");
    NameList list;
    // A name from before the load, to show that a failed load does not keep old contents.
    list.names = {"stale"};
    LoadBasicMeasList(list, path, "Basic", true, false);
    EXPECT_TRUE(list.names.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, Messages.ErrLoading + "\nBasic");
}

TEST_F(BasicMeasListFile, FailedSaveShownAndTheOldFileKept) {
    NameList list;
    list.names = {"old"};
    SaveBasicMeasList(list, path, "Basic", false);
    // The work copy cannot be made: a folder holds its name.
    k2200::make_dir(path + ".tmp");
    list.names = {"new"};
    SaveBasicMeasList(list, path, "Basic", true);
    EXPECT_EQ(testsupport::ReadFile(path), "old\n");
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, Messages.ErrSaving + "\nBasic");
}

TEST_F(BasicMeasListFile, LoadedOnceDefaultsWhenEmptyAndLookedUpByName) {
    auto list = std::make_shared<NameList>();
    BasicMeasListSlot().Set(list);
    EnsureBasicMeasList();
    EXPECT_EQ(list->names, (std::vector<std::string>{"Velocity", "Spectrum"}));
    // Written after the first call: a second load would raise reads and replace the defaults with
    // "a".
    k2200::write_file_safe(path, "a\n");
    EnsureBasicMeasList();
    EXPECT_EQ(list->reads, 0);   // no file at the first call, and no second load
    EXPECT_TRUE(IsInBasicMeasList("Spectrum"));
    // The lookup is case-sensitive.
    EXPECT_FALSE(IsInBasicMeasList("spectrum"));
    // One entry with an empty stored name must be found both by its displayed "Kind" and by the
    // empty text.
    list->names = {""};
    EXPECT_TRUE(IsInBasicMeasList("Kind"));
    EXPECT_TRUE(IsInBasicMeasList(""));
    BasicMeasListSlot().Set(nullptr);
    // With no list in the slot the lookup answers false.
    EXPECT_FALSE(IsInBasicMeasList("Kind"));
}

TEST_F(BasicMeasListFile, MenuSaveMakesTheTemplateFolder) {
    auto list = std::make_shared<NameList>();
    list->names = {"p"};
    BasicMeasListSlot().Set(list);
    // SetUp made this folder, so it is removed first; the save can then succeed only by creating
    // it again.
    k2200::remove_dir(AppPaths::TemplateDir(), nullptr);
    SaveMeasTemplates();
    EXPECT_EQ(testsupport::ReadFile(path), "p\n");
}

} // namespace
