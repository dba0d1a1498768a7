// The bump-test screen in the program's main dialog on a generator of
// decaying hits: the cells the settings build, the level step's largest
// value, the trigger level and its clamp, the bump step counting the hits
// left, the end of a run acting once, the two exports of the test as an
// analyser project (data disc and analyser folder), and the same subscreen hosted by the
// analyser screen on a bump-test place.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/analyser/ProjectList.h"
#include "app/analyser/Analyzer.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/BumpTestSubscreen.h"
#include "app/bumptest/ScreenModulBumpTest.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Disks.h"
#include "core/files/SafeFiles.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "ui/text/TitleTexts.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/panels/ListeningPanels.h"
#include "graphs/entry/SmartEntry.h"
#include "graphs/entry/SpeedEntry.h"
#include "graphs/window/GraphWnd.h"
#include "core/text/Format.h"
#include "settings/instrument/UnitNames.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"
#include "settings/store/InstrumentGlobals.h"
#include "platform/gui/Messages.h"
#include "settings/instrument/SourceSlot.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/MainWindowPost.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/ui/text/LanguageScope.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/text/UnitTexts.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

// Hits on AC 1: a decaying peak `ampl` (the channel's unit) every half second.
std::string ShocksJson(double ampl) {
    return "{\"AC1\": {\"type\":\"shocks\",\"ampl\":" + std::to_string(ampl) +
           ",\"freq\":2.0,\"tau\":0.02,\"inner freq\":200.0},\"AC2\": {\"type\":\"shocks\",\"ampl\":" + std::to_string(ampl / 2) +
           ",\"freq\":2.0,\"tau\":0.02,\"inner freq\":200.0}}";
}

// A rig whose source plays the hits; the settings dialog is answered by `accept`
// after `edit` changed the settings.
struct BumpRig {
    explicit BumpRig(const std::string& sections = {}, const std::string& generator = ShocksJson(2.0),
                     const std::string& globals = "[globals]\r\nfacelift=0\r\n",
                     const std::function<void()>& prepare = {})
        : rig(globals + "[SIGNAL SOURCE 0]\r\ntype=3\r\nname=shocks.json\r\n" + sections, [generator, prepare] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/shocks.json", generator);
              if (prepare) prepare();
          }) {
        ScreenModulBumpTest::Editor() = [this](k2200::BumpTestSettings& settings) {
            ++dialogs;
            if (edit) edit(settings);
            return accept;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~BumpRig() { ScreenModulBumpTest::Editor() = savedEditor; }
    ScreenModulBumpTest* Open() {
        rig.OpenModule(ScreenModulBumpTest::kModule);
        return rig.ModuleAs<ScreenModulBumpTest>();
    }
    // Opens the module with the settings dialog confirmed after `change`.
    ScreenModulBumpTest* OpenWith(std::function<void(k2200::BumpTestSettings&)> change) {
        accept = true;
        edit = std::move(change);
        return Open();
    }
    // The readings the engine stored into the level cells: the fewest of any
    // cell, each read under its buffer's lock.
    static int LevelReadings(BumpTestSubscreen* sub) {
        int fewest = std::numeric_limits<int>::max();
        for (k2200::DataBuffer* b : sub->LevelBuffers()) {
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            fewest = std::min(fewest, int(b->recordCount));
        }
        return fewest;
    }
    // Waits until the level run shows a largest value and every level cell
    // took that many readings more than `before` (eight to a second of the
    // hits' signal).
    bool WaitLevelReadings(BumpTestSubscreen* sub, int before, int readings) {
        return rig.WaitUntil([&] {
            return sub->Peak().largest > 0 && sub->Statistics().largest > 0 &&
                   LevelReadings(sub) >= before + readings;
        });
    }
    // The level run: START, readings until the largest value settles, STOP.
    bool RunLevelStep(ScreenModulBumpTest* screen) {
        BumpTestSubscreen* sub = screen->Subscreen();
        const int before = LevelReadings(sub);
        rig.Key(plat::VK_RETURN);
        if (!screen->IsMeasuring()) return false;
        // Two hits at least: a second and more of readings.
        if (!WaitLevelReadings(sub, before, 10)) return false;
        rig.Key(plat::VK_ESCAPE);
        return true;
    }
    int MeasStoppedLines() {
        const std::vector<std::string> lines = rig.log.Lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }));
    }

    ScreenModulBumpTest::SettingsEditor savedEditor = ScreenModulBumpTest::Editor();
    std::function<void(k2200::BumpTestSettings&)> edit;
    bool accept = false;
    int dialogs = 0;
    AppRig rig;
};

// folder/name is the test exported: a one-place project with the test's
// trigger settings, one named spectrum per cell with its reading stored, no
// marker left; the cells keep their readings pending.
void ExpectExportedTest(const std::string& folder, const std::string& name, ScreenModulBumpTest& screen) {
    const std::filesystem::path target = std::filesystem::path(folder) / name;
    EXPECT_FALSE(std::filesystem::exists(target / k2200::kErrorMarker));
    k2200::ProjectAnalyser project;
    ASSERT_EQ(project.Load(folder, name, true), 0);
    const std::vector<k2200::DataBuffer*> cells = screen.GetBuffers();
    ASSERT_EQ(project.GetItemCount(), cells.size() + 1);
    const k2200::k2200_item* place = project.GetRoot();
    EXPECT_EQ(place->Kind(), uint32_t(k2200::kItemMeasPlace));
    ASSERT_NE(place->Place().bumpTest, nullptr);
    EXPECT_EQ(*place->Place().bumpTest, k2200::BumpTestInRouteSettings(screen.Settings()));
    for (size_t i = 0; i < cells.size(); ++i) {
        std::lock_guard<std::recursive_mutex> hold(cells[i]->Mutex());
        const k2200::k2200_item* item = project.GetItemAt(static_cast<unsigned>(i + 1));
        EXPECT_EQ(item->id, cells[i]->ItemId());
        EXPECT_EQ(item->GetName(), ui::MeasTitleToText(cells[i]->CellParams(), true, true));
        EXPECT_GT(std::filesystem::file_size(k2200::data_file_name((target / "data").string(), item->id)), 0u);
        EXPECT_TRUE(cells[i]->notInFile);
    }
}

