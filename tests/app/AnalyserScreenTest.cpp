// The analyser screen in the program's main dialog: the variants, the start
// project, the keys and menus per state, a real run of the engine over a
// generator tone into a flat project, saving, leaving, manual values and the
// engine's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <regex>
#include <set>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "system/utils/MainWindowPost.h"
#include "core/buffers/CellWrapper.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/sequence/SourceSequence.h"
#include "core/scales/Transform.h"
#include "graphs/base/Graph.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/window/GraphWnd.h"
#include "platform/ResultCodes.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AnalyserScreenRig.h"
#include "tests/app/AppRig.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "tests/support/TempDir.h"
#include "tests/app/BufferState.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "settings/store/SettingsStore.h"
#include "ui/paramdlg/GlobalSettingsDlg.h"
#include "ui/widgets/GuiResources.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/lists/SelectList.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

constexpr double kToneHz = 250.0;
constexpr double kToneAmplitude = 200.0;

// A rig whose source plays the tone, with a flat project "Pump" (spectrum and
// overall value) in the folder of module `module`.
struct ToneRig {
    explicit ToneRig(const std::string& globals = {}, std::vector<apptest::MeasSpec> meas = apptest::SpectrumAndOverall())
        : rig(AppRig::GeneratorSettings("tone.json", globals), [&] {
              AppRig::WriteTone("tone.json", kToneHz, kToneAmplitude);
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RouteDir()})
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Pump", meas), 0);
          }) {
        EXPECT_TRUE(rig.Open());
    }
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter) {
        rig.OpenModule(module, parameter);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    AppRig rig;
};

bool AllHaveData(const std::vector<k2200::DataBuffer*>& buffers) {
    return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
}

std::set<int> MenuIds(MyListBox* menu, bool selectableOnly = false) {
    std::set<int> ids;
    if (!menu) return ids;
    for (unsigned i = 0; i < menu->GetCount(); ++i)
        if (!selectableOnly || menu->GetRow(i)->selectable) ids.insert(menu->GetCellId(i));
    return ids;
}

// ---- variants ----

TEST(AnalyserScreen, ModuleNumberFixesTheVariant) {
    struct Case {
        unsigned module;
        bool ScreenModulAnalyser::*flag;
        const std::string& (*folder)();
        const char* disc;
        const std::string* title;
        const std::string* name;
        const char* sortFile;
    };
    const Case cases[] = {
        {1, nullptr, &AppPaths::AnalyserDir, "QR7analyser", &texts::Analyzer.SetList, &texts::Moduls.Analyzer,
         "analyzer.txt"},
        {2, nullptr, &AppPaths::RouteDir, "QR7route", &texts::Analyzer.RouteList, &texts::Moduls.Route, "route.txt"},
        {3, nullptr, &AppPaths::RunupDir, "QR7runup", &texts::Analyzer.SetList, &texts::Moduls.Runup, "runup.txt"},
        {9, nullptr, &AppPaths::OctaveDir, "QR7octave", &texts::Analyzer.SetList, &texts::Moduls.Octave,
         "sound.txt"},
    };
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        rig.OpenModule(c.module);
        auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->IsAnalyser(), c.module == 1);
        EXPECT_EQ(screen->IsRoute(), c.module == 2);
        EXPECT_EQ(screen->IsRunup(), c.module == 3);
        EXPECT_EQ(screen->IsOctave(), c.module == 9);
        EXPECT_EQ(screen->ProjectFolder(), c.folder());
        EXPECT_EQ(screen->DiscFolderName(), c.disc);
        EXPECT_EQ(screen->ListTitle(), c.title);
        EXPECT_EQ(screen->ModuleName(), c.name);
        EXPECT_EQ(screen->GetSortFileName(), c.sortFile);
        EXPECT_EQ(screen->GetSortFilePath(), AppPaths::DataDir() + "/Sort/" + c.sortFile);
        EXPECT_EQ(screen->Templates()[2].Kind(), k2200::kItemMeasPlace);
        EXPECT_EQ(screen->Templates()[3].Kind(), k2200::kItemMeasurement);
        // No project: the project list, and button 9 goes home.
        ASSERT_NE(screen->List1(), nullptr);
        EXPECT_EQ(screen->List1()->GetId(), ScreenModulAnalyser::kProjectList);
        EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    }
    // Without a variant there is no sort file, not the bare folder.
    ScreenModulAnalyser bare;
    EXPECT_TRUE(bare.GetSortFilePath().empty());
}

// ---- the start project ----

TEST(AnalyserScreen, StartParameterOpensOnlyASafeName) {
    struct Case {
        const char* parameter;
        bool opens;
        const char* logged;
    };
    const Case cases[] = {
        {"Pump", true, "project \"Pump\" opened"},
        {"../analyser/Pump", false, "start project name refused"},
        {"..", false, "start project name refused"},
        {"Missing", false, "creating project list..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        ToneRig t;
        ScreenModulAnalyser* screen = t.Open(1, c.parameter);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(t.rig.log.Contains(c.logged));
        EXPECT_EQ(screen->GetAnalyzer().IsProjectOpen(), c.opens);
        EXPECT_EQ(screen->GraphWindow() != nullptr, c.opens);
        EXPECT_EQ(screen->List1() != nullptr, !c.opens);
    }
}

TEST(AnalyserScreen, ProjectListOpensTheProjectOnEnter) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, {});
    ASSERT_NE(screen, nullptr);
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetCellText(0), "Pump");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.PumpUntil([&] { return screen->GraphWindow() != nullptr; }));
    EXPECT_EQ(screen->GraphWindow()->ShownGraphs().size(), 2u);
    EXPECT_EQ(screen->List1(), nullptr);
}

// ---- projects of the older format ----

// The analyser folder with "Alpha" and the old-format project "Old" (its
// item file cut short when broken); the item file's bytes in script.
struct OldProjectRig : apptest::AnalyserScreenRig {
    explicit OldProjectRig(bool broken = false)
        : AnalyserScreenRig("[globals]\r\nfacelift=0\r\n", [broken] {
              EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Alpha", apptest::SpectrumAndOverall()), 0);
              apptest::WriteOldFormatProject(AppPaths::AnalyserDir(), "Old", broken);
          }),
          script(Script()) {}
    static std::string Path(const std::string& name) { return AppPaths::AnalyserDir() + "/" + name; }
    static std::string Script() { return testsupport::ReadFile(Path("Old") + "/script"); }
    std::string script;
};

