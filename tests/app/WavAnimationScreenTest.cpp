// The waveform animation screen in the rig with a generator tone on AC 1:
// the project commands on the module's folder, the window's two views over
// real time-waveform buffers measured through the engine, the settings as the
// dialog answers them (kept or rebuilt measurements), the cursors and the
// animation time following each other, the keys per state, saving and the
// stored history, and what closing keeps.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "app/analyser/Analyzer.h"
#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "app/wavanimation/WavAnimationWnd.h"
#include "core/buffers/SignalBuffers.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "modules/zev/ModelView.h"
#include "platform/ResultCodes.h"
#include "platform/gui/Bitmap.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/app/MenuChoice.h"
#include "tests/app/ScreenRig.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/text/TextUtils.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr unsigned kModule = ScreenModulWavAnimation::kModule;

// Asked anew on each call, not kept in a constant, so it follows the data folder in force while a
// test runs.
fs::path Folder() { return fs::path(AppPaths::DataDir()) / ScreenModulWavAnimation::kProjectsFolder; }

// A beam of two vertices with one direction at each end.
zev::Model beam() {
    // The ids 1 and 2 of the directions are the keys that channelOfDir and the window's bindings
    // use throughout these tests.
    zev::Model m;
    m.vertices = {{"A", 0, 0, 0}, {"B", 1, 0, 0}};
    m.edges = {{"A", "B"}};
    m.dirs = {{1, "A", 0, 0}, {2, "B", 0, 1.5707963267948966}};
    return m;
}

// Answers the settings dialog from a script while alive; counts its runs.
struct ScriptedDialog {
    // The slot is global, so the destructor puts the earlier dialog back. The stored function
    // holds this object's address, which is why the object must stay where it was made and live as
    // long as the dialog may be opened.
    explicit ScriptedDialog(std::function<bool(WavAnimationSettingsRequest&)> answer) {
        saved = WavAnimationSettingsDialogSlot();
        WavAnimationSettingsDialogSlot() = [this, answer](WavAnimationSettingsRequest& r) {
            // The request is recorded before the script changes it, so seen shows what the window
            // offered and not what was answered.
            seen.push_back(r);
            return answer(r);
        };
    }
    ~ScriptedDialog() { WavAnimationSettingsDialogSlot() = saved; }
    WavAnimationSettingsDialog saved;
    std::vector<WavAnimationSettingsRequest> seen;
};

// The beam on AC 1 for direction 1 and AC 2 for direction 2.
bool choose_beam(WavAnimationSettingsRequest& r) {
    // Channels count from zero, so AC 1 is 0 and AC 2 is 1. Returning true stands for a confirmed
    // dialog; false would leave the project as it was.
    r.modelName = "beam";
    r.model = beam();
    r.channelOfDir = {{1, 0}, {2, 1}};
    return true;
}

// A cell without a channel reads as 255, which matches neither of the channels used here, so a
// comparison fails instead of following a null pointer.
uint8_t channel_of(const k2200::DataBuffer* b) {
    const uint8_t* channel = b->CellParams().GetChannel1();
    return channel ? *channel : 255;
}

// The generator tone, the program open, the module's folder with the given
// project folders made by the screen's own command.
struct Rig {
    // The projects are made after the program is open, in the data folder it then uses. The maker
    // screen is never shown; it just lends its CreateProject, so the folders get the same contents
    // as those made from the menu.
    explicit Rig(std::vector<std::string> projects = {"Fan"})
        : rig(AppRig::GeneratorSettings("tone.json"), [] { AppRig::WriteTone("tone.json", 50.0, 1.0); }) {
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
        ScreenModulWavAnimation maker;
        fs::create_directories(Folder());
        for (const std::string& p : projects) maker.CreateProject(p);
    }

    // The module (which takes no start project), then the project chosen in its list.
    ScreenModulWavAnimation* Open(const std::string& project = {}) {
        // Return is pressed only if the project was found in the list. Otherwise the screen comes
        // back with no window open, and a screen of another kind comes back as null, so callers
        // test the result before using it.
        rig.OpenModule(kModule);
        auto* screen = rig.ModuleAs<ScreenModulWavAnimation>();
        if (screen && !project.empty() && screen->ProjectList() &&
            screen->ProjectList()->SelectCellByTextOnly(project))
            rig.Key(plat::VK_RETURN);
        return screen;
    }
    // Null both for a missing screen and for a screen without an open project, so one check in the
    // test covers both.
    static WavAnimationWnd* Wnd(ScreenModulWavAnimation* screen) {
        return screen ? dynamic_cast<WavAnimationWnd*>(screen->Window()) : nullptr;
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }
    // A run on the generator until every buffer of the set holds a reading.
    bool Measure(ScreenModulWavAnimation* screen) {
        // Return starts the run, and an engine that exists afterwards is the sign that it did. The
        // buffers are fetched once, before the wait, as the run fills the existing ones.
        rig.Key(plat::VK_RETURN);
        if (!screen->Engine()) return false;
        const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        const bool measured = rig.WaitUntil([&] {
            return std::all_of(buffers.begin(), buffers.end(), [](k2200::DataBuffer* b) { return apptest::HasData(b); });
        });
        rig.Key(plat::VK_ESCAPE);
        // The wait for the engine's end stands before measured in the condition, so it also takes
        // place when no reading came in time. The other way round, a failed run could still be
        // going when the test moves on.
        return rig.WaitUntil([&] { return screen->Engine() == nullptr; }) && measured;
    }

    AppRig rig;
};

// ---- the project commands ----

TEST(WavAnimationScreen, IsTheModulesScreenAndNewProposesNumbersOnAnEmptyFolder) {
    Rig t(std::vector<std::string>{});
    ScreenModulWavAnimation* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    // The module's name without its blanks.
    EXPECT_EQ(screen->GetDefaultProjectName(), "WaveformAnimation");
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_TRUE(apptest::ListRows(screen->ProjectList()).empty());
    // An empty answer cancels the name prompt. The test uses this to read the proposed name
    // without creating a project.
    t.rig.prompt.typed = {std::nullopt};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 1));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], "WaveformAnimation01");

    // The typed name makes a project whose top item is a measuring place.
    t.rig.prompt.typed = {std::string("Press")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 1));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Press"}));
    EXPECT_EQ(k2200::ProjectAnalyser::ReadRootKind(Folder().string(), "Press"), k2200::kItemMeasPlace);
    EXPECT_FALSE(screen->ProjectHasData("Press"));
    t.rig.prompt.typed = {std::nullopt};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 1));
    // The proposal is still 01 after "Press" was made: the number is the first free one for the
    // default name, not a count of the projects in the folder.
    EXPECT_EQ(t.rig.prompt.proposed.back(), "WaveformAnimation01");
}

