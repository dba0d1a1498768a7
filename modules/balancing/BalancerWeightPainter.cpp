/*
 * Draws a rotor and its balancing weights into a borrowed device context. A complete picture
 * starts with Setup, which clears what the previous picture recorded, measures the font and
 * derives the radii that the later steps use. The reference mark comes next where there is one,
 * because angle labels and position numbers are laid out around the rectangles already taken.
 * Without an attached context the steps draw nothing, yet the angles of the weights are still
 * recorded.
 */
#include "modules/balancing/BalancerWeightPainter.h"

#include <cmath>
#include <filesystem>

#include "core/records/MeasHeader.h"
#include "core/texts/BalancerSection.h"
#include "core/units/Phasor.h"
#include "platform/gui/Dc.h"
#include "settings/paths/AppPaths.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

constexpr double kPictureScale = 100.0;
constexpr plat::Color kArcColour = plat::RGB(255, 0, 0);


} // namespace

BalancerWeightPainter::BalancerWeightPainter(std::string pictures) : pictures_(std::move(pictures)) {
    if (pictures_.empty()) pictures_ = (std::filesystem::path(AppPaths::BmpDir()) / "balancer").string();
}

BalancerWeightPainter::~BalancerWeightPainter() { Detach(); }

// Has to come before Setup, which selects and measures the font only when there is a context.
// Otherwise lineHeight_ and fontHeight_ stay at zero or at the values of an earlier context.
void BalancerWeightPainter::Attach(plat::Dc* dc) { dc_ = borrowed_.Attach(dc); }

// dc_ is cleared together with the loan, so a drawing step called afterwards returns at its null
// test instead of using a context that is no longer lent.
void BalancerWeightPainter::Detach() {
    borrowed_.Detach();
    dc_ = nullptr;
}

void BalancerWeightPainter::Setup(const plat::Rect& rect, int kind, bool flag) {
    rect_ = rect;
    kind_ = kind;
    flag_ = flag;
    labels_.clear();
    weightAngles_.clear();
    referenceRect_ = {};
    arcLabelMoves_ = 0;
    componentMarks_ = 0;
    const GuiResources& g = GuiResources::Global();
    if (dc_) {
        dc_->FillRect(rect, g.brBackground);
        dc_->SelectFont(g.fontText);
        dc_->SelectPen(g.penGrid);
        dc_->SelectBrush(g.brBackground);
        dc_->SetTextColor(g.colTextNotSelected);
        dc_->SetBkColor(g.colBackground);
        dc_->SetBkMode(plat::BkMode::Opaque);
        // The metrics belong to the font selected above, so this has to follow SelectFont; the
        // margins and radii below depend on them.
        const plat::TextMetrics tm = dc_->GetTextMetrics();
        lineHeight_ = tm.height;
        fontHeight_ = utils::GetDcFontHeight(*dc_);
    }
    polar_ = PolarDiagram();
    polar_.outlineColour = g.colAxes;
    polar_.gridColour = g.colGrid;
    polar_.textBackground = g.colBackground;
    polar_.SetLayout(rect, kPictureScale, 0, lineHeight_, lineHeight_, 2 * fontHeight_, lineHeight_ + fontHeight_,
                     false);
    // Kind 2 runs counterclockwise whatever flag says. For kinds 0 and 1 flag swaps the direction:
    // kind 0 is clockwise without it and counterclockwise with it, kind 1 the reverse.
    if (kind == 2) {
        polar_.SetClockwise(false);
        polar_.SetRotation(90);
    } else {
        const bool clockwise = flag ? kind == 1 : kind == 0;
        polar_.SetClockwise(clockwise);
        polar_.SetRotation(clockwise ? -90 : 90);
    }
    outer_ = polar_.outerRadius;
    inner_ = outer_ / 10;
    marker_ = fontHeight_ / 2;
    // Pulled in by the half diagonal of a square with half side marker_, plus 2 pixels, to leave
    // room for the corners inside the outer circle. With fontHeight_ 16, marker_ is 8 and hypot
    // gives 11.3, rounded up to 12, so an outer radius of 200 leaves 186.
    weightRadius_ = outer_ - static_cast<int>(std::ceil(std::hypot(marker_, marker_))) - 2;
    labelRadius_ = outer_ + lineHeight_ / 2;
    ring_ = outer_ + lineHeight_;
    trial_.Load((std::filesystem::path(pictures_) / "mass-t.emf").string());
    weight_.Load((std::filesystem::path(pictures_) / "mass.emf").string());
}

