// The analyser screen's item templates and name dialogs, the user's own
// basic measurements, the engine set-up questions, the place's sensor check,
// the arrow keys of the item view, the bump-test settings of a place and the
// limits of a measurement, on projects written by the store.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ItemList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/BumpTestSubscreen.h"
#include "app/screens/AnalyserPresets.h"
#include <json/value.h>

#include "core/buffers/DataBuffer.h"
#include "core/cells/CellLimitsInput.h"
#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/LimitsChecker.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/LimitsSetup.h"
#include "core/units/UnitConversion.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/AnalyzerSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AnalyserScreenRig.h"
#include "tests/app/AppRig.h"
#include "tests/support/JsonText.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace {

using apptest::AppRig;
using apptest::MachineSpec;
namespace texts = k2200::texts;

constexpr unsigned kAnalyser = 1, kRoute = 2;
constexpr int kMenu3Key = apptest::AnalyserScreenRig::kMenu3Key;

std::vector<MachineSpec> NamesPlant() {
    return {
        {"Pump",
         {{"Motor", {{"spectrum", k2200::DataType::Spec}, {"overall", k2200::DataType::Wideband}}},
          {"Hammer", {{"a", k2200::DataType::Spec}}, true},
          // From the maker's PC database.
          {"Remote", {{"r", k2200::DataType::Wideband}}, false, true}}},
        {"Fan", {}},
    };
}

// A program with the plant and flat places in the analyser and route folders.
struct NamesRig : apptest::AnalyserScreenRig {
    explicit NamesRig(const std::string& settings = AppRig::GeneratorSettings("tone.json"))
        : AnalyserScreenRig(settings, [] {
              AppRig::WriteTone("tone.json", 80.0, 1.0);
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RouteDir()}) {
                  EXPECT_EQ(apptest::MakeTreeProject(folder, "Plant", NamesPlant()), 0);
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Flat", apptest::SpectrumOverallAndLinked()), 0);
                  // A measurement on an input the instrument does not have.
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Odd",
                                                     {{"good", k2200::DataType::Wideband},
                                                      {"bad", k2200::DataType::Wideband, false, 7},
                                                      {"fine", k2200::DataType::Wideband}}),
                            0);
              }
          }) {}
    // The flat place in the analyser with its overall graph chosen, the one
    // that checks its values against limits: its screen and the graph's data
    // (with a unit); nulls, and the failure said, when it cannot be.
    std::pair<ScreenModulAnalyser*, const k2200::DataBuffer*> OpenOverall() {
        const auto [screen, wnd] = OpenGraphs(kAnalyser, "Flat");
        const bool chosen = wnd && wnd->SelectGraph(1) && screen->SelectedGraphAcceptsLimits();
        const k2200::DataBuffer* overall = chosen ? wnd->GetActiveData() : nullptr;
        EXPECT_TRUE(overall && !overall->CellParams().GetUnitOrNone().IsNone()) << "no overall graph with a unit";
        if (!overall || overall->CellParams().GetUnitOrNone().IsNone()) return {nullptr, nullptr};
        return {screen, overall};
    }
    // The analyser's plant with the bump-test place shown; its bump test.
    std::pair<ScreenModulAnalyser*, BumpTestSubscreen*> ShowHammer() {
        ScreenModulAnalyser* screen = Open(kAnalyser, "Plant");
        if (!screen) return {nullptr, nullptr};
        Down(screen, "Pump");
        Select(screen, "Hammer");
        rig.Key(plat::VK_RETURN);
        return {screen, dynamic_cast<BumpTestSubscreen*>(screen->GetSubscreen())};
    }
};

// ---- templates ----

