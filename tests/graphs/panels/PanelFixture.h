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

class PanelTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({640, 480});
        top.SetBackground(plat::RGB(0, 0, 0));
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 640, 480}, plat::WS_VISIBLE));
    }

    static void Keep(const CWndDoubleBuffer& panel, const std::string& name) {
        const char* dir = std::getenv("K2200_PANEL_PNGS");
        if (dir && *dir) plat::save_png(panel.BackBuffer(), std::string(dir) + "/" + name + ".png");
    }

    plat::Window top;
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
