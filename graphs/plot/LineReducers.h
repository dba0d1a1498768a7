#pragma once
// Keep long signals from drawing lines nobody can see. The drawing routine
// feeds integer pixel points in sample order and flushes at a gap and at the
// end.
//
// PolylineReducer: a run of points on one pixel column or one pixel row keeps
// only its first, extreme and last points, the two extremes in the order the
// signal reached them, so a signal of many thousands of samples costs one
// comparison per sample and one polyline per flush. (Drawn in that order the
// line also travels least within the column: both the picture and the
// stroke's cost follow the signal.) Drawn on a Dc, the columns that the
// stroke inks over their whole width between the run's ends are filled as
// one span each instead (the same picture at a fraction of the cost); a
// callback gets the points themselves.
// VerticalLineMerger: spectrum-style bars from a base line, one line per pixel
// column (the highest bar of the column).
//
// Integer points are pixel centres: a point (x, y) is drawn at (x + 0.5, y + 0.5).
#include <climits>
#include <functional>
#include <vector>

#include "platform/gui/Dc.h"

namespace k2200 {

class PolylineReducer {
public:
    using DrawPolyline = std::function<void(const std::vector<plat::PointF>&)>;

    // Draws on dc with pen (neither owned; both outlive the reducer).
    PolylineReducer(plat::Dc& dc, const plat::AaPen& pen);
    explicit PolylineReducer(DrawPolyline draw);
    ~PolylineReducer() = default;
    PolylineReducer(const PolylineReducer&) = delete;
    PolylineReducer& operator=(const PolylineReducer&) = delete;

    void AddPoint(int x, int y) {
        if (x == lastX_ && minX_ == maxX_) {
            // Vertical run: one comparison for a repeated point.
            if (y == lastY_) return;
            Widen(y, minY_, maxY_);
            lastY_ = y;
            return;
        }
        if (y == lastY_ && minY_ == maxY_) {
            Widen(x, minX_, maxX_);
            lastX_ = x;
            return;
        }
        StartRun(x, y);
    }

    // Closes the run and draws the polyline collected since the last flush
    // (nothing for fewer than two points); the next point starts a new line.
    void Flush();

private:
    // The run's range [lo, hi] taken out to v; the end that moved last is
    // the later extreme.
    void Widen(int v, int& lo, int& hi) {
        if (v > hi) {
            hi = v;
            maxLast_ = true;
        } else if (v < lo) {
            lo = v;
            maxLast_ = false;
        }
    }
    void StartRun(int x, int y);
    void AppendRun();
    void Append(int x, int y);

    DrawPolyline draw_;
    std::vector<plat::PointF> points_;
    int lastX_ = INT_MAX, lastY_ = INT_MAX;
    int firstX_ = INT_MAX, firstY_ = INT_MAX;
    int minX_ = INT_MAX, maxX_ = INT_MAX, minY_ = INT_MAX, maxY_ = INT_MAX;
    bool maxLast_ = true;  // the run reached its maximum after its minimum
    bool started_ = false;
};

class VerticalLineMerger {
public:
    // Draws the line of column x from the base line up to y.
    using DrawColumn = std::function<void(int x, int baseY, int topY)>;

    VerticalLineMerger(plat::Dc& dc, const plat::AaPen& pen, int baseY);
    VerticalLineMerger(DrawColumn draw, int baseY);
    VerticalLineMerger(const VerticalLineMerger&) = delete;
    VerticalLineMerger& operator=(const VerticalLineMerger&) = delete;

    void AddPoint(int x, int y) {
        if (x != columnX_) {
            if (columnX_ != INT_MAX) draw_(columnX_, baseY_, topY_);
            topY_ = INT_MAX;
            columnX_ = x;
        }
        if (y < topY_) topY_ = y;
    }
    void Flush();

private:
    DrawColumn draw_;
    int baseY_;
    int columnX_ = INT_MAX;
    int topY_ = INT_MAX;
};

} // namespace k2200
