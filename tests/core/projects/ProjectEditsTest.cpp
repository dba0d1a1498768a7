// Edits of the item tree (ids, insert positions and refusals, duplication,
// updates, swaps) and the clearing of measured data, checks and entries.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <regex>

#include "core/projects/ProjectAnalyser.h"
#include "tests/core/projects/ProjectFixtures.h"

using namespace k2200;
using namespace projecttest;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

using IdList = std::vector<uint32_t>;

// Gives each test its own temporary folder with the sample project, loaded and with ids 1 to 10,
// so edits and files cannot leak from one test into another.
class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp.Path().string();
        folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
        // A fatal failure here makes the framework skip the test body, so no test runs on a
        // project that did not load.
        ASSERT_EQ(project.Load(dir, "P", false), RC_OK);
    }
    // Every kind of stored file and entry for item id.
    void Furnish(uint32_t id) {
        WriteDataFile(folder, id, "data");
        make_dirs(records_item_dir(folder, id));
        make_dirs(images_item_dir(folder, id));
        make_dirs(ref_dir(folder));
        WriteFile(ref_file_path(folder, id), "ref");
        make_dirs(notices_dir(folder));
        WriteFile(notices_file_path(folder, id), "notice");
        Json::Value limits(Json::objectValue);
        limits["alarm_ids"].append(1);
        project.SetLimits(id, limits, Json::Value(Json::arrayValue));
        Json::Value borders(Json::objectValue);
        borders["names"].append("b.txt");
        // SetMember replaces the whole member, so the entry is added to a copy of the present one.
        // Setting only the new entry would lose the borders of other items.
        Json::Value all = project.GetMember("borders");
        all[std::to_string(id)] = borders;
        project.SetMember("borders", all);
    }
    // Declared before project and so destroyed after it: the folder outlives the analyser that
    // works in it.
    TempDir tmp;
    std::string dir, folder;
    ProjectAnalyser project;
};

