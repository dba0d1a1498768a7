// The analyser project holder on projects written by the project store in a
// temporary folder: opening, cursor, names and paths, check marks, the open
// place's buffers, storing readings and the questions it puts.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/texts/MessagesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
#include "tests/app/analyser/AnalyserFixtures.h"

namespace {

using namespace analysertest;
using testsupport::TempDir;

// Short names for the button bits. kCancel here is the kCancelOnF2 bit and not msgbits::kCancel.
constexpr int kYes = msgbits::kYes;
constexpr int kNo = msgbits::kNo;
constexpr int kCancel = msgbits::kCancelOnF2;

// Keeps the order of the items, so the tests can check sorting and swapping with one comparison.
std::vector<std::string> Names(const std::vector<k2200_item*>& items) {
    std::vector<std::string> out;
    for (const k2200_item* i : items) out.push_back(i->GetName());
    return out;
}

// Ids are compared instead of pointers where a test follows buffers through reordering and
// removal.
std::vector<uint32_t> BufferIds(const std::vector<DataBuffer*>& buffers) {
    std::vector<uint32_t> out;
    for (const DataBuffer* b : buffers) out.push_back(b->ItemId());
    return out;
}

// A finished reading of n values at time t, as the engine stores it.
void StoreReading(DataBuffer& b, plat::FileTime t, uint32_t n = 4) {
    // The values are left unset, since these tests look at headers, times and counts. A time of 0
    // makes a reading without a time stamp of its own.
    b.Allocate(n);
    MeasHeader h;
    h.timeStamp = t;
    h.startTime = t;
    h.valueCount = n;
    ASSERT_TRUE(b.StoreRecord(h, true, false));
}

class AnalyzerTest : public ::testing::Test {
protected:
    std::string Folder() const { return tmp.Path().string(); }
    // Starts with an empty error list and drops the result code. Tests that check the code call
    // OpenProject themselves.
    bool Open(const std::string& name) {
        int32_t code = -1;
        errors.clear();
        return analyzer.OpenProject(Folder(), name, code, errors);
    }

