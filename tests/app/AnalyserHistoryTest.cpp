// The analyser's trend history and continuous saving: run names from fixed
// start times, the holder's run folders, appends, empty runs, start failures
// and the history it opens (window-free, on projects in a temporary folder),
// then the screen with the real engine on a generator tone: the run-up
// variant's folder per run, the other variants' appends to the project's
// data files, a saving error that stops the run, the history view and its
// "Clear Last Data"; the route's point list: its START key, and the preview
// of a point whose data were cleared; the history view's keys: the key bar
// after Escape from a layer, no START, the steps through the readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include <json/value.h>

#include "app/analyser/AnalyserGallery.h"
#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/cells/TrendHistory.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/kinds/GraphStatic.h"
#include "graphs/properties/GraphPropertiesDlg.h"
#include "graphs/window/GraphWnd.h"
#include "processing/processors/RecordingTarget.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/ModuleSettings.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/app/analyser/AnalyserFixtures.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileTimes.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/SoftButtons.h"
#include "ui/text/DateTexts.h"

namespace {

namespace fs = std::filesystem;
using k2200::ContSavingLimits;

using testsupport::Stamp;

// One finished reading in every buffer, as the engine stores it.
void StoreReadings(const std::vector<k2200::DataBuffer*>& buffers, plat::FileTime t) {
    for (k2200::DataBuffer* b : buffers) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        b->Allocate(4);
        k2200::MeasHeader h;
        h.timeStamp = t;
        h.startTime = t;
        h.valueCount = 4;
        ASSERT_TRUE(b->StoreRecord(h, true, false));
    }
}

// The program-wide continuous-saving record in use for one test, with the
// run started at start; left unused afterwards.
struct CheckerInUse {
    CheckerInUse(plat::FileTime start, bool replay) {
        k2200::cont_saving_limits().Configure(true, 1ull << 30, 0, false);
        k2200::cont_saving_limits().SetSourceFlag(replay);
        k2200::cont_saving_limits().Start(start);
    }
    ~CheckerInUse() { k2200::cont_saving_limits().Configure(false, 0, 0, false); }
};

// The reading times of one data file, read back by a fresh buffer.
std::vector<plat::FileTime> StoredTimes(const k2200::k2200_item& item, const std::string& dataFolder) {
    std::vector<plat::FileTime> out;
    std::unique_ptr<k2200::DataBuffer> fresh = k2200::create_buffer_for_item(&item, nullptr);
    if (!fresh || !fresh->Open(dataFolder, dataFolder)) return out;
    for (const k2200::RecordIndexEntry& e : fresh->Index().Entries()) out.push_back(e.Time());
    return out;
}

size_t StoredRecords(const k2200::k2200_item& item, const std::string& dataFolder) {
    return StoredTimes(item, dataFolder).size();
}

std::vector<std::string> SubFolders(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_directory() && !e.is_symlink()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The open history: its buffers and the span of their readings.
void ExpectHistory(Analyzer& analyzer, size_t buffers, plat::FileTime first, plat::FileTime last) {
    ASSERT_NE(analyzer.GetHistoryBuffers(), nullptr);
    EXPECT_EQ(analyzer.GetHistoryBuffers()->size(), buffers);
    plat::FileTime from = 0, to = 0;
    analyzer.GetTimeRange(from, to);
    EXPECT_EQ(from, first);
    EXPECT_EQ(to, last);
}

// ---- run names ----

TEST(HistoryRunNames, FromTheStartTimeAndForAReplayTheLocalTimeToo) {
    const plat::FileTime start = Stamp(2026, 3, 4, 5, 6, 7, 89);
    const plat::FileTime local = Stamp(2026, 6, 30, 12, 0, 1, 500);
    const struct {
        bool replay;
        const char* folder;
        const char* record;
    } cases[] = {
        {false, "2026_03_04_05_06_07", "2026_03_04_05_06_07_089"},
        {true, "2026_06_30_12_00_01_2026_03_04_05_06_07", "2026_06_30_12_00_01_500_2026_03_04_05_06_07_089"},
    };
    for (const auto& c : cases) {
        const analyser::HistoryRunNames names = analyser::MakeHistoryRunNames(start, c.replay, local);
        EXPECT_EQ(names.folder, c.folder);
        EXPECT_EQ(names.record, c.record);
        // Both forms list as history folders and show as trend rows.
        EXPECT_TRUE(analyser::IsHistoryFolderName(names.folder)) << names.folder;
        EXPECT_FALSE(analyser::TrendRowText(names.folder, 0).empty()) << names.folder;
    }
}

// ---- the holder ----

class ContSavingTest : public ::testing::Test {
protected:
    std::string Folder() const { return tmp.Path().string(); }
    std::string Project() const { return Folder() + "/Flat"; }
    void OpenFlat(const std::vector<std::string>& meas) {
        analysertest::MakeFlat(Folder(), "Flat", meas);
        int32_t code = -1;
        ASSERT_TRUE(analyzer.OpenProject(Folder(), "Flat", code, errors));
        ASSERT_TRUE(analyzer.OpenSet(analyzer.GetCurrentItem()->id));
    }
    void StoreReadings(plat::FileTime t) { ::StoreReadings(analyzer.GetBuffers(), t); }
    void TearDown() override { k2200::cont_saving_limits().Configure(false, 0, 0, false); }

    testsupport::AppLogCapture log;
    testsupport::TempDir tmp;
    analysertest::ScriptPrompt prompt;
    // The screen holds the recording target for a run; each test does, so
    // the name a run gives it stays with the test.
    SignalAnalysis::RecordingTargetHold target{"", ""};
    Analyzer analyzer;
    Analyzer::Errors errors;
};

TEST_F(ContSavingTest, ARunGoesIntoAFolderNamedByItsStartWithATrendProject) {
    OpenFlat({"S1", "S2"});
    const plat::FileTime start = Stamp(2026, 3, 4, 5, 6, 7, 89);
    CheckerInUse checker(start, false);
    SignalAnalysis::RecordingTarget::Set(Project(), "");
    analyzer.StartContSaving(true);
    EXPECT_FALSE(k2200::cont_saving_limits().HasWriteError());
    EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().name, "2026_03_04_05_06_07_089");
    EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().directory, Project());
    const std::string run = Project() + "/2026_03_04_05_06_07";
    ASSERT_TRUE(fs::is_directory(run + "/data"));

    StoreReadings(start + 10'000'000);
    StoreReadings(start + 20'000'000);
    analyzer.StopContSaving();

    // The trend project: a copy of the place with copies of its measurements.
    k2200::ProjectAnalyser trend;
    ASSERT_EQ(trend.Load(Project(), "2026_03_04_05_06_07", true), 0);
    ASSERT_EQ(trend.GetItemCount(), 3u);
    EXPECT_EQ(trend.GetRoot()->Kind(), k2200::kItemMeasPlace);
    EXPECT_EQ(trend.GetRoot()->id, analyzer.GetSetPlace()->id);
    for (k2200::DataBuffer* b : analyzer.GetBuffers()) {
        const k2200::k2200_item* copy = trend.GetItem(b->ItemId());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parentId, trend.GetRoot()->id);
        EXPECT_EQ(StoredRecords(*copy, run + "/data"), 2u) << copy->GetName();
        // Nothing went into the project's own data files.
        EXPECT_FALSE(fs::exists(k2200::data_file_name(k2200::data_dir(Project()), b->ItemId())));
    }
    analyzer.ListHistoryFolders();
    EXPECT_EQ(analyzer.GetHistoryNames(), (std::vector<std::string>{"2026_03_04_05_06_07"}));
}

TEST_F(ContSavingTest, AReplayedRunIsNamedByTheLocalTimeAndTheStart) {
    OpenFlat({"S1"});
    CheckerInUse checker(Stamp(2026, 3, 4, 5, 6, 7, 89), true);
    analyzer.SetLocalClock([] { return Stamp(2026, 6, 30, 12, 0, 1, 500); });
    analyzer.StartContSaving(true);
    StoreReadings(Stamp(2026, 3, 4, 5, 6, 8, 0));
    analyzer.StopContSaving();
    EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().name, "2026_06_30_12_00_01_500_2026_03_04_05_06_07_089");
    EXPECT_EQ(SubFolders(Project()), (std::vector<std::string>{"2026_06_30_12_00_01_2026_03_04_05_06_07"}));
}

