/*
 * Plots two probe gaps and the shaft position X, Y derived from them, each a series of the trend
 * history. View 0 draws Y against X in a plane with the probes around it, view 2 the X and Y
 * trends, and other views the trends of gaps A and B. DrawGraph ranges all four series in each
 * trend paint and stores their cursor values in readout and line, which the zoom keys use later.
 * Without a trend to draw it falls back to the value face of the base.
 */
#include "graphs/kinds/GraphStaticGaps.h"

#include <cmath>

#include "core/buffers/DataBuffer.h"
#include "core/cells/TrendHistory.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/ChannelSettings.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

CGraphStaticGaps::CGraphStaticGaps() {
    centrePlane.axisX.SetRounding(false);
    centrePlane.axisY.SetRounding(false);
    for (SignalWindowProporcional* t : trends) t->axisY.SetRounding(true);
    sizeClass = 0;
    probeA.Init();
    probeB.Init();
}

CGraphStaticGaps::~CGraphStaticGaps() = default;

// The number of the chosen view, not the index window that the filtered-orbit graph gets from a
// method of this name.
std::uint32_t CGraphStaticGaps::View() const { return Settings().orbitView(); }

bool CGraphStaticGaps::CanZoomInX() {
    // In the plane the X axis is a position and is handled here; in the trends it is time, so the
    // base class moves the time window instead. The other X keys divide the work in the same way.
    return View() == 0 ? laidOut && centrePlane.axisX.CanZoom() : CGraphStatic::CanZoomInX();
}
bool CGraphStaticGaps::CanZoomOutX() {
    return View() == 0 ? laidOut && AxisCanZoomOut(centrePlane.axisX) : CGraphStatic::CanZoomOutX();
}
bool CGraphStaticGaps::CanShiftLeft() {
    const Axe& x = centrePlane.axisX;
    return View() == 0 ? laidOut && x.ViewMin() > x.FullMin() : CGraphStatic::CanShiftLeft();
}
bool CGraphStaticGaps::CanShiftRight() {
    const Axe& x = centrePlane.axisX;
    return View() == 0 ? laidOut && x.ViewMax() < x.FullMax() : CGraphStatic::CanShiftRight();
}

bool CGraphStaticGaps::CanZoomInY() {
    if (!laidOut) return false;
    if (View() == 0) return centrePlane.axisY.CanZoom();
    // The two visible trends share the key, which is offered when either can follow it.
    return First().axisY.CanZoom() || Second().axisY.CanZoom();
}
bool CGraphStaticGaps::CanZoomOutY() {
    if (!laidOut) return false;
    if (View() == 0) return AxisCanZoomOut(centrePlane.axisY);
    return AxisCanZoomOut(First().axisY) || AxisCanZoomOut(Second().axisY);
}
bool CGraphStaticGaps::CanShiftUp() {
    if (!laidOut) return false;
    const auto up = [](const Axe& a) { return a.ViewMax() < a.FullMax(); };
    return View() == 0 ? up(centrePlane.axisY) : up(First().axisY) || up(Second().axisY);
}
bool CGraphStaticGaps::CanShiftDown() {
    if (!laidOut) return false;
    const auto down = [](const Axe& a) { return a.ViewMin() > a.FullMin(); };
    return View() == 0 ? down(centrePlane.axisY) : down(First().axisY) || down(Second().axisY);
}

void CGraphStaticGaps::ZoomOutX() {
    // The plane zooms about the X read-out that the last trend paint left for the time cursor.
    if (View() == 0)
        centrePlane.axisX.ZoomOutAt(readout[kX]);
    else
        CGraphStatic::ZoomOutX();
}
void CGraphStaticGaps::ZoomInX() {
    if (View() == 0)
        centrePlane.axisX.ZoomInAt(readout[kX]);
    else
        CGraphStatic::ZoomInX();
}
void CGraphStaticGaps::ShiftLeft(int count) {
    if (View() == 0)
        centrePlane.axisX.ShiftDown();
    else
        CGraphStatic::ShiftLeft(count);
}
void CGraphStaticGaps::ShiftRight(int count) {
    if (View() == 0)
        centrePlane.axisX.ShiftUp();
    else
        CGraphStatic::ShiftRight(count);
}

