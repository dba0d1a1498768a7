// Loading and saving an analyser project: versions, recovery from damaged
// item files, tree ordering, the summary and the lock.
#include <gtest/gtest.h>
#include <json/json.h>

#include <bit>
#include <cmath>
#include <limits>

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
// Preorder of the sample tree: root 1 holds 2 and 8; 2 holds place 3 with 4 and 5, and place 6
// with 7; 8 holds place 9 with 10. The expected lists in the tests below follow from this shape.
const IdList kSampleIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string Entry(const std::string& folder, const std::string& name) { return path_join(folder, name); }

TEST(ProjectLoadSave, SaveThenLoadRoundTrip) {
    TempDir tmp;
    ProjectAnalyser p;
    p.New();
    for (const auto& item : SampleTree()) p.Append(std::make_unique<k2200_item>(item));
    EXPECT_EQ(p.SaveAs(tmp.Path().string(), "P"), RC_OPEN);  // the folder is the caller's
    make_dirs(tmp.File("P"));
    ASSERT_EQ(p.SaveAs(tmp.Path().string(), "P"), RC_OK);
    EXPECT_FALSE(p.IsStructureModified());
    const std::string folder = tmp.File("P");
    EXPECT_TRUE(path_exists(Entry(folder, "script")));
    EXPECT_TRUE(path_exists(Entry(folder, "info")));
    EXPECT_FALSE(path_exists(Entry(folder, "script.tmp")));
    // The first save finds no earlier item file, so there is nothing to keep as a backup.
    EXPECT_FALSE(path_exists(Entry(folder, "script.backup")));
    const std::string first = ReadFile(Entry(folder, "script"));
    EXPECT_EQ(first, ScriptBytes(SampleTree()));

    ASSERT_EQ(p.Save(), RC_OK);
    // The second save turns the file of the first into the backup, byte for byte.
    EXPECT_EQ(ReadFile(Entry(folder, "script.backup")), first);

    ProjectAnalyser q;
    ASSERT_EQ(q.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_TRUE(q.IsOpen());
    EXPECT_FALSE(q.IsStructureModified());
    EXPECT_EQ(Ids(q), kSampleIds);
    EXPECT_TRUE(q.SameAs(p));
    // Items read their limits through this pointer, so it has to lead to the document of the
    // project that holds them.
    EXPECT_EQ(q.GetItem(4)->extensionDoc, &q.Extension());
}

// Save has no folder to write to until SaveAs or Load has given the project a name.
TEST(ProjectLoadSave, SaveWithoutNameCreatesNothing) {
    TempDir tmp;
    ProjectAnalyser p;
    p.New();
    EXPECT_EQ(p.Save(), RC_NOTHING_TO_WORK_ON);
    EXPECT_FALSE(p.IsSaved());
}

TEST(ProjectLoadSave, VersionsOtherThanCurrentAreLeftAlone) {
    struct Case {
        uint32_t version;
        int result;
    };
    // Versions 5 and 6 load; 3 and 4 return 4, while 0 and 7 return 3. A refused version is not
    // damage, so the file keeps its name and the project stays closed and empty.
    for (const Case& c : {Case{3, 4}, Case{4, 4}, Case{7, 3}, Case{0, 3}, Case{6, 0}, Case{5, 0}}) {
        TempDir tmp;
        const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree(), c.version));
        ProjectAnalyser p;
        EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), c.result) << c.version;
        EXPECT_TRUE(path_exists(Entry(folder, "script"))) << c.version;
        EXPECT_FALSE(path_exists(Entry(folder, "script.damaged"))) << c.version;
        EXPECT_EQ(p.IsOpen(), c.result == 0);
        EXPECT_EQ(p.GetItemCount(), c.result == 0 ? 10u : 0u);
    }
}