TEST(AnalyserNames, TemplatesGiveTheVariantsWordsAndTitles) {
    struct Case {
        unsigned module;
        int kind;
        bool bumpTest;
        const std::string* word;
        const std::string* title;
    };
    const Case cases[] = {
        {kRoute, 0, false, &texts::Menu.Route, &texts::Messages.EnterRouteName},
        {kRoute, 1, false, &texts::Menu.Machine, &texts::Messages.EnterMachineName},
        {kRoute, 2, false, &texts::Menu.Point, &texts::Messages.EnterPointName},
        {kRoute, 2, true, &texts::Moduls.BumpTest, &texts::Messages.EnterPointName},
        {kRoute, 3, false, &texts::Menu.Meas, &texts::Messages.EnterMeasName},
        {kAnalyser, 0, false, &texts::Menu.Level2, &texts::Messages.EnterL2Name},
        {kAnalyser, 1, false, &texts::Menu.Machine, &texts::Messages.EnterL1Name},
        {kAnalyser, 2, false, &texts::Menu.Set, &texts::Messages.EnterSetName},
        {kAnalyser, 2, true, &texts::Moduls.BumpTest, &texts::Messages.EnterSetName},
        {kAnalyser, 3, false, &texts::Menu.Meas, &texts::Messages.EnterMeasName},
    };
    NamesRig t;
    for (unsigned module : {kAnalyser, kRoute}) {
        ScreenModulAnalyser* screen = t.Open(module, std::string());
        ASSERT_NE(screen, nullptr);
        for (const Case& c : cases) {
            if (c.module != module) continue;
            SCOPED_TRACE(testing::Message() << module << " kind " << c.kind << " bump " << c.bumpTest);
            k2200::k2200_item item;
            const std::string* word = nullptr;
            const std::string* title = nullptr;
            ASSERT_TRUE(screen->GetLevelTemplate(c.kind, c.bumpTest, item, &word, &title));
            EXPECT_EQ(word, c.word);
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(static_cast<int>(item.Kind()), c.kind);
        }
        // Another kind: the default item, no word, no title.
        for (int kind : {-1, 4}) {
            k2200::k2200_item item;
            item.id = 77;
            const std::string* word = &texts::Menu.Meas;
            const std::string* title = &texts::Menu.Meas;
            EXPECT_FALSE(screen->GetLevelTemplate(kind, false, item, &word, &title));
            EXPECT_EQ(word, nullptr);
            EXPECT_EQ(title, nullptr);
            EXPECT_EQ(item.id, k2200::k2200_item::Default().id);
        }
    }
}

TEST(AnalyserNames, PlaceTemplateTakesTheSourcesCurrentSettings) {
    NamesRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, std::string());
    ASSERT_NE(screen, nullptr);
    Instrument& instrument = Instrument::Global();
    ASSERT_FALSE(instrument.slots.empty());
    for (float sensitivity : {12.5f, 101.0f}) {
        // The sources changed in the settings after the screen was made.
        instrument.slots[0]->settings.sensors[0].sensitivity = sensitivity;
        k2200::k2200_item item;
        ASSERT_TRUE(screen->GetLevelTemplate(k2200::kItemMeasPlace, false, item));
        k2200::MeasPlaceSettings expected;
        instrument.GetSourcesSettings(expected);
        EXPECT_TRUE(item.Place() == expected);
        EXPECT_EQ(item.Place().sensors[0].sensitivity, sensitivity);
        // The template keeps them.
        EXPECT_EQ(screen->Templates()[k2200::kItemMeasPlace].Place().sensors[0].sensitivity, sensitivity);
    }
}

// ---- name dialogs ----

TEST(AnalyserNames, NewItemNameTakenBelowTheCurrentItemIsAskedAgain) {
    NamesRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    // Case counts: "pump" is free beside "Pump"; the empty name is asked again.
    t.rig.prompt.typed = {std::string("Fan"), std::string(""), std::string("pump")};
    std::string name = "Machine01";
    ASSERT_TRUE(screen->AskItemName(name, texts::Messages.EnterL1Name));
    EXPECT_EQ(name, "pump");
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>{analyser::FillIn(texts::Common.Exists, "%s", "Fan")});
    ASSERT_EQ(t.rig.prompt.asked.size(), 3u);
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterL1Name);
    EXPECT_EQ(t.rig.prompt.proposed[0], "Machine01");
    EXPECT_EQ(t.rig.prompt.limits[0], 49);
    for (char c : std::string("/\\|?*<>:\".")) EXPECT_NE(t.rig.prompt.refusedSets[0].find(c), std::string::npos) << c;
    // Cancelled: false, the name as it was.
    t.rig.prompt.typed = {std::nullopt};
    name = "kept";
    EXPECT_FALSE(screen->AskItemName(name, texts::Messages.EnterL1Name));
    EXPECT_EQ(name, "kept");
    // Renaming keeps the item's own name allowed.
    t.rig.prompt.typed = {std::string("Fan")};
    EXPECT_TRUE(screen->AskItemName(name, texts::Messages.EnterL1Name, "Fan"));
    EXPECT_EQ(name, "Fan");
}

TEST(AnalyserNames, MeasurementNameIsTakenWhenThePlaceHoldsIt) {
    NamesRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetAnalyzer().GetSet(), nullptr);
    // The open set's names count whatever their case.
    EXPECT_TRUE(screen->ItemNameExists("spectrum"));
    EXPECT_TRUE(screen->ItemNameExists("OVERALL"));
    EXPECT_FALSE(screen->ItemNameExists("velocity"));
    t.rig.prompt.typed = {std::string("Spectrum"), std::string("velocity")};
    std::string name = "Meas01";
    ASSERT_TRUE(screen->RenameMeas(name));
    EXPECT_EQ(name, "velocity");
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>{analyser::FillIn(texts::Common.Exists, "%s", "Spectrum")});
    EXPECT_EQ(t.rig.prompt.asked, (std::vector<std::string>(2, texts::Messages.EnterMeasName)));
}

