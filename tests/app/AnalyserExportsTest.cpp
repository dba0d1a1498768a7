// The analyser screen's data exports: the default names, the CSV file names
// and note, the full-scale entry, the menu entries' predicates, the name and
// value dialogs asked again after a refusal, the data-disc folders, and the
// text dump prepared before a run. One test measures a generator tone and
// leaves the exported files with the values they must hold beside them; with
// K2200_ANALYSER_EXPORTS_DIR set it leaves them there for
// tests/data/app/analyser/read_analyser_exports.py (run by ctest after it).
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "app/analyser/AnalyserExports.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/RecordIndex.h"
#include "core/files/Disks.h"
#include "core/notes/Note.h"
#include "core/notes/NotesFile.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MessagesSection.h"
#include "core/time/DateTime.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "modules/export/CsvConvertor.h"
#include "modules/export/WavConvertor.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/support/TestData.h"
#include "tests/app/BufferState.h"
#include "ui/lists/ListBox.h"

// Named: the unity build puts other analyser tests with the same short names beside it.
namespace exportstest {

namespace fs = std::filesystem;
namespace texts = k2200::texts;
using apptest::AppRig;

constexpr double kToneHz = 250.0;
constexpr double kToneAmplitude = 200.0;

// Menu 3's export entries; menu 1's "View Trend".
constexpr int kUffEntry = 7, kWavEntry = 8, kCsvEntry = 9, kCsvAllEntry = 10;
constexpr int kViewTrendEntry = 27;

std::vector<apptest::MeasSpec> TimeSpectrumOverall() {
    return {{"time", k2200::DataType::Time}, {"spectrum", k2200::DataType::Spec}, {"overall", k2200::DataType::Wideband}};
}

// Where the project lives: the analyser's flat "Pump", the run-up's flat
// "Pump", or the route's "Plant" with the place "Motor" on the machine "Pump".
enum class ExportModule { kAnalyser, kRunup, kRoute };

// What the rig measures: the generator's tone, or the demo source playing
// these profile lines; the project's measurements and its module.
struct ExportSource {
    std::string demo;
    std::vector<apptest::MeasSpec> meas = TimeSpectrumOverall();
    ExportModule module = ExportModule::kAnalyser;
};

// The tone on AC 1, a flat project "Pump" with a time signal, a spectrum and
// an overall value, and the data disc in a folder of its own.
struct ExportRig {
    explicit ExportRig(const std::string& globals = {}, const std::string& discFolder = {}, ExportSource source = {})
        : rig(source.demo.empty() ? AppRig::GeneratorSettings("tone.json", globals)
                                  : AppRig::DemoSettings("demo.txt", globals),
              [source] {
                  if (source.demo.empty())
                      AppRig::WriteTone("tone.json", kToneHz, kToneAmplitude);
                  else
                      AppRig::WriteDemo("demo.txt", source.demo);
                  switch (source.module) {
                  case ExportModule::kAnalyser:
                      EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Pump", source.meas), 0);
                      break;
                  case ExportModule::kRunup:
                      EXPECT_EQ(apptest::MakeFlatProject(AppPaths::RunupDir(), "Pump", source.meas), 0);
                      break;
                  case ExportModule::kRoute:
                      EXPECT_EQ(apptest::MakeTreeProject(AppPaths::RouteDir(), "Plant",
                                                         {{"Pump", {{"Motor", source.meas}}}}),
                                0);
                      break;
                  }
              }) {
        EXPECT_TRUE(rig.Open());
        disc = discFolder.empty() ? rig.dir.File("disc") : discFolder;
        fs::create_directories(disc);
        k2200::set_instrument_disc_folder(disc);
    }
    ~ExportRig() {
        k2200::set_instrument_disc_folder({});
        k2200::HistoryPosition::Global().Reset();
    }