// Seven missing bytes spoil only the block of item 10; items 1 to 9 are still complete. The backup
// here is plain text and cannot supply the tenth.
TEST(ProjectLoadSave, CutLastBlockLoadsTheCompleteItemsAndKeepsTheBackup) {
    TempDir tmp;
    std::string bytes = ScriptBytes(SampleTree());
    bytes.resize(bytes.size() - 7);
    const std::string folder = MakeProjectFolder(tmp, bytes);
    WriteFile(Entry(folder, "script.backup"), "last complete copy");
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), (IdList{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(p.LoadStoppedShort());

    // The cut file is set aside, the backup stays the last complete copy.
    ASSERT_EQ(p.Save(), RC_OK);
    EXPECT_EQ(ReadFile(Entry(folder, "script.backup")), "last complete copy");
    EXPECT_EQ(ReadFile(Entry(folder, "script.damaged")), bytes);
    // The file from the previous save is whole, so this time it does replace the backup. It holds
    // nine items, hence the pop_back on the expected tree.
    ASSERT_EQ(p.Save(), RC_OK);
    auto tree = SampleTree();
    tree.pop_back();
    EXPECT_EQ(ReadFile(Entry(folder, "script.backup")), ScriptBytes(tree));
}

// A file cut short takes the items after the cut from a complete backup,
// each under its parent; the cut file is set aside at the next save.
TEST(ProjectLoadSave, CutFileTakesTheMissingItemsFromTheBackup) {
    struct Case {
        size_t keep;     // bytes of the item file kept
        IdList loaded;  // preorder after the load
    };
    const std::string full = ScriptBytes(SampleTree());
    // The backup is one save older: it lacks measurement 10 and has 11 under place 3.
    auto older = SampleTree();
    older.pop_back();
    // Position 5 lies behind item 5 and before place 6, which makes 11 the last child of place 3
    // in preorder.
    older.insert(older.begin() + 5, MakeItem(3, 11, 3, "e"));
    const std::string backup = ScriptBytes(older);
    // Cut inside the root's block (nothing complete), and inside the last block.
    const IdList merged{1, 2, 3, 4, 5, 11, 6, 7, 8, 9};
    for (const Case& c : {Case{100, merged}, Case{full.size() - 7, merged}}) {
        TempDir tmp;
        const std::string cut = full.substr(0, c.keep);
        const std::string folder = MakeProjectFolder(tmp, cut);
        WriteFile(Entry(folder, "script.backup"), backup);
        ProjectAnalyser p;
        ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK) << c.keep;
        EXPECT_EQ(Ids(p), c.loaded) << c.keep;
        EXPECT_FALSE(p.IsOutOfOrder()) << c.keep;
        // Inserting 11 shifts the items behind it, so the lookup from id to position has to be up
        // to date as well.
        for (unsigned i = 0; i < p.GetItemCount(); ++i) EXPECT_EQ(p.IndexOf(p.GetItemAt(i)->id), i);
        // The merged tree is not on disk yet, and the flag tells that a save is due.
        EXPECT_TRUE(p.IsStructureModified()) << c.keep;
        ASSERT_EQ(p.Save(), RC_OK);
        EXPECT_EQ(ReadFile(Entry(folder, "script.damaged")), cut) << c.keep;
        // The cut file must not replace the backup, which is still the only whole copy at this
        // point.
        EXPECT_EQ(ReadFile(Entry(folder, "script.backup")), backup) << c.keep;
        ProjectAnalyser q;
        ASSERT_EQ(q.Load(tmp.Path().string(), "P", false), RC_OK);
        EXPECT_EQ(Ids(q), c.loaded) << c.keep;
    }
}

// Garbage where the version word stands is damage when a backup can stand in.
TEST(ProjectLoadSave, UnknownVersionWithABackupLoadsTheBackup) {
    TempDir tmp;
    const std::string bad = ScriptBytes(SampleTree(), 0x3F800000);
    const std::string folder = MakeProjectFolder(tmp, bad);
    WriteFile(Entry(folder, "script.backup"), ScriptBytes(SampleTree()));
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), kSampleIds);
    // The unusable file is set aside during the load itself, whereas a cut file waits for the next
    // save.
    EXPECT_EQ(ReadFile(Entry(folder, "script.damaged")), bad);
    // An older file is offered for conversion, never replaced by its backup.
    const std::string old = ScriptBytes(SampleTree(), 4);
    WriteFile(Entry(folder, "script"), old);
    // The backup has to be written anew, because the load above gave it the name of the item file.
    WriteFile(Entry(folder, "script.backup"), ScriptBytes(SampleTree()));
    EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OLD_VERSION);
    EXPECT_EQ(ReadFile(Entry(folder, "script")), old);
}

