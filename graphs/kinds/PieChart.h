#pragma once
// Shares of a whole as slices of a circle, the first from the top running
// counter-clockwise; slices under 1.5 degrees are left out and the last slice
// drawn keeps what remains.
#include <vector>

#include "platform/gui/Dc.h"

namespace k2200 {

class PieChart {
public:
    // Slices narrower than this (radians) are not drawn.
    static constexpr double kSkipAngle = 0.0261799;

    // The drawing square: the smaller side of r, centred on r.
    void SetArea(const plat::Rect& r);
    // Angles proportional to the values; none when they sum to 0.
    void SetValues(const std::vector<double>& values);
    // Not owned; slice i takes brush i when there is one.
    void SetBrushes(const std::vector<const plat::Brush*>& brushes) { brushes_ = brushes; }
    // The outline in outline, then the slices.
    void Draw(plat::Dc& dc, const plat::Brush& background, plat::Color outline) const;

    const std::vector<double>& Angles() const { return angles_; }
    const plat::Rect& Square() const { return square_; }
    plat::Point Centre() const { return centre_; }
    // The start angle (radians, counter-clockwise from the right) of each
    // drawn slice in order, with the index of its value.
    struct Slice {
        int index;
        double start;
    };
    std::vector<Slice> DrawnSlices() const;

private:
    plat::Rect square_{};
    plat::Point centre_{};
    std::vector<double> angles_;
    std::vector<const plat::Brush*> brushes_;
};

} // namespace k2200
