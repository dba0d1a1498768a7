// The motor current screen in the program as started, on the default
// configuration with a generator source: the supply frequency left to
// detection ("line freq" 0, as shipped), the user takes the detected line,
// and the values the strip shows follow the supply current's definition
// (numpy).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include "app/mca/ScreenModulMca.h"
#include "app/mca/WndMca.h"
#include "app/screens/ScreenLauncher.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/ResultBuffers.h"
#include "core/units/Unit.h"
#include "graphs/kinds/GraphMca.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "system/process/Process.h"
#include "tests/app/shell/McaSteps.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/support/WaitBound.h"
#include "ui/dialogs/SelectDialogs.h"
#include "settings/store/InstrumentGlobals.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/SpeedDetectionSection.h"
#include "engine/status/EngineTexts.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/GraphDlg.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/GuiResources.h"

namespace {

using programtest::StepDriver;

constexpr int kPolePairs = 2;
constexpr double kSpeedHz = 24.0;
// The supply (50 Hz), its pole-pass sidebands 44 dB below it (slip 1 Hz of
// the 25 Hz synchronous speed: 2 x 2 x 1 = 4 Hz off the line) and the 3rd
// and 5th harmonics, amplitudes in mV as the generator counts them.
const std::vector<std::pair<double, double>> kCurrent = {
    {50.0, 200.0}, {46.0, 1.262}, {54.0, 1.262}, {150.0, 10.0}, {250.0, 6.0}};

// Phase i on AC i+1, its supply shifted by 120 degrees times i.
std::string generator_json(int phases) {
    std::string channels;
    for (int i = 0; i < phases; ++i) {
        std::string parts;
        for (const auto& [f, a] : kCurrent)
            parts += std::string(parts.empty() ? "" : ",") + "{\"type\":\"sine\",\"ampl\":" + std::to_string(a) +
                     ",\"freq\":" + std::to_string(f) +
                     (&f == &kCurrent.front().first ? ",\"phase\":" + std::to_string(120.0 * i) : "") + "}";
        channels += std::string(channels.empty() ? "" : ",") + "\"AC" + std::to_string(i + 1) +
                    "\": {\"type\":\"sum\",\"generators\":[" + parts + "]}";
    }
    return "{" + channels + "}";
}

// The reference values of the script, by name; empty when it did not run.
std::map<std::string, double> reference(const std::string& dir, int phases) {
    std::map<std::string, double> values;
#ifdef K2200_PYTHON3
    const std::string out = dir + "/reference.txt";
    std::vector<std::string> argv{K2200_PYTHON3, testsupport::TestDataPath("app/mca/motor_reference.py"), out,
                                  std::to_string(phases), std::to_string(kPolePairs), std::to_string(kSpeedHz)};
    for (const auto& [f, a] : kCurrent) argv.push_back(std::to_string(f) + ":" + std::to_string(a));
    utils::ChildProcess child;
    if (child.Spawn(argv) != 0 || child.Wait(testsupport::WaitBoundMs()) != utils::ChildProcess::WaitResult::Exited)
        return values;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
#else
    (void)dir;
    (void)phases;
#endif
    return values;
}

// What the screen showed with its first reading.
struct Seen {
    bool read = false;
    double slotLine = -1;
    double chosenLine = 0;
    k2200::McaValueTexts shown;
    k2200::McsaRecord record;
    std::uint32_t status = 0;
    int radius = 0;
    std::array<plat::Point, 3> labels{};
    int labelHeight = 0;
};

// A first start's working folder with the generator's motor current as the
// source: the phases on AC 1-3, the line frequency left to detection, the
// speed as given (0: detected too). The settings file.
std::string motor_work_folder(const std::string& work, int phases, double speedHz) {
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("SIGNAL SOURCE 0", "type", 3, cfg);
    WriteProfileNarrow("SIGNAL SOURCE 0", "name", "motor.json", cfg);
    WriteProfileBool("MCA", "3 ch", phases == 3, cfg);
    for (int i = 0; i < 3; ++i) WriteProfileInt("MCA", "ch" + std::to_string(i + 1), i, cfg);
    WriteProfileInt("MCA", "pole pairs", kPolePairs, cfg);
    WriteProfileInt("MCA", "rotor bars", 28, cfg);
    WriteProfileFloat("MCA", "line freq", 0.0f, cfg);
    WriteProfileFloat("MCA", "speed freq", float(speedHz), cfg);
    std::filesystem::create_directories(AppPaths::GeneratorDir());
    testsupport::WriteFile(AppPaths::GeneratorDir() + "/motor.json", generator_json(phases));
    return cfg;
}

class McaProgram : public ::testing::TestWithParam<int> {};

TEST_P(McaProgram, DetectedLineFrequencyReachesTheAnalysis) {
    const int phases = GetParam();
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    // The motor data entered, the supply left to detection.
    const std::string cfg = motor_work_folder(work, phases, kSpeedHz);
    ASSERT_TRUE(std::filesystem::exists(cfg));

    Seen seen;
    apptest::SpeedChoiceSeen choice;
    const std::string shot = dir.File("mca.png");
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [&d] { return dynamic_cast<ScreenModulMca*>(d.dialog.ModuleScreen()); };
        d.failureShot = dir.File("failed.png");
        std::deque<StepDriver::Step> steps = programtest::McaFirstReadingSteps(d, &choice);
        for (StepDriver::Step step : {
            d.Do([&, screen] {
                ScreenModulMca& s = *screen();
                seen.read = true;
                seen.slotLine = Instrument::Global().slots.at(0)->lineFrequency;
                seen.chosenLine = s.LineFrequencyKnown() ? s.LineFrequency().ConvertTo(k2200::kHz).Value() : 0.0;
                k2200::DataBufferMca* b = s.Buffer();
                {
                    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
                    seen.record = b->mcaRecord;
                    seen.status = b->CurrentHeader().status;
                }
                s.Window()->Refresh();
                d.desktop.PumpMessages();
                const k2200::CGraphMca& strip = s.Window()->Strip();
                seen.shown = strip.ShownValues();
                seen.radius = strip.Phasors().Radius();
                for (int i = 0; i < 3; ++i) seen.labels[size_t(i)] = strip.Phasors().LabelPoint(i);
                seen.labelHeight = utils::GetTextExtentFont(GuiResources::Global().fontNormal, "I").cy;
                d.desktop.Compose();
                plat::save_png(d.desktop.ScreenFrame(), shot);
                if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
                    plat::save_png(d.desktop.ScreenFrame(), std::string(keep) + "/mca-program-" + std::to_string(phases) + ".png");
            }),
            // STOP while it measures, then back to the home screen.
            d.Do([&d, screen] {
                if (screen() && screen()->IsMeasuring()) d.Key(plat::VK_ESCAPE)();
            }),
            // Until the screen has taken the stop (its box after the run
            // answered), so that the next key is the screen's.
            d.Until(
                [&work, screen] {
                    return !screen() || (!screen()->IsMeasuring() &&
                                         programtest::LogText(work).find("Meas stopped") != std::string::npos);
                },
                "the run did not stop"),
            d.Do([&d] {
                if (d.dialog.ModuleScreen()) d.Key(plat::VK_ESCAPE)();
            }),
            d.Until([&d] { return !d.dialog.ModuleScreen(); }, "the screen did not close"),
        })
            steps.push_back(step);
        return steps;
    });
    if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"); keep && !failures.empty())
        std::filesystem::copy_file(dir.File("failed.png"), std::string(keep) + "/mca-program-failed-" + std::to_string(phases) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(failures.empty()) << failures.front();
    ASSERT_TRUE(seen.read);
    const auto want = reference(dir.Path().string(), phases);
    ASSERT_FALSE(want.empty()) << "the numpy reference did not run";

    // The choice showed the detection's current spectrum beside its lines,
    // its strongest line (the supply) first.
    ASSERT_TRUE(choice.spectrumHasData) << "no spectrum beside the line frequency choice";
    EXPECT_GT(choice.spectrumRect.left, choice.box.left + 50) << "beside the list";
    EXPECT_NEAR(choice.spectrumPeakHz, want.at("supply"), 1.0);
    ASSERT_GE(choice.texts.size(), 2u);
    EXPECT_NEAR(std::stod(choice.texts.front()), choice.spectrumPeakHz, 0.05) << choice.texts.front();
    EXPECT_EQ(choice.texts.back(), "Manual Entry");

    // The detected line went to the source slots and so to the analysis.
    EXPECT_NEAR(seen.chosenLine, want.at("supply"), 0.05);
    EXPECT_DOUBLE_EQ(seen.slotLine, seen.chosenLine);
    EXPECT_NEAR(seen.record.supplyFrequency, want.at("supply"), 0.05);
    EXPECT_EQ(seen.status & (1u << 12), 0u) << "line frequency error";
    // A steady supply at the entered speed, no tacho: the speed is not unstable.
    EXPECT_EQ(seen.status & (1u << 11), 0u) << "unstable speed";

    // The strip's rows: L, NS, NR, s, slip in %, thd in %.
    const double f = ui::GetFrequencyUnitFactor(), n = ui::GetSpeedUnitFactor();
    struct Row {
        int row;
        double want, tolerance;
    } rows[] = {{0, want.at("supply") * f, 0.05 * f},      {1, want.at("sync") * n, 0.05 * n},
                {2, kSpeedHz * n, 1e-6 + 0.01 * n},          {3, want.at("slip") * n, 0.05 * n},
                {4, want.at("slip_percent"), 0.2},           {5, want.at("thd_percent"), 0.1}};
    for (const Row& r : rows) {
        const std::string& text = seen.shown.values[size_t(r.row)];
        ASSERT_FALSE(text.empty() || text == "-") << r.row;
        EXPECT_NEAR(std::stod(text), r.want, r.tolerance) << r.row << " " << text;
    }
    // The rotor bars: the sidebands' level against the line on the index scale.
    EXPECT_NEAR(seen.record.assessment[0], want.at("rotor_index"), 3.0) << want.at("sideband_db") << " dB";

    // Three phases: each angle from one phase's supply to the next, and the
    // phasor labels apart on the circle.
    if (phases == 3) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(seen.record.phaseAngle[size_t(i)], want.at("phase_angle_" + std::to_string(i)), 1.0) << i;
        EXPECT_GT(seen.radius, 10);
        for (int i = 0; i < 3; ++i) {
            const plat::Point a = seen.labels[size_t(i)], b = seen.labels[size_t((i + 1) % 3)];
            EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 2.0 * seen.labelHeight) << i;
        }
    }

    plat::Bitmap picture;
    EXPECT_EQ(plat::load_image(shot, picture), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, McaProgram, ::testing::Values(1, 3));

