// The 1x phase against the tacho through the program's own paths: the
// generator plays a tone of known phase on AC 1 and a once-per-revolution
// square wave on the tacho input at several speeds; the balancer screen's
// shown phase and the analyser's exported order spectrum (at several upper
// band limits, so through different decimations and low-pass corners) must
// give the tone's phase against the pulses, which
// tests/data/app/tacho/check_tacho_phase.py computes with numpy from the
// generators' definitions. The exported orders of two harmonics at several
// speeds and ranges must give their amplitudes, which
// tests/data/app/tacho/check_order_amplitudes.py computes the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/balancer/ScreenModulBalancer.h"
#include "core/balancer/BalancerMath.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Disks.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "modules/balancing/BalancerJob.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/app/MenuChoice.h"
#include "tests/support/TestData.h"
#include "graphs/panels/ValueRows.h"

namespace tachophase {

namespace fs = std::filesystem;
using apptest::AppRig;

constexpr double kTonePhase = 30.0;
// The generator's rate: the module's sampling frequency.
constexpr double kSourceRate = 65536.0;
// Menu 3's "Export to csv".
constexpr int kCsvEntry = 9;
constexpr double kSpeeds[] = {12.5, 25.0, 50.0, 100.0};
// The harmonics' peaks in mV (100 mV/g): 5 g at order 1, 2 g at order 2.
constexpr double kOrder1Mv = 500.0;
constexpr double kOrder2Mv = 200.0;

// AC 1 plays the tone of phase kTonePhase at the speed, the tacho input the
// square wave of the speed.
void write_generator(const std::string& name, double hz) {
    fs::create_directories(AppPaths::GeneratorDir());
    testsupport::WriteFile(AppPaths::GeneratorDir() + "/" + name,
                           k2200::format("{\"AC1\": {\"type\":\"sine\",\"ampl\":400.0,\"freq\":%g,\"phase\":%g},"
                                         " \"TACHO\": {\"type\":\"square\",\"ampl\":5000.0,\"freq\":%g}}",
                                         hz, kTonePhase, hz));
}

// The numpy check of a phase shown (a number) or exported (an order CSV),
// where the program gives the tone's phase as tonePhase (negated when it
// counts angles against the rotation).
int check(double hz, const std::string& measured, double tonePhase, bool against) {
    const std::string command = "/usr/bin/python3 " + testsupport::TestDataPath("app/tacho/check_tacho_phase.py") +
                                k2200::format(" %g %g %g ", hz, tonePhase, kSourceRate) + measured +
                                (against ? " against" : "");
    return std::system(command.c_str());
}

// The program's settings: the generator file, angles counted with or against
// the rotation.
std::string settings_for(const std::string& name, bool against) {
    return AppRig::GeneratorSettings(name, against ? "angles counting=1\r\n" : "angles counting=0\r\n");
}

// The phases as a cosine's (the transform's angle) of the tone's line: the
// sine is a cosine 90 degrees later, and its velocity (the integral) another
// 90 degrees later.
constexpr double kAccelerationPhase = kTonePhase - 90.0;
constexpr double kVelocityPhase = kTonePhase - 180.0;

// The balancer cuts the revolutions at the tacho's pulses (no speed source
// of its own); it measures the accelerometer's tone in mm/s, so its phase is
// the velocity's: the integral of the tone, in both angle conventions.
TEST(TachoPhase, BalancerShowsTheTonesPhaseAgainstTheTacho) {
    struct Case {
        double hz;
        bool against;
    };
    const Case cases[] = {{12.5, false}, {25.0, false}, {50.0, false}, {100.0, false}, {25.0, true}, {100.0, true}};
    for (const auto [hz, against] : cases) {
        SCOPED_TRACE(k2200::format("%g Hz%s", hz, against ? ", against the rotation" : ""));
        AppRig rig(settings_for("rotor.json", against), [hz] {
            write_generator("rotor.json", hz);
            k2200::BalancerSettings settings;
            settings.kind = 4;  // one plane
            fs::create_directories(AppPaths::BalancerDir());
            ASSERT_EQ(k2200::ProjectBalancer::CreateFile(AppPaths::BalancerDir(), "Rotor", settings), 0);
        });
        const ScreenModulBalancer::SettingsDialogs saved = ScreenModulBalancer::Dialogs();
        ScreenModulBalancer::Dialogs().basic = [](k2200::BalancerSettings&, std::vector<k2200::PlaneMapEntry>&) {
            return 0;
        };
        ScreenModulBalancer::Dialogs().units = [](k2200::BalancerSettings&) { return 0; };
        ASSERT_TRUE(rig.Open());
        rig.OpenModule(ScreenModulBalancer::kModule, "Rotor");
        auto* screen = rig.ModuleAs<ScreenModulBalancer>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->MeasWnd(), nullptr);
        rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
        // The reading with all its averages in.
        ASSERT_TRUE(rig.WaitUntil([&] {
            double a = 0, ph = 0, sp = 0;
            uint32_t status = 0, done = 0, asked = 0;
            return screen->Job().GetLiveReading(0, a, ph, sp, status, done, asked) && k2200::balancer::present(a) &&
                   asked > 0 && done >= asked;
        }));
        rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        const std::string shown = screen->MeasWnd()->Column(0).phase.value.GetWindowText();
        EXPECT_EQ(check(hz, shown, kVelocityPhase, against), 0) << shown;
        k2200::ProjectBalancer stored;
        ASSERT_EQ(stored.Load(AppPaths::BalancerDir(), "Rotor"), 0);
        double a = 0, ph = 0, sp = 0;
        ASSERT_TRUE(stored.GetValidReading(0, 0, a, ph, sp));
        EXPECT_EQ(check(hz, k2200::format("%.6f", ph), kVelocityPhase, against), 0) << ph;
        ScreenModulBalancer::Dialogs() = saved;
    }
}

