// The motor current screen in the program's main dialog: three phases cleared
// on a two-channel instrument, settings changes rebuilding the window, the
// keys, and a real run over a line-frequency tone with slip sidebands: the
// three views' ranges and flags, the status line and the end reported once.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "app/mca/ScreenModulMca.h"
#include "app/mca/WndMca.h"
#include "core/buffers/ResultBuffers.h"
#include "core/records/DataCell.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MCASection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphMca.h"
#include "platform/gui/Messages.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/GuiResources.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

constexpr float kLineHz = 50.0f;
constexpr float kSpeedHz = 20.0f;

// AC 1: the supply with the pole-pass sidebands.
const std::string kLineWithSidebands =
    "{\"AC1\": {\"type\":\"sum\",\"generators\":["
    "{\"type\":\"sine\",\"ampl\":200.0,\"freq\":50.0},"
    "{\"type\":\"sine\",\"ampl\":0.05,\"freq\":49.0},"
    "{\"type\":\"sine\",\"ampl\":0.05,\"freq\":51.0}]}}";

// A rig whose generator plays the given channels (by default the supply with
// its sidebands on AC 1); Motor gives one phase, the known line and speed
// frequencies and 28 bars.
struct McaRig {
    explicit McaRig(bool accept = false, std::string generator = kLineWithSidebands)
        : rig(AppRig::GeneratorSettings("mca.json"), [generator] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/mca.json", generator);
          }) {
        saved = ModuleSettings::Global().mca;
        ScreenModulMca::Editor() = [this, accept](k2200::DataCell& cell) {
            ++dialogs;
            seenThreePhase = cell.typeParam.GetMcsaParams() && cell.typeParam.GetMcsaParams()->threephase;
            if (edit) edit(cell);
            return accept;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~McaRig() {
        ScreenModulMca::Editor() = savedEditor;
        ModuleSettings::Global().mca = saved;
    }
    ScreenModulMca* Open() {
        rig.OpenModule(ScreenModulMca::kModule);
        return rig.ModuleAs<ScreenModulMca>();
    }
    // START, then the first reading within a minute; the log when none comes.
    ::testing::AssertionResult StartAndWaitForReading(ScreenModulMca& screen) {
        rig.Boxes();
        rig.Key(plat::VK_RETURN);
        if (!screen.IsMeasuring()) return ::testing::AssertionFailure() << "not measuring: " << AppRig::AllPanes();
        k2200::DataBufferMca* buffer = screen.Buffer();
        if (!buffer) return ::testing::AssertionFailure() << "no buffer";
        const bool read = rig.WaitUntil([&] { return apptest::HasData(buffer); });
        if (read) return ::testing::AssertionSuccess();
        std::string all;
        for (const std::string& l : rig.log.Lines()) all += l + "\n";
        return ::testing::AssertionFailure() << "no reading; log:\n" << all;
    }
    static void Motor(k2200::McsaParams& m) {
        m.threephase = false;
        m.channel = 0;
        m.poles = 2;
        m.rotorBars = 28;
        m.lineFreq = kLineHz;
        m.speedFreq = kSpeedHz;
    }
    k2200::McsaParams saved;
    ScreenModulMca::SettingsEditor savedEditor = ScreenModulMca::Editor();
    std::function<void(k2200::DataCell&)> edit;
    int dialogs = 0;
    bool seenThreePhase = false;
    AppRig rig;
};

// The graph's visible range in Hz.
std::pair<double, double> Range(k2200::CGraph& graph) {
    k2200::DataBuffer* b = graph.Buffer();
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    const k2200::IndexWindow& w = b->Window();
    return {w.first * w.step + w.offset, w.last * w.step + w.offset};
}

TEST(McaScreen, TwoChannelInstrumentClearsThreePhasesBeforeTheDialog) {
    for (uint32_t perBoard : {2u, 4u}) {
        McaRig m;
        ModuleSettings::Global().mca.threephase = true;
        const uint32_t kept = Instrument::Global().acPerBoard;
        Instrument::Global().acPerBoard = perBoard;
        const uint32_t total = Instrument::Global().GetAcChannelTotal();
        ASSERT_NE(m.Open(), nullptr);
        Instrument::Global().acPerBoard = kept;
        EXPECT_EQ(m.dialogs, 1);
        EXPECT_EQ(m.seenThreePhase, total >= 3) << perBoard;
    }
}

TEST(McaScreen, ChangedParametersRebuildTheWindowUnchangedKeepIt) {
    McaRig m(true);
    ScreenModulMca* screen = m.Open();
    ASSERT_NE(screen, nullptr);
    WndMca* first = screen->Window();
    ASSERT_NE(first, nullptr);
    m.rig.Key(plat::VK_F7);
    EXPECT_EQ(m.dialogs, 2);
    EXPECT_EQ(screen->Window(), first);
    m.edit = [](k2200::DataCell& cell) {
        if (auto* p = cell.typeParam.Member<k2200::McsaParams>()) p->rotorBars = 40;
    };
    m.rig.Key(plat::VK_F7);
    EXPECT_EQ(ModuleSettings::Global().mca.rotorBars, 40);
    EXPECT_NE(screen->Window(), nullptr);
    // Bars known: the eccentricity view may be chosen.
    EXPECT_TRUE(AppRig::Enabled(3));
}

TEST(McaScreen, IdleKeysAndStatusLine) {
    McaRig m;
    ModuleSettings::Global().mca.rotorBars = 0;
    ScreenModulMca* screen = m.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.MCSASettings);
    EXPECT_EQ(AppRig::Caption(0), texts::MCA.Rotor);
    EXPECT_EQ(AppRig::Caption(1), texts::MCA.PowerQuality);
    EXPECT_EQ(AppRig::Caption(3), texts::MCA.Ecc);
    EXPECT_TRUE(AppRig::Enabled(0));
    EXPECT_TRUE(AppRig::Enabled(1));
    EXPECT_FALSE(AppRig::Enabled(3)) << "no rotor bars";
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_NE(AppRig::AllPanes().find(texts::Moduls.MCSA + " " + texts::MCA.Rotor), std::string::npos)
        << AppRig::AllPanes();
    EXPECT_FALSE(screen->OnF2Key());
    EXPECT_TRUE(screen->Window()->IsRotorView());
}

