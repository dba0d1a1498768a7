/*
 * Draws trajectories, phasors, polar planes and cascade traces in a plot with depth by shifting
 * the flat x and y axes for each depth. SetRect must fix the geometry first; the drawings then
 * call SetDepth, or set the same offsets themselves, and map points through the axes' pixel maps,
 * which carry the offset. That offset is shared state: a new depth replaces it, several drawings
 * leave it set, and EndDepth clears it together with the clip. Cascade outlines are collected in
 * points_, which becomes either an XOR polygon or the clip for a cached gradient picture.
 */
#include "graphs/plot/SignalWindow3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "graphs/plot/DcState.h"
#include "graphs/plot/PlotValues.h"
#include "platform/gui/Dc.h"

namespace k2200 {

SignalWindow3D::SignalWindow3D(const GraphStyle& style) : SignalWindowDynamic(style) {
    axisZ.SetMode(Axe::kManual);
}

void SignalWindow3D::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    // Calls the base version, not SignalWindowDynamic's, because x and y run over the front
    // rectangle here and not over the whole plot.
    SignalWindow::SetRect(rect, titleLines, withAxes);
    const plat::Rect& p = PlotRect();
    const int h = (p.right - p.left) / 3, v = (p.bottom - p.top) / 3;
    frontRect_ = {p.left, p.top + v, p.right - h, p.bottom};
    backRect_ = {p.left + h, p.top, p.right, p.bottom - v};
    // The depth axis is as long as the diagonal. A plot 90 wide and 120 high gives h = 30, v = 40
    // and m = 50, so one depth pixel moves 0.6 right and 0.8 up; a plot too small for a diagonal
    // gets steps of 0.
    const int m = static_cast<int>(std::hypot(h, v));
    axisX.SetPixelRange(frontRect_.left, frontRect_.right);
    axisY.SetPixelRange(frontRect_.bottom, frontRect_.top);
    axisZ.SetPixelRange(0, m);
    depthStepX_ = m > 0 ? static_cast<double>(h) / m : 0;
    depthStepY_ = m > 0 ? -static_cast<double>(v) / m : 0;
}

// Only the axis with more pixels gets an aspect: a front rectangle 60 wide and 80 high gives y the
// factor 80 / 60. An axis without length returns early, which also avoids dividing by zero.
void SignalWindow3D::SetRect3DProportional(const plat::Rect& rect, int titleLines, bool withAxes) {
    SetRect(rect, titleLines, withAxes);
    const double w = std::abs(axisX.PixelEnd() - axisX.PixelStart());
    const double h = std::abs(axisY.PixelEnd() - axisY.PixelStart());
    if (w <= 0 || h <= 0) return;
    if (h > w) axisY.SetAspect(h / w);
    else axisX.SetAspect(w / h);
}

// A point cursor takes precedence: if it has no z values or finds no point, the trace cursor is
// not asked and nothing zooms.
void SignalWindow3D::ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) {
    int index = 0;
    double z = 0;
    if (const Pt2Cursor* c = Cursor()) {
        const double* zValues = c->GetZValues();
        if (!zValues || !c->FindNearest({x, y}, index)) return;
        z = zValues[index];
    } else if (!FindTraceCursorIndex({x, y}, index, z)) {
        return;
    }
    // The pointer's pixel belongs to data drawn with a depth offset, so the axes must carry that
    // offset while they zoom and lose it afterwards.
    SetDepth(z);
    if (zoomX) axisX.ZoomAt(x, factor);
    if (zoomY) axisY.ZoomAt(y, factor);
    axisX.SetPixelOffset(0);
    axisY.SetPixelOffset(0);
}

// The cursor is replaced even when an array is null, so a click cannot pick from the previous
// drawing. The axes keep the depth of the last point drawn until EndDepth or another SetDepth.
void SignalWindow3D::DrawTrajectory3D(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush,
                                      const double* xValues, const double* yValues, const double* zValues, int first,
                                      int last, bool markPoints) {
    SetCursor(std::make_unique<Pt2Cursor3D>(*this, xValues, yValues, zValues, first, last));
    if (!xValues || !yValues || !zValues) return;
    PenBrushGuard objects(dc);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    // With a depth axis of 200 pixels, last - first must stay below 50, so at most 50 points are
    // all circled.
    const bool markAll = markPoints && last - first < std::abs(axisZ.PixelEnd() - axisZ.PixelStart()) / 4;
    bool inPiece = false;
    plat::Point previous{};
    for (int i = first; i <= last; ++i) {
        if (IsMissingPlotValue(xValues[i]) || IsMissingPlotValue(yValues[i])) {
            inPiece = false;
            continue;
        }
        SetDepth(zValues[i]);
        const plat::Point p = MapPoint0(xValues[i], yValues[i]);
        if (inPiece) {
            dc.MoveTo(previous.x, previous.y);
            dc.LineTo(p.x, p.y);
        }
        if (!inPiece || markAll) dc.Ellipse({p.x - 3, p.y - 3, p.x + 4, p.y + 4});
        inPiece = true;
        previous = p;
    }
}

