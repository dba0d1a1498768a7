/*
 * Draws the phase shift between two channels, either as three stacked trends over time or as one
 * plot of the complex ratio, with PlaneView choosing between them. ApplySettings sets the axis
 * modes and connects the axes to their feedbacks, and LayoutPlotAreas places the areas of both
 * views. DrawGraph reads five series and stores their values at the time cursor; the zoom keys use
 * these as their centre, so they depend on the last drawing. With no series to draw, the value
 * face appears instead.
 */
#include "graphs/kinds/GraphStaticPhaseShift.h"

#include <cfloat>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/TrendHistory.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {
// The literal is split after the escapes because B and A are hex digits: in one piece, \xA6B would
// be read as a single escape too large for a char.
const char* const kPhaseName = "\xCE\xA6" "B-\xCE\xA6" "A";
} // namespace

CGraphStaticPhaseShift::CGraphStaticPhaseShift() {
    coherenceTrend.axisY.SetLabelMode(3);
    for (Axe* a : {&phaseTrend.axisY, &coherenceTrend.axisY}) {
        a->SetMode(2);
        a->SetZoomable(false);
    }
    // Coherence lies between 0 and 1, so ending at 1.2 keeps a curve at 1 clear of the upper edge.
    coherenceTrend.axisY.SetRange(0, 1.2);
    plane.axisX.SetIncludeZero(false);
    plane.axisY.SetIncludeZero(false);
    sizeClass = 0;
}

CGraphStaticPhaseShift::~CGraphStaticPhaseShift() = default;

bool CGraphStaticPhaseShift::PlaneView() const { return Settings().phaseShiftView() == 1; }

// In the plane view x is a value axis with its own zoom state; in the trend view x is time, which
// the base class handles. The laidOut test keeps the plane's axis from being asked before it has a
// layout.
bool CGraphStaticPhaseShift::CanZoomInX() {
    return PlaneView() ? laidOut && plane.axisX.CanZoom() : CGraphStatic::CanZoomInX();
}
bool CGraphStaticPhaseShift::CanZoomOutX() {
    return PlaneView() ? laidOut && AxisCanZoomOut(plane.axisX) : CGraphStatic::CanZoomOutX();
}
// Shifting needs hidden range on that side: with a full range of 0 to 10 and a view of 0 to 4,
// left is refused and right is allowed.
bool CGraphStaticPhaseShift::CanShiftLeft() {
    return PlaneView() ? laidOut && plane.axisX.ViewMin() > plane.axisX.FullMin() : CGraphStatic::CanShiftLeft();
}
bool CGraphStaticPhaseShift::CanShiftRight() {
    return PlaneView() ? laidOut && plane.axisX.ViewMax() < plane.axisX.FullMax() : CGraphStatic::CanShiftRight();
}
// The y keys work on one axis, the plane's or the ratio trend's. The phase and coherence axes were
// made not zoomable in the constructor and take no part.
bool CGraphStaticPhaseShift::CanZoomInY() { return laidOut && KeyAxisY().CanZoom(); }
bool CGraphStaticPhaseShift::CanZoomOutY() { return laidOut && AxisCanZoomOut(KeyAxisY()); }
bool CGraphStaticPhaseShift::CanShiftUp() { return laidOut && KeyAxisY().ViewMax() < KeyAxisY().FullMax(); }
bool CGraphStaticPhaseShift::CanShiftDown() { return laidOut && KeyAxisY().ViewMin() > KeyAxisY().FullMin(); }