TEST(AnalyserScreen, AnOldProjectConvertedOnYesIsListedSelectedAndOpens) {
    OldProjectRig t;
    t.rig.Boxes().planned = {msgbits::kYes};
    // The start project: the question, the conversion, then the list.
    ScreenModulAnalyser* screen = t.Open(1, "Old");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>{texts::Messages.Convert});
    EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    // The converted project has the name; the source stays beside it.
    EXPECT_EQ(testsupport::ReadFile(OldProjectRig::Path("Old_back") + "/script"), t.script);
    EXPECT_NE(OldProjectRig::Script(), t.script);
    EXPECT_FALSE(std::filesystem::exists(OldProjectRig::Path("Old_tmp")));
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(apptest::AnalyserScreenRig::Rows(screen), (std::vector<std::string>{"Alpha", "Old", "Old_back"}));
    EXPECT_EQ(list->GetCurCellText(), "Old");
    // Enter opens it now, with no further question.
    t.rig.Key(plat::VK_RETURN);
    EXPECT_TRUE(screen->GetAnalyzer().IsProjectOpen());
    EXPECT_EQ(screen->GetAnalyzer().GetProjectName(), "Old");
    EXPECT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_TRUE(t.rig.log.Contains("project \"Old\" opened"));
}

TEST(AnalyserScreen, AnOldProjectNotConvertedStaysAsItWasAndTheListStays) {
    struct Case {
        const char* what;
        bool broken;
        int answer;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"No", false, msgbits::kNo, {texts::Messages.Convert}},
        {"failing conversion", true, msgbits::kYes,
         {texts::Messages.Convert, k2200::InterfaceErrorToText(k2200::RC_CANNOT_CONVERT)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldProjectRig t(c.broken);
        ScreenModulAnalyser* screen = t.Open(1);
        ASSERT_NE(screen, nullptr);
        t.Select(screen, "Old");
        t.rig.Boxes().planned = {c.answer};
        t.rig.Key(plat::VK_RETURN);
        EXPECT_EQ(t.BoxCaptions(), c.captions);
        EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
        EXPECT_EQ(screen->GraphWindow(), nullptr);
        EXPECT_EQ(OldProjectRig::Script(), t.script);
        for (const char* left : {"Old_back", "Old_tmp"}) EXPECT_FALSE(std::filesystem::exists(OldProjectRig::Path(left)));
        ASSERT_NE(screen->List1(), nullptr);
        EXPECT_EQ(apptest::AnalyserScreenRig::Rows(screen), (std::vector<std::string>{"Alpha", "Old"}));
        EXPECT_EQ(screen->List1()->GetCurCellText(), "Old");
    }
}

// ---- keys and menus per state ----

TEST(AnalyserScreen, SoftButtonsPerState) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, {});
    ASSERT_NE(screen, nullptr);
    struct Expect {
        int button;
        const std::string* caption;
        bool enabled;
    };
    auto check = [](const char* state, std::initializer_list<Expect> expects) {
        SCOPED_TRACE(state);
        for (const Expect& e : expects) {
            EXPECT_EQ(AppRig::Caption(e.button), *e.caption) << e.button;
            EXPECT_EQ(AppRig::Enabled(e.button), e.enabled) << e.button;
        }
    };
    ASSERT_FALSE(HardwareKeyMode);
    check("project list", {{9, &texts::Menu.MainScreen, true}, {6, &texts::Menu.Sensors, true},
                           {8, &texts::Menu.Global, true}, {7, &texts::Menu.Meas, false}});
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.PumpUntil([&] { return screen->GraphWindow() != nullptr; }));
    check("actual view of a flat project",
          {{12, &texts::Buttons.Start, true}, {2, &texts::Menu.CloseProject, true},
           {9, &texts::Menu.CloseProject, true}, {7, &texts::Menu.Meas, true}, {5, &texts::Menu.Set, true}});
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    check("measuring", {{2, &texts::Buttons.Stop, true}, {12, &EmptyButtonText(), false},
                        {9, &EmptyButtonText(), false}, {5, &EmptyButtonText(), false}});
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    check("idle again", {{12, &texts::Buttons.Start, true}, {2, &texts::Menu.CloseProject, true}});
}

TEST(AnalyserScreen, MenuEntriesPerContext) {
    struct Case {
        unsigned module;
        bool openProject;
        int key; // F5 menu 1, F7 menu 3
        std::set<int> ids;
    };
    const Case cases[] = {
        {1, false, 0x74, {1, 56, 5, 6, 7, 8, 10, 11, 15, 48, 49}},
        {2, false, 0x74, {6, 7, 8, 9, 10, 11, 48, 49}},
        {1, true, 0x74, {29, 32, 30, 33, 27}},
        {1, true, 0x76, {6, 4, 2, 1, 3, 5, 17, 7, 8, 9, 10}},
        {2, true, 0x76, {6, 17, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.module << " " << c.openProject << " " << c.key);
        ToneRig t;
        ScreenModulAnalyser* screen = t.Open(c.module, c.openProject ? "Pump" : "");
        ASSERT_NE(screen, nullptr);
        t.rig.Key(c.key);
        EXPECT_EQ(MenuIds(screen->MenuBox()), c.ids);
        t.rig.Key(plat::VK_ESCAPE);
    }
    // Menu 3 exists only with the graph window.
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, {});
    t.rig.Key(0x76);
    EXPECT_EQ(screen->MenuBox(), nullptr);
}

// ---- manual values ----

TEST(AnalyserScreen, ManualEntryOnlySetNeverMakesAnEngine) {
    ToneRig t({}, {{"temperature", k2200::DataType::Wideband, true}});
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    t.rig.Boxes();
    // A wrong text is refused and asked again; then a value.
    t.rig.prompt.typed = {std::string("12 C"), std::string("21.5")};
    t.rig.Key(plat::VK_RETURN);
    EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.InvalidValue));
    EXPECT_EQ(t.rig.prompt.asked.size(), 2u);
    EXPECT_FALSE(t.rig.log.Contains("Meas started"));
    EXPECT_FALSE(screen->IsMeasuring());
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_TRUE(buffers[0]->hasData);
    EXPECT_TRUE(screen->GetAnalyzer().HasPendingReadings());
}

// ---- engine refusals ----