// Leaves the pen selected and the depth set, unlike the trajectory, which restores the pen.
void SignalWindow3D::DrawPhasor3D(plat::Dc& dc, const plat::Pen& pen, double x, double y, double z) {
    if (IsMissingPlotValue(x) || IsMissingPlotValue(y)) return;
    SetDepth(z);
    const plat::Point o = MapPoint0(0, 0), p = MapPoint0(x, y);
    dc.SelectPen(pen);
    dc.MoveTo(o.x, o.y);
    dc.LineTo(p.x, p.y);
}

// Only the brush is put back; pen, font and transparent background stay changed, and the depth
// stays set.
void SignalWindow3D::DrawPolarGridAtDepth(plat::Dc& dc, double z) {
    axisX.SetPixelOffset(0);
    axisY.SetPixelOffset(0);
    const int c0 = axisX.BasePixelMap().ApplyToPixel(0.0);
    SetDepth(z);
    const plat::Point centre = MapPoint0(0, 0);
    const plat::Brush brush = dc.GetBrush();
    dc.SelectPen(Style().gridDotPen);
    dc.SelectBrush({plat::BrushStyle::Hollow, 0});
    dc.SetBkMode(plat::BkMode::Transparent);
    const int dx = axisX.PixelOffset(), dy = axisY.PixelOffset();
    dc.MoveTo(centre.x, frontRect_.top + dy);
    dc.LineTo(centre.x, frontRect_.bottom + dy);
    dc.MoveTo(frontRect_.left + dx, centre.y);
    dc.LineTo(frontRect_.right + dx, centre.y);
    dc.SelectFont(Style().axisFont);
    axisX.BuildLabels(&dc);
    for (const AxeLabel& l : axisX.Labels().Labels()) {
        // The radius is measured along x and used vertically too, so the circles fit y values only
        // when both axes have equally long units. With c0 = 100, a tick at 130 gives radius 30;
        // ticks at or left of zero have no circle.
        const int r = l.tick - c0;
        if (r <= 0) continue;
        dc.Ellipse({centre.x - r, centre.y - r, centre.x + r + 1, centre.y + r + 1});
    }
    dc.SelectBrush(brush);
}

// The offset is absolute, not added to the one before, and is truncated to whole pixels. With
// steps 0.6 and -0.8, depth pixel 25 shifts by 15 and -20. A z without a pixel is treated as depth
// 0.
void SignalWindow3D::SetDepth(double z) {
    int d = 0;
    if (!MapToPixel(axisZ.BasePixelMap(), z, d)) d = 0;
    axisX.SetPixelOffset(static_cast<int>(d * depthStepX_));
    axisY.SetPixelOffset(static_cast<int>(d * depthStepY_));
}

void SignalWindow3D::EndDepth(plat::Dc& dc) {
    axisX.SetPixelOffset(0);
    axisY.SetPixelOffset(0);
    ReleaseClip(dc);
}

// Uses the labels as they are, so both axes must have built theirs before, with ticks that refer
// to the front rectangle.
void SignalWindow3D::DrawGrid3D(plat::Dc& dc, bool minor) const {
    const plat::Rect& f = frontRect_;
    const plat::Rect& b = backRect_;
    dc.SelectPen(Style().axisPen);
    dc.MoveTo(b.right, b.bottom + 1);
    dc.LineTo(b.left - 1, b.bottom + 1);
    dc.LineTo(b.left - 1, b.top);
    dc.MoveTo(b.left - 1, b.bottom + 1);
    dc.LineTo(f.left - 1, f.bottom + 1);
    const int h = b.left - f.left, e = b.bottom - f.bottom;
    // Selects the pen for a label and tells whether its line is drawn at all; minor labels count
    // only when minor is set.
    auto pen = [&](const AxeLabel& l) {
        if (l.major) dc.SelectPen(Style().gridPen);
        else if (minor) dc.SelectPen(Style().gridDotPen);
        return l.major || minor;
    };
    for (const AxeLabel& l : axisX.Labels().Labels()) {
        if (l.tick == f.left || !pen(l)) continue;
        // Each x line crosses the floor and then climbs the back wall. In a 90 by 120 plot at the
        // origin, tick 20 runs from (20, 120) to (50, 80) and up to (50, 0).
        dc.MoveTo(l.tick, f.bottom);
        dc.LineTo(l.tick + h, b.bottom);
        dc.LineTo(l.tick + h, b.top);
    }
    for (const AxeLabel& l : axisY.Labels().Labels()) {
        if (l.tick == f.bottom || !pen(l)) continue;
        dc.MoveTo(f.left - 1, l.tick);
        dc.LineTo(b.left - 1, l.tick + e);
        dc.LineTo(b.right, l.tick + e);
    }
}

