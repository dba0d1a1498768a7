// The directory project manager on temporary folders, with recording fakes of
// the selection list and the data-disc jobs.
#include "settings/projects/ProjectManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "platform/ResultCodes.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

struct RecordingList : SelectionList {
    void AddItem(const std::string& text) override { items.push_back(text); }
    std::vector<std::string> items;
};

struct RecordingJobs : DataDiscJobs {
    bool ExportToDataDisc(const std::string& module, const std::string& base,
                          const std::vector<std::string>& names) override {
        calls.push_back("export " + module + " " + base + " " + std::to_string(names.size()));
        return exportResult;
    }
    void ImportFromDataDisc(const std::string& module, const std::string& base) override {
        calls.push_back("import " + module + " " + base);
    }
    void PrepareDiscFolder(const std::string& module, const std::string& name) override {
        calls.push_back("prepare " + module + " " + name);
    }
    std::vector<std::string> calls;
    bool exportResult = true;
};

// A derived manager's list entry is the one used.
struct MarkingManager : ProjectManagerForDirectories {
    using ProjectManagerForDirectories::ProjectManagerForDirectories;
    void AddToList(SelectionList& dialog, const std::string& name) override { dialog.AddItem("*" + name); }
};

class Managers : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingJobs jobs;
    ProjectManagerForDirectories manager{tmp.Path().string(), "Analyser", &jobs};
};

TEST_F(Managers, FillListSortsAndDropsHalfMadeFolders) {
    for (const char* name : {"beta", "Alpha", "gamma", "delta"}) make_dirs(tmp.File(name));
    WriteFile(path_join(tmp.File("delta"), kErrorMarker), "");
    WriteFile(tmp.File("file"), "not a project");
    RecordingList list;
    manager.FillList(list);
    EXPECT_EQ(list.items, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_FALSE(path_exists(tmp.File("delta")));

    MarkingManager marking(tmp.Path().string(), "Analyser", nullptr);
    RecordingList marked;
    marking.FillList(marked);
    EXPECT_EQ(marked.items, (std::vector<std::string>{"*Alpha", "*beta", "*gamma"}));
}

TEST_F(Managers, CreateCopyRenameDeleteEmpty) {
    EXPECT_EQ(manager.Create("A"), RC_OK);
    WriteFile(path_join(tmp.File("A"), "script"), "x");
    EXPECT_EQ(manager.Create("A"), RC_EXISTS);
    EXPECT_EQ(ReadFile(path_join(tmp.File("A"), "script")), "x");
    EXPECT_TRUE(manager.HasContent("A"));

    EXPECT_EQ(manager.Copy("A", "B"), RC_OK);
    EXPECT_EQ(ReadFile(path_join(tmp.File("B"), "script")), "x");
    WriteFile(path_join(tmp.File("B"), "script"), "y");
    EXPECT_EQ(manager.Copy("A", "B"), RC_EXISTS);
    EXPECT_EQ(ReadFile(path_join(tmp.File("B"), "script")), "y");

    EXPECT_EQ(manager.Rename("A", "B"), RC_EXISTS);
    EXPECT_EQ(manager.Rename("missing", "C"), RC_WRITE);
    EXPECT_EQ(manager.Rename("A", "C"), RC_OK);
    EXPECT_TRUE(path_exists(tmp.File("C")));

    EXPECT_EQ(manager.Empty("C"), RC_OK);
    EXPECT_TRUE(path_exists(tmp.File("C")));
    EXPECT_FALSE(manager.HasContent("C"));
    EXPECT_EQ(manager.Delete("C"), RC_OK);
    EXPECT_FALSE(path_exists(tmp.File("C")));
}

TEST_F(Managers, NamesFromOutsideAreChecked) {
    make_dirs(tmp.File("A"));
    for (const std::string& bad : std::vector<std::string>{"", "..", "../x", "a/b", "a\x01"}) {
        EXPECT_EQ(manager.Create(bad), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Copy("A", bad), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Copy(bad, "Z"), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Rename("A", bad), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Delete(bad), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Empty(bad), RC_INVALID_NAME) << bad;
        EXPECT_EQ(manager.Export({"A", bad}), RC_INVALID_NAME) << bad;
    }
    EXPECT_TRUE(path_exists(tmp.File("A")));
    EXPECT_TRUE(jobs.calls.empty());
}

TEST_F(Managers, LinksAreNeverFollowed) {
    TempDir outside;
    WriteFile(outside.File("keep"), "k");
    ASSERT_EQ(::symlink(outside.Path().c_str(), tmp.File("L").c_str()), 0);
    EXPECT_EQ(manager.Empty("L"), RC_WRITE);
    EXPECT_EQ(manager.Delete("L"), RC_OK);
    EXPECT_FALSE(path_exists(tmp.File("L")));
    EXPECT_EQ(ReadFile(outside.File("keep")), "k");
}

TEST_F(Managers, DataDiscJobs) {
    EXPECT_EQ(manager.Export({}), RC_OK);
    EXPECT_TRUE(jobs.calls.empty());
    EXPECT_EQ(manager.Export({"A", "B"}), RC_OK);
    jobs.exportResult = false;
    EXPECT_EQ(manager.Export({"A"}), RC_WRITE);
    manager.Import();
    manager.PrepareDiscFolder("A");
    const std::string base = tmp.Path().string();
    EXPECT_EQ(jobs.calls, (std::vector<std::string>{"export Analyser " + base + " 2", "export Analyser " + base + " 1",
                                                    "import Analyser " + base, "prepare Analyser A"}));
    EXPECT_TRUE(manager.HasExport());
    EXPECT_FALSE(manager.HasSelectionExport());
    EXPECT_TRUE(manager.CanExport("A"));
    EXPECT_FALSE(manager.CanExportSelection("A"));

    ProjectManagerForDirectories noJobs(base, "Analyser", nullptr);
    EXPECT_EQ(noJobs.Export({"A"}), RC_WRITE);
}

} // namespace