// A run's trend row names its start and its end, the time of its last
// reading that its trend project keeps: a 10 s run on a live source, on the
// demo source (which replays on the instrument's clock) and from a recording
// made in March.
TEST_F(ContSavingTest, ATrendRowNamesTheStartAndTheEndOfItsRun) {
    OpenFlat({"S1", "S2"});
    const plat::FileTime clock = Stamp(2026, 12, 31, 12, 50, 40, 89);
    analyzer.SetLocalClock([clock] { return clock; });
    const struct {
        const char* what;
        plat::FileTime sourceStart;
        bool replay;
        const char* folder;
    } cases[] = {
        {"live", clock, false, "2026_12_31_12_50_40"},
        {"demo source", clock, true, "2026_12_31_12_50_40_2026_12_31_12_50_40"},
        {"recording", Stamp(2026, 3, 4, 5, 6, 7, 0), true, "2026_12_31_12_50_40_2026_03_04_05_06_07"},
    };
    const std::string row =
        ui::DateTimeToText(2026, 12, 31, 12, 50, 40) + " (" + ui::DateTimeToText(2026, 12, 31, 12, 50, 50) + ")";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CheckerInUse checker(c.sourceStart, c.replay);
            analyzer.StartContSaving(true);
            StoreReadings(c.sourceStart + 5 * plat::kTicksPerSecond);
            StoreReadings(c.sourceStart + 10 * plat::kTicksPerSecond);
            analyzer.StopContSaving();
        }
        analyzer.ListHistoryFolders();
        const std::vector<std::string>& names = analyzer.GetHistoryNames();
        const auto at = std::find(names.begin(), names.end(), c.folder);
        ASSERT_NE(at, names.end());
        EXPECT_EQ(analyzer.GetHistoryRowText(size_t(at - names.begin())), row);
    }
    EXPECT_EQ(analyzer.GetHistoryRowText(3), "");
}

TEST_F(ContSavingTest, AnEmptyRunLeavesNoFolder) {
    // A place without measurements: no data file is opened for the run.
    OpenFlat({});
    CheckerInUse checker(Stamp(2026, 3, 4, 5, 6, 7, 89), false);
    analyzer.StartContSaving(true);
    ASSERT_TRUE(fs::is_directory(Project() + "/2026_03_04_05_06_07"));
    analyzer.StopContSaving();
    EXPECT_FALSE(fs::exists(Project() + "/2026_03_04_05_06_07"));
    EXPECT_FALSE(k2200::cont_saving_limits().HasWriteError());
}

TEST_F(ContSavingTest, WithoutHistoryEveryReadingIsAppendedToTheProjectsDataFiles) {
    OpenFlat({"S1"});
    CheckerInUse checker(Stamp(2026, 3, 4, 5, 6, 7, 89), false);
    const std::string data = k2200::data_dir(Project());
    for (int run = 1; run <= 2; ++run) {
        analyzer.StartContSaving(false);
        StoreReadings(Stamp(2026, 3, 4, 5, 6, 10 + run, 0));
        StoreReadings(Stamp(2026, 3, 4, 5, 6, 20 + run, 0));
        analyzer.StopContSaving();
        EXPECT_EQ(StoredRecords(analyzer.GetBuffers()[0]->Item(), data), size_t(2 * run));
    }
    analyzer.ListHistoryFolders();
    EXPECT_TRUE(analyzer.GetHistoryNames().empty());
    EXPECT_FALSE(analyzer.HasPendingReadings());
}

// Every refused start is logged and raises the error that stops the run.
TEST_F(ContSavingTest, RefusedStartsAreLoggedAndStopTheRun) {
    const struct {
        const char* what;
        bool project, set, inUse, dataIsAFile, inHistory;
        const char* line;
    } cases[] = {
        {"no project", false, false, true, false, true, "ERR START CONT SAVING: m_treeActual == NULL"},
        {"no set", true, false, true, false, true, "ERR START CONT SAVING: m_setActual == NULL"},
        {"not in use", true, true, false, false, true, "ERR START CONT SAVING: runup checker not used"},
        {"data folder", true, true, true, true, false, "ERR START CONT SAVING: datadir not created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        Analyzer holder;
        if (c.project) {
            analysertest::MakeFlat(dir.Path().string(), "Flat", {"S1"});
            int32_t code = -1;
            ASSERT_TRUE(holder.OpenProject(dir.Path().string(), "Flat", code, errors));
            if (c.set) {
                ASSERT_TRUE(holder.OpenSet(holder.GetCurrentItem()->id));
            }
        }
        if (c.dataIsAFile) testsupport::WriteFile(dir.File("Flat/data"), "not a folder");
        k2200::cont_saving_limits().Configure(c.inUse, 1ull << 30, 0, false);
        log.Clear();
        holder.StartContSaving(c.inHistory);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(k2200::cont_saving_limits().HasWriteError());
        // Only a folder not made is a write that failed.
        EXPECT_EQ(k2200::cont_saving_limits().HasFailedWrite(), c.dataIsAFile);
        holder.StopContSaving();
        EXPECT_TRUE(fs::is_regular_file(dir.File("Flat/data")) || !c.dataIsAFile);
    }
}

// ---- the history opened from a run folder ----

TEST_F(ContSavingTest, AHistoryOpensStepsThroughTimeAndIsNotDeletedWhileOpen) {
    OpenFlat({"S1", "S2"});
    const plat::FileTime start = Stamp(2026, 3, 4, 5, 6, 7, 89);
    {
        CheckerInUse checker(start, false);
        analyzer.StartContSaving(true);
        for (int i = 1; i <= 3; ++i) StoreReadings(start + i * 10'000'000);
        analyzer.StopContSaving();
    }
    const std::string name = "2026_03_04_05_06_07";
    ASSERT_TRUE(analyzer.OpenHistoryFromFolder(name));
    EXPECT_TRUE(analyzer.IsOpenHistory(name));
    EXPECT_EQ(analyzer.GetHistoryProjectName(), name);
    ExpectHistory(analyzer, 2, start + 10'000'000, start + 30'000'000);
    const plat::FileTime first = start + 10'000'000, last = start + 30'000'000;
    plat::FileTime t = 0;
    ASSERT_TRUE(analyzer.NextReadingTime(first, t));
    EXPECT_EQ(t, start + 20'000'000);
    ASSERT_TRUE(analyzer.PreviousReadingTime(last, t));
    EXPECT_EQ(t, start + 20'000'000);
    EXPECT_FALSE(analyzer.NextReadingTime(last, t));

    // Limits set while the history is shown are kept with it.
    const uint32_t measurement = analyzer.GetBuffers()[0]->ItemId();
    Json::Value limits(Json::objectValue);
    limits["warning"] = 2.5;
    analyzer.SetItemLimits(measurement, limits, Json::Value(Json::arrayValue));

    // The open history is refused; closed, it goes.
    EXPECT_FALSE(analyzer.DeleteHistoryFolder(name, errors));
    EXPECT_TRUE(fs::exists(Project() + "/" + name));
    analyzer.CloseHistory();
    EXPECT_EQ(analyzer.GetHistoryProjectName(), "");
    {
        k2200::ProjectAnalyser stored;
        ASSERT_EQ(stored.Load(Project(), name, true), 0);
        EXPECT_EQ(stored.GetLimits(measurement)["warning"].asDouble(), 2.5);
    }
    EXPECT_TRUE(analyzer.DeleteHistoryFolder(name, errors));
    EXPECT_FALSE(fs::exists(Project() + "/" + name));
}

TEST_F(ContSavingTest, FailedHistoryOpensLeaveNoHistory) {
    OpenFlat({"S1"});
    fs::create_directories(Project() + "/2026_1_1_1_1_1");  // no trend project in it
    for (const std::string name : {"2026_1_1_1_1_1", "2026_2_2_2_2_2", "../Flat", "", "data"}) {
        EXPECT_FALSE(analyzer.OpenHistoryFromFolder(name)) << name;
        EXPECT_EQ(analyzer.GetHistoryBuffers(), nullptr) << name;
    }
}

TEST_F(ContSavingTest, TheOwnHistoryReadsTheProjectsDataFiles) {
    OpenFlat({"S1"});
    const plat::FileTime start = Stamp(2026, 3, 4, 5, 6, 7, 89);
    {
        CheckerInUse checker(start, false);
        analyzer.StartContSaving(false);
        StoreReadings(start + 10'000'000);
        StoreReadings(start + 20'000'000);
        analyzer.StopContSaving();
    }
    ASSERT_TRUE(analyzer.OpenOwnHistory());
    EXPECT_EQ(analyzer.GetHistoryProjectName(), "");
    ExpectHistory(analyzer, 1, start + 10'000'000, start + 20'000'000);
}

// A history folder goes only as a real folder directly in the project
// folder: a link of such a name is refused and what it points to stays.
TEST_F(ContSavingTest, DeletingAHistoryNeverFollowsALink) {
    OpenFlat({"S1"});
    const fs::path outside = tmp.Path() / "outside";
    fs::create_directories(outside / "data");
    testsupport::WriteFile((outside / "data" / "keep.bin").string(), "x");
    fs::create_directory_symlink(outside, fs::path(Project()) / "2026_1_2_3_4_5");
    analyzer.ListHistoryFolders();
    EXPECT_TRUE(analyzer.GetHistoryNames().empty());
    EXPECT_FALSE(analyzer.DeleteHistoryFolder("2026_1_2_3_4_5", errors));
    EXPECT_FALSE(analyzer.DeleteHistoryFolder("../outside", errors));
    EXPECT_TRUE(fs::exists(outside / "data" / "keep.bin"));
    EXPECT_TRUE(fs::is_symlink(fs::path(Project()) / "2026_1_2_3_4_5"));
}

// ---- the screen with the real engine ----

using apptest::AppRig;
namespace texts = k2200::texts;

// The sources' settings that a place takes at each start ("route trig mode"):
// run-up triggering, which keeps every reading of the run.
void SetSourcesRunupMode(uint8_t mode) {
    Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0; i < instrument.sourceCount; ++i)
        if (SourceSlot* slot = instrument.GetSlot(i)) slot->settings.flagB = mode;
}