TEST(WavAnimationScreen, ProjectCommandsOnTheFolder) {
    Rig t({"Fan", "Pump"});
    ScreenModulWavAnimation* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);

    // Renaming onto an existing project fails with its code and asks again.
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Fan"));
    // Two answers are planned because the prompt comes twice: "Pump" is refused, and the empty
    // second answer ends the command. Without it the retry would have no planned answer.
    t.rig.prompt.typed = {std::string("Pump"), std::nullopt};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 6));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrRenamingProject);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, k2200::InterfaceErrorToText(k2200::RC_EXISTS));
    // The second prompt offers the name just typed and not the old one, so the user can correct
    // the entry.
    EXPECT_EQ(t.rig.prompt.proposed.back(), "Pump");
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Pump"}));

    // A rename to a free name moves the folder.
    t.rig.prompt.typed = {std::string("Fan2")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 6));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan2", "Pump"}));
    EXPECT_TRUE(fs::is_directory(Folder() / "Fan2"));
    EXPECT_FALSE(fs::exists(Folder() / "Fan"));
}

// A project with a setting and stored readings, for copy and clear.
void store_project_with_data(const std::string& name) {
    // Builds the project through an Analyzer of its own, with no engine or screen, and closes it
    // so that the screen under test can open it from disk. A failed ASSERT leaves just this
    // function; the caller goes on and checks ProjectHasData itself.
    Analyzer a;
    int32_t code = 0;
    Analyzer::Errors errors;
    ASSERT_TRUE(a.OpenProject(Folder().string(), name, code, errors));
    ASSERT_TRUE(a.OpenSet(a.GetProject()->GetRoot()->id));
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCell cell = item.Cell();
    cell.typeParam.SetType(k2200::DataType::Time, 0, true);
    k2200::DataBuffer* b = a.AddMeasurement(cell, 0, "wave", nullptr);
    ASSERT_NE(b, nullptr);
    {
        // The buffer's mutex is held while its samples, record and flags change together, and the
        // block ends before the project is saved.
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        auto* wave = dynamic_cast<k2200::DataBufferTime*>(b);
        ASSERT_NE(wave, nullptr);
        wave->Allocate(16);
        for (int i = 0; i < 16; ++i) wave->GetData()[i] = i;
        k2200::MeasHeader h;
        // The header's count has to agree with the 16 values allocated and filled above, since
        // readers take the length of the waveform from it.
        h.valueCount = 16;
        wave->StoreRecord(h, false, false);
        wave->UpdateStatistics();
        // The two flags describe a reading that is present but not yet on disk, which is the state
        // SaveSetData is asked to store below.
        wave->hasData = true;
        wave->notInFile = true;
    }
    Json::Value setting(Json::objectValue);
    setting["model name"] = "kept";
    a.SetProjectValue(WavAnimationWnd::kSettingsKey, setting);
    ASSERT_TRUE(a.SaveSetData());
    a.CloseProject();
}

// The project is stored before the module opens, so its list and ProjectHasData see finished
// files. Copy and clear are then checked from both sides: the readings must be gone from Pump2 and
// later from Pump, while the setting survives in both.
TEST(WavAnimationScreen, CopyLeavesTheReadingsAndClearKeepsTheSettings) {
    Rig t({"Pump"});
    store_project_with_data("Pump");
    ScreenModulWavAnimation* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectHasData("Pump"));

    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.prompt.typed = {std::string("Pump2")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 5));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Pump", "Pump2"}));
    EXPECT_FALSE(screen->ProjectHasData("Pump2"));

    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    // Clearing asks first, and the planned Yes answers that question.
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 8));
    EXPECT_FALSE(screen->ProjectHasData("Pump"));
    for (const char* name : {"Pump", "Pump2"}) {
        SCOPED_TRACE(name);
        // The projects are opened again by a separate Analyzer, so the setting is read from the
        // files and not from anything the screen still holds.
        Analyzer a;
        int32_t code = 0;
        Analyzer::Errors errors;
        ASSERT_TRUE(a.OpenProject(Folder().string(), name, code, errors));
        EXPECT_EQ(a.GetProjectValue(WavAnimationWnd::kSettingsKey)["model name"].asString(), "kept");
    }
}

TEST(WavAnimationScreen, AFolderWithoutItsScriptDoesNotOpen) {
    Rig t({"Pump"});
    // A bare folder is enough to appear in the list, as the rows checked below show, so the
    // failure comes on opening: one message, no window, no open project, and the list still there.
    fs::create_directories(Folder() / "Empty");
    ScreenModulWavAnimation* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Empty"));
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Window(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Empty", "Pump"}));
    EXPECT_EQ(t.Captions(), (std::vector<std::string>{texts::Messages.ErrOpeningProject}));
    EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
}

// ---- the window ----

TEST(WavAnimationScreen, OpensOnTheGraphsOfAnEmptyModelAndTogglesTheView) {
    Rig t;
    ScreenModulWavAnimation* screen = t.Open("Fan");
    WavAnimationWnd* wnd = Rig::Wnd(screen);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetWindowRect(), screen->GetWorkRect());
    // View 1 is the graphs and view 0 the model. Both child windows exist the whole time;
    // switching shows one at the full client size, hides the other and hands over the keys.
    EXPECT_EQ(wnd->GetView(), 1);
    EXPECT_TRUE(wnd->GraphsHaveKeys());
    EXPECT_TRUE(wnd->Animation().GetModel().dirs.empty());
    EXPECT_TRUE(wnd->GraphWnd()->IsWindowVisible());
    EXPECT_FALSE(wnd->AnimationWindow()->IsWindowVisible());
    EXPECT_EQ(wnd->GraphWnd()->GetWindowRect(), wnd->GetClientRect());
    EXPECT_TRUE(wnd->AnimationWindow()->GetShowParameters());
    EXPECT_EQ(AppRig::Caption(5), texts::Menu.Project);
    EXPECT_EQ(AppRig::Caption(7), texts::WavAnimation.View);
    // Nothing to measure yet.
    EXPECT_FALSE(AppRig::Enabled(12));

    // The view key (menu key 3) switches to the model and back.
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(wnd->GetView(), 0);
    EXPECT_FALSE(wnd->GraphsHaveKeys());
    EXPECT_TRUE(wnd->AnimationWindow()->IsWindowVisible());
    EXPECT_FALSE(wnd->GraphWnd()->IsWindowVisible());
    EXPECT_EQ(wnd->AnimationWindow()->GetWindowRect(), wnd->GetClientRect());
    // The key acts at once: it must not leave a menu box open.
    EXPECT_EQ(screen->MenuBox(), nullptr);
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(wnd->GetView(), 1);
    EXPECT_TRUE(wnd->GraphsHaveKeys());
}

