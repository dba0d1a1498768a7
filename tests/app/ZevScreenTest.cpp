// The deflection-shape module screen in the program's shell: opening zev
// projects (model and graph windows, the four layouts, the settings dialog
// through a scripted slot), the keys per state and arrow mode, the direction
// entry, and an APS project measured on a generator through the real engine,
// stored for the selected directions (once turned by 180 degrees) and read
// back from the project's files; sensor changes refusing or warning.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app/zev/ScreenModulZEV.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Disks.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "platform/ResultCodes.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ZEVSection.h"
#include "core/units/Unit.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "modules/zev/Binders.h"
#include "modules/zev/ProjectFile.h"
#include "modules/zev/ZevProject.h"
#include "modules/zev/ZevWindow.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/app/ScreenRig.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr double kPi = 3.14159265358979323846;

// Seven directions on four points: A carries 1 and 2, B 3 and 4, C 5 and 6, D 7.
constexpr const char* kModel = R"({"vertices": [
    {"id": "A", "x": 0, "y": 0, "z": 0}, {"id": "B", "x": 1, "y": 0, "z": 0},
    {"id": "C", "x": 1, "y": 1, "z": 0}, {"id": "D", "x": 0, "y": 1, "z": 1}],
  "edges": [{"a": "A", "b": "B"}, {"a": "B", "b": "C"}, {"a": "C", "b": "D"}],
  "dirs": [{"id": 1, "vert_id": "A", "azim": 0, "elev": 0}, {"id": 2, "vert_id": "A", "azim": 1.5707963, "elev": 0},
           {"id": 3, "vert_id": "B", "azim": 0, "elev": 0}, {"id": 4, "vert_id": "B", "azim": 0, "elev": 1.5707963},
           {"id": 5, "vert_id": "C", "azim": 0, "elev": 0}, {"id": 6, "vert_id": "C", "azim": 1.5707963, "elev": 0},
           {"id": 7, "vert_id": "D", "azim": 0, "elev": 0}]})";

// Starts from the default measurement item and replaces only its type, so the rest of the cell
// keeps default values whichever type a test asks for.
k2200::DataCell cell_of(k2200::DataType type) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(type, 0, true);
    return item.Cell();
}

// Built anew at each call from the data folder set at that moment. A rig has to have set that
// folder first, which is why tests add projects from the prepare step or after the rig is made.
fs::path root() { return fs::path(AppPaths::DataDir()) / ScreenModulZEV::kFolderName; }

// A project folder of that type, with the model unless withModel is false.
void make_project(const std::string& name, k2200::DataType type, bool withModel = true) {
    // The project object is only a writer here: it goes out of scope at the end, and the screen
    // under test later opens the folder from disk. Create comes first because it gives the project
    // its folder, which ModelPath needs.
    zev::ZevProject p;
    p.Create((root() / name).string());
    p.SetCell(cell_of(type));
    if (withModel) testsupport::WriteFile(p.ModelPath(), kModel);
}

// Reads the text at one position of the info set that is current now. Without a current set the
// result is an empty string, the same as for a position left blank.
std::string zev_info_text(int n) {
    InfoTextSet* set = InfoTextSet::Current();
    return set ? set->Text(n).GetText() : std::string();
}

// The fixture of nearly all tests here. Member order matters: rig is declared first, so its setup
// step runs before saved, answer and dialogs exist. That step therefore uses only the
// constructor's parameters and none of these members.
struct ZevRig {
    // The generator plays a machine turning at 25 Hz: AC 1 a tone of the
    // running speed, the tacho one pulse per revolution.
    // Without the tacho the readings carry the low-speed status.
    explicit ZevRig(const std::function<void()>& prepare = {}, bool tacho = true)
        : rig(AppRig::GeneratorSettings("rotor.gen") + "[meas settings]\r\nspeed source=7\r\n", [&] {
              // The generator folder has to exist before the signal file named in the settings is
              // written into it.
              fs::create_directories(AppPaths::GeneratorDir());
              // Both variants must close the same JSON object. With the tacho a second channel
              // follows and two braces end the text, one for TACHO and one for the whole; without
              // it a single brace closes the object straight after AC1.
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/rotor.gen",
                                     std::string("{\"AC1\": {\"type\":\"sine\",\"ampl\":4.0,\"freq\":25.0}") +
                                         (tacho ? ", \"TACHO\": {\"type\":\"sine\",\"ampl\":5000.0,\"freq\":25.0}}"
                                                : "}"));
              // Each test finds an APS project "Pump" on disk. It is made before prepare runs, so
              // prepare can add further projects or alter this one before the program opens.
              make_project("Pump", k2200::DataType::Aps);
              if (prepare) prepare();
          }) {
        // The slot is shared by the whole program, so its former content is kept and put back by
        // the destructor.
        saved = ZevSettingsDialogSlot();
        // The lambda keeps this rig's address, so the rig must stay where it was built and the
        // slot must be reset before the rig dies.
        ZevSettingsDialogSlot() = [this](ZevSettingsRequest& r) {
            // Counted before the answer is looked up, so a dialog that ends up cancelled is
            // counted as well.
            ++dialogs;
            // With no scripted answer the dialog behaves as cancelled. Tests that expect no dialog
            // can leave answer empty and check that dialogs is still 0.
            if (!answer) return false;
            return answer(r);
        };
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // opening is only recorded and the test body goes on.
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    // The body runs before the members are destroyed, so the slot no longer refers to this object
    // by the time answer and rig go.
    ~ZevRig() { ZevSettingsDialogSlot() = saved; }

    // An empty parameter opens the module on its project list, a name opens that project at once.
    // Callers check the pointer before use.
    ScreenModulZEV* Open(const std::string& parameter = "Pump") {
        rig.OpenModule(ScreenModulZEV::kModule, parameter);
        return rig.ModuleAs<ScreenModulZEV>();
    }
    // Copies the captions of the message boxes seen so far, in order. An empty result is how a
    // test shows that nothing was asked or reported.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }
    // Presses START and waits for a finished run that left a reading. If the key started no
    // engine, because the start was refused or the key only selected a direction, it returns false
    // at once instead of waiting for the timeout. Storing the reading is left to the caller.
    bool Measure(ScreenModulZEV& screen) {
        rig.Key(plat::VK_RETURN);
        if (!screen.Engine()) return false;
        // Both conditions are needed: a run that ends without a reading must not count as
        // measured.
        return rig.WaitUntil([&] { return !screen.IsMeasuring() && screen.HasUnsavedReading(); });
    }

    AppRig rig;
    ZevSettingsDialog saved;
    std::function<bool(ZevSettingsRequest&)> answer;
    int dialogs = 0;
};

// A data disc in the rig's temp folder while the test runs; make it after the rig.
struct FakeDisc {
    // The disc lies beside the data folder, not inside it, so its projects are never mistaken for
    // the program's own. The path member must be set before the body runs, since Zev() builds on
    // it.
    FakeDisc() : path(fs::path(AppPaths::DataDir()).parent_path() / "disc") {
        // Creates the disc's folder and the project folder inside it in one go, before the program
        // is told where the disc is.
        fs::create_directories(Zev());
        k2200::set_instrument_disc_folder(path.string());
    }
    // The disc folder is a program-wide setting, so it is reset here. Declared after the rig, this
    // object is destroyed first, while the rig still stands.
    ~FakeDisc() { k2200::set_instrument_disc_folder({}); }
    // The disc uses the same subfolder name as the data folder, which lets a project keep its
    // relative place when it is copied either way.
    fs::path Zev() const { return path / ScreenModulZEV::kFolderName; }
    fs::path path;
};

