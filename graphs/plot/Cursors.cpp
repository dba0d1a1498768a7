/*
 * Turns a click's pixel position back into an index of the drawn data and, for stacks of traces,
 * the depth of a trace. One kind of search maps candidate points forward through the window that
 * drew them and offers the pixels to Nearest; the other inverts the x axis and rounds, without
 * looking at values. The three-dimensional searches set the window's depth as they go, so they
 * change shared axis state and reset it before returning.
 */
#include "graphs/plot/Cursors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphs/plot/PlotValues.h"
#include "graphs/plot/SignalWindow.h"
#include "graphs/plot/SignalWindow3D.h"

namespace k2200 {

namespace {

// Keeps the first point with the strictly smallest squared distance.
class Nearest {
public:
    explicit Nearest(plat::Point pt) : pt_(pt) {}
    bool Offer(plat::Point p) {
        // The squares are formed in 64 bits: a distance of 50000 pixels gives 2500000000, more
        // than a 32-bit int holds.
        const int64_t dx = p.x - pt_.x, dy = p.y - pt_.y;
        const int64_t d = dx * dx + dy * dy;
        // best_ means nothing until found_ is set, so the first point is accepted at any distance.
        if (found_ && d >= best_) return false;
        best_ = d;
        found_ = true;
        return true;
    }
    bool Found() const { return found_; }

private:
    plat::Point pt_;
    int64_t best_ = 0;
    bool found_ = false;
};

// The value under an x pixel, as an index.
double pixel_to_index(const Axe& axis, int x) {
    // Undoes the drawing's two steps in reverse order, pixel map first, then display chain.
    return axis.DisplayChain().ApplyInverse(axis.PixelMap().ApplyInverse(x));
}

int index_of(double v, bool floorIt) {
    if (!std::isfinite(v)) return 0;
    // Casting a double outside int's range is undefined, so the value is limited first. With
    // floorIt 3.7 becomes 3, otherwise 4.
    v = std::clamp(v, -2e9, 2e9);
    return static_cast<int>(floorIt ? std::floor(v) : std::round(v));
}

} // namespace

bool Pt2Cursor1D::FindNearest(plat::Point pt, int& index) const {
    const plat::Rect& plot = window_.PlotRect();
    if (pt.y < plot.top || pt.y > plot.bottom) {
        // Not limited to first_..last_, and reached before values_ is tested, so it also works
        // without an array.
        index = index_of(pixel_to_index(window_.axisX, pt.x), false);
        return true;
    }
    if (!values_) return false;
    Nearest nearest(pt);
    for (int i = first_; i <= last_; ++i) {
        if (IsMissingPlotValue(values_[i])) continue;
        if (nearest.Offer(window_.MapPoint(i, values_[i]))) index = i;
    }
    return nearest.Found();
}

bool Pt2Cursor2D::FindNearest(plat::Point pt, int& index) const {
    if (!xValues_ || !yValues_) return false;
    Nearest nearest(pt);
    for (int i = first_; i <= last_; ++i) {
        if (IsMissingPlotValue(xValues_[i]) || IsMissingPlotValue(yValues_[i])) continue;
        if (nearest.Offer(window_.MapPoint(xValues_[i], yValues_[i]))) index = i;
    }
    return nearest.Found();
}

bool Pt2CursorByPixel::FindNearest(plat::Point pt, int& index) const {
    index = index_of(pixel_to_index(axisX_, pt.x), rounding_ == kFloor);
    return true;
}

bool Pt2CursorOrders::FindNearest(plat::Point pt, int& index) const {
    const double v = pixel_to_index(axisX_, pt.x);
    // An empty range must leave here, since std::clamp below needs its lower bound not above its
    // upper.
    if (!std::isfinite(v) || last_ < first_) return false;
    // Halfway between the half order (0.5) and order 1.
    if (first_ == 0 && v < 0.75) {
        index = 0;
        return true;
    }
    // Index 0 is excluded here: with orders 1..10, 12.4 rounds to 12 and gives 10. With 0..0 and v
    // = 2 both bounds are 1, so index becomes 1 and the result is false.
    index = std::clamp(index_of(v, false), std::max(first_, 1), std::max(last_, 1));
    return index <= last_;
}

bool Pt2Cursor2Flat::FindNearest(plat::Point pt, int& index, double& z) const {
    z = -1.0;
    if (rows_.empty() || !zValues_) return false;
    // One Nearest serves all rows, so index and z come from the same winning point. Only the
    // number of rows matters here, not their contents.
    Nearest nearest(pt);
    for (size_t k = 0; k < rows_.size(); ++k) {
        if (IsMissingPlotValue(zValues_[k])) continue;
        for (int i = first_; i <= last_; ++i) {
            if (nearest.Offer(window_.MapPoint(i, zValues_[k]))) {
                index = i;
                z = zValues_[k];
            }
        }
    }
    return nearest.Found();
}

bool Pt2Cursor3D::FindNearest(plat::Point pt, int& index) const {
    if (!xValues_ || !yValues_ || !zValues_) return false;
    Nearest nearest(pt);
    for (int i = first_; i <= last_; ++i) {
        if (IsMissingPlotValue(xValues_[i]) || IsMissingPlotValue(yValues_[i])) continue;
        // The depth has to be set before MapPoint0, because each point is mapped with its own
        // depth.
        window_.SetDepth(zValues_[i]);
        if (nearest.Offer(window_.MapPoint0(xValues_[i], yValues_[i]))) index = i;
    }
    window_.axisX.SetPixelOffset(0);
    window_.axisY.SetPixelOffset(0);
    return nearest.Found();
}

bool Pt2Cursor2Cascade::FindNearest(plat::Point pt, int& index, double& z) const {
    z = -1.0;
    Nearest nearest(pt);
    auto search = [&](const double* values, double depth, bool setZ) {
        if (!values || IsMissingPlotValue(depth)) return;
        window_.SetDepth(depth);
        for (int i = first_; i <= last_; ++i) {
            if (IsMissingPlotValue(values[i])) continue;
            if (nearest.Offer(window_.MapPoint0(i, values[i]))) {
                index = i;
                if (setZ) z = depth;
            }
        }
    };
    // Without zValues_ the rows are skipped, yet the extra trace is still searched; it wins only
    // when strictly nearer than the row points.
    for (size_t k = 0; k < rows_.size() && zValues_; ++k) search(rows_[k], zValues_[k], true);
    search(extraValues_, extraZ_, false);
    window_.axisX.SetPixelOffset(0);
    window_.axisY.SetPixelOffset(0);
    return nearest.Found();
}

} // namespace k2200
