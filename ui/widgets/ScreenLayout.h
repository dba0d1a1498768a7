#pragma once
// The screen layout: run once at start-up after the window placement and the
// skin. Builds the drawing resources, measures the fonts, places the 15 soft
// buttons of display modes 0 and 1 around the main window's client area and
// computes the work area (where screens and dialogs go) and the common metrics.
// In mode 2 the soft buttons get no size; the key panel places its keys from the
// display settings' vectors instead.
#include <array>

#include "platform/gui/Geometry.h"

namespace plat {
class Window;
}

struct ScreenMetrics {
    static ScreenMetrics& Global();

    plat::Rect workArea{125, 2, 675, 470};
    int buttonSideInset = 11;
    int lineHeight = 30;
    int valueMargin = 5;
    int valueBoxWidth = 0;
    int valueBoxMargin = 5;
    int valueBoxHeight = 0;
    int shortValueBoxWidth = 0;
    int valueTextHeight = 0;
    int dialogFontHeight = 0;
    int textFontHeight = 0;
    int bigFontHeight = 0;
    int normalFontHeight = 0;
    int workWidth = 0;
    int workHeight = 0;

    // The soft buttons of modes 0 and 1 (all {-1, -1, -1, -1} in mode 2).
    std::array<plat::Rect, 5> bottomButtonRects{};
    std::array<plat::Rect, 5> leftButtonRects{};
    std::array<plat::Rect, 5> rightButtonRects{};
};

// normalFontHeight x the display settings' preview lines.
int GetRecPreviewHeight();
// Resources and layout for the main window's client area.
void LayoutScreen(plat::Window* mainWindow);
// The 15 soft buttons of modes 0 and 1 for a client area of this size.
void LayoutSoftButtons(int clientWidth, int clientHeight);
