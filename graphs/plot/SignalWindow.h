#pragma once
// The plot area of one graph: a plain object the graph owns and hands a device
// context whenever it paints. It keeps the rectangle the graph gave it, the
// plotting rectangle inside it after the axis margins or title lines, the clip
// rectangle of the plot (its right and bottom edges included), and draws the
// axes, the grid, the frame and the text lines. The dynamic kinds add an x and
// a y axis that map values to pixels, and the curve drawings over them.
#include <memory>
#include <string>
#include <vector>

#include "core/limits/AlarmZone.h"
#include "graphs/axes/Axe.h"
#include "graphs/plot/Cursors.h"
#include "graphs/plot/GraphStyle.h"
#include "graphs/plot/ValueDisplay.h"
#include "platform/gui/Geometry.h"

namespace plat {
class Dc;
}
namespace Tools {
class Table;
}

namespace k2200 {

class SignalWindow {
public:
    explicit SignalWindow(const GraphStyle& style = GraphStyle::Default());
    SignalWindow(const SignalWindow&) = delete;
    SignalWindow& operator=(const SignalWindow&) = delete;

    // withAxes: the plot leaves margins for the axis labels; otherwise only
    // the title lines (in the text font) are kept free at the top.
    void SetRect(const plat::Rect& rect, int titleLines, bool withAxes);

    const plat::Rect& OuterRect() const { return outerRect_; }
    const plat::Rect& TextRect() const { return textRect_; }
    const plat::Rect& PlotRect() const { return plotRect_; }
    // The plot's clip: the plot rectangle with its right and bottom edges.
    plat::Rect PlotClip() const { return {plotRect_.left, plotRect_.top, plotRect_.right + 1, plotRect_.bottom + 1}; }
    int LineHeight() const { return lineHeight_; }
    int ValueFontIndex() const { return valueFontIndex_; }
    void SetValueFontIndex(int index) { valueFontIndex_ = index; }
    bool ZoomTogether() const { return zoomTogether_; }
    void SetHasAxisMargin(bool has) { hasAxisMargin_ = has; }
    const GraphStyle& Style() const { return *style_; }
    // The style outlives the plot area; margins follow at the next SetRect.
    void SetStyle(const GraphStyle& style) { style_ = &style; }

    void SelectClip(plat::Dc& dc) const;
    void ReleaseClip(plat::Dc& dc) const;

    virtual int GetLeftMargin() const { return style_->metrics.leftMargin; }
    // The data point of the last drawing nearest to pt; false without one.
    virtual bool FindCursorIndex(plat::Point pt, int& index) const;
    // The nearest point of the last multi-trace drawing and its trace's z.
    virtual bool FindTraceCursorIndex(plat::Point pt, int& index, double& z) const;
    // Each drawing replaces the cursor of the one before.
    void SetCursor(std::unique_ptr<Pt2Cursor> cursor);
    void SetTraceCursor(std::unique_ptr<Pt2Cursor2> cursor);
    const Pt2Cursor* Cursor() const { return cursor_.get(); }
    virtual void SetIndexRange(int first, int last, bool wholeRange) { (void)first, (void)last, (void)wholeRange; }
    virtual void ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) {
        (void)x, (void)y, (void)factor, (void)zoomX, (void)zoomY;
    }
    virtual void PanBy(int fromX, int fromY, int toX, int toY) { (void)fromX, (void)fromY, (void)toX, (void)toY; }
    virtual void SavePanOrigin() {}

    // Axes, grid and frame. The axis drawings restore the font and text
    // alignment; the grid drawings leave the minor grid pen selected.
    void DrawAxisX(plat::Dc& dc, const Axe& axis, int y) const;
    void DrawAxisY(plat::Dc& dc, const Axe& axis, int x) const;
    void DrawGrid(plat::Dc& dc, const Axe& axis, const plat::Rect& area, bool minor, bool vertical) const;
    void DrawFrame(plat::Dc& dc) const;

    // Texts.
    void DrawTitle(plat::Dc& dc, const std::string& title, const std::string& suffix) const;
    void DrawTextLine(plat::Dc& dc, const std::string& text, int line) const;
    void DrawTextLineRight(plat::Dc& dc, const std::string& text, int line) const;
    void DrawCentredText(plat::Dc& dc, const std::string& text) const;
    void DrawTextAbovePlot(plat::Dc& dc, const std::string& text) const;
    void DrawCornerTextRight(plat::Dc& dc, const std::string& text, const plat::Rect& r) const;
    void DrawCornerTextLeft(plat::Dc& dc, const std::string& text, const plat::Rect& r) const;