void SignalWindow3D::DrawCascadeTrace(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                                      const double* yValues, const double* zValues, int n) {
    CascadePolygon(dc, pen, brush, x, yValues, zValues, n, nullptr);
}

void SignalWindow3D::DrawCascadeTraceWithCursor(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush,
                                                double x, double cursorY, double cursorZ, const double* yValues,
                                                const double* zValues, int n) {
    const double cursor[2] = {cursorY, cursorZ};
    CascadePolygon(dc, pen, brush, x, yValues, zValues, n, cursor);
}

void SignalWindow3D::CascadePolygon(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                                    const double* yValues, const double* zValues, int n, const double* cursor) {
    if (!yValues || !zValues || n <= 0 || IsMissingPlotValue(x)) return;
    const double lo = std::min(axisX.ViewMin(), axisX.ViewMax()), hi = std::max(axisX.ViewMin(), axisX.ViewMax());
    // The view limits are display values, so x goes through the display chain before the
    // comparison.
    const double shown = axisX.DisplayChain().Apply(x);
    if (shown < lo || shown > hi) return;
    const int d0 = axisZ.PixelStart() + axisZ.PixelOffset(), d1 = axisZ.PixelEnd() + axisZ.PixelOffset();
    const int dLo = std::min(d0, d1), dHi = std::max(d0, d1);
    points_.clear();
    // Moves both axes to the depth before mapping, then limits y to the shifted axis, so a value
    // off the scale runs along its edge. The offsets are cleared once all points are in.
    auto add = [&](double y, int depth) {
        axisX.SetPixelOffset(static_cast<int>(depth * depthStepX_));
        axisY.SetPixelOffset(static_cast<int>(depth * depthStepY_));
        int px = 0, py = 0;
        if (!MapToPixel(axisX.BasePixelMap(), x, px) || !MapToPixel(axisY.BasePixelMap(), y, py)) return;
        const int a = axisY.PixelStart() + axisY.PixelOffset(), b = axisY.PixelEnd() + axisY.PixelOffset();
        points_.push_back({px, std::clamp(py, std::min(a, b), std::max(a, b))});
    };
    // The cursor point goes in where the depths pass it, in the axis's range
    // only; a data point at the cursor's z gives way to it.
    bool cursorPending = false;
    int cursorDepth = 0;
    if (cursor && !IsMissingPlotValue(cursor[1])) {
        const double zLo = std::min(axisZ.ViewMin(), axisZ.ViewMax()), zHi = std::max(axisZ.ViewMin(), axisZ.ViewMax());
        const double z = axisZ.DisplayChain().Apply(cursor[1]);
        cursorPending = z >= zLo && z <= zHi && MapToPixel(axisZ.BasePixelMap(), cursor[1], cursorDepth);
    }
    // The closing points sit at y = 0, or on the nearer edge when the y range does not contain 0.
    add(0, dLo);
    for (int i = 0; i < n; ++i) {
        // Relies on ascending zValues: for 1, 2, 3 a cursor at 2.5 goes between 2 and 3, while one
        // at 2 takes the place of the data point.
        if (cursorPending && zValues[i] >= cursor[1]) {
            add(cursor[0], cursorDepth);
            cursorPending = false;
            if (zValues[i] == cursor[1]) continue;
        }
        int depth = 0;
        if (!MapToPixel(axisZ.BasePixelMap(), zValues[i], depth) || depth < dLo || depth > dHi) continue;
        if (IsMissingPlotValue(yValues[i])) continue;
        add(yValues[i], depth);
    }
    // A cursor beyond the last data point still has to come before the closing point.
    if (cursorPending) add(cursor[0], cursorDepth);
    add(0, dHi);
    axisX.SetPixelOffset(0);
    axisY.SetPixelOffset(0);
    if (points_.size() < 3) return;
    PenBrushGuard objects(dc);
    const plat::DrawMode mode = dc.GetDrawMode();
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    // Removing the trace needs a second call that yields the same polygon, so axes and data must
    // not change in between.
    dc.SetDrawMode(plat::DrawMode::Xor);
    dc.Polygon(points_);
    dc.SetDrawMode(mode);
}

// The polygon of the last cascade trace, for checks.
const std::vector<plat::Point>& SignalWindow3D::TracePoints() const { return points_; }