// A file that ends right after its header is complete, just without items, and must not count as
// cut short.
TEST(ProjectLoadSave, HeaderOnlyIsAnEmptyProject) {
    TempDir tmp;
    MakeProjectFolder(tmp, ScriptBytes({}));
    ProjectAnalyser p;
    EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(p.GetItemCount(), 0u);
    EXPECT_FALSE(p.LoadStoppedShort());
}

// A tree may have one root only. Two of them make the file unusable as a whole, so nothing is
// merged and the backup takes its place.
TEST(ProjectLoadSave, TwoRootsFallBackToTheBackup) {
    TempDir tmp;
    const auto twoRoots = std::vector<k2200_item>{MakeItem(0, 1, 1, "r1"), MakeItem(0, 2, 2, "r2")};
    const std::string bad = ScriptBytes(twoRoots);
    const std::string folder = MakeProjectFolder(tmp, bad);
    WriteFile(Entry(folder, "script.backup"), ScriptBytes(SampleTree()));
    WriteFile(Entry(folder, "script.damaged"), "earlier damage");
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), kSampleIds);
    // The backup has become the item file, so its old name is free.
    EXPECT_FALSE(path_exists(Entry(folder, "script.backup")));
    // An earlier damaged file is never replaced.
    EXPECT_EQ(ReadFile(Entry(folder, "script.damaged")), "earlier damage");
    // With "script.damaged" taken, the next free name gets a number.
    EXPECT_EQ(ReadFile(Entry(folder, "script.damaged01")), bad);
}

// With no backup to fall back on, the load has to leave a closed project without items or name, so
// that a later save cannot write over the folder.
TEST(ProjectLoadSave, TwoRootsWithoutBackupFail) {
    TempDir tmp;
    const std::string folder =
        MakeProjectFolder(tmp, ScriptBytes({MakeItem(0, 1, 1, "r1"), MakeItem(0, 2, 2, "r2")}));
    ProjectAnalyser p;
    EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), RC_EXISTS);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(p.GetItemCount(), 0u);
    EXPECT_TRUE(p.GetName().empty());
    EXPECT_TRUE(path_exists(Entry(folder, "script.damaged")));
}

TEST(ProjectLoadSave, BackupThatFailsTooKeepsItsName) {
    TempDir tmp;
    // Items 2 and 3 name each other as parent, so neither can be reached from root 1 and no
    // preorder exists.
    const std::string cycle = ScriptBytes({MakeItem(0, 1, 1, "r"), MakeItem(1, 2, 3, "a"), MakeItem(1, 3, 2, "b")});
    const std::string folder = MakeProjectFolder(tmp, cycle);
    WriteFile(Entry(folder, "script.backup"), cycle);
    ProjectAnalyser p;
    EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), RC_CORRUPTED);
    EXPECT_FALSE(path_exists(Entry(folder, "script")));
    // The backup is left under its own name when it fails as well; the item file has been set
    // aside, so both copies survive for inspection.
    EXPECT_EQ(ReadFile(Entry(folder, "script.backup")), cycle);
    EXPECT_EQ(ReadFile(Entry(folder, "script.damaged")), cycle);
}

TEST(ProjectLoadSave, MissingScriptLoadsTheBackup) {
    TempDir tmp;
    const std::string folder = tmp.File("P");
    make_dirs(folder);
    WriteFile(Entry(folder, "script.backup"), ScriptBytes(SampleTree()));
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), kSampleIds);
    // The first load turned the backup into the item file. Removing that leaves neither, and the
    // failed load must also close the project that was open before.
    remove_file(Entry(folder, "script"), nullptr);
    EXPECT_NE(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_FALSE(p.IsOpen());
}

TEST(ProjectLoadSave, ChildrenFirstAreReorderedToPreorder) {
    TempDir tmp;
    // Measurements first, then places, machine, root; children keep file order.
    auto tree = SampleTree();
    std::vector<k2200_item> reversed(tree.rbegin(), tree.rend());
    MakeProjectFolder(tmp, ScriptBytes(reversed));
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    // In the reversed file 8 comes before 2, 6 before 3 and 5 before 4. Siblings keep that order,
    // while a parent moves ahead of its children.
    EXPECT_EQ(Ids(p), (IdList{1, 8, 9, 10, 2, 6, 7, 3, 5, 4}));
    EXPECT_FALSE(p.IsOutOfOrder());
    for (unsigned i = 0; i < p.GetItemCount(); ++i) EXPECT_EQ(p.IndexOf(p.GetItemAt(i)->id), i);
}

