// The analyser's project list without its window, on project folders written
// by the project store: the rows, the proposed names, the folder commands and
// their name checks, and the trend rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "app/analyser/ProjectList.h"
#include "app/screens/ScreenUtils.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/BumpTestSettings.h"
#include "core/texts/MessagesSection.h"
#include "core/records/ItemNaming.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/projects/ProjectManager.h"
#include "tests/app/analyser/AnalyserFixtures.h"
#include "tests/support/FileTimes.h"
#include "ui/text/DateTexts.h"

namespace {

using namespace analysertest;
using analyser::ProjectRow;
using analyser::RowContext;
using analyser::Variant;
using testsupport::TempDir;
namespace fs = std::filesystem;

// The marks are spelled as UTF-8 byte escapes, so the comparisons do not depend on how the source
// file is encoded.
const std::string kCheck = "\xE2\x9C\x93";
const std::string kDot = "\xE2\x80\xA2";

// The low three bits decide together. Bit 2 gives "!" only when bit 1 or bit 4 is set beside it
// (3, 6, 7); alone it shows nothing. Without bit 2, bit 1 wins over bit 4, so 5 gives the check
// and only a plain 4 gives the dot.
TEST(RouteMark, FollowsTheStatusBits) {
    const struct {
        uint8_t status;
        std::string mark;
    } cases[] = {{0, ""}, {1, kCheck}, {3, "!"}, {4, kDot}, {6, "!"}, {5, kCheck}, {2, ""}, {7, "!"}};
    // The cast makes a failure print the status as a number; a uint8_t would be streamed as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(analyser::RouteMark(c.status), c.mark) << int(c.status);
}

// A name counts as a date folder only when it is exactly six or twelve numbers joined by single
// underscores. Five or seven numbers, a trailing letter or an empty number between two underscores
// all give an empty text.
TEST(TrendRowText, ShowsDateFolderNamesOnly) {
    // The expected text comes from the same formatter the rows use, so the test holds whatever
    // date format that formatter produces.
    const std::string first = ui::DateTimeToText(2024, 5, 6, 7, 8, 9);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"2024_5_6_7_8_9", first},
        // Without its end a replayed run shows its start alone.
        {"2024_5_6_7_8_9_2024_5_7_10_11_12", first},
        {"2024_5_6_7_8", ""},
        {"2024_5_6_7_8_9_1", ""},
        {"2024_5_6_7_8_9x", ""},
        {"data", ""},
        {"", ""},
        {"2024__6_7_8_9", ""},
    };
    for (const auto& c : cases) {
        // A last reading of 0 means there is none, so the row stays at the start time without an
        // end in brackets.
        EXPECT_EQ(analyser::TrendRowText(c.name, 0), c.text) << c.name;
        // A replayed run's folder (twelve numbers) is a history folder too.
        EXPECT_EQ(analyser::IsHistoryFolderName(c.name), !c.text.empty()) << c.name;
    }
}

