#pragma once
// A headless desktop with a black top window that hosts one panel at a time,
// and a helper that keeps the panel's picture for a look (K2200_PANEL_PNGS
// names a folder; nothing is written without it).
#include <cstdlib>
#include <string>

#include "platform/gui/Image.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/DoubleBuffer.h"

#include <gtest/gtest.h>

namespace paneltest {

class PanelTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop({640, 480});
    }

    static void Keep(const CWndDoubleBuffer& panel, const std::string& name) {
        const char* dir = std::getenv("K2200_PANEL_PNGS");
        if (dir && *dir) plat::save_png(panel.BackBuffer(), std::string(dir) + "/" + name + ".png");
    }

    // Lets the virtual clock run in steps, handling the timers.
    void RunTimers(std::uint64_t stepMs, int steps) {
        for (int i = 0; i < steps; ++i) {
            backend->AdvanceClock(stepMs);
            desktop->PumpMessages();
        }
    }
};

// Pixels of the colour in the rectangle.
inline int CountColour(const plat::Bitmap& b, const plat::Rect& r, plat::Color c) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.right); ++x)
            if (b.GetPixel(x, y) == c) ++n;
    return n;
}

} // namespace paneltest
