/*
 * Draws index curves, bars, octave bands, x-y paths and polar plots through the pixel maps of the
 * two axes. Values that cannot be mapped break a line or are left out, and dense data is reduced
 * to one mark per pixel column in several of the methods. Many drawing methods first install the
 * cursor that matches their data, even when the data pointer is null. Bar and curve methods also
 * share barMode_, which decides how the next SetIndexRange sets up the x axis. The polar class
 * replaces the rectangular mapping with a centre and three radii, which SetRect must set before
 * drawing.
 */
#include "graphs/plot/SignalWindowKinds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/limits/LimitsChecker.h"
#include "core/scales/ScaleRounding.h"
#include "graphs/plot/DcState.h"
#include "graphs/plot/PlotValues.h"
#include "ui/text/NumberFormat.h"
#include "platform/gui/Dc.h"

namespace k2200 {

namespace {

// Collects the points of a line that breaks at missing points and skips
// repeats of the same pixel; each piece is one polyline.
class BrokenLine {
public:
    // Selects the pen once and draws only at a break, so no other pen may be selected on the
    // device context while points are waiting. The pen is also kept because its colour is needed
    // for single pixels.
    BrokenLine(plat::Dc& dc, const plat::Pen& pen) : dc_(dc), pen_(pen) { dc.SelectPen(pen); }
    // Draws the last piece. Callers that put the old pen back must therefore end this object's
    // scope first.
    ~BrokenLine() { Break(); }
    BrokenLine(const BrokenLine&) = delete;
    BrokenLine& operator=(const BrokenLine&) = delete;

    void Add(plat::Point p) {
        if (points_.empty() || points_.back() != p) points_.push_back(p);
    }
    // A polyline needs two points, so a piece reduced to a single one is set as a pixel and an
    // isolated reading stays visible.
    void Break() {
        if (points_.size() >= 2) dc_.Polyline(points_);
        else if (points_.size() == 1) dc_.SetPixel(points_[0].x, points_[0].y, pen_.color);
        points_.clear();
    }

private:
    plat::Dc& dc_;
    plat::Pen pen_;
    std::vector<plat::Point> points_;
};

} // namespace

// ---- equal scaling and index plots ----

void SignalWindowProporcional::SetIndexRange(int first, int last, bool wholeRange) {
    // The mode is whatever the last bar or curve method left behind, so the order of drawing and
    // range calls matters. wholeRange has no effect in bar mode.
    if (barMode_) {
        axisX.SetIndexRange(first, last);
    } else {
        axisX.SetRoundWholeRange(wholeRange);
        axisX.SetRange(first, last);
    }
}

// no program calls this: no plot area that draws bars also draws index
// curves, so DrawCurve (which leaves the bar mode alone) serves them.
void SignalWindowProporcional::DrawIndexCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first,
                                              int last) {
    barMode_ = false;
    DrawCurve(dc, pen, values, first, last);
}

// Draws one point per pixel column, at its highest value. Readings at y pixels 120, 95 and 130 in
// column 40 become the single point (40, 95), so peaks are kept however many readings share a
// column.
void SignalWindowProporcional::DrawPeakCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first,
                                             int last) {
    barMode_ = false;
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values) return;
    const plat::Pen saved = dc.GetPen();
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    {
        // The inner scope makes the destructor draw the last piece while pen is still selected;
        // without it that piece would appear in the restored pen.
        BrokenLine line(dc, pen);
        int column = INT_MIN, best = INT_MAX;
        for (int i = first; i <= last; ++i) {
            int x = 0, y = 0;
            if (!MapToPixel(mx, i, x) || !MapToPixel(my, values[i], y)) {
                // The column collected so far has to be added before the break, or the readings
                // just ahead of a gap would be lost. An INT_MAX in best means that no column is
                // open.
                if (best != INT_MAX) line.Add({column, best});
                line.Break();
                column = INT_MIN;
                best = INT_MAX;
                continue;
            }
            if (x != column) {
                if (best != INT_MAX) line.Add({column, best});
                column = x;
                best = y;
            } else {
                best = std::min(best, y); // the smallest y pixel is the highest value
            }
        }
        if (best != INT_MAX) line.Add({column, best});
    }
    dc.SelectPen(saved);
}

void SignalWindowProporcional::DrawStems(plat::Dc& dc, const plat::Pen& pen, const double* values, int first,
                                         int last) {
    barMode_ = false;
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    const int bottom = PlotRect().bottom;
    // Stems are merged only above four readings per pixel: a plot 500 pixels wide reduces when
    // last - first exceeds 2000. The subtraction is done in long long so that extreme indexes
    // cannot overflow.
    const bool reduce = static_cast<long long>(last) - first > 4LL * (PlotRect().right - PlotRect().left);
    auto stem = [&](int x, int y) {
        dc.MoveTo(x, bottom);
        dc.LineTo(x, y);
    };
    int column = INT_MIN, best = INT_MAX;
    for (int i = first; i <= last; ++i) {
        int x = 0, y = 0;
        if (!MapToPixel(mx, i, x) || !MapToPixel(my, values[i], y)) continue;
        if (!reduce) {
            stem(x, y);
            continue;
        }
        // All stems of a column start at the same bottom, so the tallest one covers the others and
        // is the only one drawn. Unlike in DrawPeakCurve, a missing reading does not close the
        // column.
        if (x != column) {
            if (best != INT_MAX) stem(column, best);
            column = x;
            best = y;
        } else {
            best = std::min(best, y);
        }
    }
    if (reduce && best != INT_MAX) stem(column, best);
    dc.SelectPen(saved);
}