    // One value as large as fits the text rectangle beside a table (top
    // left), a "Min"/"Max" line (bottom left) and the state texts (top right),
    // with the state's circle left of it. Min and max of DBL_MAX show no line.
    // Returns the value's rectangle.
    plat::Rect DrawValueDisplay(plat::Dc& dc, const std::string& valueText, const std::string& unitText,
                                Tools::Table* table, const AlarmZone& state, const std::string& stateSuffix,
                                double minValue, double maxValue, bool hideMinMax, bool showMinMax,
                                const std::vector<plat::Rect>& obstacles);

protected:
    ~SignalWindow(); // owned as a member of its graph, never deleted through the base

    bool zoomTogether_ = false;

private:
    // The axis-label font, the axis pen, transparent text in the text colour.
    void SelectAxisText(plat::Dc& dc, unsigned align) const;

    const GraphStyle* style_;
    std::unique_ptr<Pt2Cursor> cursor_;
    std::unique_ptr<Pt2Cursor2> traceCursor_;
    plat::Rect outerRect_{}, textRect_{}, plotRect_{};
    int lineHeight_ = 0;
    int valueFontIndex_ = 7;
    bool hasAxisMargin_ = true;
};

// A text plot area (graph texts, recording previews).
class SignalWindowStatic final : public SignalWindow {
public:
    using SignalWindow::SignalWindow;
};

class SignalWindowDynamic : public SignalWindow {
public:
    using SignalWindow::SignalWindow;

    // Then the x axis runs over the plot's columns and the y axis from its
    // bottom up.
    void SetRect(const plat::Rect& rect, int titleLines, bool withAxes);
    // As SetRect, with both axes zoomed together and one value unit equally
    // long on both.
    void SetRectProportional(const plat::Rect& rect, int titleLines, bool withAxes);

    void ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) override;
    void PanBy(int fromX, int fromY, int toX, int toY) override;
    void SavePanOrigin() override;

    // An index as the x read-outs show it: the x axis's value creator, else
    // its display chain.
    double IndexToX(double index) const;

    // The labels are built for the context, then drawn under (or left of)
    // the given plot rectangle.
    void DrawXAxis(plat::Dc& dc, const plat::Rect& area);
    void DrawXAxisDateTime(plat::Dc& dc, const plat::Rect& area, int64_t origin);
    void DrawXAxisSeconds(plat::Dc& dc, const plat::Rect& area);
    void DrawYAxis(plat::Dc& dc, const plat::Rect& area);
    void DrawYAxisDateTime(plat::Dc& dc, const plat::Rect& area, int64_t origin);
    void DrawGridX(plat::Dc& dc, const plat::Rect& area, bool minor) const { DrawGrid(dc, axisX, area, minor, true); }
    void DrawGridY(plat::Dc& dc, const plat::Rect& area, bool minor) const { DrawGrid(dc, axisY, area, minor, false); }
    // Both axes under and left of the plot rectangle given, and the grid.
    void DrawAxesAndGrid(plat::Dc& dc, const plat::Rect& area, bool minor);
    // The same on the plot rectangle, then the frame.
    void DrawAxesGridAndFrame(plat::Dc& dc, bool minor);
    // The y axis shows phase angles in the instrument's "phase range":
    // 0..360 folded, or -180..180.
    void SetPhaseAxis();

    // ---- cursor movement by keys ----
    // The next index to the right: byStep on a linear x axis moves by the
    // key step; otherwise the first pixel column beyond the cursor's pixel +
    // repeat / 5, and without byStep its highest value. Limited to
    // minIndex..maxIndex.
    int MoveCursorRight(const double* values, int minIndex, int maxIndex, int cursor, int viewFirst, int viewLast,
                        int repeat, bool byStep, bool accelerate) const;
    int MoveCursorLeft(const double* values, int minIndex, int maxIndex, int cursor, int viewFirst, int viewLast,
                       int repeat, bool byStep, bool accelerate) const;
    // Indices of one key step: 1 for the first ten repeats when accelerating,
    // then one pixel column more every five repeats.
    int CursorStep(int indexRange, int repeat, bool accelerate) const;
    // Over x positions: the next index whose pixel is at least minPixels away.
    bool NextIndexRight(const double* xValues, int index, int fallback, int count, int minPixels, int& out) const;
    bool NextIndexLeft(const double* xValues, int index, int fallback, int count, int minPixels, int& out) const;

    // ---- cursor drawing (x and y are base values) ----
    void DrawCursorLine(plat::Dc& dc, double x) const;
    void DrawCursorLine(plat::Dc& dc, const plat::Pen& pen, double x) const;
    void DrawHarmonicLines(plat::Dc& dc, const plat::Pen& pen, double base, double spacing, int count) const;
    void DrawCursorTick(plat::Dc& dc, const plat::Pen& cursorPen, int index) const;
    void DrawCursorTriangle(plat::Dc& dc, double x) const;
    void DrawCrossCursor(plat::Dc& dc, const plat::Pen& pen, double x, double y, bool showX, bool showY) const;
    // A level line across the plot; nothing outside the axis range.
    void DrawHLine(plat::Dc& dc, const plat::Pen& pen, double y) const;
    // The display values of x ("%.4f" trimmed) and y (graph precision) beside
    // the cursor, inside the plot.
    void DrawCursorValues(plat::Dc& dc, double x, double y, bool showX, bool showY) const;
    // A marker at x: the text centred at the plot's top (a line lower below
    // a title), with the display value of x ("%.1f", bold) under it, then a
    // dashed anti-aliased line down to the plot's bottom, in colour.
    void DrawCursorLabel(plat::Dc& dc, plat::Color colour, double x, const std::string& text, bool withValue,
                         bool belowTitle) const;
    // A line at a display level that a second drawing removes again.
    void DrawLevelLineXor(plat::Dc& dc, plat::Color colour, plat::Color background, double level) const;

    Axe axisX;
    Axe axisY;