// Rebuilding throws away the buffers with their readings, so it may happen just where the old
// waveforms no longer fit. The cases run on one open project, and each starts from what the one
// before left behind.
TEST(WavAnimationScreen, SettingsRebuildMeasurementsOnlyWhenModelChannelsOrWaveformChange) {
    Rig t;
    ScreenModulWavAnimation* screen = t.Open("Fan");
    WavAnimationWnd* wnd = Rig::Wnd(screen);
    ASSERT_NE(wnd, nullptr);
    Analyzer& analyzer = screen->GetAnalyzer();

    // Cancelled: nothing changes.
    {
        ScriptedDialog dialog([](WavAnimationSettingsRequest&) { return false; });
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, WavAnimationWnd::kCmdSettings));
        ASSERT_EQ(dialog.seen.size(), 1u);
        EXPECT_EQ(dialog.seen[0].cellParams.type, k2200::DataType::Time);
        EXPECT_FALSE(dialog.seen[0].hasRecords);
        // A scale of 50 and a speed of 10 are what the dialog is offered while the project has no
        // stored setting.
        EXPECT_EQ(dialog.seen[0].vibrationScale, 50.0);
        EXPECT_EQ(dialog.seen[0].playbackSpeed, 10.0);
    }
    EXPECT_TRUE(analyzer.GetBuffers().empty());
    // A cancelled dialog must not write even the defaults, so the setting stays null and not
    // merely unchanged in its values.
    EXPECT_TRUE(analyzer.GetProjectValue(WavAnimationWnd::kSettingsKey).isNull());

    // A model: one time waveform per direction on its channel, bound in order.
    {
        ScriptedDialog dialog(choose_beam);
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, WavAnimationWnd::kCmdSettings));
    }
    std::vector<k2200::DataBuffer*> buffers = analyzer.GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(channel_of(buffers[0]), 0);
    EXPECT_EQ(channel_of(buffers[1]), 1);
    for (k2200::DataBuffer* b : buffers) EXPECT_EQ(b->CellParams().type, k2200::DataType::Time);
    // The bindings are kept as item ids. They follow the order of the directions: direction 1 has
    // the first buffer and direction 2 the second.
    EXPECT_EQ(wnd->Animation().BufferIdOfDir(),
              (std::map<int, int>{{1, int(buffers[0]->ItemId())}, {2, int(buffers[1]->ItemId())}}));
    EXPECT_EQ(wnd->GraphWnd()->Graphs().size(), 2u);
    Json::Value stored = analyzer.GetProjectValue(WavAnimationWnd::kSettingsKey);
    EXPECT_EQ(stored["model name"].asString(), "beam");
    EXPECT_EQ(stored["dirs to buffers"].size(), 2u);
    EXPECT_TRUE(AppRig::Enabled(12));

    struct Case {
        const char* what;
        std::function<void(WavAnimationSettingsRequest&)> change;
        bool rebuilt;
    };
    // Speed, scale and name affect just the drawing, so the readings can stay. Changing the
    // channel of direction 2 replaces both buffers, not just its own, and the last case adds a
    // third direction and so ends with three.
    const Case cases[] = {
        {"speed only", [](WavAnimationSettingsRequest& r) { r.playbackSpeed = -20; }, false},
        {"scale and name", [](WavAnimationSettingsRequest& r) { r.vibrationScale = 80; r.modelName = "Beam 2"; }, false},
        {"one channel", [](WavAnimationSettingsRequest& r) { r.channelOfDir[2] = 0; }, true},
        {"waveform length",
         [](WavAnimationSettingsRequest& r) {
             const int32_t samples = 2048;
             r.cellParams.SetSamples(&samples);
         },
         true},
        {"model", [](WavAnimationSettingsRequest& r) { r.model.dirs.push_back({3, "B", 1.0, 0.0}); r.channelOfDir[3] = 0; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marked names tell kept measurements from new ones (ids are reused).
        std::vector<uint32_t> ids;
        for (k2200::DataBuffer* b : analyzer.GetBuffers()) {
            ids.push_back(b->ItemId());
            b->SetItemName("kept");
        }
        WavAnimationSettingsRequest answer;
        {
            ScriptedDialog dialog([&](WavAnimationSettingsRequest& r) {
                // The dialog sees what the project holds.
                r.channelOfDir.clear();
                // The channels are read back from the bound buffers, so a case that leaves them
                // alone returns exactly the binding in force. For "speed only" that is 1 on
                // channel 0 and 2 on channel 1, which must count as unchanged.
                for (const auto& [dir, buffer] : wnd->Animation().BufferOfDir()) r.channelOfDir[dir] = channel_of(buffer);
                c.change(r);
                answer = r;
                return true;
            });
            ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, WavAnimationWnd::kCmdSettings));
            ASSERT_EQ(dialog.seen.size(), 1u);
        }
        std::vector<uint32_t> after;
        for (k2200::DataBuffer* b : analyzer.GetBuffers()) {
            after.push_back(b->ItemId());
            EXPECT_EQ(b->Item().GetName() == "kept", !c.rebuilt);
        }
        // After a rebuild there is one buffer per direction. Otherwise the ids must be the same
        // ones in the same order, which the count alone would not show.
        if (c.rebuilt)
            EXPECT_EQ(after.size(), answer.model.dirs.size());
        else
            EXPECT_EQ(after, ids);
        EXPECT_EQ(wnd->Animation().GetModelName(), answer.modelName);
        EXPECT_EQ(wnd->Animation().GetPlaybackSpeed(), answer.playbackSpeed);
        EXPECT_EQ(wnd->Animation().GetVibrationScale(), answer.vibrationScale);
        EXPECT_TRUE(wnd->Animation().IsSameBinding(answer.channelOfDir));
        EXPECT_EQ(wnd->GraphWnd()->Graphs().size(), after.size());
        // The stored setting is read again for each case, because a change that keeps the
        // measurements must still reach the project.
        stored = analyzer.GetProjectValue(WavAnimationWnd::kSettingsKey);
        EXPECT_EQ(stored["model name"].asString(), answer.modelName);
        EXPECT_EQ(stored["parameters"]["playback speed"].asDouble(), answer.playbackSpeed);
        EXPECT_EQ(stored["dirs to buffers"].size(), after.size());
    }
}