void CGraphStaticGaps::ZoomInY() {
    if (View() == 0) return centrePlane.axisY.ZoomInAt(readout[kY]);
    // Relies on the order of the quantities: B follows gap A and Y follows X, so q belongs to
    // First() and q + 1 to Second(). Each plot then zooms about its own read-out.
    const int q = View() == 2 ? kX : kGapA;
    First().axisY.ZoomInAt(readout[q]);
    Second().axisY.ZoomInAt(readout[q + 1]);
}
void CGraphStaticGaps::ZoomOutY() {
    if (View() == 0) return centrePlane.axisY.ZoomOutAt(readout[kY]);
    const int q = View() == 2 ? kX : kGapA;
    First().axisY.ZoomOutAt(readout[q]);
    Second().axisY.ZoomOutAt(readout[q + 1]);
}
void CGraphStaticGaps::ShiftUp(int) {
    if (View() == 0) return centrePlane.axisY.ShiftUp();
    First().axisY.ShiftUp();
    Second().axisY.ShiftUp();
}
void CGraphStaticGaps::ShiftDown(int) {
    if (View() == 0) return centrePlane.axisY.ShiftDown();
    First().axisY.ShiftDown();
    Second().axisY.ShiftDown();
}

void CGraphStaticGaps::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    centrePlane.SetRectProportional({left, top, right, bottom}, 1, true);
    // The trends end at plotsBottom, which leaves room for the time range texts below; the plane
    // has no time axis and uses the full height. A gap trend and a position trend share each row,
    // because one paint shows just one of the pairs.
    const std::vector<plat::Rect> rows = EqualRows({left, top, right, plotsBottom}, 2);
    gapATrend.SetRect(rows[0], 1, true);
    xTrend.SetRect(rows[0], 1, true);
    gapBTrend.SetRect(rows[1], 1, true);
    yTrend.SetRect(rows[1], 1, true);
    const plat::Rect p = centrePlane.PlotRect();
    const int radius = std::min(p.right - p.left, p.bottom - p.top) / 2;
    for (ProbeMark* probe : {&probeA, &probeB}) probe->SetRing(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
}

void CGraphStaticGaps::ApplySettings() {
    CGraphStatic::ApplySettings();
    // Read after the base call, which settles the face: the trend face takes size class 2, the
    // value face 0.
    sizeClass = trendShown ? 2 : 0;
    const GraphSettings& g = Settings();
    const int mode = g.yScaleMode() == 2 ? 2 : 1;
    const double limit = g.yScaleValue();
    for (Axe* a : {&gapATrend.axisY, &gapBTrend.axisY, &xTrend.axisY, &yTrend.axisY, &centrePlane.axisX,
                   &centrePlane.axisY}) {
        a->SetMode(mode);
        // Positions can lie on either side of zero, so the range is symmetric: a limit of 200
        // gives -200..200 on all six axes.
        a->SetRange(-limit, limit);
    }
    trendFeedback.SetGraph(this);
    // The four time axes form one group, as all trends show the same time window.
    trendFeedback.SetAxes({&gapATrend.axisX, &gapBTrend.axisX, &xTrend.axisX, &yTrend.axisX});
    gapAFeedback.SetAxes({&gapATrend.axisY});
    gapBFeedback.SetAxes({&gapBTrend.axisY});
    // X appears in two places, as the ordinate of its trend and as the abscissa of the plane, and
    // both axes share one feedback; Y is paired likewise.
    xFeedback.SetAxes({&xTrend.axisY, &centrePlane.axisX});
    yFeedback.SetAxes({&yTrend.axisY, &centrePlane.axisY});
}