// The present sensor of AC 1, given back when the test ends.
struct KeptSensor {
    // The kept copy is read through present, so present has to be declared before kept. Without a
    // first AC channel a default sensor fills kept, and the destructor then writes nothing back.
    KeptSensor() : present(Instrument::Global().GetAcChannel(0)), kept(present ? *present : k2200::Sensor{}) {}
    // Runs on an early exit through a failed ASSERT too, so a changed unit does not leak into the
    // next test.
    ~KeptSensor() {
        if (present) *present = kept;
    }
    k2200::Sensor* present;
    k2200::Sensor kept;
};

// ---- project, windows and views ----

TEST(ZevScreen, ModuleTwelveOpensTheListAndAProject) {
    ZevRig t;
    // The empty argument names no project, so the list must come up with "Pump", the only project
    // there is, already chosen.
    ScreenModulZEV* screen = t.Open("");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    // Return on the list opens the chosen row, the same route as a start argument but through the
    // keyboard.
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->projectName, "Pump");
    ASSERT_NE(screen->ModelWnd(), nullptr);
    ASSERT_NE(screen->GraphWnd(), nullptr);
    ASSERT_NE(screen->CurrentBinder(), nullptr);
    // The binder class follows from the type in the project's cell: an APS cell must give the APS
    // binder, not merely some binder.
    EXPECT_NE(dynamic_cast<zev::BinderAps*>(screen->CurrentBinder()), nullptr);
    EXPECT_EQ(screen->Layout(), 0);
    EXPECT_EQ(screen->KeyMode(), 0);
    // The project was written without a selection, so this is what the screen picks by itself:
    // direction 1, on point A.
    EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{1});
    EXPECT_EQ(AppRig::Pane(0), "Pump");
    t.rig.Snapshot("zev-model.png");
    // Escape goes back to the list with the project's row chosen.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->projectName, "");
    // Closing destroys the model window. Window pointers or references taken while the project was
    // open must not be used past this point.
    EXPECT_EQ(screen->ModelWnd(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    EXPECT_EQ(AppRig::Caption(5), texts::Menu.Project);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    // While a project is open this key opens its settings; on the list it has nothing to act on
    // and is disabled.
    EXPECT_FALSE(AppRig::Enabled(7));
}

// A start argument must be the plain name of an existing project. "Missing" is no project, while
// "../Pump" and ".." lead out of the projects folder; "../Pump" is refused even though a project
// "Pump" exists, so the name is not cut down to its last part.
TEST(ZevScreen, AStartArgumentNamingNoProjectLeavesTheList) {
    ZevRig t;
    for (const std::string name : {"Missing", "../Pump", ".."}) {
        SCOPED_TRACE(name);
        ScreenModulZEV* screen = t.Open(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->projectName, "");
        ASSERT_NE(screen->ProjectList(), nullptr);
        EXPECT_EQ(t.dialogs, 0);
        // A refused name must leave no trace: opening would otherwise create an empty project
        // folder that then shows up in the list.
        EXPECT_FALSE(fs::exists(root() / "Missing"));
        EXPECT_TRUE(t.rig.log.Contains("project not opened"));
        // Leaves the module so that the next name meets a fresh start and not a screen already
        // showing the list.
        t.rig.OpenModule(0);
    }
}

// A project opens in layout 0, so four presses of the view key visit 1, 2, 3 and come back to 0.
// Layouts 1 and 2 look alike in what they show and differ in which window gets the keys.
TEST(ZevScreen, ViewCyclesTheFourLayouts) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    const GuiResources& g = GuiResources::Global();
    // graphKeys tells which window takes the keys, and frame is the colour expected around the
    // model window. The colour is compared only where the model is visible, so its value for
    // layout 3 plays no part.
    struct Case {
        int layout;
        bool model, graph, graphKeys;
        plat::Color frame;
    };
    for (const Case& c : std::vector<Case>{{1, true, true, false, g.colGraphSelected},
                                           {2, true, true, true, g.colGraphNotSelected},
                                           {3, false, true, true, g.colGraphNotSelected},
                                           {0, true, false, false, g.colGraphSelected}}) {
        SCOPED_TRACE(c.layout);
        t.rig.Key(plat::VK_F5);
        EXPECT_EQ(screen->Layout(), c.layout);
        EXPECT_EQ(screen->FrameWnd()->IsWindowVisible(), c.model);
        EXPECT_EQ(screen->GraphWnd()->IsWindowVisible(), c.graph);
        EXPECT_EQ(screen->IsGraphActive(), c.graphKeys);
        // The keys belong to exactly one of the two views, so this must be the opposite of the
        // line before in each layout.
        EXPECT_EQ(screen->IsModelViewActive(), !c.graphKeys);
        const plat::Bitmap& frame = t.rig.Frame();
        if (c.model) {
            const plat::Rect own = screen->FrameWnd()->GetClientRect();
            // The rectangle is in the window's own coordinates and the bitmap in those of the
            // screen, so it is converted before a pixel is picked.
            const plat::Rect r = screen->FrameWnd()->ClientToScreen(own);
            // Samples the left edge one pixel in, at half the height, which is where the frame's
            // colour shows which view has the keys.
            EXPECT_EQ(frame.GetPixel(r.left + 1, (r.top + r.bottom) / 2), c.frame);
        }
        const plat::Rect work = screen->GetWorkRect();
        // Whole-number halving: a work area from 20 to 461 gives 240. Both windows must use this
        // same value, or a gap or an overlap of one pixel appears between them.
        const int middle = (work.top + work.bottom) / 2;
        if (c.model && c.graph) {
            EXPECT_EQ(screen->FrameWnd()->GetWindowRect().bottom, middle);
            EXPECT_EQ(screen->GraphWnd()->GetWindowRect().top, middle);
        }
        if (c.layout == 1) t.rig.Snapshot("zev-layout1.png");
    }
}