// A rig whose source plays a tone, with the flat project "Pump" (spectrum
// and overall value) in the analyser's and the run-up module's folders; on
// the large display the instrument keys drive the screens.
struct ToneRig {
    explicit ToneRig(const std::function<void()>& more = {}, bool runupPlace = false, const std::string& globals = {},
                     bool largeDisplay = false)
        : rig(largeDisplay ? "[globals]\r\nfacelift=2\r\n" + globals + "[SIGNAL SOURCE 0]\r\ntype=3\r\nname=tone.json\r\n"
                           : AppRig::GeneratorSettings("tone.json", globals),
              [&] {
              AppRig::WriteTone("tone.json", 250.0, 200.0);
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RunupDir()})
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Pump", apptest::SpectrumAndOverall()), 0);
              if (more) more();
          }) {
        EXPECT_TRUE(rig.Open());
        SetSourcesRunupMode(runupPlace ? 1 : 0);
    }
    ~ToneRig() {
        // The instrument keys go before the program's windows.
        if (HardwareKeyMode) KeyPanel::Global().Destroy();
        SetSourcesRunupMode(0);
        k2200::cont_saving_limits().SetRecordLimit(ContSavingLimits::kDefaultRecordLimit);
        k2200::HistoryPosition::Global().Reset();
    }
    ScreenModulAnalyser* Open(unsigned module, const std::string& project = "Pump") {
        rig.OpenModule(module, project);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    AppRig rig;
};


int StoredCount(k2200::DataBuffer* b) {
    std::lock_guard<std::recursive_mutex> guard(b->Mutex());
    return b->recordCount;
}

// The readings a buffer stored, 0 while it holds none; both read under the
// buffer's lock, as the engine's thread stores under it.
int StoredSinceData(k2200::DataBuffer* b) {
    std::lock_guard<std::recursive_mutex> guard(b->Mutex());
    return b->hasData ? b->recordCount : 0;
}

// One run, stopped by the user once every buffer stored that many readings more.
void RunFor(AppRig& rig, ScreenModulAnalyser& screen, int readings) {
    const std::vector<k2200::DataBuffer*> buffers = screen.GetAnalyzer().GetBuffers();
    std::vector<int> before;
    for (k2200::DataBuffer* b : buffers) before.push_back(StoredCount(b));
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen.IsMeasuring()) << rig.AllPanes();
    ASSERT_TRUE(rig.WaitUntil([&] {
        for (size_t i = 0; i < buffers.size(); ++i)
            if (StoredCount(buffers[i]) < before[i] + readings) return false;
        return true;
    }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
}

// The run's folder holds its trend project over the open place, and each
// measurement's data file at least that many readings.
void ExpectRunFolder(Analyzer& analyzer, const std::string& name, size_t readings) {
    SCOPED_TRACE(name);
    k2200::ProjectAnalyser trend;
    ASSERT_EQ(trend.Load(analyzer.GetProjectPath(), name, true), 0);
    ASSERT_EQ(trend.GetItemCount(), 3u);
    EXPECT_EQ(trend.GetRoot()->id, analyzer.GetSetPlace()->id);
    for (k2200::DataBuffer* b : analyzer.GetBuffers()) {
        const k2200::k2200_item* copy = trend.GetItem(b->ItemId());
        ASSERT_NE(copy, nullptr);
        EXPECT_GE(StoredRecords(*copy, analyzer.GetProjectPath() + "/" + name + "/data"), readings);
    }
}

TEST(AnalyserHistoryScreen, RunupKeepsEachRunInAFolderOfItsOwnAndShowsItsHistory) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(3);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    int second = 0;
    analyzer.SetLocalClock([&] { return Stamp(2026, 6, 30, 12, 0, second++, 0); });
    t.rig.Boxes();

    // The generator replays: each folder is the local time, then the start.
    for (int run = 1; run <= 2; ++run) {
        RunFor(t.rig, *screen, 3);
        analyzer.ListHistoryFolders();
        ASSERT_EQ(analyzer.GetHistoryNames().size(), size_t(run));
        const std::string name = analyzer.GetLastHistoryName();
        EXPECT_EQ(name.size(), 39u) << name;
        EXPECT_EQ(name.substr(0, 20), "2026_06_30_12_00_0" + std::to_string(run - 1) + "_") << name;
        ExpectRunFolder(analyzer, name, 2);
    }
    EXPECT_FALSE(k2200::cont_saving_limits().IsEnabled());
    const std::vector<std::string> runs = analyzer.GetHistoryNames();

    // "View Trend" lists the runs; Enter opens the chosen (the newest).
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 27));
    MySelectDlg* trends = screen->List2();
    ASSERT_NE(trends, nullptr);
    ASSERT_EQ(trends->GetId(), ScreenModulAnalyser::kTrendList);
    ASSERT_EQ(trends->GetCount(), 2u);
    EXPECT_EQ(trends->GetCurIndex(), 1u);
    // Each row: the run's start, then its end.
    for (unsigned i = 0; i < 2; ++i) {
        const std::string start = analyser::TrendRowText(runs[i], 0);
        EXPECT_EQ(trends->GetCellText(i), analyzer.GetHistoryRowText(i));
        EXPECT_EQ(trends->GetCellText(i).rfind(start + " (", 0), 0u) << trends->GetCellText(i);
    }
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->List2(), nullptr);
    EXPECT_TRUE(analyzer.IsOpenHistory(runs[1]));
    k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
    EXPECT_TRUE(h.historyView);
    EXPECT_FALSE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Pane(1, CMyStatusBar::kRight), texts::Analyzer.TrendHistory + " - " + ui::FileTimeToText(h.last))
        << AppRig::AllPanes();
    ASSERT_NE(screen->GraphWindow(), nullptr);
    EXPECT_EQ(screen->GraphWindow()->ShownGraphs().size(), 2u);
    t.rig.Snapshot("analyser_history.png");

    // Through time: back from the newest reading, and forward again.
    ASSERT_LT(h.first, h.last);
    EXPECT_EQ(h.current, h.last);
    screen->GraphWindow()->StepHistoryBack(1);
    EXPECT_LT(h.current, h.last);
    EXPECT_GE(h.current, h.first);
    screen->GraphWindow()->StepHistoryForward(1);
    EXPECT_EQ(h.current, h.last);

    // The shown history is not deleted.
    Analyzer::Errors errors;
    EXPECT_FALSE(analyzer.DeleteHistoryFolder(runs[1], errors));
    EXPECT_TRUE(fs::exists(analyzer.GetProjectPath() + "/" + runs[1]));

    // Escape shows the live set again and closes the history.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_FALSE(h.historyView);
    EXPECT_EQ(analyzer.GetHistoryProjectName(), "");
    EXPECT_TRUE(AppRig::Enabled(12));

    // The key-bar action shows the newest run at once.
    screen->KeyBarAction();
    EXPECT_TRUE(analyzer.IsOpenHistory(runs[1]));
    EXPECT_TRUE(h.historyView);
}