// A flat project "Pump" holding one measurement of the order family (an
// order spectrum unless told) with that upper band limit and unit, four
// records averaged.
int write_order_project(float fmax, k2200::DataType type = k2200::DataType::OrderSpectrum,
                        k2200::Unit unit = k2200::kG) {
    k2200::ProjectAnalyser p;
    k2200::k2200_item root;
    k2200::make_default_measplace_item(root);
    root.id = 1;
    root.SetName("Pump", 0);
    int code = p.NewWithRoot(&root);
    if (code != 0) return code;
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.SetName("orders", 0);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    cell.SetUnit(&unit);
    const uint32_t averages = 4;
    cell.SetAvgNum(&averages);
    if (float* f = cell.GetFmax()) *f = fmax;
    k2200::k2200_item* added = nullptr;
    code = p.Insert(&added, 1, k2200::ProjectAnalyser::kNoId, item, true);
    if (code != 0) return code;
    fs::create_directories(fs::path(AppPaths::AnalyserDir()) / "Pump");
    return p.SaveAs(AppPaths::AnalyserDir(), "Pump");
}

// Opens the project "Pump" in the analyser, measures a reading with its four
// records in and exports it to CSV as "orders" on a disc folder of the rig's
// (the caller sets the folder back): the file's path in csv.
void measure_and_export(AppRig& rig, std::string& csv) {
    ASSERT_TRUE(rig.Open());
    const std::string disc = rig.dir.File("disc");
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc);
    rig.OpenModule(1, "Pump");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    ASSERT_TRUE(rig.WaitUntil([&] {
        std::lock_guard lock(buffers[0]->Mutex());
        return buffers[0]->hasData && buffers[0]->CurrentHeader().avgCount >= 4;
    }));
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    rig.prompt.typed = {std::string("orders")};
    ASSERT_TRUE(apptest::ChooseMenuEntry(rig, *screen, plat::VK_F7, kCsvEntry));
    csv = disc + "/csv/orders.csv";
    ASSERT_TRUE(fs::is_regular_file(csv));
}