TEST_F(Edits, AddNewNumbersAndPlaces) {
    k2200_item* added = nullptr;
    // 0xFFFFFFFF as afterId appends to the parent's children. The new id is the largest plus one,
    // 10 + 1 = 11, and the kind is one level below the parent. In the flat list the item goes
    // behind 5, the last child of 3, and not to the end.
    ASSERT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "e", 0, true), RC_OK);
    EXPECT_EQ(added->id, 11u);
    EXPECT_EQ(added->Kind(), kItemMeasurement);
    EXPECT_EQ(added->Cell().reading.status, 1);
    EXPECT_EQ(Ids(project), (IdList{1, 2, 3, 4, 5, 11, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(project.IsStructureModified());

    // After the largest id, again; an afterId of another parent appends.
    ASSERT_EQ(project.AddNew(&added, 3, 7, "", 0, true), RC_OK);
    EXPECT_EQ(added->id, 12u);
    // An empty name is filled from the automatic one, with its first four characters replaced by
    // the id in three digits and an underscore.
    EXPECT_EQ(added->GetName(), "012_" + added->GetAutoName().substr(4));
    EXPECT_EQ(Ids(project.GetChildren(3)), (IdList{4, 5, 11, 12}));
    // Deleting the item with the largest id frees that number, so the next item is 12 again. An id
    // alone does not identify an item across a deletion.
    ASSERT_EQ(project.DeleteItem(3, 12), RC_OK);
    ASSERT_EQ(project.AddNew(&added, 3, 4, "f", 0, true), RC_OK);
    EXPECT_EQ(added->id, 12u);
    EXPECT_EQ(Ids(project.GetChildren(3)), (IdList{4, 12, 5, 11}));

    ASSERT_EQ(project.AddNew(&added, 2, 3, "P9", 0, true), RC_OK);
    EXPECT_EQ(added->Kind(), kItemMeasPlace);
    EXPECT_EQ(Ids(project.GetChildren(2)), (IdList{3, 13, 6}));
}

TEST_F(Edits, Refusals) {
    // A pointer that is not null, and is never followed, shows that a refused call resets the
    // output itself.
    k2200_item* added = reinterpret_cast<k2200_item*>(1);
    EXPECT_EQ(project.AddNew(&added, 99, 0xFFFFFFFF, "x", 0, true), RC_PARENT_NOT_FOUND);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "a", 0, true), RC_EXISTS);
    EXPECT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "A", 0, true), RC_OK);  // case counts
    // With false as the last argument the duplicate name check is skipped, so a second "a" is
    // accepted.
    EXPECT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "a", 0, false), RC_OK);
    // The level rules: a measurement takes no children, and a place does not take an item of kind
    // 1. An unknown parent is reported as such, whatever the item's kind.
    EXPECT_EQ(project.Insert(&added, 4, 0xFFFFFFFF, MakeItem(3, 0, 0, "x"), false), RC_PARENT_BAD_LEVEL);
    EXPECT_EQ(project.Insert(&added, 3, 0xFFFFFFFF, MakeItem(1, 0, 0, "x"), false), RC_ITEM_BAD_LEVEL);
    EXPECT_EQ(project.Insert(&added, 99, 0xFFFFFFFF, MakeItem(1, 0, 0, "x"), false), RC_PARENT_NOT_FOUND);

    // No id is left: nothing changes.
    project.GetItem(10)->id = 0xFFFFFFFE;
    // The id was changed directly on the item, so the lookup by id has to be rebuilt before
    // further calls.
    project.RebuildIndex();
    const unsigned count = project.GetItemCount();
    // The successful adds above have set the flag. It must be cleared for the last check to mean
    // anything.
    project.SetStructureModified(false);
    EXPECT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "z", 0, true), RC_INVALID_ITEM);
    EXPECT_EQ(project.Insert(&added, 3, 0xFFFFFFFF, MakeItem(3, 0, 0, "z"), false), RC_INVALID_ITEM);
    EXPECT_EQ(project.DuplicateSubtree(&added, 2, 3, "z", 0), RC_INVALID_ITEM);
    EXPECT_EQ(project.GetItemCount(), count);
    EXPECT_FALSE(project.IsStructureModified());
}

TEST_F(Edits, InsertResetsTheMeasurement) {
    // The id 77, the parent 55, the hidden mark and the status are all bait: Insert replaces each
    // with its own value.
    auto item = MakeItem(3, 77, 55, "x");
    item.Cell().valid = false;
    item.Cell().status = 3;
    k2200_item* added = nullptr;
    ASSERT_EQ(project.Insert(&added, 6, 0xFFFFFFFF, item, true), RC_OK);
    EXPECT_EQ(added->id, 11u);
    EXPECT_EQ(added->parentId, 6u);
    EXPECT_TRUE(added->Cell().valid);
    EXPECT_EQ(added->Cell().status, 0);
    EXPECT_EQ(added->Cell().reading.status, 1);
    // The item points at the extension document of the project that holds it, not at one of its
    // own.
    EXPECT_EQ(added->extensionDoc, &project.Extension());
}