int SpectrumLines(const k2200::DataBuffer* b) {
    const auto* spec = std::get_if<k2200::SpecParams>(&b->CellParams().params);
    return spec ? int(spec->lines) : -1;
}

TEST(BumpTestScreen, ModuleOpensTheSettingsThenTheLevelStep) {
    BumpRig t;
    ScreenModulBumpTest* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    // Cancelling the first dialog still makes the subscreen with the stored settings.
    EXPECT_EQ(t.dialogs, 1);
    BumpTestSubscreen* sub = screen->Subscreen();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasuring);
    EXPECT_EQ(AppRig::Caption(7), texts::Buttons.NewTest);
    EXPECT_EQ(AppRig::Caption(6), texts::Menu.Sensors);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.MainScreen);
    EXPECT_FALSE(AppRig::Enabled(5));
    EXPECT_NE(AppRig::AllPanes().find(texts::Moduls.BumpTest), std::string::npos) << AppRig::AllPanes();
    EXPECT_NE(AppRig::AllPanes().find(texts::MenuSensors.Ac + " 1"), std::string::npos) << AppRig::AllPanes();
    // One level cell per channel of the test's cells, in volts.
    ASSERT_EQ(sub->LevelBuffers().size(), 1u);
    const k2200::Unit* unit = sub->LevelBuffers()[0]->GetUnit(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(*unit, k2200::kVolt);
}

TEST(BumpTestScreen, InstrumentKeysOfTheLargeDisplay) {
    BumpRig t({}, ShocksJson(2.0), "[globals]\r\nfacelift=2\r\n");
    ScreenModulBumpTest* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    KeyPanel& keys = KeyPanel::Global();
    // Level step: the subscreen's Enter and Esc, the screen's function keys.
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEsc));
    EXPECT_EQ(keys.GetKeyCaption(6), texts::MenuProject.Export);
    EXPECT_FALSE(keys.IsKeyIndexEnabled(6));
    EXPECT_EQ(keys.GetKeyCaption(8), texts::Buttons.NewTest);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(8));
    EXPECT_EQ(keys.GetKeyCaption(9), texts::MenuGlobals.MENU);
    // Measuring: only Esc (STOP) stays.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_FALSE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEsc));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(8));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(9));
    screen->Close(false);
}

// "Press Start for measuring" on the large display: F2 reads START in both
// steps, starts the run and reads STOP while it runs.
TEST(BumpTestScreen, TheStartTheMessageNamesIsAKeyOfTheLargeDisplay) {
    BumpRig t({}, ShocksJson(2.0), "[globals]\r\nfacelift=2\r\n");
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) { s.hits = 2; });
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    KeyPanel& keys = KeyPanel::Global();
    BumpTestSubscreen* sub = screen->Subscreen();
    ASSERT_NE(sub, nullptr);
    const auto startKey = [&](const std::string& caption) {
        return keys.GetKeyCaption(0) == caption && keys.IsKeyIndexEnabled(0);
    };
    // The level step.
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasuring);
    EXPECT_TRUE(startKey(texts::Buttons.Start)) << keys.GetKeyCaption(0);
    t.rig.Snapshot("bumptest_level_keys.png");
    const int before = BumpRig::LevelReadings(sub);
    t.rig.Key(plat::VK_F2);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_TRUE(startKey(texts::Buttons.Stop)) << keys.GetKeyCaption(0);
    ASSERT_TRUE(t.WaitLevelReadings(sub, before, 10));
    // STOP ends the level run; the bump step measures at once.
    t.rig.Key(plat::VK_F2);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->GraphWindow() != nullptr && screen->IsMeasuring(); }));
    EXPECT_TRUE(startKey(texts::Buttons.Stop)) << keys.GetKeyCaption(0);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The bump step done: START repeats it.
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasurementRepeating);
    EXPECT_TRUE(startKey(texts::Buttons.Start)) << keys.GetKeyCaption(0);
    t.rig.Snapshot("bumptest_bump_keys.png");
    // The graphs' layers: F3 the zoom layer; Enter measures from it, and the
    // end of the run brings layer 0 back with its START.
    ASSERT_TRUE(keys.IsKeyIndexEnabled(1)) << keys.GetKeyCaption(1);
    t.rig.Key(0x72);
    EXPECT_EQ(screen->KeyLayer(), 2);
    EXPECT_EQ(keys.PairLabel(0), texts::Graph.ZoomX);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_EQ(screen->KeyLayer(), 2);
    if (screen->IsMeasuring()) t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_EQ(screen->KeyLayer(), 0);
    EXPECT_TRUE(startKey(texts::Buttons.Start)) << keys.GetKeyCaption(0);
    EXPECT_EQ(keys.GetKeyCaption(9), texts::MenuGlobals.MENU);
    t.rig.Snapshot("bumptest_stopped_keys.png");
    screen->Close(false);
}

TEST(BumpTestScreen, CellsFollowTheSettingsAndTheLineCountRule) {
    struct Case {
        float fmax;
        uint32_t channels;
        int lines;
    } cases[] = {
        {400.0f, 1, 800}, {100.0f, 2, 200}, {1000.0f, 3, 1600}, {12.5f, 4, 25}, {12.0f, 1, 0}, {25600.0f, 2, 51200},
    };
    for (const Case& c : cases) {
        BumpRig t;
        ScreenModulBumpTest* screen = t.OpenWith([&](k2200::BumpTestSettings& s) {
            s.fmax = c.fmax;
            s.channelCount = c.channels;
            s.hits = 3;
        });
        ASSERT_NE(screen, nullptr);
        const std::vector<k2200::DataBuffer*> cells = screen->GetBuffers();
        ASSERT_EQ(cells.size(), c.channels) << c.fmax;
        for (uint32_t i = 0; i < c.channels; ++i) {
            const k2200::DataCellTypeParam& p = cells[i]->CellParams();
            EXPECT_EQ(p.type, k2200::DataType::Spec);
            EXPECT_EQ(SpectrumLines(cells[i]), c.lines) << c.fmax;
            const uint8_t* channel = p.GetChannel1();
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(*channel, i);
            const uint32_t* avg = p.GetAvgNum();
            ASSERT_NE(avg, nullptr);
            EXPECT_EQ(*avg, 3u);
        }
        // One level cell per channel; the channel line names them all.
        ASSERT_NE(screen->Subscreen(), nullptr);
        EXPECT_EQ(screen->Subscreen()->LevelBuffers().size(), c.channels);
        if (c.channels == 3) {
            EXPECT_NE(AppRig::AllPanes().find(texts::MenuSensors.Ac + " 1, 2, 3"), std::string::npos)
                << AppRig::AllPanes();
        }
    }
}