// Draws the band as one zigzag line that visits the low and then the high value at each x. In the
// reduced form a column with low pixels 180 and 190 and high pixels 90 and 70 gives the points
// (column, 190) and (column, 70). Both values must map, or the line breaks there.
void SignalWindowProporcional::DrawMinMaxBand(plat::Dc& dc, const plat::Pen& pen, const double* lowValues,
                                              const double* highValues, int first, int last) {
    barMode_ = false;
    SetCursor(std::make_unique<Pt2CursorByPixel>(axisX, Pt2CursorByPixel::kNearest));
    if (!lowValues || !highValues) return;
    const plat::Pen saved = dc.GetPen();
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    const bool reduce = static_cast<long long>(last) - first > 2LL * (PlotRect().right - PlotRect().left);
    {
        BrokenLine line(dc, pen);
        int column = INT_MIN, lowest = INT_MIN, highest = INT_MAX; // pixels: low values are lower down
        auto closeColumn = [&] {
            if (column == INT_MIN || lowest == INT_MIN) return;
            line.Add({column, lowest});
            line.Add({column, highest});
        };
        for (int i = first; i <= last; ++i) {
            int x = 0, lo = 0, hi = 0;
            if (!MapToPixel(mx, i, x) || !MapToPixel(my, lowValues[i], lo) || !MapToPixel(my, highValues[i], hi)) {
                closeColumn();
                line.Break();
                column = INT_MIN;
                lowest = INT_MIN;
                highest = INT_MAX;
                continue;
            }
            if (!reduce) {
                line.Add({x, lo});
                line.Add({x, hi});
                continue;
            }
            // Tests for a rise rather than a change, so the reduction counts on x pixels growing
            // with the index. After a break column is INT_MIN, and the next reading opens a new
            // one.
            if (x > column) {
                closeColumn();
                column = x;
                lowest = lo;
                highest = hi;
            } else {
                lowest = std::max(lowest, lo);
                highest = std::min(highest, hi);
            }
        }
        if (reduce) closeColumn();
    }
    dc.SelectPen(saved);
}

void SignalWindowProporcional::DrawBars(plat::Dc& dc, const SignalColor& style, const plat::Pen& missingPen,
                                        const double* values, int first, int last, const double* marksA,
                                        const double* marksB) {
    barMode_ = true;
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values) return;
    const plat::Rect& plot = PlotRect();
    // This is half the width of a bar: a plot 800 pixels wide gives 10, and each bar runs from x -
    // 10 to x + 10.
    const int w = (plot.right - plot.left) / 80;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    int g = 0;
    // Bars grow from the zero line. Where the y axis cannot map zero, as on a logarithmic scale,
    // they stand on the bottom of the plot instead.
    if (!MapToPixel(my, 0.0, g)) g = plot.bottom;
    for (int i = first; i <= last; ++i) {
        int x = 0, v = 0;
        // Index 0 is drawn at 0.5, which keeps its position above zero, so it stands only half a
        // unit from bar 1.
        if (!MapToPixel(mx, i == 0 ? 0.5 : double(i), x)) continue;
        if (!MapToPixel(my, values[i], v)) {
            // A missing value is shown as a cross on the zero line, moved up if it would pass the
            // bottom of the plot. With w = 10 and both g and the bottom at 400, cy becomes 390 and
            // the cross covers 385 to 395.
            const int o = w / 2;
            const int cy = g + o > plot.bottom ? plot.bottom - w : g;
            dc.SelectPen(missingPen);
            dc.MoveTo(x - o, cy - o);
            dc.LineTo(x + o + 1, cy + o + 1);
            dc.MoveTo(x - o, cy + o);
            dc.LineTo(x + o + 1, cy - o - 1);
            continue;
        }
        dc.SelectPen(style.pen);
        dc.SelectBrush(style.brush);
        // Taking the minimum and maximum lets negative values hang below the zero line. The + 1
        // makes up for the excluded lower edge and leaves a value of zero one pixel high.
        dc.Rectangle({x - w, std::min(g, v), x + w, std::max(g, v) + 1});
        int e = 0;
        // A mark that would coincide with the end of the bar is left out. Away from the zero line,
        // mark A covers the two rows from e downwards and mark B the two rows above e, so equal
        // marks lie next to each other without overlapping.
        if (marksA && MapToPixel(my, marksA[i], e) && e != v) {
            dc.SelectPen(style.contrastPen);
            // On the zero line the mark straddles it.
            const int top = e == g ? e - 1 : e;
            dc.Rectangle({x - w + 1, top, x + w - 1, top + 2});
        }
        if (marksB && MapToPixel(my, marksB[i], e) && e != v) {
            dc.SelectPen(style.contrastPen);
            dc.Rectangle({x - w + 1, e - 2, x + w - 1, e});
        }
    }
    // Leaves the pen and brush of the series selected, whichever mark or cross came last, and not
    // those the caller had.
    dc.SelectPen(style.pen);
    dc.SelectBrush(style.brush);
}