protected:
    ~SignalWindowDynamic() = default;
};

class SignalWindow2D : public SignalWindowDynamic {
public:
    explicit SignalWindow2D(const GraphStyle& style = GraphStyle::Default());

    // The pixel of (x, y) in base values; a missing coordinate keeps the
    // missing mark in that field (see IsMissingPixel).
    virtual plat::Point MapPoint(double x, double y) const;
    // Marker lines across the plot (a vertical one at an index, a horizontal
    // one at a value); nothing outside the axis's pixel range.
    void DrawIndexMarker(plat::Dc& dc, const plat::Pen& markerPen, int index) const;
    void DrawValueMarker(plat::Dc& dc, const plat::Pen& markerPen, double y) const;

    // An index curve: point i at x = i and y = values[i]. A missing value
    // (the no-value marks, infinities, not-a-number) breaks the line; with
    // more than four points per column the line is reduced to the first,
    // lowest, highest and last point of each column.
    void DrawCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last);
    // The anti-aliased index curve through the polyline reducer (one drawing
    // call per line, a missing value ends the line).
    void DrawCurveAA(plat::Dc& dc, const plat::AaPen& pen, const double* values, int first, int last);
    // The same over a sorted list of indices, values[k] belonging to
    // indices[k]: entries below first - 1 are skipped, the first beyond
    // last + 1 ends the line.
    void DrawCurveAtIndicesAA(plat::Dc& dc, const plat::AaPen& pen, const std::vector<int>& indices,
                              const double* values, int first, int last);
    // Anti-aliased stems from the plot's bottom, one per pixel column to its
    // highest value, through the column merger; indices whose bit is set in
    // mask (bit i % 32 of word i / 32) are left out.
    void DrawStemsAA(plat::Dc& dc, const plat::AaPen& pen, const double* values, const unsigned* mask, int first,
                     int last);

protected:
    ~SignalWindow2D() = default;
};

// A 2D plot area as a graph member.
class SignalWindowPlain final : public SignalWindow2D {
public:
    using SignalWindow2D::SignalWindow2D;
};

// A horizontal scale from x0 to x1 at y with the labels' ticks pointing down
// and their texts below, in the context's pen, font and text colour (the bars
// of panels draw their scales with it; DrawAxisX selects the axis style first).
void DrawScaleX(plat::Dc& dc, const AxeLabels& labels, int x0, int x1, int y, int tick);

} // namespace k2200