// A run's row: its start, then its end from the time of its last reading. A
// replayed source's readings count the source's time: the run lasted from the
// source's start (the name's last six numbers) to the last reading.
TEST(TrendRowText, StartAndEndOfTheRun) {
    using testsupport::Stamp;
    // The rows below share this start, except the one with month 13 and the one that is no date at
    // all.
    const std::string start = ui::DateTimeToText(2026, 12, 31, 12, 50, 40);
    // Builds the expected "start (end)" text for an end on the same day; the row that ends a year
    // later spells its text out instead.
    const auto with_end = [&](int h, int m, int s) { return start + " (" + ui::DateTimeToText(2026, 12, 31, h, m, s) + ")"; };
    const struct {
        const char* name;
        // For a twelve-number name this is on the source's clock, so it cannot be shown directly:
        // only its distance from the source's start is added to the run's start.
        plat::FileTime lastReading;
        std::string text;
    } cases[] = {
        {"2026_12_31_12_50_40", Stamp(2026, 12, 31, 12, 50, 50, 120), with_end(12, 50, 50)},
        // A replay whose source runs on the instrument's clock (the demo source).
        {"2026_12_31_12_50_40_2026_12_31_12_50_40", Stamp(2026, 12, 31, 12, 50, 50), with_end(12, 50, 50)},
        // A recording made in March, replayed for 75 s.
        {"2026_12_31_12_50_40_2026_03_04_05_06_07", Stamp(2026, 3, 4, 5, 7, 22, 500), with_end(12, 51, 55)},
        {"2026_12_31_12_50_40_2026_03_04_05_06_07", Stamp(2027, 3, 4, 5, 6, 7), start + " (" +
                                                     ui::DateTimeToText(2027, 12, 31, 12, 50, 40) + ")"},
        // A last reading before the start, or beyond any time, is no end.
        {"2026_12_31_12_50_40", Stamp(2026, 12, 31, 12, 50, 39), start},
        {"2026_12_31_12_50_40_2026_03_04_05_06_07", std::numeric_limits<plat::FileTime>::max(), start},
        {"2026_12_31_12_50_40", 0, start},
        {"2026_13_31_12_50_40", Stamp(2026, 12, 31, 12, 50, 50), ui::DateTimeToText(2026, 13, 31, 12, 50, 40)},
        {"data", Stamp(2026, 12, 31, 12, 50, 50), ""},
    };
    // Traced for the March recording: 05:07:22.5 less the source start 05:06:07 is 75 s, and
    // 12:50:40 plus 75 s is 12:51:55, with the half second dropped. The next row lasts 365 days
    // and so ends on 31 December 2027. Month 13 still gives a start text, but no end can be
    // reckoned from it.
    for (const auto& c : cases) EXPECT_EQ(analyser::TrendRowText(c.name, c.lastReading), c.text) << c.name;
}

// CopyBaseName keeps the name up to and including its first "_copy", or appends that mark when
// there is none. "Pump_copy03" and "Pump_copy_copy" therefore share the base "Pump_copy", and
// copies of copies do not pile up marks.
TEST(ProposedNames, CountFromOneAndCopiesCutAtTheirMark) {
    TempDir tmp;
    // Empty folders are enough: a name is taken as soon as something of that name exists, whether
    // or not it holds a project.
    for (const char* taken : {"Pump01", "Pump_copy01", "Pump_copy02"}) fs::create_directories(tmp.Path() / taken);
    const struct {
        const char* source;
        const char* base;
        const char* proposed;
    } cases[] = {
        {"Pump", "Pump_copy", "Pump_copy03"},
        {"Pump_copy03", "Pump_copy", "Pump_copy03"},
        {"Pump_copy_copy", "Pump_copy", "Pump_copy03"},
        {"Fan", "Fan_copy", "Fan_copy01"},
        {"_copy", "_copy", "_copy01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(analyser::CopyBaseName(c.source), c.base) << c.source;
        // The number is the lowest free one, counted from 01 with two digits. With Pump_copy01 and
        // Pump_copy02 present the answer is 03; for "Fan_copy" nothing is taken and it is 01.
        EXPECT_EQ(screens::MakeUniqueName(tmp.Path().string(), analyser::CopyBaseName(c.source)), c.proposed)
            << c.source;
    }
    // Only Pump01 stands in the way here; the Pump_copy folders belong to another base and do not
    // push the number up.
    EXPECT_EQ(screens::MakeUniqueName(tmp.Path().string(), "Pump"), "Pump02");
    // A base that would lead out of the folder gives an empty name instead of a proposal.
    EXPECT_EQ(screens::MakeUniqueName(tmp.Path().string(), "../Pump"), "");
}

// Each test gets its own empty temporary folder and a project manager working on it. The helpers
// go through the files on disk, so what a test writes must be saved before its rows are read.
class ProjectListTest : public ::testing::Test {
protected:
    std::string Folder() const { return tmp.Path().string(); }
    // The context carries only the variant; a test that needs the full-screen flag or the disc
    // copy callback fills its own RowContext. Listing also tidies the folder, so calling this can
    // delete files.
    std::vector<ProjectRow> Rows(Variant variant, const std::vector<std::string>& order = {}) {
        RowContext context;
        context.variant = variant;
        // As the screen builds its list: the listed names, one row each.
        std::vector<ProjectRow> rows;
        for (const std::string& name : analyser::ListProjects(manager, order))
            rows.push_back(analyser::BuildProjectRow(manager.GetBaseDirectory(), name, context));
        return rows;
    }
    // The pointer leads into the caller's vector and is good only while that vector lives
    // unchanged. Without a row of that label the result is null, which the tests check before
    // using it.
    const ProjectRow* Find(const std::vector<ProjectRow>& rows, const std::string& name) {
        for (const ProjectRow& r : rows)
            if (r.label == name) return &r;
        return nullptr;
    }
    // Sets the status on the first `count` measurements in item order and saves the project, so
    // that rows built afterwards read it from disk. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    void CheckAll(const std::string& name, uint8_t status, size_t count) {
        ProjectAnalyser p;
        ASSERT_EQ(p.Load(Folder(), name, true), RC_OK);
        size_t done = 0;
        for (k2200_item* item : p.GetItems()) {
            // Items that are not measurements are passed over without being counted, so `count`
            // means measurements and not items.
            if (item->Kind() != kItemMeasurement || done == count) continue;
            // The status is changed on a copy and handed back through Update, so the project
            // itself takes in the change.
            k2200_item copy(*item);
            copy.Cell().status = status;
            ASSERT_EQ(p.Update(copy, false), RC_OK);
            ++done;
        }
        ASSERT_EQ(p.Save(), RC_OK);
    }

    // Must stay declared before the manager: members are built in this order, and the manager's
    // initializer reads this folder's path.
    TempDir tmp;
    ProjectManagerForDirectories manager{tmp.Path().string(), "QR7analyser", nullptr};
};