TEST(AnalyserNames, MeasurementNamesOfThePlaceListAndNoTestElsewhere) {
    NamesRig t;
    ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
    ASSERT_NE(screen, nullptr);
    // The machine list: no place is shown, so any valid name goes.
    EXPECT_FALSE(screen->ItemNameExists("Pump"));
    t.rig.prompt.typed = {std::string("Pump")};
    std::string name;
    EXPECT_TRUE(screen->RenameMeas(name));
    EXPECT_EQ(name, "Pump");
    // The measurement list of a place: its children's names are taken.
    t.Down(screen, "Pump");
    t.Down(screen, "Motor");
    ASSERT_NE(screen->List1(), nullptr);
    ASSERT_EQ(screen->GetAnalyzer().GetSet(), nullptr);
    EXPECT_TRUE(screen->ItemNameExists("overall"));
    EXPECT_FALSE(screen->ItemNameExists("Overall"));
    EXPECT_FALSE(screen->ItemNameExists("other"));
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

// ---- the user's basic measurements ----

TEST(AnalyserNames, InsertedBasicMeasurementFollowsTheChosenEntryAndIsSaved) {
    NamesRig t;
    apptest::PresetsScope presetsScope;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Choose(screen, 2, kMenu3Key));  // New Basic
    ASSERT_NE(screen->List2(), nullptr);
    const unsigned count = screen->List2()->GetCount();
    ASSERT_GT(count, 3u);
    t.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(screen->List2()->GetCurIndex(), 1u);
    const std::string taken = BasicMeasListSlot().Get()->DisplayName(0);

    // A taken name is refused; the parameter dialog cancelled adds nothing.
    t.measParamsAnswer = false;
    t.rig.prompt.typed = {taken, std::string("Mine")};
    t.rig.Key(0x71);  // F2: Insert
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>{texts::InterfaceError.ItemExists});
    ASSERT_EQ(t.rig.prompt.asked.size(), 2u);
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterName);
    EXPECT_EQ(t.rig.prompt.proposed[1], "");
    EXPECT_EQ(t.rig.prompt.refusedSets[0], "");
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_EQ(screen->List2()->GetCount(), count);

    // Accepted: after the chosen entry, selected, and saved.
    t.measParamsAnswer = true;
    t.rig.prompt.typed = {std::string("Mine")};
    t.rig.Key(0x71);
    ASSERT_NE(screen->List2(), nullptr);
    ASSERT_EQ(screen->List2()->GetCount(), count + 1);
    EXPECT_EQ(screen->List2()->GetCurIndex(), 2u);
    EXPECT_EQ(screen->List2()->GetCellText(2), "Mine");
    BasicMeasListLoaded = false;
    BasicMeasListSlot().Get()->Clear();
    EnsureBasicMeasList();
    ASSERT_EQ(BasicMeasListSlot().Get()->Count(), count + 1);
    EXPECT_EQ(BasicMeasListSlot().Get()->StoredName(2), "Mine");

    // The name dialog cancelled: nothing.
    t.rig.prompt.typed = {std::nullopt};
    t.rig.Key(0x71);
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_EQ(screen->List2()->GetCount(), count + 1);
}

// ---- the engine's set-up ----

TEST(AnalyserChecks, RefusedGraphIsToldAndTheRunGoesOnUnlessStopped) {
    struct Case {
        int answer;
        uint32_t boards;
        bool told;
        bool measures;
    };
    // With several boards a channel of another board is told only in its graph.
    const Case cases[] = {
        {msgbits::kRunMeas, 1, true, true}, {msgbits::kStopMeas, 1, true, false}, {0, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " boards " << c.boards);
        NamesRig t;
        ScreenModulAnalyser* screen = t.Open(kAnalyser, "Odd");
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GraphWindow(), nullptr);
        ASSERT_EQ(screen->GraphWindow()->ShownGraphs().size(), 3u);
        ASSERT_TRUE(screen->GraphWindow()->SelectGraph(1));
        Instrument& instrument = Instrument::Global();
        const uint32_t boards = instrument.boardCount;
        instrument.boardCount = c.boards;
        t.rig.Boxes().planned = {c.answer};
        t.rig.Key(plat::VK_RETURN);
        instrument.boardCount = boards;
        if (c.told) {
            ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
            const apptest::SeenBox& box = t.rig.Boxes().seen[0];
            EXPECT_EQ(box.caption, texts::Messages.Error + " (" + texts::Analyzer.Graph + " 2)");
            EXPECT_EQ(box.mask, msgbits::kRunMeas | msgbits::kStopMeas);
            EXPECT_FALSE(box.text.empty());
        } else {
            EXPECT_TRUE(t.rig.Boxes().seen.empty());
        }
        EXPECT_EQ(screen->IsMeasuring(), c.measures);
        if (c.measures) {
            // The refused graph is not left selected.
            EXPECT_NE(screen->GraphWindow()->GetActiveData()->Item().GetName(), "bad");
            t.rig.Key(plat::VK_ESCAPE);
            ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        }
    }
}