TEST(BumpTestScreen, ChangedSettingsAreStoredAndReadByTheNextScreen) {
    BumpRig t;
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) {
        s.fmax = 800.0f;
        s.channelCount = 2;
        s.hits = 6;
        s.triggerLevelPercent = 40;
    });
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetBuffers().size(), 2u);
    const std::vector<k2200::DataBuffer*> before = screen->GetBuffers();
    // Confirming without changes keeps the cells but restarts the level step.
    ASSERT_TRUE(screen->Subscreen()->EndLevelStepNoStart());
    EXPECT_FALSE(screen->Subscreen()->IsLevelStep());
    EXPECT_NE(screen->GraphWindow(), nullptr);
    EXPECT_FALSE(screen->Subscreen()->EndLevelStepNoStart());
    t.edit = nullptr;
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(t.dialogs, 2);
    EXPECT_EQ(screen->GetBuffers(), before);
    ASSERT_NE(screen->Subscreen(), nullptr);
    EXPECT_TRUE(screen->Subscreen()->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);

    // The next screen reads them back from the settings store.
    t.rig.OpenModule(0);
    t.accept = false;
    screen = t.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Settings().fmax, 800.0f);
    EXPECT_EQ(screen->Settings().channelCount, 2u);
    EXPECT_EQ(screen->Settings().hits, 6u);
    EXPECT_EQ(screen->Settings().triggerLevelPercent, 40u);
    EXPECT_EQ(screen->GetBuffers().size(), 2u);
}

TEST(BumpTestScreen, StartWithoutSubscreenDoesNothing) {
    BumpRig t;
    ScreenModulBumpTest screen;
    screen.StartMeas(false);
    EXPECT_FALSE(screen.IsMeasuring());
    EXPECT_EQ(screen.Subscreen(), nullptr);
}

TEST(BumpTestScreen, LevelStepThenBumpStepCountingTheHitsLeft) {
    BumpRig t;
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) {
        s.hits = 3;
        s.fmax = 400.0f;
    });
    ASSERT_NE(screen, nullptr);
    BumpTestSubscreen* sub = screen->Subscreen();
    ASSERT_NE(sub, nullptr);

    const int before = BumpRig::LevelReadings(sub);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_EQ(sub->Message(), texts::BumpTest.MakeHits);
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    for (int b : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
    // Three hits at least: a second and a half of readings.
    ASSERT_TRUE(t.WaitLevelReadings(sub, before, 12));
    const std::string levelPng = t.rig.Snapshot("bumptest_level.png");
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->GraphWindow() != nullptr; }));
    // The level run gave the largest peak of AC 1, the trigger sits at 25 % of it.
    const double largest = sub->Peak().largest;
    // The generator's samples are millivolts: a 2 mV peak, sampled near its crest.
    EXPECT_NEAR(largest, 0.002, 0.0002);
    EXPECT_NEAR(sub->Statistics().largest, largest, 1e-6 * largest);
    EXPECT_EQ(sub->Peak().channel, 0);
    EXPECT_FALSE(sub->IsLevelStep());
    ASSERT_TRUE(screen->IsMeasuring());
    k2200::PlaceOptions* active = Instrument::Global().GetActiveSettings(0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(meas_settings::Trig(*active), 3);
    // The generator writes millivolts: the 2 mV peak is 0.02 g on the 100 mV/g
    // sensor, and the trigger compares the samples in g with 25 % of it.
    EXPECT_NEAR(meas_settings::ThresholdLevel(*active), 0.25 * largest * 1000.0 / 100.0, 1e-6);
    EXPECT_NEAR(meas_settings::ThresholdLevel(*active), 0.005, 0.0005);
    EXPECT_EQ(meas_settings::ThresholdChannel(*active), 0);

    // The hits left, as the message counts them down.
    std::vector<std::string> messages;
    ASSERT_TRUE(t.rig.WaitUntil(
        [&] {
            if (messages.empty() || messages.back() != sub->Message()) messages.push_back(sub->Message());
            return !screen->IsMeasuring();
        }));
    const std::vector<std::string> expected = {"Make 3 hits", "Make 2 hits", "Make 1 hits"};
    for (const std::string& e : expected)
        EXPECT_NE(std::find(messages.begin(), messages.end(), e), messages.end()) << e;
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasurementRepeating);
    k2200::DataBuffer* cell = screen->GetBuffers().at(0);
    {
        std::lock_guard<std::recursive_mutex> hold(cell->Mutex());
        EXPECT_TRUE(cell->hasData);
        EXPECT_EQ(cell->CurrentHeader().avgCount, 3u);
    }
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(5));
    // Two runs, each ended once, however often the end is reported.
    EXPECT_EQ(t.MeasStoppedLines(), 2);
    screen->OnMeasStopped();
    t.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    t.rig.Pump();
    EXPECT_EQ(t.MeasStoppedLines(), 2);
    EXPECT_FALSE(screen->IsMeasuring());
    t.rig.Snapshot("bumptest_bump.png");
    EXPECT_TRUE(std::filesystem::exists(levelPng));

    // Menu 1: the two exports write the test as a new analyser project.
    t.rig.Key(plat::VK_F5);
    MyListBox* menu = screen->MenuBox();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCount(), 2u);
    EXPECT_EQ(menu->GetCellText(0), texts::MenuAnalyzer.ExportToAnalyzer);
    EXPECT_EQ(menu->GetCellText(1), utils::ToNextGenerationName(texts::MenuMeas.ExportToQR7_DISC));
    EXPECT_EQ(menu->GetCellText(1).find("QR7"), std::string::npos);
    const std::filesystem::path disc = std::filesystem::path(AppPaths::DataDir()).parent_path() / "disc";
    std::filesystem::create_directories(disc);
    k2200::set_instrument_disc_folder(disc.string());
    t.rig.prompt.typed = {std::string("Hits")};
    t.rig.Key(plat::VK_DOWN);
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->MenuBox(), nullptr);
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.BumpTest + "01");
    const std::string onDisc = (disc / "QR7analyser").string();
    ExpectExportedTest(onDisc, "Hits", *screen);
    k2200::set_instrument_disc_folder({});

    // Into the analyser's folder: a taken name is refused and asked again.
    t.rig.Boxes();
    std::filesystem::create_directories(AppPaths::AnalyserDir() + "/Taken");
    t.rig.prompt.typed = {std::string("Taken"), std::string("Hits")};
    t.rig.prompt.proposed.clear();
    ASSERT_TRUE(t.rig.ChooseMenuEntry(*screen, plat::VK_F5, 14));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 2u);
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.BumpTest + "01");
    ASSERT_TRUE(t.rig.Boxes().Saw(k2200::InterfaceErrorToText(k2200::RC_EXISTS)));
    ExpectExportedTest(AppPaths::AnalyserDir(), "Hits", *screen);
    // The exported project opens in the analyser with the test's spectra.
    k2200::ProjectAnalyser project;
    ASSERT_EQ(project.Load(AppPaths::AnalyserDir(), "Hits", true), 0);
    EXPECT_TRUE(project.HasData(1, false));
    t.rig.Snapshot("bumptest_exported.png");
}