// Without a tacho and without an entered speed the speed cannot be measured:
// once the line frequency is found the notice says that the speed is awaited
// and that STOP ends the wait for its entry;
// after STOP the detected line is chosen, "Speed could not be detected" is
// said and the speed is asked for with the tacho warning. A typed speed starts
// the run with it; Cancel starts nothing.
struct VisibleNotice {
    std::string text, info;
};
void find_notice(plat::Window& w, VisibleNotice& out) {
    if (auto* n = dynamic_cast<CNotifyWnd*>(&w); n && n->IsWindowVisible()) out = {n->Text(), n->InfoText()};
    for (plat::Window* child : w.Children()) find_notice(*child, out);
}
bool shows_text(plat::Window& w, const std::string& text) {
    if (auto* s = dynamic_cast<MyStaticDisplay*>(&w)) {
        // Wrapped at a blank to its width.
        std::string shown = s->GetText();
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        if (shown == text || s->GetWindowText() == text) return true;
    }
    for (plat::Window* child : w.Children())
        if (shows_text(*child, text)) return true;
    return false;
}

TEST(McaProgramWithoutTacho, TheSpeedNotDetectedIsSaidAndTypedAndTheRunMeasures) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "cancelled");
        testsupport::TempDir dir;
        const std::string work = dir.File("work");
        // Neither the supply nor the speed given: both to detection, no tacho.
        motor_work_folder(work, 1, 0.0);

        VisibleNotice waiting;
        bool warned = false, started = false, stopKeyShown = false;
        double speedHz = 0;
        float recordSpeed = 0;
        const auto failures = programtest::RunProgram(
            work,
            [&](StepDriver& d) {
                auto screen = [&d] { return dynamic_cast<ScreenModulMca*>(d.dialog.ModuleScreen()); };
                d.failureShot = dir.File("failed.png");
                std::deque<StepDriver::Step> steps = programtest::McaSettingsSteps(d);
                for (StepDriver::Step step : {
                         d.Key(plat::VK_ESCAPE),
                         d.Until([&d, screen] { return !d.Modal<CGraphDialog>() && screen() && screen()->Window(); },
                                 "no motor current window"),
                         d.Key(plat::VK_RETURN),
                         // The line found, the speed still awaited.
                         d.Until(
                             [&] {
                                 waiting = {};
                                 find_notice(d.dialog, waiting);
                                 return waiting.info.rfind(engine_texts::texts().WaitingSpeed.Get(), 0) == 0;
                             },
                             "the notice does not say what it waits for"),
                         d.Do([&] {
                             for (int key = 0; key < 19; ++key)
                                 stopKeyShown = stopKeyShown || KeyPanel::Global().GetKeyCaption(key) ==
                                                                    k2200::texts::Buttons.Stop;
                             d.desktop.Compose();
                             if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
                                 plat::save_png(d.desktop.ScreenFrame(), std::string(keep) + "/mca-waiting-for-speed.png");
                         }),
                         d.Key(plat::VK_ESCAPE),
                         d.Until([&d] { return d.Modal<DlgSelect>() != nullptr; }, "no line frequency choice"),
                         d.Key(plat::VK_RETURN),
                         d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "nothing said of the speed"),
                         d.Key(plat::VK_RETURN),
                         d.Until([&d] { return d.Modal<CTextEditDlg>() != nullptr; }, "the speed is not asked for"),
                         d.Do([&] {
                             warned = shows_text(*d.Modal<CTextEditDlg>(),
                                                 k2200::texts::SpeedDetection.EnterSpeedWarning);
                             d.desktop.Compose();
                             if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
                                 plat::save_png(d.desktop.ScreenFrame(), std::string(keep) + "/mca-speed-typed.png");
                         }),
                     })
                    steps.push_back(step);
                if (typed) {
                    // 24 Hz in the speed unit of the settings.
                    const bool rpm = InstrumentGlobals::Global().speedUnit == k2200::kUnitRpm;
                    for (int vk : rpm ? std::vector<int>{'1', '4', '4', '0'} : std::vector<int>{'2', '4'})
                        steps.push_back(d.Key(vk));
                    steps.push_back(d.Key(plat::VK_RETURN));
                    steps.push_back(d.Until(
                        [&, screen] {
                            if (programtest::mca_readings(d) == 0) return false;
                            k2200::DataBufferMca* b = screen()->Buffer();
                            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
                            started = true;
                            speedHz = screen()->Speed().ConvertTo(k2200::kHz).Value();
                            recordSpeed = b->mcaRecord.speed;
                            return true;
                        },
                        "no reading with the typed speed"));
                } else {
                    steps.push_back(d.Key(plat::VK_ESCAPE));
                    steps.push_back(d.Until([&d] { return !d.Modal<MyDialog>(); }, "the dialog stays"));
                    // A short look that nothing starts.
                    steps.push_back(d.Wait(1000, [&, screen] {
                        started = started || (screen() && (screen()->IsMeasuring() || screen()->IsDetectingSpeed()));
                    }));
                }
                steps.push_back(d.Do([&d, screen] {
                    if (screen() && screen()->IsMeasuring()) d.Key(plat::VK_ESCAPE)();
                }));
                steps.push_back(d.Until([screen] { return !screen() || !screen()->IsMeasuring(); }, "the run did not stop"));
                return steps;
            },
            false, dir.File("lock"));
        ASSERT_TRUE(failures.empty()) << failures.front() << " notice: " << waiting.text << " / " << waiting.info;
        EXPECT_EQ(waiting.text, k2200::texts::SpeedDetection.LineFreqAndSpeedDetection);
        // No reading ends the wait: the notice says that STOP does and what follows.
        EXPECT_EQ(waiting.info, engine_texts::texts().WaitingSpeed.Get() + " - " + k2200::texts::Buttons.Stop + ": " +
                                    k2200::texts::MenuAnalyzer.EnterSpeed);
        EXPECT_TRUE(stopKeyShown) << "no key captioned as the notice says";
        const std::string log = programtest::LogText(work);
        EXPECT_NE(log.find("Message box \"" + k2200::texts::SpeedDetection.SpeedCouldNotBeDetected + "\" waits"),
                  std::string::npos);
        EXPECT_TRUE(warned) << "the tacho warning under the speed's entry";
        EXPECT_EQ(started, typed);
        if (typed) {
            EXPECT_NEAR(speedHz, 24.0, 1e-6);
            EXPECT_NEAR(recordSpeed, 24.0, 0.01);
        }
    }
}

} // namespace