TEST_F(Edits, DuplicateSubtreeNumbersAndCopiesLimits) {
    // Machine 2: places 3 (4, 5, +11) and 6 (7, +12), 5 hidden.
    k2200_item* added = nullptr;
    ASSERT_EQ(project.AddNew(&added, 3, 0xFFFFFFFF, "e", 0, true), RC_OK);
    ASSERT_EQ(project.AddNew(&added, 6, 0xFFFFFFFF, "f", 0, true), RC_OK);
    // Clearing valid is what hides a measurement. The item stays in the tree but is left out of
    // the copy.
    project.GetItem(5)->Cell().valid = false;
    project.GetItem(4)->auxId = 9;
    project.GetItem(4)->Cell().status = 1;
    Json::Value limits(Json::objectValue);
    limits["alarm_ids"].append(2);
    project.SetLimits(7, limits, Json::Value(Json::arrayValue));

    ASSERT_EQ(project.DuplicateSubtree(&added, 1, 2, "M1", 0), RC_EXISTS);
    // Ids are handed out in tree order: machine 2 becomes 13, place 3 becomes 14, 4 and 11 become
    // 15 and 16, place 6 becomes 17, 7 and 12 become 18 and 19. The block goes behind the whole
    // subtree of 2 and ahead of machine 8.
    ASSERT_EQ(project.DuplicateSubtree(&added, 1, 2, "copy", 0), RC_OK);
    EXPECT_EQ(added->id, 13u);
    EXPECT_EQ(added->parentId, 1u);
    EXPECT_EQ(added->GetName(), "copy");
    EXPECT_EQ(Ids(project), (IdList{1, 2, 3, 4, 5, 11, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 8, 9, 10}));
    EXPECT_EQ(project.GetItem(15)->parentId, 14u);
    EXPECT_EQ(project.GetItem(17)->parentId, 13u);
    EXPECT_EQ(project.GetItem(18)->parentId, 17u);
    // A copied measurement starts fresh: neither auxId nor the status comes along.
    EXPECT_EQ(project.GetItem(15)->auxId, 0u);
    EXPECT_EQ(project.GetItem(15)->Cell().status, 0);
    // Limits are stored by id, so they are copied from 7 to 18 while the original keeps its entry.
    EXPECT_EQ(project.GetLimits(18), limits);
    EXPECT_EQ(project.GetLimits(7), limits);
    EXPECT_TRUE(project.IsExtensionModified());
    EXPECT_FALSE(project.IsOutOfOrder());

    EXPECT_EQ(project.DuplicateSubtree(&added, 3, 5, "x", 0), RC_ITEM_NOT_FOUND);  // hidden
    EXPECT_EQ(project.DuplicateSubtree(&added, 3, 99, "x", 0), RC_ITEM_NOT_FOUND);
    EXPECT_EQ(project.DuplicateSubtree(&added, 4, 4, "x", 0), RC_PARENT_BAD_LEVEL);
    EXPECT_EQ(project.DuplicateSubtree(&added, 99, 4, "x", 0), RC_PARENT_NOT_FOUND);
}

