// Opening the text keyboard of the large display, which every text dialog does:
// the three layers built from the row texts, the one font fitted over every
// key, the window created and its first paint composed, then the keyboard
// closed again. The baseline in the same process creates, composes and
// destroys an empty window of the keyboard's size over the same main window;
// open_ms is held against the budget of 50 ms. The numeric pad beside it.
#include "bench/BenchFixtures.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/ScreenLayout.h"

#include <benchmark/benchmark.h>

using namespace benchfix;

namespace {

constexpr double kOpenBudgetMs = 50.0;

// A headless desktop of the large display with its main window laid out.
struct LargeDisplay {
    plat::Desktop desktop{std::make_unique<plat::HeadlessBackend>(plat::Size{1280, 1024})};
    plat::Window main;
    LargeDisplay() {
        InstrumentGlobals::Global().virtualUseWindow = false;
        InstrumentGlobals::Global().enableTouchscreen = true;
        DisplaySettings::Global().SetMode(2, true);
        main.Create(nullptr, {0, 0, 10, 10}, plat::WS_VISIBLE);
        DisplaySettings::Global().PlaceMainWindow(&main);
        LayoutScreen(&main);
        utils::SetMainWindow(&main);
        desktop.Compose();
    }
    ~LargeDisplay() {
        HideOnScreenKeyboard();
        utils::SetMainWindow(nullptr);
        main.Destroy();
    }
    // Where the keyboard goes: the bottom 40 % of the main window.
    plat::Rect KeyboardRect() const {
        const plat::Rect c = main.GetClientRect();
        return {c.left, c.bottom - 2 * c.Height() / 5, c.right, c.bottom};
    }
};

void BM_EmptyWindowBaseline(benchmark::State& state) {
    LargeDisplay d;
    const plat::Rect r = d.KeyboardRect();
    const double s = TimeLoop(state, [&] {
        plat::Window w;
        w.Create(&d.main, r, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS);
        d.desktop.Compose();
        w.Destroy();
        d.main.Invalidate(); // as closing the keyboard does
        d.desktop.Compose();
    });
    CompareWithBaseline(state, "open", true, s);
    state.counters["open_ms"] = s * 1e3;
}
BENCHMARK(BM_EmptyWindowBaseline)->Unit(benchmark::kMillisecond);

void OpenKeyboard(benchmark::State& state, bool numeric) {
    LargeDisplay d;
    ShowOnScreenKeyboard(numeric, true);
    if (!CurrentOnScreenKeyboard()) {
        state.SkipWithError("the keyboard does not open");
        return;
    }
    HideOnScreenKeyboard();
    const double s = TimeLoop(state, [&] {
        ShowOnScreenKeyboard(numeric, true);
        d.desktop.Compose();
        HideOnScreenKeyboard();
        d.desktop.Compose();
    });
    CompareWithBaseline(state, "open", false, s);
    state.counters["open_ms"] = s * 1e3;
    state.counters["within_budget"] = s * 1e3 <= kOpenBudgetMs ? 1 : 0;
}

void BM_OpenTextKeyboard(benchmark::State& state) { OpenKeyboard(state, false); }
BENCHMARK(BM_OpenTextKeyboard)->Unit(benchmark::kMillisecond);

void BM_OpenNumericPad(benchmark::State& state) { OpenKeyboard(state, true); }
BENCHMARK(BM_OpenNumericPad)->Unit(benchmark::kMillisecond);

} // namespace