TEST(AnalyserChecks, RefusedMeasurementWithoutGraphsIsNamed) {
    NamesRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Odd");
    ASSERT_NE(screen, nullptr);
    // The buffers handed over without graphs (as the route without graphs
    // does). Run: the others are set up; Stop: false at once.
    for (const int answer : {msgbits::kRunMeas, msgbits::kStopMeas}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> errors;
        // One engine at a time over the instrument's view.
        std::unique_ptr<SignalAnalysis::MeasEngine> engine = screen->NewEngine();
        ASSERT_TRUE(engine->Init(errors, "Odd", nullptr)) << (errors.empty() ? "" : errors[0]);
        screen->PrepareInstrument();
        t.rig.Boxes().planned = {answer};
        EXPECT_EQ(screen->SetupEngineFromBuffers(*engine, errors), answer == msgbits::kRunMeas);
        if (answer == msgbits::kRunMeas) {
            EXPECT_TRUE(engine->HasProcessors());
        }
    }
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>(2, texts::Messages.Error + " (bad)"));
}

// ---- the sensors of the opened place ----

TEST(AnalyserChecks, PlaceSensorsAreCheckedOncePerOpeningAsTheSettingsSay) {
    struct Case {
        std::string globals;
        std::string place;
        bool told;
    };
    const Case cases[] = {
        {"", "Motor", false},
        {"check off route settings=1\r\n", "Motor", true},
        {"", "Remote", true},
        {"check route settings=0\r\n", "Remote", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals + c.place);
        NamesRig t(AppRig::GeneratorSettings("tone.json", c.globals));
        ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
        ASSERT_NE(screen, nullptr);
        t.Down(screen, "Pump");
        ASSERT_TRUE(screen->List1()->SelectCellByTextOnly(c.place));
        t.rig.Key(plat::VK_RETURN);
        ASSERT_NE(screen->GraphWindow(), nullptr);
        const std::vector<std::string> told = t.BoxCaptions();
        if (c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0] == texts::Common.UsedSensor || told[0] == texts::Common.UsedSensors) << told[0];
        } else {
            EXPECT_TRUE(told.empty());
        }
        // Shown again while open: not checked again.
        screen->ShowSet();
        EXPECT_EQ(t.BoxCaptions().size(), told.size());
        // Opened again: checked, and the instrument has the sensors already.
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_NE(screen->List1(), nullptr);
        ASSERT_TRUE(screen->List1()->SelectCellByTextOnly(c.place));
        t.rig.Key(plat::VK_RETURN);
        ASSERT_NE(screen->GraphWindow(), nullptr);
        EXPECT_EQ(t.BoxCaptions().size(), told.size());
    }
}

TEST(AnalyserChecks, RouteWithoutGraphsDoesNotMeasureAPlaceWhoseSensorsWereJustTaken) {
    NamesRig t(AppRig::GeneratorSettings("tone.json", "route graph visibility=0\r\n"));
    ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Down(screen, "Remote");
    ASSERT_NE(screen->List1(), nullptr);
    t.rig.Key(0x79);  // START on soft button 0
    ASSERT_EQ(t.BoxCaptions().size(), 1u);
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_EQ(screen->GetAnalyzer().GetSet(), nullptr);
}

// ---- arrow keys ----

TEST(AnalyserChecks, ArrowKeysMoveThroughTheGraphsOnlyWithTheGraphWindow) {
    NamesRig t;
    const auto [screen, wnd] = t.OpenGraphs(kAnalyser, "Flat");
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->SelectGraph(0));
    auto selected = [&] { return wnd->GetActiveData()->Item().GetName(); };
    t.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(selected(), "overall");
    t.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(selected(), "linked");
    t.rig.Key(plat::VK_UP);
    EXPECT_EQ(selected(), "overall");
    EXPECT_TRUE(screen->OnArrowKey(plat::VK_LEFT));
    EXPECT_TRUE(screen->OnArrowKey(plat::VK_RIGHT));
    EXPECT_EQ(selected(), "overall");
    // The project list: the key is not the item view's.
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_EQ(screen->GraphWindow(), nullptr);
    EXPECT_FALSE(screen->OnArrowKey(plat::VK_DOWN));
}

// ---- the bump test of a place ----

