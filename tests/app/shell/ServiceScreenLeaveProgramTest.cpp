// The service screens in the program as started, on the demo source: the
// calibration screen measures on the boards while it is shown, the tests
// screen on the first slot's board; left with the home key, each leaves the
// instrument on the source its settings give, so that the analyser entered
// next from the home screen measures: START gives a reading.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/calibration/ScreenModulCalib.h"
#include "app/servicetests/ScreenModulTests.h"
#include "core/buffers/DataBuffer.h"
#include "core/records/MeasHeader.h"
#include "core/texts/ButtonsSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/CalibDlg.h"

namespace service_screen_leave_program {

using programtest::StepDriver;
namespace texts = k2200::texts;

constexpr unsigned kAnalyser = 1;
constexpr unsigned kCalibration = 10;
constexpr unsigned kTests = 13;
constexpr int kF2 = 0x71;

TEST(ServiceScreenLeaveProgram, TheAnalyserMeasuresAfterAServiceScreen) {
    struct Case {
        unsigned module;
        const char* name;
    } cases[] = {{kCalibration, "calibration"}, {kTests, "tests"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string work = dir.File("work");
        const std::string cfg = programtest::DemoAnalyserWorkFolder(work);
        ASSERT_FALSE(cfg.empty());
        // The program starts on the home screen.
        WriteProfileNarrow("globals", "open", "", cfg);

        int kindInService = -1;
        int kindAfter = -1;
        const auto analyser = [](StepDriver& d) {
            return dynamic_cast<ScreenModulAnalyser*>(d.dialog.ModuleScreen());
        };
        // The header of the reading the first graph shows, when it shows one.
        const auto shown = [&analyser](StepDriver& d) -> std::optional<k2200::MeasHeader> {
            const auto buffers = analyser(d)->GetAnalyzer().GetBuffers();
            if (buffers.empty()) return std::nullopt;
            std::lock_guard<std::recursive_mutex> hold(buffers[0]->Mutex());
            if (!buffers[0]->hasData) return std::nullopt;
            return buffers[0]->CurrentHeader();
        };
        plat::FileTime stored = 0;
        std::optional<k2200::MeasHeader> first;
        const auto home = [](StepDriver& d) { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); };
        const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
            d.failureShot = dir.File("failed.png");
            std::deque<StepDriver::Step> steps{
                d.Until([&] { return home(d); }, "no home screen"),
                d.OpenTile(c.module),
                d.Until([&] { return d.dialog.ModuleScreen() != nullptr; }, "the service screen did not open"),
            };
            if (c.module == kCalibration) {
                // Its settings dialog comes up at once: Escape leaves it as it is.
                steps.push_back(d.Until([&] { return d.Modal<CalibDialog>() != nullptr; }, "no calibration settings"));
                steps.push_back(d.Key(plat::VK_ESCAPE));
                steps.push_back(d.Until([&] { return d.Modal<CalibDialog>() == nullptr; }, "the settings stay"));
            }
            for (StepDriver::Step s : {
                     d.Do([&] { kindInService = Instrument::Global().GetSourceSlot(0)->kind; }),
                     d.Key(plat::VK_HOME),
                     d.Until([&] { return home(d); }, "the home key does not leave the service screen"),
                     d.Do([&] { kindAfter = Instrument::Global().GetSourceSlot(0)->kind; }),
                     d.OpenTile(kAnalyser),
                     // Its project list: Enter opens the demo's project.
                     d.Until([&] { return analyser(d) && analyser(d)->List1(); },
                             "the analyser did not open"),
                     d.Key(plat::VK_RETURN),
                     d.Until([&] { return analyser(d)->GraphWindow() && HardwareKeyMode; }, "no graphs"),
                     d.Until([&] { return KeyPanel::Global().GetKeyCaption(0) == texts::Buttons.Start; },
                             "no START"),
                     // The set's stored reading shows until a new one comes.
                     d.Do([&] {
                         if (const auto header = shown(d)) stored = header->timeStamp;
                     }),
                     d.Key(kF2),
                     // The first reading of the run, measured or, from a
                     // source that gives no stream, its error alone.
                     d.Until(
                         [&] {
                             const auto header = shown(d);
                             if (!analyser(d)->IsMeasuring() || !header || header->timeStamp == stored) return false;
                             if (!header->HoldsProgress() && !header->IsStatusOnly()) return false;
                             first = header;
                             return true;
                         },
                         "no reading after START"),
                     d.Key(plat::VK_ESCAPE),
                     d.Until([&] { return !analyser(d)->IsMeasuring(); }, "Escape does not stop"),
                 })
                steps.push_back(s);
            return steps;
        });
        EXPECT_TRUE(failures.empty()) << failures.front();
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(first->HoldsProgress());
        EXPECT_EQ(first->status, 0u) << "the run's first reading holds an error";
        // While calibrating, the boards are measured.
        if (c.module == kCalibration) {
            EXPECT_EQ(kindInService, SourceSlot::kBoard);
        }
        EXPECT_EQ(kindAfter, SourceSlot::kDemo);
    }
}

} // namespace service_screen_leave_program
