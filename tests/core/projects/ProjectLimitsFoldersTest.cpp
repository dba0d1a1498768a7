// Limits and alarm levels in the extension document, and the services on
// whole project folders (summary, create, copy, rename, remove, dump).
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cells/CellMembers.h"
#include "core/cells/RecordIndex.h"
#include "core/limits/AlarmParams.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "core/projects/ProjectAnalyser.h"
#include "tests/core/projects/ProjectFixtures.h"
#include "tests/support/AppLogCapture.h"

using namespace k2200;
using namespace projecttest;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

using IdList = std::vector<uint32_t>;

Json::Value Level(unsigned id, unsigned severity) {
    Json::Value level(Json::objectValue);
    level["id"] = id;
    level["severity"] = severity;
    level["name"] = "L" + std::to_string(id);
    return level;
}

// The array is created before the loop, so an empty list still gives an "alarm_ids" member of
// array type.
Json::Value LimitsWith(std::initializer_list<unsigned> ids) {
    Json::Value limits(Json::objectValue);
    limits["alarm_ids"] = Json::Value(Json::arrayValue);
    for (unsigned id : ids) limits["alarm_ids"].append(id);
    return limits;
}

// The project starts with the ten sample items in memory and has no folder until a test calls
// SaveAs.
class Limits : public ::testing::Test {
protected:
    void SetUp() override {
        project.New();
        for (const auto& item : SampleTree()) project.Append(std::make_unique<k2200_item>(item));
    }
    ProjectAnalyser project;
};

// A project without alarm levels takes over the given list whole: level 2 is kept although the
// limits name only 1 and 5. The item and the project must both read the limits back, and an id
// that is not in the tree reads as null.
TEST_F(Limits, FirstLimitsBringTheirLevels) {
    Json::Value given(Json::arrayValue);
    given.append(Level(1, 1));
    given.append(Level(2, 2));
    given.append(Level(5, 3));
    EXPECT_FALSE(project.HasAlarmLevels());
    project.SetLimits(4, LimitsWith({1, 5}), given);
    EXPECT_TRUE(project.IsExtensionModified());
    EXPECT_EQ(project.GetAlarmLevels(), given);
    EXPECT_EQ(project.GetLimits(4), LimitsWith({1, 5}));
    EXPECT_EQ(project.GetItem(4)->GetLimits(), LimitsWith({1, 5}));
    EXPECT_TRUE(project.GetLimits(99).isNull());
}

TEST_F(Limits, MissingLevelsAreAppendedOnce) {
    Json::Value own(Json::arrayValue);
    own.append(Level(1, 1));
    project.SetAlarmLevels(own);
    Json::Value given(Json::arrayValue);
    // The same id with another severity: the project's own level 1 has to win, so severity 9 must
    // not appear afterwards.
    given.append(Level(1, 9));
    given.append(Level(7, 2));
    // Level 1 is already there, 7 is appended once although it is listed twice, and 8 is in
    // neither list and adds nothing. That leaves two levels, 1 and 7, in this order.
    project.SetLimits(5, LimitsWith({1, 7, 7, 8}), given);
    const Json::Value levels = project.GetAlarmLevels();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0], Level(1, 1));
    EXPECT_EQ(levels[1], Level(7, 2));
}

// The modified flag can only show that equal limits are ignored once it is clear, so the test
// saves the project and its extension before it sets the same limits again.
TEST_F(Limits, EqualLimitsChangeNothingAndUnknownItemsAreIgnored) {
    project.SetLimits(4, LimitsWith({1}), Json::Value(Json::arrayValue));
    ASSERT_EQ(project.SaveExtension(), RC_NOTHING_TO_WORK_ON);  // no folder: still modified
    // Item 99 is not in the tree; limits stored for it would stay in the document without an
    // owner.
    project.SetLimits(99, LimitsWith({1}), Json::Value(Json::arrayValue));
    EXPECT_FALSE(project.GetMember("limits").isMember("99"));
    TempDir tmp;
    make_dirs(tmp.File("P"));
    ASSERT_EQ(project.SaveAs(tmp.Path().string(), "P"), RC_OK);
    ASSERT_EQ(project.SaveExtension(), RC_OK);
    EXPECT_FALSE(project.IsExtensionModified());
    project.SetLimits(4, LimitsWith({1}), Json::Value(Json::arrayValue));
    EXPECT_FALSE(project.IsExtensionModified());
}

