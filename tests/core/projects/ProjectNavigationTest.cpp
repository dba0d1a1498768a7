// Walking the item list: enumerators, lookups through the id map and its
// linear fallback, subtree status and stored-data tests.
#include <gtest/gtest.h>

#include "core/projects/ProjectAnalyser.h"
#include "tests/core/projects/ProjectFixtures.h"

using namespace k2200;
using namespace projecttest;
using testsupport::TempDir;

namespace {

using IdList = std::vector<uint32_t>;

// Holds a fresh project filled with copies of the sample tree for each test. Ids run from 1 to 10
// at positions 0 to 9, so a position is the id less one: GetItemAt(3) and GetItem(4) give the same
// item. Id 1 is the root, 2 and 8 are machines, 3 and 6 are the places of machine 2, with 4 and 5
// below 3 and 7 below 6.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        project.New();
        for (const auto& item : SampleTree()) project.Append(std::make_unique<k2200_item>(item));
    }
    ProjectAnalyser project;
};

TEST_F(Navigation, IndexOfWithAndWithoutTheMap) {
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(project.IndexOf(i + 1), i);
    // An id that is not found gives the item count, one past the last position, so a caller has to
    // compare with the count before using the result.
    EXPECT_EQ(project.IndexOf(99), 10u);
    project.ClearIndex();
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(project.IndexOf(i + 1), i);
    // A stale map entry is checked and the list searched.
    project.SwapAt(0, 9);
    // The second swap undoes the first, so position 3 still holds id 4 below.
    project.SwapAt(0, 9);
    // The id is written straight into the item, so a lookup has to compare the item's own id and
    // may not rely on what was true when the item was appended.
    project.GetItemAt(3)->id = 0xFFFFFFFF;
    EXPECT_EQ(project.IndexOf(4), 10u);
    EXPECT_EQ(project.IndexOf(0xFFFFFFFF), 10u);  // always the count
    EXPECT_FALSE(project.IsKnown(0xFFFFFFFF));
}