// Walks through all five arrow modes in the order of the Tab key and checks labels, enabled arrows
// and effect in each. The cases must stay in that order, because the loop never sets a mode
// itself.
TEST(ZevScreen, ArrowModesSetTheButtonsAndWhatTheArrowsDo) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    // The reference holds while the project is open. After the Escape near the end of the test the
    // window is gone and w must not be touched.
    zev::ZevWindow& w = *screen->ModelWnd();
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.CloseProject);
    EXPECT_EQ(AppRig::Caption(0), texts::ZEV.ButtonFit);
    EXPECT_EQ(AppRig::Caption(1), texts::Buttons.ArrowSwitch);
    EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonStartAnimation);
    EXPECT_EQ(AppRig::Caption(4), texts::ZEV.ButtonEnterDirection);
    EXPECT_EQ(AppRig::Caption(5), texts::ZEV.ButtonView);
    EXPECT_EQ(AppRig::Caption(7), texts::ZEV.ZEVSettings);
    // info2 is the label for the Up and Down pair, info1 the one for Left and Right. sides says
    // whether Left and Right are enabled; it is false exactly where info1 is empty, in zoom and in
    // the blink and hide mode.
    struct Case {
        int mode;
        std::string info2, info1;
        bool sides;
    };
    const std::vector<Case> cases = {{0, texts::ZEV.Point, texts::ZEV.Direction, true},
                                     {1, texts::ZEV.Zoom, "", false},
                                     {2, texts::ZEV.Move, texts::ZEV.Move, true},
                                     {3, texts::ZEV.Rotate, texts::ZEV.Rotate, true},
                                     {4, "", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(screen->KeyMode(), c.mode);
        EXPECT_EQ(zev_info_text(4), c.info2);
        EXPECT_EQ(zev_info_text(1), c.info1);
        EXPECT_EQ(AppRig::Enabled(10), c.sides);
        EXPECT_EQ(AppRig::Enabled(11), c.sides);
        EXPECT_TRUE(AppRig::Enabled(13));
        EXPECT_TRUE(AppRig::Enabled(14));
        // The view is read before any key of this mode, so the checks compare changes and do not
        // depend on the start values or on what earlier modes did.
        const double scale = w.View().scale, x = w.View().shiftX, y = w.View().shiftY, az = w.View().azimuth,
                     el = w.View().elevation;
        switch (c.mode) {
        case 0:
            // Directions 1 and 2 both sit on point A, so Right moves within the point. Left then
            // restores direction 1, and the later modes start from the same selection.
            t.rig.Key(plat::VK_RIGHT);
            EXPECT_EQ(w.GetSelectedDirs(), std::vector<int>{2});
            t.rig.Key(plat::VK_LEFT);
            EXPECT_EQ(w.GetSelectedDirs(), std::vector<int>{1});
            break;
        case 1:
            t.rig.Key(plat::VK_UP);
            // One press scales by 1.5 and the opposite press takes it back: a scale of 2 becomes 3
            // and then 2 again.
            EXPECT_DOUBLE_EQ(w.View().scale, scale * 1.5);
            t.rig.Key(plat::VK_DOWN);
            EXPECT_DOUBLE_EQ(w.View().scale, scale);
            // Left is disabled in zoom mode, so the press must leave the scale alone.
            t.rig.Key(plat::VK_LEFT);
            EXPECT_DOUBLE_EQ(w.View().scale, scale);
            break;
        case 2:
            t.rig.Key(plat::VK_LEFT);
            // A single press pans by the smallest step, 10. Left lowers the x shift and Down
            // raises the y shift, so y grows downwards.
            EXPECT_DOUBLE_EQ(w.View().shiftX, x - 10);
            t.rig.Key(plat::VK_DOWN);
            EXPECT_DOUBLE_EQ(w.View().shiftY, y + 10);
            break;
        case 3:
            t.rig.Key(plat::VK_LEFT);
            // Left adds 0.1 to the azimuth and Up takes 0.1 from the elevation. The small
            // tolerance allows for rounding in the sums.
            EXPECT_NEAR(w.View().azimuth, az + 0.1, 1e-12);
            t.rig.Key(plat::VK_UP);
            EXPECT_NEAR(w.View().elevation, el - 0.1, 1e-12);
            break;
        default:
            // In this mode Up and Down are switches, and their captions name what the next press
            // will do: "on" before the press, "off" after it.
            EXPECT_EQ(AppRig::Caption(14), texts::ZEV.ButtonBlinkOn);
            EXPECT_EQ(AppRig::Caption(13), texts::ZEV.ButtonHideOn);
            t.rig.Key(plat::VK_UP);
            EXPECT_TRUE(w.GetBlinkUnmeasured());
            EXPECT_EQ(AppRig::Caption(14), texts::ZEV.ButtonBlinkOff);
            EXPECT_EQ(AppRig::Pane(1, CMyStatusBar::kRight), texts::ZEV.DirsBlinking);
            t.rig.Key(plat::VK_DOWN);
            EXPECT_TRUE(w.GetHideMeasured());
            EXPECT_EQ(AppRig::Caption(13), texts::ZEV.ButtonHideOff);
            // The status line shows the latest switch only. Blinking is still on here although the
            // text about hiding has replaced its message.
            EXPECT_EQ(AppRig::Pane(1, CMyStatusBar::kRight), texts::ZEV.DirsHidden);
            break;
        }
        // Moves to the next mode for the next case; the fifth press returns to mode 0, which is
        // checked after the loop.
        t.rig.Key(plat::VK_TAB);
    }
    EXPECT_EQ(screen->KeyMode(), 0);
    // The view flags are the project's when it closes.
    t.rig.Key(plat::VK_ESCAPE);
    // A second project object reads the folder again, so the flags are proved to be on disk and
    // not just in the screen's memory.
    zev::ZevProject back;
    back.Open((root() / "Pump").string());
    EXPECT_TRUE(back.GetSettings().hideMeasured);
    EXPECT_TRUE(back.GetSettings().blinkUnmeasured);
}

// Checks the two pure functions behind the arrow keys without opening a screen.
TEST(ZevScreen, ArrowModeCycleAndPanStep) {
    struct Mode {
        int from;
        bool animating;
        int to;
    };
    // At rest the cycle is 0, 1, 2, 3, 4 and back to 0. During an animation only 1, 2 and 3 take
    // part: mode 3 wraps to 1, and the modes 0 and 4 also lead to 1 if the animation began in one
    // of them.
    for (const Mode& m : std::vector<Mode>{{0, false, 1}, {3, false, 4}, {4, false, 0}, {0, true, 1},
                                           {1, true, 2}, {2, true, 3}, {3, true, 1}, {4, true, 1}})
        EXPECT_EQ(ScreenModulZEV::NextArrowMode(m.from, m.animating), m.to) << m.from << " " << m.animating;
    // The step grows with the key's repeat count by 20 for every five repeats. The listed values
    // fit 10 + 20 * (repeat / 5) in whole numbers: 4 gives 10, 9 gives 30, and 27 gives 10 + 20 *
    // 5 = 110.
    for (const auto& [repeat, step] : std::vector<std::pair<int, int>>{{0, 10}, {1, 10}, {4, 10}, {5, 30}, {9, 30},
                                                                       {10, 50}, {27, 110}})
        EXPECT_EQ(ScreenModulZEV::PanStep(repeat), step) << repeat;
}

// The cases share one screen and build on each other: where an entry is refused, empty or escaped,
// the expected selection is that of the case before. Reordering them changes the expected values.
TEST(ZevScreen, DirectionEntrySelectsTheTypedDirections) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    struct Case {
        std::optional<std::string> typed;
        std::vector<int> selected;
        bool error;
    };
    // The dash separates like a comma and is no range, so "3,5-7" gives 3, 5 and 7 without 6. A
    // dot separates too and blanks are ignored. An empty item ends the reading quietly, so "3,,5"
    // gives only 3. A letter or a number too large for an int is an error that drops the whole
    // entry, including the valid 3 in "3, x".
    const std::vector<Case> cases = {
        {"3,5-7", {3, 5, 7}, false},  {"2", {2}, false},         {"3,,5", {3}, false},
        {" 4 . 6\t", {4, 6}, false}, {"3, x", {4, 6}, true},     {"", {4, 6}, false},
        {std::nullopt, {4, 6}, false}, {"99999999999", {4, 6}, true}, {"1", {1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("<escape>"));
        // Boxes of earlier cases are removed, so the error check at the end of the loop speaks for
        // this entry alone.
        t.rig.Boxes().seen.clear();
        // A missing value plays Escape in the prompt, unlike an empty string, which is an entry
        // confirmed with nothing typed. Both leave the selection as it was.
        t.rig.prompt.typed = {c.typed};
        t.rig.Key(plat::VK_F3);
        EXPECT_EQ(t.rig.prompt.asked.back(), texts::ZEV.DirectionNumber);
        EXPECT_EQ(t.rig.prompt.limits.back(), 999);
        EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), c.selected);
        EXPECT_EQ(t.rig.Boxes().Saw(texts::Messages.Error), c.error);
    }
    // The graph's title follows the first selected direction.
    ASSERT_NE(screen->GraphWnd()->GetActiveGraph(), nullptr);
    // The last case selected direction 1. Comparing the blank as well makes sure the number is 1
    // and not the start of a longer one such as 12.
    EXPECT_EQ(screen->GraphWnd()->GetActiveGraph()->PositionText().substr(0, 2), "1 ");
}