TEST(BumpTestScreen, ARefusedStartShowsTheErrorAndLeavesTheLevelStepIdle) {
    BumpRig t;
    // A channel the instrument does not have.
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) { s.channels[0] = 7; });
    ASSERT_NE(screen, nullptr);
    apptest::BoxAnswerer& boxes = t.rig.Boxes();
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return boxes.Saw(texts::Messages.Error) && !screen->IsMeasuring(); }));
    EXPECT_EQ(screen->Engine(), nullptr);
    ASSERT_NE(screen->Subscreen(), nullptr);
    EXPECT_TRUE(screen->Subscreen()->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    EXPECT_EQ(t.MeasStoppedLines(), 1);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
}

TEST(BumpTestScreen, TriggerLevelIsHeldInsideTenToNinetyAtTheStart) {
    struct Case {
        uint32_t stored, used;
    } cases[] = {{5, 10}, {95, 90}, {50, 50}, {10, 10}, {90, 90}};
    for (const Case& c : cases) {
        BumpRig t("[BUMP TEST]\r\ntrigger level=" + std::to_string(c.stored) + "\r\n");
        ScreenModulBumpTest* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Settings().triggerLevelPercent, c.stored);
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring());
        EXPECT_EQ(screen->Settings().triggerLevelPercent, c.used);
        // The subscreen made before keeps its copy.
        EXPECT_EQ(screen->Subscreen()->TriggerSettings().triggerLevelPercent, c.stored);
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring() || screen->GraphWindow(); }));
        screen->Close(false);
    }
}

TEST(BumpTestScreen, LevelRunWithoutAValidPeakStaysInTheLevelStep) {
    BumpRig t({}, "{\"AC1\": {\"type\":\"dc\",\"value\":0.0}}");
    ScreenModulBumpTest* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    BumpTestSubscreen* sub = screen->Subscreen();
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(sub->LevelBuffers().at(0)); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_TRUE(sub->IsLevelStep());
    EXPECT_NE(sub->ValuesPanel(), nullptr);
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    EXPECT_EQ(sub->Peak().largest, 0.0);
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasuring);
    EXPECT_EQ(t.MeasStoppedLines(), 1);
}

TEST(BumpTestScreen, TheLargerChannelGivesTheTriggerChannel) {
    // AC 2 hits twice as hard as AC 1.
    BumpRig t({}, "{\"AC1\": {\"type\":\"shocks\",\"ampl\":1.0,\"freq\":2.0,\"tau\":0.02,\"inner freq\":200.0},"
                  "\"AC2\": {\"type\":\"shocks\",\"ampl\":2.0,\"freq\":2.0,\"tau\":0.02,\"inner freq\":150.0}}");
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) { s.channelCount = 2; });
    ASSERT_NE(screen, nullptr);
    BumpTestSubscreen* sub = screen->Subscreen();
    ASSERT_EQ(sub->LevelBuffers().size(), 2u);
    ASSERT_TRUE(t.RunLevelStep(screen));
    ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->GraphWindow() != nullptr; }));
    EXPECT_EQ(sub->Peak().channel, 1);
    EXPECT_NEAR(sub->Peak().largest, 0.002, 0.0002);
    EXPECT_EQ(screen->GraphWindow()->ShownGraphs().size(), 2u);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // Stopping the triggered run keeps the bump step: START repeats it.
    EXPECT_FALSE(sub->IsLevelStep());
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
}

// The meter's needle drawn towards `position` in the composed frame: pixels
// of its colour beside two points near its tip.
bool NeedleDrawnAt(AppRig& rig, CGraphValues& panel, double position) {
    const PeakMeter& m = panel.Meter(0);
    const plat::Size face = panel.FaceSize();
    const plat::Point pivot{m.x + face.cx / 2, m.y + face.cy + 9};
    const plat::Point end = PeakMeter::NeedleEnd(position, pivot.x, pivot.y, face.cy);
    const plat::Bitmap& frame = rig.Frame();
    const plat::Color needle = GuiResources::Global().penLook28.color & 0xFFFFFF;
    for (double along : {0.8, 0.9}) {
        const plat::Point p = panel.ClientToScreen(plat::Point{pivot.x + int(std::lround((end.x - pivot.x) * along)),
                                                               pivot.y + int(std::lround((end.y - pivot.y) * along))});
        bool found = false;
        for (int y = p.y - 1; y <= p.y + 1; ++y)
            for (int x = p.x - 1; x <= p.x + 1; ++x) found = found || (frame.GetPixel(x, y) & 0xFFFFFF) == needle;
        if (!found) return false;
    }
    return true;
}