// Two kinds of damage are told apart. A wrong type drops the whole setting, so even the readable
// name "m" is lost; a binding to buffer 77, which does not exist, loses just that binding and
// keeps the name.
TEST(WavAnimationScreen, ADamagedSettingOpensWithTheEmptyModel) {
    struct Case {
        const char* what;
        const char* json;
        std::string name;
        bool refused;
    };
    // A value of the wrong kind is refused whole and logged.
    const Case cases[] = {
        {"model of the wrong kind", R"({"model name": "m", "model": 5})", "", true},
        {"bindings as an object", R"({"model name": "m", "dirs to buffers": {"a": 1}})", "", true},
        {"a binding to no buffer", R"({"model name": "m", "dirs to buffers": [{"dir id": 1, "buf id": 77}]})", "m", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so a "not read" in the log can't come from the case before.
        Rig t;
        {
            // The setting is planted by another Analyzer, which is closed before the screen opens
            // the project, so the window meets it in the way it would meet a stored one.
            Analyzer a;
            int32_t code = 0;
            Analyzer::Errors errors;
            ASSERT_TRUE(a.OpenProject(Folder().string(), "Fan", code, errors));
            Json::Value v;
            ASSERT_TRUE(Json::Reader().parse(c.json, v));
            a.SetProjectValue(WavAnimationWnd::kSettingsKey, v);
            a.CloseProject();
        }
        ScreenModulWavAnimation* screen = t.Open("Fan");
        WavAnimationWnd* wnd = Rig::Wnd(screen);
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->Animation().GetModelName(), c.name);
        EXPECT_EQ(t.rig.log.Contains("not read"), c.refused);
        EXPECT_TRUE(wnd->Animation().BufferOfDir().empty());
        // Value takes the time by reference, so the test needs a variable. With no buffer bound
        // the deflection is 0 and the time must come back untouched, as there is no recording
        // length to wrap it by.
        double time = 0.5;
        EXPECT_EQ(wnd->Animation().Value(1, time), 0.0);
        EXPECT_EQ(time, 0.5);
    }
}

// Fan is given a model first, so there is something to lose. Opening Pump directly, without
// leaving Fan, must save Fan and must not carry its model over.
TEST(WavAnimationScreen, OpeningAnotherProjectClosesTheOpenOneFirst) {
    Rig t({"Fan", "Pump"});
    ScreenModulWavAnimation* screen = t.Open("Fan");
    WavAnimationWnd* fan = Rig::Wnd(screen);
    ASSERT_NE(fan, nullptr);
    {
        ScriptedDialog dialog(choose_beam);
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, WavAnimationWnd::kCmdSettings));
    }
    ASSERT_TRUE(screen->OpenProject("Pump"));
    t.rig.Pump();
    // The window is fetched anew because the one for Fan went away with its project; the fan
    // pointer must not be used from here on.
    WavAnimationWnd* pump = Rig::Wnd(screen);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->GetName(), "Pump");
    EXPECT_EQ(screen->GetAnalyzer().GetProjectName(), "Pump");
    EXPECT_TRUE(pump->Animation().GetModel().dirs.empty());
    // Fan was saved with its model when it closed.
    Analyzer a;
    int32_t code = 0;
    Analyzer::Errors errors;
    ASSERT_TRUE(a.OpenProject(Folder().string(), "Fan", code, errors));
    EXPECT_EQ(a.GetProjectValue(WavAnimationWnd::kSettingsKey)["model name"].asString(), "beam");
}

// Opened with the beam measured on the generator.
struct Measured {
    // The members are filled in the order of the steps, and the constructor stops if there is no
    // window. Tests therefore check wnd first and measured second before they touch a buffer.
    Measured() {
        screen = t.Open("Fan");
        wnd = Rig::Wnd(screen);
        if (!wnd) return;
        ScriptedDialog dialog(choose_beam);
        apptest::ChooseMenu1(t.rig, *screen, WavAnimationWnd::kCmdSettings);
        measured = t.Measure(screen);
    }
    // Index 0 is the waveform on AC 1 and 1 the one on AC 2. An index past the end throws, and a
    // buffer of another kind gives null.
    k2200::DataBufferTime* Wave(size_t i) const {
        return dynamic_cast<k2200::DataBufferTime*>(screen->GetAnalyzer().GetBuffers().at(i));
    }
    Rig t;
    ScreenModulWavAnimation* screen = nullptr;
    WavAnimationWnd* wnd = nullptr;
    bool measured = false;
};

TEST(WavAnimationScreen, AGeneratorRunFillsTheWaveformsTheModelAnimates) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    k2200::DataBufferTime* ac1 = m.Wave(0);
    k2200::DataBufferTime* ac2 = m.Wave(1);
    std::lock_guard<std::recursive_mutex> hold(ac1->Mutex());
    ASSERT_GT(ac1->ValueCount(), 0u);
    // The tone is on AC 1 only.
    EXPECT_EQ(m.wnd->Animation().MaxValue(1), ac1->GetMax());
    EXPECT_GT(m.wnd->Animation().MaxValue(1), 0.1);
    // AC 2 has no tone but may still show some noise, so its peak is held below a tenth of the
    // first one and not to zero.
    EXPECT_LT(m.wnd->Animation().MaxValue(2), m.wnd->Animation().MaxValue(1) / 10);
    EXPECT_GT(m.wnd->Animation().DeflectionFactor(), 0.0);
    const double dt = ac1->CurrentParams().GetAbscissaStep();
    // At exactly three steps the time falls on sample 3, so Value has to return the stored sample
    // itself and the comparison can be exact for both directions.
    double t = 3 * dt;
    EXPECT_EQ(m.wnd->Animation().Value(1, t), ac1->Samples()[3]);
    EXPECT_EQ(m.wnd->Animation().Value(2, t), ac2->Samples()[3]);
    EXPECT_TRUE(m.t.rig.log.Contains("Meas stopped"));
    EXPECT_TRUE(AppRig::Enabled(12));
}

// Follows the pointer without a test, so it is meant for graphs that have a cursor, like the
// waveform graphs here.
int cursor(k2200::CGraph& g) { return *g.GetCursorIndexRef(); }

// Info text n of the main window (1: the first group, 4: the second).
std::string info_text(int n) {
    // With no info set on the screen the text reads as empty.
    InfoTextSet* set = InfoTextSet::Current();
    return set ? set->Text(n).GetText() : std::string();
}