// The run-up trends count seconds from the history start with "trend axe" 0
// and show the date and time with 1; the analyser always shows dates.
TEST(AnalyserHistoryScreen, RunupTrendAxisFollowsTheRunupSettings) {
    struct Case {
        int trendAxe;
        bool relative;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.trendAxe);
        ToneRig t({}, false, "[RUNUP GLOBALS]\r\ntrend axe=" + std::to_string(c.trendAxe) + "\r\n");
        ScreenModulAnalyser* screen = t.Open(3);
        ASSERT_NE(screen, nullptr);
        t.rig.Boxes();
        RunFor(t.rig, *screen, 2);
        ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 27));
        t.rig.Key(plat::VK_RETURN);
        const k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
        ASSERT_TRUE(h.historyView);
        ASSERT_LT(h.first, h.last);
        // The position's time shows once the user steps through the history.
        ASSERT_NE(screen->GraphWindow(), nullptr);
        screen->GraphWindow()->StepHistoryBack(1);
        const int64_t span = h.current - h.first;
        const std::string shown = c.relative ? ui::TimeSpanToText(&span) : ui::FileTimeToText(h.current);
        EXPECT_EQ(AppRig::Pane(1, CMyStatusBar::kRight).substr(0, shown.size()), shown) << AppRig::AllPanes();
        t.rig.Snapshot("runup_trend_axis_" + std::to_string(c.trendAxe) + ".png");
        t.rig.Key(plat::VK_ESCAPE);

        // The run-up settings changed from the global menu take effect at once.
        ModuleSettings::Global().runup.trendAxe = 1 - c.trendAxe;
        screen->OnGlobalsChanged();
        EXPECT_EQ(h.relativeTime, !c.relative);

        t.Open(1);
        ASSERT_NE(t.rig.ModuleAs<ScreenModulAnalyser>(), nullptr);
        EXPECT_FALSE(h.relativeTime);
    }
}

// Graph Properties driven by its keys: Down to the "Display" row, Enter, Down
// to the list's second entry ("Trend"), Enter, then Up to OK and Enter. The
// choice list takes the focus away from the dialog, so the watcher looks for
// either; after 60 keys it gives up with Escape.
class TrendDisplayChooser : public plat::Window {
public:
    bool seen = false;
    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(1, 5);
    }

protected:
    void OnTimer(std::uintptr_t) override {
        plat::Desktop* desktop = plat::Desktop::Current();
        int vk = 0;
        for (plat::Window* w = desktop ? desktop->GetFocus() : nullptr; w && !vk; w = w->GetParent()) {
            if (auto* list = dynamic_cast<ModalParamSubmenu*>(w); list && seen) {
                vk = list->GetCurIndex() == 1 ? plat::VK_RETURN : plat::VK_DOWN;
                chosen_ = vk == plat::VK_RETURN;
            } else if (auto* dlg = dynamic_cast<k2200::GraphPropertiesDlg*>(w); dlg && dlg->IsInModalLoop()) {
                seen = true;
                const int target = chosen_ ? 0 : k2200::GraphPropertiesDlg::kDisplay;
                vk = dlg->GetCurCellId() == target ? plat::VK_RETURN : chosen_ ? plat::VK_UP : plat::VK_DOWN;
            }
        }
        if (!vk) return;
        if (++keys_ > 60) vk = plat::VK_ESCAPE;
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
    }

private:
    bool chosen_ = false;
    int keys_ = 0;
};

// The run-up offers trends, so its overall value may show its trend face
// live: chosen in Graph Properties, the run draws the window that "Trend
// Length [minutes]" gives (0, "auto": the first to the last reading).
TEST(AnalyserHistoryScreen, RunupLiveTrendSpansTheTrendLength) {
    // The dialog the program installs at its start, for this test alone.
    struct RunnerScope {
        k2200::GraphPropertiesRunner* kept = k2200::GetGraphPropertiesRunner();
        RunnerScope() { k2200::InstallGraphPropertiesDialog(); }
        ~RunnerScope() { k2200::SetGraphPropertiesRunner(kept); }
    } runner;
    for (const int minutes : {1, 0}) {
        SCOPED_TRACE(minutes);
        ToneRig t({}, false, "[RUNUP GLOBALS]\r\nonline trend minutes=" + std::to_string(minutes) + "\r\n");
        ScreenModulAnalyser* screen = t.Open(3);
        ASSERT_NE(screen, nullptr);
        k2200::CGraphWnd* wnd = screen->GraphWindow();
        ASSERT_NE(wnd, nullptr);
        t.rig.Boxes();
        auto selected = [&]() -> k2200::CGraphStatic* {
            const auto& shown = wnd->ShownGraphs();
            const size_t at = size_t(wnd->SelectedIndex());
            return at < shown.size() ? dynamic_cast<k2200::CGraphStatic*>(shown[at]) : nullptr;
        };
        for (size_t i = 0; i < wnd->ShownGraphs().size() && !selected(); ++i) t.rig.Key(plat::VK_DOWN);
        k2200::CGraphStatic* graph = selected();
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(graph->TrendPossible());

        TrendDisplayChooser chooser;
        chooser.Start();
        ASSERT_EQ(AppRig::Caption(4), texts::Buttons.GraphProperties);
        t.rig.Key(plat::VK_F3);
        ASSERT_TRUE(chooser.seen);
        EXPECT_EQ(graph->Buffer()->Item().Cell().graph.display(), 1u);

        RunFor(t.rig, *screen, 3);
        t.rig.Snapshot("runup_live_trend_" + std::to_string(minutes) + ".png");
        EXPECT_TRUE(graph->TrendShown());
        k2200::TrendHistory* series = graph->Buffer()->LiveTrend();
        ASSERT_NE(series, nullptr);
        ASSERT_GE(series->Count(), 3u);
        if (minutes > 0) {
            EXPECT_DOUBLE_EQ(graph->WindowToSeconds() - graph->WindowFromSeconds(), 60.0 * minutes);
        } else {
            EXPECT_DOUBLE_EQ(graph->WindowFromSeconds(), series->SecondsAt(0));
            EXPECT_DOUBLE_EQ(graph->WindowToSeconds(), series->SecondsAt(series->Count() - 1));
        }
    }
}

// A request for new files while the run goes on (here the record limit of a
// segment) starts the next folder at once; the run keeps measuring.
TEST(AnalyserHistoryScreen, ANewPeriodStartsTheNextFolderDuringTheRun) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(3);
    ASSERT_NE(screen, nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    int second = 0;
    analyzer.SetLocalClock([&] { return Stamp(2026, 6, 30, 12, 0, second++, 0); });
    // Two readings of the two measurements fill a folder.
    k2200::cont_saving_limits().SetRecordLimit(4);
    t.rig.Boxes();
    RunFor(t.rig, *screen, 7);
    analyzer.ListHistoryFolders();
    const std::vector<std::string> runs = analyzer.GetHistoryNames();
    ASSERT_GE(runs.size(), 3u);
    for (size_t i = 0; i + 1 < runs.size(); ++i) ExpectRunFolder(analyzer, runs[i], 1);
    EXPECT_FALSE(t.rig.log.Contains("ERR START CONT SAVING"));
}

