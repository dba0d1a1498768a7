// The Korim screen in the program's main dialog: the spectrum range rule, the
// settings dialog building the window, the keys per state, and a real run of
// the engine over a tone with harmonics at an entered running speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "app/korim/ScreenModulKorim.h"
#include "app/korim/WndKorim.h"
#include "app/screens/SpeedDetectorEntry.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "core/units/Unit.h"
#include "engine/status/EngineTexts.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphKorim.h"
#include "graphs/kinds/SpeedFftMaker.h"
#include "graphs/kinds/GraphStaticOrda.h"
#include "graphs/panels/GraphDisplay.h"
#include "graphs/plot/GraphStyle.h"
#include "platform/gui/Messages.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "tests/app/SpeedChoice.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

constexpr double kRunningHz = 25.0;

// Reports the entered running speed without a detection run.
class EnteredSpeed : public SpeedDetector {
public:
    explicit EnteredSpeed(double hz) : hz_(hz) {}
    void Init(const Measurements&, bool, bool, bool, const k2200::ValueWithUnit&,
              const SpeedDetectionSettings*) override {}
    Measurements DetectionMeasurements() override { return {}; }
    void CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown, k2200::ValueWithUnit& lineFrequency,
                     bool& lineFrequencyKnown) override {
        speed.Set(hz_ * 60.0, k2200::kRPM);
        speedKnown = true;
        lineFrequency.Reset();
        lineFrequencyKnown = false;
    }
    bool NeedsSpeedAndLineFreq() const override { return false; }
    bool IsComplete() const override { return true; }
    void ShowErrors(const std::vector<std::string>&) override {}

private:
    double hz_;
};

// A rig whose AC 1 plays the running speed's first three harmonics, the
// settings dialog answered by `accept`.
struct KorimRig {
    explicit KorimRig(bool accept = false)
        : rig(AppRig::GeneratorSettings("korim.json"), [] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(
                  AppPaths::GeneratorDir() + "/korim.json",
                  "{\"AC1\": {\"type\":\"sum\",\"generators\":["
                  "{\"type\":\"sine\",\"ampl\":4.0,\"freq\":25.0},"
                  "{\"type\":\"sine\",\"ampl\":2.0,\"freq\":50.0},"
                  "{\"type\":\"sine\",\"ampl\":1.0,\"freq\":75.0}]}}");
          }) {
        savedServices = ModuleServices();
        ModuleServices().speedDetector = [] { return std::make_unique<EnteredSpeed>(kRunningHz); };
        ScreenModulKorim::Editor() = [this, accept](k2200::DataCellTypeParam& cell) {
            ++dialogs;
            if (edit) edit(cell);
            return accept;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~KorimRig() {
        ModuleServices() = savedServices;
        ScreenModulKorim::Editor() = savedEditor;
    }
    ScreenModulKorim* Open() {
        rig.OpenModule(ScreenModulKorim::kModule);
        return rig.ModuleAs<ScreenModulKorim>();
    }
    ModuleScreenServices savedServices;
    ScreenModulKorim::SettingsEditor savedEditor = ScreenModulKorim::Editor();
    std::function<void(k2200::DataCellTypeParam&)> edit;
    int dialogs = 0;
    AppRig rig;
};

TEST(KorimScreen, SpectrumRangeFollowsTheRunningSpeed) {
    struct Case {
        double speedHz;
        double upperHz;
    } cases[] = {
        {25.0, 200.0}, {100.0, 800.0}, {10.0, 100.0}, {79.0, 400.0}, {80.0, 800.0}, {0.5, 3.125},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(WndKorim::SpectrumUpperHz(c.speedHz), c.upperHz) << c.speedHz;
}

TEST(KorimScreen, OpeningShowsTheSettingsThenTheWindowAndItsKeys) {
    KorimRig k;
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(k.dialogs, 1);
    ASSERT_NE(screen->Window(), nullptr);
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.KorimSettings);
    EXPECT_EQ(AppRig::Caption(6), texts::Menu.Sensors);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_FALSE(AppRig::Enabled(5));
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.MainScreen);
    EXPECT_NE(AppRig::AllPanes().find(texts::Moduls.KORIM), std::string::npos) << AppRig::AllPanes();
    EXPECT_NE(AppRig::AllPanes().find("AC 1"), std::string::npos) << AppRig::AllPanes();
    // The cell carries the fault-source type and the global settings.
    ASSERT_NE(screen->Data().Buffer(), nullptr);
    EXPECT_EQ(screen->Data().Buffer()->CellParams().type, k2200::DataType::Korim);
    EXPECT_FALSE(screen->Data().HasReading());
}

