/*
 * Keeps a marker's geometry in step with its ring, angle and label, and draws it from the stored
 * results. Set and Layout always end in Recompute, SetAngle only when the angle differs; Draw and
 * DrawArcTo just read what it stored. A change of the global text font therefore needs another Set
 * or Layout before the circle fits again.
 */
#include "ui/widgets/AngleMarker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gui/Dc.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace {

// The look colour of the angle arcs.
constexpr int kMarkerArcLook = 21;

// Sine goes to x and cosine is subtracted from y because angle 0 points up and screen y grows
// downwards: 90 degrees at distance 50 gives (cx + 50, cy).
plat::Point marker_on_ray(int cx, int cy, double s, double c, double d) {
    return {cx + static_cast<int>(d * s), cy - static_cast<int>(d * c)};
}

} // namespace

void AngleMarker::Init() { *this = AngleMarker(); }

// The pen is kept as a pointer, so it must outlive its use in Draw; null leaves the context's own
// pen for the circle.
void AngleMarker::Set(float angle, const std::string& label, plat::Color colour, const plat::Pen* pen) {
    angle_ = angle;
    label_ = label;
    colour_ = colour;
    pen_ = pen;
    Layout(radius_, centreX_, centreY_);
}

void AngleMarker::Layout(int radius, int centreX, int centreY) {
    radius_ = radius;
    centreX_ = centreX;
    centreY_ = centreY;
    Recompute();
}

void AngleMarker::SetAngle(float angle) {
    if (angle == angle_) return;
    angle_ = angle;
    Recompute();
}

void AngleMarker::Recompute() {
    const plat::Size text = utils::GetTextExtentFont(GuiResources::Global().fontText, label_);
    // The larger side makes the label's box square. With radius 100 and a 20 by 12 text, size is
    // 22 and d is 88, so the circle ends 1 pixel inside the ring; the inner and tick points lie at
    // 78 and 73.
    const int size = std::max(text.cx, text.cy) + 2;
    const double a = angle_ * std::numbers::pi / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    const double d = radius_ - (size / 2 + 1);
    labelCentre_ = marker_on_ray(centreX_, centreY_, s, c, d);
    innerPoint_ = marker_on_ray(centreX_, centreY_, s, c, d - 10);
    tickPoint_ = marker_on_ray(centreX_, centreY_, s, c, d - 15);
    labelRect_ = {labelCentre_.x - size / 2, labelCentre_.y - size / 2, labelCentre_.x - size / 2 + size,
                  labelCentre_.y - size / 2 + size};
}

void AngleMarker::Draw(plat::Dc& dc) const {
    dc.Save();
    dc.SetTextColor(colour_);
    dc.SelectFont(GuiResources::Global().fontText);
    dc.SetBkMode(plat::BkMode::Transparent);
    plat::Rect r = labelRect_;
    dc.DrawText(label_, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    if (pen_) dc.SelectPen(*pen_);
    dc.SelectBrush(plat::HollowBrush());
    dc.Ellipse(labelRect_);
    dc.Restore();
}

int AngleMarker::TurnDirection(float from, float to) {
    // From 350 to 10 the difference is -340, which gives 1; from 10 to 350 it is 340, which gives
    // -1.
    const float d = std::fmod(to, 360.0f) - std::fmod(from, 360.0f);
    return ((d > 0 && d < 180) || d <= -180) ? 1 : -1;
}

float AngleMarker::ArcLength(float from, float to) {
    // Closer than 5 degrees the arc would turn round: none at all.
    const float length = std::clamp(std::fabs(to - from) - 5.0f, 0.0f, 30.0f);
    return length * static_cast<float>(TurnDirection(from, to));
}

void AngleMarker::DrawArcTo(plat::Dc& dc, const AngleMarker& other) const {
    const int r = radius_ - labelRect_.Width() / 2;
    const float diff = other.angle_ - angle_;
    // The plain mean can fall on the far side: 350 and 10 give 180. Drawing a second arc 180
    // degrees on covers the near side too.
    const float mid = angle_ + diff / 2;
    const float length = ArcLength(angle_, other.angle_);
    const plat::Rect box{centreX_ - r, centreY_ - r, centreX_ + r, centreY_ + r};
    const plat::Color colour = GuiResources::Global().lookColor[kMarkerArcLook];
    for (const float centre : {mid, mid + 180.0f})
        utils::DrawArrowArc(dc, colour, 2.0, box, centre - length / 2 - 90.0f, length, 0.0, 6.0);
}
