// The lubrication screen in the program's main dialog: the state table's
// borders, the shipped oiler pictures, the settings dialog, and a real run
// over a tone whose level falls in steps: the first reading is the
// reference, the state follows the percentage, and the frames blink on the
// virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "app/lubrication/LubriMeas.h"
#include "app/lubrication/ScreenModulLubri.h"
#include "app/lubrication/WndLubri.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/LubriSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/units/Unit.h"
#include "graphs/kinds/GraphFft.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "graphs/panels/GraphDisplay.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Metafile.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "ui/text/NumberFormat.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

std::string LogText(AppRig& rig) {
    std::string out;
    for (const std::string& line : rig.log.Lines()) out += line + "\n";
    return out;
}

TEST(LubriScreen, StateTableBorders) {
    struct Case {
        bool explicitRefresh, hasValue;
        double current, reference;
        int state;
    } cases[] = {
        {true, true, 1.0, 1.0, WndLubri::kExplicit},
        {false, false, 1.0, 1.0, WndLubri::kNoValue},
        {false, true, 0.2399, 0.3, WndLubri::kGreased},   // low level
        {false, true, 0.5, 0.0, WndLubri::kGreased},      // no reference
        {false, true, 0.24, 0.24, WndLubri::kFull},       // 0.24 g is not low: 100 %
        {false, true, 0.66666, 1.0, WndLubri::kHalf},     // 66.666 % exactly
        {false, true, 0.666661, 1.0, WndLubri::kFull},
        {false, true, 0.333333, 1.0, WndLubri::kGreased}, // 33.3333 % exactly
        {false, true, 0.333334, 1.0, WndLubri::kHalf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WndLubri::StateOf(c.explicitRefresh, c.hasValue, c.current, c.reference), c.state)
            << c.current << " of " << c.reference;
    EXPECT_DOUBLE_EQ(WndLubri::Percent(true, 0.5, 2.0), 25.0);
    EXPECT_DOUBLE_EQ(WndLubri::Percent(false, 0.5, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(WndLubri::Percent(true, 0.5, 0.0), 0.0);
}

TEST(LubriScreen, ShippedOilerPicturesLoadAndDraw) {
    const std::string folder = std::string(K2200_SOURCE_DIR) + "/data/skin/Bmp/lubri/";
    std::vector<std::string> names{"oiler_green1.emf"};
    for (int i = 1; i <= 5; ++i) {
        names.push_back("oiler_yellow" + std::to_string(i) + ".emf");
        names.push_back("oiler_red" + std::to_string(i) + ".emf");
    }
    for (const std::string& name : names) {
        plat::Metafile picture;
        EXPECT_EQ(picture.Load(folder + name), k2200::RC_OK) << name;
    }
}

// A rig whose AC 1 plays a 1 kHz tone at full level for four seconds, then at
// half, then at a fifth; the settings dialog answered by `accept`.
struct LubriRig {
    explicit LubriRig(bool accept = false)
        : rig(AppRig::GeneratorSettings("lubri.json"), [] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(
                  AppPaths::GeneratorDir() + "/lubri.json",
                  "{\"AC1\": {\"type\":\"mul\",\"generators\":["
                  "{\"type\":\"sine\",\"ampl\":200.0,\"freq\":1000.0},"
                  "{\"type\":\"steps\",\"steps\":["
                  "{\"length\":0.0001,\"end value\":1.0},{\"length\":4.0,\"end value\":1.0},"
                  "{\"length\":0.0001,\"end value\":0.5},{\"length\":4.0,\"end value\":0.5},"
                  "{\"length\":0.0001,\"end value\":0.2},{\"length\":1000.0,\"end value\":0.2}]}]}}");
          }) {
        saved = ModuleSettings::Global().lubri;
        ScreenModulLubri::Editor() = [this, accept](LubriSettings& copy) {
            ++dialogs;
            if (edit) edit(copy);
            return accept;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~LubriRig() {
        ScreenModulLubri::Editor() = savedEditor;
        ModuleSettings::Global().lubri = saved;
    }
    ScreenModulLubri* Open() {
        rig.OpenModule(ScreenModulLubri::kModule);
        return rig.ModuleAs<ScreenModulLubri>();
    }
    LubriSettings saved;
    ScreenModulLubri::SettingsEditor savedEditor = ScreenModulLubri::Editor();
    std::function<void(LubriSettings&)> edit;
    int dialogs = 0;
    AppRig rig;
};

TEST(LubriScreen, ChannelChangeRebuildsTheHolderUnchangedKeepsIt) {
    LubriRig l(true);
    ScreenModulLubri* screen = l.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(l.dialogs, 1);
    LubriMeas* first = screen->Meas();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(screen->Window(), nullptr);
    l.rig.Key(plat::VK_F7);
    EXPECT_EQ(screen->Meas(), first);
    l.edit = [](LubriSettings& s) { s.channel = 2; };
    l.rig.Key(plat::VK_F7);
    ASSERT_NE(screen->Meas(), nullptr);
    EXPECT_EQ(screen->Meas()->channel, 2);
    EXPECT_NE(AppRig::AllPanes().find("AC 3"), std::string::npos) << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.LubriSettings);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    // No value yet: a dash and the unit.
    EXPECT_EQ(screen->Window()->ValueDisplay().text.substr(0, 2), "- ");
}

TEST(LubriScreen, FallingLevelGreasesTheBearing) {
    LubriRig l;
    ScreenModulLubri* screen = l.Open();
    ASSERT_NE(screen, nullptr);
    l.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    for (int b : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
    WndLubri* wnd = screen->Window();
    LubriMeas* meas = screen->Meas();
    ASSERT_TRUE(l.rig.WaitUntil([&] { return meas->hasValue && wnd->State() == WndLubri::kFull; }))
        << meas->current << " of " << meas->reference << "\n" << LogText(l.rig);
    // The first reading is the reference: 100 %.
    EXPECT_DOUBLE_EQ(meas->reference, meas->current);
    EXPECT_NE(wnd->ValueDisplay().text.find("/ 100%"), std::string::npos) << wnd->ValueDisplay().text;
    EXPECT_NEAR(meas->reference, 2.0 / std::sqrt(2.0), 0.2);
    const double reference = meas->reference;
    // Red blinks fast on the virtual clock: every frame shows.
    std::set<int> frames;
    ASSERT_TRUE(l.rig.PumpUntil([&] {
        frames.insert(wnd->Blink());
        return frames.size() == 5;
    }, 400));
    EXPECT_EQ(wnd->StateDisplay().text.substr(0, texts::Lubri.Grease.size()), texts::Lubri.Grease);
    std::string shot = l.rig.Snapshot("lubri_red.png");
    EXPECT_TRUE(std::filesystem::exists(shot));
    // Probes: the bar's last segment lit red, the value text in the channel's colour.
    {
        const plat::Bitmap& frame = l.rig.Frame();
        const plat::Rect bar = wnd->Oiler().BarRect();
        const plat::Rect last = CGraphOil::SegmentRect(bar, CGraphOil::kSegments - 1);
        const plat::Point at = wnd->Oiler().ClientToScreen(plat::Point{(last.left + last.right) / 2, last.bottom - 2});
        const plat::Color c = frame.GetPixel(at.x, at.y);
        EXPECT_GT(plat::GetRValue(c), 200) << std::hex << c;
        EXPECT_LT(plat::GetGValue(c), 80) << std::hex << c;
    }
    // Half the level: yellow; a fifth: greased, no blinking.
    ASSERT_TRUE(l.rig.WaitUntil([&] { return wnd->State() == WndLubri::kHalf; })) << meas->current;
    EXPECT_DOUBLE_EQ(meas->reference, reference);
    ASSERT_TRUE(l.rig.WaitUntil([&] { return wnd->State() == WndLubri::kGreased; })) << meas->current;
    EXPECT_EQ(wnd->Blink(), 0);
    EXPECT_EQ(wnd->StateDisplay().text, texts::Lubri.Greased);
    l.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(l.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    screen->OnMeasStopped();
    l.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    l.rig.Pump();
    const auto lines = l.rig.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& s) { return s.find("Meas stopped") != std::string::npos; }),
              1);
    EXPECT_TRUE(std::filesystem::exists(l.rig.Snapshot("lubri.png")));
}

// The module opened with Escape typed ahead: the settings dialog that opens
// with it takes the key and the screen keeps its window; null when not.
ScreenModulLubri* OpenDialogDeclined(AppRig& rig) {
    rig.desktop->InjectKey(plat::VK_ESCAPE, true);
    rig.desktop->InjectKey(plat::VK_ESCAPE, false);
    rig.OpenModule(ScreenModulLubri::kModule);
    ScreenModulLubri* screen = rig.ModuleAs<ScreenModulLubri>();
    return screen && screen->Window() ? screen : nullptr;
}

// The real settings dialog: its one row's choice list opens at once; Escape
// closes it with the dialog, and the next Escape leaves for the home screen.
TEST(LubriScreen, EscapeClosesTheOpenedChoicesThenLeavesTheModule) {
    AppRig rig(AppRig::GeneratorSettings("lubri.json"),
               [] { AppRig::WriteTone("lubri.json", 1000.0, 200.0); });
    ASSERT_TRUE(rig.Open());
    ScreenModulLubri* screen = OpenDialogDeclined(rig);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    rig.Snapshot("lubri_idle.png");
    rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(rig.dialog->ModuleScreen(), nullptr);
    EXPECT_NE(rig.dialog->HomeScreen(), nullptr);
}

// A bearing far below 1 mg: the level and its reference read in engineering
// notation with the graph digits, and the spectrum beside them notes that it
// shows RMS values.
TEST(LubriScreen, SmallLevelInEngineeringNotationBesideAnRmsSpectrum) {
    // 0.04 mV at 100 mV/g: 0.0004 g peak at 5 kHz, well inside the 500 Hz - 25.6 kHz band.
    AppRig rig(AppRig::GeneratorSettings("lubri.json"), [] { AppRig::WriteTone("lubri.json", 5000.0, 0.04); });
    ASSERT_TRUE(rig.Open());
    ScreenModulLubri* screen = OpenDialogDeclined(rig);
    ASSERT_NE(screen, nullptr);
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    WndLubri* wnd = screen->Window();
    LubriMeas* meas = screen->Meas();
    // Far below 0.24 g: greased at once.
    ASSERT_TRUE(rig.WaitUntil([&] { return meas->hasValue && wnd->State() == WndLubri::kGreased; }))
        << meas->current << "\n" << LogText(rig);
    // RMS of 0.0004 sin(2 pi 5000 t) over whole periods (numpy: 2.8284e-04).
    const double rms = 2.8284271e-4;
    EXPECT_NEAR(meas->current, rms, 0.03 * rms);
    const int percent = int(meas->current / meas->reference * 100 + 0.5);
    const std::string value = ui::NumberToText(meas->current, 3, true, true, true, false);
    const std::string reference = ui::NumberToText(meas->reference, 3, true, true, true, false);
    const std::string g = k2200::kG.ToText();
    EXPECT_EQ(wnd->ValueDisplay().text,
              value + " " + g + " / " + std::to_string(percent) + "% " + texts::Lubri.Of + " " + reference + " " + g);
    EXPECT_TRUE(std::regex_match(value, std::regex("2[78][0-9]e-06"))) << value;
    EXPECT_EQ(wnd->Spectrum().YTitle(), g + " " + texts::MeasDlg.DetectRMS);
    rig.Snapshot("lubri_small.png");
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
}

} // namespace