TEST(KorimScreen, ChangedSettingsAreStoredAndRebuildTheWindowUnchangedKeepIt) {
    KorimRig k(true);
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    WndKorim* first = screen->Window();
    ASSERT_NE(first, nullptr);
    const k2200::KorimParams saved = ModuleSettings::Global().korim;
    // Unchanged: the same window.
    k.rig.Key(plat::VK_F7);
    EXPECT_EQ(k.dialogs, 2);
    EXPECT_EQ(screen->Window(), first);
    // A new channel: stored, new window, shown in the status line.
    k.edit = [](k2200::DataCellTypeParam& cell) {
        if (auto* p = cell.Member<k2200::KorimParams>()) p->channel = 1;
        const uint8_t channel = 1;
        cell.SetChannel1(&channel);
    };
    k.rig.Key(plat::VK_F7);
    EXPECT_EQ(k.dialogs, 3);
    EXPECT_EQ(ModuleSettings::Global().korim.channel, 1);
    EXPECT_NE(screen->Window(), nullptr);
    EXPECT_NE(AppRig::AllPanes().find("AC 2"), std::string::npos) << AppRig::AllPanes();
    ModuleSettings::Global().korim = saved;
}

// The speed measured before the run is offered in a choice box beside the
// detection's spectrum, whose strongest line is the first candidate; the
// notice of the detection is gone by then.
class SpeedChoiceProbe : public apptest::ModalWatcher<DlgSelect> {
public:
    explicit SpeedChoiceProbe(AppRig& rig) : rig_(rig) {}
    int seen = 0;
    bool noticeShown = true;
    apptest::SpeedChoiceSeen choice;

protected:
    void OnModal(DlgSelect& dialog) override {
        if (seen++ > 0) return;
        rig_.Snapshot("korim_speed_choice.png");
        noticeShown = visible_notice(*rig_.dialog);
        choice = apptest::see_speed_choice(dialog);
        dialog.EndModalLoop(MyDialog::kConfirmed);
    }

private:
    static bool visible_notice(plat::Window& w) {
        if (dynamic_cast<CNotifyWnd*>(&w) && w.IsWindowVisible()) return true;
        for (plat::Window* child : w.Children())
            if (visible_notice(*child)) return true;
        return false;
    }
    AppRig& rig_;
};