TEST(AnalyserScreen, EngineRefusalsLeaveTheScreenIdle) {
    struct Case {
        const char* what;
        apptest::MeasSpec meas;
        std::string caption;
    };
    const Case cases[] = {
        // Channel 9 of a one-board instrument does not exist: told for its
        // graph; going on leaves nothing to measure.
        {"no such channel", {"far", k2200::DataType::Wideband, false, 8},
         texts::Messages.Error + " (" + texts::Analyzer.Graph + " 1)"},
        // A binary input without an input board: taken, measured by nothing.
        {"nothing to measure", {"input", k2200::DataType::BinaryInput}, texts::Messages.NoMeasurableGraph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToneRig t({}, {c.meas});
        ScreenModulAnalyser* screen = t.Open(1, "Pump");
        ASSERT_NE(screen, nullptr);
        t.rig.Boxes();
        t.rig.Key(plat::VK_RETURN);
        EXPECT_TRUE(t.rig.Boxes().Saw(c.caption));
        EXPECT_FALSE(screen->IsMeasuring());
        EXPECT_EQ(screen->Engine(), nullptr);
        EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
        EXPECT_TRUE(AppRig::Enabled(12));
        EXPECT_TRUE(screen->GetAnalyzer().IsProjectOpen());
        EXPECT_NE(screen->GraphWindow(), nullptr);
    }
}

// ---- the status line ----

TEST(AnalyserScreen, StatusLineSpeedTexts) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    SpeedEntry& speed = screen->GetAnalyzer().BindSpeed();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    const std::string speedPart = texts::Common.Speed + ": 25 Hz";
    const Case cases[] = {
        {"no speed", [] {}, texts::Analyzer.Actual},
        {"entered", [&] { speed.SetSpeed(k2200::ValueWithUnit(25.0, k2200::kHz), 0); },
         texts::Analyzer.Actual + "; " + speedPart},
        {"cancelled", [&] { speed.CancelSpeed(); }, texts::Analyzer.Actual},
    };
    const int last = screen->TopBar().GetLastPane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        screen->UpdateStatusBar();
        EXPECT_EQ(AppRig::Pane(last, CMyStatusBar::kRight), c.expected) << AppRig::AllPanes();
        EXPECT_EQ(AppRig::Pane(0), "Pump");
    }
    // Nothing is written while measuring.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    speed.SetSpeed(k2200::ValueWithUnit(25.0, k2200::kHz), 0);
    screen->UpdateStatusBar();
    EXPECT_EQ(AppRig::Pane(last, CMyStatusBar::kRight).find(speedPart), std::string::npos);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
}

// ---- a real run ----

// The column of the highest curve pixel inside rect (the plot's background is
// the colour of its top-left corner).
int HighestColumn(const plat::Bitmap& frame, const plat::Rect& rect) {
    const plat::Color background = frame.GetPixel(rect.left + 1, rect.top + 1);
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y)
        for (int x = rect.left + 2; x < rect.right - 2; ++x)
            if (frame.GetPixel(x, y) != background) return x;
    return -1;
}

TEST(AnalyserScreen, RealRunMeasuresTheToneSavesAndAsksOnLeaving) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();
    const std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    t.rig.Boxes();

    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << t.rig.AllPanes();
    ASSERT_TRUE(t.rig.WaitUntil([&] { return AllHaveData(buffers); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_TRUE(t.rig.log.Contains("Meas stopped"));

    // The spectrum's largest line lies at the tone.
    {
        k2200::DataBuffer& spec = *buffers[0];
        std::lock_guard<std::recursive_mutex> guard(spec.Mutex());
        ASSERT_GT(spec.valueCount, 10);
        const double* v = spec.values;
        const int top = int(std::max_element(v, v + spec.valueCount) - v);
        const double spacing = spec.GetLineSpacing();
        EXPECT_NEAR(top * spacing, kToneHz, 2 * spacing) << "spacing " << spacing;
    }
    // The overall value is the tone's RMS within 2 %: the generator's
    // amplitude is in mV, the sensor turns mV into g.
    {
        auto* overall = dynamic_cast<k2200::DataBufferStatic*>(buffers[1]);
        ASSERT_NE(overall, nullptr);
        const double mvPerG = overall->GetSensor(0).GetSensitivity();
        ASSERT_GT(mvPerG, 0);
        const double rms = kToneAmplitude / std::sqrt(2.0) / mvPerG;
        EXPECT_NEAR(overall->value, rms, 0.02 * rms);
    }

    // The picture: the spectrum's peak stands at the tone's column.
    const plat::Bitmap& frame = t.rig.Frame();
    t.rig.Snapshot("analyser_tone.png");
    k2200::CGraph* specGraph = screen->GraphWindow()->ShownGraphs().at(0);
    plat::Rect plot = specGraph->PlotRect();
    const plat::Rect onScreen = specGraph->GetWindowRect();
    plot = plot.Offset(onScreen.left, onScreen.top);
    const int column = HighestColumn(frame, plot);
    const double expected = plot.left + kToneHz / 1600.0 * plot.Width();
    EXPECT_NEAR(column, expected, 0.03 * plot.Width());

    // Leaving with unsaved readings asks first; Cancel keeps everything.
    ASSERT_TRUE(analyzer.HasPendingReadings());
    t.rig.Boxes().planned = {msgbits::kCancel};
    t.rig.Key(0x78);
    EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.SaveData));
    EXPECT_TRUE(analyzer.IsProjectOpen());

    // "Save Data" from menu 1: one record per buffer with the common stamp.
    t.rig.Key(0x74);
    ASSERT_NE(screen->MenuBox(), nullptr);
    std::string text;
    screen->CloseMenu(false);
    screen->OnMenu1Command(0, 29, text);
    EXPECT_FALSE(analyzer.HasPendingReadings());
    const std::string project = analyzer.GetProjectPath();
    std::set<plat::FileTime> stamps;
    for (k2200::DataBuffer* b : buffers) {
        std::unique_ptr<k2200::DataBuffer> fresh = k2200::create_buffer_for_item(&b->Item(), nullptr);
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(fresh->Open(k2200::data_dir(project), project));
        ASSERT_EQ(fresh->Index().Count(), 1u) << b->Item().GetName();
        stamps.insert(fresh->Index().Entries()[0].Time());
    }
    EXPECT_EQ(stamps.size(), 1u);

    // Saved: leaving asks nothing more and shows the list with the project.
    const size_t boxes = t.rig.Boxes().seen.size();
    t.rig.Key(0x78);
    EXPECT_EQ(t.rig.Boxes().seen.size(), boxes);
    EXPECT_FALSE(analyzer.IsProjectOpen());
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Pump");
}

// The end is reported twice (the timer's check and the device's message):
// the item list and the queue move on once.
// A centre-line measurement of two DC gap probes: after START and STOP the
// graph's value face shows both gaps, each the probe's DC level through its
// channel's sensitivity.
// The project "Shaft" of one centre-line measurement over two DC gap probes
// that the generator holds at 3000 and 5000 mV.
void WriteGapsProject() {
    std::filesystem::create_directories(AppPaths::GeneratorDir());
    testsupport::WriteFile(AppPaths::GeneratorDir() + "/gaps.json",
                           R"({"DC1":{"type":"dc","value":3000},"DC2":{"type":"dc","value":5000}})");
    apptest::MeasSpec gaps{"gaps", k2200::DataType::CenterLine};
    gaps.unit = k2200::Unit{k2200::kUnitVolt, 5};
    EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Shaft", {gaps}), 0);
}