TEST_F(Edits, RenameUpdateAndSwap) {
    EXPECT_EQ(project.RenameItem(3, 99, "x", 0, true), RC_ITEM_NOT_FOUND);
    // Item 4 exists but belongs to 3. A wrong parent gets its own code, distinct from that of an
    // unknown item.
    EXPECT_EQ(project.RenameItem(6, 4, "x", 0, true), RC_PARENT_NOT_FOUND);
    EXPECT_EQ(project.RenameItem(3, 4, "b", 0, true), RC_EXISTS);
    project.SetStructureModified(false);
    EXPECT_EQ(project.RenameItem(3, 4, "new", 0, true), RC_OK);
    EXPECT_EQ(project.GetItem(4)->GetName(), "new");
    EXPECT_TRUE(project.IsStructureModified());

    // A detached copy, so changes to it reach the project only through Update.
    k2200_item copy(*project.GetItem(4));
    project.SetStructureModified(false);
    project.SetContentModified(false);
    EXPECT_EQ(project.Update(copy, false), RC_OK);
    EXPECT_FALSE(project.IsContentModified());  // equal content changes nothing
    // A changed status counts as content, while the rename above counted as structure. The two
    // flags are kept apart.
    copy.Cell().status = 1;
    EXPECT_EQ(project.Update(copy, false), RC_OK);
    EXPECT_TRUE(project.IsContentModified());
    EXPECT_FALSE(project.IsStructureModified());
    // Update does not move items: a copy with another parentId is refused.
    copy.parentId = 6;
    EXPECT_EQ(project.Update(copy, false), RC_PARENT_NOT_FOUND);
    copy = *project.GetItem(3);
    copy.settings.kind = kItemMeasurement;
    EXPECT_EQ(project.Update(copy, false), RC_ITEM_BAD_LEVEL);
    copy = MakeItem(3, 99, 3, "x");
    EXPECT_EQ(project.Update(copy, false), RC_ITEM_NOT_FOUND);

    // Other cell parameters are refused only while data exist.
    copy = *project.GetItem(5);
    copy.Cell().typeParam.SetType(DataType::Orbit, 0, true);
    // The file on disk alone blocks the change of type. Once it is removed the same copy is
    // accepted.
    WriteDataFile(folder, 5, "data");
    EXPECT_EQ(project.Update(copy, false), RC_BAD_ARGUMENT);
    remove_file(data_file_path(folder, 5), nullptr);
    EXPECT_EQ(project.Update(copy, false), RC_OK);

    EXPECT_EQ(project.SwapItems(3, 4, 99), RC_ITEM_NOT_FOUND);
    // Items 4 and 7 have different parents, and a swap works only among the children of the one
    // given.
    EXPECT_EQ(project.SwapItems(3, 4, 7), RC_PARENT_NOT_FOUND);
    EXPECT_EQ(project.SwapItems(3, 4, 5), RC_OK);
    EXPECT_EQ(Ids(project.GetChildren(3)), (IdList{5, 4}));
    // Indexes count from 0 in the flat list, which now starts 1, 2, 3, 5.
    EXPECT_EQ(project.IndexOf(5), 3u);
    // The second index is one past the end. The call is ignored and the root stays first.
    project.SwapAt(0, project.GetItemCount());
    EXPECT_EQ(project.GetItemAt(0)->id, 1u);
}

TEST_F(Edits, DeleteOrHide) {
    // The data file decides the outcome: 4 has one and is only hidden, with its file kept, while 5
    // has none and is removed from the tree.
    WriteDataFile(folder, 4, "data");
    k2200_item* hidden = nullptr;
    EXPECT_EQ(project.DeleteOrHide(6, 4, &hidden), RC_PARENT_NOT_FOUND);
    EXPECT_EQ(project.DeleteOrHide(3, 4, &hidden), RC_OK);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->Cell().valid);
    EXPECT_TRUE(project.IsKnown(4));
    EXPECT_TRUE(path_exists(data_file_path(folder, 4)));

    EXPECT_EQ(project.DeleteOrHide(3, 5), RC_OK);  // no data: deleted
    EXPECT_FALSE(project.IsKnown(5));

    // DeleteItem also works on a hidden item and takes its data along. The data folder goes too,
    // as this was its only file.
    EXPECT_EQ(project.DeleteItem(3, 4), RC_OK);
    EXPECT_FALSE(project.IsKnown(4));
    EXPECT_FALSE(path_exists(data_dir(folder)));
}

TEST_F(Edits, PurgeHiddenRemovesOnlyHidden) {
    project.GetItem(4)->Cell().valid = false;
    project.GetItem(7)->Cell().valid = false;
    // The purge covers the whole subtree of machine 2, so it reaches 4 and 7 under different
    // places. Place 6 stays although it has no children left.
    EXPECT_EQ(project.PurgeHidden(2), RC_OK);
    EXPECT_EQ(Ids(project), (IdList{1, 2, 3, 5, 6, 8, 9, 10}));
}