// Band i fills the space from i to i + 1 on the axis, which is why the cursor rounds its position
// down and why the pixel of i + 1 must map as well. The bars use the pen and brush the caller has
// selected.
void SignalWindowProporcional::DrawOctaveBars(plat::Dc& dc, const double* values, int first, int last) {
    barMode_ = true;
    SetCursor(std::make_unique<Pt2CursorByPixel>(axisX, Pt2CursorByPixel::kFloor));
    if (!values) return;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    const int y0 = axisY.PixelStart() + axisY.PixelOffset();
    for (int i = first; i <= last; ++i) {
        int left = 0, right = 0, top = 0;
        if (!MapToPixel(mx, i, left) || !MapToPixel(mx, i + 1.0, right) || !MapToPixel(my, values[i], top)) continue;
        // Wide bars keep a one-pixel gap.
        const int r = right - left <= 9 ? right : right - 1;
        dc.Rectangle({left, top, r, y0 + 1});
    }
}

// Tries label steps from small to large until no two labels touch. The labels are measured in the
// axis font, so that font is selected before any width is taken and put back on both later exits.
// centres must be in ascending order for the binary search.
void SignalWindowProporcional::BuildOctaveLabels(std::vector<AxeLabel>& labels, plat::Dc& dc, const double* centres,
                                                 int count, int first, int last, int flags) const {
    labels.clear();
    if (!centres || count <= 0) return;
    const plat::Font saved = dc.GetFont();
    dc.SelectFont(Style().axisFont);
    const int wide = std::max(1, dc.GetTextExtent("888").cx);
    const int n = std::abs(axisX.PixelEnd() - axisX.PixelStart()) / wide;
    if (n <= 0) {
        dc.SelectFont(saved);
        return;
    }
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    // The band nearest to 1 kHz always carries a label.
    const double* hit = std::lower_bound(centres, centres + count, 1000.0);
    int kilo = static_cast<int>(hit - centres);
    // lower_bound finds the first centre at or above 1000; the one before it wins if it is nearer.
    // With 800 and 1250 the distances are 200 and 250, so 800 is chosen. If all centres are lower,
    // the last one is used.
    if (kilo >= count || (kilo > 0 && 1000.0 - centres[kilo - 1] < centres[kilo] - 1000.0)) kilo = std::max(kilo - 1, 0);
    const Transform& mx = axisX.BasePixelMap();
    const plat::Rect& text = TextRect();
    // The first step is estimated from how many "888" labels fit on the axis. The loop relies on
    // OctaveLabelStep returning a larger step each time; once the step reaches count, the list
    // stays empty.
    for (int s = OctaveLabelStep(count / n, flags); s < count; s = OctaveLabelStep(s, flags)) {
        labels.clear();
        int start = kilo;
        while (start - s >= first) start -= s;
        bool overlap = false;
        int previousRight = text.left;
        for (int i = start; i <= last; i += s) {
            std::string label;
            ui::FormatSignificantAxisMode(label, centres[i], flags);
            const double left = mx.Apply(i), right = mx.Apply(i + 1.0);
            const int position = round_clamped((left + right) / 2);
            const int w = dc.GetTextExtent(label).cx;
            // Labels 20 pixels wide at 100 and 112 cover 90..110 and 102..122, so they collide and
            // the next step is tried. Since previousRight starts at the left edge of the text
            // area, a first label that sticks out there counts as a collision too.
            if (position - w / 2 < previousRight) {
                overlap = true;
                break;
            }
            previousRight = position - w / 2 + w;
            // A label past the right edge is dropped on its own, without forcing a larger step.
            if (previousRight <= text.right + 1) labels.push_back({label, position - w / 2, position, false});
        }
        if (!overlap) break;
        labels.clear();
    }
    dc.SelectFont(saved);
}