TEST(AnalyserHistoryScreen, AMarkedPlaceAppendsEveryReadingToTheProjectsDataFiles) {
    ToneRig t({}, true);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    t.rig.Boxes();
    const std::string data = k2200::data_dir(analyzer.GetProjectPath());
    std::vector<size_t> before(2, 0);
    for (int run = 1; run <= 2; ++run) {
        RunFor(t.rig, *screen, 2);
        const std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
        ASSERT_EQ(buffers.size(), 2u);
        for (size_t i = 0; i < buffers.size(); ++i) {
            const size_t now = StoredRecords(buffers[i]->Item(), data);
            EXPECT_GE(now, before[i] + 2) << "run " << run;
            before[i] = now;
        }
        // Every reading is in the file: nothing waits to be saved.
        EXPECT_FALSE(analyzer.HasPendingReadings());
    }
    EXPECT_FALSE(t.rig.Boxes().Saw(texts::Messages.SaveData));
    analyzer.ListHistoryFolders();
    EXPECT_TRUE(analyzer.GetHistoryNames().empty());

    // "View Trend" shows the stored readings of the project itself.
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 27));
    EXPECT_TRUE(k2200::HistoryPosition::Global().historyView);
    plat::FileTime first = 0, last = 0;
    analyzer.GetTimeRange(first, last);
    EXPECT_LT(first, last);
    ASSERT_NE(analyzer.GetHistoryBuffers(), nullptr);
    EXPECT_EQ(analyzer.GetHistoryBuffers()->size(), 2u);
}

// The data folder cannot be made: the start is logged, and the measuring
// module stops the run by itself instead of measuring into nothing.
TEST(AnalyserHistoryScreen, ADataFolderThatCannotBeMadeStopsTheRun) {
    ToneRig t([] { testsupport::WriteFile(AppPaths::AnalyserDir() + "/Pump/data", "not a folder"); }, true);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_TRUE(t.rig.log.Contains("ERR START CONT SAVING: datadir not created"));
    EXPECT_TRUE(fs::is_regular_file(AppPaths::AnalyserDir() + "/Pump/data"));
    // A folder not made is a write that failed: the screen says so.
    EXPECT_EQ(t.rig.Boxes().Captions(), std::vector<std::string>{k2200::InterfaceErrorToText(24)});
}

// The disc fills during the run: the reading that cannot be appended ends the
// run, the one box says "Writing error", and the readings appended before
// read back from the data files.
TEST(AnalyserHistoryScreen, AReadingThatCannotBeWrittenEndsTheRunAndTheScreenSaysSo) {
    constexpr rlim_t kRoom = 32 * 1024;
    ToneRig t({}, true);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    const std::string data = k2200::data_dir(analyzer.GetProjectPath());
    testsupport::FileSizeLimit full(kRoom);
    ASSERT_TRUE(full.Ok());
    const std::string writingError = k2200::InterfaceErrorToText(24);
    t.rig.SnapshotBoxOnFullDisc(full, writingError, "analyser_write_error.png");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << t.rig.AllPanes();
    const bool ended = t.rig.WaitUntil([&] { return !screen->IsMeasuring(); });
    full.Lift();
    ASSERT_TRUE(ended);
    EXPECT_EQ(t.rig.Boxes().Captions(), std::vector<std::string>{texts::InterfaceError.Write});
    EXPECT_EQ(writingError, texts::InterfaceError.Write);
    EXPECT_EQ(t.rig.log.Count("Meas stopped"), 1u);
    EXPECT_FALSE(t.rig.log.Contains("ERR START CONT SAVING"));
    // The readings appended before: whole records within the room, read back
    // in their order.
    const std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    for (k2200::DataBuffer* b : buffers) {
        SCOPED_TRACE(b->Item().GetName());
        EXPECT_LE(fs::file_size(k2200::data_file_name(data, b->ItemId())), kRoom);
        const std::vector<plat::FileTime> times = StoredTimes(b->Item(), data);
        ASSERT_FALSE(times.empty());
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());
    }
}

// A start that is refused for want of a project writes nothing: the run it
// stops ends without a "Writing error" box.
TEST(AnalyserHistoryScreen, ARefusedStartThatWritesNothingOnlyStopsTheRun) {
    ToneRig t({}, true);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_FALSE(buffers.empty());
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << t.rig.AllPanes();
    ASSERT_TRUE(t.rig.WaitUntil([&] { return StoredCount(buffers.front()) > 0; }));
    // The program's one continuous-saving record, started by a holder
    // without a project.
    Analyzer stranger;
    stranger.StartContSaving(false);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_TRUE(t.rig.log.Contains("ERR START CONT SAVING: m_treeActual == NULL"));
    EXPECT_FALSE(t.rig.Boxes().Saw(k2200::InterfaceErrorToText(24)));
    EXPECT_EQ(t.rig.Boxes().Captions(), std::vector<std::string>{});
    EXPECT_EQ(t.rig.log.Count("Meas stopped"), 1u);
}

// Saved readings at t0 + 1 s, t0 + 2 s ... in the place of an analyser project.
void SaveReadings(const std::string& project, const std::string& place, plat::FileTime t0, int readings) {
    const std::string folder = AppPaths::AnalyserDir();
    Analyzer holder;
    Analyzer::Errors errors;
    int32_t code = -1;
    ASSERT_TRUE(holder.OpenProject(folder, project, code, errors));
    ASSERT_TRUE(holder.OpenSet(apptest::StoredItemId(folder, project, place)));
    for (int i = 1; i <= readings; ++i) {
        StoreReadings(holder.GetBuffers(), t0 + i * plat::kTicksPerSecond);
        ASSERT_TRUE(holder.SaveSetData());
    }
    holder.CloseAll();
}

// The analyser's tree project "Plant" whose place "Bearing" holds saved
// readings at t0 + 1 s, t0 + 2 s ...
void PlantWithBearingReadings(plat::FileTime t0, int readings) {
    ASSERT_EQ(apptest::MakeTreeProject(AppPaths::AnalyserDir(), "Plant",
                                       {{"Pump", {{"Motor", apptest::SpectrumAndOverall()},
                                                  {"Bearing", apptest::SpectrumAndOverall()}}}}),
              0);
    SaveReadings("Plant", "Bearing", t0, readings);
}

// The set list's F2 "View Trend" on the place "Bearing" of the machine.
void ViewBearingTrend(ToneRig& t, ScreenModulAnalyser& screen) {
    ASSERT_NE(screen.List1(), nullptr);
    t.rig.Key(plat::VK_RETURN);  // into the machine
    MySelectDlg* list = screen.List1();
    ASSERT_NE(list, nullptr);
    const int bearing = list->FindCellByText("Bearing");
    ASSERT_GE(bearing, 0);
    list->SelectCell(static_cast<unsigned>(bearing), true);
    t.rig.Key(0x71);
}

// The set list's "View Trend" opens the chosen place with the readings stored
// in the project's own data files.
TEST(AnalyserHistoryScreen, TheSetListShowsTheChosenPlacesStoredReadings) {
    const plat::FileTime t0 = Stamp(2026, 3, 4, 5, 6, 7, 0);
    ToneRig t([&] { PlantWithBearingReadings(t0, 2); });
    ScreenModulAnalyser* screen = t.Open(1, "Plant");
    ASSERT_NE(screen, nullptr);
    ViewBearingTrend(t, *screen);

    Analyzer& analyzer = screen->GetAnalyzer();
    ASSERT_NE(analyzer.GetSetPlace(), nullptr);
    EXPECT_EQ(analyzer.GetSetPlace()->GetName(), "Bearing");
    ASSERT_NE(screen->GraphWindow(), nullptr);
    EXPECT_EQ(screen->List1(), nullptr);
    EXPECT_TRUE(k2200::HistoryPosition::Global().historyView);
    ExpectHistory(analyzer, 2, t0 + plat::kTicksPerSecond, t0 + 2 * plat::kTicksPerSecond);
}

// "Clear Last Data" in the trend view removes the newest reading of the
// place, also while an older one is shown (Up steps back); the view keeps an
// older reading it showed, and no reading still stored is marked pending.
TEST(AnalyserHistoryScreen, ClearLastDataRemovesTheNewestReadingWhereverTheViewStands) {
    const plat::FileTime t0 = Stamp(2026, 3, 4, 5, 6, 7, 0);
    const plat::FileTime second = plat::kTicksPerSecond;
    struct Case {
        int stepsBack;
        plat::FileTime shownAfter;
    };
    const Case cases[] = {{0, t0 + 2 * second}, {1, t0 + 2 * second}, {2, t0 + second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsBack);
        ToneRig t([&] { PlantWithBearingReadings(t0, 3); });
        ScreenModulAnalyser* screen = t.Open(1, "Plant");
        ASSERT_NE(screen, nullptr);
        ViewBearingTrend(t, *screen);
        k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
        ASSERT_TRUE(h.historyView);
        for (int i = 0; i < c.stepsBack; ++i) t.rig.Key(plat::VK_UP);
        ASSERT_EQ(h.current, t0 + (3 - c.stepsBack) * second);
        t.rig.Boxes().planned = {msgbits::kYes};
        ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 31));
        EXPECT_TRUE(t.rig.Boxes().Saw(texts::MenuProject.ClearLastDataQuestion));

        Analyzer& analyzer = screen->GetAnalyzer();
        const std::string data = k2200::data_dir(analyzer.GetProjectPath());
        const std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
        ASSERT_EQ(buffers.size(), 2u);
        const std::vector<plat::FileTime> kept{t0 + second, t0 + 2 * second};
        for (k2200::DataBuffer* b : buffers) {
            const std::vector<plat::FileTime> stored = StoredTimes(b->Item(), data);
            EXPECT_EQ(stored, kept) << b->Item().GetName();
            std::lock_guard<std::recursive_mutex> guard(b->Mutex());
            if (b->hasData && b->notInFile) {
                EXPECT_EQ(std::count(stored.begin(), stored.end(), b->CurrentHeader().timeStamp), 0);
            }
        }
        EXPECT_EQ(h.last, t0 + 2 * second);
        EXPECT_EQ(h.current, c.shownAfter);
    }
}