TEST(AnalyserChecks, BumpTestPlaceOpensInItsLevelStepAndF7EditsItsTrigger) {
    NamesRig t;
    const auto [screen, bump] = t.ShowHammer();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(bump, nullptr);
    EXPECT_TRUE(bump->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    const k2200::BumpTestInRouteSettings before = *analyzer.GetPlaceSettings()->bumpTest;

    struct Case {
        bool ok;
        uint32_t level;
        uint32_t stored;
    };
    const Case cases[] = {
        {false, before.triggerLevelPercent + 10, before.triggerLevelPercent},
        {true, before.triggerLevelPercent, before.triggerLevelPercent},
        {true, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ok << " " << c.level);
        int asked = 0;
        screen->Dialogs().placeBumpTest = [&](k2200::BumpTestInRouteSettings& s) {
            ++asked;
            s.triggerLevelPercent = c.level;
            return c.ok;
        };
        t.rig.Key(kMenu3Key);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(screen->MenuBox(), nullptr);
        EXPECT_EQ(analyzer.GetPlaceSettings()->bumpTest->triggerLevelPercent, c.stored);
        EXPECT_EQ(bump->TriggerSettings().triggerLevelPercent, c.stored);
        EXPECT_EQ(analyzer.GetPlaceSettings()->bumpTest->value1, before.value1);
    }
}

TEST(AnalyserChecks, BumpTestLevelRunMeasuresTheLevelCellsThenTheTriggeredStep) {
    NamesRig t;
    const auto [screen, bump] = t.ShowHammer();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(bump, nullptr);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << testing::PrintToString(t.rig.log.Lines());
    EXPECT_TRUE(bump->IsLevelStep());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    // The level cells see the tone.
    ASSERT_TRUE(t.rig.WaitUntil([&] { return bump->Peak().largest > 0.0; }));
    t.rig.Snapshot("analyser_bump_level.png");
    t.rig.Key(plat::VK_ESCAPE);
    // A valid level goes on with the triggered step over the place's graphs.
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !bump->IsLevelStep(); }));
    EXPECT_NE(screen->GraphWindow(), nullptr);
    EXPECT_TRUE(screen->IsMeasuring());
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_NE(screen->GraphWindow(), nullptr);
    t.rig.Snapshot("analyser_bump_step.png");
}

// Escape in the level step goes on with the bump step of the same place,
// without measuring; the next Escape leaves the place for the item list.
TEST(AnalyserChecks, EscapeInTheBumpTestLevelStepGoesOnWithTheBumpStep) {
    NamesRig t;
    const auto [screen, bump] = t.ShowHammer();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(bump, nullptr);
    ASSERT_TRUE(bump->IsLevelStep());
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_EQ(screen->GetSubscreen(), bump);
    EXPECT_FALSE(bump->IsLevelStep());
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_EQ(screen->List1(), nullptr);
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->GetSubscreen(), nullptr);
    EXPECT_NE(screen->List1(), nullptr);
}

// ---- limits of a measurement ----