// What each clearing operation leaves of a measurement's files and entries.
TEST_F(Edits, ClearingTable) {
    // Each flag says whether that thing must still be there after the call. The status flag is
    // looked at only when the item itself survives.
    struct Case {
        const char* name;
        std::function<int(ProjectAnalyser&)> run;
        bool item, status, data, records, images, ref, notices, limits, borders;
    };
    const Case cases[] = {
        {"DeleteItem", [](ProjectAnalyser& p) { return p.DeleteItem(3, 4); },
         false, false, false, false, false, false, false, false, false},
        {"ClearMeasurement", [](ProjectAnalyser& p) { return p.ClearMeasurement(3, 4, true); },
         true, false, false, false, false, true, true, true, true},
        {"ClearChecks", [](ProjectAnalyser& p) { return p.ClearChecks(3, 4); },
         true, false, true, true, true, true, true, true, true},
        {"ApplyToSubtree refs+notices", [](ProjectAnalyser& p) {
             // Options left unset keep their part, so a row clears just what it names. The call
             // addresses place 3, and item 4 is reached as its child.
             ClearOptions o;
             o.references = o.notices = true;
             return p.ApplyToSubtree(2, 3, o);
         }, true, true, true, true, true, false, false, true, true},
        {"ApplyToSubtree limits+borders", [](ProjectAnalyser& p) {
             ClearOptions o;
             o.limits = o.borders = true;
             return p.ApplyToSubtree(2, 3, o);
         }, true, true, true, true, true, true, true, false, false},
        {"ClearAll", [](ProjectAnalyser& p) { return p.ClearAll(true, true); },
         true, false, false, false, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reload brings item 4 back after the DeleteItem row. Furnish has to come after it,
        // since it also puts entries into the loaded project.
        ASSERT_EQ(project.Load(dir, "P", false), RC_OK);
        project.GetItem(4)->Cell().status = 1;
        project.GetItem(4)->Cell().SetLastReading(CellReading());
        Furnish(4);
        EXPECT_EQ(c.run(project), RC_OK);
        EXPECT_EQ(project.IsKnown(4), c.item);
        // A deleted item has no cell to look at, so the lookup is made only for rows that keep it.
        if (c.item) {
            EXPECT_EQ(project.GetItem(4)->Cell().status == 1, c.status);
        }
        EXPECT_EQ(path_exists(data_file_path(folder, 4)), c.data);
        EXPECT_EQ(path_exists(records_item_dir(folder, 4)), c.records);
        EXPECT_EQ(path_exists(images_item_dir(folder, 4)), c.images);
        EXPECT_EQ(path_exists(ref_file_path(folder, 4)), c.ref);
        EXPECT_EQ(path_exists(notices_file_path(folder, 4)), c.notices);
        EXPECT_EQ(project.GetMember("limits").isMember("4"), c.limits);
        EXPECT_EQ(project.GetMember("borders").isMember("4"), c.borders);
        // Folders go with their last file.
        EXPECT_EQ(path_exists(data_dir(folder)), c.data);
        EXPECT_EQ(path_exists(ref_dir(folder)), c.ref);
        // The other items stay.
        EXPECT_TRUE(project.IsKnown(5));
        // Files left by one row would otherwise count as survivors in the next.
        remove_dir(data_dir(folder), nullptr);
        remove_dir(records_dir(folder), nullptr);
        remove_dir(images_dir(folder), nullptr);
        remove_dir(ref_dir(folder), nullptr);
        remove_dir(notices_dir(folder), nullptr);
    }
}

TEST_F(Edits, ClearAllKeepsSideFoldersAndItems) {
    Furnish(4);
    make_dirs(borders_dir(folder));
    // A folder the project does not know is removed, and so is the log of cleared checks, while
    // the notices, borders and reference folders stay.
    make_dirs(path_join(folder, "other"));
    WriteFile(project.ClearChecksLogPath(), "x");
    EXPECT_EQ(project.ClearAll(true, false), RC_OK);
    EXPECT_EQ(project.GetItemCount(), 10u);
    EXPECT_TRUE(path_exists(notices_dir(folder)));
    EXPECT_TRUE(path_exists(borders_dir(folder)));
    EXPECT_TRUE(path_exists(ref_dir(folder)));
    EXPECT_FALSE(path_exists(path_join(folder, "other")));
    EXPECT_FALSE(path_exists(project.ClearChecksLogPath()));
}

TEST_F(Edits, ResetStatusKeepsACompleteReadingAsPrevious) {
    // ResetStatus is static and works on the item it is given, so a copy will do and the project
    // stays untouched.
    k2200_item item = *project.GetItem(4);
    item.Cell().status = 1;
    item.Cell().reading.status = 3;
    item.Cell().reading.valueB = 2.5;
    // A last reading has to be present, as it is what the reset turns into the previous one:
    // valueB 2.5 must turn up there while the current reading starts over at status 1.
    item.Cell().SetLastReading(item.Cell().reading);
    ProjectAnalyser::ResetStatus(item, true, false);
    EXPECT_EQ(item.Cell().lastReading, nullptr);
    ASSERT_NE(item.Cell().prevReading, nullptr);
    EXPECT_EQ(item.Cell().prevReading->valueB, 2.5);
    EXPECT_EQ(item.Cell().status, 0);
    EXPECT_EQ(item.Cell().reading.status, 1);
    // With true as the last argument no previous reading is left.
    ProjectAnalyser::ResetStatus(item, true, true);
    EXPECT_EQ(item.Cell().prevReading, nullptr);
}

TEST_F(Edits, ClearChecksLogLines) {
    project.GetItem(4)->Cell().status = 1;
    project.GetItem(7)->Cell().status = 1;
    EXPECT_EQ(project.ClearChecks(3, 4), RC_OK);
    // A refused call is logged as well, with "err" behind the id.
    EXPECT_EQ(project.ClearChecks(3, 99), RC_ITEM_NOT_FOUND);
    EXPECT_EQ(project.ClearAllChecks(), RC_OK);
    EXPECT_EQ(project.GetItem(7)->Cell().status, 0);
    const std::string log = ReadFile(project.ClearChecksLogPath());
    const std::regex line("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d;");
    const std::string stamp = "....-..-.. ..:..:..;";
    // Three calls give three lines in call order, with "-" in place of an id for the call on all
    // items. The match covers the whole text, so a line break at the end would fail it.
    EXPECT_TRUE(std::regex_match(log, std::regex(stamp + "4;ok\n" + stamp + "99;err\n" + stamp + "-;ok"))) << log;

    // An unwritable log: 24, nothing changes.
    project.GetItem(4)->Cell().status = 1;
    remove_file(project.ClearChecksLogPath(), nullptr);
    // A folder in place of the log keeps the file from being opened for writing, whatever the
    // access rights. The status must then still be 1, so a clearing that cannot be logged does not
    // happen.
    make_dirs(project.ClearChecksLogPath());
    EXPECT_EQ(project.ClearChecks(3, 4), RC_WRITE);
    EXPECT_EQ(project.GetItem(4)->Cell().status, 1);
}

TEST(EditsProject, ResetAndClearChecksOfAFolder) {
    TempDir tmp;
    auto tree = SampleTree();
    // Index 3 is the item with id 4, as the sample ids start at 1.
    tree[3].Cell().status = 1;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(tree));
    WriteDataFile(folder, 4, "data");
    EXPECT_EQ(ProjectAnalyser::ClearChecksOfProject(tmp.Path().string(), "P"), RC_OK);
    // A fresh analyser reads the folder again, which proves that the static call saved its change
    // and did not just alter a project in memory.
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(p.GetItem(4)->Cell().status, 0);
    EXPECT_TRUE(path_exists(data_file_path(folder, 4)));
    // Unlike ClearChecksOfProject, which left the data file alone, this removes the data folder as
    // well.
    EXPECT_EQ(ProjectAnalyser::ResetProject(tmp.Path().string(), "P"), RC_OK);
    EXPECT_FALSE(path_exists(data_dir(folder)));
    EXPECT_EQ(ProjectAnalyser::ResetProject(tmp.Path().string(), "missing"), RC_OPEN);
}

} // namespace