TEST_F(Navigation, ChildrenSubtreesAndSiblings) {
    EXPECT_EQ(Ids(project.GetChildren(3)), (IdList{4, 5}));
    EXPECT_EQ(Ids(project.GetChildren(6)), (IdList{7}));
    EXPECT_TRUE(project.GetChildren(4).empty());
    EXPECT_EQ(Ids(project.GetChildren(2)), (IdList{3, 6}));
    EXPECT_EQ(Ids(project.GetChildren(1)), (IdList{2, 8}));
    // A subtree starts with the item itself and runs down through all levels, while GetChildren
    // gives the next level alone.
    EXPECT_EQ(Ids(project.GetSubtree(2)), (IdList{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Ids(project.GetSubtree(10)), (IdList{10}));
    EXPECT_TRUE(project.GetSubtree(99).empty());
    // SubtreeEnd takes and returns positions: position 1 is machine 2, its last descendant 7 is at
    // position 6, so the end is 7.
    EXPECT_EQ(project.SubtreeEnd(1), 7u);
    EXPECT_EQ(project.SubtreeEnd(0), 10u);

    // The siblings after the last place of machine 2 end at the next machine.
    ProjectAnalyser::EnumeratorSiblings after6(project.Items(), project.IndexOf(6));
    EXPECT_TRUE(ProjectAnalyser::Collect(after6).empty());
    ProjectAnalyser::EnumeratorSiblings after3(project.Items(), project.IndexOf(3));
    EXPECT_EQ(Ids(ProjectAnalyser::Collect(after3)), (IdList{6}));
    ProjectAnalyser::EnumeratorSiblings after2(project.Items(), project.IndexOf(2));
    EXPECT_EQ(Ids(ProjectAnalyser::Collect(after2)), (IdList{8}));
    ProjectAnalyser::EnumeratorItems outside(project.Items(), 10);
    EXPECT_FALSE(outside.IsValid());
    EXPECT_EQ(outside.Current(), nullptr);
}

TEST_F(Navigation, ParentsAndMachines) {
    EXPECT_EQ(project.GetParent(1), nullptr);  // the root, its own parent
    EXPECT_EQ(project.GetParent(4)->id, 3u);
    EXPECT_EQ(project.GetParent(99), nullptr);
    // The search climbs from the item through its parents: 7, then place 6, then machine 2. A
    // machine is its own answer, and the root has none above it.
    EXPECT_EQ(project.GetMachine(7)->id, 2u);
    EXPECT_EQ(project.GetMachine(10)->id, 8u);
    EXPECT_EQ(project.GetMachine(8)->id, 8u);
    EXPECT_EQ(project.GetMachine(1), nullptr);
    EXPECT_EQ(project.GetChildOf(3, 4)->id, 4u);
    // Item 4 exists, but below place 3, so the parent given has to match as well.
    EXPECT_EQ(project.GetChildOf(6, 4), nullptr);
    EXPECT_EQ(project.GetRootKind(), 0);
    EXPECT_TRUE(project.IsMachineRoot());
    EXPECT_FALSE(project.IsRootLinked());
    project.GetItemAt(0)->cellId = 3;
    EXPECT_TRUE(project.IsRootLinked());
    project.GetItemAt(5)->cellId = 44;
    EXPECT_EQ(project.FindByCellId(44)->id, 6u);
    project.GetItemAt(3)->cellId = 45;
    EXPECT_EQ(project.FindByCellId(45), nullptr);  // measurements never match
}

TEST_F(Navigation, NamesAreComparedExactly) {
    EXPECT_TRUE(project.IsNameUsed(3, std::string_view("a")));
    EXPECT_FALSE(project.IsNameUsed(3, std::string_view("A")));
    // Only the children of the given parent count: "c" is in use under place 6 and still free
    // under place 3.
    EXPECT_FALSE(project.IsNameUsed(3, std::string_view("c")));
    EXPECT_TRUE(project.IsNameUsed(6, std::string_view("c"), 1252));
}

TEST_F(Navigation, SubtreeStatus) {
    // The status is set on the measurement itself, so each check shows a value worked out anew
    // from the subtree.
    auto status = [&](uint32_t id, uint8_t s) { project.GetItem(id)->Cell().status = s; };
    EXPECT_EQ(project.GetSubtreeStatus(3), 0);
    status(4, 1);
    // One of the two measurements at status 1 gives 4; with both at 1 the result is plain 1.
    EXPECT_EQ(project.GetSubtreeStatus(3), 4);
    status(5, 1);
    EXPECT_EQ(project.GetSubtreeStatus(3), 1);
    status(7, 2);
    // Below machine 2 the statuses are now 1, 1 and 2, and the mix adds up to 6.
    EXPECT_EQ(project.GetSubtreeStatus(2), 4 + 2);
    EXPECT_EQ(project.GetSubtreeStatus(99), 0);
    EXPECT_EQ(project.GetSubtreeStatus(9), 0);
}

TEST_F(Navigation, NextPresentSiblingSkipsHidden) {
    project.GetItem(5)->Cell().valid = false;
    EXPECT_EQ(project.NextPresentSibling(3, 4), nullptr);
    project.GetItem(5)->Cell().valid = true;
    EXPECT_EQ(project.NextPresentSibling(3, 4)->id, 5u);
    // Item 4 is no child of place 6, so there is no place to continue from.
    EXPECT_EQ(project.NextPresentSibling(6, 4), nullptr);
}

TEST(NavigationData, HasDataAndProjectHasData) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(dir, "P", false), RC_OK);
    EXPECT_FALSE(p.HasData(4, true));
    EXPECT_FALSE(ProjectAnalyser::ProjectHasData(dir, "P"));
    WriteDataFile(folder, 4, "");
    EXPECT_FALSE(p.HasData(4, true));  // an empty data file is no data
    make_dirs(records_item_dir(folder, 4));
    // The flag decides whether a records folder counts as data. An images folder counts with
    // either value.
    EXPECT_FALSE(p.HasData(4, false));
    EXPECT_TRUE(p.HasData(4, true));
    make_dirs(images_item_dir(folder, 4));
    EXPECT_TRUE(p.HasData(4, false));
    EXPECT_TRUE(p.SubtreeHasData(2, false));
    EXPECT_FALSE(p.SubtreeHasData(8, true));
    EXPECT_TRUE(ProjectAnalyser::ProjectHasData(dir, "P"));

    const std::string other = tmp.File("Q");
    make_dirs(path_join(other, "2024_1_2_3_4"));
    // Project Q has no script, so its folder names decide: five numbers joined by underscores are
    // not enough, six are.
    EXPECT_FALSE(ProjectAnalyser::ProjectHasData(dir, "Q"));
    make_dirs(path_join(other, "2024_1_2_3_4_5"));
    EXPECT_TRUE(ProjectAnalyser::ProjectHasData(dir, "Q"));
}

} // namespace