// An input driven beyond its range: the line under the peak meter names the
// overloaded channel as the title line names the channels, and the level
// step stays (no valid level).
TEST(BumpTestScreen, AnOverloadNamesTheOverloadedChannel) {
    // 20 V peaks: far beyond the input's range; 1 mV stays well inside it.
    const auto sine = [](double mv) {
        return "{\"type\":\"sine\",\"ampl\":" + std::to_string(mv) + ",\"freq\":120.0}";
    };
    struct Case {
        std::string generator;
        uint32_t channels;
        std::string title, status;
        // Every channel overloaded: no valid level.
        bool noLevel;
    } cases[] = {
        {"{\"AC1\": " + sine(20000.0) + "}", 1, texts::MenuSensors.Ac + " 1", texts::Error.Overload + " 1", true},
        {"{\"AC1\": " + sine(1.0) + ", \"AC2\": " + sine(20000.0) + "}", 2, texts::MenuSensors.Ac + " 1, 2",
         texts::Error.Overload + " 2", false},
        {"{\"AC1\": " + sine(20000.0) + ", \"AC2\": " + sine(20000.0) + "}", 2, texts::MenuSensors.Ac + " 1, 2",
         texts::Error.Overload + " 1, 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        BumpRig t({}, c.generator);
        ScreenModulBumpTest* screen = t.OpenWith([&](k2200::BumpTestSettings& s) { s.channelCount = c.channels; });
        ASSERT_NE(screen, nullptr);
        BumpTestSubscreen* sub = screen->Subscreen();
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->ValuesPanel(), nullptr);
        EXPECT_NE(AppRig::AllPanes().find(c.title), std::string::npos) << AppRig::AllPanes();
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring());
        // The meter shows what the level readings say, tick by tick.
        ASSERT_TRUE(t.rig.WaitUntil([&] {
            return sub->ValuesPanel()->MeterCount() == 1 && sub->ValuesPanel()->Meter(0).StatusText() == c.status;
        })) << sub->ValuesPanel()->Meter(0).StatusText();
        // The overloaded level lies beyond the input's range: the needle
        // stands at the top of the scale, not at its rest.
        CGraphValues* panel = sub->ValuesPanel();
        ASSERT_TRUE(t.rig.WaitUntil([&] { return panel->Meter(0).needle == PeakMeter::kTop; }))
            << panel->Meter(0).needle;
        if (c.channels == 1) t.rig.Snapshot("bumptest_overload.png");
        EXPECT_TRUE(NeedleDrawnAt(t.rig, *panel, PeakMeter::kTop));
        EXPECT_FALSE(NeedleDrawnAt(t.rig, *panel, PeakMeter::kRest));
        // Under the meter the largest valid level with the level cells' unit;
        // none valid: the no-value mark, not a level of 0.
        const k2200::Unit* unit = sub->LevelBuffers().front()->GetUnit(0);
        ASSERT_NE(unit, nullptr);
        const std::string unitText = " " + unit->ToText();
        ASSERT_GT(unitText.size(), 1u);
        if (c.noLevel) {
            EXPECT_EQ(panel->title, std::string(ui::InvalidValueText) + unitText);
        } else {
            ASSERT_GT(panel->title.size(), unitText.size()) << panel->title;
            EXPECT_EQ(panel->title.substr(panel->title.size() - unitText.size()), unitText) << panel->title;
            const std::string value = panel->title.substr(0, panel->title.size() - unitText.size());
            EXPECT_NE(value, std::string(ui::InvalidValueText));
            EXPECT_NE(value, "0");
        }
        t.rig.Key(plat::VK_ESCAPE);
        if (!c.noLevel) {
            // The quiet channel gave the level: the bump step follows.
            ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->GraphWindow() != nullptr; }));
            screen->Close(false);
            continue;
        }
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        // An overloaded level is no level: the level step stays, still naming the channel.
        EXPECT_TRUE(sub->IsLevelStep());
        EXPECT_EQ(screen->GraphWindow(), nullptr);
        ASSERT_NE(sub->ValuesPanel(), nullptr);
        EXPECT_EQ(sub->ValuesPanel()->Meter(0).StatusText(), c.status);
    }
}

// The analyser's speed entry answered from typed texts.
class TypedSpeed : public smart::EntryDialogs {
public:
    TypedSpeed() { previous_ = smart::SetDialogs(this); }
    ~TypedSpeed() override { smart::SetDialogs(previous_); }
    std::optional<std::string> TypeText(const std::string&, const std::string&, int, int,
                                        const std::string&) override {
        if (typed.empty()) return std::nullopt;
        std::string t = typed.front();
        typed.pop_front();
        return t;
    }
    void ShowError(const std::string&, const std::string&) override {}
    std::optional<int> Select(const std::string&, const std::vector<std::string>&, int) override { return std::nullopt; }
    std::deque<std::string> typed;

private:
    smart::EntryDialogs* previous_ = nullptr;
};

// A speed typed in the analyser is that module's: the bump test opened
// afterwards measures with its own source's speed, the tacho's 20 Hz when
// the tacho is the speed source, none ("-Hz") without a speed source.
TEST(BumpTestScreen, ASpeedTypedInAnotherModuleStaysThere) {
    constexpr double kTachoHz = 20.0, kTypedHz = 48.0;
    const std::string generator =
        "{\"AC1\": {\"type\":\"shocks\",\"ampl\":2.0,\"freq\":2.0,\"tau\":0.02,\"inner freq\":200.0},"
        "\"TACHO\": {\"type\":\"square\",\"ampl\":5000.0,\"freq\":" + std::to_string(kTachoHz) + "}}";
    for (const bool tacho : {false, true}) {
        SCOPED_TRACE(tacho ? "the tacho as speed source" : "no speed source");
        BumpRig t(tacho ? "[meas settings]\r\nspeed source=7\r\n" : "", generator, "[globals]\r\nfacelift=0\r\n", [] {
            EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Pump", apptest::SpectrumAndOverall()), 0);
        });
        t.rig.Boxes();
        // The analyser: menu 1's "Enter speed" with 48 Hz typed in the
        // dialog's unit, a reading with it, the run stopped.
        t.rig.OpenModule(1, "Pump");
        auto* analyser = t.rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(analyser, nullptr);
        ASSERT_NE(analyser->GraphWindow(), nullptr);
        TypedSpeed typed;
        const k2200::Unit unit = RunningSpeedEntry::DialogUnit(true, false);
        typed.typed.push_back(k2200::format("%.6g", k2200::ValueWithUnit(kTypedHz, k2200::kHz).ConvertTo(unit).Value()));
        ASSERT_TRUE(t.rig.ChooseMenuEntry(*analyser, plat::VK_F5, 33));
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(analyser->IsMeasuring()) << AppRig::AllPanes();
        k2200::DataBuffer* spectrum = analyser->GetAnalyzer().GetBuffers().at(0);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(spectrum); }));
        {
            std::lock_guard<std::recursive_mutex> hold(spectrum->Mutex());
            EXPECT_NEAR(spectrum->CurrentHeader().speed, tacho ? kTachoHz : kTypedHz, 0.1);
        }
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !analyser->IsMeasuring(); }));

        // The bump test: level step, then two hits.
        ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) {
            s.channelCount = 1;
            s.hits = 2;
        });
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(t.RunLevelStep(screen));
        ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->GraphWindow() != nullptr && !screen->IsMeasuring(); }));
        k2200::DataBuffer* cell = screen->GetBuffers().at(0);
        {
            std::lock_guard<std::recursive_mutex> hold(cell->Mutex());
            ASSERT_TRUE(cell->hasData);
            EXPECT_NEAR(cell->CurrentHeader().speed, tacho ? kTachoHz : 0.0, 0.1);
        }
        const std::vector<k2200::CGraph*> graphs = screen->GraphWindow()->ShownGraphs();
        ASSERT_FALSE(graphs.empty());
        const std::string speed =
            tacho ? ui::SpeedToText(kTachoHz, InstrumentGlobals::Global().precisionStatus, true) : "-";
        EXPECT_EQ(graphs[0]->SpeedText(), speed + ui::GetSpeedUnitName());
        t.rig.Snapshot(tacho ? "bumptest_tacho_speed.png" : "bumptest_no_speed.png");
    }
}