// Moving to another point only suggests it and selects none of its directions. The first Return
// then picks a direction and the next one would measure, so a run never starts without a known
// direction.
TEST(ZevScreen, StartOnAPointWithoutSelectedDirectionSelectsItsFirst) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(screen->ModelWnd()->GetSuggestedVertex(), "B");
    // The caption tells the two uses of the key apart: OK while a point is only suggested, START
    // once a direction is selected.
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Ok);
    EXPECT_FALSE(AppRig::Enabled(10));
    EXPECT_EQ(zev_info_text(1), "");
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    // Point B carries 3 and 4, and the first of them is taken.
    EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{3});
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    // The choice goes into the project's settings at once, so it is there when the project is
    // opened again.
    EXPECT_EQ(screen->Project().GetSettings().selectedDirections, std::vector<uint32_t>{3});
}

// Covers the key layout of the instrument, where the function keys have other indices and meanings
// than in the program's shell. It therefore uses its own rig instead of ZevRig.
TEST(ZevScreen, InstrumentKeysOfTheModelViewAndTheGraph) {
    apptest::ScreenRig rig(2);
    // The captions and indices below hold only in this key mode, so the test stops here if the rig
    // did not switch it on.
    ASSERT_TRUE(HardwareKeyMode);
    make_project("Pump", k2200::DataType::Aps);
    auto made = std::make_unique<ScreenModulZEV>();
    // The plain pointer is taken before ownership moves to the rig; made is empty after Show. It
    // stays usable as long as the rig keeps the screen.
    ScreenModulZEV* screen = made.get();
    // The start argument has to be set before the screen is shown, since it decides between the
    // list and a project.
    made->SetStartArgument("Pump");
    rig.Show(std::move(made));
    rig.Pump();
    ASSERT_EQ(screen->projectName, "Pump");
    KeyPanel& keys = KeyPanel::Global();
    struct Key {
        int index;
        std::string caption;
        bool enabled;
    };
    // Checks only the keys listed, so a second call can look at just the two captions that
    // changed.
    const auto check = [&](const std::vector<Key>& expected) {
        for (const Key& k : expected) {
            SCOPED_TRACE(k.index);
            EXPECT_EQ(keys.GetKeyCaption(k.index), k.caption);
            EXPECT_EQ(keys.IsKeyIndexEnabled(k.index), k.enabled);
        }
    };
    check({{0, texts::ZEV.ButtonFit, true},
           {1, texts::ZEV.ButtonStartAnimation, true},
           {2, texts::ZEV.ButtonEnterDirection, true},
           {3, texts::ZEV.ButtonBlinkOn, true},
           {4, texts::ZEV.ButtonHideOn, true},
           {5, texts::ZEV.Zoom, true},
           {6, texts::ZEV.ButtonView, true},
           {8, texts::ZEV.ZEVSettings, true},
           {9, texts::MenuGlobals.MENU, true},
           {KeyPanel::kEnter, "", true},
           {KeyPanel::kEsc, "", true},
           {KeyPanel::kLeft, "", true},
           {KeyPanel::kRight, "", true}});
    // F5 and F6 switch blinking and hiding.
    rig.Key(plat::VK_F5);
    // The function key number is the key index plus 2: F5 is index 3, F6 index 4 and F7 index 5.
    rig.Key(plat::VK_F6);
    EXPECT_TRUE(screen->ModelWnd()->GetBlinkUnmeasured());
    EXPECT_TRUE(screen->ModelWnd()->GetHideMeasured());
    check({{3, texts::ZEV.ButtonBlinkOff, true}, {4, texts::ZEV.ButtonHideOff, true}});
    // "Zoom" opens the page of the five pairs.
    rig.Key(plat::VK_F7);
    // The zoom page is a second layer of the same keys, so F2 and F10 below do something else than
    // on the first layer.
    EXPECT_EQ(screen->KeyLayer(), 1);
    const std::vector<std::string> labels = {texts::ZEV.Zoom, texts::ZEV.Move, texts::ZEV.Rotate, texts::ZEV.Move,
                                             texts::ZEV.Rotate};
    for (int pair = 0; pair < 5; ++pair) EXPECT_EQ(keys.PairLabel(pair), labels[size_t(pair)]) << pair;
    const double scale = screen->ModelWnd()->View().scale;
    rig.Key(plat::VK_F2);
    // The same factor of 1.5 as one Up press in the zoom mode of the program's shell.
    EXPECT_DOUBLE_EQ(screen->ModelWnd()->View().scale, scale * 1.5);
    const double azimuth = screen->ModelWnd()->View().azimuth;
    rig.Key(plat::VK_F10);
    // The same turn of 0.1 as Left gives in the rotate mode of the program's shell.
    EXPECT_NEAR(screen->ModelWnd()->View().azimuth, azimuth + 0.1, 1e-12);
    // The Up key walks to the next point: it has no selected direction.
    rig.Key(plat::VK_UP);
    // Here Up leads from A to B, while in the program's shell Down does.
    EXPECT_EQ(screen->ModelWnd()->GetSuggestedVertex(), "B");
    EXPECT_FALSE(keys.IsKeyIndexEnabled(KeyPanel::kLeft));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(KeyPanel::kRight));

    // The graph with the keys: 180 degrees and Save wait for a reading.
    screen->SetLayout(2);
    screen->UpdateKeys();
    rig.Pump();
    // The zoom page belongs to the model view; with the graph active the keys are back on their
    // first layer.
    EXPECT_EQ(screen->KeyLayer(), 0);
    check({{3, texts::ZEV.Button180On, false},
           {4, texts::ZEV.ButtonSave, false},
           {6, texts::ZEV.ButtonView, true},
           {8, texts::ZEV.ZEVSettings, true}});
    // Escape closes the project even with the graph active.
    rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->projectName, "");
    ASSERT_NE(screen->ProjectList(), nullptr);
}

// ---- settings ----