// ---- the route's save after a run ----

std::vector<apptest::MachineSpec> TwoPoints() {
    return {{"Pump", {{"Motor", apptest::SpectrumAndOverall()}, {"Bearing", apptest::SpectrumAndOverall()}}}};
}

// The route's point list of the project's machine with the point chosen.
ScreenModulAnalyser* OpenPoint(ToneRig& t, const std::string& point) {
    ScreenModulAnalyser* screen = t.Open(2, "Plant");
    if (!screen || !screen->List1()) return nullptr;
    t.rig.Key(plat::VK_RETURN);  // into the machine
    MySelectDlg* list = screen->List1();
    const int row = list ? list->FindCellByText(point) : -1;
    if (row < 0) return nullptr;
    list->SelectCell(static_cast<unsigned>(row), true);
    return screen;
}

// START (Enter) until every buffer of the open point has a reading, then STOP.
void MeasureOnce(AppRig& rig, ScreenModulAnalyser& screen) {
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen.IsMeasuring()) << rig.AllPanes();
    const std::vector<k2200::DataBuffer*> buffers = screen.GetAnalyzer().GetBuffers();
    ASSERT_FALSE(buffers.empty());
    ASSERT_TRUE(rig.WaitUntil([&] {
        return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
    }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
}

// What the screen shows: "list:<current row>" or "place:<open point>".
std::string Shown(ScreenModulAnalyser& screen) {
    if (MySelectDlg* list = screen.List1(); list && list->GetId() == ScreenModulAnalyser::kItemList)
        return "list:" + list->GetCurCellText();
    if (screen.GraphWindow() && screen.GetAnalyzer().GetSetPlace())
        return "place:" + screen.GetAnalyzer().GetSetPlace()->GetName();
    return "other";
}

// "Route Auto Forward": once the run's readings are saved, the point list
// comes back with the next point chosen; without it, or after the last
// point, the point stays open.
TEST(AnalyserRouteSave, AutoForwardChoosesTheNextPointAfterTheSave) {
    struct Case {
        const char* forward;
        const char* point;
        const char* shown;
    };
    const Case cases[] = {
        {"1", "Motor", "list:Bearing"},
        {"0", "Motor", "place:Motor"},
        {"1", "Bearing", "place:Bearing"},
    };
    ScreenModulAnalyser::DoNotAskAgain() = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("route forward=") + c.forward + " at " + c.point);
        ToneRig t([] { EXPECT_EQ(apptest::MakeTreeProject(AppPaths::RouteDir(), "Plant", TwoPoints()), 0); }, false,
                  std::string("route save=1\r\nroute forward=") + c.forward + "\r\n");
        t.rig.Boxes();
        ScreenModulAnalyser* screen = OpenPoint(t, c.point);
        ASSERT_NE(screen, nullptr);
        MeasureOnce(t.rig, *screen);
        EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings()) << "saved at the end of the run";
        EXPECT_EQ(Shown(*screen), c.shown);
        EXPECT_FALSE(t.rig.Boxes().Saw(texts::Messages.SaveData)) << "nothing was left to ask about";
    }
    ScreenModulAnalyser::DoNotAskAgain() = false;
}

// On the large display instrument key 0 (F2) of the route's point list and
// of a point's measurement list reads START and starts as Enter does: the
// chosen point, or the chosen measurement alone.
TEST(AnalyserRouteStart, Key0OfThePointAndMeasurementListsStarts) {
    struct Case {
        const char* row;  // the measurement's row; empty: START in the point list
        std::vector<std::string> measured;
    };
    const std::vector<Case> cases = {{"", {"spectrum", "overall"}}, {"1.overall", {"overall"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ToneRig t([] { EXPECT_EQ(apptest::MakeTreeProject(AppPaths::RouteDir(), "Plant", TwoPoints()), 0); }, false,
                  {}, true);
        ASSERT_TRUE(HardwareKeyMode);
        t.rig.Boxes();
        ScreenModulAnalyser* screen = OpenPoint(t, "Bearing");
        ASSERT_NE(screen, nullptr);
        if (*c.row) {
            t.rig.Key(plat::VK_RIGHT);  // into the point
            ASSERT_NE(screen->List1(), nullptr);
            ASSERT_TRUE(screen->List1()->SelectCellByTextOnly(c.row));
        }
        KeyPanel& keys = KeyPanel::Global();
        EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
        ASSERT_TRUE(keys.IsKeyIndexEnabled(0));
        t.rig.Snapshot(*c.row ? "route_meas_list_start_key.png" : "route_point_list_start_key.png");
        t.rig.Key(plat::VK_F2);
        Analyzer& analyzer = screen->GetAnalyzer();
        ASSERT_NE(analyzer.GetSetPlace(), nullptr);
        EXPECT_EQ(analyzer.GetSetPlace()->GetName(), "Bearing");
        ASSERT_TRUE(screen->IsMeasuring()) << t.rig.AllPanes();
        std::vector<std::string> measured;
        for (k2200::DataBuffer* b : analyzer.GetBuffers()) measured.push_back(b->Item().GetName());
        EXPECT_EQ(measured, c.measured);
        const std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
        ASSERT_TRUE(t.rig.WaitUntil([&] {
            return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
        }));
        if (screen->IsMeasuring()) t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
}

// The preview beside the point list of the chosen point: its entries, and
// the pixels of its window as drawn.
struct PreviewShown {
    std::vector<analyser::PreviewEntry> entries;
    std::vector<plat::Color> pixels;
};
PreviewShown ShownPreview(AppRig& rig, ScreenModulAnalyser& screen, const std::string& point) {
    PreviewShown out;
    AppRig::SelectRow(screen, point);
    analyser::RoutePreviewWnd* preview = screen.RoutePreview();
    if (!preview) return out;
    out.entries = preview->Entries();
    const plat::Bitmap& frame = rig.Frame();
    const plat::Rect r = preview->GetWindowRect();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.pixels.push_back(frame.GetPixel(x, y) & 0xFFFFFF);
    return out;
}

// "Clear Data" on a measured point deletes its readings; its preview then
// shows no value, drawn as that of a point never measured.
TEST(AnalyserRouteClear, AClearedPointsPreviewShowsNoValue) {
    ScreenModulAnalyser::DoNotAskAgain() = true;
    ToneRig t([] { EXPECT_EQ(apptest::MakeTreeProject(AppPaths::RouteDir(), "Plant", TwoPoints()), 0); }, false,
              "route save=1\r\nroute forward=0\r\n");
    t.rig.Boxes();
    ScreenModulAnalyser* screen = OpenPoint(t, "Bearing");
    ASSERT_NE(screen, nullptr);
    MeasureOnce(t.rig, *screen);
    Analyzer& analyzer = screen->GetAnalyzer();
    const uint32_t bearing = analyzer.GetSetPlace()->id;
    t.rig.Key(plat::VK_ESCAPE);  // "Back" to the point list
    ASSERT_EQ(Shown(*screen), "list:Bearing");
    const PreviewShown never = ShownPreview(t.rig, *screen, "Motor");
    const PreviewShown measured = ShownPreview(t.rig, *screen, "Bearing");
    ASSERT_EQ(measured.entries.size(), 1u);
    ASSERT_TRUE(measured.entries[0].currentValid);
    EXPECT_TRUE(measured.pixels != never.pixels);

    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 23));  // "Clear Data"
    EXPECT_FALSE(analyzer.ItemHasData(bearing, true));
    const PreviewShown cleared = ShownPreview(t.rig, *screen, "Bearing");
    t.rig.Snapshot("route_cleared_point_preview.png");
    ASSERT_EQ(cleared.entries.size(), 1u);
    EXPECT_FALSE(cleared.entries[0].currentValid);
    EXPECT_FALSE(cleared.entries[0].previousValid) << cleared.entries[0].previous;
    EXPECT_TRUE(cleared.pixels == never.pixels) << "the cleared point is drawn as one never measured";
    ScreenModulAnalyser::DoNotAskAgain() = false;
}

// ---- runs beside the history view (the large display's keys) ----

// Records in the project's data file of each buffer of the open set.
std::vector<size_t> StoredInProject(Analyzer& analyzer) {
    std::vector<size_t> out;
    const std::string data = k2200::data_dir(analyzer.GetProjectPath());
    for (k2200::DataBuffer* b : analyzer.GetBuffers()) out.push_back(StoredRecords(b->Item(), data));
    return out;
}

// Instrument key 0 (F2): START, and STOP once every buffer of the open set
// stored that many readings more.
void RunByKey0(AppRig& rig, ScreenModulAnalyser& screen, int readings) {
    KeyPanel& keys = KeyPanel::Global();
    ASSERT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
    ASSERT_TRUE(keys.IsKeyIndexEnabled(0));
    const std::vector<k2200::DataBuffer*> buffers = screen.GetAnalyzer().GetBuffers();
    ASSERT_FALSE(buffers.empty());
    std::vector<int> before;
    for (k2200::DataBuffer* b : buffers) before.push_back(StoredSinceData(b));
    rig.Key(plat::VK_F2);
    ASSERT_TRUE(screen.IsMeasuring()) << rig.AllPanes();
    EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Stop);
    const bool filled = rig.WaitUntil([&] {
        for (size_t i = 0; i < buffers.size(); ++i)
            if (StoredSinceData(buffers[i]) < before[i] + readings) return false;
        return true;
    });
    rig.Key(plat::VK_F2);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
    ASSERT_TRUE(filled) << "the open place's buffers got no readings";
}