TEST(AnalyserScreen, CentreLineReadingShowsBothGaps) {
    AppRig rig(AppRig::GeneratorSettings("gaps.json"), WriteGapsProject);
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(1, "Shaft");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    rig.Boxes();
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << rig.AllPanes();
    ASSERT_TRUE(rig.WaitUntil([&] { return AllHaveData(buffers); }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    k2200::CGraph* graph = screen->GraphWindow()->ShownGraphs().at(0);
    std::smatch m;
    const std::string readout = graph->ValueReadout();
    ASSERT_TRUE(std::regex_search(readout, m, std::regex("^A: (-?[0-9][0-9.]*) mV; B: (-?[0-9][0-9.]*) mV; X: "))) << readout;
    // The DC channels read 1 mV per mV.
    EXPECT_NEAR(std::stod(m[1]), 3000, 3);
    EXPECT_NEAR(std::stod(m[2]), 5000, 5);
    rig.Snapshot("analyser_centre_line.png");
}

// Gap probes on one line give no frame for the shaft's centre: the start is
// refused with the positions message, even where the settings ask for no
// difference of the angles at all, and nothing is measured or stored.
TEST(AnalyserScreen, CentreLineOfProbesOnOneLineIsRefused) {
    struct Case {
        const char* a;
        const char* b;
    };
    for (const Case c : {Case{"0", "180"}, Case{"30", "210"}, Case{"-90", "90"}}) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        const std::string probes = std::string("[sensorDC1]\r\nangle=") + c.a + "\r\n[sensorDC2]\r\nangle=" + c.b + "\r\n";
        AppRig rig(AppRig::GeneratorSettings("gaps.json", "minimal sensor angles difference (sinus)=0\r\n") + probes,
                   WriteGapsProject);
        ASSERT_TRUE(rig.Open());
        rig.OpenModule(1, "Shaft");
        auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(screen, nullptr);
        const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        ASSERT_EQ(buffers.size(), 1u);
        apptest::BoxAnswerer& boxes = rig.Boxes();
        rig.Key(plat::VK_RETURN);
        // The refusal, or a reading of a start that was let through.
        ASSERT_TRUE(rig.WaitUntil([&] { return !boxes.seen.empty() || apptest::HasData(buffers[0]); }));
        const std::string shown = boxes.seen.empty() ? std::string() : boxes.seen.front().text;
        if (screen->IsMeasuring()) rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        EXPECT_NE(shown.find(std::string("Positions of sensors A = ") + c.a + "\u00b0 and B = " + c.b +
                             "\u00b0 do not enable orbit graph."),
                  std::string::npos)
            << shown;
        EXPECT_FALSE(apptest::HasData(buffers[0]));
        EXPECT_EQ(buffers[0]->Index().Count(), 0u);
    }
}

TEST(AnalyserScreen, EndReportedTwiceActsOnce) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    screen->OnMeasStopped();
    t.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    t.rig.Pump();
    const auto lines = t.rig.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }),
              1);
}

// ---- route questions ----

// One run of the open place, stopped by the user.
void RunOnce(ToneRig& t, ScreenModulAnalyser& screen) {
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen.IsMeasuring());
    const std::vector<k2200::DataBuffer*> buffers = screen.GetAnalyzer().GetBuffers();
    ASSERT_TRUE(t.rig.WaitUntil([&] { return AllHaveData(buffers); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen.IsMeasuring(); }));
}

// The project "Pump" opened in module `module`, its message boxes answered by
// the rig, after one run stopped by the user.
void OpenedAndRunOnce(ToneRig& t, unsigned module, ScreenModulAnalyser*& screen) {
    screen = t.Open(module, "Pump");
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    RunOnce(t, *screen);
}

TEST(AnalyserScreen, RouteAsksAboutDataUntilAlwaysContinue) {
    ScreenModulAnalyser::DoNotAskAgain() = false;
    ToneRig t;
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 2, screen));
    // The route saves its readings at the end of the run.
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
    EXPECT_FALSE(t.rig.Boxes().Saw(texts::Messages.MeasPlaceContainsData));

    struct Step {
        int answer;
        bool asked;
        bool measures;
    };
    const Step steps[] = {
        {msgbits::kStopMeas, true, false},
        {msgbits::kContinue, true, true},
        {msgbits::kAlwaysContinue, true, true},
        // Not asked again in this program run.
        {0, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.answer);
        t.rig.Boxes().seen.clear();
        if (s.answer) t.rig.Boxes().planned = {s.answer};
        t.rig.Key(plat::VK_RETURN);
        EXPECT_EQ(t.rig.Boxes().Saw(texts::Messages.MeasPlaceContainsData), s.asked);
        if (s.asked) {
            EXPECT_EQ(t.rig.Boxes().seen[0].mask,
                      msgbits::kContinue | msgbits::kStopMeas | msgbits::kAlwaysContinue);
        }
        EXPECT_EQ(screen->IsMeasuring(), s.measures);
        if (screen->IsMeasuring()) {
            // Readings arrive before the stop, so the place holds data again.
            const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
            ASSERT_TRUE(t.rig.WaitUntil([&] { return AllHaveData(buffers); }));
            t.rig.Key(plat::VK_ESCAPE);
            ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        }
    }
    ScreenModulAnalyser::DoNotAskAgain() = false;
}

// A place measured in this round is asked about again after it was left
// and opened anew: the measurements' check marks say so, while the reopened
// buffers hold no current reading.
TEST(AnalyserScreen, RouteAsksAboutAPlaceCheckedInThisRound) {
    ScreenModulAnalyser::DoNotAskAgain() = false;
    ToneRig t;
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 2, screen));
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
    // Leave the place for the project list, then open it again.
    t.rig.Key(0x78);
    ASSERT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    ASSERT_NE(screen->List1(), nullptr);
    ASSERT_EQ(screen->List1()->GetCurCellText(), "Pump");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.PumpUntil([&] { return screen->GraphWindow() != nullptr; }));
    for (k2200::DataBuffer* b : screen->GetAnalyzer().GetBuffers()) ASSERT_EQ(b->Item().Cell().status, 1u);

    t.rig.Boxes().seen.clear();
    t.rig.Boxes().planned = {msgbits::kStopMeas};
    t.rig.Key(plat::VK_RETURN);
    EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.MeasPlaceContainsData));
    EXPECT_FALSE(screen->IsMeasuring());
}

