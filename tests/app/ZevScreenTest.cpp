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
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ZEVSection.h"
#include "core/units/Unit.h"
#include "graphs/window/GraphWnd.h"
#include "modules/zev/Binders.h"
#include "modules/zev/ZevProject.h"
#include "modules/zev/ZevWindow.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/AppRig.h"
#include "ui/dialogs/MsgDlg.h"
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

k2200::DataCell cell_of(k2200::DataType type) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(type, 0, true);
    return item.Cell();
}

fs::path root() { return fs::path(AppPaths::DataDir()) / ScreenModulZEV::kFolderName; }

// A project folder of that type, with the model unless withModel is false.
void make_project(const std::string& name, k2200::DataType type, bool withModel = true) {
    zev::ZevProject p;
    p.Create((root() / name).string());
    p.SetCell(cell_of(type));
    if (withModel) testsupport::WriteFile(p.ModelPath(), kModel);
}

std::string zev_info_text(int n) {
    InfoTextSet* set = InfoTextSet::Current();
    return set ? set->Text(n).GetText() : std::string();
}

struct ZevRig {
    // A generator tone on AC 1 is the signal source.
    explicit ZevRig(const std::function<void()>& prepare = {})
        : rig(AppRig::GeneratorSettings("tone.gen"), [&] {
              AppRig::WriteTone("tone.gen", 80.0, 1000.0);
              make_project("Pump", k2200::DataType::Aps);
              if (prepare) prepare();
          }) {
        saved = ZevSettingsDialogSlot();
        ZevSettingsDialogSlot() = [this](ZevSettingsRequest& r) {
            ++dialogs;
            if (!answer) return false;
            return answer(r);
        };
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ~ZevRig() { ZevSettingsDialogSlot() = saved; }

    ScreenModulZEV* Open(const std::string& parameter = "Pump") {
        rig.OpenModule(ScreenModulZEV::kModule, parameter);
        return rig.ModuleAs<ScreenModulZEV>();
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }
    bool Measure(ScreenModulZEV& screen) {
        rig.Key(plat::VK_RETURN);
        if (!screen.Engine()) return false;
        return rig.WaitUntil([&] { return !screen.IsMeasuring() && screen.HasUnsavedReading(); });
    }

    AppRig rig;
    ZevSettingsDialog saved;
    std::function<bool(ZevSettingsRequest&)> answer;
    int dialogs = 0;
};

// ---- project, windows and views ----

TEST(ZevScreen, ModuleTwelveOpensTheListAndAProject) {
    ZevRig t;
    ScreenModulZEV* screen = t.Open("");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->projectName, "Pump");
    ASSERT_NE(screen->ModelWnd(), nullptr);
    ASSERT_NE(screen->GraphWnd(), nullptr);
    ASSERT_NE(screen->CurrentBinder(), nullptr);
    EXPECT_NE(dynamic_cast<zev::BinderAps*>(screen->CurrentBinder()), nullptr);
    EXPECT_EQ(screen->Layout(), 0);
    EXPECT_EQ(screen->KeyMode(), 0);
    EXPECT_EQ(screen->ModelWnd()->GetSelectedDirs(), std::vector<int>{1});
    EXPECT_EQ(AppRig::Pane(0), "Pump");
    t.rig.Snapshot("zev-model.png");
    // Escape goes back to the list with the project's row chosen.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->projectName, "");
    EXPECT_EQ(screen->ModelWnd(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
}

} // namespace