void CGraphStaticPhaseShift::ZoomOutX() {
    if (PlaneView())
        plane.axisX.ZoomOutAt(readout[kReal]);
    else
        CGraphStatic::ZoomOutX();
}
void CGraphStaticPhaseShift::ZoomInX() {
    if (PlaneView())
        plane.axisX.ZoomInAt(readout[kReal]);
    else
        CGraphStatic::ZoomInX();
}
// In the plane view the repeat count is ignored and the axis moves one step towards lower values;
// the time window gets the full count.
void CGraphStaticPhaseShift::ShiftLeft(int count) {
    if (PlaneView())
        plane.axisX.ShiftDown();
    else
        CGraphStatic::ShiftLeft(count);
}
void CGraphStaticPhaseShift::ShiftRight(int count) {
    if (PlaneView())
        plane.axisX.ShiftUp();
    else
        CGraphStatic::ShiftRight(count);
}
// The centre must be the quantity shown on the chosen axis: the imaginary part in the plane, the
// ratio in the trends. Until DrawGraph has filled readout it is 0.
void CGraphStaticPhaseShift::ZoomInY() { KeyAxisY().ZoomInAt(readout[PlaneView() ? kImag : kRatio]); }
void CGraphStaticPhaseShift::ZoomOutY() { KeyAxisY().ZoomOutAt(readout[PlaneView() ? kImag : kRatio]); }
void CGraphStaticPhaseShift::ShiftUp(int) { KeyAxisY().ShiftUp(); }
void CGraphStaticPhaseShift::ShiftDown(int) { KeyAxisY().ShiftDown(); }

void CGraphStaticPhaseShift::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    // Both views are laid out whichever is shown, so switching needs no other rectangles. The
    // plane reaches down to bottom, while the three rows end at plotsBottom, below which the time
    // texts go.
    plane.SetRectProportional({left, top, right, bottom}, 1, true);
    const std::vector<plat::Rect> rows = EqualRows({left, top, right, plotsBottom}, 3);
    phaseTrend.SetRect(rows[0], 1, true);
    ratioTrend.SetRect(rows[1], 1, true);
    coherenceTrend.SetRect(rows[2], 1, true);
}

void CGraphStaticPhaseShift::ApplySettings() {
    CGraphStatic::ApplySettings();
    // A hidden trend wins over the view setting: 0 without a trend, otherwise 2 for the plane and
    // 3 for the stacked trends.
    sizeClass = !trendShown ? 0 : PlaneView() ? 2 : 3;
    const int mode = Settings().yScaleMode() == 2 ? 2 : 1;
    for (Axe* a : {&ratioTrend.axisY, &plane.axisX, &plane.axisY}) a->SetMode(mode);
    phaseTrend.SetPhaseAxis();
    trendFeedback.SetGraph(this);
    // The three time axes share one feedback because they show the same time window. The plane's x
    // axis is no time axis and gets its own.
    trendFeedback.SetAxes({&ratioTrend.axisX, &phaseTrend.axisX, &coherenceTrend.axisX});
    ratioFeedback.SetAxes({&ratioTrend.axisY});
    phaseFeedback.SetAxes({&phaseTrend.axisY});
    coherenceFeedback.SetAxes({&coherenceTrend.axisY});
    planeXFeedback.SetAxes({&plane.axisX});
    planeYFeedback.SetAxes({&plane.axisY});
}