TEST(AnalyserScreen, RouteMeasuresAllOrOnlyTheEmptyMeasurements) {
    for (const int answer : {msgbits::kMeasureAll, msgbits::kMeasureEmpty}) {
        SCOPED_TRACE(answer);
        ScreenModulAnalyser::DoNotAskAgain() = true;
        ToneRig t;
        ScreenModulAnalyser* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 2, screen));
        const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        ASSERT_EQ(buffers.size(), 2u);
        // The spectrum keeps its reading, the overall value is empty again.
        buffers[1]->Clear();
        ASSERT_TRUE(buffers[0]->hasData);
        ASSERT_FALSE(buffers[1]->hasData);
        const plat::FileTime before = buffers[0]->CurrentHeader().timeStamp;

        t.rig.Boxes().planned = {answer};
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(t.rig.Boxes().Saw(texts::Messages.MeasureAllEmptyQuestion));
        EXPECT_EQ(screen->MeasureEmptyOnly(), answer == msgbits::kMeasureEmpty);
        ASSERT_TRUE(screen->IsMeasuring());
        EXPECT_EQ(screen->Engine()->UsesBuffer(buffers[0]), answer == msgbits::kMeasureAll);
        EXPECT_TRUE(screen->Engine()->UsesBuffer(buffers[1]));
        // EMPTY leaves the measured reading as it was.
        if (answer == msgbits::kMeasureEmpty) {
            EXPECT_EQ(buffers[0]->CurrentHeader().timeStamp, before);
        } else {
            EXPECT_FALSE(buffers[0]->hasData && buffers[0]->CurrentHeader().timeStamp == before);
        }
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
    ScreenModulAnalyser::DoNotAskAgain() = false;
}

// ---- the queue of recordings ----

// Records the recordings the sequence makes the source; the generator keeps
// playing, so every entry measures the tone.
class RecordingTarget : public SourceTarget {
public:
    std::vector<std::string> opened;
    bool OpenRecordAsSource(const std::string&, const std::string& name, bool) override {
        opened.push_back(name);
        return true;
    }
    std::shared_ptr<RecordWav> OpenWav(const std::string&) override { return nullptr; }
    bool SetWavAsSource(std::shared_ptr<RecordWav>) override { return false; }
};

TEST(AnalyserScreen, QueueAdvancesStopsAndEndsWithOneMessage) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    t.rig.Boxes();
    auto target = std::make_shared<RecordingTarget>();
    auto sequence = std::make_unique<SourceSequence>(
        std::vector<SourceSequence::Entry>{{SourceSequence::kRecording, "rec1"}, {SourceSequence::kRecording, "rec2"}},
        target);
    sequence->Select(0);
    screen->SetSourceQueue(std::make_unique<SourceQueue>(std::move(sequence)));
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    auto measured = [&] { return AllHaveData(buffers); };

    // A stop by the user ends the run at the current entry, without a message.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.WaitUntil(measured));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_EQ(target->opened, std::vector<std::string>{"rec1"});
    EXPECT_EQ(screen->Queue()->Sequence().GetIndex(), 0);
    EXPECT_FALSE(t.rig.Boxes().Saw(texts::Messages.AllRecordsProcessed));
    // Saved after each run.
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());

    // The run ends by itself: the next entry measures at once.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.WaitUntil(measured));
    screen->Engine()->Stop(false, true);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return target->opened.size() == 2 && screen->IsMeasuring(); }));
    EXPECT_EQ(target->opened.back(), "rec2");
    EXPECT_FALSE(t.rig.Boxes().Saw(texts::Messages.AllRecordsProcessed));
    // The last one: the message once, the queue back at its first entry.
    ASSERT_TRUE(t.rig.WaitUntil(measured));
    screen->Engine()->Stop(false, true);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    t.rig.Pump();
    const auto& seen = t.rig.Boxes().seen;
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const apptest::SeenBox& b) { return b.caption == texts::Messages.AllRecordsProcessed; }),
              1);
    EXPECT_EQ(screen->Queue()->Sequence().GetIndex(), 0);
    // The stop by the user opened nothing again.
    EXPECT_EQ(target->opened, (std::vector<std::string>{"rec1", "rec2", "rec1"}));
}

// ---- the demo road of the README ----