TEST(ZevScreen, AProjectWithoutModelWritesItsFilesAndOpensTheSettings) {
    ZevRig t([] { fs::create_directories(root() / "Bare"); });
    // The answer changes a value as a user would, which makes it possible to see below that an
    // accepted dialog reaches the project.
    t.answer = [](ZevSettingsRequest& r) {
        r.settings.vibrationScale = 0.25;
        return true;
    };
    ScreenModulZEV* screen = t.Open("Bare");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(t.dialogs, 1);
    // The folder was empty, so both files were written by opening it.
    EXPECT_TRUE(fs::exists(root() / "Bare" / "script"));
    EXPECT_TRUE(fs::exists(root() / "Bare" / "zev"));
    EXPECT_DOUBLE_EQ(screen->Project().GetSettings().vibrationScale, 0.25);
    // The setting reaches the window as a fraction: 0.25 becomes 0.05, a fifth of it.
    EXPECT_DOUBLE_EQ(screen->ModelWnd()->GetDeflectionFraction(), 0.05);
    // A new project measures frequency responses.
    EXPECT_NE(dynamic_cast<zev::BinderFresp*>(screen->CurrentBinder()), nullptr);
    // No second dialog for a project with its model.
    t.rig.Key(plat::VK_ESCAPE);
    // The module was opened again, so the pointer is fetched anew and the old one is not used any
    // more.
    screen = t.Open("Pump");
    EXPECT_EQ(t.dialogs, 1);
}

// A change that leaves the measurements valid is taken silently. Another reference direction makes
// them useless, so it has to be confirmed and then deletes them.
TEST(ZevScreen, SettingsChangesAskOnlyWhenMeasurementsWouldGo) {
    ZevRig t([] {
        make_project("Survey", k2200::DataType::Fresp);
        zev::ZevProject p;
        p.Open((root() / "Survey").string());
        zev::Settings s = p.GetSettings();
        // Direction 1 is the reference of a new project, so another one is selected to keep the
        // two apart.
        s.selectedDirections = {2};
        p.SetSettings(s);
        // A survey with measured data.
        fs::create_directories(p.DataFolder());
    });
    ScreenModulZEV* screen = t.Open("Survey");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Project().HasDataFolder());
    EXPECT_EQ(screen->ModelWnd()->GetReferenceDir(), 1);
    // The vibration scale alone: nothing asked, the data kept.
    t.answer = [](ZevSettingsRequest& r) {
        r.settings.vibrationScale = 1.0;
        return true;
    };
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(t.dialogs, 1);
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    EXPECT_DOUBLE_EQ(screen->Project().GetSettings().vibrationScale, 1.0);
    EXPECT_TRUE(screen->Project().HasDataFolder());
    // Another reference direction asks; No keeps the settings and the data.
    t.answer = [](ZevSettingsRequest& r) {
        r.settings.referenceDirection = 7;
        return true;
    };
    // The planned answer is for the next box. With No the whole change is dropped, so the settings
    // must still hold the old reference.
    t.rig.Boxes().planned = {msgbits::kNo};
    t.rig.Key(plat::VK_F7);
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::ZEV.ParamChanged);
    EXPECT_EQ(screen->Project().GetSettings().referenceDirection, 1u);
    EXPECT_TRUE(screen->Project().HasDataFolder());
    ASSERT_NE(screen->GraphWnd(), nullptr);
    // Yes takes it: the measurements go, the graph and binder are new.
    t.rig.Boxes().planned = {msgbits::kYes};
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(screen->Project().GetSettings().referenceDirection, 7u);
    EXPECT_FALSE(screen->Project().HasDataFolder());
    EXPECT_EQ(screen->ModelWnd()->GetReferenceDir(), 7);
    // Pointers are fetched again from the screen here, because accepting the change replaces the
    // graph window and the binder.
    ASSERT_NE(screen->GraphWnd(), nullptr);
    ASSERT_NE(screen->CurrentBinder(), nullptr);
    // A cancelled dialog changes nothing.
    t.answer = nullptr;
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(screen->Project().GetSettings().referenceDirection, 7u);
}

// A new frequency response project has direction 1 both as reference and as selection, so a plain
// START runs straight into the refusal without further setup.
TEST(ZevScreen, TheReferenceDirectionIsNeverMeasured) {
    ZevRig t([] { make_project("Survey", k2200::DataType::Fresp); });
    ScreenModulZEV* screen = t.Open("Survey");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{1});
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, texts::ZEV.RefDirNtf);
    // Stop is the only button: the box informs and offers no way to measure all the same.
    EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kStopMeas);
}

// ---- measuring and storing ----

// The wrapped difference of two phases in radians (-pi, pi].
double phase_difference(double a, double b) { return std::remainder(a - b, 2 * kPi); }

// The full path of a reading: select, measure, store for two directions, measure a third, store it
// turned, close, and read the files back. Later steps need the earlier ones, because the third
// reading is compared with the first.
TEST(ZevScreen, ApsReadingsMeasuredOnTheGeneratorAreStoredForTheSelectedDirections) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ModelWnd(), nullptr);
    t.rig.prompt.typed = {std::string("1, 3")};
    t.rig.Key(plat::VK_F3);
    EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), (std::vector<int>{1, 3}));
    // Nothing stored yet: no sensors to compare, nothing asked.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->Engine(), nullptr);
    EXPECT_TRUE(t.rig.log.Contains("Starting meas"));
    // While a run is on, this key stops it instead of closing the project, and neither a second
    // start nor the settings are available.
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    EXPECT_FALSE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Caption(5), texts::ZEV.ButtonView);
    EXPECT_FALSE(AppRig::Enabled(7));
    // On a timeout the status line is printed with the failure, which shows how far the run got.
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); })) << t.rig.AllPanes();
    ASSERT_TRUE(screen->HasUnsavedReading());
    EXPECT_TRUE(t.rig.log.Contains("Meas stopped"));
    // A measurement from the model alone switches to the graph alone. Storing switches back, as
    // checked further down.
    EXPECT_EQ(screen->Layout(), 3);
    EXPECT_TRUE(screen->IsGraphActive());
    EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonSave);
    EXPECT_TRUE(AppRig::Enabled(3));
    // With an unsaved reading in the graph, Escape has this meaning: it turns the phase and does
    // not close the project.
    EXPECT_EQ(AppRig::Caption(2), texts::ZEV.Button180On);
    EXPECT_TRUE(AppRig::Enabled(2));
    t.rig.Snapshot("zev-measured.png");
    t.rig.Key(plat::VK_F2);
    EXPECT_FALSE(screen->HasUnsavedReading());
    EXPECT_EQ(screen->Layout(), 0);
    // One reading was stored under both selected directions.
    EXPECT_EQ(screen->Project().MeasuredDirections(), (std::set<uint32_t>{1, 3}));
    EXPECT_EQ(screen->ModelWnd()->GetMeasuredDirs(), (std::set<int>{1, 3}));
    EXPECT_TRUE(t.Captions().empty());
    // The reading of the first selected direction is in the status line.
    EXPECT_EQ(AppRig::Pane(1).rfind("1: A = ", 0), 0u) << t.rig.AllPanes();
    EXPECT_NE(AppRig::Pane(1).find("mm/s"), std::string::npos) << t.rig.AllPanes();
    EXPECT_NE(AppRig::Pane(1).find("mm/s RMS, P = "), std::string::npos) << t.rig.AllPanes();
    // The two bytes are the degree sign in UTF-8. Only the first digit of the frequency is
    // compared, since a measured 25 Hz may also show as 24.9.
    EXPECT_NE(AppRig::Pane(1).find("\xC2\xB0, f = 2"), std::string::npos) << t.rig.AllPanes();
    EXPECT_EQ(AppRig::Pane(1).substr(AppRig::Pane(1).size() - 3), " Hz") << t.rig.AllPanes();

    // Direction 5 measured again and stored turned by 180 degrees.
    t.rig.prompt.typed = {std::string("5")};
    t.rig.Key(plat::VK_F3);
    ASSERT_TRUE(t.Measure(*screen));
    EXPECT_FALSE(screen->PhaseShift180());
    // The graph has the keys after the measurement, so this Escape turns the phase.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_TRUE(screen->PhaseShift180());
    EXPECT_EQ(AppRig::Caption(2), texts::ZEV.Button180Off);
    EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonSave180);
    EXPECT_EQ(AppRig::Pane(1, CMyStatusBar::kRight), texts::ZEV.PhaseShift180);
    t.rig.Key(plat::VK_F2);
    // The turn applies to one stored reading. Saving clears it, so the next reading starts
    // unturned.
    EXPECT_FALSE(screen->PhaseShift180());
    EXPECT_EQ(screen->Project().MeasuredDirections(), (std::set<uint32_t>{1, 3, 5}));

    // Read back from the project's files.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->projectName, "");
    zev::ZevProject back;
    back.Open((root() / "Pump").string());
    const auto& results = back.GetResults();
    ASSERT_EQ(results.size(), 3u);
    // Results are looked up by direction and then by position. at() throws on a missing entry, so
    // the test fails there and does not compare an empty result. The values are copies.
    const zev::DirectionResult one = results.at(1).at(0), three = results.at(3).at(0), five = results.at(5).at(0);
    // Exact equality is right here: both directions got the same reading, so not even the last
    // digit may differ.
    EXPECT_EQ(one.amplitude, three.amplitude);
    EXPECT_EQ(one.phase, three.phase);
    EXPECT_GT(one.amplitude, 0.0);
    // Direction 5 comes from a run of its own, so it agrees only within a tolerance.
    EXPECT_NEAR(five.amplitude / one.amplitude, 1.0, 0.05);
    // The turned phase lies half a turn away. After wrapping that may come out near +pi or near
    // -pi, so the absolute value is compared.
    EXPECT_NEAR(std::fabs(phase_difference(five.phase, one.phase)), kPi, 0.2);
    EXPECT_NEAR(one.frequency, 25.0, 0.5);
    EXPECT_EQ(back.GetSettings().selectedDirections, std::vector<uint32_t>{5});
    // The sensor is kept once for the channel, not once for each of the three directions.
    ASSERT_EQ(back.GetSensors().size(), 1u);
}