// Draws labels that BuildOctaveLabels prepared, centred below their ticks, and up to two extra
// marks. A mark position of zero or less means no mark. Font, pen, alignment and background mode
// are restored, the text colour is not.
void SignalWindowProporcional::DrawOctaveAxis(plat::Dc& dc, const std::vector<AxeLabel>& labels, int lineEnd,
                                              int markX1, const std::string& markText1, int markX2,
                                              const std::string& markText2) const {
    const plat::Font font = dc.GetFont();
    const plat::Pen pen = dc.GetPen();
    const unsigned align = dc.GetTextAlign();
    const plat::BkMode mode = dc.GetBkMode();
    dc.SelectFont(Style().axisFont);
    dc.SelectPen(Style().axisPen);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(Style().textColor);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    const int y = PlotRect().bottom + 1, tick = Style().metrics.tickLength;
    dc.MoveTo(axisX.PixelStart() + axisX.PixelOffset() - 2, y);
    dc.LineTo(lineEnd, y);
    auto mark = [&](int x, const std::string& text) {
        dc.MoveTo(x, y);
        dc.LineTo(x, y + tick);
        dc.TextOut(x, y + tick, text);
    };
    for (const AxeLabel& l : labels) mark(l.tick, l.text);
    if (markX1 > 0) mark(markX1, markText1);
    if (markX2 > 0) mark(markX2, markText2);
    dc.SetTextAlign(align);
    dc.SetBkMode(mode);
    dc.SelectPen(pen);
    dc.SelectFont(font);
}

void SignalWindowProporcional::DrawTrajectory(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush,
                                              const double* xValues, const double* yValues, int first, int last,
                                              bool markPoints) {
    SetCursor(std::make_unique<Pt2Cursor2D>(*this, xValues, yValues, first, last));
    if (!xValues || !yValues) return;
    PenBrushGuard objects(dc);
    // Circles on all points are drawn only while they have room: on an axis of 400 pixels, last -
    // first must stay below 200. The first point of each piece gets its circle regardless, so an
    // isolated point remains visible.
    const bool markAll = markPoints && last - first < std::abs(axisX.PixelEnd() - axisX.PixelStart()) / 2;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    auto circle = [&](plat::Point p) {
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        dc.Ellipse({p.x - 3, p.y - 3, p.x + 4, p.y + 4});
    };
    bool inPiece = false;
    plat::Point previous{};
    for (int i = first; i <= last; ++i) {
        int x = 0, y = 0;
        if (!MapToPixel(mx, xValues[i], x) || !MapToPixel(my, yValues[i], y)) {
            inPiece = false;
            continue;
        }
        const plat::Point p{x, y};
        if (inPiece) {
            dc.SelectPen(pen);
            dc.MoveTo(previous.x, previous.y);
            dc.LineTo(p.x, p.y);
            // The circle comes after the line that leads to it, so its filled area hides the end
            // of that line.
            if (markAll) circle(p);
        } else {
            circle(p);
        }
        inPiece = true;
        previous = p;
    }
}

void SignalWindowProporcional::DrawVector(plat::Dc& dc, const plat::Pen& pen, double x, double y) const {
    if (IsMissingPlotValue(x) || IsMissingPlotValue(y)) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    const plat::Point o = MapPoint(0, 0), p = MapPoint(x, y);
    dc.MoveTo(o.x, o.y);
    dc.LineTo(p.x, p.y);
    dc.SelectPen(saved);
}

// The pen and brush remain selected afterwards, unlike in DrawVector, which restores the pen.
void SignalWindowProporcional::DrawCircleAt(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                                            double y, int radius) const {
    if (IsMissingPlotValue(x) || IsMissingPlotValue(y)) return;
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    const plat::Point p = MapPoint(x, y);
    dc.Ellipse({p.x - radius, p.y - radius, p.x + radius + 1, p.y + radius + 1});
}

// The mark straddles the left edge of the plot: with a tick length of 5 it runs from 5 pixels
// outside to 10 pixels inside.
void SignalWindowProporcional::DrawYAxisMark(plat::Dc& dc, const plat::Pen& pen, double y) const {
    int py = 0;
    if (!MapToPixel(axisY.BasePixelMap(), y, py)) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    const int tick = Style().metrics.tickLength;
    dc.MoveTo(PlotRect().left - tick, py);
    dc.LineTo(PlotRect().left + 2 * tick, py);
    dc.SelectPen(saved);
}

void SignalWindowProporcional::DrawEventMarks(plat::Dc& dc, const plat::Pen& pen, const char* flags, int first,
                                              int last) const {
    if (!flags) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    const int top = PlotRect().top + 1, end = PlotRect().top + 3 * Style().metrics.labelHeight / 2;
    int previous = INT_MIN;
    for (int i = first; i <= last; ++i) {
        // Only the exact value 1 counts here, whereas DrawFlaggedPath accepts any nonzero flag and
        // DrawDirectionTicks tests the lowest bit. Neighbouring events on the same pixel are drawn
        // once.
        if (flags[i] != 1) continue;
        const int px = axisX.BasePixelMap().ApplyToPixel(i);
        if (px == previous) continue;
        previous = px;
        dc.MoveTo(px, top);
        dc.LineTo(px, end);
    }
    dc.SelectPen(saved);
}

namespace {

// The per-pixel factor of a decay to 5 % over n pixels.
double decay_factor(int n) { return std::exp(std::log(0.05) / std::max(n, 1)); }

} // namespace