// A member of the wrong type must neither throw nor block later writes. Reading treats it as
// missing, and SetLimits puts a proper object in place of the text.
TEST_F(Limits, WronglyTypedMembersReadAsAbsent) {
    project.SetMember("limits", Json::Value("text"));
    project.SetMember("borders", Json::Value(5));
    EXPECT_TRUE(project.GetAlarmLevels().isNull());
    EXPECT_TRUE(project.GetLimits(4).isNull());
    EXPECT_TRUE(project.GetBorderFiles(4).empty());
    EXPECT_TRUE(project.GetItemJson(4).isNull());
    // The given levels are a number here instead of an array; the limits must be stored all the
    // same.
    project.SetLimits(4, LimitsWith({1}), Json::Value(5));
    EXPECT_EQ(project.GetLimits(4), LimitsWith({1}));
    EXPECT_EQ(project.GetItemJson(4), LimitsWith({1}));
    Json::Value levels(Json::arrayValue);
    levels.append(Json::Value("not a level"));
    project.SetAlarmLevels(levels);
    // Both the project's levels and the given ones hold a plain string, so the search for level 2
    // has to step over an entry that is no object.
    project.SetLimits(5, LimitsWith({2}), levels);
    EXPECT_EQ(project.GetLimits(5), LimitsWith({2}));
}

// Names from the document become paths below the borders folder, so a name that could lead out of
// it is dropped. Of the five entries, the path with slashes, the two dots and the number 3 go;
// "a.txt" and "b c.txt" stay in their order.
TEST_F(Limits, BorderFilesOnlyWithSafeNames) {
    TempDir tmp;
    make_dirs(tmp.File("P"));
    ASSERT_EQ(project.SaveAs(tmp.Path().string(), "P"), RC_OK);
    Json::Value borders(Json::objectValue);
    borders["4"]["names"].append("a.txt");
    borders["4"]["names"].append("../../etc/passwd");
    borders["4"]["names"].append("..");
    borders["4"]["names"].append(3);
    borders["4"]["names"].append("b c.txt");
    // Item 5 has an entry without "names" and item 99 has no entry; both give an empty list.
    borders["5"]["other"] = 1;
    project.SetMember("borders", borders);
    testsupport::AppLogCapture log;
    const auto files = project.GetBorderFiles(4);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], path_join(borders_dir(tmp.File("P")), "a.txt"));
    EXPECT_EQ(files[1], path_join(borders_dir(tmp.File("P")), "b c.txt"));
    EXPECT_TRUE(log.Contains("border file name"));
    EXPECT_TRUE(project.GetBorderFiles(5).empty());
    EXPECT_TRUE(project.GetBorderFiles(99).empty());
}