// The level cells' listener runs on the engine's thread while the window's
// timer and the trigger set-up read the largest value and its channel.
TEST(BumpTestThreads, LevelListenerAndWindowReadsShareOneLock) {
    BumpRig t;
    ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) { s.channelCount = 2; });
    ASSERT_NE(screen, nullptr);
    BumpTestSubscreen* sub = screen->Subscreen();
    const std::vector<k2200::DataBuffer*> cells = sub->LevelBuffers();
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(sub->EndLevelStepNoStart());
    constexpr int kReadings = 2000;
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 1; i <= kReadings; ++i) {
            auto* b = static_cast<k2200::DataBufferStatic*>(cells[size_t(i % 2)]);
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            k2200::MeasHeader h;
            h.avgCount = 1;
            h.valueCount = 1;
            b->value = 0.001 * i;
            b->StoreRecord(h, false, true);
        }
        done = true;
    });
    double seen = 0.0;
    while (!done) {
        const double v = sub->Peak().largest;
        EXPECT_GE(v, seen);
        seen = v;
        (void)sub->Peak().channel;
        sub->ConfigureTrigger();
        sub->OnTimer();
    }
    engine.join();
    EXPECT_DOUBLE_EQ(sub->Peak().largest, 0.001 * kReadings);
    EXPECT_EQ(sub->Peak().channel, 0);
}

// A flat analyser project "Hammer" whose place is a bump-test place with the
// bump test's two spectrum measurements.
void WriteBumpTestProject() {
    k2200::ProjectAnalyser p;
    k2200::k2200_item root;
    k2200::make_default_measplace_item(root);
    root.id = 1;
    root.SetName("Hammer", 0);
    root.Place().bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>();
    ASSERT_EQ(p.NewWithRoot(&root), 0);
    k2200::BumpTestSettings settings(0);
    settings.channelCount = 2;
    ASSERT_EQ(analyser::AddBumpTestMeasurements(p, *p.GetRoot(), settings, 0), 0);
    std::filesystem::create_directories(std::filesystem::path(AppPaths::AnalyserDir()) / "Hammer");
    ASSERT_EQ(p.SaveAs(AppPaths::AnalyserDir(), "Hammer"), 0);
}

TEST(BumpTestSubscreenInAnalyser, ABumpTestPlaceHostsTheSubscreen) {
    AppRig rig(AppRig::GeneratorSettings("shocks.json"), [] {
        std::filesystem::create_directories(AppPaths::GeneratorDir());
        testsupport::WriteFile(AppPaths::GeneratorDir() + "/shocks.json", ShocksJson(2.0));
        WriteBumpTestProject();
    });
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(1, "Hammer");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    // The place opens in its own bump test's level step, without graphs.
    ASSERT_TRUE(rig.PumpUntil([&] { return screen->GetSubscreen() != nullptr; }));
    EXPECT_TRUE(screen->GetSubscreen()->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    ASSERT_EQ(analyzer.GetBuffers().size(), 2u);

    int released = 0, started = 0, shown = 0;
    BumpTestSubscreen::Callbacks callbacks;
    callbacks.release = [&] { ++released; };
    callbacks.startBumpStep = [&] { ++started; };
    callbacks.showBumpView = [&] { ++shown; };
    k2200::BumpTestInRouteSettings trigger;
    trigger.triggerLevelPercent = 30;
    // The analyser screen keeps it with its views.
    screen->SetSubscreen(std::make_unique<BumpTestSubscreen>(*screen, analyzer, trigger, callbacks, 0));
    auto* sub = dynamic_cast<BumpTestSubscreen*>(screen->GetSubscreen());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(sub->IsLevelStep());
    EXPECT_EQ(sub->GetTitle(), "");
    EXPECT_EQ(sub->GetChannelLine(), texts::Moduls.BumpTest + " " + texts::MenuSensors.Ac + " 1, 2");
    EXPECT_EQ(sub->Message(), texts::BumpTest.PressStartForMeasuring);
    sub->SetupKeys();
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.BumpTestSettings);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.CloseProject);
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Cancel);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);

    // Readings as the engine stores them: AC 2 peaks higher.
    const double peaks[] = {0.002, 0.004};
    const auto store_peaks = [&](const std::vector<k2200::DataBuffer*>& cells) {
        for (size_t i = 0; i < cells.size() && i < 2; ++i) {
            auto* b = static_cast<k2200::DataBufferStatic*>(cells[i]);
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            k2200::MeasHeader h;
            h.avgCount = 1;
            h.valueCount = 1;
            b->value = peaks[i];
            b->StoreRecord(h, false, true);
        }
    };
    std::vector<k2200::DataBuffer*> cells = sub->GetLevelCells();
    ASSERT_EQ(cells.size(), 2u);
    store_peaks(cells);
    // A new level run that ends without readings does not take the last
    // run's for a level.
    cells = sub->GetLevelCells();
    EXPECT_EQ(sub->Peak().largest, 0.0);
    sub->OnLevelMeasStopped();
    EXPECT_TRUE(sub->IsLevelStep());
    EXPECT_EQ(started, 0);
    store_peaks(cells);
    EXPECT_DOUBLE_EQ(sub->Peak().largest, 0.004);
    EXPECT_EQ(sub->Peak().channel, 1);
    sub->OnTimer();
    EXPECT_DOUBLE_EQ(sub->Statistics().largest, 0.004);
    // Equal trigger settings keep the level.
    sub->SetTriggerSettings(trigger);
    EXPECT_DOUBLE_EQ(sub->Statistics().largest, 0.004);
    // The level run's end starts the bump step, whose trigger is 30 % of the peak.
    sub->OnLevelMeasStopped();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(sub->IsLevelStep());
    sub->ConfigureTrigger();
    k2200::PlaceOptions* active = Instrument::Global().GetActiveSettings(0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(meas_settings::Trig(*active), 3);
    EXPECT_NEAR(meas_settings::ThresholdLevel(*active), 0.3 * 0.004 * 1000.0 / 100.0, 1e-6);
    EXPECT_EQ(meas_settings::ThresholdChannel(*active), 1);
    // A valid level stays; other trigger settings forget it and the next start
    // goes back to the level step.
    sub->RestartLevelIfNeeded();
    EXPECT_FALSE(sub->IsLevelStep());
    k2200::BumpTestInRouteSettings other = trigger;
    other.triggerLevelPercent = 60;
    sub->SetTriggerSettings(other);
    EXPECT_EQ(sub->Statistics().largest, 0.0);
    sub->RestartLevelIfNeeded();
    EXPECT_TRUE(sub->IsLevelStep());
    EXPECT_EQ(released, 2);
    EXPECT_EQ(shown, 0);
    // Leaving the project takes it with the views.
    screen->Close(false);
    EXPECT_EQ(screen->GetSubscreen(), nullptr);
}

} // namespace