void SignalWindow3D::SetCascadeCursor(const std::vector<const double*>& rows, const double* zValues,
                                      const double* extraValues, double extraZ, int first, int last) {
    SetTraceCursor(std::make_unique<Pt2Cursor2Cascade>(*this, rows, zValues, extraValues, extraZ, first, last));
}

// Reduces the values to one top per pixel column, uses the outline as a clip and copies the
// gradient through it. A z outside the depth axis returns before SetDepth, leaving the earlier
// depth in place.
void SignalWindow3D::DrawCascadeTraceFilled(plat::Dc& dc, plat::Color colour, const double* values, int first,
                                            int last, double z) {
    int d = 0;
    if (!values || !MapToPixel(axisZ.BasePixelMap(), z, d)) return;
    const int z0 = axisZ.PixelStart() + axisZ.PixelOffset(), z1 = axisZ.PixelEnd() + axisZ.PixelOffset();
    if (d < std::min(z0, z1) || d > std::max(z0, z1)) return;
    SetDepth(z);
    const plat::Rect& plot = PlotRect();
    const int xa = axisX.PixelStart() + axisX.PixelOffset(), xb = axisX.PixelEnd() + axisX.PixelOffset();
    const int ya = axisY.PixelStart() + axisY.PixelOffset(), yb = axisY.PixelEnd() + axisY.PixelOffset();
    const int left = std::max(xa, plot.left);
    const int right = std::min(xb, plot.right) + 1;
    const int top = std::max(yb, plot.top);
    const int bottom = std::min(ya + 1, plot.bottom + 1);
    if (left >= right || top >= bottom) return;

    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    points_.clear();
    points_.push_back({left, bottom});
    int column = INT_MIN, best = INT_MAX;
    // A column's top spans its whole pixel: a pixel is filled when its centre
    // lies inside, and a lone vertex would leave a one-line peak's column
    // half way between its neighbours.
    auto close = [&] {
        // A column with only missing values adds no points, so the outline joins its neighbours
        // directly.
        if (column == INT_MIN || best == INT_MAX) return;
        points_.push_back({column, best});
        points_.push_back({column + 1, best});
    };
    for (int i = first; i <= last; ++i) {
        int x = 0;
        if (!MapToPixel(mx, i, x)) continue;
        if (x != column) {
            close();
            column = x;
            best = INT_MAX;
        }
        int y = 0;
        if (MapToPixel(my, values[i], y)) best = std::min(best, y); // the largest value is highest
    }
    // The loop closes a column only when the next one begins, so the last needs its own call.
    close();
    points_.push_back({right, bottom});
    for (plat::Point& p : points_) p.y = std::clamp(p.y, top, bottom);

    std::array<plat::Color, 7> c = gradient;
    // Colour 0 means the gradient, so it cannot be requested as a fill colour itself.
    if (colour != 0) c.fill(colour);
    const plat::Bitmap& fill = TraceFill(right - left, bottom - top, c);
    // Only the rows the outline reaches.
    int highest = bottom;
    for (const plat::Point& p : points_) highest = std::min(highest, p.y);
    if (highest >= bottom) return;
    dc.Save();
    dc.IntersectClipPolygon(points_);
    // The source row keeps the colours tied to the height on the scale and not to the trace's
    // peak: with top = 100 and highest = 130, copying starts at row 30 of the picture.
    dc.BitBlt(left, highest, right - left, bottom - highest, fill, 0, highest - top);
    dc.Restore();
}

// A miss overwrites the slot filled longest ago, whichever was used last; three combinations in
// rotation would redraw every time. The returned reference shows the requested fill only until its
// slot is reused.
const plat::Bitmap& SignalWindow3D::TraceFill(int width, int height, const std::array<plat::Color, 7>& colours) {
    for (const TraceFillPicture& f : fills_)
        if (f.picture.Width() == width && f.picture.Height() == height && f.colours == colours) return f.picture;
    lastFill_ = 1 - lastFill_;
    TraceFillPicture& fill = fills_[size_t(lastFill_)];
    fill.picture = plat::Bitmap(width, height);
    fill.colours = colours;
    plat::Dc dc(fill.picture);
    // The last band takes the remainder: a height of 80 gives five bands of 13 rows and a last one
    // of 15. Below 6 rows, the first five are empty and the last covers everything.
    const int band = height / 6;
    for (int i = 0; i < 6; ++i) {
        const int y0 = i * band;
        const int y1 = i == 5 ? height : y0 + band;
        dc.GradientFillV({0, y0, width, y1}, colours[static_cast<size_t>(i)], colours[static_cast<size_t>(i + 1)]);
    }
    return fill.picture;
}

} // namespace k2200