void BalancerWeightPainter::DrawRotor() {
    if (!dc_) return;
    const plat::Color grid = GuiResources::Global().colGrid;
    utils::DrawCircle(*dc_, grid, 2.0, polar_.centre, outer_, false);
    utils::DrawCircle(*dc_, grid, 2.0, polar_.centre, inner_, false);
}

void BalancerWeightPainter::DrawReference(double angle) {
    if (!dc_) return;
    plat::Dc& dc = *dc_;
    polar_.DrawPointer(dc, outer_ + 1, 2 * marker_, angle, &referenceRect_);
    // The legend under the picture: a small triangle and what it means.
    const int y = rect_.bottom - lineHeight_ / 2, x = rect_.left + lineHeight_;
    // Half the triangle's size, at least 2 pixels so that it stays visible with a tiny font; a
    // height of 16 gives 5. Pixel y grows downwards, so the corner at y + h is the lower tip.
    const int h = std::max(2, fontHeight_ / 3);
    dc.FillPolygonAA({{double(x - h), double(y - h)}, {double(x + h), double(y - h)}, {double(x), double(y + h)}},
                     GuiResources::Global().colTextNotSelected);
    const std::string text = ": " + texts::Balancer.TrialPosition;
    const plat::Size s = utils::GetTextExtentDc(dc, text);
    const plat::Rect r{x + h + 1, y - s.cy / 2, x + h + 1 + s.cx, y - s.cy / 2 + s.cy};
    dc.DrawText(text, r, plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    // Recorded as a label so that UsedRects also keeps later texts off the legend.
    labels_.push_back({text, r});
}

void BalancerWeightPainter::DrawComponents(int count) {
    DrawRotor();
    // The circles appear for any count, the ticks only for 1 to kMaxComponentMarks.
    if (!dc_ || count > kMaxComponentMarks || count <= 0) return;
    const plat::Color grid = GuiResources::Global().colGrid;
    for (int i = 0; i < count; ++i) {
        // 360.0 keeps the division in floating point: 7 components are 51.43 degrees apart, not
        // 51.
        const double a = 360.0 * i / count;
        utils::DrawLine(*dc_, grid, 255, 2.0, polar_.ToPixelDegrees(outer_ - marker_, a),
                        polar_.ToPixelDegrees(outer_ + marker_ / 2, a));
        utils::DrawLine(*dc_, grid, 255, 2.0, polar_.ToPixelDegrees(inner_, a),
                        polar_.ToPixelDegrees(inner_ + marker_, a));
        ++componentMarks_;
    }
}

std::vector<plat::Rect> BalancerWeightPainter::UsedRects() const {
    // This first entry is an empty rectangle when no reference was drawn since Setup, as with
    // sliding blocks.
    std::vector<plat::Rect> used{referenceRect_};
    for (const auto& l : labels_) used.push_back(l.rect);
    return used;
}

void BalancerWeightPainter::DrawAngleLabels() {
    if (!dc_) return;
    for (auto& l : polar_.DrawAngleLabels(*dc_, labelRadius_, 30, UsedRects())) labels_.push_back(std::move(l));
}

void BalancerWeightPainter::DrawDirectionMark() {
    if (!dc_) return;
    polar_.DrawRotationRing(*dc_, ring_, kind_);
}

void BalancerWeightPainter::DrawWeight(double angle) {
    // A correction not computed has no angle: no weight to place.
    if (!std::isfinite(angle) || is_invalid_value(angle)) return;
    const double a = wrap_phase_degrees(angle);
    // Recorded ahead of the tests for a context and a picture, so WeightAngles reports the
    // position even when nothing can be drawn.
    weightAngles_.push_back(a);
    // A missing picture draws no weight.
    if (!dc_ || weight_.IsNull()) return;
    polar_.DrawSymbol(*dc_, weightRadius_, a, &weight_, marker_);
}

void BalancerWeightPainter::DrawSingleWeight(const plat::Rect& rect, double angle, int kind, bool flag,
                                             double reference, bool withArc) {
    Setup(rect, kind, flag);
    DrawReference(reference);
    DrawRotor();
    DrawAngleLabels();
    DrawDirectionMark();
    DrawWeight(angle);
    // An empty list means that DrawWeight refused the angle. Setup emptied it, so back() can only
    // be the weight of this call.
    if (!withArc || !dc_ || weightAngles_.empty()) return;
    const double a = weightAngles_.back();
    dc_->Save();
    dc_->SelectPen(plat::SolidPen(kArcColour, 2));
    polar_.DrawArc(*dc_, outer_, 0.0, a);
    dc_->Restore();
    // The label sits at half the angle; while it covers the reference mark it
    // moves away from the weight, a few steps at most.
    const std::string& text = texts::Balancer.ArcShortcut;
    // A weight at 40 starts its label at 20 and tries 15, 10 and so on; ten moves end at -30. For
    // a weight at -40 the steps go up from -20. After the last move the label is drawn even if it
    // still overlaps.
    double at = a / 2;
    plat::Rect box = polar_.GetTextRectInside(*dc_, outer_, at, text);
    while (!box.Intersect(referenceRect_).IsEmpty() && arcLabelMoves_ < kArcLabelMoves) {
        at += a > 0 ? -kArcLabelStep : kArcLabelStep;
        box = polar_.GetTextRectInside(*dc_, outer_, at, text);
        ++arcLabelMoves_;
    }
    arcLabelAngle_ = at;
    dc_->DrawText(text, box, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    labels_.push_back({text, box});
}

void BalancerWeightPainter::DrawTwoWeights(const plat::Rect& rect, double angle1, double angle2, int kind, bool flag,
                                           double reference) {
    Setup(rect, kind, flag);
    DrawReference(reference);
    DrawRotor();
    DrawAngleLabels();
    DrawDirectionMark();
    // An angle that was not computed leaves out just its own weight; the other one is still drawn.
    DrawWeight(angle1);
    DrawWeight(angle2);
}

void BalancerWeightPainter::DrawSlidingBlocks(const plat::Rect& rect, const std::vector<double>& angles, int kind,
                                              bool flag) {
    Setup(rect, kind, flag);
    DrawRotor();
    DrawAngleLabels();
    DrawDirectionMark();
    for (double a : angles) DrawWeight(a);
}

void BalancerWeightPainter::DrawComponentWeights(const plat::Rect& rect, int count, int component1, int component2,
                                                 int kind, bool flag, double reference) {
    Setup(rect, kind, flag);
    DrawReference(reference);
    DrawComponents(count);
    // Position numbers take the place of the angle labels and share the limit of the ticks. count
    // / 20 + 1 is integer arithmetic: 1 up to 19 components, 2 from 20 and 4 at 60.
    if (dc_ && count > 0 && count <= kMaxComponentMarks) {
        polar_.SetPositionCount(count);
        for (auto& l : polar_.DrawPositionNumbers(*dc_, labelRadius_, count / 20 + 1, UsedRects()))
            labels_.push_back(std::move(l));
    }
    DrawDirectionMark();
    // Components are numbered from 1, and number 1 sits at 0 degrees: of 12 components, number 4
    // is at 90. Counts above kMaxComponentMarks still get their weights, while a count of zero
    // must not reach the division.
    if (count > 0) {
        DrawWeight(360.0 * (component1 - 1) / count);
        DrawWeight(360.0 * (component2 - 1) / count);
    }
}

} // namespace k2200