// Limit lines go first so that the readings lie on top of them, and the data pen and brush are
// selected only after that. With more readings than plot pixels each column run becomes a vertical
// line with one small circle; otherwise the readings are joined and marked separately. Zone
// colours and markAll affect only the second form.
void SignalWindowProporcional::DrawScatter(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush,
                                           const double* xValues, const double* yValues, int first, int last,
                                           bool markAll, const LimitColours* limits, const double* colourValues) {
    SetCursor(std::make_unique<Pt2Cursor2D>(*this, xValues, yValues, first, last));
    if (!xValues || !yValues) return;
    PenBrushGuard objects(dc);
    if (limits)
        for (const LimitColours::Line& line : limits->Lines()) DrawHLine(dc, plat::SolidPen(line.color), line.value);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    auto circle = [&](plat::Point p, int r) { dc.Ellipse({p.x - r, p.y - r, p.x + r + 1, p.y + r + 1}); };
    if (last - first > PlotRect().right - PlotRect().left) {
        int column = INT_MIN, lo = 0, hi = 0;
        auto close = [&] {
            if (column == INT_MIN) return;
            dc.MoveTo(column, lo);
            dc.LineTo(column, hi + 1);
        };
        for (int i = first; i <= last; ++i) {
            int x = 0, y = 0;
            if (!MapToPixel(mx, xValues[i], x) || !MapToPixel(my, yValues[i], y)) continue;
            // A column is a run of successive readings on one x pixel, not all readings there: if
            // the path returns to that x later, a new run starts with its own circle. The circle
            // sits on the first reading, the line covers the lowest to the highest.
            if (x != column) {
                close();
                column = x;
                lo = hi = y;
                circle({x, y}, 3);
            } else {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
        close();
    } else {
        {
            // The scope ends before the markers are drawn, so the whole line is on the device
            // context first and the circles cover it.
            BrokenLine line(dc, pen);
            for (int i = first; i <= last; ++i) {
                int x = 0, y = 0;
                if (MapToPixel(mx, xValues[i], x) && MapToPixel(my, yValues[i], y)) line.Add({x, y});
                else line.Break();
            }
        }
        bool firstDone = false;
        // Without markAll the loop ends after the first reading that can be mapped, which need not
        // be the one at first.
        for (int i = first; i <= last && (markAll || !firstDone); ++i) {
            int x = 0, y = 0;
            if (!MapToPixel(mx, xValues[i], x) || !MapToPixel(my, yValues[i], y)) continue;
            // The marker in the colour of its reading's zone.
            if (limits) {
                // A reading without a zone colour falls back to the normal brush, which has to be
                // selected again because the previous marker may have changed it.
                const std::optional<uint32_t> colour =
                    limits->PointColour(yValues[i], colourValues ? colourValues[i] : 0.0);
                dc.SelectBrush(colour ? plat::SolidBrush(*colour) : brush);
            }
            circle({x, y}, 5);
            firstDone = true;
        }
    }
}

void SignalWindowProporcional::DrawFlaggedPath(plat::Dc& dc, const plat::Brush& brush, const plat::Pen& pen,
                                               const double* xValues, const double* yValues, const char* flags,
                                               int first, int last) {
    SetCursor(std::make_unique<Pt2Cursor2D>(*this, xValues, yValues, first, last));
    if (!xValues || !yValues || !flags) return;
    PenBrushGuard objects(dc);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    bool started = false;
    int px = 0, py = 0;
    for (int i = first; i <= last; ++i) {
        if (!flags[i]) continue;
        // x and y start from the previous pixel, which relies on MapToPixel leaving them alone
        // when it fails. After a point at (50, 80), a missing x with y at 60 gives a point at (50,
        // 60).
        int x = px, y = py;
        const bool hasX = MapToPixel(mx, xValues[i], x), hasY = MapToPixel(my, yValues[i], y);
        // A missing coordinate keeps its previous pixel; before any there is none.
        if (!started && (!hasX || !hasY)) continue;
        if (started) {
            dc.MoveTo(px, py);
            dc.LineTo(x, y);
        }
        dc.Ellipse({x - 5, y - 5, x + 6, y + 6});
        px = x;
        py = y;
        started = true;
    }
}

// The width of one band in pixels less the one-pixel gap, measured between 0 and 1. It stands for
// the other bands only while the x axis is linear.
double SignalWindowProporcional::UnitWidth() const {
    return axisX.BasePixelMap().Apply(1.0) - axisX.BasePixelMap().Apply(0.0) - 1;
}

// Draws the bar in the caller's pen and brush, then a level line and a centre line in the frame
// pen, which stays selected. Callers that draw several bars must select their pen again each time.
void SignalWindowProporcional::DrawBandBar(plat::Dc& dc, double index, double value, int levelLineEnd) const {
    int left = 0, right = 0, top = 0;
    if (!MapToPixel(axisX.BasePixelMap(), index, left) || !MapToPixel(axisX.BasePixelMap(), index + 1, right) ||
        !MapToPixel(axisY.BasePixelMap(), value, top))
        return;
    right -= 1;
    const int y0 = axisY.PixelStart() + axisY.PixelOffset();
    // A band too narrow for a rectangle is drawn as a line: with pixels 20 and 22, right becomes
    // 21 and only column 20 is filled.
    if (right - left <= 1) {
        dc.MoveTo(left, top);
        dc.LineTo(left, y0 + 1);
    } else {
        dc.Rectangle({left, top, right, y0 + 1});
    }
    dc.SelectPen(Style().framePen);
    dc.MoveTo(axisX.PixelStart() + axisX.PixelOffset(), top);
    dc.LineTo(levelLineEnd, top);
    const int centre = left + static_cast<int>(UnitWidth() / 2);
    dc.MoveTo(centre, y0 + 1);
    dc.LineTo(centre, axisY.PixelEnd() + axisY.PixelOffset());
}

// Draws the same two lines as DrawBandBar but without a bar. x is already a pixel and not an
// index, and the caller's pen is used.
void SignalWindowProporcional::DrawBandMarker(plat::Dc& dc, int x, double value, int levelLineEnd) const {
    int y = 0;
    if (!MapToPixel(axisY.BasePixelMap(), value, y)) return;
    dc.MoveTo(axisX.PixelStart() + axisX.PixelOffset(), y);
    dc.LineTo(levelLineEnd, y);
    dc.MoveTo(x, axisY.PixelStart() + axisY.PixelOffset() + 1);
    dc.LineTo(x, axisY.PixelEnd() + axisY.PixelOffset());
}

void SignalWindowProporcional::DrawDirectionArrow(plat::Dc& dc, const plat::Pen& pen, const double* xValues,
                                                  const double* yValues, int n, double rangeMin, double rangeMax,
                                                  int length) const {
    if (!xValues || !yValues || n < 2) return;
    if (IsMissingPlotValue(xValues[0]) || IsMissingPlotValue(yValues[0])) return;
    // The direction is taken to the first point farther than a tenth of the range from the start,
    // so small jitter does not turn the arrow. For a range of 50 the threshold is 5: from (0, 0),
    // the point (1, 1) is too near and (4, 4), at 5.66, sets 45 degrees. If none is far enough,
    // the last valid point decides.
    const double threshold = std::fabs(rangeMax - rangeMin) / 10;
    double dx = 0, dy = 0;
    for (int i = 1; i < n; ++i) {
        if (IsMissingPlotValue(xValues[i]) || IsMissingPlotValue(yValues[i])) continue;
        dx = xValues[i] - xValues[0];
        dy = yValues[i] - yValues[0];
        if (std::hypot(dx, dy) > threshold) break;
    }
    if (dx == 0 && dy == 0) return;
    const double a = std::atan2(dy, dx);
    const plat::Point p = MapPoint(xValues[0], yValues[0]);
    const double shorter = length - length / 5;
    const plat::Point tip{p.x + static_cast<int>(std::cos(a) * length), p.y - static_cast<int>(std::sin(a) * length)};
    dc.SelectPen(pen);
    dc.MoveTo(p.x, p.y);
    dc.LineTo(tip.x, tip.y);
    // The two barbs end at points measured from the start of the arrow, not from its tip: four
    // fifths of the length away and turned by 0.2 radians to either side.
    for (const double turn : {-0.2, 0.2}) {
        dc.MoveTo(tip.x, tip.y);
        dc.LineTo(p.x + static_cast<int>(std::cos(a + turn) * shorter), p.y - static_cast<int>(std::sin(a + turn) * shorter));
    }
}

void SignalWindowProporcional::DrawDirectionTicks(plat::Dc& dc, const plat::Pen& pen, const double* xValues,
                                                  const double* yValues, const unsigned char* flags, int first,
                                                  int last) const {
    if (!xValues || !yValues || !flags) return;
    dc.SelectPen(pen);
    const int h = Style().metrics.labelHeight;
    const plat::Rect& plot = PlotRect();
    for (int i = first; i <= last; ++i) {
        if (!(flags[i] & 1) || IsMissingPlotValue(xValues[i]) || IsMissingPlotValue(yValues[i])) continue;
        // The tick points away from the origin of the data, along the line from (0, 0) through the
        // point. If its end would leave the plot, it is turned round to point inwards.
        const double a = std::atan2(yValues[i], xValues[i]);
        const plat::Point p = MapPoint(xValues[i], yValues[i]);
        const int ex = static_cast<int>(std::cos(a) * h), ey = static_cast<int>(std::sin(a) * h);
        plat::Point end{p.x + ex, p.y - ey};
        if (end.x < plot.left || end.x > plot.right || end.y < plot.top || end.y > plot.bottom) end = {p.x - ex, p.y + ey};
        dc.MoveTo(p.x, p.y);
        dc.LineTo(end.x, end.y);
    }
}

void SignalWindowProporcional::DrawOctaveBarsFromMap(plat::Dc& dc, const std::map<int, double>& bands, int first,
                                                     int last, bool increasing) {
    barMode_ = true;
    SetCursor(std::make_unique<Pt2CursorByPixel>(axisX, Pt2CursorByPixel::kFloor));
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    const int y0 = axisY.PixelStart() + axisY.PixelOffset();
    // Walks only the bands present in the map, so absent indexes leave empty spaces.
    for (auto it = bands.lower_bound(first); it != bands.end() && it->first <= last; ++it) {
        int left = 0, next = 0, value = 0;
        if (!MapToPixel(mx, it->first, left) || !MapToPixel(mx, it->first + 1.0, next) ||
            !MapToPixel(my, it->second, value))
            continue;
        // On a falling axis the next band lies to the left, so the gap changes sides: pixels 90
        // and 100 give 90 to 99 when increasing, 100 and 90 give 91 to 100 otherwise. The limits
        // keep at least one pixel of width.
        const int right = increasing ? std::max(next - 1, left + 1) : std::min(left - 1, next + 1);
        // Keeps each bar at least three pixels high, so that values at or below the axis start
        // still show.
        const int top = std::min(value, y0 + 1 - 3);
        dc.Rectangle({std::min(left, right), top, std::max(left, right), y0 + 1});
    }
}

// no program calls this: the FFT and FRF graphs draw the impact windows over
// the time signal in the cursor pen (CGraphDynamic::DrawTimeWindowShape).
void SignalWindowProporcional::DrawForceWindow(plat::Dc& dc, int from, int to) const {
    int zero = 0;
    if (!MapToPixel(axisY.BasePixelMap(), 0.0, zero)) return;
    const int b = std::min(zero, PlotRect().bottom);
    // The window takes 80 % of the height above its base: from 300 with the plot top at 100, it
    // reaches up to 140.
    const int top = b + (PlotRect().top - b) * 80 / 100;
    const int x1 = axisX.BasePixelMap().ApplyToPixel(from), x2 = axisX.BasePixelMap().ApplyToPixel(to);
    dc.SelectPen(Style().framePen);
    OutlineThroughCorners(dc, {x1, top, x2, b});
}

// no program calls this: as DrawForceWindow above.
void SignalWindowProporcional::DrawExponentialWindow(plat::Dc& dc, int from, int decayEnd, int to) const {
    int zero = 0;
    if (!MapToPixel(axisY.BasePixelMap(), 0.0, zero)) return;
    const Transform& mx = axisX.BasePixelMap();
    const int i = mx.ApplyToPixel(from), k = mx.ApplyToPixel(decayEnd), e = mx.ApplyToPixel(to);
    const int b = std::min(zero, PlotRect().bottom);
    const int v = (PlotRect().top - b) * 80 / 100;
    dc.SelectPen(Style().framePen);
    dc.MoveTo(i, b);
    dc.LineTo(i, b + v);
    // Continues from the top of the vertical line, one pixel column at a time, so the current
    // position must not be moved in between. A height of 160 has shrunk to 8 at decayEnd, and the
    // curve goes on falling until to.
    if (v < 0 && b + v > 0) {
        double h = -v;
        const double f = decay_factor(k - i);
        for (int x = i + 1; x <= e; ++x) {
            h *= f;
            dc.LineTo(x, static_cast<int>(b - h));
        }
    }
}

// Each band starts where the last one ended: pixels 10 and 18 give a line over 10..17 and the next
// start at 18. A missing level still moves start on, and a band without width is drawn one pixel
// wide.
void SignalWindowProporcional::DrawBandLevels(plat::Dc& dc, const double* values, int first, int last) const {
    if (!values) return;
    const Transform& mx = axisX.BasePixelMap();
    int start = mx.ApplyToPixel(first);
    for (int i = first; i <= last; ++i) {
        const int end = mx.ApplyToPixel(i + 1.0) - 1;
        int y = 0;
        if (MapToPixel(axisY.BasePixelMap(), values[i], y)) {
            dc.MoveTo(start, y);
            dc.LineTo(std::max(end, start) + 1, y);
        }
        start = end + 1;
    }
}

void SignalWindowProporcional::DrawLevelSegment(plat::Dc& dc, int x1, int x2, double value) const {
    int y = 0;
    if (!MapToPixel(axisY.BasePixelMap(), value, y)) return;
    dc.MoveTo(x1, y);
    dc.LineTo(x2 + 1, y);
}

void SignalWindowProporcional::DrawTotalBar(plat::Dc& dc, const plat::Rect& column, double value) const {
    int y = 0;
    if (!MapToPixel(axisY.BasePixelMap(), value, y)) return;
    dc.Rectangle({column.left, y, column.right, axisY.PixelStart() + axisY.PixelOffset() + 1});
}

// Unlike the other x-y methods it clears barMode_. The line is drawn when the method returns, and
// pen remains selected.
void SignalWindowProporcional::DrawXYCurve(plat::Dc& dc, const plat::Pen& pen, const double* xValues,
                                           const double* yValues, int first, int last) {
    barMode_ = false;
    SetCursor(std::make_unique<Pt2Cursor2D>(*this, xValues, yValues, first, last));
    if (!xValues || !yValues) return;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    BrokenLine line(dc, pen);
    for (int i = first; i <= last; ++i) {
        int x = 0, y = 0;
        if (MapToPixel(mx, xValues[i], x) && MapToPixel(my, yValues[i], y)) line.Add({x, y});
        else line.Break();
    }
}

// ---- circular plots ----

SignalWindowCircular::SignalWindowCircular(const GraphStyle& style) : SignalWindow2D(style) {
    zoomTogether_ = true;
    axisY.Labels().shiftEndLabels = false;
    axisY.Labels().ensureEndLabels = true;
}

// The circles share the space left after taking a label height off the top and right. A remaining
// area of 620 by 600 gives u = 100 and radii of 100, 200 and 300. As the y axis is mapped onto u
// to 3u, its start lies on the inner circle and not at the centre.
void SignalWindowCircular::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    SignalWindow::SetRect(rect, titleLines, withAxes);
    plat::Rect p = PlotRect();
    const int label = Style().metrics.labelHeight;
    p.top += label;
    p.right -= label;
    centre_ = {(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    const int u = std::min(p.bottom - p.top, p.right - p.left) / 6;
    innerRadius_ = u;
    middleRadius_ = 2 * u;
    outerRadius_ = 3 * u;
    axisX.SetPixelRange(p.left, p.right);
    axisY.SetPixelRange(u, 3 * u);
}

// Angles are in radians and run anticlockwise, since y is subtracted: with the centre at (300,
// 300) and a radius of 200, pi / 2 gives (300, 100). Missing values are not checked here, so
// callers have to do it.
plat::Point SignalWindowCircular::MapPoint(double r, double angle) const {
    const double radius = axisY.BasePixelMap().Apply(r);
    // std::lround rounds halves away from zero.
    return {centre_.x + static_cast<int>(std::lround(std::cos(angle) * radius)),
            centre_.y - static_cast<int>(std::lround(std::sin(angle) * radius))};
}

void SignalWindowCircular::Circle(plat::Dc& dc, int radius) const {
    dc.Ellipse({centre_.x - radius, centre_.y - radius, centre_.x + radius + 1, centre_.y + radius + 1});
}

void SignalWindowCircular::DrawPolarGrid(plat::Dc& dc) const {
    const plat::Rect& p = PlotRect();
    const plat::Brush brush = dc.GetBrush();
    // The hollow brush keeps a later, larger circle from painting over the lines and circles
    // inside it.
    dc.SelectBrush({plat::BrushStyle::Hollow, 0});
    dc.SelectPen(Style().gridPen);
    dc.MoveTo(centre_.x, p.top);
    dc.LineTo(centre_.x, p.bottom);
    dc.MoveTo(p.left, centre_.y);
    dc.LineTo(p.right, centre_.y);
    Circle(dc, innerRadius_);
    Circle(dc, outerRadius_);
    dc.SelectPen(Style().gridDotPen);
    Circle(dc, middleRadius_);
    dc.SelectBrush(brush);
}

void SignalWindowCircular::DrawPolarLine(plat::Dc& dc, const plat::Pen& pen, double r, double angle) const {
    dc.SelectPen(pen);
    const plat::Point p = MapPoint(r, angle);
    dc.MoveTo(centre_.x, centre_.y);
    dc.LineTo(p.x, p.y);
}

void SignalWindowCircular::DrawPolarCurve(plat::Dc& dc, const plat::Pen& pen, const double* radii,
                                          const double* angles, int first, int last) {
    SetCursor(std::make_unique<Pt2Cursor2D>(*this, radii, angles, first, last));
    if (!radii || !angles) return;
    BrokenLine line(dc, pen);
    for (int i = first; i <= last; ++i) {
        const double r = radii[i], a = angles[i];
        // The radius is checked before MapPoint is called, because rounding an infinite or huge
        // value to an integer pixel gives no usable result. A missing radius is set to DBL_MAX so
        // that one test catches both cases.
        const double radius = IsMissingPlotValue(r) ? DBL_MAX : axisY.BasePixelMap().Apply(r);
        if (IsMissingPlotValue(a) || !std::isfinite(radius) || radius >= DBL_MAX) {
            line.Break();
            continue;
        }
        line.Add(MapPoint(r, a));
    }
}

// The ticks run inwards from the outer circle by one label height. Only the angle places them; the
// radius of the reading plays no part.
void SignalWindowCircular::DrawPolarTicks(plat::Dc& dc, const plat::Pen& pen, const unsigned char* flags,
                                          const double* angles, int first, int last) const {
    if (!flags || !angles) return;
    dc.SelectPen(pen);
    const int inner = outerRadius_ - Style().metrics.labelHeight;
    for (int i = first; i <= last; ++i) {
        if (!(flags[i] & 1) || IsMissingPlotValue(angles[i])) continue;
        const double c = std::cos(angles[i]), s = std::sin(angles[i]);
        dc.MoveTo(centre_.x + static_cast<int>(std::lround(c * outerRadius_)),
                  centre_.y - static_cast<int>(std::lround(s * outerRadius_)));
        dc.LineTo(centre_.x + static_cast<int>(std::lround(c * inner)),
                  centre_.y - static_cast<int>(std::lround(s * inner)));
    }
}

} // namespace k2200