// ---- the stored settings across a change of unit or language ----

namespace {

// Reads the rows of the bump test's settings dialog once, as shown, and
// cancels it.
class SettingsDialogReader : public apptest::ModalWatcher<ModalParamDlg> {
public:
    std::map<std::string, std::string> rows;  // label -> value text
    bool read = false;

protected:
    void OnModal(ModalParamDlg& dialog) override {
        if (read) return;
        read = true;
        for (unsigned i = 0; i < dialog.GetCount(); ++i)
            if (const MyListBoxCell* row = dialog.GetRow(i)) rows[row->label] = row->value;
        plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, true);
        plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, false);
    }
};

// Translations of the captions and words that the stored settings used to follow.
const char* const kGerman = "[Common]\r\nyes=ja\r\nno=nein\r\n[MeasDlg]\r\nFmin=Band-Fmin\r\nRange=Bereich\r\n";
const char* const kFrench = "[Common]\r\nyes=oui\r\nno=non\r\n[MeasDlg]\r\nFmin=fmin bande\r\nRange=Plage\r\n";

// The program's start fills the unit-name seam; the rig does not.
struct ProgramUnitNames {
    ProgramUnitNames() { ui::InstallUnitNames(); }
    ~ProgramUnitNames() { SetUnitNames(nullptr); }
};

std::string Globals(int32_t frequencyUnit) {
    return "[globals]\r\nfacelift=0\r\nfrequency unit=" + std::to_string(frequencyUnit) + "\r\n";
}

// What the screen read back: its settings, and the band's rows of the real
// settings dialog that opens with it (labels and numbers as shown).
struct ReadBack {
    k2200::BumpTestSettings settings;
    std::map<std::string, std::string> rows;
};

// Opens the module in the rig as it is, with the real settings dialog read and cancelled.
ReadBack OpenAndRead(BumpRig& t) {
    ScreenModulBumpTest::Editor() = t.savedEditor;
    SettingsDialogReader reader;
    reader.Start();
    ScreenModulBumpTest* screen = t.Open();
    reader.Destroy();
    ReadBack out;
    EXPECT_NE(screen, nullptr);
    if (!screen) return out;
    EXPECT_TRUE(reader.read);
    out.settings = screen->Settings();
    out.rows = reader.rows;
    return out;
}

std::string Row(const ReadBack& r, const std::string& label) {
    const auto it = r.rows.find(label);
    return it == r.rows.end() ? "(no row " + label + ")" : it->second;
}

} // namespace

// Saved through the settings dialog in one frequency unit and language, read
// back in another after the program read its settings file again: the band
// and negative averaging are those saved, shown in the unit now in use.
TEST(BumpTestStoredSettings, SavedInOneUnitAndLanguageReadBackInAnother) {
    const ProgramUnitNames unitNames;
    struct Case {
        int32_t savedUnit;
        const char* savedLanguage;  // null: English
        int32_t readUnit;
        const char* readLanguage;
        std::string fminRow, fminShown, fmaxRow, fmaxShown;
    } cases[] = {
        {k2200::kUnitCpm, nullptr, k2200::kUnitHertz, nullptr, "Band fmin [Hz]", "12.5", "Range [Hz]", "1600"},
        {k2200::kUnitHertz, nullptr, k2200::kUnitCpm, nullptr, "Band fmin [CPM]", "750", "Range [CPM]", "96000"},
        {k2200::kUnitHertz, kGerman, k2200::kUnitHertz, nullptr, "Band fmin [Hz]", "12.5", "Range [Hz]", "1600"},
        {k2200::kUnitCpm, kGerman, k2200::kUnitRpm, kFrench, "fmin bande [RPM]", "750", "Plage [RPM]", "96000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fminRow) + (c.savedLanguage ? " saved translated" : ""));
        BumpRig t({}, ShocksJson(2.0), Globals(c.savedUnit));
        {
            std::optional<uitest::LanguageScope> language;
            if (c.savedLanguage) language.emplace(c.savedLanguage);
            ScreenModulBumpTest* screen = t.OpenWith([](k2200::BumpTestSettings& s) {
                s.channelCount = 2;
                s.fmin = 12.5f;
                s.fmax = 1600.0f;
                s.negAveraging = true;
            });
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->Settings().fmax, 1600.0f);
            t.rig.OpenModule(0);
        }
        // As at the next start: the file read again, the new unit and language in use.
        ui::ChangeFrequencyAndSpeedUnits(c.readUnit, c.readUnit);
        SettingsStore::Global().Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
        std::optional<uitest::LanguageScope> language;
        if (c.readLanguage) language.emplace(c.readLanguage);
        const ReadBack r = OpenAndRead(t);
        EXPECT_EQ(r.settings.fmin, 12.5f);
        EXPECT_EQ(r.settings.fmax, 1600.0f);
        EXPECT_TRUE(r.settings.negAveraging);
        EXPECT_EQ(r.settings.channelCount, 2u);
        EXPECT_EQ(Row(r, c.fminRow), c.fminShown);
        EXPECT_EQ(Row(r, c.fmaxRow), c.fmaxShown);
        t.rig.OpenModule(0);
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
    }
}