// Without the tacho the reading carries a status the project does not accept. The user must then
// still have the reading exactly as it was measured, and the 180 degree switch too.
TEST(ZevScreen, AReadingTheProjectRefusesStaysWaitingAsMeasured) {
    ZevRig t({}, false);
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Measure(*screen));
    const double* phase = screen->CurrentBinder()->Channel(1);
    ASSERT_NE(phase, nullptr);
    // The value is copied, since the pointer leads to the binder's own data and would follow any
    // change made there.
    const double measured = *phase;
    t.rig.Key(plat::VK_ESCAPE);  // 180 degrees
    ASSERT_TRUE(screen->PhaseShift180());
    t.rig.Key(plat::VK_F2);
    // The status of the reading is refused: shown, logged, nothing stored.
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, k2200::InterfaceErrorToText(k2200::RC_CORRUPTED));
    EXPECT_TRUE(t.rig.log.Contains("ZEV ERROR: code: "));
    EXPECT_TRUE(screen->HasUnsavedReading());
    EXPECT_TRUE(screen->PhaseShift180());
    // Read anew from the binder. Had the refused save left its turn in the data, this value would
    // be off by pi and the next attempt would turn it a second time.
    EXPECT_EQ(*screen->CurrentBinder()->Channel(1), measured);
    // The refusal comes before anything is written, so no data folder appears.
    EXPECT_FALSE(screen->Project().HasDataFolder());
    EXPECT_EQ(screen->Layout(), 3);
}

TEST(ZevScreen, AProjectThatCannotBeReadIsReportedAndStaysClosed) {
    ZevRig t([] {
        make_project("Broken", k2200::DataType::Aps);
        // Overwrites the settings file of a complete project, so only that file is at fault and
        // the model is still good.
        testsupport::WriteFile((root() / "Broken" / "zev").string(), "not a settings file");
    });
    ScreenModulZEV* screen = t.Open("Broken");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->projectName, "");
    EXPECT_EQ(screen->ModelWnd(), nullptr);
    EXPECT_EQ(screen->GraphWnd(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    // One box for one failed opening; the two log lines below carry the detail.
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_TRUE(t.rig.log.Contains("ZEV ERROR: "));
    EXPECT_TRUE(t.rig.log.Contains("project not opened"));
}

// A project file whose measurement is no deflection-shape type (written
// by other software): the screen opens it without a binder and measures,
// stores and animates nothing.
TEST(ZevScreen, AProjectOfAnotherTypeOpensWithoutBinderAndMeasuresNothing) {
    ZevRig t([] {
        make_project("Fft", k2200::DataType::Aps);
        const std::string folder = (root() / "Fft").string();
        zev::ProjectFile file;
        // The type is changed through the file object, written back, and only then seen by the
        // screen.
        ASSERT_EQ(file.Load(folder), k2200::RC_OK);
        file.measurement.Cell() = cell_of(k2200::DataType::Spec);
        ASSERT_EQ(file.Save(folder), k2200::RC_OK);
    });
    ScreenModulZEV* screen = t.Open("Fft");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->projectName, "Fft");
    EXPECT_EQ(screen->Project().ProjectType(), 4);
    EXPECT_EQ(screen->CurrentBinder(), nullptr);
    ASSERT_NE(screen->ModelWnd(), nullptr);
    ASSERT_NE(screen->GraphWnd(), nullptr);
    // Cleared so that the check for a started measurement covers only the key press that follows.
    t.rig.log.Clear();
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    EXPECT_FALSE(t.rig.log.Contains("Starting meas"));
    // START still brings up the graph, even though no run begins.
    EXPECT_EQ(screen->Layout(), 3);
    t.rig.Snapshot("zev-no-binder.png");
    // With the graph active this key saves; there is no reading, so nothing is written. The same
    // key further down starts the animation in the model view.
    t.rig.Key(plat::VK_F2);
    EXPECT_FALSE(screen->HasUnsavedReading());
    EXPECT_FALSE(screen->Project().HasDataFolder());
    t.rig.Key(plat::VK_F5);
    ASSERT_EQ(screen->Layout(), 0);
    t.rig.Key(plat::VK_F2);
    EXPECT_FALSE(screen->ModelWnd()->IsAnimating());
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->projectName, "");
}

