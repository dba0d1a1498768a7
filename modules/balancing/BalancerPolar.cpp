#include "modules/balancing/BalancerPolar.h"

#include <algorithm>
#include <cmath>

#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"
#include "core/text/Format.h"
#include "core/texts/BalancerSection.h"
#include "modules/balancing/BalancerJob.h"
#include "platform/gui/Dc.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

constexpr int kFrameMargin = 6;
constexpr int kInnerMargin = 5;
constexpr int kTitleGap = 5;
constexpr int kPointRadius = 4;

// The diagram in the colours of the screen scheme.
void use_scheme_colours(PolarDiagram& polar) {
    const GuiResources& g = GuiResources::Global();
    polar.outlineColour = g.colAxes;
    polar.gridColour = g.colGrid;
    polar.textBackground = g.colBackground;
}

// Finite and not the missing-value mark.
bool drawable(double x) { return std::isfinite(x) && !is_invalid_value(x); }

} // namespace

double RoundBalancerScale(double x) { return RoundUpToSteps(x, kBalancerScaleSteps, kBalancerScaleStepCount); }

// ---- borrowed context ----

plat::Dc* BorrowedDc::Attach(plat::Dc* dc) {
    Detach();
    dc_ = dc;
    if (dc_) {
        dc_->Save();
        dc_->SetBkMode(plat::BkMode::Transparent);
    }
    return dc_;
}

void BorrowedDc::Detach() {
    if (!dc_) return;
    dc_->Restore();
    dc_ = nullptr;
}

// ---- painter ----

BalancerPolarPainter::BalancerPolarPainter(const BalancerPolarData* data, const ProjectBalancer* project)
    : data_(data), project_(project) {}

BalancerPolarPainter::~BalancerPolarPainter() { Detach(); }

void BalancerPolarPainter::Attach(plat::Dc* dc) { dc_ = borrowed_.Attach(dc); }

void BalancerPolarPainter::Detach() {
    borrowed_.Detach();
    dc_ = nullptr;
}

bool BalancerPolarPainter::Begin(const plat::Rect& rect) {
    diagrams_.clear();
    if (!dc_) return false;
    dc_->FillRect(rect, GuiResources::Global().brBackground);
    scale_ = data_ ? RoundBalancerScale(data_->GetMaxModulus()) : 0.0;
    return true;
}

void BalancerPolarPainter::DrawAll(const plat::Rect& rect) {
    if (!Begin(rect) || !data_) return;
    const int n = static_cast<int>(data_->PlaneCount());
    if (n == 0) return;
    const int w = rect.Width() / n;
    for (int i = 0; i < n; ++i) DrawPlane(i, {i * w, rect.top, i * w + w, rect.bottom}, n > 1);
}

void BalancerPolarPainter::DrawOne(int point, const plat::Rect& rect) {
    if (!Begin(rect)) return;
    DrawPlane(point, rect, false);
}

void BalancerPolarPainter::DrawPlane(int point, const plat::Rect& rect, bool withTitle) {
    if (!dc_ || !data_) return;
    plat::Dc& dc = *dc_;
    const GuiResources& g = GuiResources::Global();
    Diagram d;
    d.rect = rect;
    plat::Rect usable_rect = rect;
    dc.Save();
    dc.SetTextColor(g.colTextNotSelected);
    if (withTitle) {
        dc.SelectFont(g.fontNormalBold);
        d.title = format("%s %c", texts::Balancer.Point.c_str(), char('A' + point));
        const int h = utils::GetDcFontHeight(dc);
        const plat::Rect band{rect.left, rect.top + kTitleGap, rect.right, rect.top + kTitleGap + h};
        dc.DrawText(d.title, band, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        usable_rect.top = band.bottom + kTitleGap;
    }
    const int32_t detection = static_cast<int32_t>(data_->detection);
    d.caption = ui::AxisUnitToText(&data_->unit, &detection, nullptr, false, false, false, std::string());
    dc.SelectFont(g.fontSmall);
    const int h = utils::GetDcFontHeight(dc);
    PolarDiagram& polar = d.polar;
    use_scheme_colours(polar);
    polar.SetLayout(usable_rect, scale_, kFrameMargin, kInnerMargin, kInnerMargin, h * 3 / 2 + kInnerMargin,
                    kInnerMargin, true);
    polar.DrawGrid(dc);
    polar.DrawTitle(dc, d.caption);
    polar.DrawAngleScale(dc);
    polar.DrawRingValues(dc);

    const unsigned planes = project_ ? std::max(1u, project_->PlaneCount()) : 1u;
    const int P = static_cast<int>(planes);
    static const std::vector<BalancerPoint> none;
    const std::vector<BalancerPoint>& points =
        point >= 0 && point < static_cast<int>(data_->PlaneCount()) ? data_->planes[point] : none;
    const plat::Color data_colour = g.colGraphSelected;
    dc.SetTextColor(data_colour);
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_BOTTOM);
    plat::Point initial{}, previous{};
    for (int k = 0; k < static_cast<int>(points.size()); ++k) {
        const plat::Point p = polar.ComplexToPixel({points[k].x, points[k].y});
        Run run{std::string(), p, p};
        if (k == 0) {
            initial = p;
            run.label = "IR";
        } else {
            run.from = k <= P + 1 ? initial : previous;
            utils::DrawLine(dc, data_colour, 255, 1.0, run.from, p);
            if (k <= P) {
                const int plane = project_ ? project_->GetPlaneIndex(k) : k - 1;
                run.label = P == 1 ? std::string("TR") : format("TR%d", plane + 1);
            } else {
                run.label = format("CR%d", k - P);
            }
        }
        utils::DrawCircle(dc, data_colour, 1.0, p, kPointRadius, false);
        dc.TextOut(p.x - kPointRadius, p.y - kPointRadius, run.label);
        previous = p;
        d.runs.push_back(std::move(run));
    }
    dc.Restore();
    diagrams_.push_back(std::move(d));
}

// ---- live graph ----

double BalancerPolarGraph::GetMaxAmplitude() const {
    double m = drawable(amplitude_) && amplitude_ > 0 ? amplitude_ : 0.0;
    if (history_) m = std::max(m, history_->MaxAmplitude());
    return m;
}

std::string BalancerPolarGraph::Caption() const {
    return ui::NumberToText(scale_, 3, true, false, false, false) + " " + unitText_;
}

void BalancerPolarGraph::Draw(plat::Dc& dc) {
    if (clientRect.Width() <= 0 || clientRect.Height() <= 0) return;
    dc.FillRect(clientRect, GuiResources::Global().brBackground);
    use_scheme_colours(polar_);
    polar_.DrawFrame(dc, clientRect, scale_, Caption(), InstrumentGlobals::Global().IsPhaseRange360());
    if (!(scale_ > 0)) return;
    if (history_) polar_.DrawHistoryPoints(dc, history_->Amplitudes(), history_->Phases());
    if (!drawable(amplitude_) || !drawable(phase_)) return;
    const plat::Point tip = polar_.ToPixelDegrees(amplitude_ * polar_.pixelsPerUnit, phase_);
    utils::DrawArrowLine(dc, polar_.markerColour, 2.0, polar_.centre, tip, 4.0, 0.0);
}

} // namespace k2200
