#pragma once
// The fonts and pens the plot areas draw with, and the layout metrics measured
// from the axis-label font once (tick length, margins, label height). Pens and
// brushes are plain plat values; a graph may hand its plot areas another style.
#include <array>

#include "platform/gui/Dc.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

struct GraphMetrics {
    int tickLength = 5;
    int leftMargin = 0;   // a plot with a labelled y axis
    int rightMargin = 5;
    int bottomMargin = 0;
    int labelHeight = 0;
    int colourScaleLabelWidth = 0;

    // From the extents of "+888888.88888" and "+8888.8" in the axis-label font.
    static GraphMetrics Measure(const plat::Font& axisFont);
};

struct GraphStyle {
    plat::Font axisFont;  // tick labels
    plat::Font titleFont;
    plat::Font textFont;  // text lines of plot areas without axes (bold)
    plat::Color textColor = plat::RGB(0, 0, 0);
    plat::Pen axisPen;
    plat::Pen gridPen;    // major grid lines (the value 0), solid
    plat::Pen gridDotPen; // minor grid lines, dotted
    plat::Pen framePen;
    plat::Color stateTextColor = plat::RGB(255, 255, 255);
    // The phase indicator of the value panels: its labels and its pointer.
    plat::Font indicatorFont;
    plat::Color phasorColor = plat::RGB(255, 128, 0);
    // The eight value fonts, smallest first, with their sample sizes.
    std::array<ValueFont, 8> valueFonts{};
    GraphMetrics metrics;

    // The instrument look: axis, grid and text colours of the scheme.
    static GraphStyle FromResources(const GuiResources& resources);
    // A fixed set (Arial, black axes, grey grid) for plot areas that are
    // given none.
    static const GraphStyle& Default();
};

} // namespace k2200