// The stored reading goes unreadable while the project is open: the graph
// names the error instead of showing data.
TEST(ZevScreen, AStoredReadingThatCannotBeReadNamesItsErrorInTheGraph) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Key(plat::VK_F5);  // model over graph
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Key(plat::VK_F2);
    ASSERT_EQ(screen->Project().MeasuredDirections(), std::set<uint32_t>{1});
    // Moves away from direction 1 before its file is cut, so that coming back makes the screen
    // read the record again.
    t.rig.Key(plat::VK_RIGHT);
    fs::resize_file(screen->Project().DataFilePath(), 10);
    t.rig.Key(plat::VK_LEFT);
    ASSERT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{1});
    k2200::CGraph* graph = screen->GraphWnd()->GetActiveGraph();
    ASSERT_NE(graph, nullptr);
    // The file ends inside the record header.
    EXPECT_EQ(graph->NoDataDetail(), k2200::InterfaceErrorToText(k2200::RC_END_OF_DATA));
    {
        k2200::DataBuffer& b = screen->CurrentBinder()->Buffer();
        // The buffer's state is read under its mutex. The inner braces release the lock before the
        // next key is sent to the screen.
        std::lock_guard<std::recursive_mutex> hold(b.Mutex());
        EXPECT_FALSE(b.hasData);
    }
    // The error is shown inside the graph only; walking over directions must not stop the user
    // with a box.
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    t.rig.Snapshot("zev-unreadable.png");
    // Another direction clears the message.
    t.rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(graph->NoDataDetail(), "");
}

TEST(ZevScreen, AnUnstoredReadingGoesWithTheDirectionAndAStoredOneIsShown) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Key(plat::VK_F5);  // model over graph: the model keeps the keys
    ASSERT_TRUE(t.Measure(*screen));
    // Started from both windows with the model active, a run gives the keys to the graph; saving
    // returns them to the model.
    EXPECT_EQ(screen->Layout(), 2);
    t.rig.Key(plat::VK_F2);
    EXPECT_EQ(screen->Layout(), 1);
    // The next direction has no record; back on direction 1 its stored record shows.
    t.rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{2});
    // Asks the buffer under its lock and releases it on return, so it can be called between key
    // presses.
    const auto has_data = [&] {
        k2200::DataBuffer& b = screen->CurrentBinder()->Buffer();
        std::lock_guard<std::recursive_mutex> hold(b.Mutex());
        return b.hasData;
    };
    EXPECT_FALSE(has_data());
    t.rig.Key(plat::VK_LEFT);
    EXPECT_TRUE(has_data());
    // Data shown from a stored record is not an unsaved reading, so there is nothing to save.
    EXPECT_FALSE(screen->HasUnsavedReading());
    // A measured reading is dropped when the direction changes.
    ASSERT_TRUE(t.Measure(*screen));
    // After the run the graph has the keys, and Right would go to it. Two view changes, from 2 to
    // 3 and from 3 to 0, give them back to the model without losing the reading.
    t.rig.Key(plat::VK_F5);  // layout 3
    t.rig.Key(plat::VK_F5);  // layout 0: the model view has the keys again
    EXPECT_TRUE(screen->HasUnsavedReading());
    t.rig.Key(plat::VK_RIGHT);
    EXPECT_FALSE(screen->HasUnsavedReading());
    // The second reading was never saved, so direction 1 keeps its first record and direction 2
    // has none.
    EXPECT_EQ(screen->Project().MeasuredDirections(), std::set<uint32_t>{1});
}

// The first reading stores the sensor it was made with. Each later start compares the present
// sensor with it: a different unit refuses, a different sensitivity or ICP setting only warns.
TEST(ZevScreen, ChangedSensorsRefuseOrWarnBeforeAStart) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Key(plat::VK_F2);
    ASSERT_EQ(screen->Project().GetSensors().size(), 1u);
    // Points at the instrument's own sensor, so writing through it changes what the next start
    // compares.
    k2200::Sensor* present = Instrument::Global().GetAcChannel(0);
    ASSERT_NE(present, nullptr);
    const k2200::Sensor kept = *present;

    // Another unit refuses: one line, the stored unit first; the refused
    // start still ends as a run does.
    present->unit = k2200::kVolt;
    t.rig.log.Clear();
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.Error);
    EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kStopMeas);
    // A reference into the list of seen boxes, valid only until that list is cleared below.
    const std::string& line = t.rig.Boxes().seen[0].text;
    EXPECT_NE(line.find(texts::Common.UnitChanged), std::string::npos) << line;
    // Compares positions in the text: the unit of the stored readings has to come before the
    // present one.
    EXPECT_LT(line.find(kept.unit.ToText()), line.find(k2200::kVolt.ToText())) << line;
    EXPECT_TRUE(t.rig.log.Contains("Meas stopped"));

    // Another sensitivity and ICP warn; Stop Meas abandons the start.
    *present = kept;
    // Starts again from the original sensor, so the unit matches and only these two differences
    // are left. They must share one box.
    present->sensitivity = kept.sensitivity * 2;
    present->icp = !kept.icp;
    t.rig.Boxes().seen.clear();
    t.rig.Boxes().planned = {msgbits::kStopMeas};
    t.rig.log.Clear();
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    EXPECT_TRUE(t.rig.log.Contains("Meas stopped"));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.Warning);
    EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kStopMeas | msgbits::kRunMeas);
    EXPECT_NE(t.rig.Boxes().seen[0].text.find(texts::Common.SenssitivityChaged), std::string::npos);
    EXPECT_NE(t.rig.Boxes().seen[0].text.find(texts::Common.IcpChanged), std::string::npos);
    // Run Meas measures; the reading is stored with the present sensor.
    t.rig.Boxes().planned = {msgbits::kRunMeas};
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Key(plat::VK_F2);
    ASSERT_EQ(screen->Project().GetSensors().size(), 1u);
    // Storing replaced the sensor kept with the project by the present one. With the doubled
    // sensitivity on record, the next start has nothing to warn about.
    EXPECT_FLOAT_EQ(screen->Project().GetSensors()[0].sensitivity, kept.sensitivity * 2);
    *present = kept;
}

// Key F2 has two uses here: it saves while the graph holds a reading, and it starts the animation
// in the model view. The layout check between the two presses makes sure the second one reaches
// the model.
TEST(ZevScreen, TheAnimationRunsOnTheStoredResultsAndResumesAfterAMeasurement) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    zev::ZevWindow& w = *screen->ModelWnd();
    // Nothing stored: nothing to animate.
    t.rig.Key(plat::VK_F2);
    EXPECT_FALSE(w.IsAnimating());
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Key(plat::VK_F2);
    ASSERT_EQ(screen->Layout(), 0);
    t.rig.Key(plat::VK_F2);
    EXPECT_TRUE(w.IsAnimating());
    // The direction arrows are hidden while the model moves and come back when it stops.
    EXPECT_FALSE(w.GetShowDirs());
    EXPECT_EQ(AppRig::Caption(3), texts::ZEV.ButtonStopAnimation);
    // While it runs the arrow modes are zoom, move and rotate only.
    std::vector<int> modes;
    // Four presses, one more than there are modes, to see the cycle close from 3 back to 1.
    for (int i = 0; i < 4; ++i) {
        t.rig.Key(plat::VK_TAB);
        modes.push_back(screen->KeyMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 1}));
    // The animation advances on the program's own timer, so messages are pumped until its time has
    // moved.
    t.rig.PumpUntil([&] { return w.GetTime() > 0.0; });
    EXPECT_GT(w.GetTime(), 0.0);
    t.rig.Snapshot("zev-animation.png");
    // A measurement stops it; it resumes when the measurement ends.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->Engine(), nullptr);
    EXPECT_FALSE(w.IsAnimating());
    EXPECT_TRUE(w.GetShowDirs());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // It resumes at the end of the run, whether or not the new reading has been saved.
    EXPECT_TRUE(w.IsAnimating());
    // The settings dialog stops and restarts it too.
    t.answer = [&](ZevSettingsRequest&) {
        // Checked from inside the dialog, the only moment when the pause can be seen. Returning
        // false cancels, and the animation has to come back after a cancel too.
        EXPECT_FALSE(w.IsAnimating());
        return false;
    };
    t.rig.Key(plat::VK_F7);
    EXPECT_EQ(t.dialogs, 1);
    EXPECT_TRUE(w.IsAnimating());
}