// The folder that scripts/run demo prepares: the demo source, the analyser
// opened on the default project; START shows the spectrum, Save Data stores it.
TEST(AnalyserScreen, DemoSignalRoad) {
    AppRig rig(AppRig::DemoSettings("demo.txt", "open=analyzer/Demo\r\n"), [] {
        AppRig::WriteDemo("demo.txt", "1000 250 1\n");
        EXPECT_EQ(SignalAnalysis::CreateSpectrumPlaceProject(AppPaths::AnalyserDir(), "Demo"), 0);
    });
    ASSERT_TRUE(rig.Open());
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(rig.WaitUntil([&] { return AllHaveData(buffers); }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    {
        k2200::DataBuffer& spec = *buffers[0];
        std::lock_guard<std::recursive_mutex> guard(spec.Mutex());
        ASSERT_GT(spec.valueCount, 10);
        const int top = int(std::max_element(spec.values, spec.values + spec.valueCount) - spec.values);
        EXPECT_NEAR(top * spec.GetLineSpacing(), 250.0, 2 * spec.GetLineSpacing());
    }
    rig.Snapshot("analyser_demo.png");
    {
        // The 250 Hz line reaches 10 g on the screen, under the cursor that
        // stands on it: the curve's colour in the line's column from the
        // 10 g row down to the zero line.
        auto* graph = dynamic_cast<k2200::CGraphSpectrum*>(screen->GraphWindow()->ShownGraphs().at(0));
        ASSERT_NE(graph, nullptr);
        ASSERT_FALSE(graph->CurvePens().empty());
        const auto& area = graph->AmplitudeArea();
        const plat::Point origin = graph->ClientToScreen(plat::Point{0, 0});
        k2200::DataBuffer& spec = *buffers[0];
        int peak = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(spec.Mutex());
            peak = int(std::max_element(spec.values, spec.values + spec.valueCount) - spec.values);
            EXPECT_EQ(spec.Window().cursor, peak);
        }
        const int x = origin.x + area.axisX.BasePixelMap().ApplyToPixel(peak);
        const int tenG = origin.y + area.axisY.BasePixelMap().ApplyToPixel(10.0);
        const int zero = origin.y + area.axisY.BasePixelMap().ApplyToPixel(0.0);
        ASSERT_GT(zero - tenG, 100);
        const plat::Bitmap& frame = rig.Frame();
        const plat::Color curve = graph->CurvePens().front()->color & 0xFFFFFF;
        int top = zero;
        for (int y = zero; y > tenG - 10; --y)
            if ((frame.GetPixel(x, y) & 0xFFFFFF) == curve) top = y;
        EXPECT_LE(std::abs(top - tenG), 1) << "the line's top at row " << top << ", 10 g at row " << tenG;
    }
    std::string text;
    screen->OnMenu1Command(0, 29, text);
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
    const std::string project = screen->GetAnalyzer().GetProjectPath();
    for (k2200::DataBuffer* b : buffers) {
        std::unique_ptr<k2200::DataBuffer> fresh = k2200::create_buffer_for_item(&b->Item(), nullptr);
        ASSERT_TRUE(fresh->Open(k2200::data_dir(project), project));
        EXPECT_EQ(fresh->Index().Count(), 1u);
    }
}

// An item file cut short opens from its backup; without a backup the user
// is told why the project does not open.
TEST(AnalyserScreen, CutItemFileOpensFromItsBackupOrSaysWhy) {
    for (const bool withBackup : {true, false}) {
        AppRig rig(AppRig::DemoSettings("demo.txt"), [&] {
            AppRig::WriteDemo("demo.txt", "1000 250 1\n");
            const std::string dir = AppPaths::AnalyserDir();
            EXPECT_EQ(SignalAnalysis::CreateSpectrumPlaceProject(dir, "Demo"), 0);
            k2200::ProjectAnalyser project;
            ASSERT_EQ(project.Load(dir, "Demo", false), k2200::RC_OK);
            ASSERT_EQ(project.Save(), k2200::RC_OK);
            const std::string script = project.ScriptPath();
            if (!withBackup) std::filesystem::remove(script + ".backup");
            std::filesystem::resize_file(script, 100);
        });
        ASSERT_TRUE(rig.Open());
        rig.Boxes();
        rig.OpenModule(1, "Demo");
        auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(screen, nullptr);
        if (withBackup) {
            EXPECT_TRUE(screen->GetAnalyzer().IsProjectOpen());
            EXPECT_NE(screen->GraphWindow(), nullptr);
            EXPECT_TRUE(rig.Boxes().seen.empty());
        } else {
            EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
            ASSERT_EQ(rig.Boxes().seen.size(), 1u);
            EXPECT_EQ(rig.Boxes().seen[0].caption, texts::Messages.CannotOpen + " (Demo)");
            EXPECT_NE(rig.Boxes().seen[0].text.find(texts::InterfaceError.CorruptedData), std::string::npos)
                << rig.Boxes().seen[0].text;
        }
    }
}

// A route run tells what its readings' status says, then saves them.
TEST(AnalyserScreen, RouteReportsOverloadAndSaves) {
    ScreenModulAnalyser::DoNotAskAgain() = false;
    // Far beyond the input's range.
    AppRig rig(AppRig::DemoSettings("loud.txt"), [] {
        AppRig::WriteDemo("loud.txt", "1000 250 200\n");
        EXPECT_EQ(SignalAnalysis::CreateSpectrumPlaceProject(AppPaths::RouteDir(), "Loud"), 0);
    });
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(2, "Loud");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    rig.Boxes();
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(rig.WaitUntil([&] { return AllHaveData(buffers); }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    ASSERT_TRUE(rig.Boxes().Saw(texts::Error.Overload));
    for (const apptest::SeenBox& b : rig.Boxes().seen) {
        if (b.caption == texts::Error.Overload) {
            EXPECT_EQ(b.mask, msgbits::kOk | msgbits::kCancel);
        }
    }
    EXPECT_FALSE(rig.Boxes().Saw(texts::Error.Stream));
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
}

// ---- closing ----

TEST(AnalyserScreen, ClosingAsksAboutUnsavedReadingsOnlyWhenNotForced) {
    struct Case {
        bool force;
        bool asked;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.force);
        ToneRig t;
        ScreenModulAnalyser* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 1, screen));
        ASSERT_TRUE(screen->GetAnalyzer().HasPendingReadings());
        t.rig.Boxes().seen.clear();
        t.rig.Boxes().planned = {msgbits::kNo};
        screen->Close(c.force);
        EXPECT_EQ(t.rig.Boxes().Saw(texts::Messages.SaveData), c.asked);
        // With Cancel (it saves, see below): the framework's close cannot be refused.
        if (c.asked) {
            EXPECT_EQ(t.rig.Boxes().seen[0].mask & msgbits::kCancel, 0);
            EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kYes | msgbits::kNo | msgbits::kCancelOnF2);
        }
        EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
        EXPECT_EQ(screen->GraphWindow(), nullptr);
        EXPECT_TRUE(t.rig.log.Contains("ScreenModulAnalyser::CloseProject end (Pump)"));
    }
    // Escape in the question of that close: Cancel, and the close goes on
    // with the readings saved.
    {
        ToneRig t;
        ScreenModulAnalyser* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 1, screen));
        const std::string project = screen->GetAnalyzer().GetProjectPath();
        std::vector<std::unique_ptr<k2200::DataBuffer>> fresh;
        for (k2200::DataBuffer* b : screen->GetAnalyzer().GetBuffers())
            fresh.push_back(k2200::create_buffer_for_item(&b->Item(), nullptr));
        t.rig.Boxes().seen.clear();
        t.rig.Boxes().keys = {plat::VK_ESCAPE};
        screen->Close(false);
        EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.SaveData));
        EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
        for (const auto& b : fresh) {
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->Open(k2200::data_dir(project), project));
            EXPECT_EQ(b->Index().Count(), 1u) << b->Item().GetName();
        }
    }
    // Nothing open: no log line, still true.
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, {});
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->CloseProject(false, true, false));
    EXPECT_FALSE(t.rig.log.Contains("CloseProject begin"));
}

// Escape in "Save data?" is its Cancel, in both looks: START with a reading
// not saved yet does not start, and leaving the set with Escape twice (once
// to leave, once in the question) keeps the set open with its reading.
TEST(AnalyserScreen, EscapeAtTheSaveQuestionKeepsThePendingReading) {
    for (const bool classic : {true, false}) {
        SCOPED_TRACE(classic ? "classic look" : "default look");
        ToneRig t(classic ? "" : "facelift=2\r\n");
        ScreenModulAnalyser* screen = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 1, screen));
        ASSERT_EQ(HardwareKeyMode, !classic);
        Analyzer& analyzer = screen->GetAnalyzer();
        ASSERT_TRUE(analyzer.HasPendingReadings());
        const std::string project = analyzer.GetProjectPath();
        std::vector<plat::FileTime> stamps;
        for (k2200::DataBuffer* b : analyzer.GetBuffers()) stamps.push_back(b->CurrentHeader().timeStamp);
        auto readingKept = [&] {
            std::vector<plat::FileTime> now;
            for (k2200::DataBuffer* b : analyzer.GetBuffers()) now.push_back(b->CurrentHeader().timeStamp);
            return analyzer.HasPendingReadings() && now == stamps;
        };
        struct Step {
            int key;  // pressed on the screen; Escape follows in the question
            const char* what;
        };
        for (const Step step : {Step{plat::VK_RETURN, "START"}, Step{plat::VK_ESCAPE, "leaving"},
                                Step{plat::VK_ESCAPE, "leaving again"}}) {
            SCOPED_TRACE(step.what);
            t.rig.Boxes().seen.clear();
            t.rig.Boxes().keys = {plat::VK_ESCAPE};
            t.rig.Key(step.key);
            ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
            EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.SaveData);
            EXPECT_FALSE(screen->IsMeasuring());
            EXPECT_TRUE(analyzer.IsProjectOpen());
            EXPECT_NE(screen->GraphWindow(), nullptr);
            EXPECT_TRUE(readingKept());
        }
        // Nothing went to the data files either.
        for (k2200::DataBuffer* b : analyzer.GetBuffers()) {
            std::unique_ptr<k2200::DataBuffer> stored = k2200::create_buffer_for_item(&b->Item(), nullptr);
            ASSERT_NE(stored, nullptr);
            if (stored->Open(k2200::data_dir(project), project)) EXPECT_EQ(stored->Index().Count(), 0u);
        }
    }
}

