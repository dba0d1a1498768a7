#pragma once
// The bare scene of the composition benchmarks: a full 1024x768 screen of 20
// child windows that fill, frame, draw a polyline and one line of text each.
// Other benchmarks compare their frames with it in the same process.
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace benchscene {

using namespace plat;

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

} // namespace benchscene
