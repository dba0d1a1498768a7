// The pie chart.
#include "graphs/kinds/PieChart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/scales/Transform.h"

namespace k2200 {

namespace {
constexpr double kTop = std::numbers::pi / 2;
constexpr double kFullTurn = kTop + 2 * std::numbers::pi;
// The wedge's rays end this far out, well beyond any square.
constexpr double kRayLength = 10000.0;
} // namespace

void PieChart::SetArea(const plat::Rect& r) {
    centre_ = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    square_ = {centre_.x - side / 2, centre_.y - side / 2, centre_.x - side / 2 + side, centre_.y - side / 2 + side};
}

void PieChart::SetValues(const std::vector<double>& values) {
    angles_.clear();
    double sum = 0;
    for (double v : values) sum += v;
    if (sum == 0 || !std::isfinite(sum)) return;
    for (double v : values) angles_.push_back(v * 2 * std::numbers::pi / sum);
}

std::vector<PieChart::Slice> PieChart::DrawnSlices() const {
    std::vector<Slice> out;
    double a = kTop;
    for (size_t i = 0; i < angles_.size(); ++i) {
        if (!(angles_[i] >= kSkipAngle)) continue;
        if (a >= kFullTurn) break;
        out.push_back({int(i), a});
        a += angles_[i];
    }
    return out;
}

void PieChart::Draw(plat::Dc& dc, const plat::Brush& background, plat::Color outline) const {
    const plat::Pen savedPen = dc.GetPen();
    const plat::Brush savedBrush = dc.GetBrush();
    const plat::ArcDirection savedDirection = dc.GetArcDirection();
    dc.SetArcDirection(plat::ArcDirection::CounterClockwise);
    dc.SelectBrush(background);
    dc.SelectPen(plat::SolidPen(outline));
    dc.Ellipse(square_);
    const auto ray = [&](double angle) {
        return plat::Point{round_clamped(centre_.x + kRayLength * std::cos(angle)),
                           round_clamped(centre_.y - kRayLength * std::sin(angle))};
    };
    // Every slice runs to the top; the next one covers all but its own part.
    for (const Slice& s : DrawnSlices()) {
        if (size_t(s.index) < brushes_.size() && brushes_[size_t(s.index)])
            dc.SelectBrush(*brushes_[size_t(s.index)]);
        // From the top round to the top is the whole circle (equal rays
        // would give an empty wedge).
        if (s.start <= kTop)
            dc.Ellipse(square_);
        else
            dc.Pie(square_, ray(s.start), ray(kFullTurn));
    }
    dc.SetArcDirection(savedDirection);
    dc.SelectPen(savedPen);
    dc.SelectBrush(savedBrush);
}

} // namespace k2200
