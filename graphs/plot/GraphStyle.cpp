/*
 * Builds the styles for the plot areas, either from the shared GUI resources or from fixed fonts
 * and colours. Both ways finish in with_metrics, which measures the axis font through an
 * off-screen device context, so the layout metrics match the font chosen.
 */
#include "graphs/plot/GraphStyle.h"

#include "platform/gui/Bitmap.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

GraphMetrics GraphMetrics::Measure(const plat::Font& axisFont) {
    // A one-pixel bitmap is enough, as the context only measures text and draws nothing.
    plat::Bitmap screen(1, 1);
    plat::Dc dc(screen);
    dc.SelectFont(axisFont);
    const plat::Size wide = dc.GetTextExtent("+888888.88888");
    const plat::Size scale = dc.GetTextExtent("+8888.8");
    GraphMetrics m;
    // For example, extents of 80 by 15 and 45 wide with a tick length of 5 give a left margin of
    // 85, a bottom margin of 20 and a scale label width of 50.
    m.leftMargin = m.tickLength + wide.cx;
    m.bottomMargin = wide.cy + m.tickLength;
    m.labelHeight = wide.cy;
    m.colourScaleLabelWidth = scale.cx + m.tickLength;
    return m;
}

namespace {

GraphStyle with_metrics(GraphStyle s) {
    // Needs axisFont to be set already; a later change of that font leaves the metrics as they
    // were.
    s.metrics = GraphMetrics::Measure(s.axisFont);
    return s;
}

} // namespace

GraphStyle GraphStyle::FromResources(const GuiResources& r) {
    GraphStyle s;
    s.axisFont = r.fontSmall;
    s.titleFont = r.fontTextBold;
    s.textFont = r.fontTextBold;
    s.textColor = r.colAxes;
    s.axisPen = r.penAxes;
    s.gridPen = r.penGrid;
    s.gridDotPen = r.penGridDot;
    s.framePen = r.penAxes;
    s.valueFonts = r.valueFonts;
    s.indicatorFont = r.fontSmall;
    // The scheme's pointer colour over plots (the orbit's direction arrow).
    s.phasorColor = r.colOrbitArrow;
    return with_metrics(s);
}

const GraphStyle& GraphStyle::Default() {
    // Built once, on the first call, and shared by later callers.
    static const GraphStyle style = [] {
        GraphStyle s;
        s.axisFont = plat::Font::FromPixels(13, "Arial");
        s.titleFont = plat::Font::FromPixels(16, "Arial", plat::FW_BOLD);
        s.textFont = plat::Font::FromPixels(16, "Arial", plat::FW_BOLD);
        s.indicatorFont = s.axisFont;
        s.axisPen = plat::SolidPen(plat::RGB(0, 0, 0));
        s.gridPen = plat::SolidPen(plat::RGB(128, 128, 128));
        s.gridDotPen = {plat::PenStyle::Dot, 1, plat::RGB(160, 160, 160)};
        s.framePen = plat::SolidPen(plat::RGB(0, 0, 0));
        plat::Bitmap screen(1, 1);
        plat::Dc dc(screen);
        for (size_t i = 0; i < s.valueFonts.size(); ++i) {
            // Eight sizes, 10 to 45 points in steps of 5; each is selected before its sample is
            // measured.
            s.valueFonts[i].font = plat::Font::FromPoints(10 + 5.0 * static_cast<double>(i), "Arial");
            dc.SelectFont(s.valueFonts[i].font);
            s.valueFonts[i].sampleSize = dc.GetTextExtent(GuiResources::kValueSample);
        }
        return with_metrics(s);
    }();
    return style;
}

} // namespace k2200