TEST(KorimScreen, SpeedChoiceBesideTheDetectionSpectrum) {
    KorimRig k;
    ModuleServices().speedDetector = [] { return std::make_unique<SpeedDetectorEntry>(); };
    // The program's spectrum beside the choice, as its start installs it.
    k2200::InstallSpeedSpectrumMaker();
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    SpeedChoiceProbe probe(k.rig);
    probe.Start();
    k.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(k.rig.WaitUntil([&] { return probe.seen > 0; }));
    speed_spectrum_maker().Set(nullptr);
    const apptest::SpeedChoiceSeen& c = probe.choice;
    ASSERT_GT(c.box.top, 10);
    EXPECT_FALSE(probe.noticeShown) << "the detection's notice behind the box";
    // The detection's reading beside the list, its strongest line first in the list.
    ASSERT_TRUE(c.spectrumHasData) << "no spectrum beside the choice";
    EXPECT_GT(c.spectrumRect.left, c.box.left + 50) << "beside the list";
    EXPECT_NEAR(c.spectrumPeakHz, kRunningHz, 1.0);
    ASSERT_EQ(c.texts.size(), 3u) << "two lines and the manual entry";
    EXPECT_NEAR(std::stod(c.texts.front()), c.spectrumPeakHz, 1.0) << c.texts.front();
    // The first choice, the strongest line, is the running speed the run takes.
    EXPECT_TRUE(k.rig.WaitUntil([&] { return screen->Data().speed > 0; }));
    EXPECT_NEAR(screen->Data().speed, kRunningHz, 1.0);
    k.rig.Key(plat::VK_ESCAPE);
    EXPECT_TRUE(k.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    probe.Destroy();
}

TEST(KorimScreen, ToneWithHarmonicsAtTheEnteredSpeedGivesAResult) {
    KorimRig k;
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    k.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_DOUBLE_EQ(screen->Data().speed, kRunningHz);
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    for (int b : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
    ASSERT_TRUE(k.rig.WaitUntil([&] { return screen->Data().HasReading(); }));
    k.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(k.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The device's message after the timer's end acts no more.
    screen->OnMeasStopped();
    k.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    k.rig.Pump();
    const std::vector<std::string> lines = k.rig.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }),
              1);

    WndKorim* wnd = screen->Window();
    ASSERT_NE(wnd, nullptr);
    const k2200::KorimGraphData& data = wnd->KorimGraph().Data();
    ASSERT_TRUE(data.HasData());
    EXPECT_NEAR(data.GetSpeed(), kRunningHz, 0.01);
    EXPECT_FALSE(wnd->Diagnosis().text.empty());
    EXPECT_EQ(wnd->Diagnosis().text, data.GetDiagnosis());
    k2200::DataBuffer* spectrum = wnd->SpectrumGraph().Buffer();
    ASSERT_NE(spectrum, nullptr);
    {
        std::lock_guard<std::recursive_mutex> hold(spectrum->Mutex());
        const k2200::IndexWindow& w = spectrum->Window();
        EXPECT_NEAR(w.last * w.step, 200.0, w.step) << w.first << " " << w.last << " " << w.step;
        EXPECT_EQ(w.first, 0);
        // The measured spectrum is what the graph shows: its highest line is
        // the running speed's.
        auto* lines = dynamic_cast<k2200::DataBufferSpec*>(spectrum);
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->hasData);
        const uint32_t n = lines->ValueCount();
        ASSERT_GT(n, 0u);
        const double* v = lines->Spectrum();
        const auto peak = std::max_element(v, v + n) - v;
        EXPECT_NEAR(double(peak) * lines->GetLineSpacing() + lines->CurrentHeader().spectrumValue, kRunningHz,
                    2 * lines->GetLineSpacing());
    }
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(7));
    // The status line follows the run: no measuring text once it has ended.
    EXPECT_EQ(AppRig::AllPanes().find(engine_texts::texts().Measuring.Get()), std::string::npos)
        << AppRig::AllPanes();

    // The picture: the dashboard on top, the spectrum's curve in its plot
    // area and the diagnosis at the bottom stand out of the background.
    const std::string png = k.rig.Snapshot("korim.png");
    EXPECT_TRUE(std::filesystem::exists(png));
    const plat::Color background = GuiResources::Global().colBackground;
    const k2200::CGraphKorim& dashboard = wnd->KorimGraph();
    plat::Rect inside = dashboard.ClientToScreen(dashboard.GetClientRect());
    inside = {inside.left + 3, inside.top + 3, inside.right - 3, inside.bottom - 3};
    EXPECT_GT(k.rig.NotBackground(inside, background), 100) << "the dashboard";
    const k2200::CGraphSpectrum& graph = wnd->SpectrumGraph();
    ASSERT_FALSE(graph.CurvePens().empty());
    const plat::Rect plot = graph.ClientToScreen(graph.AmplitudeArea().PlotClip());
    ASSERT_GT(plot.Width(), 50);
    EXPECT_GT(k.rig.Ink(plot, graph.CurvePens().front()->color, background), plot.Width() / 2) << "the curve";
    // "% Distribution" is written whole within the dashboard, or not at all.
    const plat::Rect caption = dashboard.DistributionCaption();
    if (!caption.IsEmpty()) {
        const plat::Rect box = dashboard.GetClientRect();
        EXPECT_GE(caption.top, dashboard.MachineBars().Area().bottom) << "the caption runs into the value row";
        EXPECT_LE(caption.bottom, box.bottom - 1) << "the caption's row is cut";
    }
    const CGraphDisplay& diagnosis = wnd->Diagnosis();
    EXPECT_GT(k.rig.NotBackground(diagnosis.ClientToScreen(diagnosis.GetClientRect()), background), 20)
        << "the diagnosis";
}

TEST(KorimScreen, EnterWithoutWindowIsNotTheScreens) {
    KorimRig k;
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    screen->Close(false);
    EXPECT_EQ(screen->Window(), nullptr);
    EXPECT_FALSE(screen->OnEnterKey());
    EXPECT_FALSE(screen->IsMeasuring());
}

TEST(KorimScreen, EscapeLeavesTheIdleScreen) {
    KorimRig k;
    ASSERT_NE(k.Open(), nullptr);
    k.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(k.rig.dialog->ModuleScreen(), nullptr);
    EXPECT_NE(k.rig.dialog->HomeScreen(), nullptr);
}