// "View Trend" from the Set menu (instrument key 6, F8; the classic look's F5).
void ViewTrend(AppRig& rig, ScreenModulAnalyser& screen) {
    ASSERT_TRUE(rig.ChooseMenuEntry(screen, HardwareKeyMode ? plat::VK_F8 : 0x74, 27));
    ASSERT_TRUE(k2200::HistoryPosition::Global().historyView);
    ASSERT_NE(screen.GetAnalyzer().GetHistoryBuffers(), nullptr);
}

// The analyser keeps the run's readings for the user's save like any other:
// "Save Data" writes them into the project, and the history view, which
// starts nothing, shows them after the save.
TEST(AnalyserHistoryStart, TheRunsReadingsReachTheProjectsDataFiles) {
    ToneRig t({}, false, {}, true);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    t.rig.Boxes();
    RunByKey0(t.rig, *screen, 1);
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F8, 29));  // "Save Data"
    const std::vector<size_t> saved = StoredInProject(analyzer);
    ASSERT_EQ(saved.size(), 2u);
    for (size_t n : saved) ASSERT_EQ(n, 1u);

    ViewTrend(t.rig, *screen);
    EXPECT_NE(KeyPanel::Global().GetKeyCaption(0), texts::Buttons.Start);
    t.rig.Key(plat::VK_ESCAPE);  // "View Actual"
    EXPECT_FALSE(k2200::HistoryPosition::Global().historyView);
    RunByKey0(t.rig, *screen, 1);
    ASSERT_TRUE(analyzer.HasPendingReadings());
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F8, 29));
    EXPECT_FALSE(analyzer.HasPendingReadings());
    const std::vector<size_t> now = StoredInProject(analyzer);
    ASSERT_EQ(now.size(), saved.size());
    // A save writes the run's result: one reading more in each file.
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], saved[i] + 1) << "buffer " << i;
}

// The run-up's history view shows a past run: neither key 0 nor Enter
// starts one from it; back in the actual view key 0 is START again.
TEST(AnalyserHistoryStart, TheRunupsHistoryViewStartsNothing) {
    ToneRig t({}, false, {}, true);
    ScreenModulAnalyser* screen = t.Open(3);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    t.rig.Boxes();
    RunByKey0(t.rig, *screen, 1);
    // "View Trend" lists the runs; Enter opens the chosen one.
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F8, 27));
    ASSERT_NE(screen->List2(), nullptr);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(k2200::HistoryPosition::Global().historyView);
    KeyPanel& keys = KeyPanel::Global();
    EXPECT_NE(keys.GetKeyCaption(0), texts::Buttons.Start);
    for (int vk : {int(plat::VK_F2), int(plat::VK_RETURN)}) {
        SCOPED_TRACE(vk);
        t.rig.Key(vk);
        EXPECT_FALSE(screen->IsMeasuring());
        EXPECT_TRUE(k2200::HistoryPosition::Global().historyView);
    }
    t.rig.Key(plat::VK_ESCAPE);  // "View Actual"
    EXPECT_FALSE(k2200::HistoryPosition::Global().historyView);
    EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
    if (screen->IsMeasuring()) {
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
}

// The route saves at the run's end; the history shown next ends with the
// new reading.
TEST(AnalyserHistoryStart, TheRoutesSaveAfterTheRunJoinsTheHistory) {
    ScreenModulAnalyser::DoNotAskAgain() = true;
    ToneRig t([] { EXPECT_EQ(apptest::MakeTreeProject(AppPaths::RouteDir(), "Plant", TwoPoints()), 0); }, false,
              "route save=1\r\nroute forward=0\r\n", true);
    t.rig.Boxes();
    ScreenModulAnalyser* screen = OpenPoint(t, "Motor");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    Analyzer& analyzer = screen->GetAnalyzer();
    MeasureOnce(t.rig, *screen);
    ASSERT_EQ(Shown(*screen), "place:Motor");
    ASSERT_FALSE(analyzer.HasPendingReadings());
    const std::vector<size_t> saved = StoredInProject(analyzer);
    ASSERT_EQ(saved.size(), 2u);

    ViewTrend(t.rig, *screen);
    k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
    const plat::FileTime lastBefore = h.last;
    t.rig.Key(plat::VK_ESCAPE);  // "View Actual"
    ASSERT_FALSE(h.historyView);
    RunByKey0(t.rig, *screen, 1);
    EXPECT_FALSE(analyzer.HasPendingReadings()) << "saved at the end of the run";
    const std::vector<size_t> now = StoredInProject(analyzer);
    ASSERT_EQ(now.size(), saved.size());
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], saved[i] + 1) << "buffer " << i;
    EXPECT_EQ(Shown(*screen), "place:Motor");
    ViewTrend(t.rig, *screen);
    plat::FileTime first = 0, last = 0;
    analyzer.GetTimeRange(first, last);
    EXPECT_GT(last, lastBefore) << "the history holds the new reading";
    EXPECT_EQ(h.last, last);
    EXPECT_EQ(h.current, last);
    t.rig.Snapshot("analyser_history_after_run.png");
    ScreenModulAnalyser::DoNotAskAgain() = false;
}

// ---- the keys of the history view ----

// The actual view's instrument keys: START on key 0 (F2), Zoom on key 1, Set,
// Meas and MENU on keys 6, 8 and 9 (F8, F10, F11).
void ExpectActualViewKeys() {
    KeyPanel& keys = KeyPanel::Global();
    EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(0));
    EXPECT_EQ(keys.GetKeyCaption(1), texts::Graph.Zoom);
    EXPECT_EQ(keys.GetKeyCaption(6), texts::Menu.Set);
    EXPECT_EQ(keys.GetKeyCaption(8), texts::Menu.Meas);
    EXPECT_EQ(keys.GetKeyCaption(9), texts::MenuGlobals.MENU);
    for (int k : {6, 8, 9}) EXPECT_TRUE(keys.IsKeyIndexEnabled(k)) << k;
}