// In the Analyser variant the note is the level shortcut or the bump test text, then the lock
// text, joined by ", " when both apply. The Runup and Octave rows leave the level out, but a lock
// still shows in Runup. A notice never enters the note; it has its own mark.
TEST_F(ProjectListTest, RowsShowLevelBumpTestLockAndNotice) {
    MakeStructured(Folder(), "Plant");
    MakeStructured(Folder(), "Line", kItemMachine);
    MakeFlat(Folder(), "Flat", {"S1"});
    MakeFlat(Folder(), "Locked", {"S1"});
    MakeFlat(Folder(), "Noted", {"S1"});
    ASSERT_EQ(ProjectAnalyser::CreateLock(Folder(), "Locked"), RC_OK);
    MakeStructured(Folder(), "LockedLine", kItemMachine);
    ASSERT_EQ(ProjectAnalyser::CreateLock(Folder(), "LockedLine"), RC_OK);
    // What makes this a bump test project is the settings object on its top place, not its name;
    // the project holds no measurements at all.
    k2200_item bump = TopItem(kItemMeasPlace);
    bump.Place().bumpTest = std::make_unique<BumpTestInRouteSettings>();
    ASSERT_EQ(ProjectAnalyser::CreateProject(Folder(), "Bump", bump, {}), RC_OK);
    // The notices folder does not exist in a new project, so it has to be made before the file can
    // be written.
    fs::create_directories(notices_dir(tmp.File("Noted")));
    testsupport::WriteFile(notices_file_path(tmp.File("Noted"), 1), "look at the coupling");

    const struct {
        const char* name;
        Variant variant;
        std::string note;
        bool notice;
    } cases[] = {
        {"Plant", Variant::Analyser, k2200::texts::MenuAnalyzer.Level2Shortcut, false},
        {"Line", Variant::Analyser, k2200::texts::MenuAnalyzer.Level1Shortcut, false},
        {"Flat", Variant::Analyser, "", false},
        {"Bump", Variant::Analyser, k2200::texts::Moduls.BumpTest, false},
        {"Locked", Variant::Analyser, k2200::texts::MenuAnalyzer.locked, false},
        {"LockedLine", Variant::Analyser, k2200::texts::MenuAnalyzer.Level1Shortcut + ", " + k2200::texts::MenuAnalyzer.locked, false},
        {"Noted", Variant::Analyser, "", true},
        {"Plant", Variant::Runup, "", false},
        {"Line", Variant::Octave, "", false},
        {"LockedLine", Variant::Runup, k2200::texts::MenuAnalyzer.locked, false},
        {"Plant", Variant::Route, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are built afresh for each case, because the same project gives different notes
        // in different variants.
        const std::vector<ProjectRow> rows = Rows(c.variant);
        const ProjectRow* row = Find(rows, c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->note, c.note);
        EXPECT_EQ(row->noticeMark, c.notice ? "(" + std::string("N") + ")" : "");
        // The route mark stays empty in every case, also for Plant in the Route variant, where
        // nothing has been checked.
        EXPECT_EQ(row->mark, "");
        EXPECT_GT(row->time, 0);
    }
}

// The mark sums up the measurements of a project: nothing checked gives no mark, one checked gives
// the dot, all checked gives the check, and a single measurement with status 3 is enough for "!".
TEST_F(ProjectListTest, RouteRowsMarkCheckedProjects) {
    for (const char* name : {"None", "Some", "All", "Flagged"}) MakeStructured(Folder(), name);
    CheckAll("Some", 1, 1);
    CheckAll("All", 1, 3);
    // Status 3 is bit 1 with bit 2, the same combination that RouteMark turns into "!" for a
    // single status.
    CheckAll("Flagged", 3, 1);
    // A data file makes the project one with readings.
    for (const char* name : {"Some", "All", "Flagged"}) {
        // "None" is left without data as well as without checks, so it is the row with nothing to
        // mark.
        fs::create_directories(data_dir(tmp.File(name)));
        testsupport::WriteFile(data_file_path(tmp.File(name), 4), "x");
    }
    const std::vector<ProjectRow> rows = Rows(Variant::Route);
    const struct {
        const char* name;
        std::string mark;
    } cases[] = {{"None", ""}, {"Some", kDot}, {"All", kCheck}, {"Flagged", "!"}};
    for (const auto& c : cases) {
        const ProjectRow* row = Find(rows, c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->mark, c.mark) << c.name;
    }
}

// All four combinations are tried, and only full screen together with an own disc copy sets the
// note. Either condition alone leaves it empty.
TEST_F(ProjectListTest, TheCloseMarkNeedsTheFullScreenAndAnOwnDiscCopy) {
    MakeFlat(Folder(), "Flat", {"S1"});
    for (const bool full : {false, true}) {
        for (const bool own : {false, true}) {
            RowContext context;
            context.variant = Variant::Route;
            context.fullScreen = full;
            // The callback captures the loop variable by reference, which holds because the
            // context lives no longer than this pass of the loop.
            context.discCopyOwn = [&](const std::string& name) { return own && name == "Flat"; };
            const ProjectRow row = analyser::BuildProjectRow(Folder(), "Flat", context);
            // The two flags are streamed one after the other, so a failure reading "01" means not
            // full screen, but an own copy.
            EXPECT_EQ(row.note, full && own ? "\xE2\x9C\x97" : "") << full << own;
        }
    }
}

// Listing is not read-only: it deletes transfer copies and half-made folders before it returns the
// names. The links check that this deletion stays inside the project folder.
TEST_F(ProjectListTest, ListingSortsAndDropsTransferCopiesWithoutFollowingLinks) {
    for (const char* name : {"b", "C", "a"}) MakeFlat(Folder(), name, {"S1"});
    testsupport::WriteFile(tmp.File("a/script.quessel"), "copy");
    // A link of that name pointing out of the project: the link goes, its
    // target stays.
    TempDir outside;
    testsupport::WriteFile(outside.File("precious"), "keep");
    // Removing this entry must remove the link itself. Following it would delete the file in the
    // other folder.
    fs::create_symlink(outside.File("precious"), tmp.File("b/script.quessel"));
    // A linked project folder: listed, but nothing inside it is touched.
    testsupport::WriteFile(outside.File("script.quessel"), "keep");
    // Here the folder is the link, so a file of the transfer copy's name seen through it really
    // lies outside and has to survive.
    fs::create_symlink(outside.Path(), tmp.File("linked"));
    // A half-made folder goes.
    fs::create_directories(tmp.File("half"));
    // The presence of error.qr7 marks a folder as half made; the file may be empty.
    testsupport::WriteFile(tmp.File("half/error.qr7"), "");

    // "missing" is in the sort order but not on disk, so it must not turn up among the names.
    const std::vector<std::string> names = analyser::ListProjects(manager, {"b", "missing"});
    EXPECT_FALSE(fs::exists(tmp.File("a/script.quessel")));
    // symlink_status looks at the link itself. A plain exists on the path would follow it and
    // would also be false for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.File("b/script.quessel"))));
    EXPECT_EQ(testsupport::ReadFile(outside.File("precious")), "keep");
    EXPECT_EQ(testsupport::ReadFile(outside.File("script.quessel")), "keep");
    EXPECT_FALSE(fs::exists(tmp.File("half")));
    // A fatal check, because the next lines index the first name and take iterators past it.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "b");  // the sort file's order first
    std::vector<std::string> rest(names.begin() + 1, names.end());
    // The linked folder is taken out before comparing, so this test does not fix its place in the
    // order.
    rest.erase(std::remove(rest.begin(), rest.end(), "linked"), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"a", "C"}));  // case ignored
}