TEST(WavAnimationScreen, CursorsAndTheAnimationTimeFollowEachOther) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    k2200::DataBufferTime* ac1 = m.Wave(0);
    const double dt = ac1->CurrentParams().GetAbscissaStep();
    // The usable samples are limited by the header's count and by the memory allocated, whichever
    // is smaller. The test needs more than 100 so that the positions 40 and 10 lie well inside the
    // recording.
    const int n = int(std::min(ac1->ValueCount(), ac1->Allocated()));
    ASSERT_GT(n, 100);
    zev::AnimationWnd* anim = m.wnd->AnimationWindow();
    const auto& graphs = m.wnd->GraphWnd()->Graphs();
    ASSERT_EQ(graphs.size(), 2u);

    // A moved cursor sets the model to that sample; the other cursor follows.
    graphs[0]->SetCursorIndex(40);
    // The link goes through time, not through the index: position 40 becomes 40 sample steps, and
    // the other cursor is derived from that.
    EXPECT_DOUBLE_EQ(anim->GetTime(), 40 * dt);
    EXPECT_EQ(cursor(*graphs[1]), 40);

    // The animation's time puts every cursor on the sample shown, wrapped.
    struct Case {
        double t;
        int index;
    };
    // The time is rounded to the nearest sample with halves going up, so 10.4 gives 10 and 10.5
    // gives 11. It then wraps over n samples: -1 is the last one, n - 1, and n + 2 is sample 2.
    const Case cases[] = {{10.4 * dt, 10}, {10.5 * dt, 11}, {-1 * dt, n - 1}, {(n + 2) * dt, 2}, {0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t / dt);
        anim->SetTime(c.t);
        for (const auto& g : graphs) EXPECT_EQ(cursor(*g), c.index);
    }

    // A running animation moves the cursors with the injected clock at 10 %
    // of real time: 2 s of ticks show about 0.2 s of the recording.
    std::uint32_t ticks = 5000;
    // The tick source tells the animation how much time has passed, while the rig's own clock
    // makes its timer fire. The loop below moves both by 50 ms; moving one alone would give either
    // no timer calls or calls with no time gone.
    anim->SetTickSource([&] { return ticks; });
    m.t.rig.Key(plat::VK_F7);
    ASSERT_EQ(m.wnd->GetView(), 0);
    m.t.rig.Key(plat::VK_F2);
    ASSERT_TRUE(anim->IsAnimating());
    EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonStopAnimation);
    for (int i = 0; i < 40; ++i) {
        ticks += 50;
        m.t.rig.backend->AdvanceClock(50);
        m.t.rig.Pump();
    }
    // 40 ticks of 5 ms of the recording each, none lost to the samples' spacing.
    const double expected = 40 * 0.005;
    // The expected 0.2 s must lie before the end of the recording, because a longer run would wrap
    // and the plain sum below would no longer be the shown time.
    ASSERT_LT(expected, (n - 1) * dt);
    EXPECT_NEAR(anim->GetTime(), expected, 1e-9);
    // The same rounding as in the table above, worked out here from the time actually shown.
    EXPECT_EQ(cursor(*graphs[0]), int(std::floor(anim->GetTime() / dt + 0.5)));
    // Escape stops it first: back to time 0 and the first sample.
    m.t.rig.Key(plat::VK_ESCAPE);
    EXPECT_FALSE(anim->IsAnimating());
    // Stopping rewinds the animation instead of freezing it, and the cursor goes along. The window
    // stays open, since this Escape was used up by the stop.
    EXPECT_EQ(anim->GetTime(), 0.0);
    EXPECT_EQ(cursor(*graphs[0]), 0);
    ASSERT_NE(m.screen->Window(), nullptr);
    m.t.rig.Snapshot("wavanimation-model.png");
}

// The waveforms' parameters spoiled after the run (no Fs to derive from, or
// a NaN fmax): neither a moved cursor nor the animation's clock may move the
// other side, which would divide by the spacing.
TEST(WavAnimationScreen, AnUnusableSampleSpacingLeavesTheTimeAndTheCursorsAlone) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    // The good spacing is read before anything is spoiled, as the expected times below still
    // depend on it.
    const double dt = m.Wave(0)->CurrentParams().GetAbscissaStep();
    ASSERT_GT(dt, 0.0);
    zev::AnimationWnd* anim = m.wnd->AnimationWindow();
    const auto& graphs = m.wnd->GraphWnd()->Graphs();
    ASSERT_EQ(graphs.size(), 2u);
    std::uint32_t ticks = 5000;
    anim->SetTickSource([&] { return ticks; });
    m.t.rig.Key(plat::VK_F7);
    ASSERT_EQ(m.wnd->GetView(), 0);
    // Copies of both cells' parameters, not references, so the originals can be put back after
    // each round. Without that the next round could not start from linked cursors.
    const k2200::DataCellTypeParam kept[] = {m.Wave(0)->Item().Cell().typeParam, m.Wave(1)->Item().Cell().typeParam};
    for (const float fmax : {0.0f, std::nanf("")}) {
        SCOPED_TRACE(fmax);
        graphs[0]->SetCursorIndex(40);
        ASSERT_DOUBLE_EQ(anim->GetTime(), 40 * dt);
        ASSERT_EQ(cursor(*graphs[1]), 40);
        for (size_t i = 0; i < 2; ++i) {
            k2200::DataBufferTime* wave = m.Wave(i);
            std::lock_guard<std::recursive_mutex> hold(wave->Mutex());
            k2200::DataCellTypeParam& params = wave->Item().Cell().typeParam;
            ASSERT_NE(params.GetFmax(), nullptr);
            *params.GetFmax() = fmax;
            if (float* fs = params.GetFsField()) *fs = 0.0f;
            // Written as "not greater than zero" because a NaN spacing fails both > and <=. The
            // condition covers a zero and a NaN in one test.
            ASSERT_FALSE(wave->CurrentParams().GetAbscissaStep() > 0.0);
        }
        // A moved cursor: the time and the other cursor stay.
        graphs[0]->SetCursorIndex(60);
        ASSERT_EQ(cursor(*graphs[0]), 60);
        EXPECT_DOUBLE_EQ(anim->GetTime(), 40 * dt);
        EXPECT_EQ(cursor(*graphs[1]), 40);
        // A new time and running ticks: the cursors stay, the time stays finite.
        anim->SetTime(10 * dt);
        m.t.rig.Key(plat::VK_F2);
        ASSERT_TRUE(anim->IsAnimating());
        for (int i = 0; i < 5; ++i) {
            ticks += 50;
            m.t.rig.backend->AdvanceClock(50);
            m.t.rig.Pump();
        }
        EXPECT_TRUE(std::isfinite(anim->GetTime()));
        // With a usable spacing the new time would have put both cursors on 10. They stay at 60
        // and 40, the unequal positions left by the one-sided move, so a change to either would
        // show.
        EXPECT_EQ(cursor(*graphs[0]), 60);
        EXPECT_EQ(cursor(*graphs[1]), 40);
        // The same key that started the animation stops it, and the next round needs it stopped to
        // start it again.
        m.t.rig.Key(plat::VK_F2);
        ASSERT_FALSE(anim->IsAnimating());
        // The parameters given back for the next case.
        for (size_t i = 0; i < 2; ++i) {
            k2200::DataBufferTime* wave = m.Wave(i);
            std::lock_guard<std::recursive_mutex> hold(wave->Mutex());
            wave->Item().Cell().typeParam = kept[i];
        }
    }
}