// One pair of projects goes through the whole life of a folder, so the steps depend on each other:
// A is created and edited, B is copied from it, renamed to B2 and removed.
TEST(ProjectFolders, CreateCopyRenameRemove) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    const auto root = MakeItem(1, 7, 0, "machine");
    ASSERT_EQ(ProjectAnalyser::CreateProject(dir, "A", root,
                                             [](ProjectAnalyser& p, const k2200_item& r) {
                                                 k2200_item* added = nullptr;
                                                 // The root gets the place, which becomes parent of
                                                 // m1; m1's parentId then puts m2 beside it. Counting
                                                 // on from root id 7, the new ids are 8, 9 and 10.
                                                 p.AddNew(&added, r.id, 0xFFFFFFFF, "place", 0, true);
                                                 p.AddNew(&added, added->id, 0xFFFFFFFF, "m1", 0, true);
                                                 p.AddNew(&added, added->parentId, 0xFFFFFFFF, "m2", 0, true);
                                             }),
              RC_OK);
    EXPECT_EQ(ProjectAnalyser::CreateProject(dir, "A", root, nullptr), RC_EXISTS);
    // This name would put the project outside the given folder, so it is refused before anything
    // is made.
    EXPECT_EQ(ProjectAnalyser::CreateProject(dir, "../x", root, nullptr), RC_INVALID_NAME);
    EXPECT_EQ(ProjectAnalyser::ReadRootKind(dir, "A"), 1);
    EXPECT_TRUE(ProjectAnalyser::IsMachineProject(dir, "A"));
    // A project that does not exist reads as kind 3 instead of giving an error.
    EXPECT_EQ(ProjectAnalyser::ReadRootKind(dir, "none"), 3);

    ProjectAnalyser a;
    ASSERT_EQ(a.Load(dir, "A", false), RC_OK);
    EXPECT_EQ(Ids(a), (IdList{7, 8, 9, 10}));
    // The root was handed in with parent 0 and comes back as its own parent.
    EXPECT_EQ(a.GetItemAt(0)->parentId, 7u);
    // Status and auxId are set on item 9 so that the copy can be seen to reset them.
    a.GetItem(9)->Cell().status = 1;
    a.GetItem(9)->auxId = 4;
    a.GetItem(10)->Cell().valid = false;
    // A hidden measurement is dropped by Load unless it has a data file. With the file, item 10 is
    // still in A, so its absence from B is the work of the copy.
    WriteDataFile(a.GetPath(), 10, "data");
    Json::Value limits(Json::objectValue);
    limits["x"] = 1;
    a.SetLimits(9, limits, Json::Value(Json::arrayValue));
    ASSERT_EQ(a.Save(), RC_OK);
    ASSERT_EQ(a.SaveExtension(), RC_OK);

    ASSERT_EQ(ProjectAnalyser::CopyStructure(dir, "B", "A"), RC_OK);
    EXPECT_EQ(ProjectAnalyser::CopyStructure(dir, "B", "A"), RC_EXISTS);
    EXPECT_EQ(ProjectAnalyser::CopyStructure(dir, "a/b", "A"), RC_INVALID_NAME);
    ProjectAnalyser b;
    ASSERT_EQ(b.Load(dir, "B", false), RC_OK);
    EXPECT_EQ(Ids(b), (IdList{7, 8, 9}));  // the hidden measurement stays behind
    EXPECT_EQ(b.GetItem(9)->Cell().status, 0);
    EXPECT_EQ(b.GetItem(9)->auxId, 0u);
    // Limits belong to the structure and travel with the copy, unlike the status and auxId above.
    EXPECT_EQ(b.GetLimits(9), limits);
    EXPECT_FALSE(path_exists(data_dir(b.GetPath())));

    // A failed copy leaves no half-made project.
    make_dirs(a.GetPath());
    ::symlink("/nonexistent-target", path_join(tmp.File("A"), "scriptex.tmp").c_str());
    ::chmod(a.ExtensionPath().c_str(), 0);
    // The superuser can read a file whatever its mode, so the copy would not fail there and the
    // check is skipped.
    if (::geteuid() != 0) {
        EXPECT_NE(ProjectAnalyser::CopyStructure(dir, "C", "A"), RC_OK);
        EXPECT_FALSE(path_exists(tmp.File("C")));
    }
    ::chmod(a.ExtensionPath().c_str(), 0644);

    // The new name comes before the old one, as in CopyStructure. Here A is the wanted name and is
    // taken.
    EXPECT_EQ(Project::Rename(dir, "A", "B"), RC_EXISTS);
    EXPECT_EQ(Project::Rename(dir, "../B2", "B"), RC_INVALID_NAME);
    EXPECT_EQ(Project::Rename(dir, "B2", "missing"), RC_WRITE);
    EXPECT_EQ(Project::Rename(dir, "B2", "B"), RC_OK);
    EXPECT_TRUE(path_exists(tmp.File("B2")));
    // Two dots would name the parent of the projects folder, and removing that would take far more
    // than one project.
    EXPECT_EQ(ProjectAnalyser::RemoveFolder(dir, ".."), RC_INVALID_NAME);
    EXPECT_EQ(ProjectAnalyser::RemoveFolder(dir, "B2"), RC_OK);
    EXPECT_FALSE(path_exists(tmp.File("B2")));
}

// The project folder exists by the time the save fails, so CreateProject has to remove it again.
// Otherwise a second try with the same name would end in RC_EXISTS.
TEST(ProjectFolders, CreateProjectWhoseSaveFailsLeavesNothing) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    const auto root = MakeItem(0, 1, 1, "r");
    // An item of an unknown kind cannot be written.
    EXPECT_NE(ProjectAnalyser::CreateProject(dir, "A", root,
                                             [](ProjectAnalyser& p, const k2200_item&) {
                                                 // Append accepts the item; only writing it fails,
                                                 // which places the error after the callback.
                                                 auto bad = std::make_unique<k2200_item>(MakeItem(0, 2, 1, "b"));
                                                 bad->settings.kind = 9;
                                                 p.Append(std::move(bad));
                                             }),
              RC_OK);
    EXPECT_FALSE(path_exists(tmp.File("A")));
}

TEST(ProjectFolders, SummaryWithoutInfo) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    auto tree = SampleTree();
    // Status 1 on the whole tree means that a 0 in the flags below cannot come from the items
    // themselves.
    for (auto& item : tree) item.Cell().status = 1;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(tree));
    ProjectSummary s;
    ProjectAnalyser::ReadSummary(dir, "P", s);
    EXPECT_EQ(s.flags, 0);  // no measured data: flags not read
    EXPECT_EQ(s.rootKind, 0u);
    EXPECT_NE(s.time, 0);
    ProjectSummary again;
    ProjectAnalyser::ReadSummary(dir, "P", again);
    EXPECT_EQ(again.time, s.time);

    // Without the info file the summary has to be worked out again, and this time the images
    // folder makes it read the flags.
    remove_file(path_join(folder, "info"), nullptr);
    make_dirs(images_dir(folder));
    ProjectAnalyser::ReadSummary(dir, "P", s);
    EXPECT_EQ(s.flags, 1);

    // Saving writes 5 for the same tree.
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(dir, "P", false), RC_OK);
    ASSERT_EQ(p.Save(), RC_OK);
    ProjectAnalyser::ReadSummary(dir, "P", s);
    EXPECT_EQ(s.flags, 5);

    // The same summary object is passed on purpose: the values of P must be reset, not left
    // standing for a project that does not exist.
    ProjectAnalyser::ReadSummary(dir, "missing", s);
    EXPECT_EQ(s.time, 0);
    EXPECT_EQ(s.rootKind, 0u);
}