// Holds the "Save data?" box open as a user who has gone would: the session
// ends meanwhile. A box still open many ticks later is answered (and counted)
// so that a program that waits for it cannot hang the test.
class SessionEndAtTheBox : public apptest::ModalWatcher<CMsgDlg> {
public:
    explicit SessionEndAtTheBox(plat::Window& mainDialog) : main_(mainDialog) {}
    int ticksOpen = 0;
    bool answeredHere = false;

protected:
    void OnModal(CMsgDlg& box) override {
        if (box.TitleStatic().GetWindowText() != texts::Messages.SaveData) return;
        if (ticksOpen++ == 0) main_.PostMessage(plat::WM_ENDSESSION, 1, 0);
        if (ticksOpen > 200) {
            answeredHere = true;
            box.EndModalLoop(msgbits::kCancel);
        }
    }

private:
    plat::Window& main_;
};

TEST(AnalyserScreen, SessionEndAtTheSaveQuestionEndsUnansweredAndKeepsTheReadings) {
    ToneRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    RunOnce(t, *screen);
    Analyzer& analyzer = screen->GetAnalyzer();
    ASSERT_TRUE(analyzer.HasPendingReadings());
    const std::string project = analyzer.GetProjectPath();
    std::vector<std::unique_ptr<k2200::DataBuffer>> fresh;
    for (k2200::DataBuffer* b : analyzer.GetBuffers()) fresh.push_back(k2200::create_buffer_for_item(&b->Item(), nullptr));

    CMsgDlg::SetSafeAnswers(false);
    SessionEndAtTheBox watcher(*t.rig.dialog);
    watcher.Start();
    t.rig.Key(0x78);  // leaving the project asks about the readings
    t.rig.PumpUntil([&] { return t.rig.dialog->CleanedUp(); });
    watcher.Destroy();
    EXPECT_GT(watcher.ticksOpen, 0) << "the question was asked";
    EXPECT_FALSE(watcher.answeredHere) << "the box waited for a person";
    EXPECT_TRUE(t.rig.dialog->CleanedUp());
    EXPECT_EQ(t.rig.dialog->ModuleScreen(), nullptr);
    // The readings went into the project's data files.
    for (const auto& b : fresh) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Open(k2200::data_dir(project), project));
        EXPECT_EQ(b->Index().Count(), 1u) << b->Item().GetName();
    }
}

// Looks on a short timer for the busy window over the main window and keeps
// the frame while it shows.
class NoticeWatcher : public plat::Window {
public:
    std::string seenText;
    plat::Rect seenRect;
    int inked = 0;
    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(1, 5);
    }

protected:
    void OnTimer(std::uintptr_t) override {
        plat::Window* main = utils::GetMainWindow();
        CNotifyWnd* notice = main ? Find(*main) : nullptr;
        if (!notice || !notice->IsWindowVisible()) return;
        plat::Desktop* desktop = plat::Desktop::Current();
        desktop->Compose();
        seenText = notice->Text();
        seenRect = notice->GetWindowRect();
        const plat::Bitmap& frame = desktop->ScreenFrame();
        const plat::Color face = frame.GetPixel(seenRect.left + 3, seenRect.top + 3);
        inked = 0;
        for (int y = seenRect.top + 3; y < seenRect.bottom - 3; ++y)
            for (int x = seenRect.left + 3; x < seenRect.right - 3; ++x) inked += frame.GetPixel(x, y) != face;
    }

private:
    static CNotifyWnd* Find(plat::Window& w) {
        for (plat::Window* child : w.Children()) {
            if (auto* n = dynamic_cast<CNotifyWnd*>(child)) return n;
            if (CNotifyWnd* inner = Find(*child)) return inner;
        }
        return nullptr;
    }
};

TEST(AnalyserScreen, SaveDataShowsItsNoticeOnTheScreen) {
    ToneRig t;
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 1, screen));
    ASSERT_TRUE(screen->GetAnalyzer().HasPendingReadings());
    NoticeWatcher watcher;
    watcher.Start();
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 29));
    watcher.Destroy();
    EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
    EXPECT_EQ(watcher.seenText, texts::Messages.Saving);
    EXPECT_GT(watcher.inked, 20) << "the notice's text on the screen";
    EXPECT_FALSE(t.rig.Boxes().Saw(k2200::InterfaceErrorToText(24)));

    // A save that fails (a file stands where the data folder goes) says so.
    RunOnce(t, *screen);
    ASSERT_TRUE(screen->GetAnalyzer().HasPendingReadings());
    const std::filesystem::path data = std::filesystem::path(screen->GetAnalyzer().GetProjectPath()) / "data";
    std::filesystem::remove_all(data);
    testsupport::WriteFile(data.string(), "");
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, 0x74, 29));
    EXPECT_TRUE(t.rig.Boxes().Saw(k2200::InterfaceErrorToText(24)));
    EXPECT_TRUE(screen->GetAnalyzer().HasPendingReadings());
}

// An empty set list is no dead end: soft button 5 opens the menu whose "New"
// makes the first set, which the list then shows.
// The octave module opened on the program's start, its set list empty.
void OpenOctave(AppRig& rig, ScreenModulAnalyser*& screen) {
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(9);
    screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
}

TEST(AnalyserScreen, EmptyOctaveListOffersANewSet) {
    AppRig rig;
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOctave(rig, screen));
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCount(), 0u);
    rig.Snapshot("octave_empty.png");
    EXPECT_TRUE(AppRig::Enabled(5)) << AppRig::Caption(5);
    EXPECT_FALSE(AppRig::Caption(5).empty());
    rig.prompt.typed = {std::string("Sound01")};
    ASSERT_TRUE(rig.ChooseMenuEntry(*screen, 0x74, 1));
    rig.Snapshot("octave_new.png");
    EXPECT_TRUE(std::filesystem::is_directory(AppPaths::OctaveDir() + "/Sound01"));
}


// Accepts each measurement dialog as it comes, by its Left key.
class MeasDialogAccepter : public apptest::ModalWatcher<ModalParamDlg> {
public:
    int accepted = 0;

protected:
    void OnModal(ModalParamDlg&) override {
        ++accepted;
        plat::Desktop::Current()->InjectKey(plat::VK_LEFT, true);
        plat::Desktop::Current()->InjectKey(plat::VK_LEFT, false);
    }
};

