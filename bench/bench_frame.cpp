// Redrawing the whole instrument frame of display mode 0 (15 soft buttons with
// the sample skin's pictures, arrow icons and captions, the six info texts, the
// status bar over an empty screen) composed
// headless, as a ratio to bench_compose's bare scene of 20 windows in the same
// process; frame_ms is held against the budget of 5 ms a full frame. Beside
// it, a text shrunk through the font range against a plain draw of the text.
#include "bench/BenchFixtures.h"
#include "bench/ComposeScene.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MainFrame.h"
#include "ui/widgets/SoftButtons.h"
#include "ui/widgets/TextDraw.h"

#include <benchmark/benchmark.h>

using namespace benchfix;

namespace {

constexpr double kFrameBudgetMs = 5.0;

void BM_BareSceneBaseline(benchmark::State& state) {
    benchscene::Scene scene;
    const double s = TimeLoop(state, [&] {
        scene.top.Invalidate();
        scene.desktop->Compose();
    });
    CompareWithBaseline(state, "frame", true, s);
    state.counters["frame_ms"] = s * 1e3;
}
BENCHMARK(BM_BareSceneBaseline)->Unit(benchmark::kMillisecond);

void BM_ModeZeroFrame(benchmark::State& state) {
    auto backend = std::make_unique<plat::HeadlessBackend>(plat::Size{1024, 768});
    plat::Desktop desktop(std::move(backend));
    TempFolder none;
    InstrumentGlobals::Global().virtualUseWindow = false;
    DisplaySettings::Global().SetMode(0, false);
    MainFrame frame;
    if (!frame.Build(K2200_SOURCE_DIR "/tests/data/ui/skin/Bmp", none.dir.string())) {
        state.SkipWithError("the frame cannot be built");
        return;
    }
    const char* const captions[11] = {"Menu", "Tab", "Esc", "F2", "F3", "Start", "Save", "Zoom", "Units", "Help", "OK"};
    for (int b = 0; b < 10; ++b) ScreenBtnPanel.SetButtonStr(b, nullptr, captions[b], 1);
    ScreenBtnPanel.SetButtonStr(12, nullptr, captions[10], 1);
    BtnPanel::ResetArrowButtons();
    ScreenBtnPanel.Apply(false);
    SetInfoText1Pair("Channel 1", "12.4 mm/s");
    SetInfoText2("Ready");
    frame.MainBar().SetPaneText("Analyser: spectrum", 0, CMyStatusBar::kLeft);
    frame.MainBar().SetPaneText("12:04", 0, CMyStatusBar::kRight);
    desktop.Compose();
    const double s = TimeLoop(state, [&] {
        frame.Main().Invalidate();
        desktop.Compose();
    });
    CompareWithBaseline(state, "frame", false, s);
    state.counters["frame_ms"] = s * 1e3;
    state.counters["within_budget"] = s * 1e3 <= kFrameBudgetMs ? 1 : 0;
}
BENCHMARK(BM_ModeZeroFrame)->Unit(benchmark::kMillisecond);

const char* const kCaption = "Measurement running on channel 4";

void BM_DrawTextPlainBaseline(benchmark::State& state) {
    plat::Bitmap b(200, 40);
    plat::Dc dc(b);
    dc.SelectFont(GuiResources::Global().fontButton);
    const plat::Rect r{0, 0, 200, 40};
    const double s = TimeLoop(state, [&] { dc.DrawText(kCaption, r, plat::DT_SINGLELINE | plat::DT_NOPREFIX); });
    CompareWithBaseline(state, "text", true, s);
}
BENCHMARK(BM_DrawTextPlainBaseline)->Unit(benchmark::kMicrosecond);

void BM_DrawTextShrink(benchmark::State& state) {
    plat::Bitmap b(200, 40);
    plat::Dc dc(b);
    const plat::Rect r{0, 0, 200, 40};
    const plat::Font& font = GuiResources::Global().fontButton; // too wide for the box: shrinks
    const double s = TimeLoop(state, [&] { DrawTextShrink(dc, kCaption, r, font, plat::DT_CENTER); });
    CompareWithBaseline(state, "text", false, s);
}
BENCHMARK(BM_DrawTextShrink)->Unit(benchmark::kMicrosecond);

} // namespace