    ScreenModulAnalyser* Open(unsigned module = 1, const std::string& project = "Pump") {
        rig.OpenModule(module, project);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    // One run until every buffer holds a reading (a route's point list
    // opens the chosen point first).
    bool Measure(ScreenModulAnalyser& screen) {
        rig.Key(plat::VK_RETURN);
        if (!screen.IsMeasuring()) return false;
        const std::vector<k2200::DataBuffer*> buffers = screen.GetAnalyzer().GetBuffers();
        const bool all = rig.WaitUntil([&] {
            return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
        });
        rig.Key(plat::VK_ESCAPE);
        return rig.WaitUntil([&] { return !screen.IsMeasuring(); }) && all;
    }
    bool Choose(ScreenModulAnalyser& screen, int id) {
        return apptest::ChooseMenuEntry(rig, screen, plat::VK_F7, id);
    }
    std::map<int, bool> ExportEntries(ScreenModulAnalyser& screen) {
        std::map<int, bool> out;
        rig.Key(plat::VK_F7);
        if (MyListBox* menu = screen.MenuBox()) {
            for (unsigned i = 0; i < menu->GetCount(); ++i) {
                const int id = menu->GetCellId(i);
                if (id >= kUffEntry && id <= kCsvAllEntry) out[id] = menu->GetRow(i)->selectable;
            }
            rig.Key(plat::VK_ESCAPE);
        }
        return out;
    }
    // Menu 3's export entries with each graph selected in turn, the first first.
    void ExpectEntries(ScreenModulAnalyser& screen, const std::vector<std::map<int, bool>>& byGraph) {
        for (size_t g = 0; g < byGraph.size(); ++g) {
            SCOPED_TRACE(g);
            ASSERT_TRUE(screen.GraphWindow()->SelectGraph(static_cast<int>(g)));
            EXPECT_EQ(ExportEntries(screen), byGraph[g]);
        }
    }
    apptest::RigPrompt& Prompt() { return rig.prompt; }
    void Type(std::initializer_list<std::optional<std::string>> answers) {
        rig.prompt.typed.assign(answers.begin(), answers.end());
    }

    AppRig rig;
    std::string disc;
};

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<double> CurrentValues(const k2200::DataBuffer& buffer) {
    std::lock_guard<std::recursive_mutex> guard(buffer.Mutex());
    // A time signal keeps its samples apart from the value array.
    if (const double* samples = buffer.GetSignalData()) return std::vector<double>(samples, samples + buffer.ValueCount());
    return std::vector<double>(buffer.values, buffer.values + std::max(buffer.valueCount, 0));
}

Json::Value JsonArray(const std::vector<double>& values) {
    Json::Value out(Json::arrayValue);
    for (double v : values) out.append(v);
    return out;
}

// The time stamps of a buffer's stored readings, oldest first, as its data
// file's index holds them.
Json::Value StoredStamps(const k2200::DataBuffer& buffer) {
    std::lock_guard<std::recursive_mutex> guard(buffer.Mutex());
    Json::Value out(Json::arrayValue);
    for (const k2200::RecordIndexEntry& e : buffer.Index().Entries()) out.append(Json::Int64(e.header.timeStamp));
    return out;
}

// ---- names, note and full scale ----

TEST(AnalyserExportNames, TypeTextLosesTheFolderNameCharactersAndNamesFollowTheirForms) {
    k2200::DataCellTypeParam cell;
    cell.SetType(k2200::DataType::Spec, 0, true);
    const std::string type = analyser::ExportTypeText(cell);
    ASSERT_FALSE(type.empty());
    EXPECT_EQ(type.find_first_of(analyser::kRefusedFolderNameChars), std::string::npos) << type;

    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(k2200::DataType::Spec, 0, true);
    std::unique_ptr<k2200::DataBuffer> buffer = k2200::create_buffer_for_item(&item, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(analyser::MakeIndexedExportName(*buffer, 2), type + "_002");
    EXPECT_EQ(analyser::MakeIndexedExportName(*buffer, 1234), type + "_1234");
    k2200::FileTime stamp = 0;
    ASSERT_TRUE(k2200::datetime_to_filetime({2026, 3, 4, 5, 6, 7}, stamp));
    stamp += 89 * 10000;  // 89 ms
    const_cast<k2200::MeasHeader&>(buffer->CurrentHeader()).timeStamp = stamp;
    EXPECT_EQ(analyser::MakeTimedExportName(*buffer, 3), type + "_3_2026_03_04_05_06_07_089");
}

TEST(AnalyserExportNames, CsvFileNamesOfAllGraphsAreMadeValid) {
    k2200::DataCellTypeParam one;
    one.SetType(k2200::DataType::Spec, 0, true);
    const uint8_t second = 1;
    k2200::DataCellTypeParam two;
    two.SetType(k2200::DataType::Fresp, 0, true);
    two.SetChannel2(&second);
    struct Case {
        std::string host;
        const k2200::DataCellTypeParam* cell;
        std::string expected;
    } cases[] = {
        {"bench", &one, "bench_001_Spec_001"},
        {"bench", &two, "bench_001and002_Spec_001"},
        // A host text with separators and a colon becomes one plain name.
        {"a/b\\c:d", &one, "a_b_c_d_001_Spec_001"},
        {"", &one, "__001_Spec_001"},
        {"..", &one, "__001_Spec_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const std::string name = analyser::CsvAllFileName(c.host, *c.cell, "Spec_001");
        EXPECT_EQ(name, c.expected);
        EXPECT_TRUE(k2200::is_safe_name(name));
    }
    const std::string host = analyser::ExportHostName();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find_first_of("/\\:*?\"<>|"), std::string::npos);
}

TEST(AnalyserExportNames, NoteJoinsTheNotesOfTheFirstStamp) {
    const k2200::DateTime at{2026, 5, 6, 7, 8, 9};
    const k2200::DateTime other{2026, 5, 6, 7, 8, 10};
    struct Case {
        std::vector<k2200::Note> notes;
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{{other, "elsewhere"}}, ""},
        {{{at, "bearing warm  \n\t"}}, "bearing warm"},
        {{{at, "one"}, {other, "no"}, {at, "two\r\nlines"}, {at, "three\nlines"}}, "one two lines three lines"},
        // An empty note still takes its space.
        {{{at, "one"}, {at, "   "}, {at, "two"}}, "one  two"},
    };
    for (const Case& c : cases) EXPECT_EQ(analyser::JoinExportNote(c.notes, at), c.expected);
}

TEST(AnalyserExportNames, FullScaleIsAPositiveFiniteNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2.5", true, 2.5}, {"-4", true, 4.0}, {" 10 ", true, 10.0}, {"1e-3", true, 1e-3},
        {"0", false, 0}, {"-0.0", false, 0}, {"", false, 0}, {"abc", false, 0},
        {"nan", false, 0}, {"inf", false, 0}, {"1e999", false, 0}, {"2,5", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1.0;
        EXPECT_EQ(analyser::ParseFullScale(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -1.0) << c.text;
    }
    EXPECT_DOUBLE_EQ(analyser::ProposedFullScale(0.7), 0.8);
    EXPECT_DOUBLE_EQ(analyser::ProposedFullScale(1.2), 1.5);
    EXPECT_DOUBLE_EQ(analyser::ProposedFullScale(-33.0), 40.0);
    EXPECT_DOUBLE_EQ(analyser::ProposedFullScale(0.0), 0.0);
    EXPECT_DOUBLE_EQ(analyser::ProposedFullScale(NAN), 0.0);
}

// ---- the screen ----

TEST(AnalyserExports, EntriesFollowTheBuffersAndNothingIsWrittenWithoutData) {
    ExportRig t;
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    EXPECT_FALSE(screen->IsMultiReadingMode());
    EXPECT_TRUE(screen->IsSingleItemView());
    // Nothing measured yet: every export entry is off.
    const std::map<int, bool> off{{kUffEntry, false}, {kWavEntry, false}, {kCsvEntry, false}, {kCsvAllEntry, false}};
    EXPECT_EQ(t.ExportEntries(*screen), off);
    // "Export to csv (all)" asks the name, then finds nothing to write: no folder is made.
    t.Type({"Run"});
    screen->ExportCsvAll();
    EXPECT_EQ(t.Prompt().asked, std::vector<std::string>{texts::Messages.EnterName});
    EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{"Pump"});
    EXPECT_FALSE(fs::exists(t.disc + "/csv"));

    ASSERT_TRUE(t.Measure(*screen));
    // The time signal: every export; the spectrum: no WAV; the overall value: CSV only of stored values.
    t.ExpectEntries(*screen, {
                                 {{kUffEntry, true}, {kWavEntry, true}, {kCsvEntry, true}, {kCsvAllEntry, true}},
                                 {{kUffEntry, true}, {kWavEntry, false}, {kCsvEntry, true}, {kCsvAllEntry, true}},
                                 {{kUffEntry, false}, {kWavEntry, false}, {kCsvEntry, false}, {kCsvAllEntry, true}},
                             });
}

TEST(AnalyserExports, NamesAreAskedAgainUntilValidAndFoldersAreReplaced) {
    ExportRig t;
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Boxes();
    k2200::CGraphWnd& wnd = *screen->GraphWindow();

    // CSV of all graphs: a leading dot is refused, then the folder of that
    // name is replaced, on yes, with the two exportable graphs' files.
    const std::string folder = t.disc + "/csv/Run 1";
    fs::create_directories(folder);
    testsupport::WriteFile(folder + "/stale.csv", "old");
    t.Type({".hidden", "Run 1"});
    t.rig.Boxes().planned = {msgbits::kOk, msgbits::kYes};
    ASSERT_TRUE(t.Choose(*screen, kCsvAllEntry));
    EXPECT_EQ(t.Prompt().asked, (std::vector<std::string>{texts::Messages.EnterName, texts::Messages.EnterName}));
    EXPECT_EQ(t.Prompt().limits, (std::vector<int>{49, 49}));
    EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.InvalidName));
    EXPECT_TRUE(t.rig.Boxes().Saw(k2200::FormatText(texts::Messages, texts::Messages.OverwriteQuestion, "Run 1")));
    const std::string host = analyser::ExportHostName();
    const std::vector<std::string> files = FilesIn(folder);
    const std::string timeType = analyser::ExportTypeText(wnd.ShownGraphs()[0]->Buffer()->CellParams());
    const std::string specType = analyser::ExportTypeText(wnd.ShownGraphs()[1]->Buffer()->CellParams());
    std::vector<std::string> expected{host + "_001_" + timeType + "_001.csv", host + "_001_" + specType + "_002.csv"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);