// Names in the order list come first if they exist, and the rest follow as they stood. With {"c",
// "x", "a"}, c and a move to the front, x matches nothing and is dropped, and b and d keep their
// order.
TEST(ApplySortOrder, ListedNamesComeFirstInTheirOrder) {
    const std::vector<std::string> names{"a", "b", "c", "d"};
    EXPECT_EQ(analyser::ApplySortOrder(names, {"c", "x", "a"}), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(analyser::ApplySortOrder(names, {}), names);
    EXPECT_EQ(analyser::ApplySortOrder({}, {"a"}), std::vector<std::string>());
}

// Every command checks the name before touching the disk, and the batch commands report it the
// same way as a failed job.
TEST_F(ProjectListTest, FolderCommandsRefuseNamesThatLeaveTheFolder) {
    MakeFlat(Folder(), "Flat", {"S1"});
    TempDir outside;
    testsupport::WriteFile(outside.File("keep"), "x");
    // Climbs one level and names the second temporary folder, so the path is built from a folder
    // that exists rather than an invented one.
    const std::string escape = "../" + outside.Path().filename().string();
    for (const std::string& bad : {escape, std::string(".."), std::string("a/b"), std::string("")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(analyser::CreateProject(Folder(), bad, TopItem(kItemMeasPlace), {}), RC_INVALID_NAME);
        EXPECT_EQ(analyser::CopyProject(manager, "Flat", bad), RC_INVALID_NAME);
        // "New" is a good and free name, so the refusal can come only from the source name.
        EXPECT_EQ(analyser::CopyProject(manager, bad, "New"), RC_INVALID_NAME);
        const analyser::BatchResult deleted = analyser::DeleteProjects(manager, {bad});
        // failedAt is the index in the list of the name that stopped the batch, here the first and
        // only one.
        EXPECT_EQ(deleted.failedAt, 0u);
        EXPECT_EQ(deleted.code, RC_INVALID_NAME);
        EXPECT_EQ(analyser::ClearProjectsData(Folder(), {bad}, {}).code, RC_INVALID_NAME);
    }
    // Checked after all bad names have been through all commands: the outside file is still there,
    // and no copy was begun under the good name.
    EXPECT_TRUE(fs::exists(outside.File("keep")));
    EXPECT_FALSE(fs::exists(tmp.File("New")));
}

// The steps build on each other: the copy must carry the data, clearing must reach only the copy,
// and deleting then empties the folder.
TEST_F(ProjectListTest, CopyDeleteAndClearWorkOnTheNamedProjects) {
    MakeFlat(Folder(), "Flat", {"S1"});
    fs::create_directories(data_dir(tmp.File("Flat")));
    // One data file with any content makes the project count as one with data.
    testsupport::WriteFile(data_file_path(tmp.File("Flat"), 2), "x");
    ASSERT_EQ(analyser::CopyProject(manager, "Flat", "Flat_copy01"), RC_OK);
    // An existing target is refused, not overwritten.
    EXPECT_EQ(analyser::CopyProject(manager, "Flat", "Flat_copy01"), RC_EXISTS);
    EXPECT_TRUE(ProjectAnalyser::ProjectHasData(Folder(), "Flat_copy01"));

    std::vector<std::string> cleared;
    // The callback runs after each project that was cleared. "Missing" at index 1 fails, so it is
    // reported for "Flat_copy01" only, and "Flat" behind it is never reached and keeps its data.
    const analyser::BatchResult r = analyser::ClearProjectsData(
        Folder(), {"Flat_copy01", "Missing", "Flat"}, [&](const std::string& n) { cleared.push_back(n); });
    EXPECT_EQ(r.failedAt, 1u);  // stops at the first that cannot be cleared
    EXPECT_NE(r.code, RC_OK);
    EXPECT_EQ(cleared, (std::vector<std::string>{"Flat_copy01"}));
    EXPECT_FALSE(ProjectAnalyser::ProjectHasData(Folder(), "Flat_copy01"));
    EXPECT_TRUE(ProjectAnalyser::ProjectHasData(Folder(), "Flat"));

    const analyser::BatchResult d = analyser::DeleteProjects(manager, {"Flat_copy01", "Flat"});
    // With no failure failedAt equals the number of names, here 2, so it must be read together
    // with the code and not used as an index.
    EXPECT_EQ(d.failedAt, 2u);
    EXPECT_EQ(d.code, RC_OK);
    EXPECT_TRUE(analyser::ListProjects(manager, {}).empty());
}

// Unlike clearing data, this does not stop at a bad name: "../B" is skipped without a report and
// "B" after it is still cleared.
TEST_F(ProjectListTest, ClearChecksOfProjectsClearsEveryNamedOne) {
    for (const char* name : {"A", "B"}) MakeStructured(Folder(), name);
    CheckAll("A", 1, 3);
    CheckAll("B", 1, 3);
    std::vector<std::string> done;
    analyser::ClearProjectsChecks(Folder(), {"A", "../B", "B"}, [&](const std::string& n) { done.push_back(n); });
    EXPECT_EQ(done, (std::vector<std::string>{"A", "B"}));
    for (const char* name : {"A", "B"}) {
        // Loads each project anew, so the check is made on what was saved.
        ProjectAnalyser p;
        ASSERT_EQ(p.Load(Folder(), name, true), RC_OK);
        EXPECT_EQ(p.GetMarks(1), 0) << name;
    }
}

} // namespace

namespace {

// The scripted prompt answers questions with its entries in turn and records what it was asked and
// shown. Once the entries run out it acts as a cancel, so a test ends a dialog by giving too few.
class NameDialogTest : public ProjectListTest {
protected:
    ScriptPrompt prompt;
};

// "Taken" exists and "a/b" is no valid name, so each brings a message and a new question; "Fresh"
// ends the loop. That makes three questions and two messages.
TEST_F(NameDialogTest, ANewProjectIsAskedForUntilItsNameIsFree) {
    // A bare folder is enough to use up the first number, which is why the proposal below is
    // Analyser02.
    fs::create_directories(tmp.Path() / "Analyser01");
    MakeFlat(Folder(), "Taken", {"S1"});
    prompt.entries = {"Taken", "a/b", "Fresh"};
    bool filled = false;
    const std::string made = analyser::NewProjectByName(
        Folder(), "Set", "Analyser", TopItem(kItemMeasPlace), {},
        [&](ProjectAnalyser& p, const k2200_item& top) {
            // The fill callback runs while the project is being made and receives its top item, so
            // what it adds is saved with the project.
            filled = true;
            Add(p, top.id, "S1");
        });
    EXPECT_EQ(made, "Fresh");
    EXPECT_TRUE(filled);
    ASSERT_EQ(prompt.edits.size(), 3u);
    EXPECT_EQ(prompt.edits[0], std::make_pair(std::string("Set"), std::string("Analyser02")));
    EXPECT_EQ(prompt.lengths[0], 100);
    // The prompt is told which characters to refuse, but the scripted one returns "a/b"
    // regardless, so the check after the prompt is tested too.
    EXPECT_EQ(prompt.refused[0], analyser::kRefusedNameCharacters);
    EXPECT_EQ(prompt.edits[1].second, "Taken");  // asked again with the entered text
    ASSERT_EQ(prompt.shown.size(), 2u);  // "exists", "bad name"
    EXPECT_NE(prompt.shown[0], prompt.shown[1]);
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(Folder(), "Fresh", false), RC_OK);
    // The top item and the S1 added by the callback.
    EXPECT_EQ(p.GetItemCount(), 2u);
    EXPECT_EQ(std::string(analyser::kRefusedNameCharacters), "./\\|?*<>:\"");
}

TEST_F(NameDialogTest, ARefusingCheckOrCancelMakesNothing) {
    // The only entry serves the first call, where the check refuses. The second call has no check
    // but finds no entry left, so it counts as cancelled.
    prompt.entries = {"One"};
    EXPECT_EQ(analyser::NewProjectByName(Folder(), "Set", "Analyser", TopItem(kItemMeasPlace), [] { return false; }, {}),
              "");
    EXPECT_FALSE(fs::exists(tmp.File("One")));
    // A refusing check ends the dialog without a message of its own; telling the user is left to
    // the check.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(analyser::NewProjectByName(Folder(), "Set", "Analyser", TopItem(kItemMeasPlace), {}, {}), "");
    EXPECT_TRUE(analyser::ListProjects(manager, {}).empty());
}

// The base of "Pump_copy03" is "Pump_copy" and 01 is free, so the proposal is lower than the
// source's number. Entering the source's own name first brings the "exists" message and a second
// question.
TEST_F(NameDialogTest, ACopyIsProposedFromItsBaseAndLimitedTo49) {
    MakeFlat(Folder(), "Pump_copy03", {"S1"});
    prompt.entries = {"Pump_copy03", "Pump_copy01"};
    EXPECT_EQ(analyser::CopyProjectByName(manager, "Pump_copy03", "Set"), "Pump_copy01");
    ASSERT_EQ(prompt.edits.size(), 2u);
    EXPECT_EQ(prompt.edits[0].second, "Pump_copy01");
    EXPECT_EQ(prompt.lengths[0], 49);
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(analyser::ListProjects(manager, {}), (std::vector<std::string>{"Pump_copy01", "Pump_copy03"}));
}

// The channel count in the settings decides how many measurements are added below the top place,
// here three.
TEST_F(NameDialogTest, ABumpTestProjectGetsOneNamedMeasurementPerChannel) {
    BumpTestSettings settings(0);
    settings.channelCount = 3;
    k2200_item top = TopItem(kItemMeasPlace);
    top.Place().bumpTest = std::make_unique<BumpTestInRouteSettings>();
    ASSERT_EQ(ProjectAnalyser::CreateProject(Folder(), "Bump", top,
                                             [&](ProjectAnalyser& p, const k2200_item& t) {
                                                 EXPECT_EQ(analyser::AddBumpTestMeasurements(p, t, settings, 0),
                                                           RC_OK);
                                             }),
              RC_OK);
    ProjectAnalyser p;
    ASSERT_EQ(p.Load(Folder(), "Bump", false), RC_OK);
    // 1 is the id of the top item, under which the measurements were added.
    const std::vector<k2200_item*> children = p.GetChildren(1);
    ASSERT_EQ(children.size(), 3u);
    for (const k2200_item* c : children) {
        EXPECT_EQ(c->Kind(), kItemMeasurement);
        EXPECT_FALSE(c->GetName().empty());
    }
    EXPECT_EQ(analyser::ReadProjectKind(Folder(), "Bump").bumpTest, true);
    // A project that does not exist gives kind 3, not an error, so callers have to allow for that
    // value.
    EXPECT_EQ(analyser::ReadProjectKind(Folder(), "Missing").kind, 3u);
    // Below a measurement nothing can be added: the failure is shown.
    EXPECT_NE(analyser::AddBumpTestMeasurements(p, *children[0], settings, 0), RC_OK);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, k2200::texts::Messages.CannotAddItem);
}

} // namespace

namespace {

// The variant picks only the folder name used on the disc; the project folder is the one passed
// in, whichever variant it is.
TEST(VariantProjects, EachVariantHasItsDiscFolder) {
    TempDir tmp;
    const struct {
        Variant variant;
        const char* folder;
    } cases[] = {{Variant::Analyser, "QR7analyser"},
                 {Variant::Route, "QR7route"},
                 {Variant::Runup, "QR7runup"},
                 {Variant::Octave, "QR7octave"}};
    for (const auto& c : cases) {
        analyser::VariantProjects projects(c.variant, tmp.Path().string());
        EXPECT_EQ(projects.Manager().GetModuleFolder(), c.folder);
        EXPECT_EQ(projects.Folder(), tmp.Path().string());
        // A name that leaves the folder is refused before any disc job runs.
        EXPECT_EQ(projects.Manager().Export({"../x"}), RC_INVALID_NAME);
    }
}

} // namespace
