// Composing a full 1024x768 screen of 20 child windows on the headless backend and
// presenting it; the baseline is a plain copy of one frame's pixels in the same process.
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace plat;

namespace {

class Panel : public Window {
public:
    explicit Panel(int n) : n_(n) {}

protected:
    void OnPaint(Dc& dc) override
    {
        const Rect c = GetClientRect();
        dc.FillRect(c, RGB(240, 240, 240));
        dc.FrameRect(c, RGB(0, 0, 0));
        dc.SelectPen(SolidPen(RGB(0, 0, 200)));
        dc.MoveTo(2, c.bottom - 3);
        for (int x = 2; x < c.right - 2; x += 8)
            dc.LineTo(x, c.top + 20 + (x * 7 + n_ * 13) % std::max(1, c.Height() - 24));
        dc.SetBkMode(BkMode::Transparent);
        dc.DrawText("Channel " + std::to_string(n_), Rect{4, 2, c.right - 4, 18}, DT_SINGLELINE | DT_LEFT);
    }

private:
    int n_;
};

struct Scene {
    HeadlessBackend* backend;
    std::unique_ptr<Desktop> desktop;
    Window top;
    std::vector<std::unique_ptr<Panel>> panels;

    Scene()
    {
        auto b = std::make_unique<HeadlessBackend>(Size{1024, 768});
        backend = b.get();
        desktop = std::make_unique<Desktop>(std::move(b));
        top.SetBackground(RGB(255, 255, 255));
        top.Create(nullptr, {0, 0, 1024, 768}, WS_VISIBLE);
        // 5 x 4 panels tiling the screen.
        for (int i = 0; i < 20; ++i) {
            auto p = std::make_unique<Panel>(i);
            const int col = i % 5, row = i / 5;
            p->Create(&top, MakeRect(col * 204 + 2, row * 192 + 2, 200, 188), WS_VISIBLE | WS_CLIPSIBLINGS, 100 + i);
            panels.push_back(std::move(p));
        }
        desktop->Compose();
    }
};

void BM_ComposeFullFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.top.Invalidate();
        scene.desktop->Compose();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeFullFrame)->Unit(benchmark::kMillisecond);

// Baseline: copying one frame's pixels once.
void BM_CopyFrameBaseline(benchmark::State& state)
{
    std::vector<std::uint32_t> a(1024 * 768, 0x00FF00FFu), b(1024 * 768);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof a[0]);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace
