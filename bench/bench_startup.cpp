// The instrument program's start-up: from the settings file to the idle home
// screen composed on the headless backend (virtual clock, so no timer waits
// count), against a budget of 1 s; budget_ratio below 1 meets it. And one full
// redraw of the home screen in display mode 2 (every icon drawn again, the
// screen composed), against 16 ms and as a ratio to the 20-panel frame of the
// composition benchmark measured in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenMakers.h"
#include "app/shell/MainDialog.h"
#include "bench/ComposeScene.h"
#include "bench/BenchFixtures.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"

namespace {

constexpr double kStartupBudgetSeconds = 1.0;
constexpr double kRedrawBudgetSeconds = 0.016;

// The home screen of the framework, as the program installs it.
struct FrameworkScreens {
    FrameworkScreens() { screens::InstallScreenMakers(screens::InstrumentModules); }
};
const FrameworkScreens frameworkScreens;

// The settings read, the main dialog opened and the idle home screen composed.
void StartToIdle(std::unique_ptr<plat::Desktop>& desktop, std::unique_ptr<CQR7Dlg>& dialog) {
    SettingsStore::Global().Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
    desktop = std::make_unique<plat::Desktop>(std::make_unique<plat::HeadlessBackend>(plat::Size{1280, 1024}));
    dialog = std::make_unique<CQR7Dlg>();
    dialog->Open();
    desktop->PumpMessages();
    desktop->Compose();
}

// Seconds per full frame of the 20-panel scene (one desktop at a time: the
// scene goes before the program's desktop is made).
double ComposeSceneSeconds(int frames) {
    benchscene::Scene scene;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        scene.top.Invalidate();
        scene.desktop->Compose();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_StartupToIdleHomeScreen(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    benchfix::TempFolder temp;
    const std::filesystem::path program = temp.dir / "program";
    std::filesystem::create_directories(program);
    std::filesystem::create_directory_symlink(std::filesystem::path(K2200_SOURCE_DIR) / "data/skin/Bmp", program / "Bmp");
    CMsgDlg::SetSafeAnswers(true);
    double seconds = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = (temp.dir / ("work" + std::to_string(run++))).string();
        AppPaths::Init(work, (program / "tandril").string());
        {
            std::ofstream cfg(AppPaths::MainCfg());
            cfg << "[globals]\r\nfacelift=" << mode << "\r\n";
        }
        std::ofstream(AppPaths::DataDir() + "/first").flush();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<plat::Desktop> desktop;
        std::unique_ptr<CQR7Dlg> dialog;
        StartToIdle(desktop, dialog);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        dialog.reset();
        desktop.reset();
        state.ResumeTiming();
    }
    CMsgDlg::SetSafeAnswers(false);
    const double perStart = seconds / static_cast<double>(state.iterations());
    state.counters["startup_ms"] = perStart * 1000.0;
    state.counters["budget_ratio"] = perStart / kStartupBudgetSeconds;
}
BENCHMARK(BM_StartupToIdleHomeScreen)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HomeScreenRedrawModeTwo(benchmark::State& state) {
    const double sceneSeconds = ComposeSceneSeconds(50);
    benchfix::TempFolder temp;
    const std::filesystem::path program = temp.dir / "program";
    std::filesystem::create_directories(program);
    std::filesystem::create_directory_symlink(std::filesystem::path(K2200_SOURCE_DIR) / "data/skin/Bmp", program / "Bmp");
    AppPaths::Init((temp.dir / "work").string(), (program / "tandril").string());
    {
        std::ofstream cfg(AppPaths::MainCfg());
        cfg << "[globals]\r\nfacelift=2\r\n";
    }
    std::ofstream(AppPaths::DataDir() + "/first").flush();
    CMsgDlg::SetSafeAnswers(true);
    std::unique_ptr<plat::Desktop> desktop;
    std::unique_ptr<CQR7Dlg> dialog;
    StartToIdle(desktop, dialog);
    auto* home = dynamic_cast<ScreenLauncher*>(dialog->HomeScreen());
    if (!home) {
        state.SkipWithError("no home screen");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& icon : home->Icons()) icon->Redraw();
        home->Invalidate();
        desktop->Compose();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    dialog.reset();
    desktop.reset();
    CMsgDlg::SetSafeAnswers(false);
    const double perRedraw = seconds / static_cast<double>(state.iterations());
    state.counters["redraw_ms"] = perRedraw * 1000.0;
    state.counters["budget_ratio"] = perRedraw / kRedrawBudgetSeconds;
    state.counters["compose_20_panels_ms"] = sceneSeconds * 1000.0;
    state.counters["ratio_to_20_panels"] = perRedraw / sceneSeconds;
}
BENCHMARK(BM_HomeScreenRedrawModeTwo)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