void CGraphStaticGaps::SetProbe(ProbeMark& probe, const char* name, int index) {
    // The label counts channels from 1: index 1 with curveChannels {4, 6} gives "B7". With {4}
    // alone the index itself is used and gives "B2".
    const int channel = index < int(curveChannels.size()) ? curveChannels[std::size_t(index)] : index;
    // Without a buffer the mark is placed at angle 0.
    const float angle = buffer ? buffer->GetChannelRecord(unsigned(index)).angle : 0.0f;
    const plat::Pen& pen = ChannelPen(std::size_t(index));
    probe.Set(angle, name + ui::IntToText(channel + 1), pen.color, &pen);
}

void CGraphStaticGaps::DrawGraph() {
    CGraphStatic::DrawGraph();
    // Has to come first: it ranges the readings of the window, and the steps below depend on that
    // range.
    TrendHistory* series = TrendToDraw();
    if (!series) return DrawValueFace();
    double* values[kQuantities];
    double lo[kQuantities], hi[kQuantities];
    // All four quantities are prepared whatever the view, so the axes and read-outs of a hidden
    // pair are up to date when the view changes.
    for (int q = 0; q < kQuantities; ++q) {
        values[q] = series->SeriesData(std::uint32_t(q));
        series->GetRange(std::uint32_t(q), lo[q], hi[q]);
        ApplyTimeWindowX(*trends[q]);
        CenterValueRangeY(*trends[q], values[q], lo[q], hi[q], false, 0);
        GetCursorValue(readout[q], line[q], series, values[q]);
    }
    CenterPolarRanges(centrePlane, values[kX], values[kY], lo[kX], hi[kX], lo[kY], hi[kY]);
    // A zoomed plane follows the time cursor only after the cursor has moved. Scrolling at every
    // paint would undo a shift made with the keys. It comes after the ranges are set, since the
    // scroll works on the view inside them.
    if (timeCursorMoved) {
        if (IsDrawableValue(line[kX])) centrePlane.axisX.ScrollToValue(line[kX]);
        if (IsDrawableValue(line[kY])) centrePlane.axisY.ScrollToValue(line[kY]);
        timeCursorMoved = false;
    }
    if (View() == 0) {
        InstallTrendView({&centrePlane});
        // Marks are placed at line, the nearer reading, while the texts take readout, which has no
        // value between readings.
        DrawReadingsPlane(centrePlane, values[kX], values[kY], DefaultPen(), yUnitText, line[kX], yUnitText,
                          line[kY]);
        SetProbe(probeA, "A", 0);
        SetProbe(probeB, "B", 1);
        plat::Dc& dc = MemDc();
        probeA.Draw(dc);
        probeB.Draw(dc);
        probeA.DrawArcTo(dc, probeB);
        ShowReadoutXY(centrePlane, readout[kX], "X", readout[kY], "Y");
        DrawStatusLine(centrePlane, 1);
        return;
    }
    const bool gaps = View() != 2;
    const int q = gaps ? kGapA : kX;
    InstallTrendView({&First(), &Second()});
    // Gap curves wear the pens of their own channels; X and Y each depend on both probes and take
    // the default pen.
    DrawTrendCurve(First(), *series, values[q], gaps ? ChannelPen(0) : DefaultPen(), yUnitText, line[q], false, 0);
    DrawTrendCurve(Second(), *series, values[q + 1], gaps ? ChannelPen(1) : DefaultPen(), yUnitText, line[q + 1],
                   false, 0);
    ShowReadoutValue(First(), readout[q], gaps ? "A" : "X");
    ShowReadoutValue(Second(), readout[q + 1], gaps ? "B" : "Y");
    DrawStatusLine(First(), 1);
    // One pair of time texts under the lower plot serves both trends, which cover the same window.
    DrawTimeRangeTexts(Second(), plotsBottom, windowFrom, windowTo);
}

} // namespace k2200