    // Members are destroyed in reverse order, so the analyzer goes first, while the prompt and the
    // temporary folder still exist.
    TempDir tmp;
    ScriptPrompt prompt;
    Analyzer analyzer;
    Analyzer::Errors errors;
};

TEST_F(AnalyzerTest, OpeningWithoutFolderOrNameLeavesEverythingClosed) {
    MakeFlat(Folder(), "Flat", {"S1"});
    const struct {
        std::string folder, name;
    } cases[] = {{"", "Flat"}, {Folder(), ""}, {"", ""}};
    for (const auto& c : cases) {
        // Starts at a value that is not expected, so the 13 below must have been set by the call.
        int32_t code = -1;
        EXPECT_FALSE(analyzer.OpenProject(c.folder, c.name, code, errors));
        EXPECT_EQ(code, 13);
        EXPECT_FALSE(analyzer.IsProjectOpen());
        EXPECT_EQ(analyzer.GetCurrentItem(), nullptr);
    }
    // None of the refused calls adds a text, unlike a project that is named but missing.
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnalyzerTest, AMissingProjectGivesTheStoreCodeAndItsText) {
    // Starts at 0 so that the check for a non-zero code proves the call has set it.
    int32_t code = 0;
    EXPECT_FALSE(analyzer.OpenProject(Folder(), "Missing", code, errors));
    EXPECT_NE(code, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    EXPECT_FALSE(analyzer.IsProjectOpen());
    EXPECT_EQ(analyzer.GetProjectName(), "");
}

TEST_F(AnalyzerTest, AFlatProjectIsTitledByItsNameAndTheCursorStays) {
    MakeFlat(Folder(), "Flat", {"S1", "S2"});
    ASSERT_TRUE(Open("Flat"));
    EXPECT_FALSE(analyzer.IsStructured());
    EXPECT_EQ(analyzer.GetTitle(), "Flat");
    EXPECT_EQ(analyzer.GetProjectPath(), Folder() + "/Flat");
    k2200_item* top = analyzer.GetCurrentItem();
    ASSERT_NE(top, nullptr);
    // The top has no parent to go to, so the cursor stays and the same item comes back.
    EXPECT_EQ(analyzer.GoToParent(), top);
    const uint32_t s1 = analyzer.GetChildren()[0]->id;
    EXPECT_EQ(analyzer.GoToChild(s1), top);  // a place's children are measurements
    EXPECT_TRUE(analyzer.IsAtTopLevel());
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S1", "S2"}));
    // The path starts with the project's name and goes on with the item; the top item adds no part
    // of its own.
    EXPECT_EQ(analyzer.GetItemPath(analyzer.GetChildren()[1]), "Flat/S2");
}

TEST_F(AnalyzerTest, TheCursorWalksAStructuredTreeAndPathsLeaveOutTheTop) {
    const Structured ids = MakeStructured(Folder(), "Plant");
    ASSERT_TRUE(Open("Plant"));
    EXPECT_TRUE(analyzer.IsStructured());
    // In a structured project the title is taken from the open place, so it is empty until
    // OpenSet.
    EXPECT_EQ(analyzer.GetTitle(), "");  // no place open yet
    EXPECT_EQ(analyzer.GetCurrentPath(), "Plant");
    // A measurement is never a cursor position, nor an item of another parent.
    EXPECT_EQ(analyzer.GoToChild(ids.p1)->id, 1u);
    EXPECT_EQ(analyzer.GoToChild(ids.machine)->id, ids.machine);
    EXPECT_EQ(analyzer.GetMachine()->id, ids.machine);
    EXPECT_EQ(analyzer.GoToChild(ids.p1)->id, ids.p1);
    EXPECT_EQ(analyzer.GoToChild(ids.s1)->id, ids.p1);
    // Asked from a place, GetMachine gives the machine above it.
    EXPECT_EQ(analyzer.GetMachine()->id, ids.machine);
    // OpenSet takes the place under the cursor; its name then becomes the title.
    ASSERT_TRUE(analyzer.OpenSet(ids.p1));
    EXPECT_EQ(analyzer.GetTitle(), "P1");
    EXPECT_EQ(analyzer.GetSetTitle(), "P1");
    EXPECT_EQ(analyzer.GetCurrentPath(), "Plant/M1/P1");
    EXPECT_EQ(analyzer.GetItemPath(analyzer.GetProject()->GetItem(ids.s1)), "Plant/M1/P1/S1");
    EXPECT_EQ(analyzer.GoToParent()->id, ids.machine);
    EXPECT_EQ(analyzer.GetSet(), nullptr);  // moving closes the place
    EXPECT_EQ(analyzer.GoToParent()->id, 1u);
    // A further step up from the top changes nothing.
    EXPECT_EQ(analyzer.GoToParent()->id, 1u);
}

TEST_F(AnalyzerTest, ProposedChildNamesSkipTakenOnesCaseSensitively) {
    // The lower-case "meas03" is there to show that case counts: "Meas" skips 01 and 02 and takes
    // "Meas03", while "meas" finds "meas01" free.
    MakeFlat(Folder(), "Flat", {"Meas01", "Meas02", "meas03", "X"});
    ASSERT_TRUE(Open("Flat"));
    const struct {
        const char* base;
        const char* expected;
    } cases[] = {{"Meas", "Meas03"}, {"meas", "meas01"}, {"X", "X01"}, {"", "01"}};
    // A number is added even where the base is not in use: an empty base gives "01". "X" is taken
    // and becomes "X01".
    for (const auto& c : cases) EXPECT_EQ(analyzer.MakeChildName(c.base), c.expected) << c.base;
    EXPECT_TRUE(analyzer.ChildNameExists("Meas01"));
    EXPECT_FALSE(analyzer.ChildNameExists("MEAS01"));
}

TEST_F(AnalyzerTest, MeasurementNamesOfTheSetIgnoreCase) {
    MakeFlat(Folder(), "Flat", {"SPEC01", "Spec02"});
    ASSERT_TRUE(Open("Flat"));
    // Without an open set there is nothing to compare with, and the base comes back without a
    // number.
    EXPECT_EQ(analyzer.MakeMeasurementName("spec"), "spec");  // no set: the base
    ASSERT_TRUE(analyzer.OpenSet(analyzer.GetCurrentItem()->id));
    // "SPEC01" and "Spec02" count as taken although their case differs, so the next number is 3.
    // The base keeps the spelling it was given.
    EXPECT_EQ(analyzer.MakeMeasurementName("spec"), "spec03");
    EXPECT_TRUE(analyzer.MeasurementNameExists("spec01"));
}

TEST_F(AnalyzerTest, ItemEditsReportTheStoreCodesAsTexts) {
    MakeFlat(Folder(), "Flat", {"S1"});
    ASSERT_TRUE(Open("Flat"));
    EXPECT_EQ(analyzer.CreateItem("S1", ProjectAnalyser::kNoId, nullptr, errors), nullptr);  // exists
    ASSERT_EQ(errors.size(), 1u);
    // Succeeds and adds no text, so the list still holds the one entry from the refused name.
    k2200_item* s2 = analyzer.CreateItem("S2", ProjectAnalyser::kNoId, nullptr, errors);
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(analyzer.RenameItem(s2->id, "S3", errors));
    EXPECT_FALSE(analyzer.RenameItem(s2->id, "S1", errors));
    EXPECT_FALSE(analyzer.DeleteItem(999, errors));
    // The list is added to and not cleared by these calls: one refused creation, one refused
    // rename and one refused deletion.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(analyzer.DeleteItem(s2->id, errors));
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S1"}));
}

TEST_F(AnalyzerTest, ClearChecksClearsFlagsAndTheLogAndSaysWhenItCannot) {
    const std::string log = tmp.File("Flat/clearchecks");
    // The first round has a log that can be deleted, the second one that cannot.
    for (const bool logStays : {false, true}) {
        SCOPED_TRACE(logStays);
        std::filesystem::remove_all(tmp.File("Flat"));
        MakeFlat(Folder(), "Flat", {"S1", "S2"});
        ASSERT_TRUE(Open("Flat"));
        const uint32_t s1 = analyzer.GetChildren()[0]->id;
        // Changes are made to a copy and handed to Update, so the project takes them in through
        // its own path.
        k2200_item checked(*analyzer.GetChildren()[0]);
        checked.Cell().status = 1;
        ASSERT_EQ(analyzer.GetProject()->Update(checked, false), RC_OK);
        // One of the two measurements is checked, which gives the mark for a partly checked place.
        EXPECT_EQ(analyzer.GetItemMarks(1), 4);  // some
        if (logStays) {
            // A folder in the log's place cannot be removed as a file.
            std::filesystem::create_directories(log + "/inner");
        } else {
            testsupport::WriteFile(log, "x;1;ok");
        }
        ASSERT_TRUE(analyzer.OpenSet(1));
        // The result tells whether the log could be removed. If it could not, the flags stay as
        // they were, so flags and log do not drift apart.
        EXPECT_EQ(analyzer.ClearChecks(false), !logStays);
        EXPECT_EQ(std::filesystem::exists(log), logStays);
        EXPECT_EQ(analyzer.GetProject()->GetItem(s1)->Cell().status, logStays ? 1 : 0);
        // The project is closed before the next round deletes its folder.
        analyzer.CloseAll();
    }
}

TEST_F(AnalyzerTest, MarksSummariseTheSubtree) {
    const Structured ids = MakeStructured(Folder(), "Plant");
    ASSERT_TRUE(Open("Plant"));
    // Sets one measurement's status through a copy and Update, as a stored change would arrive.
    auto setStatus = [&](uint32_t id, uint8_t status) {
        k2200_item copy(*analyzer.GetProject()->GetItem(id));
        copy.Cell().status = status;
        ASSERT_EQ(analyzer.GetProject()->Update(copy, false), RC_OK);
    };
    EXPECT_EQ(analyzer.GetItemMarks(1), 0);
    setStatus(ids.s1, 1);
    // With S1 checked and S2 not, P1 is partly checked and gets 4.
    EXPECT_EQ(analyzer.GetItemMarks(ids.p1), 4);
    setStatus(ids.s2, 1);
    EXPECT_EQ(analyzer.GetItemMarks(ids.p1), 1);
    // P1 is complete, but S3 under P2 is still unchecked, so the top stays at 4.
    EXPECT_EQ(analyzer.GetItemMarks(1), 4);
    setStatus(ids.s3, 2);
    EXPECT_EQ(analyzer.GetItemMarks(ids.p2), 2);
    // The top joins what its places report: 4 for partly checked and 2 from the status of S3 make
    // 6.
    EXPECT_EQ(analyzer.GetItemMarks(1), 6);
}

TEST_F(AnalyzerTest, SaveDataAppendsEveryPendingReadingWithOneTimeStamp) {
    MakeFlat(Folder(), "Flat", {"S1", "S2", "S3"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_TRUE(analyzer.OpenSet(1));
    // A copy of the list of pointers; the buffers remain the set's own and are still the same
    // objects after saving.
    std::vector<DataBuffer*> buffers = analyzer.GetBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    // The second reading carries the first non-zero time; the third has none.
    StoreReading(*buffers[1], kT0);
    StoreReading(*buffers[2], kT0 + 50);
    StoreReading(*buffers[0], 0);
    EXPECT_TRUE(analyzer.HasPendingReadings());
    // Starts at 1 so that the value found must come from the call.
    plat::FileTime first = 1;
    analyzer.GetFirstTimeStamp(first, true);
    EXPECT_EQ(first, kT0);

    // The save puts the first non-zero time on all three readings: the headers held 0, kT0 and kT0
    // + 50, and each file ends up with kT0.
    ASSERT_TRUE(analyzer.SaveSetData());
    EXPECT_FALSE(analyzer.HasPendingReadings());
    const std::string P = analyzer.GetProjectPath();
    for (const DataBuffer* b : buffers) {
        SCOPED_TRACE(b->ItemId());
        // A fresh buffer reads the file back.
        std::unique_ptr<DataBuffer> fresh =
            create_buffer_for_item(analyzer.GetProject()->GetItem(b->ItemId()), nullptr);
        ASSERT_TRUE(fresh);
        // The index comes from the file, so the count and the time below are those on disc.
        ASSERT_TRUE(fresh->Open(data_dir(P), P));
        ASSERT_EQ(fresh->Index().Count(), 1u);
        EXPECT_EQ(fresh->Index().Entries()[0].Time(), kT0);
    }
    // Nothing is pending any more: a second save writes nothing.
    ASSERT_TRUE(analyzer.SaveSetData());
    std::unique_ptr<DataBuffer> again = create_buffer_for_item(analyzer.GetProject()->GetItem(buffers[0]->ItemId()), nullptr);
    ASSERT_TRUE(again->Open(data_dir(P), P));
    // Still one entry: a reading that has been saved is not appended a second time.
    EXPECT_EQ(again->Index().Count(), 1u);
}

TEST_F(AnalyzerTest, SaveDataWithoutHeaderTimesUsesTheClock) {
    MakeFlat(Folder(), "Flat", {"S1"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_TRUE(analyzer.OpenSet(1));
    StoreReading(*analyzer.GetBuffers()[0], 0);
    plat::FileTime before = 0;
    // Taken before the save, as a lower bound. The exact stamp cannot be known in advance, so the
    // check is for "not earlier".
    get_local_filetime(before);
    ASSERT_TRUE(analyzer.SaveSetData());
    const std::string P = analyzer.GetProjectPath();
    std::unique_ptr<DataBuffer> fresh = create_buffer_for_item(analyzer.GetChildren()[0], nullptr);
    ASSERT_TRUE(fresh->Open(data_dir(P), P));
    ASSERT_EQ(fresh->Index().Count(), 1u);
    EXPECT_GE(fresh->Index().Entries()[0].Time(), before);
}

TEST_F(AnalyzerTest, SaveDataQuestionFollowsTheAnswerAndTheSetting) {
    // An answer of 0, which is none of the buttons, counts as Cancel. With the setting off there
    // is no question: the call succeeds and the reading stays pending without being saved.
    const struct {
        bool ask;
        bool withCancel;
        int answer;
        bool result;
        bool asked;
        bool stored;
    } cases[] = {
        {true, false, kYes, true, true, true},   {true, false, kNo, true, true, false},
        {true, true, kCancel, false, true, false}, {true, true, 0, false, true, false},
        {false, true, kCancel, true, false, false},
    };
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    // The globals are shared by the whole test program, so the setting is kept here and put back
    // after the loop.
    const bool saved = globals.askSaveData;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ask << c.withCancel << c.answer);
        std::filesystem::remove_all(tmp.File("Flat"));
        MakeFlat(Folder(), "Flat", {"S1"});
        ASSERT_TRUE(Open("Flat"));
        ASSERT_TRUE(analyzer.OpenSet(1));
        globals.askSaveData = c.ask;
        prompt.buttonQuestions.clear();
        EXPECT_TRUE(analyzer.AskSaveData(c.withCancel));  // nothing pending: no question
        EXPECT_TRUE(prompt.buttonQuestions.empty());
        StoreReading(*analyzer.GetBuffers()[0], kT0);
        // In the last row this answer is not used, because no question is put.
        prompt.buttonAnswers = {c.answer};
        EXPECT_EQ(analyzer.AskSaveData(c.withCancel), c.result);
        ASSERT_EQ(prompt.buttonQuestions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompt.buttonQuestions[0].first, k2200::texts::Messages.SaveData);
            // Cancel is offered only where the caller can stop what it is about to do.
            EXPECT_EQ(prompt.buttonQuestions[0].second, kYes | kNo | (c.withCancel ? kCancel : 0));
        }
        // A reading that was not stored remains pending, after No as well as after Cancel.
        EXPECT_EQ(analyzer.HasPendingReadings(), !c.stored);
        analyzer.CloseAll();
    }
    globals.askSaveData = saved;
}

TEST_F(AnalyzerTest, CloseProjectSavesChangesUnderABusyWindow) {
    MakeFlat(Folder(), "Flat", {"S1"});
    analyzer.CloseProject();  // nothing open: no busy window
    EXPECT_TRUE(prompt.busy.empty());
    ASSERT_TRUE(Open("Flat"));
    // Opening alone is not a change; the new item below is what makes one.
    EXPECT_FALSE(analyzer.HasDiskChanges());
    ASSERT_NE(analyzer.CreateItem("S2", ProjectAnalyser::kNoId, nullptr, errors), nullptr);
    analyzer.CloseProject();
    // The prompt records the busy window's opening as "+" with its text and its closing as "-", so
    // the order is checked too.
    EXPECT_EQ(prompt.busy, (std::vector<std::string>{"+" + k2200::texts::Messages.Closing, "-"}));
    EXPECT_TRUE(prompt.shown.empty());
    // The flag outlives the project, so it can still be asked after closing. The next opening
    // resets it, as the last check shows.
    EXPECT_TRUE(analyzer.HasDiskChanges());
    EXPECT_FALSE(analyzer.IsProjectOpen());
    // The change is on disc.
    ASSERT_TRUE(Open("Flat"));
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_FALSE(analyzer.HasDiskChanges());
}

TEST_F(AnalyzerTest, AFailedSaveOnClosingIsShownAndClosingGoesOn) {
    MakeFlat(Folder(), "Flat", {"S1"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_NE(analyzer.CreateItem("S2", ProjectAnalyser::kNoId, nullptr, errors), nullptr);
    // The project folder went away meanwhile and a file took its place.
    std::filesystem::remove_all(tmp.File("Flat"));
    // With a file in place of the folder, the save on closing has nowhere to write and must fail.
    testsupport::WriteFile(tmp.File("Flat"), "not a folder");
    analyzer.CloseProject();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, k2200::texts::Messages.ErrSavingProject);
    // The failed save is reported, but it does not hold the project open.
    EXPECT_FALSE(analyzer.IsProjectOpen());
}

TEST_F(AnalyzerTest, TheProviderSeamHandsOutTheOpenSet) {
    MakeFlat(Folder(), "Flat", {"S1", "S2", "S3"});
    ASSERT_TRUE(Open("Flat"));
    // The calls go through the interface, as they would from a window that does not know the
    // Analyzer.
    IBuffersProvider& provider = analyzer;
    // Without an open set the two getters differ: one gives a null pointer, the other an empty
    // list.
    EXPECT_EQ(provider.GetActualBuffers(), nullptr);
    EXPECT_TRUE(provider.GetBuffers().empty());
    ASSERT_TRUE(analyzer.OpenSet(1));
    const std::vector<uint32_t> ids = BufferIds(provider.GetBuffers());
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(BufferIds(*provider.GetActualBuffers()), ids);
    EXPECT_EQ(provider.GetProjectName(), "Flat");
    EXPECT_EQ(provider.GetTrendBuffers(), nullptr);

    // The window's reorder reaches the project's item order.
    provider.SwapBuffers(ids[0], ids[2]);
    EXPECT_EQ(BufferIds(provider.GetBuffers()), (std::vector<uint32_t>{ids[2], ids[1], ids[0]}));
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S3", "S2", "S1"}));

    // A measurement without stored data leaves the project with its buffer.
    provider.RemoveBuffer(ids[1]);
    EXPECT_EQ(BufferIds(provider.GetBuffers()), (std::vector<uint32_t>{ids[2], ids[0]}));
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S3", "S1"}));

    // Added after an id the set lacks, or after the last one: at the end.
    k2200_item item;
    make_default_measurement_item(item);
    // After the swap ids[0] stands last, so adding after it means the end; 999 is in no set and
    // falls back to the end as well. Both rounds pass the name "N", and both must give a buffer.
    for (const uint32_t after : {ids[0], uint32_t(999)}) {
        DataBuffer* added = provider.AddMeasurement(item, after, "N", 0);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(provider.GetBuffers().back(), added);
    }
    EXPECT_EQ(provider.GetBuffers().size(), 4u);
}

TEST_F(AnalyzerTest, AMeasurementWithDataOnlyLeavesTheSet) {
    MakeFlat(Folder(), "Flat", {"S1", "S2"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_TRUE(analyzer.OpenSet(1));
    const uint32_t s1 = analyzer.GetBuffers()[0]->ItemId();
    StoreReading(*analyzer.GetBuffers()[0], kT0);
    // The reading has to be on disc before the removal, because stored data is what makes
    // RemoveMeasurement keep the item.
    ASSERT_TRUE(analyzer.SaveSetData());
    analyzer.RemoveMeasurement(s1);
    const k2200_item* kept = analyzer.GetProject()->GetItem(s1);
    ASSERT_NE(kept, nullptr);
    // The kept item is marked as not valid, and this mark keeps it out of the set when the place
    // is opened again.
    EXPECT_FALSE(kept->Cell().valid);
    // Reopened, the place's set leaves it out.
    ASSERT_TRUE(analyzer.OpenSet(1));
    EXPECT_EQ(analyzer.GetBuffers().size(), 1u);
    // S2 was never given a reading, so the data found here belongs to the hidden S1.
    EXPECT_TRUE(analyzer.PlaceHasData(false));
}

TEST_F(AnalyzerTest, ClearSetDataDropsReadingsAndHiddenMeasurements) {
    MakeFlat(Folder(), "Flat", {"S1", "S2"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_TRUE(analyzer.OpenSet(1));
    const uint32_t s1 = analyzer.GetBuffers()[0]->ItemId();
    for (DataBuffer* b : analyzer.GetBuffers()) StoreReading(*b, kT0);
    ASSERT_TRUE(analyzer.SaveSetData());
    // Leaves an item that the set no longer shows but the project still holds, so clearing has to
    // look beyond the open buffers.
    analyzer.RemoveMeasurement(s1);  // has data: hidden only
    ASSERT_TRUE(analyzer.PlaceHasData(false));
    analyzer.ClearSetData(false);
    EXPECT_FALSE(analyzer.PlaceHasData(false));
    // The hidden item was kept for its data alone; once that is gone, the item goes as well.
    EXPECT_EQ(analyzer.GetProject()->GetItem(s1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data_file_path(analyzer.GetProjectPath(), s1)));
}

} // namespace

namespace {

TEST_F(AnalyzerTest, AnIncompatibleCellGetsANewMeasurementInThePlaceOfTheOld) {
    MakeFlat(Folder(), "Flat", {"S1", "S2", "S3"});
    ASSERT_TRUE(Open("Flat"));
    ASSERT_TRUE(analyzer.OpenSet(1));
    std::vector<DataBuffer*> buffers = analyzer.GetBuffers();
    const uint32_t old = buffers[1]->ItemId();
    // A copy, because the buffer it comes from is gone after the replacement further down.
    const DataCellTypeParam before = buffers[1]->CellParams();

    // The same parameters are compatible: the buffer stays.
    EXPECT_EQ(analyzer.ReplaceCell(before, old, false), buffers[1]);

    DataCellTypeParam other = before;
    // Picks a type that differs from the current one whichever that is: Spec in place of Time,
    // otherwise Time.
    other.SetType(before.type == DataType::Time ? DataType::Spec : DataType::Time, 0, true);
    // If these parameters were compatible, the old buffer would simply be returned and the rest
    // would test nothing.
    ASSERT_FALSE(before.IsCompatible(other));
    DataBuffer* replaced = analyzer.ReplaceCell(other, old, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced->ItemId(), old);
    buffers = analyzer.GetBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    // The new measurement has a new id but stands in the middle, where the old one was, and the
    // name list shows that it also took over "S2".
    EXPECT_EQ(buffers[1], replaced);
    EXPECT_EQ(Names(analyzer.GetChildren()), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(analyzer.GetProject()->GetItem(old), nullptr);
    // An id that is not in the set gives null and no new measurement.
    EXPECT_EQ(analyzer.ReplaceCell(other, 999, false), nullptr);
}

TEST_F(AnalyzerTest, PlaceSettingsOfDatabaseItemsChangeOnlyWhenForced) {
    // An item whose auxId is 0 takes new settings at once; with any other value, here 7, they are
    // taken only when force is set.
    const struct {
        uint32_t auxId;
        bool force;
        bool changes;
    } cases[] = {{0, false, true}, {7, false, false}, {7, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.auxId << c.force);
        std::filesystem::remove_all(tmp.File("Flat"));
        // The callback marks the place before the project is opened, so the analyzer meets the
        // auxId as stored data.
        MakeFlat(Folder(), "Flat", {"S1"}, [&](ProjectAnalyser& p) {
            k2200_item top(*p.GetItem(1));
            top.auxId = c.auxId;
            p.Update(top, true);
        });
        ASSERT_TRUE(Open("Flat"));
        ASSERT_TRUE(analyzer.OpenSet(1));
        // Works on a copy, so a refused update leaves the place's own value1 as it was.
        MeasPlaceSettings settings = *analyzer.GetPlaceSettings();
        settings.value1 = 42.0;
        analyzer.UpdatePlaceSettings(settings, c.force);
        // One comparison covers both outcomes: 42.0 must be there when a change is expected and
        // must not be there otherwise.
        EXPECT_EQ(analyzer.GetPlaceSettings()->value1 == 42.0, c.changes);
        analyzer.CloseAll();
    }
}

} // namespace