void CGraphStaticPhaseShift::DrawGraph() {
    CGraphStatic::DrawGraph();
    TrendHistory* series = TrendToDraw();
    if (!series) return DrawValueFace();
    double* values[kQuantities];
    // Quantity doubles as the series index, from kRatio = 0 to kImag = 4, so its order must match
    // the order of the series in the history. All five cursor values are fetched in both views,
    // since the plane's read-out also names phase, ratio and coherence.
    for (int q = 0; q < kQuantities; ++q) {
        values[q] = series->SeriesData(std::uint32_t(q));
        GetCursorValue(readout[q], line[q], series, values[q]);
    }
    for (SignalWindowProporcional* a : {&ratioTrend, &phaseTrend, &coherenceTrend}) ApplyTimeWindowX(*a);
    double lo = 0, hi = 0;
    series->GetRange(kRatio, lo, hi);
    SetValueRangeY(ratioTrend, lo, hi, false, 0);
    phaseTrend.SetPhaseAxis();
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    series->GetRange(kReal, xLo, xHi);
    series->GetRange(kImag, yLo, yHi);
    CenterSquareRanges(plane, xLo, xHi, yLo, yHi);
    // Scrolling comes after the ranges are set, so that it starts from the new ones. A part
    // without a value leaves its axis where it is, and clearing the flag makes one cursor move
    // scroll once, not at each redraw.
    if (timeCursorMoved) {
        if (IsDrawableValue(line[kReal])) plane.axisX.ScrollToValue(line[kReal]);
        if (IsDrawableValue(line[kImag])) plane.axisY.ScrollToValue(line[kImag]);
        timeCursorMoved = false;
    }
    if (PlaneView()) {
        InstallTrendView({&plane});
        DrawReadingsPlane(plane, values[kReal], values[kImag], DefaultPen(), {}, line[kReal], {}, line[kImag]);
        // A missing value skips the display chain and goes on as DBL_MAX, the no-value mark, which
        // scaling could turn into an ordinary-looking number.
        const auto x = [](const SignalWindowDynamic& a, double v) {
            return IsDrawableValue(v) ? a.axisX.DisplayChain().Apply(v) : DBL_MAX;
        };
        const auto y = [](const SignalWindowDynamic& a, double v) {
            return IsDrawableValue(v) ? a.axisY.DisplayChain().Apply(v) : DBL_MAX;
        };
        // Phase and ratio are converted by the axes of their own trends even though those are not
        // drawn here, which is why the trend axes are set up before the view is chosen. Coherence
        // is printed as stored, with two decimals.
        readoutText = "Re=" + ui::GraphNumberToText(x(plane, readout[kReal])) +
                      ";Im=" + ui::GraphNumberToText(y(plane, readout[kImag])) + ";" + kPhaseName + "=" +
                      ui::PhaseToText(y(phaseTrend, readout[kPhase])) +
                      ";B/A=" + ui::GraphNumberToText(y(ratioTrend, readout[kRatio])) +
                      ";Coh=" + ui::Fixed2ToText(IsDrawableValue(readout[kCoherence]) ? readout[kCoherence] : DBL_MAX);
        DrawReadoutBox(plane);
        DrawStatusLine(plane, 1);
        return;
    }
    InstallTrendView({&phaseTrend, &ratioTrend, &coherenceTrend});
    DrawTrendCurve(ratioTrend, *series, values[kRatio], DefaultPen(), {}, line[kRatio], false, 0);
    DrawTrendCurve(phaseTrend, *series, values[kPhase], DefaultPen(), GetPhaseUnitText(), line[kPhase], false, 0);
    DrawTrendCurve(coherenceTrend, *series, values[kCoherence], DefaultPen(), {}, line[kCoherence], false, 0);
    ShowReadoutValue(ratioTrend, readout[kRatio], "B/A");
    ShowReadoutPhase(phaseTrend, readout[kPhase], kPhaseName);
    ShowReadoutValue(coherenceTrend, readout[kCoherence], "Coh");
    // The status line goes with the top row and the time texts with the bottom one, so this must
    // follow the row order in LayoutPlotAreas.
    DrawStatusLine(phaseTrend, 1);
    DrawTimeRangeTexts(coherenceTrend, plotsBottom, windowFrom, windowTo);
}

// On false, degrees is left unwritten, so the caller must test the result before using it.
bool CGraphStaticPhaseShift::ValuePhase(double& degrees) const {
    const auto* p = dynamic_cast<const DataBufferPhaseShift*>(buffer);
    if (!p || !IsDrawableValue(p->shift1)) return false;
    degrees = p->shift2;
    return true;
}

// For a buffer of another type the earlier text stays as it is.
void CGraphStaticPhaseShift::UpdateValueText() {
    if (dynamic_cast<const DataBufferPhaseShift*>(buffer)) ValueReadoutPhaseShift();
}

} // namespace k2200