TEST(AnalyserLimits, StoredUserLimitsAreShownInTheMeasurementsUnitAndStoredOnOk) {
    NamesRig t;
    const auto [screen, wnd] = t.OpenGraphs(kAnalyser, "Flat");
    ASSERT_NE(wnd, nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    // Only the overall values take limits.
    ASSERT_TRUE(wnd->SelectGraph(0));
    EXPECT_FALSE(screen->SelectedGraphAcceptsLimits());
    EXPECT_FALSE(t.Choose(screen, 17, kMenu3Key));
    ASSERT_TRUE(wnd->SelectGraph(1));
    ASSERT_TRUE(screen->SelectedGraphAcceptsLimits());
    const k2200::DataBuffer* overall = wnd->GetActiveData();
    ASSERT_NE(overall, nullptr);
    const k2200::Unit unit = overall->CellParams().GetUnitOrNone();
    // Limits typed in another unit of the same quantity.
    std::optional<k2200::Unit> typedIn;
    double factor = 0.0, offset = 0.0;
    for (const k2200::Unit& u : k2200::Ex::LimitsSetup::LimitUnits())
        if (!(u == unit) && k2200::get_conversion(u, unit, factor, offset) && factor != 1.0) {
            typedIn = u;
            break;
        }
    ASSERT_TRUE(typedIn.has_value()) << unit.ToText();
    const k2200::Unit other = *typedIn;
    Json::Value stored(Json::objectValue);
    stored["type"] = "user";
    stored["lim_vals"].append(2.0);
    stored["lim_vals"].append(5.0);
    stored["alarm_ids"].append(1);
    stored["alarm_ids"].append(2);
    stored["alarm_ids"].append(3);
    stored["lim_unit"] = k2200::Ex::ParamLimUnit::ToJson(other);
    analyzer.SetItemLimits(overall->ItemId(), stored, Json::Value(Json::arrayValue));
    ASSERT_EQ(analyzer.GetItemLimits(overall->ItemId()), stored);

    std::vector<Json::Value> shown;
    std::vector<bool> viewOnly;
    bool answer = false;
    screen->Dialogs().limits = [&](k2200::Ex::Setup& setup, bool readOnly) {
        shown.push_back(setup.document);
        viewOnly.push_back(readOnly);
        setup.document["lim_vals"].append(1000.0);
        setup.document["alarm_ids"].append(4);
        return answer;
    };
    // Cancelled: the stored document stays as it was.
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["lim_vals"][0].asDouble(), double(float(2.0 * factor + offset)));
    EXPECT_EQ(shown[0]["lim_vals"][1].asDouble(), double(float(5.0 * factor + offset)));
    EXPECT_EQ(shown[0]["lim_unit"], k2200::Ex::ParamLimUnit::ToJson(unit));
    EXPECT_EQ(analyzer.GetItemLimits(overall->ItemId()), stored);
    // OK: stored in the measurement's unit; the graphs check against the project.
    answer = true;
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(viewOnly, (std::vector<bool>{false, false}));
    const Json::Value now = analyzer.GetItemLimits(overall->ItemId());
    EXPECT_EQ(now["lim_unit"], k2200::Ex::ParamLimUnit::ToJson(unit));
    ASSERT_EQ(now["lim_vals"].size(), 3u);
    EXPECT_EQ(now["lim_vals"][2].asDouble(), 1000.0);
    EXPECT_EQ(wnd->LimitsDocument(), &analyzer.GetProject()->Extension());
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

TEST(AnalyserLimits, DefaultLevelsForAProjectWithoutAndDatabaseLimitsAreOnlyShown) {
    NamesRig t;
    const auto [screen, wnd] = t.OpenGraphs(kAnalyser, "Flat");
    ASSERT_NE(wnd, nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    ASSERT_FALSE(analyzer.GetProject()->HasAlarmLevels());
    std::vector<bool> viewOnly;
    screen->Dialogs().limits = [&](k2200::Ex::Setup& setup, bool readOnly) {
        viewOnly.push_back(readOnly);
        setup.document["type"] = "user";
        setup.document["lim_vals"].append(3.0);
        setup.document["alarm_ids"].append(1);
        setup.document["alarm_ids"].append(4);
        return true;
    };
    // The database's measurement: told, shown read-only, nothing stored.
    ASSERT_TRUE(wnd->SelectGraph(2));
    const uint32_t linked = wnd->GetActiveData()->ItemId();
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    EXPECT_EQ(t.BoxCaptions(), std::vector<std::string>{texts::Messages.CannotEditItem});
    EXPECT_TRUE(analyzer.GetItemLimits(linked).isNull());
    // The own one: stored, and the project takes the default levels.
    ASSERT_TRUE(wnd->SelectGraph(1));
    const uint32_t own = wnd->GetActiveData()->ItemId();
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    EXPECT_EQ(viewOnly, (std::vector<bool>{true, false}));
    EXPECT_EQ(analyzer.GetItemLimits(own)["lim_vals"][0].asDouble(), 3.0);
    Json::Value defaults;
    k2200::Ex::MakeDefaultAlarmLevels(defaults);
    const Json::Value levels = analyzer.GetProjectLimits();
    ASSERT_TRUE(levels.isArray());
    EXPECT_EQ(levels, defaults);
}

// Drives the real limits dialog with keys. Each time the dialog or its list
// of choices has the keys and the keys sent before are done, it keeps the
// dialog's rows ("label=value", and "choices" when the list of choices is
// open) and sends the next keys of the script. A dialog still open when the
// script has run out is cancelled, so that a failing test ends.
class LimitsKeys : public plat::Window {
public:
    static constexpr std::uintptr_t kTimer = 78;
    std::deque<std::vector<int>> script;
    std::vector<std::vector<std::string>> rows;
    std::function<void()> onSight;
    bool leftOpen = false;

    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(kTimer, 5);
    }

protected:
    void OnTimer(std::uintptr_t id) override {
        if (id != kTimer) return;
        plat::Desktop* desktop = plat::Desktop::Current();
        ParamsDlg* dlg = nullptr;
        bool choices = false;
        for (plat::Window* w = desktop->GetFocus(); w && !dlg; w = w->GetParent()) {
            if (auto* list = dynamic_cast<ModalParamSubmenu*>(w)) {
                dlg = dynamic_cast<ParamsDlg*>(list->ownerDialog);
                choices = dlg != nullptr;
            } else {
                dlg = dynamic_cast<ParamsDlg*>(w);
            }
        }
        if (!dlg || !dlg->IsInModalLoop()) return;
        if (script.empty()) {
            leftOpen = true;
            script.push_back({plat::VK_ESCAPE, plat::VK_ESCAPE});
        }
        std::vector<std::string> seen;
        for (unsigned i = 0; i < dlg->GetCount(); ++i)
            if (const MyListBoxCell* row = dlg->GetRow(i)) seen.push_back(row->label + "=" + row->value);
        if (choices) seen.push_back("choices");
        rows.push_back(seen);
        if (onSight) onSight();
        for (int vk : script.front()) {
            desktop->InjectKey(vk, true);
            desktop->InjectKey(vk, false);
        }
        script.pop_front();
    }
};

TEST(AnalyserLimits, TheLimitsDialogShowsConvertedValuesAndStoresWhatTheKeysChose) {
    NamesRig t;
    const auto [screen, overall] = t.OpenOverall();
    ASSERT_NE(overall, nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    const uint32_t id = overall->ItemId();
    const k2200::Unit unit = overall->CellParams().GetUnitOrNone();
    LimitsKeys keys;
    keys.Start();

    // Without limits the type is the only row and its choices open by
    // themselves on "none"; Up wraps round to the last ("user"), Enter takes
    // it; Escape then drops it all.
    keys.script = {{plat::VK_UP, plat::VK_RETURN}, {plat::VK_ESCAPE}};
    keys.onSight = [&] {
        if (keys.rows.size() == 2) t.rig.Snapshot("analyser_limits_user.png");
    };
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    ASSERT_FALSE(keys.leftOpen);
    ASSERT_EQ(keys.rows.size(), 2u) << testing::PrintToString(keys.rows);
    // A row as the dialog shows it: the key's caption and the value.
    const auto row = [](const char* key, const std::string& value) {
        return k2200::Ex::caption_of(key) + "=" + value;
    };
    ASSERT_EQ(keys.rows[0].size(), 3u) << testing::PrintToString(keys.rows);
    EXPECT_EQ(keys.rows[0][0], row("type", k2200::Ex::caption_of("none")));
    EXPECT_EQ(keys.rows[0][2], "choices");
    // User limits: the type, the unit, the first band's level, the entry of a new limit, Save.
    ASSERT_EQ(keys.rows[1].size(), 5u) << testing::PrintToString(keys.rows);
    EXPECT_EQ(keys.rows[1][0], row("type", k2200::Ex::caption_of("user")));
    EXPECT_EQ(keys.rows[1][1], row("lim_unit", unit.ToText()));
    EXPECT_EQ(keys.rows[1][3], row("add_limit", ""));
    EXPECT_TRUE(analyzer.GetItemLimits(id).isNull());

    // The same keys and the dialog's Save (Left): stored for the measurement.
    keys.rows.clear();
    keys.script = {{plat::VK_UP, plat::VK_RETURN}, {plat::VK_LEFT}};
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    ASSERT_FALSE(keys.leftOpen);
    ASSERT_EQ(keys.rows.size(), 2u) << testing::PrintToString(keys.rows);
    Json::Value levels;
    k2200::Ex::MakeDefaultAlarmLevels(levels);
    const Json::Value stored = analyzer.GetItemLimits(id);
    EXPECT_EQ(stored["type"], Json::Value("user"));
    EXPECT_EQ(stored["lim_unit"], k2200::Ex::ParamLimUnit::ToJson(unit));
    ASSERT_TRUE(stored["alarm_ids"].isArray());
    ASSERT_EQ(stored["alarm_ids"].size(), 1u);
    EXPECT_EQ(stored["alarm_ids"][0], levels[0]["id"]);
    EXPECT_FALSE(stored.isMember("lim_vals"));

    // Values stored in another unit of the quantity are shown converted; the
    // dialog shows the bands, and Escape leaves the stored document alone.
    std::optional<k2200::Unit> typedIn;
    double factor = 0.0, offset = 0.0;
    for (const k2200::Unit& u : k2200::Ex::LimitsSetup::LimitUnits())
        if (!(u == unit) && k2200::get_conversion(u, unit, factor, offset) && factor != 1.0) {
            typedIn = u;
            break;
        }
    ASSERT_TRUE(typedIn.has_value());
    Json::Value other = stored;
    other["lim_vals"].append(2.0);
    other["alarm_ids"].append(levels[1]["id"]);
    other["lim_unit"] = k2200::Ex::ParamLimUnit::ToJson(*typedIn);
    analyzer.SetItemLimits(id, other, levels);
    keys.rows.clear();
    keys.script = {{plat::VK_ESCAPE}};
    keys.onSight = [&] { t.rig.Snapshot("analyser_limits_converted.png"); };
    ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
    keys.Destroy();
    ASSERT_FALSE(keys.leftOpen);
    ASSERT_EQ(keys.rows.size(), 1u) << testing::PrintToString(keys.rows);
    // Type, unit, level, the value, level, the entry of a new limit, Save.
    ASSERT_EQ(keys.rows[0].size(), 7u) << testing::PrintToString(keys.rows);
    EXPECT_EQ(keys.rows[0][1], row("lim_unit", unit.ToText()));
    ASSERT_EQ(keys.rows[0][3].rfind(k2200::Ex::caption_of("lim_vals"), 0), 0u) << keys.rows[0][3];
    const float shown = static_cast<float>(2.0 * factor + offset);
    const std::string value = keys.rows[0][3].substr(keys.rows[0][3].find('=') + 1);
    EXPECT_NEAR(std::stod(value), shown, std::abs(shown) * 1e-3) << keys.rows[0][3];
    EXPECT_EQ(analyzer.GetItemLimits(id), other);
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

// Types its text into the text entry that opens, then confirms it.
class LimitTyper : public apptest::ModalWatcher<CTextEditDlg> {
public:
    std::string text;
    int entries = 0;

protected:
    void OnModal(CTextEditDlg&) override {
        plat::Desktop& desktop = *plat::Desktop::Current();
        if (!typed_) {
            for (char c : text) desktop.InjectChar(static_cast<unsigned char>(c));
            typed_ = true;
            return;
        }
        typed_ = false;
        ++entries;
        desktop.InjectKey(plat::VK_RETURN, true);
        desktop.InjectKey(plat::VK_RETURN, false);
    }

private:
    bool typed_ = false;
};

// A new limit typed into the dialog's entry that is empty, not above 0 or the
// limit the table has is refused, saying which: the entry's "invalid value",
// its bound 0, the table's order; Save then stores the table as it was, and a
// reading keeps its level.
TEST(AnalyserLimits, AnEntryThatBreaksTheTableIsRefusedAndTheTableKept) {
    // The captions and messages of the limits, as the program binds them at its start.
    k2200::language_file().RegisterSections();
    NamesRig t;
    const auto [screen, overall] = t.OpenOverall();
    ASSERT_NE(overall, nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    const uint32_t id = overall->ItemId();
    Json::Value levels;
    k2200::Ex::MakeDefaultAlarmLevels(levels);
    Json::Value table = testsupport::parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3]})");
    table["lim_unit"] = k2200::Ex::ParamLimUnit::ToJson(overall->CellParams().GetUnitOrNone());
    t.rig.Boxes();

    const std::string entry = k2200::Ex::caption_of("add_limit");
    const struct {
        const char* text;
        std::string said;  // empty: taken
    } cases[] = {
        {"", entry + ": " + texts::Messages.InvalidValue},
        {"-3", entry + ": " + texts::Messages.MustBeGreater + " 0"},
        {"2.8", texts::Limits.MsgNotSortLimits},
        {"5", ""},
    };
    for (const auto& [text, said] : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const bool taken = said.empty();
        analyzer.SetItemLimits(id, table, levels);
        t.rig.Boxes().seen.clear();
        LimitTyper typer;
        typer.text = text;
        typer.Start();
        LimitsKeys keys;
        keys.Start();
        // Type, unit, level, limit, level, limit, level, the entry of a new
        // limit: its editor opens at once. Back in the dialog: Save.
        std::vector<int> toEntry(7, plat::VK_DOWN);
        toEntry.push_back(plat::VK_RIGHT);
        keys.script = {toEntry, {plat::VK_LEFT}};
        keys.onSight = [&] {
            if (keys.rows.size() == 2 && !taken) t.rig.Snapshot("analyser_limit_refused.png");
        };
        ASSERT_TRUE(t.Choose(screen, 17, kMenu3Key));
        keys.Destroy();
        typer.Destroy();
        ASSERT_FALSE(keys.leftOpen);
        EXPECT_EQ(typer.entries, 1);
        ASSERT_EQ(keys.rows.size(), 2u) << testing::PrintToString(keys.rows);
        EXPECT_EQ(keys.rows[1].size(), taken ? 11u : 9u) << testing::PrintToString(keys.rows);

        const Json::Value stored = analyzer.GetItemLimits(id);
        std::vector<float> values;
        for (const Json::Value& v : stored["lim_vals"]) values.push_back(static_cast<float>(v.asDouble()));
        if (taken) {
            EXPECT_TRUE(t.rig.Boxes().seen.empty());
            EXPECT_EQ(values, (std::vector<float>{2.8f, 5.0f, 7.1f}));
            EXPECT_EQ(testsupport::js(stored["alarm_ids"]), testsupport::canon("[1, 2, 3, 3]"));
            continue;
        }
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.Error);
        EXPECT_EQ(t.rig.Boxes().seen[0].text, said);
        EXPECT_EQ(values, (std::vector<float>{2.8f, 7.1f}));
        EXPECT_EQ(testsupport::js(stored["alarm_ids"]), testsupport::js(table["alarm_ids"]));

        // The checker the graphs build from the stored limits: a reading
        // below the first limit stays at the first level.
        k2200::AlarmLevelTable alarmTable;
        const auto checker = k2200::LimitsChecker::Create(&analyzer.GetProject()->Extension(), id,
                                                          k2200::limits_input_of(overall->CellParams()), nullptr,
                                                          alarmTable);
        const k2200::AlarmLevel* level = checker->Evaluate(1.0, 0.0).GetLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level, alarmTable.Find(1));
    }
}

} // namespace