TEST(WavAnimationScreen, SoftButtonsAndArrowsPerView) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    zev::AnimationWnd* anim = m.wnd->AnimationWindow();
    // The graphs' key bar while they own the keys.
    EXPECT_EQ(AppRig::Caption(1), texts::Buttons.ArrowSwitch);
    EXPECT_EQ(AppRig::Caption(3), texts::Buttons.MinMaxGraph);
    EXPECT_EQ(AppRig::Caption(4), texts::Buttons.GraphProperties);
    // Right moves the selected graph's cursor (the graphs' key mode 1 selects).
    k2200::CGraph* first = m.wnd->GraphWnd()->Graphs()[0].get();
    const int before = cursor(*first);
    // Only the direction of the move is checked, since the size of a key step is not what this
    // test is about.
    m.t.rig.Key(plat::VK_RIGHT);
    EXPECT_GT(cursor(*first), before);

    m.t.rig.Key(plat::VK_F7);
    ASSERT_EQ(m.wnd->GetView(), 0);
    struct Case {
        int mode;
        std::string info1, info2;
        bool sides;
    };
    // One row per arrow mode in the order in which Tab visits them. Mode 0 has just the zoom pair,
    // so its first info text is empty and buttons 10 and 11 are off; the other modes use both
    // pairs.
    const Case cases[] = {
        {0, "", texts::ZEV.Zoom, false},
        {1, texts::ZEV.Move, texts::ZEV.Move, true},
        {2, texts::ZEV.Rotate, texts::ZEV.Rotate, true},
        {3, texts::ZEV.Speed, texts::ZEV.Scale, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(anim->GetArrowMode(), c.mode);
        EXPECT_EQ(AppRig::Caption(0), texts::ZEV.ButtonFit);
        EXPECT_EQ(AppRig::Caption(1), texts::Buttons.ArrowSwitch);
        EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonStartAnimation);
        EXPECT_FALSE(AppRig::Enabled(4));
        EXPECT_EQ(info_text(1), c.info1);
        EXPECT_EQ(info_text(4), c.info2);
        EXPECT_TRUE(AppRig::Enabled(14));
        EXPECT_TRUE(AppRig::Enabled(13));
        EXPECT_EQ(AppRig::Enabled(11), c.sides);
        EXPECT_EQ(AppRig::Enabled(10), c.sides);
        // Pressed at the end of a round, so the next round meets its own mode. After the fourth
        // press the modes have wrapped, which is checked after the loop.
        m.t.rig.Key(plat::VK_TAB);
    }
    EXPECT_EQ(anim->GetArrowMode(), 0);

    // The arrows act on the model: up zooms in mode 0; in mode 3 left and up
    // raise the speed and the scale.
    const double speed = m.wnd->Animation().GetPlaybackSpeed();
    // Left has no job in mode 0, so the speed must stay as it is; the same key changes it three
    // Tabs later.
    m.t.rig.Key(plat::VK_LEFT);
    EXPECT_EQ(m.wnd->Animation().GetPlaybackSpeed(), speed);
    for (int i = 0; i < 3; ++i) m.t.rig.Key(plat::VK_TAB);
    m.t.rig.Key(plat::VK_LEFT);
    EXPECT_DOUBLE_EQ(m.wnd->Animation().GetPlaybackSpeed(), 11.0);
    m.t.rig.Key(plat::VK_UP);
    // A step is a tenth of the present value: up takes 50 to 55, and down takes 55 to 49.5. Down
    // is therefore not the exact reverse of up, and the values must not be expected to return to
    // 50.
    EXPECT_DOUBLE_EQ(m.wnd->Animation().GetVibrationScale(), 55.0);
    m.t.rig.Key(plat::VK_DOWN);
    EXPECT_DOUBLE_EQ(m.wnd->Animation().GetVibrationScale(), 49.5);
}

TEST(WavAnimationScreen, MenuFollowsThePendingAndStoredReadingsAndTheTrendView) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    // The button caption is spread over lines and the menu shows it on one, so it is joined before
    // the comparison.
    const std::string viewTrend = ui::JoinLines(texts::Buttons.ViewTrend);
    const std::string viewActual = ui::JoinLines(texts::Buttons.ViewActual);
    using Entries = std::map<int, apptest::MenuEntry>;
    // The entries are keyed by command number. A fresh reading can be saved, but with nothing
    // stored yet there is nothing to clear and no history to show; saving turns all three round.
    EXPECT_EQ(apptest::Menu1Entries(m.t.rig, *m.screen),
              (Entries{{51, {texts::Menu.Settings, true}},
                       {29, {texts::MenuAnalyzer.SaveData, true}},
                       {30, {texts::MenuProject.ClearData, false}},
                       {27, {viewTrend, false}}}));
    ASSERT_TRUE(apptest::ChooseMenu1(m.t.rig, *m.screen, WavAnimationWnd::kCmdSaveData));
    EXPECT_FALSE(m.screen->GetAnalyzer().HasPendingReadings());
    EXPECT_EQ(apptest::Menu1Entries(m.t.rig, *m.screen),
              (Entries{{51, {texts::Menu.Settings, true}},
                       {29, {texts::MenuAnalyzer.SaveData, false}},
                       {30, {texts::MenuProject.ClearData, true}},
                       {27, {viewTrend, true}}}));

    // The stored history: the model animates its waveforms; Escape returns.
    ASSERT_TRUE(apptest::ChooseMenu1(m.t.rig, *m.screen, WavAnimationWnd::kCmdViewTrend));
    ASSERT_TRUE(m.wnd->TrendShown());
    EXPECT_EQ(m.wnd->GraphWnd()->Graphs().size(), 2u);
    for (const auto& [dir, buffer] : m.wnd->Animation().BufferOfDir()) {
        SCOPED_TRACE(dir);
        const std::vector<k2200::DataBuffer*> actual = m.screen->GetAnalyzer().GetBuffers();
        // While the history is shown, the model has to be bound to the history's own buffers. A
        // count of 0 among the analyser's buffers shows this, and the count of 1 after Escape
        // shows that the bindings came back.
        EXPECT_EQ(std::count(actual.begin(), actual.end(), buffer), 0);
    }
    EXPECT_EQ(apptest::Menu1Entries(m.t.rig, *m.screen).at(28), (apptest::MenuEntry{viewActual, true}));
    m.t.rig.Key(plat::VK_ESCAPE);
    // Escape leaves just the history here; the window and its project stay open.
    EXPECT_FALSE(m.wnd->TrendShown());
    ASSERT_NE(m.screen->Window(), nullptr);
    for (const auto& [dir, buffer] : m.wnd->Animation().BufferOfDir()) {
        const std::vector<k2200::DataBuffer*> actual = m.screen->GetAnalyzer().GetBuffers();
        EXPECT_EQ(std::count(actual.begin(), actual.end(), buffer), 1);
    }

    // Clear Data empties the place; its settings stay.
    ASSERT_TRUE(apptest::ChooseMenu1(m.t.rig, *m.screen, WavAnimationWnd::kCmdClearData));
    // Clearing removes the readings but not the measurements: both buffers remain, and the
    // directions stay bound to them.
    EXPECT_FALSE(m.screen->GetAnalyzer().PlaceHasData(true));
    EXPECT_EQ(m.screen->GetAnalyzer().GetBuffers().size(), 2u);
    EXPECT_EQ(m.wnd->Animation().BufferOfDir().size(), 2u);
}