// Children are found by parent id, so a repeated id could make the walk visit the same items again
// and again. In the first tree item "c" is even its own parent; which code Load returns does not
// matter there, only that it returns.
TEST(ProjectLoadSave, RepeatedIdsDoNotMakeTheOrderingLoop) {
    TempDir tmp;
    MakeProjectFolder(tmp, ScriptBytes({MakeItem(3, 4, 2, "m"), MakeItem(0, 1, 1, "r"), MakeItem(1, 2, 1, "a"),
                                        MakeItem(1, 2, 1, "b"), MakeItem(2, 2, 2, "c")}));
    ProjectAnalyser p;
    const int r = p.Load(tmp.Path().string(), "P", false);
    EXPECT_TRUE(r == RC_OK || r == RC_CORRUPTED || r == RC_EXISTS) << r;
    // Repeated ids under one root: each item collected once.
    MakeProjectFolder(tmp, ScriptBytes({MakeItem(3, 4, 2, "m"), MakeItem(0, 1, 1, "r"), MakeItem(1, 2, 1, "a"),
                                        MakeItem(1, 2, 1, "b"), MakeItem(3, 5, 2, "n")}));
    EXPECT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    // Items 4 and 5 go under the first item with id 2. The second one follows without children, so
    // five items in give five items out.
    EXPECT_EQ(Ids(p), (IdList{1, 2, 4, 5, 2}));
}

// Hiding a measurement must not lose its data: 4 stays because of its file, and 5 goes at the
// first load.
TEST(ProjectLoadSave, HiddenMeasurementsStayOnlyWhileTheyHoldData) {
    TempDir tmp;
    auto tree = SampleTree();
    tree[3].Cell().valid = false;  // 4 hidden, with data
    tree[4].Cell().valid = false;  // 5 hidden, without data
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(tree));
    WriteDataFile(folder, 4);
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), (IdList{1, 2, 3, 4, 6, 7, 8, 9, 10}));
    ASSERT_EQ(p.Save(), RC_OK);
    // Without its data file, item 4 has no more reason to stay and is gone after the next save and
    // load.
    remove_file(data_file_path(folder, 4), nullptr);
    ASSERT_EQ(p.Save(), RC_OK);
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_EQ(Ids(p), (IdList{1, 2, 3, 6, 7, 8, 9, 10}));
}

TEST(ProjectLoadSave, SummaryFlagsOfTheSave) {
    struct Case {
        uint8_t a, b;
        uint8_t flags;
    };
    // Value 1 is in the flags when both statuses have it, value 2 when either has it, and 4 in the
    // cases where a status is not 0. So 3 and 2 give 2 + 4 = 6, and 3 and 1 give 1 + 2 + 4 = 7.
    for (const Case& c : {Case{1, 1, 5}, Case{1, 0, 4}, Case{0, 0, 0}, Case{3, 2, 6}, Case{3, 1, 7}}) {
        TempDir tmp;
        ProjectAnalyser p;
        p.New();
        // A place serves as root here, which is why the summary reports root kind 2.
        p.Append(std::make_unique<k2200_item>(MakeItem(2, 1, 1, "place")));
        auto a = MakeItem(3, 2, 1, "a");
        a.Cell().status = c.a;
        auto b = MakeItem(3, 3, 1, "b");
        b.Cell().status = c.b;
        p.Append(std::make_unique<k2200_item>(a));
        p.Append(std::make_unique<k2200_item>(b));
        make_dirs(tmp.File("P"));
        ASSERT_EQ(p.SaveAs(tmp.Path().string(), "P"), RC_OK);
        ProjectSummary s;
        ASSERT_TRUE(ProjectAnalyser::ReadInfo(tmp.File("P"), s));
        EXPECT_EQ(s.flags, c.flags) << int(c.a) << " " << int(c.b);
        EXPECT_EQ(s.rootKind, 2u);
        // The length counts its own four bytes, one of flags, four of root kind and eight of time,
        // 17 together. Eight bytes stand before it, so the file has 25.
        EXPECT_EQ(s.length, 17u);
        EXPECT_EQ(ReadFile(Entry(tmp.File("P"), "info")).size(), 25u);
    }
}