// The screen loads its settings from the store when it opens: the motor is
// given through the settings dialog, as a user gives it.
TEST(McaScreen, LineToneWithSidebandsGivesTheThreeViews) {
    McaRig m(true);
    m.edit = [](k2200::DataCell& cell) {
        if (auto* p = cell.typeParam.Member<k2200::McsaParams>()) McaRig::Motor(*p);
    };
    ScreenModulMca* screen = m.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(m.StartAndWaitForReading(*screen));
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    k2200::DataBufferMca* buffer = screen->Buffer();
    m.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(m.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    screen->OnMeasStopped();
    m.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    m.rig.Pump();
    const auto lines = m.rig.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }),
              1);
    // A message only for status bits outside the ignored ones.
    std::uint32_t status = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        status = buffer->CurrentHeader().status;
    }
    const bool told = std::any_of(m.rig.Boxes().seen.begin(), m.rig.Boxes().seen.end(),
                                  [](const apptest::SeenBox& b) { return b.caption.empty(); });
    EXPECT_EQ(told, (status & ScreenModulMca::kStatusMask) != 0) << std::hex << status;

    WndMca* wnd = screen->Window();
    ASSERT_NE(wnd, nullptr);
    const k2200::McsaAnalysis& a = buffer->Analysis();
    EXPECT_NEAR(a.supplyFrequency, kLineHz, 1e-3);
    ASSERT_GT(a.supplyViewTo, a.supplyViewFrom);

    struct View {
        int key;
        bool rotor, ecc, power;
        double rangeValue;
    } views[] = {
        {plat::VK_F2, false, true, false, 140.0},
        {plat::VK_TAB, false, false, true, 100.0},
        {plat::VK_F10, true, false, false, 100.0},
    };
    for (const View& v : views) {
        m.rig.Key(v.key);
        EXPECT_EQ(wnd->IsRotorView(), v.rotor) << v.key;
        EXPECT_EQ(wnd->IsEccentricityView(), v.ecc) << v.key;
        EXPECT_EQ(wnd->IsPowerQualityView(), v.power) << v.key;
        k2200::DataBuffer* channel = buffer->GetChannelBuffer(0);
        EXPECT_DOUBLE_EQ(channel->Item().Cell().graph.rangeDb(), v.rangeValue) << v.key;
        EXPECT_EQ(channel->Item().Cell().graph.yAxisKind(), k2200::AxeMetrics::Db);
        // The large graph's value axis spans the range in decibels, so the
        // supply line and the sidebands far below it are both on the plot.
        const k2200::Axe& y = dynamic_cast<k2200::CGraphSpectrum&>(wnd->LargeGraph()).AmplitudeArea().axisY;
        EXPECT_EQ(y.Scale(), 2) << v.key;
        EXPECT_DOUBLE_EQ(y.DbRange(), v.rangeValue) << v.key;
        EXPECT_NEAR(y.ViewMax() - y.ViewMin(), v.rangeValue, 1e-6) << v.key << " " << y.ViewMin() << ".." << y.ViewMax();
        const auto [from, to] = Range(wnd->LargeGraph());
        double wantFrom = 0, wantTo = 0;
        if (v.rotor) wantFrom = a.supplyViewFrom, wantTo = a.supplyViewTo;
        if (v.ecc) wantFrom = a.barViewFrom, wantTo = a.barViewTo;
        if (v.power) wantTo = a.harmonicsViewTo;
        const k2200::DataBuffer* shown = wnd->LargeGraph().Buffer();
        const double step = shown->Window().step;
        const double top = shown->Window().max * step + shown->Window().offset;
        // A range reaching past the lines shows what there is.
        const double bottom = shown->Window().offset;
        EXPECT_NEAR(from, std::clamp(wantFrom, bottom, top), step + 1e-9) << v.key;
        EXPECT_NEAR(to, std::clamp(wantTo, bottom, top), step + 1e-9) << v.key;
        const std::string title = texts::Moduls.MCSA + " " +
                                  (v.rotor ? texts::MCA.Rotor : v.ecc ? texts::MCA.Eccentricity : texts::MCA.PowerQuality);
        EXPECT_NE(AppRig::AllPanes().find(title), std::string::npos) << AppRig::AllPanes();
    }

    // The motor values the strip shows: the entered line frequency and
    // speed, the synchronous speed of two pole pairs (25 Hz), the slip of
    // 5 Hz or 20 %; a pure supply tone has no harmonic distortion to speak of.
    const k2200::CGraphMca& strip = wnd->Strip();
    const k2200::McaValueTexts& shown = strip.ShownValues();
    const double f = ui::GetFrequencyUnitFactor(), n = ui::GetSpeedUnitFactor();
    struct Row {
        int row;
        double want;
    } rows[] = {{0, kLineHz * f}, {1, 25.0 * n}, {2, kSpeedHz * n}, {3, 5.0 * n}, {4, 20.0}};
    for (const Row& r : rows) {
        const std::string& text = shown.values[size_t(r.row)];
        ASSERT_FALSE(text.empty() || text == "-") << r.row;
        EXPECT_NEAR(std::stod(text), r.want, 0.5 + 1e-3 * r.want) << r.row << " " << text;
    }
    EXPECT_EQ(shown.values[4], "20.00");
    EXPECT_TRUE(shown.values[5] == "-" || std::stod(shown.values[5]) < 1.0) << shown.values[5];
    EXPECT_EQ(shown.units[0], ui::GetFrequencyUnitName());
    for (int row : {1, 2, 3}) EXPECT_EQ(shown.units[size_t(row)], ui::GetSpeedUnitName()) << row;
    EXPECT_EQ(shown.units[4], "%");

    // The picture: the line's curve in the large graph's plot area and the
    // motor values and bars in the strip stand out of the background.
    EXPECT_TRUE(std::filesystem::exists(m.rig.Snapshot("mca.png")));
    const plat::Color background = GuiResources::Global().colBackground;
    auto& large = dynamic_cast<k2200::CGraphSpectrum&>(wnd->LargeGraph());
    ASSERT_FALSE(large.CurvePens().empty());
    const plat::Rect plot = large.ClientToScreen(large.AmplitudeArea().PlotClip());
    ASSERT_GT(plot.Width(), 50);
    EXPECT_GT(m.rig.Ink(plot, large.CurvePens().front()->color, background), plot.Width() / 2) << "the curve";
    // The six motor-value rows end above the phase current boxes, and the
    // strip has room for its diagnosis.
    EXPECT_LE(strip.ValuesBottom(), strip.PhaseValue(0).Area().top);
    EXPECT_TRUE(strip.ShowsDiagnosis());
    EXPECT_GT(m.rig.NotBackground(strip.ClientToScreen(strip.Diagnosis().Area()), background), 20)
        << "the diagnosis text";
    const plat::Rect stripRect = strip.ClientToScreen(strip.GetClientRect());
    const plat::Point values = strip.ClientToScreen(strip.ValuesTopLeft());
    EXPECT_GT(m.rig.NotBackground({values.x, values.y, stripRect.right - 3, stripRect.bottom - 3}, background), 100)
        << "the motor values";
    EXPECT_GT(m.rig.NotBackground({stripRect.left + 3, stripRect.top + 3, values.x, stripRect.bottom - 3}, background),
              100)
        << "the bars";
}