// The order trend shows when the speed came from a detection: its row holds
// its title whole.
TEST(KorimScreen, OrderTrendRowHoldsItsTitle) {
    KorimRig k;
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    WndKorim* wnd = screen->Window();
    ASSERT_NE(wnd, nullptr);
    screen->Data().speedSource = 1;
    // A new layout, as a change of the window's size brings.
    const plat::Rect w = wnd->GetWindowRect();
    wnd->MoveWindow({w.left, w.top, w.right, w.bottom - 1});
    wnd->MoveWindow(w);
    k.rig.Snapshot("korim_orders.png");
    const k2200::CGraph& orders = wnd->OrderGraph();
    ASSERT_TRUE(orders.IsWindowVisible());
    EXPECT_LE(orders.TitleRect().bottom, orders.GetClientRect().bottom) << "the title row is cut";
    EXPECT_GE(wnd->SpectrumGraph().GetWindowRect().top, orders.GetWindowRect().bottom);
}

// On a narrow window the spectrum's texts keep to their places: the title
// gives way to the averaging and speed texts, and the cursor read-out is
// drawn whole or cut with an ellipsis inside its line, never cut at its start.
TEST(KorimScreen, NarrowWindowKeepsTheSpectrumTextsInTheirPlaces) {
    KorimRig k;
    ScreenModulKorim* screen = k.Open();
    ASSERT_NE(screen, nullptr);
    k.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(k.rig.WaitUntil([&] { return screen->Data().HasReading(); }));
    k.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(k.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    WndKorim* wnd = screen->Window();
    ASSERT_NE(wnd, nullptr);
    const plat::Rect w = wnd->GetWindowRect();
    wnd->MoveWindow({w.left, w.top, w.left + 240, w.bottom});
    k.rig.Pump();
    k.rig.Snapshot("korim_narrow.png");
    const k2200::CGraphSpectrum& graph = wnd->SpectrumGraph();
    ASSERT_FALSE(graph.ReadoutText().empty());
    const plat::Color background = GuiResources::Global().colBackground;
    const plat::Rect line = graph.ClientToScreen(graph.AmplitudeArea().TextRect());
    const int h = graph.AmplitudeArea().LineHeight();
    EXPECT_EQ(k.rig.NotBackground({line.left, line.top, line.left + 2, line.top + h}, background), 0)
        << "the read-out is cut at the line's start";
    EXPECT_GT(k.rig.NotBackground({line.right - 20, line.top, line.right, line.top + h}, background), 0);
    // Left of the plot (the axis labels) and over the y title the line looks
    // the same with and without the read-out.
    k2200::CGraphSpectrum& spectrum = const_cast<k2200::CGraphSpectrum&>(graph);
    const plat::Rect plot = graph.ClientToScreen(graph.AmplitudeArea().PlotRect());
    plat::Bitmap measure(1, 1);
    plat::Dc axisDc(measure);
    axisDc.SelectFont(graph.Style().axisFont);
    // (The cursor's line at the plot's left edge comes and goes with it.)
    const plat::Rect labels{line.left, line.top, plot.left - 1, line.top + h};
    const plat::Rect title{plot.left + 2, line.top, plot.left + 2 + utils::GetTextExtentDc(axisDc, graph.YTitle()).cx,
                           line.top + h};
    const auto leftInk = [&] { return k.rig.NotBackground(labels, background) + k.rig.NotBackground(title, background); };
    const int withReadout = leftInk();
    spectrum.cursorShown = false;
    spectrum.Redraw();
    k.rig.Pump();
    EXPECT_EQ(leftInk(), withReadout) << "the read-out over the texts left of it";
    spectrum.cursorShown = true;
    // No ink between the title's room and the right text.
    const plat::Rect row = graph.ClientToScreen(graph.TitleRect());
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    dc.SelectFont(graph.Style().titleFont);
    const std::string right = graph.ProgressText() + (graph.ProgressText().empty() ? "" : ";") + graph.SpeedText();
    ASSERT_FALSE(right.empty());
    const int rightLeft = row.right - utils::GetTextExtentDc(dc, right).cx;
    const int blank = utils::GetTextExtentDc(dc, " ").cx;
    EXPECT_EQ(k.rig.NotBackground({rightLeft - blank + 1, row.top, rightLeft - 1, row.bottom}, background), 0)
        << "the title runs into the right text";
    EXPECT_GT(k.rig.NotBackground({rightLeft, row.top, row.right, row.bottom}, background), 0) << "the right text";
}

} // namespace