TEST(ProjectLoadSave, InfoBytes) {
    TempDir tmp;
    ProjectSummary s;
    s.flags = 5;
    s.rootKind = 1;
    // Eight different bytes, so that a wrong byte order or a cut value shows up in the comparison.
    s.time = 0x0102030405060708;
    ASSERT_TRUE(ProjectAnalyser::WriteInfo(tmp.Path().string(), s));
    // The size is passed because the text holds zero bytes and would end at the first one. Numbers
    // are stored with the lowest byte first: the length 17 is 11 00 00 00 in hex, and the time
    // starts with 08.
    const std::string expected("INFO\x01\0\0\0\x11\0\0\0\x05\x01\0\0\0\x08\x07\x06\x05\x04\x03\x02\x01", 25);
    EXPECT_EQ(ReadFile(tmp.File("info")), expected);
    // Only the tag differs from a valid file, so the refusal can have no other cause.
    WriteFile(tmp.File("info"), "INFX" + expected.substr(4));
    EXPECT_FALSE(ProjectAnalyser::ReadInfo(tmp.Path().string(), s));
}

// A lock is taken once, and a second CreateLock fails instead of sharing it. While it stands, a
// normal load, a reset and the clearing of checks are refused.
TEST(ProjectLoadSave, LockRoundTrip) {
    TempDir tmp;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    const std::string dir = tmp.Path().string();
    EXPECT_EQ(ProjectAnalyser::CreateLock(dir, "P"), RC_OK);
    EXPECT_EQ(ProjectAnalyser::CreateLock(dir, "P"), RC_PROJECT_LOCKED);
    EXPECT_TRUE(ProjectAnalyser::IsLocked(dir, "P"));
    ProjectAnalyser p;
    EXPECT_EQ(p.Load(dir, "P", false), RC_PROJECT_LOCKED);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(ProjectAnalyser::ResetProject(dir, "P"), RC_PROJECT_LOCKED);
    EXPECT_EQ(ProjectAnalyser::ClearChecksOfProject(dir, "P"), RC_PROJECT_LOCKED);
    // The refused call must not leave its marker behind, or the clearing would be asked for after
    // all.
    EXPECT_FALSE(path_exists(Entry(folder, "clearchecks")));
    // With true as the last argument Load opens the project in spite of the lock.
    EXPECT_EQ(p.Load(dir, "P", true), RC_OK);
    EXPECT_EQ(ProjectAnalyser::RemoveLock(dir, "P"), RC_OK);
    // Removing a lock that is already gone counts as success, so a caller need not check first.
    EXPECT_EQ(ProjectAnalyser::RemoveLock(dir, "P"), RC_OK);
    EXPECT_EQ(p.Load(dir, "P", false), RC_OK);
}

// A damaged extension document must not keep the items from loading. The project opens with a null
// document, and the text is kept under another name so that the next save cannot overwrite it.
TEST(ProjectLoadSave, UnreadableExtensionIsSetAside) {
    TempDir tmp;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    WriteFile(Entry(folder, "scriptex"), "{\"limits\": {\"4\": ");
    testsupport::AppLogCapture log;
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_TRUE(p.Extension().isNull());
    EXPECT_FALSE(path_exists(Entry(folder, "scriptex")));
    EXPECT_EQ(ReadFile(Entry(folder, "scriptex.damaged")), "{\"limits\": {\"4\": ");
    EXPECT_TRUE(log.Contains("extension document"));

    // Not an object: set aside as well.
    WriteFile(Entry(folder, "scriptex"), "[1, 2]");
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    EXPECT_TRUE(p.Extension().isNull());
    EXPECT_TRUE(path_exists(Entry(folder, "scriptex.damaged01")));
}

TEST(ProjectLoadSave, SaveAsEmptyRefusesAnExistingFolder) {
    TempDir tmp;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(SampleTree()));
    WriteDataFile(folder, 4, "data");
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(tmp.Path().string(), "P", false), RC_OK);
    // The target is the folder the project was loaded from; going on would put its measured data
    // at risk, so the call has to stop before it touches anything.
    EXPECT_EQ(p.SaveAsEmpty(tmp.Path().string(), "P"), RC_EXISTS);
    EXPECT_EQ(ReadFile(data_file_path(folder, 4)), "data");

    // Unlike SaveAs, this call makes the folder itself and writes both the items and the extension
    // document.
    ASSERT_EQ(p.SaveAsEmpty(tmp.Path().string(), "Q"), RC_OK);
    EXPECT_TRUE(path_exists(Entry(tmp.File("Q"), "script")));
    EXPECT_TRUE(path_exists(Entry(tmp.File("Q"), "scriptex")));
    EXPECT_EQ(ReadFile(data_file_path(folder, 4)), "data");
}

