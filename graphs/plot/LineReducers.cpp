#include "graphs/plot/LineReducers.h"

#include <utility>

namespace k2200 {

namespace {

plat::PointF pixel_centre(int x, int y) { return {x + 0.5, y + 0.5}; }

} // namespace

PolylineReducer::PolylineReducer(plat::Dc& dc, const plat::AaPen& pen)
    : PolylineReducer([&dc, &pen](const std::vector<plat::PointF>& pts) { dc.PolylineAA(pts, pen); }) {}

PolylineReducer::PolylineReducer(DrawPolyline draw) : draw_(std::move(draw)) {}

void PolylineReducer::Append(int x, int y) {
    const plat::PointF p = pixel_centre(x, y);
    if (!points_.empty() && points_.back().x == p.x && points_.back().y == p.y) return;
    points_.push_back(p);
}

void PolylineReducer::AppendRun() {
    Append(firstX_, firstY_);
    if (maxLast_) {
        Append(minX_, minY_);
        Append(maxX_, maxY_);
    } else {
        Append(maxX_, maxY_);
        Append(minX_, minY_);
    }
    Append(lastX_, lastY_);
}

void PolylineReducer::StartRun(int x, int y) {
    if (started_) {
        AppendRun();
    } else {
        Append(x, y);
        started_ = true;
    }
    firstX_ = minX_ = maxX_ = lastX_ = x;
    firstY_ = minY_ = maxY_ = lastY_ = y;
    maxLast_ = true;
}

void PolylineReducer::Flush() {
    if (!started_) return;
    AppendRun();
    if (points_.size() >= 2) draw_(points_);
    points_.clear(); // keeps its capacity for the next line
    lastX_ = lastY_ = firstX_ = firstY_ = INT_MAX;
    minX_ = maxX_ = minY_ = maxY_ = INT_MAX;
    started_ = false;
}

VerticalLineMerger::VerticalLineMerger(plat::Dc& dc, const plat::AaPen& pen, int baseY)
    : VerticalLineMerger(
          [&dc, &pen](int x, int base, int top) { dc.LineAA(x + 0.5, base + 0.5, x + 0.5, top + 0.5, pen); },
          baseY) {}

VerticalLineMerger::VerticalLineMerger(DrawColumn draw, int baseY) : draw_(std::move(draw)), baseY_(baseY) {}

void VerticalLineMerger::Flush() {
    if (columnX_ != INT_MAX) draw_(columnX_, baseY_, topY_);
    columnX_ = topY_ = INT_MAX;
}

} // namespace k2200