// Three supply phases 120 degrees apart: every member of the measurement
// reads the phase currents in amperes, so a reading comes, and each phase
// angle is the phase difference of its pair (not the amplitude ratio).
TEST(McaScreen, ThreePhasesGiveTheirCurrentsAndPhaseAngles) {
    McaRig m(true,
             "{\"AC1\": {\"type\":\"sine\",\"ampl\":200.0,\"freq\":50.0},"
             "\"AC2\": {\"type\":\"sine\",\"ampl\":200.0,\"freq\":50.0,\"phase\":120.0},"
             "\"AC3\": {\"type\":\"sine\",\"ampl\":200.0,\"freq\":50.0,\"phase\":240.0}}");
    m.edit = [](k2200::DataCell& cell) {
        if (auto* p = cell.typeParam.Member<k2200::McsaParams>()) {
            McaRig::Motor(*p);
            p->threephase = true;
            p->channel2 = 1;
            p->channel3 = 2;
        }
    };
    ScreenModulMca* screen = m.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(m.StartAndWaitForReading(*screen));
    k2200::DataBufferMca* buffer = screen->Buffer();
    k2200::McsaRecord record;
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        record = buffer->mcaRecord;
    }
    m.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(m.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(record.current[i], 0.0f) << i;
        EXPECT_NEAR(record.current[i], record.current[0], 0.01 * record.current[0]) << i;
        EXPECT_NEAR(record.phaseAngle[i], 120.0f, 0.5f) << i;
    }
    // Equal currents: no imbalance.
    EXPECT_LE(record.assessment[1], 1);
}

TEST(McaScreen, EscapeLeavesTheIdleScreen) {
    McaRig m;
    ASSERT_NE(m.Open(), nullptr);
    m.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(m.rig.dialog->ModuleScreen(), nullptr);
    EXPECT_NE(m.rig.dialog->HomeScreen(), nullptr);
}

} // namespace