TEST(ProjectFolders, RootNoticeDumpAndRebuild) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    EXPECT_FALSE(ProjectAnalyser::HasRootNotice(dir, "P"));
    make_dirs(notices_dir(folder));
    // The notice belongs to item 1, the root of the sample tree.
    WriteFile(notices_file_path(folder, 1), "n");
    EXPECT_TRUE(ProjectAnalyser::HasRootNotice(dir, "P"));

    ProjectAnalyser p;
    ASSERT_EQ(p.Load(dir, "P", false), RC_OK);
    p.GetItem(4)->Cell().status = 1;
    ASSERT_TRUE(p.DumpToText());
    const std::string dump = ReadFile(path_join(folder, "script.txt"));
    // Adding 1 keeps the line feed in the compared text. With no line feed in the dump, npos + 1
    // wraps to 0 and the comparison fails on an empty string.
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1),
              " 0root, id:     1, cell id:     0, parent:     1, valid: 1, flags: 4, root\n");
    // Only measurement 4 has status 1: its own line shows flags 1, while the root's line above
    // shows 4.
    EXPECT_NE(dump.find(" 3               a, id:     4, cell id:     0, parent:     3, valid: 1, flags: 1, a\n"),
              std::string::npos)
        << dump;

    // Rebuilt from nothing: a root named after the project.
    ASSERT_EQ(p.RebuildFromData(), RC_OK);
    // The rebuilt tree is written to disk and the object is left empty, so a second project has to
    // load the result.
    EXPECT_EQ(p.GetItemCount(), 0u);
    ProjectAnalyser q;
    ASSERT_EQ(q.Load(dir, "P", false), RC_OK);
    ASSERT_EQ(q.GetItemCount(), 1u);
    EXPECT_EQ(q.GetItemAt(0)->GetName(), "P");
    EXPECT_EQ(q.GetItemAt(0)->Kind(), kItemMeasPlace);
}

// Items are recovered from what lies in the data and records folders. The ids 12 to 14 are not in
// the sample tree, so finding them shows that they do not come from the item file.
TEST(ProjectFolders, RebuildFromDataFilesAndRecordings) {
    TempDir tmp;
    const std::string dir = tmp.Path().string();
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    make_dirs(data_dir(folder));
    DataCellTypeParam params = DataCellTypeParam::Default();
    params.SetType(DataType::Spec, 0, true);
    {
        // The inner block ends the life of the stream before the rebuild looks at the file.
        StreamFile file;
        ASSERT_TRUE(file.Create(data_file_path(folder, 12)));
        MeasHeader header;
        header.itemId = 12;
        ASSERT_GT(WriteRecordHeader(file, header, params, Sensors(), nullptr), 0u);
    }
    // A data file without a valid record header adds no item, so 13 is missing from the ids below.
    WriteFile(data_file_path(folder, 13), "not a record");
    // Item 14 has no data file; its recording folder alone has to bring it back, with type Record.
    make_dirs(records_item_dir(folder, 14));
    ASSERT_EQ(ProjectRecorder::CreateRecording(records_item_dir(folder, 14), "2024_01_02"), RC_OK);
    make_dirs(path_join(records_dir(folder), "Records_00000"));

    ProjectAnalyser p;
    ASSERT_EQ(p.Load(dir, "P", false), RC_OK);
    ASSERT_EQ(p.RebuildFromData(), RC_OK);
    ProjectAnalyser q;
    ASSERT_EQ(q.Load(dir, "P", false), RC_OK);
    // The recovered items keep the ids of their files and hang under a new root with id 0. Nothing
    // of the ids 1 to 10 remains, and the folder Records_00000 adds no further item.
    ASSERT_EQ(Ids(q), (IdList{0, 12, 14}));
    EXPECT_EQ(q.GetItem(12)->Cell().typeParam.type, DataType::Spec);
    EXPECT_EQ(q.GetItem(12)->parentId, 0u);
    EXPECT_EQ(q.GetItem(14)->Cell().typeParam.type, DataType::Record);
}

} // namespace