TEST(ProjectLoadSave, BuildFromMeasuringPlace) {
    auto place = MakeItem(2, 20, 2, "P");
    place.auxId = 7;
    auto m1 = MakeItem(3, 21, 20, "a");
    m1.cellId = 9;
    auto other = MakeItem(3, 22, 19, "b");
    auto m2 = MakeItem(3, 23, 20, "c");
    // The entries point at local variables, so the project must hold items of its own and not take
    // these over.
    std::vector<k2200_item*> list{&place, &m1, &other, &m2};
    ProjectAnalyser p;
    EXPECT_EQ(p.BuildFromMeasuringPlace(list), RC_OK);
    EXPECT_TRUE(p.IsOpen());
    // The new ids are positions in the list. Item 22 at position 2 belongs to place 19 and is left
    // out, which leaves the gap between 1 and 3.
    EXPECT_EQ(Ids(p), (IdList{0, 1, 3}));
    // Links to other records, auxId and cellId, are cleared, and the parent is changed from 20 to
    // the new place id 0.
    EXPECT_EQ(p.GetItemAt(0)->auxId, 0u);
    EXPECT_EQ(p.GetItemAt(1)->cellId, 0u);
    EXPECT_EQ(p.GetItemAt(2)->parentId, 0u);

    std::vector<k2200_item*> notPlace{&m1};
    // A list that does not start with a place is no error, but the items of the earlier build must
    // be gone.
    EXPECT_EQ(p.BuildFromMeasuringPlace(notPlace), RC_OK);
    EXPECT_EQ(p.GetItemCount(), 0u);
}


// A project file whose place carries infinities or not-a-number in its
// measurement options (a damaged or foreign file) opens with their defaults,
// so that no run-up step or speed limit reaches the engine non-finite.
TEST(ProjectLoadSave, NonFinitePlaceOptionsReadAsTheirDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TempDir tmp;
    std::vector<k2200_item> tree = SampleTree();
    // Position 2 in the sample tree is place 3, which is read back by its id further down.
    PlaceOptions& o = tree[2].Place().pointOptions;
    o.placeOpt4 = nan;                            // amplitude trigger level
    o.placeOpt7 = inf;                            // run-up speed step
    o.placeOpt8 = nan;                            // run-up time step
    o.placeOpt12 = -inf;                          // hysteresis
    // This option is stored as an unsigned word that carries the bits of a float. A plain
    // assignment would convert the value, so the bits are copied instead.
    o.placeOpt13 = std::bit_cast<uint32_t>(nan);  // minimum speed
    o.placeOpt14 = -inf;                          // maximum speed
    o.placeOpt10 = nan;                           // carried through as it is
    o.placeOpt6 = 3;                              // and what is finite stays
    MakeProjectFolder(tmp, ScriptBytes(tree));
    ProjectAnalyser q;
    ASSERT_EQ(q.Load(tmp.Path().string(), "P", false), RC_OK);
    const PlaceOptions& back = q.GetItem(3)->Place().pointOptions;
    // A freshly made object supplies the expected defaults, so the test holds no second list of
    // numbers.
    const PlaceOptions d;
    EXPECT_EQ(back.placeOpt4, d.placeOpt4);
    EXPECT_EQ(back.placeOpt7, d.placeOpt7);
    EXPECT_EQ(back.placeOpt8, d.placeOpt8);
    EXPECT_EQ(back.placeOpt12, d.placeOpt12);
    EXPECT_EQ(back.placeOpt13, d.placeOpt13);
    EXPECT_EQ(back.placeOpt14, d.placeOpt14);
    // Not-a-number is unequal even to itself, so EXPECT_EQ could not confirm that the value came
    // through.
    EXPECT_TRUE(std::isnan(back.placeOpt10));
    EXPECT_EQ(back.placeOpt6, 3u);
}

} // namespace