TEST(TachoPhase, AnalyserExportsTheOrdersPhaseAgainstTheTacho) {
    // 3200 Hz: the module's rate with the low-pass alone; 200 Hz: decimated
    // by 16 first, the low-pass's corner near the tone. In g at every speed,
    // in mm/s (integrated) and against the rotation at some.
    struct Case {
        float fmax;
        double hz;
        bool velocity;
        bool against;
    };
    std::vector<Case> cases;
    for (float fmax : {3200.0f, 200.0f})
        for (double hz : kSpeeds) cases.push_back({fmax, hz, false, false});
    for (const Case c : {Case{3200.0f, 25.0, true, false}, Case{200.0f, 50.0, true, false},
                         Case{3200.0f, 25.0, false, true}, Case{3200.0f, 25.0, true, true},
                         Case{200.0f, 100.0, true, true}})
        cases.push_back(c);
    for (const auto [fmax, hz, velocity, against] : cases) {
        SCOPED_TRACE(k2200::format("fmax %g Hz, %g Hz%s%s", fmax, hz, velocity ? ", mm/s" : "",
                                   against ? ", against the rotation" : ""));
        const k2200::Unit unit = velocity ? k2200::kMmPerS : k2200::kG;
        AppRig rig(settings_for("pump.json", against), [hz, fmax, unit] {
            write_generator("pump.json", hz);
            ASSERT_EQ(write_order_project(fmax, k2200::DataType::OrderSpectrum, unit), 0);
        });
        std::string csv;
        ASSERT_NO_FATAL_FAILURE(measure_and_export(rig, csv));
        EXPECT_EQ(check(hz, csv, velocity ? kVelocityPhase : kAccelerationPhase, against), 0);
        k2200::set_instrument_disc_folder({});
    }
}

// The order amplitudes: the generator plays two harmonics of the speed (an
// order 1 and an order 2) on AC 1 and the tacho at the speed; each range
// puts the speed at a quarter of the band, where the default four
// revolutions give the shortest record (64 points), and the orders read in g
// and in mm/s must give the harmonics' RMS that
// tests/data/app/tacho/check_order_amplitudes.py computes with numpy.
TEST(TachoPhase, AnalyserExportsTheOrdersAmplitudes) {
    struct Range {
        float fmax;
        double hz;
    };
    for (const Range range : {Range{3200.0f, 800.0}, Range{200.0f, 50.0}, Range{25.0f, 6.25}}) {
        for (const k2200::Unit unit : {k2200::kG, k2200::kMmPerS}) {
            const bool velocity = unit == k2200::kMmPerS;
            SCOPED_TRACE(k2200::format("fmax %g Hz, %g Hz, %s", range.fmax, range.hz, velocity ? "mm/s" : "g"));
            AppRig rig(AppRig::GeneratorSettings("pump.json"), [range, unit] {
                fs::create_directories(AppPaths::GeneratorDir());
                testsupport::WriteFile(
                    AppPaths::GeneratorDir() + "/pump.json",
                    k2200::format("{\"AC1\": {\"type\":\"sum\", \"generators\": ["
                                  "{\"type\":\"sine\",\"ampl\":%g,\"freq\":%g},"
                                  " {\"type\":\"sine\",\"ampl\":%g,\"freq\":%g}]},"
                                  " \"TACHO\": {\"type\":\"square\",\"ampl\":5000.0,\"freq\":%g}}",
                                  kOrder1Mv, range.hz, kOrder2Mv, 2 * range.hz, range.hz));
                ASSERT_EQ(write_order_project(range.fmax, k2200::DataType::Orders, unit), 0);
            });
            std::string csv;
            ASSERT_NO_FATAL_FAILURE(measure_and_export(rig, csv));
            const std::string command =
                "/usr/bin/python3 " + testsupport::TestDataPath("app/tacho/check_order_amplitudes.py") +
                k2200::format(" %g %g %g %g %s ", range.hz, kSourceRate, kOrder1Mv, kOrder2Mv, velocity ? "mm/s" : "g") +
                csv;
            EXPECT_EQ(std::system(command.c_str()), 0);
            k2200::set_instrument_disc_folder({});
        }
    }
}

} // namespace tachophase
