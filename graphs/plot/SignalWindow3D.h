#pragma once
// The three-dimensional plot area: a depth axis runs up and to the right
// along the diagonal of a rectangle one third of the plot wide and high. A
// point (x, y) at depth z lands at (X(x) + d h / m, Y(y) - d v / m), d the
// depth pixel of z; SetDepth moves both axes by that offset and EndDepth
// moves them back.
#include <array>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/plot/SignalWindow.h"
#include "platform/gui/Bitmap.h"

namespace k2200 {

class SignalWindow3D : public SignalWindowDynamic {
public:
    explicit SignalWindow3D(const GraphStyle& style = GraphStyle::Default());

    void SetRect(const plat::Rect& rect, int titleLines, bool withAxes);
    const plat::Rect& FrontRect() const { return frontRect_; }
    const plat::Rect& BackRect() const { return backRect_; }
    double DepthStepX() const { return depthStepX_; }
    double DepthStepY() const { return depthStepY_; }

    // As SetRect, then one value unit equally long on x and y.
    void SetRect3DProportional(const plat::Rect& rect, int titleLines, bool withAxes);
    // Zooms at the depth of the data under the pointer: the trace cursor's z
    // (the point cursor only when it knows z values); nothing without one.
    void ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) override;

    void SetDepth(double z);
    // The pixel of (x, y) at the depth set last.
    plat::Point MapPoint0(double x, double y) const {
        return {axisX.BasePixelMap().ApplyToPixel(x), axisY.BasePixelMap().ApplyToPixel(y)};
    }
    void EndDepth(plat::Dc& dc);

    // The floor, the back and the left walls with the grid of both axes.
    void DrawGrid3D(plat::Dc& dc, bool minor) const;
    // The trace at depth z as a polygon filled with a vertical gradient of
    // the seven colours over the plot's height (or one colour when colour is
    // not 0); each pixel column shows its largest value, a missing value
    // counts as none. Leaves the depth set.
    void DrawCascadeTraceFilled(plat::Dc& dc, plat::Color colour, const double* values, int first, int last,
                                double z);

    // One trace of a cascade standing at x and running along the depth axis
    // through (yValues[i], zValues[i]), closed at y = 0 on both ends, drawn
    // in XOR with the pen and brush (a second drawing removes it). Points
    // outside the depth range are skipped; fewer than three draw nothing.
    void DrawCascadeTrace(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                          const double* yValues, const double* zValues, int n);
    // The same with the cursor point (cursorY at cursorZ) inserted where the
    // depths pass it, when cursorZ lies in the depth axis's range; a data
    // point at exactly cursorZ is replaced by it.
    void DrawCascadeTraceWithCursor(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                                    double cursorY, double cursorZ, const double* yValues, const double* zValues,
                                    int n);
    const std::vector<plat::Point>& TracePoints() const;
    // A click picks the nearest line of the traces (rows[k] at zValues[k]) or
    // of the extra trace at extraZ.
    void SetCascadeCursor(const std::vector<const double*>& rows, const double* zValues, const double* extraValues,
                          double extraZ, int first, int last);

    // Points (x[i], y[i]) each at its depth z[i], joined and circled
    // (radius 3: the first of each piece, the others when markPoints and
    // few enough); a missing x or y ends a piece. Restores pen and brush.
    void DrawTrajectory3D(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, const double* xValues,
                          const double* yValues, const double* zValues, int first, int last, bool markPoints);
    // A line from (0, 0) to (x, y) at depth z; nothing for a missing x or y.
    void DrawPhasor3D(plat::Dc& dc, const plat::Pen& pen, double x, double y, double z);
    // A polar plane at depth z: the axes through 0 and a circle per x label
    // beyond the centre.
    void DrawPolarGridAtDepth(plat::Dc& dc, double z);

    // The gradient's seven colours, top first.
    std::array<plat::Color, 7> gradient{plat::RGB(255, 120, 50), plat::RGB(255, 255, 0), plat::RGB(0, 255, 0),
                                        plat::RGB(0, 255, 255),  plat::RGB(0, 0, 255),   plat::RGB(255, 0, 255),
                                        plat::RGB(255, 255, 190)};
    Axe axisZ;

protected:
    ~SignalWindow3D() = default;

private:
    // cursor: null, or {cursorY, cursorZ}.
    void CascadePolygon(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x,
                        const double* yValues, const double* zValues, int n, const double* cursor);

    // The fill of a trace: the gradient's bands over a trace's height, drawn
    // once and copied through each trace's outline (a depth only moves it).
    // Two are kept: the traces' gradient and the selected trace's colour.
    struct TraceFillPicture {
        plat::Bitmap picture;
        std::array<plat::Color, 7> colours{};
    };
    const plat::Bitmap& TraceFill(int width, int height, const std::array<plat::Color, 7>& colours);

    std::array<TraceFillPicture, 2> fills_;
    int lastFill_ = 0;
    plat::Rect frontRect_{}, backRect_{};
    double depthStepX_ = 1.0, depthStepY_ = 1.0;
    std::vector<plat::Point> points_; // reused by every trace
};

class SignalWindowCascade final : public SignalWindow3D {
public:
    using SignalWindow3D::SignalWindow3D;
};

} // namespace k2200
