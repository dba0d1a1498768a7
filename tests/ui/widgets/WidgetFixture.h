#pragma once
// A headless desktop of a chosen size with fresh display settings, skin, layout
// metrics and drawing resources, and the global settings the layout reads.
#include <memory>

#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Window.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"

#include <gtest/gtest.h>

namespace widgettest {

// Puts the layout's globals back to their start-up state.
inline void ResetWidgetGlobals() {
    DisplaySettings& d = DisplaySettings::Global();
    d = DisplaySettings();
    d.SetSaver([] {});
    ScreenMetrics::Global() = ScreenMetrics();
    Skin::Global() = Skin();
    GuiResources::Global() = GuiResources();
    InstrumentGlobals::Global().virtualUseWindow = false;
    InstrumentGlobals::Global().colorScheme = 0;
    InstrumentGlobals::Global().colorSchemeName.clear();
}

// Any pixel of the colour inside the rectangle.
inline bool HasColour(const plat::Bitmap& b, const plat::Rect& r, plat::Color c) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (b.GetPixel(x, y) == c) return true;
    return false;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWidgetGlobals(); }
    void TearDown() override {
        utils::SetMainWindow(nullptr);
        ResetWidgetGlobals();
    }

    void MakeDesktop(plat::Size screen, plat::Rect insets = {}, plat::Size virtualScreen = {}) {
        auto b = std::make_unique<plat::HeadlessBackend>(screen);
        backend = b.get();
        backend->SetFrameInsets(insets);
        backend->SetVirtualScreenSize(virtualScreen);
        desktop = std::make_unique<plat::Desktop>(std::move(b));
    }

    // The display mode set, the main window placed and the screen laid out.
    void PlaceAndLayout(int mode) {
        DisplaySettings::Global().SetMode(mode, false);
        if (!main.IsCreated()) main.Create(nullptr, {0, 0, 10, 10}, 0);
        DisplaySettings::Global().PlaceMainWindow(&main);
        LayoutScreen(&main);
    }

    plat::HeadlessBackend* backend = nullptr;
    std::unique_ptr<plat::Desktop> desktop;
    plat::Window main; // goes before the desktop
};

// A headless desktop with one black top-level window for a child under test.
class TopWindowTest : public WidgetTest {
protected:
    void MakeTop(plat::Size size) {
        MakeDesktop(size);
        top.SetBackground(plat::RGB(0, 0, 0));
        ASSERT_TRUE(top.Create(nullptr, {0, 0, size.cx, size.cy}, plat::WS_VISIBLE));
    }
    plat::Window top;
};

} // namespace widgettest