TEST(WavAnimationScreen, HistoryStepsVisitEveryStoredReadingBothWays) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    // The first reading was already taken by Measured, so run 0 just saves it. Runs 1 and 2
    // measure again before saving, which makes three stored readings.
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            ASSERT_TRUE(m.t.Measure(m.screen)) << run;
        }
        ASSERT_TRUE(apptest::ChooseMenu1(m.t.rig, *m.screen, WavAnimationWnd::kCmdSaveData)) << run;
    }
    ASSERT_TRUE(apptest::ChooseMenu1(m.t.rig, *m.screen, WavAnimationWnd::kCmdViewTrend));
    ASSERT_TRUE(m.wnd->TrendShown());
    k2200::CGraphWnd* graphs = m.wnd->GraphWnd();
    ASSERT_NE(graphs->GetSelectedGraph(), nullptr);
    std::vector<plat::FileTime> times;
    {
        k2200::DataBuffer* b = graphs->GetSelectedGraph()->Buffer();
        // The times are copied out under the buffer's lock, so the steps below can compare against
        // them without holding it.
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        for (const auto& entry : b->Index().Entries()) times.push_back(entry.Time());
    }
    ASSERT_EQ(times.size(), 3u);
    // The readings are told apart by their times alone, so these must be strictly rising or a
    // wrong step could look right.
    ASSERT_TRUE(times[0] < times[1] && times[1] < times[2]);
    k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
    // The history opens on the newest reading, which is where the steps below start.
    EXPECT_EQ(h.current, times[2]);
    // Without a selected graph the steps come from the window's history set.
    graphs->GetSelectedGraph()->SetShown(false, false);
    ASSERT_EQ(graphs->GetSelectedGraph(), nullptr);
    // Each row gives a direction and the reading expected after it. From 2 the way back goes to 1
    // and 0 and then stays at 0; the way forward goes to 1 and 2 and stays at 2. The ends hold and
    // do not wrap.
    const struct {
        bool back;
        size_t reading;
    } steps[] = {{true, 1}, {true, 0}, {true, 0}, {false, 1}, {false, 2}, {false, 2}};
    for (const auto& step : steps) {
        if (step.back)
            graphs->StepHistoryBack(1);
        else
            graphs->StepHistoryForward(1);
        EXPECT_EQ(h.current, times[step.reading]) << (step.back ? "back to " : "forward to ") << step.reading;
    }
}

TEST(WavAnimationScreen, LeavingAsksForPendingReadingsAndClosingKeepsTheSetting) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    // The question about unsaved readings depends on this global option, so it is switched on
    // before the first Escape.
    InstrumentGlobals::Global().askSaveData = true;
    // Cancel keeps the project open.
    m.t.rig.Boxes().planned = {msgbits::kCancelOnF2};
    m.t.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(m.screen->Window(), nullptr);
    ASSERT_FALSE(m.t.rig.Boxes().seen.empty());
    EXPECT_EQ(m.t.rig.Boxes().seen.back().caption, texts::Messages.SaveData);
    // Yes saves and leaves.
    m.t.rig.Boxes().planned = {msgbits::kYes};
    m.t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(m.screen->Window(), nullptr);
    ASSERT_NE(m.screen->ProjectList(), nullptr);
    EXPECT_TRUE(m.screen->ProjectHasData("Fan"));

    // Opened again: the model, its parameters and its bindings are back.
    ASSERT_TRUE(m.screen->ProjectList()->SelectCellByTextOnly("Fan"));
    m.t.rig.Key(plat::VK_RETURN);
    WavAnimationWnd* again = Rig::Wnd(m.screen);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Animation().GetModelName(), "beam");
    // The whole model is compared, not just its name, so vertices, edges and directions must all
    // have survived the round trip through the file.
    EXPECT_TRUE(again->Animation().GetModel() == beam());
    const std::vector<k2200::DataBuffer*> buffers = m.screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    // The stored ids have to be turned back into buffers of the newly opened project. Comparing
    // the pointers shows that the directions lead to the live buffers.
    EXPECT_EQ(again->Animation().BufferOfDir(),
              (std::map<int, k2200::DataBufferTime*>{{1, dynamic_cast<k2200::DataBufferTime*>(buffers[0])},
                                                     {2, dynamic_cast<k2200::DataBufferTime*>(buffers[1])}}));
}

// Escape to leave, Escape in "Save data?": Cancel, the view stays with its
// unsaved reading (twice over).
TEST(WavAnimationScreen, EscapeAtTheSaveQuestionKeepsTheView) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    InstrumentGlobals::Global().askSaveData = true;
    ASSERT_TRUE(m.screen->GetAnalyzer().HasPendingReadings());
    // The second round shows that a cancelled question leaves nothing behind: the reading still
    // counts as unsaved and the question comes again.
    for (int round = 0; round < 2; ++round) {
        m.t.rig.Boxes().seen.clear();
        // This Escape is kept for the message box; the one pressed next goes to the screen and
        // brings the box up.
        m.t.rig.Boxes().keys = {plat::VK_ESCAPE};
        m.t.rig.Key(plat::VK_ESCAPE);
        ASSERT_EQ(m.t.Captions(), std::vector<std::string>{texts::Messages.SaveData}) << round;
        // The same window object must still be there, not a new one opened on the same project.
        EXPECT_EQ(m.screen->Window(), m.wnd) << round;
        EXPECT_TRUE(m.screen->GetAnalyzer().HasPendingReadings()) << round;
    }
    EXPECT_FALSE(m.screen->ProjectHasData("Fan")) << "nothing was saved either";
}