// Files as the program wrote them before: the lower band limit under its
// caption in the language and unit of the time, the upper one under
// "range[Hz]" in that unit, yes/no in that language.
TEST(BumpTestStoredSettings, FilesOfTheEarlierFormReadInAnyUnitAndLanguage) {
    const ProgramUnitNames unitNames;
    const std::string channels = "number_of_channels=2\r\nchannel_1=1\r\nchannel_2=2\r\nhits=4\r\n";
    struct Case {
        const char* what;
        std::string section;
        int32_t readUnit;
        const char* readLanguage;
        float fmin, fmax;
        bool negAveraging;
        // The band's values as the dialog shows them in the unit in use.
        std::string fminShown, fmaxShown;
    } cases[] = {
        {"English, Hz", "Band fmin [Hz]=12.5\r\nrange[Hz]=1600\r\nneg averaging=yes\r\n", k2200::kUnitCpm, nullptr,
         12.5f, 1600.0f, true, "750", "96000"},
        {"English, CPM", "Band fmin [CPM]=750\r\nrange[Hz]=96000\r\nneg averaging=yes\r\n", k2200::kUnitHertz,
         nullptr, 12.5f, 1600.0f, true, "12.5", "1600"},
        {"German, CPM, read in German", "Band-Fmin [CPM]=750\r\nrange[Hz]=96000\r\nneg averaging=ja\r\n",
         k2200::kUnitHertz, kGerman, 12.5f, 1600.0f, true, "12.5", "1600"},
        // A yes/no word of a language no longer loaded cannot be told: the default stays.
        {"French, RPM, read in English", "fmin bande [RPM]=750\r\nrange[Hz]=96000\r\nneg averaging=oui\r\n",
         k2200::kUnitCpm, nullptr, 12.5f, 1600.0f, false, "750", "96000"},
        {"no filter", "Band fmin [CPM]=none\r\nrange[Hz]=96000\r\n", k2200::kUnitHertz, nullptr, 0.0f, 1600.0f,
         false, "none", "1600"},
        // An upper limit alone says its unit in its key.
        {"range alone", "range[Hz]=1600\r\n", k2200::kUnitCpm, nullptr, 10.0f, 1600.0f, false, "600", "96000"},
        // Saved in Hz, then in CPM: the key of the unit in use is the one read before.
        {"two units, one in use", "Band fmin [Hz]=2\r\nrange[Hz]=96000\r\nBand fmin [CPM]=750\r\n", k2200::kUnitCpm,
         nullptr, 12.5f, 1600.0f, false, "750", "96000"},
        // Two units, neither in use: the file cannot tell which was saved last.
        {"two units, none in use", "Band fmin [Hz]=2\r\nrange[Hz]=96000\r\nBand fmin [CPM]=750\r\n",
         k2200::kUnitRpm, nullptr, 10.0f, 400.0f, false, "600", "24000"},
        // The fixed keys win over earlier ones left beside them; the value is kept
        // whole (740.7 CPM, shown to three digits).
        {"fixed keys beside old ones",
         "Band fmin [CPM]=60\r\nrange[Hz]=24000\r\nfmin hz=12.345\r\nfmax hz=1600\r\nneg averaging=yes\r\n",
         k2200::kUnitCpm, nullptr, 12.345f, 1600.0f, true, "741", "96000"},
        // A lower limit above the default upper one is taken with its upper one.
        {"lower limit above the default upper one", "fmin hz=500\r\nfmax hz=3200\r\n", k2200::kUnitHertz, nullptr,
         500.0f, 3200.0f, false, "500", "3200"},
        {"old lower limit above the default upper one", "Band fmin [CPM]=30000\r\nrange[Hz]=192000\r\n",
         k2200::kUnitHertz, nullptr, 500.0f, 3200.0f, false, "500", "3200"},
        // A value that is no number read whole keeps its default.
        {"old values not whole numbers", "Band fmin [CPM]=750abc\r\nrange[Hz]=1e400\r\n", k2200::kUnitHertz,
         nullptr, 10.0f, 400.0f, false, "10.0", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BumpRig t("[BUMP TEST]\r\n" + channels + c.section, ShocksJson(2.0), Globals(c.readUnit));
        std::optional<uitest::LanguageScope> language;
        if (c.readLanguage) language.emplace(c.readLanguage);
        const ReadBack r = OpenAndRead(t);
        EXPECT_EQ(r.settings.fmin, c.fmin);
        EXPECT_EQ(r.settings.fmax, c.fmax);
        EXPECT_EQ(r.settings.negAveraging, c.negAveraging);
        EXPECT_EQ(r.settings.channelCount, 2u);
        // The dialog shows the band in the unit in use.
        std::string unit;
        double factor = 1.0;
        ASSERT_TRUE(ui::GetFrequencyUnitInfo(c.readUnit, unit, factor));
        const bool german = c.readLanguage == kGerman;
        EXPECT_EQ(Row(r, std::string(german ? "Band-Fmin" : "Band fmin") + " [" + unit + "]"), c.fminShown);
        EXPECT_EQ(Row(r, std::string(german ? "Bereich" : "Range") + " [" + unit + "]"), c.fmaxShown);
        t.rig.OpenModule(0);
    }
}