// A set made by Set > New has no measurement: the Meas menu's "New" gives it
// its octave spectrum, which then measures the tone in its band.
TEST(AnalyserScreen, NewOctaveSetGetsItsOctaveSpectrumFromTheMeasMenu) {
    ToneRig t;
    t.rig.OpenModule(9);
    auto* screen = t.rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::string("Sound01")};
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F5, 1));
    ASSERT_NE(screen->List1(), nullptr);
    ASSERT_TRUE(screen->List1()->SelectCellByTextOnly("Sound01"));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr) << t.rig.AllPanes();
    t.rig.Snapshot("octave_set_empty.png");
    EXPECT_TRUE(screen->GetAnalyzer().GetBuffers().empty());
    MeasDialogAccepter accepter;
    accepter.Start();
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F7, 1));
    accepter.Destroy();
    EXPECT_EQ(accepter.accepted, 1);
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0]->CellParams().type, k2200::DataType::OctaveSpectrum);
    EXPECT_EQ(buffers[0]->Item().Cell().graph.yAxisKind(), k2200::AxeMetrics::Db) << "octave bands in decibels";
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return AllHaveData(buffers); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    t.rig.Snapshot("octave_set_measured.png");
    // Whole octaves from 16 Hz: the tone lies in the fifth band, 250 Hz.
    auto* octave = dynamic_cast<k2200::DataBufferOctave*>(buffers[0]);
    ASSERT_NE(octave, nullptr);
    std::lock_guard<std::recursive_mutex> guard(octave->Mutex());
    ASSERT_GT(octave->GetSignalLength(), 5u);
    const double* bands = octave->GetSignalData();
    const double* strongest = std::max_element(bands, bands + octave->GetSignalLength());
    EXPECT_EQ(strongest - bands, 4) << "16 x 2^4 = 256 Hz, the band of 250 Hz";
}


// Types a name with a slash into the real text entry, then looks at the
// dialog once the keys are in and confirms it.
class SlashedNameTyper : public apptest::ModalWatcher<CTextEditDlg> {
public:
    explicit SlashedNameTyper(AppRig& r) : rig(r) {}
    AppRig& rig;
    int passes = 0;
    std::string field, line;
    bool lineShown = false;

protected:
    void OnModal(CTextEditDlg& dialog) override {
        plat::Desktop& desktop = *plat::Desktop::Current();
        if (passes++ == 0) {
            for (char c : std::string("Sound/01")) desktop.InjectChar(static_cast<unsigned char>(c));
            return;
        }
        if (passes > 2) return;
        field = dialog.Edit().GetWindowText();
        for (plat::Window* child : dialog.Children())
            if (auto* text = dynamic_cast<MyStaticDisplay*>(child);
                text && text->GetText().rfind(texts::Messages.InvalidName, 0) == 0) {
                line = text->GetText();
                lineShown = text->IsWindowVisible();
            }
        rig.Snapshot("set_name_refused.png");
        desktop.InjectKey(plat::VK_RETURN, true);
        desktop.InjectKey(plat::VK_RETURN, false);
    }
};

// The slash of a set name typed on the keys is kept out, and the entry says so.
TEST(AnalyserScreen, ASlashTypedInASetNameIsSaidAndLeftOut) {
    AppRig rig;
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOctave(rig, screen));
    DialogUserPrompt real;
    utils::SetUserPrompt(&real);
    SlashedNameTyper typer(rig);
    typer.Start();
    ASSERT_TRUE(rig.ChooseMenuEntry(*screen, plat::VK_F5, 1));
    typer.Destroy();
    utils::SetUserPrompt(&rig.prompt);
    EXPECT_EQ(typer.field, "Sound01");
    EXPECT_TRUE(typer.lineShown);
    EXPECT_NE(typer.line.find('/'), std::string::npos) << typer.line;
    EXPECT_TRUE(std::filesystem::is_directory(AppPaths::OctaveDir() + "/Sound01"));
}


// Walks the global settings dialog by its keys to "Graph Grid", chooses
// "off" in its list and accepts with Left, one key a look. The choice list
// holds the focus while it is open.
class GridSwitcher : public apptest::ModalWatcher<CGlobalSettingsDialog> {
public:
    int step = 0;

protected:
    void OnModal(CGlobalSettingsDialog& dialog) override {
        shown = &dialog;
        if (step == 0) {
            if (dialog.GetCurCellId() == CGlobalSettingsDialog::kGrid) {
                Press(plat::VK_RIGHT);
                step = 1;
            } else {
                Press(plat::VK_DOWN);
            }
        } else if (step == 2) {
            Press(plat::VK_LEFT);
            step = 3;
        }
    }
    void OnTimer(std::uintptr_t id) override {
        if (step == 1 && shown && shown->Submenu() && shown->Submenu()->IsWindowVisible()) {
            Press(plat::VK_DOWN);  // "off", below "on"
            Press(plat::VK_RETURN);
            step = 2;
            return;
        }
        apptest::ModalWatcher<CGlobalSettingsDialog>::OnTimer(id);
    }

private:
    static void Press(int vk) {
        plat::Desktop::Current()->InjectKey(vk, true);
        plat::Desktop::Current()->InjectKey(vk, false);
    }
    CGlobalSettingsDialog* shown = nullptr;
};

// "Graph Grid" off in the global settings takes the grid off the open set's
// graphs at once, the set staying open, and is stored.
TEST(AnalyserScreen, GridSwitchedOffInTheGlobalSettingsLeavesTheOpenSetsGraphs) {
    ToneRig t({}, {{"time", k2200::DataType::Time}, {"spectrum", k2200::DataType::Spec},
                   {"overall", k2200::DataType::Wideband}});
    ScreenModulAnalyser* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenedAndRunOnce(t, 1, screen));
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ASSERT_TRUE(InstrumentGlobals::Global().graphGrid);
    const plat::Window& wnd = *screen->GraphWindow();
    const plat::Color grid = GuiResources::Global().colGrid;
    auto gridPixels = [&] {
        t.rig.PumpUntil([] { return false; }, 5);
        const plat::Bitmap& frame = t.rig.Frame();
        const plat::Rect r = wnd.ClientToScreen(wnd.GetClientRect());
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += (frame.GetPixel(x, y) & 0xFFFFFF) == (grid & 0xFFFFFF);
        return n;
    };
    const int before = gridPixels();
    t.rig.Snapshot("grid_on.png");
    ASSERT_GT(before, 200) << "the grid lines of three graphs";
    GridSwitcher switcher;
    switcher.Start();
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F8, 1));
    switcher.Destroy();
    EXPECT_EQ(switcher.step, 3);
    EXPECT_FALSE(InstrumentGlobals::Global().graphGrid);
    const int after = gridPixels();
    t.rig.Snapshot("grid_off.png");
    EXPECT_LT(after, before / 4) << "the grid goes while the set stays open";
    EXPECT_EQ(screen->GraphWindow(), &wnd) << "the same graph window, not reopened";
    // Stored in the settings.
    InstrumentGlobals::Global().graphGrid = true;
    EXPECT_FALSE(SettingsStore::Global().ReadBool("globals", "graph grid", true));
}

} // namespace