// Runs in the plain screen rig, with no generator, because it is about the key panel and needs no
// readings. The screen has to be opened and settled by hand here, with a pump after each step so
// that the key captions are current when they are read.
TEST(WavAnimationScreen, InstrumentKeysOfBothViewsOnTheLargeDisplay) {
    apptest::ScreenRig rig(2);
    ASSERT_TRUE(HardwareKeyMode);
    fs::create_directories(Folder());
    auto made = std::make_unique<ScreenModulWavAnimation>();
    // The plain pointer is taken before the ownership goes to the rig, as the smart pointer is
    // empty afterwards.
    ScreenModulWavAnimation* screen = made.get();
    screen->CreateProject("Fan");
    rig.Show(std::move(made));
    rig.Pump();
    ASSERT_TRUE(screen->OpenProject("Fan"));
    rig.Pump();
    WavAnimationWnd* wnd = Rig::Wnd(screen);
    ASSERT_NE(wnd, nullptr);
    {
        ScriptedDialog dialog(choose_beam);
        // The settings are opened straight from the window, without the menu, while the scripted
        // dialog is in place to answer them.
        wnd->ShowSettings();
    }
    rig.Pump();
    KeyPanel& keys = KeyPanel::Global();
    struct Key {
        int index;
        std::string caption;
        bool enabled;
    };
    // Compares the caption and the enabled state for the listed keys. Keys left out of a list are
    // not checked, so a list names just what matters in that state.
    auto check = [&](const char* what, const std::vector<Key>& expected) {
        SCOPED_TRACE(what);
        for (const Key& k : expected) {
            SCOPED_TRACE(k.index);
            EXPECT_EQ(keys.GetKeyCaption(k.index), k.caption);
            EXPECT_EQ(keys.IsKeyIndexEnabled(k.index), k.enabled);
        }
    };
    // No reading yet: nothing to zoom.
    check("graphs, layer 0", {{0, texts::Buttons.Start, true},
                              {1, texts::Graph.Zoom, false},
                              {6, texts::Menu.Project, true},
                              {8, texts::WavAnimation.View, true},
                              {KeyPanel::kDown, "", true}});
    // A graph layer is left when the view changes.
    screen->SetKeyLayer(2);
    rig.Pump();
    EXPECT_EQ(screen->KeyLayer(), 2);
    ASSERT_NE(keys.GetKeyCommand(8), nullptr);
    // The key's command is called directly, in place of a press. It was tested for null first,
    // since a key without a command has nothing to call.
    keys.GetKeyCommand(8)->Call();
    rig.Pump();
    ASSERT_EQ(wnd->GetView(), 0);
    // Layer 2 of the graphs would mean other keys in the model view, so a change of view has to go
    // back to layer 0.
    EXPECT_EQ(screen->KeyLayer(), 0);
    check("model, layer 0", {{0, texts::Buttons.Start, true},
                             {1, texts::ZEV.Zoom, true},
                             {2, texts::WavAnimation.Control, true},
                             {3, texts::ZEV.ButtonStartAnimation, true},
                             {6, texts::Menu.Project, true},
                             {8, texts::WavAnimation.View, true}});
    // Start from key 3, then the control layer: speed and scale pairs.
    ASSERT_NE(keys.GetKeyCommand(3), nullptr);
    keys.GetKeyCommand(3)->Call();
    rig.Pump();
    EXPECT_TRUE(wnd->AnimationWindow()->IsAnimating());
    EXPECT_EQ(keys.GetKeyCaption(3), texts::ZEV.ButtonStopAnimation);
    ASSERT_NE(keys.GetKeyCommand(2), nullptr);
    keys.GetKeyCommand(2)->Call();
    rig.Pump();
    EXPECT_EQ(screen->KeyLayer(), 2);
    // Key 0 stays the screen's measurement key on every layer, so the speed
    // pair shows only its second key.
    EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
    EXPECT_EQ(keys.PairLabel(1), texts::ZEV.Scale);
    // The addresses are compared, so the keys must hold the animation window's own actions and not
    // copies with the same caption.
    EXPECT_EQ(keys.GetKeyCommand(1), &wnd->AnimationWindow()->Action(13));
    EXPECT_EQ(keys.GetKeyCommand(2), &wnd->AnimationWindow()->Action(10));
    EXPECT_EQ(keys.GetKeyCommand(3), &wnd->AnimationWindow()->Action(11));
    wnd->AnimationWindow()->StopAnimation();
}

// Pixels of rect (screen coordinates) that differ from colour.
int pixels_unlike(const plat::Bitmap& frame, const plat::Rect& r, plat::Color colour) {
    // The rectangle is cut to the frame first, so a part outside is skipped and an empty one
    // counts as 0. Right and bottom are not included. The comparison adds 1 for a pixel that
    // differs and 0 for one that matches.
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, frame.Width()); ++x) n += frame.GetPixel(x, y) != colour;
    return n;
}

TEST(WavAnimationScreen, HeadlessPicturesOfBothViews) {
    Measured m;
    ASSERT_NE(m.wnd, nullptr);
    ASSERT_TRUE(m.measured);
    // Taken in screen coordinates, because the frame shows the whole screen and its pixels are
    // addressed that way.
    const plat::Rect client = m.wnd->ClientToScreen(m.wnd->GetClientRect());
    // The graphs fill the window: the first graph's frame runs along its top.
    m.t.rig.Snapshot("wavanimation-graphs.png");
    {
        const plat::Bitmap& frame = m.t.rig.Frame();
        const plat::Rect first = m.wnd->GraphWnd()->Graphs()[0]->ClientToScreen(
            m.wnd->GraphWnd()->Graphs()[0]->GetClientRect());
        EXPECT_EQ(first.left, client.left);
        EXPECT_EQ(first.top, client.top);
        EXPECT_EQ(first.right, client.right);
        // The colour to compare with comes from just below the window. The top 20 rows are left
        // out, so the graph must have drawn something below its upper edge to pass.
        EXPECT_GT(pixels_unlike(frame, {first.left, first.top + 20, first.right, first.bottom}, frame.GetPixel(client.left, client.bottom + 2)), 0);
    }

    m.t.rig.Key(plat::VK_F7);
    ASSERT_EQ(m.wnd->GetView(), 0);
    m.t.rig.Snapshot("wavanimation-animation.png");
    const plat::Bitmap& frame = m.t.rig.Frame();
    const plat::Color background = zev::ViewColours::FromResources().background;
    EXPECT_EQ(m.wnd->AnimationWindow()->ClientToScreen(m.wnd->AnimationWindow()->GetClientRect()), client);
    // The model at rest across the middle: the beam's edge on the centre row.
    const int middle = (client.top + client.bottom) / 2;
    // Three rows are counted, not one, which allows for a rounded centre. More than 20 differing
    // pixels are asked for, so a stray dot does not pass for the beam's edge.
    EXPECT_GT(pixels_unlike(frame, {client.left, middle - 1, client.right, middle + 2}, background), 20);
    // The parameter legend in the top right corner, nothing in the top left.
    const int h = 30, w = 150;
    EXPECT_GT(pixels_unlike(frame, {client.right - w, client.top, client.right, client.top + h}, background), 50);
    // Exactly 0 is possible here because the background is one plain colour. A legend drawn on the
    // wrong side would fail this check even if the one on the right passed.
    EXPECT_EQ(pixels_unlike(frame, {client.left, client.top, client.left + w, client.top + h}, background), 0);
    // The left and right thirds of the bottom band are empty but for the triad at the right.
    EXPECT_EQ(pixels_unlike(frame, {client.left, client.bottom - 60, client.left + w, client.bottom}, background), 0);
    EXPECT_GT(pixels_unlike(frame, {client.right - 60, client.bottom - 60, client.right, client.bottom}, background), 0);
}

} // namespace