    // One UFF file: the timed name with ".uff" proposed; a cancel writes nothing.
    ASSERT_TRUE(wnd.SelectGraph(1));
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[1]->Buffer();
    const std::string timed = analyser::MakeTimedExportName(spectrum, 2);
    t.Prompt().proposed.clear();
    t.Type({std::nullopt});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{timed + ".uff"});
    EXPECT_FALSE(fs::exists(t.disc + "/uff"));
    // Outside the history view nothing asks All or One; a dotted file name is fine.
    const size_t boxes = t.rig.Boxes().seen.size();
    t.Type({"spec.one.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(t.rig.Boxes().seen.size(), boxes);
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/uff/spec.one.uff"));
    // A typed name without the extension gets it, as a CSV name does; one
    // typed with it (in any case) keeps it once.
    for (const auto& [typed, file] : std::vector<std::pair<std::string, std::string>>{
             {"spec typed", "spec typed.uff"}, {"spec.v2", "spec.v2.uff"}, {"SPEC.UFF", "SPEC.UFF"}}) {
        t.Type({typed});
        ASSERT_TRUE(t.Choose(*screen, kUffEntry));
        EXPECT_TRUE(fs::is_regular_file(t.disc + "/uff/" + file)) << typed;
    }
    EXPECT_FALSE(fs::exists(t.disc + "/uff/spec typed"));
    t.Type({"spec.csv"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    EXPECT_EQ(FilesIn(t.disc + "/csv"), (std::vector<std::string>{"Run 1", "spec.csv"}));

    // WAV: a full scale of 0 or no number is "invalid value" and asked again;
    // a negative one is taken as its size.
    ASSERT_TRUE(wnd.SelectGraph(0));
    k2200::DataBuffer& time = *wnd.ShownGraphs()[0]->Buffer();
    t.Prompt().asked.clear();
    t.Prompt().proposed.clear();
    t.Type({"tone.wav", "0", "nan", "-2"});
    ASSERT_TRUE(t.Choose(*screen, kWavEntry));
    ASSERT_EQ(t.Prompt().asked.size(), 4u);
    EXPECT_EQ(t.Prompt().asked[0], texts::Messages.EnterWavName);
    EXPECT_EQ(t.Prompt().proposed[0], analyser::MakeTimedExportName(time, 1) + ".wav");
    EXPECT_EQ(t.Prompt().asked[1].rfind(texts::Messages.EnterWavFullscaleValue + " [", 0), 0u) << t.Prompt().asked[1];
    EXPECT_EQ(t.Prompt().asked[3], t.Prompt().asked[1]);
    // The proposal: the signal's peak rounded up to a step, not zero.
    double proposed = 0.0;
    EXPECT_TRUE(analyser::ParseFullScale(t.Prompt().proposed[1], proposed)) << t.Prompt().proposed[1];
    EXPECT_GE(proposed, GetSignalAbsMax(&time) * 0.99);
    int invalid = 0;
    for (const apptest::SeenBox& b : t.rig.Boxes().seen) invalid += b.caption == texts::Messages.InvalidValue;
    EXPECT_EQ(invalid, 2);
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/wav/tone.wav"));
}

TEST(AnalyserExports, WithoutADataDiscNothingIsAskedAfterTheName) {
    ExportRig t;
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Measure(*screen));
    // A disc folder that is a file cannot hold "csv": the export ends after the folder's message.
    const std::string blocked = t.rig.dir.File("blocked");
    testsupport::WriteFile(blocked, "");
    k2200::set_instrument_disc_folder(blocked);
    t.rig.Boxes();
    t.Type({"x"});
    screen->ExportCsvActive();
    EXPECT_EQ(t.Prompt().asked, std::vector<std::string>{texts::Messages.EnterCsvName});
    EXPECT_TRUE(fs::is_regular_file(blocked));
    EXPECT_FALSE(fs::exists(t.disc + "/csv"));
}

// "Save Data" of menu 1: the readings stored with one time stamp.
void SaveRun(ScreenModulAnalyser& screen) {
    std::string text;
    screen.OnMenu1Command(0, 29, text);
}

// Runs measured one after the other, each saved as the set's readings.
bool MeasureAndSave(ExportRig& t, ScreenModulAnalyser& screen, int runs) {
    for (int run = 0; run < runs; ++run) {
        if (!t.Measure(screen)) return false;
        SaveRun(screen);
    }
    return true;
}

// Menu 1's "View Trend" (Set, F5) of the open place: its graphs show the
// stored readings, the newest one current (the multi-reading mode).
ScreenModulAnalyser* ViewTrend(ExportRig& t, ScreenModulAnalyser& screen) {
    if (!apptest::ChooseMenu1(t.rig, screen, kViewTrendEntry)) return nullptr;
    if (!screen.GraphWindow() || !k2200::HistoryPosition::Global().historyView || !screen.IsMultiReadingMode() ||
        !screen.GetAnalyzer().GetHistoryBuffers())
        return nullptr;
    return &screen;
}

TEST(AnalyserExports, HistoryViewAsksAllOrOneAndExportsStoredReadings) {
    ExportRig t;
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(MeasureAndSave(t, *screen, 2));
    // The actual view works on the current readings.
    EXPECT_FALSE(screen->IsMultiReadingMode());
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsSingleItemView());
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    ASSERT_EQ(wnd.ShownGraphs().size(), 3u);
    for (k2200::CGraph* g : wnd.ShownGraphs()) EXPECT_EQ(g->Buffer()->Index().Count(), 2u);
    // The note belongs to one reading, never to stored ones.
    std::string note = "x";
    screen->BuildExportNote(note);
    EXPECT_EQ(note, "");
    ASSERT_TRUE(wnd.SelectGraph(1));
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[1]->Buffer();
    const std::string indexed = analyser::MakeIndexedExportName(spectrum, 2);

    // The question first; a cancel ends without asking a name.
    apptest::BoxAnswerer& boxes = t.rig.Boxes();
    boxes.planned = {msgbits::kCancel};
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, texts::Messages.ExportAllOneQuestion);
    EXPECT_EQ(boxes.seen[0].mask, msgbits::kExportAll | msgbits::kExportOne | msgbits::kCancel);
    EXPECT_TRUE(t.Prompt().asked.empty());

    // "One": the shown reading, into a file of the timed name.
    boxes.planned = {msgbits::kExportOne};
    t.Type({"one.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(boxes.seen.back().caption, texts::Messages.ExportAllOneQuestion);
    EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{analyser::MakeTimedExportName(spectrum, 2) + ".uff"});
    EXPECT_EQ(t.Prompt().refusedSets.at(0), analyser::kRefusedFileNameChars);
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/uff/one.uff"));

    // "All": a folder name, so a dot is refused; one file per stored reading.
    t.Prompt().asked.clear();
    t.Prompt().proposed.clear();
    t.Prompt().refusedSets.clear();
    boxes.planned = {msgbits::kExportAll};
    t.Type({"all.uff", "all"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(t.Prompt().asked, (std::vector<std::string>{texts::Messages.EnterUffName, texts::Messages.EnterUffName}));
    EXPECT_EQ(t.Prompt().proposed.at(0), indexed);
    EXPECT_EQ(t.Prompt().refusedSets.at(0), analyser::kRefusedFolderNameChars);
    EXPECT_TRUE(boxes.Saw(texts::Messages.InvalidName));
    const std::vector<std::string> uffs = FilesIn(t.disc + "/uff/all");
    ASSERT_EQ(uffs.size(), 2u);
    for (const std::string& f : uffs) EXPECT_EQ(fs::path(f).extension(), ".uff");

    // CSV of the selected graph: the indexed name, every stored reading in one file.
    t.Prompt().proposed.clear();
    t.Type({"runs"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{indexed});
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/csv/runs.csv"));
    // WAV: the time signal shown.
    ASSERT_TRUE(wnd.SelectGraph(0));
    t.Type({"shown.wav", "10"});
    ASSERT_TRUE(t.Choose(*screen, kWavEntry));
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/wav/shown.wav"));
    // CSV of all graphs: one file for each graph, the overall value's among them.
    for (k2200::CGraph* g : wnd.ShownGraphs()) EXPECT_TRUE(CanExportCsv(g->Buffer(), false));
    t.Type({"history"});
    ASSERT_TRUE(t.Choose(*screen, kCsvAllEntry));
    EXPECT_EQ(FilesIn(t.disc + "/csv/history").size(), 3u);
}

// Each file of a folder with its bytes and the time it was last written.
using FolderState = std::map<std::string, std::pair<std::string, fs::file_time_type>>;
FolderState StateOf(const std::string& folder) {
    FolderState out;
    for (const std::string& name : FilesIn(folder))
        out[name] = {testsupport::ReadFile(folder + "/" + name), fs::last_write_time(folder + "/" + name)};
    return out;
}

// The names of the files gone, added, rewritten or touched since then.
std::vector<std::string> ChangedSince(const FolderState& then, const std::string& folder) {
    const FolderState now = StateOf(folder);
    std::set<std::string> names;
    for (const FolderState* s : {&then, &now})
        for (const auto& e : *s) names.insert(e.first);
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const auto a = then.find(name), b = now.find(name);
        if (a == then.end() || b == now.end() || a->second != b->second) out.push_back(name);
    }
    return out;
}

// Both exports of all readings propose the same folder name for every set: a
// folder of that name already there (the first set's files and one of the
// user's) is replaced only after "Overwrite <name>?" is answered yes; no ends
// the export and leaves every file as it was.
TEST(AnalyserExports, AllReadingsExportsAskBeforeReplacingAFolder) {
    ExportRig t;
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(MeasureAndSave(t, *screen, 2));
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GraphWindow()->SelectGraph(1));
    const std::string spectrum = analyser::MakeIndexedExportName(*screen->GraphWindow()->GetActiveData(), 2);
    apptest::BoxAnswerer& boxes = t.rig.Boxes();

    struct Case {
        std::string picture;
        int entry;
        std::string sub;  // the disc's folder of the export
        std::string name;  // the proposed name, taken
        std::vector<int> before;  // the answers of the boxes before the question
        size_t files;
    } cases[] = {
        // Every graph's stored readings, one file each.
        {"analyser_export_csv_all_overwrite.png", kCsvAllEntry, "csv", "Pump", {}, 3u},
        // A file per stored reading of the spectrum.
        {"analyser_export_uff_all_overwrite.png", kUffEntry, "uff", spectrum, {msgbits::kExportAll}, 2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        const std::string& name = c.name;
        const std::string question = k2200::FormatText(texts::Messages, texts::Messages.OverwriteQuestion, name);
        const std::string folder = t.disc + "/" + c.sub + "/" + name;
        // Each export takes the proposed name (its set's place, its graph's kind and place).
        auto run = [&](std::vector<int> answers) {
            boxes.planned.assign(c.before.begin(), c.before.end());
            boxes.planned.insert(boxes.planned.end(), answers.begin(), answers.end());
            boxes.seen.clear();
            t.Prompt().asked.clear();
            t.Prompt().proposed.clear();
            t.Type({name});
            ASSERT_TRUE(t.Choose(*screen, c.entry));
            EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{name});
            EXPECT_TRUE(boxes.planned.empty());
        };

        // The first set's export: no folder yet, no question.
        run({});
        EXPECT_FALSE(boxes.Saw(question));
        const std::vector<std::string> written = FilesIn(folder);
        ASSERT_EQ(written.size(), c.files);
        testsupport::WriteFile(folder + "/mine.txt", "the user's own");
        const FolderState kept = StateOf(folder);

        // No: the question once, then nothing more is asked or written.
        boxes.decide = [&](const apptest::SeenBox& b) {
            if (b.caption == question) t.rig.Snapshot(c.picture);
            return 0;
        };
        run({msgbits::kNo});
        boxes.decide = nullptr;
        EXPECT_EQ(boxes.seen.size(), c.before.size() + 1);
        EXPECT_TRUE(boxes.Saw(question));
        for (const apptest::SeenBox& b : boxes.seen) {
            if (b.caption == question) {
                EXPECT_EQ(b.mask, msgbits::kYes | msgbits::kNo);
            }
        }
        EXPECT_EQ(t.Prompt().asked.size(), 1u);
        EXPECT_EQ(ChangedSince(kept, folder), std::vector<std::string>{});

        // Escape on the question loses nothing either.
        boxes.keys.assign(c.before.size(), 0);
        boxes.keys.push_back(plat::VK_ESCAPE);
        run({});
        EXPECT_TRUE(boxes.keys.empty());
        EXPECT_TRUE(boxes.Saw(question));
        EXPECT_EQ(ChangedSince(kept, folder), std::vector<std::string>{});

        // Yes: the folder holds this export's files alone.
        run({msgbits::kYes});
        EXPECT_TRUE(boxes.Saw(question));
        EXPECT_EQ(FilesIn(folder), written);
    }
}

// The tone measured twice, the exports written with the values they must
// hold beside them; the script reads them with pandas, scipy, soundfile and
// its own dataset-58 reader.
TEST(AnalyserExportFiles, ToneExportsWithTheirExpectedValues) {
    const char* kept = std::getenv("K2200_ANALYSER_EXPORTS_DIR");
    ExportRig t({}, kept ? std::string(kept) : std::string());
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    ASSERT_TRUE(t.Measure(*screen));
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    k2200::DataBuffer& time = *wnd.ShownGraphs()[0]->Buffer();
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[1]->Buffer();
    const std::vector<double> firstSpectrum = CurrentValues(spectrum);
    SaveRun(*screen);
    ASSERT_TRUE(t.Measure(*screen));

    // Notes of the set's first reading become the CSV note.
    plat::FileTime first = 0;
    analyzer.GetFirstTimeStamp(first, false);
    k2200::DateTime at;
    ASSERT_TRUE(k2200::filetime_to_datetime(first, at));
    k2200::DateTime later = at;
    later.year += 1;
    const std::string notes = k2200::notices_file_path(analyzer.GetProjectPath(), 1);
    fs::create_directories(fs::path(notes).parent_path());
    ASSERT_TRUE(k2200::NotesWriter().Save(notes, {{at, "pump DE  "}, {later, "other"}, {at, "loud\nbearing"}}));
    std::string note;
    screen->BuildExportNote(note);
    EXPECT_EQ(note, "pump DE loud bearing");

    t.rig.Boxes();
    ASSERT_TRUE(wnd.SelectGraph(1));
    t.Type({"spectrum"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    t.Type({"spectrum.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    ASSERT_TRUE(wnd.SelectGraph(0));
    t.Type({"time.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    const double fullScale = 2.0 * GetSignalAbsMax(&time);
    t.Type({"time.wav", std::to_string(fullScale)});
    ASSERT_TRUE(t.Choose(*screen, kWavEntry));

    Json::Value expected;
    expected["tone_hz"] = kToneHz;
    expected["note"] = note;
    expected["full_scale"] = fullScale;
    expected["time"] = JsonArray(CurrentValues(time));
    expected["spectrum"] = JsonArray(CurrentValues(spectrum));
    expected["spectrum_runs"].append(JsonArray(firstSpectrum));
    expected["spectrum_runs"].append(expected["spectrum"]);
    expected["line_spacing"] = spectrum.GetLineSpacing();
    expected["csv"] = "csv/spectrum.csv";
    expected["uff_spectrum"] = "uff/spectrum.uff";
    expected["uff_time"] = "uff/time.uff";
    expected["wav"] = "wav/time.wav";
    expected["uff_all"] = "uff/spectrum_all";
    SaveRun(*screen);

    // Both stored spectra from the history view, one file each.
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GraphWindow()->SelectGraph(1));
    t.rig.Boxes().planned = {msgbits::kExportAll};
    t.Type({"spectrum_all"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(FilesIn(t.disc + "/uff/spectrum_all").size(), 2u);
    for (const char* key : {"csv", "uff_spectrum", "uff_time", "wav"})
        EXPECT_TRUE(fs::is_regular_file(t.disc + "/" + expected[key].asString())) << key;
    std::ofstream(t.disc + "/expected.json") << expected;
}

// The folder a file test leaves its exports in: below K2200_ANALYSER_EXPORTS_DIR
// for the script, else the rig's own disc.
std::string KeptFolder(const std::string& sub) {
    const char* kept = std::getenv("K2200_ANALYSER_EXPORTS_DIR");
    return kept ? std::string(kept) + "/" + sub : std::string();
}

// The file's lines without their CR LF, the UTF-8 mark dropped.
std::vector<std::string> FileLines(const std::string& path) {
    std::string text = testsupport::ReadFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

// The demo source far beyond the input's range: the engine stores the
// reading as its overload alone, values cleared. Each export says the
// overload and gives no value that reads as a still machine; the script
// reads them with pandas and its dataset-58 reader.
TEST(AnalyserExportFiles, OverloadedReadingIsExportedAsOverloaded) {
    ExportRig t({}, KeptFolder("overload"), {"1000 250 200\n"});
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    ASSERT_TRUE(t.Measure(*screen));
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    k2200::DataBuffer& time = *wnd.ShownGraphs()[0]->Buffer();
    {
        std::lock_guard<std::recursive_mutex> hold(time.Mutex());
        ASSERT_TRUE(time.CurrentHeader().IsStatusOnly());
        ASSERT_TRUE(k2200::has_overload(time.CurrentHeader().status));
    }
    const std::string said = texts::Error.Overload + " 1";
    EXPECT_EQ(wnd.ShownGraphs()[0]->StatusText(), said);

    Json::Value expected;
    expected["status"] = said;
    for (int graph : {0, 1}) {
        const std::string name = graph == 0 ? "time" : "spectrum";
        ASSERT_TRUE(wnd.SelectGraph(graph));
        t.Type({name});
        ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
        t.Type({name + ".uff"});
        ASSERT_TRUE(t.Choose(*screen, kUffEntry));
        expected["csv"].append("csv/" + name + ".csv");
        expected["uff"].append("uff/" + name + ".uff");
        expected["count"].append(wnd.ShownGraphs()[size_t(graph)]->Buffer()->ValueCount());
    }
    // In the program's own terms too: the header says it, no value is a number.
    const std::vector<std::string> lines = FileLines(t.disc + "/csv/time.csv");
    ASSERT_GT(lines.size(), 3u);
    EXPECT_NE(lines[0].find(";status: " + said + ";"), std::string::npos) << lines[0];
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string values = lines[i].substr(lines[i].find(';'));  // the value and the tacho mark
        EXPECT_EQ(values, ";-;-;") << i;
    }
    const std::vector<std::string> uff = FileLines(t.disc + "/uff/time.uff");
    ASSERT_GT(uff.size(), 4u);
    EXPECT_EQ(uff[3], said + std::string(80 - said.size(), ' '));
    // The stored reading in the one-file layout of the history view: a
    // status line below its values, none of which is a number.
    SaveRun(*screen);
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GraphWindow()->SelectGraph(1));
    t.Type({"runs"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    const std::vector<std::string> stored = FileLines(t.disc + "/csv/runs.csv");
    ASSERT_GE(stored.size(), 5u);
    // Its first line: the time stamp, the view's name, then its values.
    std::vector<std::string> fields;
    for (size_t at = 0, end; (end = stored[2].find(';', at)) != std::string::npos; at = end + 1)
        fields.push_back(stored[2].substr(at, end - at));
    ASSERT_GT(fields.size(), 3u);
    EXPECT_EQ(std::count(fields.begin() + 2, fields.end(), "-"), std::ptrdiff_t(fields.size() - 2)) << stored[2];
    EXPECT_NE(std::find(stored.begin(), stored.end(), ";status;" + said + ";"), stored.end());
    std::ofstream(t.disc + "/expected.json") << expected;
}

// The spectrum and the overall value of a place in the route or the run-up.
ExportSource HistorySource(ExportModule module) { return {{}, apptest::SpectrumAndOverall(), module}; }

// The sensor's mV/g and the tone: what the script computes the RMS from.
void ExpectTone(Json::Value& expected) {
    k2200::MeasPlaceSettings sources;
    Instrument::Global().GetSourcesSettings(sources);
    ASSERT_NE(sources.GetSensor(0), nullptr);
    expected["tone_hz"] = kToneHz;
    expected["tone_mv"] = kToneAmplitude;
    expected["mv_per_g"] = sources.GetSensor(0)->GetSensitivity();
}

// The file "Export to csv (all)" wrote into folder for the graph at position
// (1-based), relative to the disc; empty when there is none.
std::string CsvAllFileOf(const std::string& disc, const std::string& folder, const k2200::DataBuffer& buffer,
                         int position) {
    const std::string name = analyser::MakeIndexedExportName(buffer, position);
    for (const std::string& f : FilesIn(disc + "/" + folder))
        if (f.find(name) != std::string::npos) return folder + "/" + f;
    return {};
}

// An overall value has one number per reading: the history view exports its
// stored values, each with its time stamp, by the selected graph's entry and
// among all graphs, also before any trend of it was drawn. The numbers are
// those the screen showed; the script computes them from the tone, the
// sensor's mV/g and the RMS of the definition (numpy).
TEST(AnalyserExportFiles, OverallValuesAreExportedAsTheirStoredTrend) {
    ExportRig t({}, KeptFolder("overall"));
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    std::vector<double> shown;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(t.Measure(*screen));
        const k2200::DataBuffer& overall = *screen->GraphWindow()->ShownGraphs()[2]->Buffer();
        {
            std::lock_guard<std::recursive_mutex> hold(overall.Mutex());
            shown.push_back(overall.CurrentValue(0));
        }
        SaveRun(*screen);
    }
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    ASSERT_TRUE(wnd.SelectGraph(2));
    const k2200::DataBuffer& overall = *wnd.ShownGraphs()[2]->Buffer();
    ASSERT_TRUE(overall.HasStaticValues());
    // Its stored values by CSV; no UFF dataset or WAV holds a single value.
    const std::map<int, bool> entries{{kUffEntry, false}, {kWavEntry, false}, {kCsvEntry, true}, {kCsvAllEntry, true}};
    EXPECT_EQ(t.ExportEntries(*screen), entries);
    t.Type({"overall"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    t.Type({"all"});
    ASSERT_TRUE(t.Choose(*screen, kCsvAllEntry));
    std::string ofAll;
    for (const std::string& f : FilesIn(t.disc + "/csv/all"))
        if (f.find(analyser::MakeIndexedExportName(overall, 3)) != std::string::npos) ofAll = "csv/all/" + f;
    ASSERT_FALSE(ofAll.empty()) << "no file of the overall value among all graphs";

    Json::Value expected;
    for (const std::string& file : {std::string("csv/overall.csv"), ofAll}) {
        SCOPED_TRACE(file);
        expected["csv"].append(file);
        const std::vector<std::string> lines = FileLines(t.disc + "/" + file);
        ASSERT_GE(lines.size(), 4u);
        // The header line of the spectrum's and the orders' files, then the columns.
        EXPECT_EQ(lines[0].rfind("u:", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(";eu:g;"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("date / time;", 0), 0u) << lines[1];
        for (size_t i = 0; i < shown.size(); ++i) {
            const std::string& line = lines[i + 2];
            const size_t value = line.find(';') + 1;
            ASSERT_GT(value, 1u) << line;
            // The 6 significant digits written.
            EXPECT_NEAR(std::stod(line.substr(value)), shown[i], 1e-5 * std::fabs(shown[i])) << line;
            EXPECT_EQ(line.back(), ';') << line;
        }
    }
    ExpectTone(expected);
    expected["count"] = Json::UInt(shown.size());
    expected["values"] = JsonArray(shown);
    expected["stamps"] = StoredStamps(overall);
    std::ofstream(t.disc + "/expected.json") << expected;
}

// A route's place measured twice, its readings saved at each run's end; then
// Set > "View Trend": the RMS graph exports by "Export to csv" (UFF and WAV
// take no single value), "Export to csv (all)" writes both spectra and both
// RMS values with their date / time, and "Export to uff" asks "Export
// (All/One)?": "All" a file per stored reading, "One" the reading shown after
// a step back. The script reads them (pandas, its dataset-58 reader) against
// the readings the screen showed, the stamps stored and the tone's RMS.
TEST(AnalyserExportFiles, RouteHistoryExportsEveryStoredReading) {
    ExportRig t("route save=1\r\nroute forward=0\r\n", KeptFolder("route"), HistorySource(ExportModule::kRoute));
    ScreenModulAnalyser* screen = t.Open(2, "Plant");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    t.rig.Key(plat::VK_RETURN);  // into the machine: its point list on "Motor"
    // The place measured before is measured again.
    t.rig.Boxes().decide = [](const apptest::SeenBox& b) {
        return b.caption == texts::Messages.MeasPlaceContainsData || b.caption == texts::Messages.MeasContainsData
                   ? msgbits::kContinue
                   : 0;
    };
    Json::Value expected;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(t.Measure(*screen)) << run;
        ASSERT_EQ(screen->GetAnalyzer().GetSetPlace()->GetName(), "Motor");
        ASSERT_FALSE(screen->GetAnalyzer().HasPendingReadings()) << "saved at the run's end";
        const std::vector<k2200::DataBuffer*> live = screen->GetAnalyzer().GetBuffers();
        ASSERT_EQ(live.size(), 2u);
        expected["spectra"].append(JsonArray(CurrentValues(*live[0])));
        std::lock_guard<std::recursive_mutex> hold(live[1]->Mutex());
        expected["values"].append(live[1]->CurrentValue(0));
    }
    EXPECT_FALSE(screen->IsMultiReadingMode());
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    ASSERT_EQ(wnd.ShownGraphs().size(), 2u);
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[0]->Buffer();
    k2200::DataBuffer& rms = *wnd.ShownGraphs()[1]->Buffer();
    ASSERT_EQ(spectrum.Index().Count(), 2u);
    ASSERT_EQ(rms.Index().Count(), 2u);

    // The spectrum: no WAV; the RMS value: CSV only.
    t.ExpectEntries(*screen, {
                                 {{kUffEntry, true}, {kWavEntry, false}, {kCsvEntry, true}, {kCsvAllEntry, true}},
                                 {{kUffEntry, false}, {kWavEntry, false}, {kCsvEntry, true}, {kCsvAllEntry, true}},
                             });
    // The RMS graph's menu as the user sees it.
    t.rig.Key(plat::VK_F7);
    t.rig.Snapshot("analyser_route_history_menu.png");
    t.rig.Key(plat::VK_ESCAPE);
    // The RMS graph's own file, then every graph's.
    t.Type({"rms"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    t.Type({"route"});
    ASSERT_TRUE(t.Choose(*screen, kCsvAllEntry));
    EXPECT_EQ(FilesIn(t.disc + "/csv/route").size(), 2u);
    expected["csv_spectrum"] = CsvAllFileOf(t.disc, "csv/route", spectrum, 1);
    expected["csv_overall"].append("csv/rms.csv");
    expected["csv_overall"].append(CsvAllFileOf(t.disc, "csv/route", rms, 2));

    // The spectrum's UFF: all stored readings, then the older one alone.
    ASSERT_TRUE(wnd.SelectGraph(0));
    apptest::BoxAnswerer& boxes = t.rig.Boxes();
    const size_t asked = boxes.seen.size();
    boxes.planned = {msgbits::kExportAll, msgbits::kExportOne};
    t.Type({"spectrum_all"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
    ASSERT_EQ(h.current, h.last);
    t.rig.Key(plat::VK_UP);  // one reading back
    ASSERT_EQ(h.current, h.first);
    t.Prompt().proposed.clear();
    t.Type({"older.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(t.Prompt().proposed, std::vector<std::string>{analyser::MakeTimedExportName(spectrum, 1) + ".uff"});
    ASSERT_EQ(boxes.seen.size(), asked + 2);
    for (size_t i = asked; i < boxes.seen.size(); ++i)
        EXPECT_EQ(boxes.seen[i].caption, texts::Messages.ExportAllOneQuestion);
    EXPECT_EQ(FilesIn(t.disc + "/uff/spectrum_all").size(), 2u);
    expected["uff_all"] = "uff/spectrum_all";
    expected["uff_one"] = "uff/older.uff";
    expected["uff_one_index"] = 0;
    expected["stamps"] = StoredStamps(spectrum);
    expected["overall_stamps"] = StoredStamps(rms);
    expected["line_spacing"] = spectrum.GetLineSpacing();
    ExpectTone(expected);
    t.rig.Snapshot("analyser_route_history_exports.png");
    std::ofstream(t.disc + "/expected.json") << expected;
}

// The run-up's history view still exports the run: its actual view works on
// the current readings (no question), the run opened from "View Trend"'s list
// on every reading the run stored, the same files as the other variants'. The
// script finds each spectrum's line at the tone and each RMS value the
// tone's; the newest reading is the one the screen showed at the run's end.
TEST(AnalyserExportFiles, RunupHistoryExportsTheRunsReadings) {
    ExportRig t({}, KeptFolder("runup"), HistorySource(ExportModule::kRunup));
    ScreenModulAnalyser* screen = t.Open(3);
    ASSERT_NE(screen, nullptr);
    apptest::BoxAnswerer& boxes = t.rig.Boxes();
    const std::vector<k2200::DataBuffer*> live = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(live.size(), 2u);
    auto stored = [](k2200::DataBuffer* b) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        return b->hasData ? b->recordCount : 0;
    };
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return stored(live[0]) >= 3 && stored(live[1]) >= 3; }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    Json::Value expected;
    expected["newest_spectrum"] = JsonArray(CurrentValues(*live[0]));

    // The actual view: the current reading, without the question.
    EXPECT_FALSE(screen->IsMultiReadingMode());
    ASSERT_TRUE(screen->GraphWindow()->SelectGraph(0));
    const size_t asked = boxes.seen.size();
    t.Type({"actual.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(boxes.seen.size(), asked);
    EXPECT_TRUE(fs::is_regular_file(t.disc + "/uff/actual.uff"));

    // "View Trend" lists the runs; Enter opens the newest.
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, kViewTrendEntry));
    ASSERT_NE(screen->List2(), nullptr);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(k2200::HistoryPosition::Global().historyView);
    ASSERT_TRUE(screen->IsMultiReadingMode());
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    ASSERT_EQ(wnd.ShownGraphs().size(), 2u);
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[0]->Buffer();
    k2200::DataBuffer& rms = *wnd.ShownGraphs()[1]->Buffer();
    ASSERT_GE(spectrum.Index().Count(), 3u);
    t.Type({"runup"});
    ASSERT_TRUE(t.Choose(*screen, kCsvAllEntry));
    expected["csv_spectrum"] = CsvAllFileOf(t.disc, "csv/runup", spectrum, 1);
    expected["csv_overall"].append(CsvAllFileOf(t.disc, "csv/runup", rms, 2));
    ASSERT_TRUE(wnd.SelectGraph(0));
    boxes.planned = {msgbits::kExportAll};
    t.Type({"spectrum_all"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    EXPECT_EQ(boxes.seen.size(), asked + 1);
    EXPECT_EQ(FilesIn(t.disc + "/uff/spectrum_all").size(), spectrum.Index().Count());
    expected["uff_all"] = "uff/spectrum_all";
    expected["stamps"] = StoredStamps(spectrum);
    expected["overall_stamps"] = StoredStamps(rms);
    expected["line_spacing"] = spectrum.GetLineSpacing();
    ExpectTone(expected);
    std::ofstream(t.disc + "/expected.json") << expected;
}

// START, then STOP after a few of the spectrum's 50 averages: the exports say
// how many were done, the graph's "3/50", in the CSV header, the stored
// readings' one-file layout (from the history view) and the UFF ID line 4;
// the script reads them.
TEST(AnalyserExportFiles, AverageStoppedBeforeItsCountSaysHowManyWereDone) {
    constexpr uint32_t kAsked = 50;
    ExportRig t({}, KeptFolder("averages"),
                {{}, {{"time", k2200::DataType::Time}, {"spectrum", k2200::DataType::Spec, false, 0, false, 0, kAsked}}});
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    k2200::CGraphWnd& wnd = *screen->GraphWindow();
    k2200::DataBuffer& spectrum = *wnd.ShownGraphs()[1]->Buffer();
    auto done = [&] {
        std::lock_guard<std::recursive_mutex> hold(spectrum.Mutex());
        return spectrum.CurrentHeader().avgCount;
    };
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return done() >= 3; }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    const uint32_t count = done();
    ASSERT_LT(count, kAsked);
    const std::string averages = std::to_string(count) + "/" + std::to_string(kAsked);
    SaveRun(*screen);

    ASSERT_TRUE(wnd.SelectGraph(1));
    t.Type({"spectrum"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    t.Type({"spectrum.uff"});
    ASSERT_TRUE(t.Choose(*screen, kUffEntry));
    screen = ViewTrend(t, *screen);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GraphWindow()->SelectGraph(1));
    t.Type({"runs"});
    ASSERT_TRUE(t.Choose(*screen, kCsvEntry));
    const std::string all = "csv/runs.csv";

    const std::vector<std::string> lines = FileLines(t.disc + "/csv/spectrum.csv");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(";avg:" + averages + ";"), std::string::npos) << lines[0];
    const std::vector<std::string> allLines = FileLines(t.disc + "/" + all);
    EXPECT_NE(std::find(allLines.begin(), allLines.end(), ";avg;" + averages + ";"), allLines.end());
    const std::vector<std::string> uff = FileLines(t.disc + "/uff/spectrum.uff");
    ASSERT_GT(uff.size(), 6u);
    const std::string idLine4 = "avg:" + averages;
    EXPECT_EQ(uff[5], idLine4 + std::string(80 - idLine4.size(), ' '));

    Json::Value expected;
    expected["averages"] = averages;
    expected["csv"] = "csv/spectrum.csv";
    expected["csv_all"] = all;
    expected["uff"] = "uff/spectrum.uff";
    std::ofstream(t.disc + "/expected.json") << expected;
}

// ---- the text dump ----

TEST(AnalyserTxtDump, OnlyWithTheSettingTheRunLeavesItsDumps) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        ExportRig t(on ? "txt export=1\r\n" : "");
        const std::string folder = AppPaths::DataDir() + "/txt";
        fs::create_directories(folder);
        testsupport::WriteFile(folder + "/old.txt", "last run");
        ScreenModulAnalyser* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(InstrumentGlobals::Global().txtExport, on);
        ASSERT_TRUE(t.Measure(*screen));
        // The folder of the last run goes in any case.
        EXPECT_FALSE(fs::exists(folder + "/old.txt"));
        if (!on) {
            EXPECT_FALSE(fs::exists(folder));
            continue;
        }
        // The overall value writes its dump: one line with the value read last.
        const k2200::DataBuffer& overall = *screen->GetAnalyzer().GetBuffers()[2];
        const std::vector<std::string> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find(k2200::format_id_name("%05d", overall.ItemId()) + ".txt"), std::string::npos)
            << files[0];
        const std::string text = testsupport::ReadFile(folder + "/" + files[0]);
        double value = 0.0;
        ASSERT_TRUE(k2200::text_to_finite_double(text.substr(0, text.find('\n')), value)) << text;
        EXPECT_GT(value, 0.0);
    }
}

TEST(AnalyserTxtDump, AFolderThatCannotBeMadeStopsTheStart) {
    ExportRig t("txt export=1\r\n");
    // A file where the folder must go stays, and the run does not start.
    testsupport::WriteFile(AppPaths::DataDir() + "/txt", "in the way");
    ScreenModulAnalyser* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    t.rig.Key(plat::VK_RETURN);
    t.rig.Pump();
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_FALSE(t.rig.Boxes().seen.empty());
    for (k2200::DataBuffer* b : screen->GetAnalyzer().GetBuffers()) EXPECT_FALSE(b->hasData);
}


// ---- the amplitude trigger and the tacho ----

constexpr double kLineHz = 121.0;  // the vibration line on AC 1
constexpr double kTachoHz = 20.0;  // the tacho's square wave, one pulse a revolution

// AC 1 plays the line, the tacho input a square wave; the trigger is the
// amplitude of AC 1 at half the line's 2 g peak, with or without the
// amplitude tacho; the project holds an order spectrum.
struct TriggerRig {
    explicit TriggerRig(bool amplitudeTacho)
        : rig(AppRig::GeneratorSettings("line.json"), [] {
              fs::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/line.json",
                                     k2200::format("{\"AC1\": {\"type\":\"sine\",\"ampl\":200.0,\"freq\":%g},"
                                                   " \"TACHO\": {\"type\":\"square\",\"ampl\":5000.0,\"freq\":%g}}",
                                                   kLineHz, kTachoHz));
              EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Pump",
                                                 {{"orders", k2200::DataType::OrderSpectrum}}),
                        0);
          }) {
        EXPECT_TRUE(rig.Open());
        // The trigger as the measurement settings dialog stores it on the source.
        SourceSlot* slot = Instrument::Global().GetSlot(0);
        EXPECT_NE(slot, nullptr);
        if (slot) {
            k2200::PlaceOptions& o = slot->settings.pointOptions;
            meas_settings::Trig(o) = 3;
            meas_settings::ThresholdChannel(o) = 0;
            meas_settings::ThresholdLevel(o) = 1.0f;
            meas_settings::UseAmplTacho(o) = amplitudeTacho ? 1 : 0;
        }
        disc = rig.dir.File("disc");
        fs::create_directories(disc);
        k2200::set_instrument_disc_folder(disc);
    }
    ~TriggerRig() {
        if (SourceSlot* slot = Instrument::Global().GetSlot(0)) {
            meas_settings::Trig(slot->settings.pointOptions) = 0;
            meas_settings::UseAmplTacho(slot->settings.pointOptions) = 0;
        }
        k2200::set_instrument_disc_folder({});
    }
    AppRig rig;
    std::string disc;
};

// With the amplitude trigger the trigger only starts the readings: the
// revolutions are the tacho's, unless the amplitude tacho is asked for. The
// order spectrum is exported by the keys and read by pandas, which compares
// its speed with the tacho's rate counted by numpy from the generator's
// square wave, and finds the line at its order.
TEST(AnalyserTriggerSpeed, AmplitudeTriggerKeepsTheTachoAsTheSpeedOfTheOrders) {
    for (bool amplitudeTacho : {false, true}) {
        SCOPED_TRACE(amplitudeTacho ? "amplitude tacho" : "tacho input");
        TriggerRig t(amplitudeTacho);
        t.rig.OpenModule(1, "Pump");
        auto* screen = t.rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(screen, nullptr);
        const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        ASSERT_EQ(buffers.size(), 1u);
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << t.rig.AllPanes();
        k2200::PlaceOptions* active = Instrument::Global().GetActiveSettings(0);
        ASSERT_NE(active, nullptr);
        ASSERT_EQ(meas_settings::Trig(*active), 3);
        ASSERT_EQ(meas_settings::UseAmplTacho(*active) != 0, amplitudeTacho);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(buffers[0]); }));
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        t.rig.prompt.typed = {std::string("orders")};
        ASSERT_TRUE(apptest::ChooseMenuEntry(t.rig, *screen, plat::VK_F7, kCsvEntry));
        const std::string csv = t.disc + "/csv/orders.csv";
        ASSERT_TRUE(fs::is_regular_file(csv));
        const std::string script = testsupport::TestDataPath("app/analyser/read_order_export.py");
        const std::string command = "/usr/bin/python3 " + script + " " + csv + " " + k2200::format("%g", kLineHz) +
                                    " " + k2200::format("%g", kTachoHz) + " " + (amplitudeTacho ? "line" : "tacho");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

} // namespace exportstest