// ---- the project list and the data disc ----

TEST(ZevScreen, TheDataDiscGivesProjectsAndModelsAndTakesAnExportedProject) {
    ZevRig t;
    // Needs the rig's data folder for its path, so it comes second, and before the module is
    // opened, which is when the disc is searched.
    FakeDisc disc;
    // A project the PC software put on the disc (its marker), and a model file
    // for a project that does not exist yet.
    {
        zev::ZevProject pc;
        pc.Create((disc.Zev() / "Fan").string());
        pc.SetCell(cell_of(k2200::DataType::Fresp));
        testsupport::WriteFile(pc.ModelPath(), kModel);
    }
    testsupport::WriteFile((disc.Zev() / "Fan" / "script.quessel").string(), "");
    // The model file lies at the top of the disc and not in the project folder. Its name without
    // the ending becomes the name of the new project.
    testsupport::WriteFile((disc.path / "Gear.zev").string(), kModel);
    ScreenModulZEV* screen = t.Open("");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Gear", "Pump"}));
    EXPECT_TRUE(fs::exists(root() / "Gear" / "mesh"));
    // The model file is moved, not copied, so opening the list again does not find it a second
    // time.
    EXPECT_FALSE(fs::exists(disc.path / "Gear.zev"));
    EXPECT_FALSE(fs::exists(root() / "Fan" / "script.quessel"));
    // The marker is gone on both sides: the imported copy does not carry it and the folder on the
    // disc loses it.
    EXPECT_FALSE(fs::exists(disc.Zev() / "Fan" / "script.quessel"));
    // The imported project opens with its type and model.
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Fan"));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_EQ(screen->projectName, "Fan");
    EXPECT_NE(dynamic_cast<zev::BinderFresp*>(screen->CurrentBinder()), nullptr);
    ASSERT_NE(screen->ModelWnd(), nullptr);
    // Direction 7 exists only in the model, so selecting it proves that the model came along.
    EXPECT_TRUE(screen->ModelWnd()->SelectDirs({7}));
    t.rig.Key(plat::VK_ESCAPE);

    // "Export Project" copies the chosen project's folder onto the disc.
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    const std::map<int, apptest::MenuEntry> menu = apptest::Menu1Entries(t.rig, *screen);
    ASSERT_EQ(menu.count(13), 1u);
    EXPECT_EQ(menu.at(13), (apptest::MenuEntry{texts::MenuProject.ExportProject, true}));
    // "Pump" has no readings yet, so there is no data to export and the entry is disabled.
    EXPECT_EQ(menu.at(12), (apptest::MenuEntry{texts::MenuProject.ExportData, false}));
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 13));
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root() / "Pump")) {
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        // Each file is compared by content, so a file that was created but not filled would be
        // noticed.
        EXPECT_EQ(testsupport::ReadFile((disc.Zev() / "Pump" / e.path().filename()).string()),
                  testsupport::ReadFile(e.path().string()));
    }
    // Guards the loop above: with an empty source folder it would compare nothing and pass.
    EXPECT_GE(files, 3);
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

// Follows one project through closing, copying, a refused start and clearing. Each step works on
// the folders the step before has left, so the order is fixed.
TEST(ZevScreen, ListCommandsCopyAndClearProjectsAndMarkTheirDiscCopies) {
    ZevRig t;
    FakeDisc disc;
    // Made last and so destroyed first: the sensor is put back while the rig still runs.
    KeptSensor sensor;
    ASSERT_NE(sensor.present, nullptr);
    ScreenModulZEV* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(t.Measure(*screen));
    t.rig.Key(plat::VK_F2);
    ASSERT_EQ(screen->Project().GetSensors().size(), 1u);
    // Closing the changed project marks its folder on the disc; no question
    // while "export question" is off.
    t.rig.Key(plat::VK_ESCAPE);
    // The disc had no folder for this project. Closing it after a change makes one with the marker
    // in it.
    EXPECT_TRUE(fs::exists(disc.Zev() / "Pump" / "script.qr7"));
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    EXPECT_TRUE(apptest::Menu1Entries(t.rig, *screen).at(12).enabled);

    // Copy proposes the next free name; the copy has the model but no readings.
    ASSERT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    t.rig.prompt.typed = {std::string("Pump_copy01")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 5));
    EXPECT_EQ(t.rig.prompt.proposed, std::vector<std::string>{"Pump_copy01"});
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Pump", "Pump_copy01"}));
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump_copy01");
    EXPECT_TRUE(fs::exists(disc.Zev() / "Pump_copy01" / "script.qr7"));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_EQ(screen->projectName, "Pump_copy01");
    ASSERT_NE(screen->ModelWnd(), nullptr);
    EXPECT_TRUE(screen->ModelWnd()->SelectDirs({7}));
    EXPECT_NE(dynamic_cast<zev::BinderAps*>(screen->CurrentBinder()), nullptr);
    // The copy takes over type and model but neither readings nor the data folder.
    EXPECT_FALSE(screen->Project().HasDataFolder());
    EXPECT_TRUE(screen->Project().MeasuredDirections().empty());
    t.rig.Key(plat::VK_ESCAPE);

    // A sensor of another unit (one the engine can still measure with) is
    // refused while the stored readings stand.
    sensor.present->unit = sensor.kept.unit == k2200::kMPerS2 ? k2200::kG : k2200::kMPerS2;
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_EQ(screen->projectName, "Pump");
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Engine(), nullptr);
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_NE(t.rig.Boxes().seen[0].text.find(texts::Common.UnitChanged), std::string::npos);
    // START went to the graph alone; the model view again, then back to the list.
    ASSERT_EQ(screen->Layout(), 3);
    // From layout 3 one press leads to 0, where Escape closes the project.
    t.rig.Key(plat::VK_F5);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->ProjectList(), nullptr);

    // Clear Data asks, drops the readings with their sensors and marks the
    // project on the disc again.
    fs::remove_all(disc.Zev() / "Pump");
    ASSERT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    t.rig.Boxes().seen.clear();
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 8));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, std::string(texts::Messages.Clear) + " Pump?");
    EXPECT_FALSE(fs::exists(root() / "Pump" / "data"));
    EXPECT_TRUE(fs::exists(disc.Zev() / "Pump" / "script.qr7"));
    // With the readings gone there is nothing left to clear, so the entry is disabled.
    EXPECT_FALSE(apptest::Menu1Entries(t.rig, *screen).at(8).enabled);
    // Now the same sensor measures: no stored sensor to compare with.
    t.rig.Boxes().seen.clear();
    t.rig.Key(plat::VK_RETURN);
    ASSERT_EQ(screen->projectName, "Pump");
    EXPECT_TRUE(screen->Project().GetSensors().empty());
    // The sensor still has the changed unit that was refused before. It is accepted now because
    // clearing dropped the stored sensors together with the readings.
    ASSERT_TRUE(t.Measure(*screen));
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

} // namespace
