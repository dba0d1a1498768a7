#include "graphs/plot/LineReducers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace k2200 {

namespace {

plat::PointF pixel_centre(int x, int y) { return {x + 0.5, y + 0.5}; }

// How far, averaged over its column, the round join at the end of a vertical
// one-pixel line inks past the end point: half a disc of diameter one.
constexpr double kJoinReach = 3.14159265358979323846 / 8;

// Draws a reduced line. Stroking a dense trace costs far more than the pixels
// it changes. A column whose points run two pixels or more, entered from the
// column before and left to the column after by lines that cross its edges
// within the run, is inked by the stroke over its whole width from one end of
// the run to the other, plus the round join's reach: it is filled as one span
// (all spans in one fill). A line that leaves the run (a jump, a steep edge)
// inks part of the column's width only, so such columns, sparse stretches and
// gaps are stroked as before, each stretch from the neighbouring span's point
// so that the line joining them is drawn. A pen whose stroke is not a plain
// opaque one-pixel line, or XOR (span and stroke would flip their overlap
// back), strokes the whole line.
class TraceDrawer {
public:
    TraceDrawer(plat::Dc& dc, const plat::AaPen& pen) : dc_(&dc), pen_(&pen) {}

    void operator()(const std::vector<plat::PointF>& pts) {
        if (!Plain() || !FindSpans(pts)) {
            dc_->PolylineAA(pts, *pen_);
            return;
        }
        dc_->FillRectsAA(spans_, pen_->color);
        const size_t n = columns_.size();
        for (size_t c = 0; c < n;) {
            if (columns_[c].span) {
                ++c;
                continue;
            }
            size_t d = c;
            while (d < n && !columns_[d].span) ++d;
            const size_t from = c > 0 ? columns_[c].begin - 1 : 0;
            const size_t to = d < n ? columns_[d].begin + 1 : pts.size();
            stretch_.assign(pts.begin() + static_cast<std::ptrdiff_t>(from),
                            pts.begin() + static_cast<std::ptrdiff_t>(to));
            dc_->PolylineAA(stretch_, *pen_);
            c = d;
        }
    }

private:
    struct Column {
        int x;
        size_t begin, end; // its points [begin, end)
        double lo, hi;
        bool span;
    };

    bool Plain() const {
        const plat::AaPen& p = *pen_;
        return p.width == 1.0 && p.alpha == 255 && !p.dotted && !(p.dash > 0) && p.join == plat::LineJoin::Round &&
               dc_->GetDrawMode() == plat::DrawMode::Copy;
    }

    // Groups the points by pixel column and collects the spans; false when
    // there are none.
    bool FindSpans(const std::vector<plat::PointF>& pts) {
        columns_.clear();
        spans_.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const int x = static_cast<int>(std::floor(pts[i].x));
            const double y = pts[i].y;
            if (!columns_.empty() && columns_.back().x == x) {
                Column& c = columns_.back();
                c.end = i + 1;
                c.lo = std::min(c.lo, y);
                c.hi = std::max(c.hi, y);
            } else {
                columns_.push_back({x, i, i + 1, y, y, false});
            }
        }
        for (size_t k = 1; k + 1 < columns_.size(); ++k) {
            Column& c = columns_[k];
            const Column& before = columns_[k - 1];
            const Column& after = columns_[k + 1];
            if (c.hi - c.lo < 2 || before.x != c.x - 1 || after.x != c.x + 1) continue;
            // Where the lines to the neighbours cross the column's edges.
            const double in = (pts[before.end - 1].y + pts[c.begin].y) / 2;
            const double out = (pts[c.end - 1].y + pts[after.begin].y) / 2;
            if (std::min(in, out) < c.lo || std::max(in, out) > c.hi) continue;
            c.span = true;
            spans_.push_back({static_cast<double>(c.x), c.lo - kJoinReach, 1.0, c.hi - c.lo + 2 * kJoinReach});
        }
        return !spans_.empty();
    }

    plat::Dc* dc_;
    const plat::AaPen* pen_;
    std::vector<Column> columns_;
    std::vector<plat::RectF> spans_;
    std::vector<plat::PointF> stretch_;
};

} // namespace

PolylineReducer::PolylineReducer(plat::Dc& dc, const plat::AaPen& pen) : PolylineReducer(TraceDrawer(dc, pen)) {}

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