// The flat project "Pump" with readings saved at t0 + 1 s, 2 s and 3 s, open
// on the large display (default look) or the small one (classic look).
struct PumpHistoryRig {
    explicit PumpHistoryRig(bool largeDisplay)
        : t([this] { SaveReadings("Pump", "Pump", t0, 3); }, false, {}, largeDisplay), screen(t.Open(1)) {}
    const plat::FileTime t0 = Stamp(2026, 3, 4, 5, 6, 7, 0);
    ToneRig t;
    ScreenModulAnalyser* screen;
};

// The body in the history view of "Pump", in the default and the classic look.
void InHistoryViewOfEachLook(const std::function<void(PumpHistoryRig&, bool)>& body) {
    for (bool largeDisplay : {true, false}) {
        SCOPED_TRACE(largeDisplay);
        PumpHistoryRig r(largeDisplay);
        ASSERT_NE(r.screen, nullptr);
        r.t.rig.Boxes();
        ViewTrend(r.t.rig, *r.screen);
        body(r, largeDisplay);
    }
}

// Escape from a key layer of the history view (Tab: the zoom layer, then
// the next ones) shows the actual view with its own key bar, and its keys
// act: F8 opens Set (View Trend again), F10 Meas, F2 starts.
TEST(AnalyserHistoryKeys, EscapeFromAKeyLayerLeavesTheActualViewsKeys) {
    PumpHistoryRig r(true);
    ASSERT_NE(r.screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    ScreenModulAnalyser& screen = *r.screen;
    r.t.rig.Boxes();
    for (int tabs = 1; tabs <= 2; ++tabs) {
        SCOPED_TRACE(tabs);
        ViewTrend(r.t.rig, screen);
        for (int i = 0; i < tabs; ++i) r.t.rig.Key(plat::VK_TAB);
        ASSERT_NE(screen.KeyLayer(), 0);
        if (tabs == 1) {
            EXPECT_EQ(screen.KeyLayer(), 2) << "the zoom layer";
            r.t.rig.Snapshot("analyser_history_zoom_layer.png");
        }
        r.t.rig.Key(plat::VK_ESCAPE);
        ASSERT_FALSE(k2200::HistoryPosition::Global().historyView);
        ASSERT_NE(screen.GraphWindow(), nullptr);
        EXPECT_EQ(screen.KeyLayer(), 0);
        ExpectActualViewKeys();
        if (tabs == 1) r.t.rig.Snapshot("analyser_actual_after_zoom_layer_escape.png");
    }
    r.t.rig.Key(0x79);  // F10: Meas
    EXPECT_NE(screen.MenuBox(), nullptr);
    r.t.rig.Key(plat::VK_ESCAPE);
    ASSERT_EQ(screen.MenuBox(), nullptr);
    r.t.rig.Key(plat::VK_F2);  // START
    EXPECT_TRUE(screen.IsMeasuring());
    r.t.rig.Key(plat::VK_F2);  // STOP
    ASSERT_TRUE(r.t.rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
}

// In a tree project the same walk and a second Escape lead to the set list
// on layer 0 with the list's own keys; the place opened again shows its keys.
TEST(AnalyserHistoryKeys, TheSetListAfterAZoomLayerEscapeHasItsOwnKeys) {
    ToneRig t([] { PlantWithBearingReadings(Stamp(2026, 3, 4, 5, 6, 7, 0), 2); }, false, {}, true);
    ScreenModulAnalyser* screen = t.Open(1, "Plant");
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    t.rig.Key(plat::VK_RETURN);  // into the machine
    ASSERT_NE(screen->List1(), nullptr);
    AppRig::SelectRow(*screen, "Bearing");
    t.rig.Key(plat::VK_RETURN);  // the place
    ASSERT_NE(screen->GraphWindow(), nullptr) << t.rig.AllPanes();
    ViewTrend(t.rig, *screen);
    t.rig.Key(plat::VK_TAB);
    ASSERT_EQ(screen->KeyLayer(), 2);
    t.rig.Key(plat::VK_ESCAPE);  // "View Actual"
    t.rig.Key(plat::VK_ESCAPE);  // "Back"
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->KeyLayer(), 0);
    EXPECT_EQ(KeyPanel::Global().GetKeyCaption(9), texts::MenuGlobals.MENU);
    t.rig.Snapshot("analyser_set_list_after_zoom_layer_escape.png");
    AppRig::SelectRow(*screen, "Bearing");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ExpectActualViewKeys();
}

// In the history view nothing starts: neither key 0 (F2) nor Enter in the
// default look, nor Enter under the disabled START in the classic one.
// Escape, the classic look's "View Actual", shows the actual view, where
// START is offered again.
TEST(AnalyserHistoryKeys, TheHistoryViewStartsNothingAndEscapeShowsTheActualView) {
    InHistoryViewOfEachLook([](PumpHistoryRig& r, bool largeDisplay) {
        ScreenModulAnalyser& screen = *r.screen;
        const BtnEntry& start = ScreenBtnPanel.Entry(12, 0);
        const BtnEntry& escape = ScreenBtnPanel.Entry(2, 0);
        if (largeDisplay) {
            EXPECT_NE(KeyPanel::Global().GetKeyCaption(0), texts::Buttons.Start);
            r.t.rig.Snapshot("analyser_history_keys.png");
        } else {
            EXPECT_EQ(start.enabled, 0);
            EXPECT_EQ(escape.EffectiveCaption(), texts::Buttons.ViewActual);
            r.t.rig.Snapshot("analyser_history_buttons.png");
        }
        for (int vk : {int(plat::VK_F2), int(plat::VK_RETURN)}) {
            SCOPED_TRACE(vk);
            r.t.rig.Key(vk);
            EXPECT_FALSE(screen.IsMeasuring());
            EXPECT_TRUE(k2200::HistoryPosition::Global().historyView);
            if (screen.IsMeasuring()) {
                r.t.rig.Key(plat::VK_ESCAPE);
                ASSERT_TRUE(r.t.rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
            }
        }
        r.t.rig.Key(plat::VK_ESCAPE);  // "View Actual"
        EXPECT_FALSE(k2200::HistoryPosition::Global().historyView);
        if (largeDisplay) {
            ExpectActualViewKeys();
        } else {
            EXPECT_EQ(start.enabled, 1);
            EXPECT_NE(escape.EffectiveCaption(), texts::Buttons.ViewActual);
        }
    });
}

// The history view's cursor steps reading by reading towards the first and
// the last: Left and Right over the trend of the overall value in the
// default look (each enabled while a step is left that way), Up and Down in
// the classic one; the status line names the reading shown.
TEST(AnalyserHistoryKeys, TheStepKeysMoveTheCursorReadingByReading) {
    InHistoryViewOfEachLook([](PumpHistoryRig& r, bool largeDisplay) {
        ScreenModulAnalyser& screen = *r.screen;
        if (largeDisplay) {
            r.t.rig.Key(plat::VK_DOWN);  // the overall value's trend
            ASSERT_NE(screen.GraphWindow()->GetActiveGraph(), nullptr);
            ASSERT_NE(screen.GraphWindow()->GetActiveGraph()->GetTrendPlotArea(), nullptr);
        }
        const int back = largeDisplay ? plat::VK_LEFT : plat::VK_UP;
        const int forward = largeDisplay ? plat::VK_RIGHT : plat::VK_DOWN;
        k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
        const plat::FileTime second = plat::kTicksPerSecond;
        ASSERT_EQ(h.current, r.t0 + 3 * second);
        KeyPanel& keys = KeyPanel::Global();
        // Each key and the reading the cursor stands on after it.
        const std::pair<int, int> steps[] = {{back, 2}, {back, 1}, {back, 1}, {forward, 2}, {forward, 3}, {forward, 3}};
        for (const auto& [vk, reading] : steps) {
            SCOPED_TRACE(reading);
            r.t.rig.Key(vk);
            EXPECT_EQ(h.current, r.t0 + reading * second);
            EXPECT_NE(r.t.rig.AllPanes().find(ui::FileTimeToText(h.current)), std::string::npos)
                << r.t.rig.AllPanes();
            if (largeDisplay) {
                EXPECT_EQ(keys.IsKeyIndexEnabled(KeyPanel::kLeft), reading > 1);
                EXPECT_EQ(keys.IsKeyIndexEnabled(KeyPanel::kRight), reading < 3);
            }
        }
        if (largeDisplay) {
            r.t.rig.Key(back);
            r.t.rig.Snapshot("analyser_history_stepped.png");
        }
    });
}

} // namespace

