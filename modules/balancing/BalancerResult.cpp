#include "modules/balancing/BalancerResult.h"

#include <algorithm>
#include <cmath>

#include "core/balancer/BalancerSplit.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CommonSection.h"
#include "core/text/UnitCaption.h"
#include "core/units/Unit.h"
#include "modules/balancing/BalancerPolar.h"
#include "modules/balancing/BalancerWeightPainter.h"
#include "platform/gui/Dc.h"
#include "ui/text/TextExtent.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

using texts::Balancer;
using texts::Common;

constexpr unsigned kLineFlags = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX;

} // namespace

double TrialReferenceAngle(const ProjectBalancer& project, int plane) {
    const double angle = project.GetTrialMassAngle(plane);
    return std::isfinite(angle) && !is_invalid_value(angle) ? angle : 0.0;
}

// ---- window ----

BalancerResult::BalancerResult(const std::string& pictures)
    : painter_(std::make_unique<BalancerWeightPainter>(pictures)) {}

BalancerResult::~BalancerResult() {
    // The painter lets go of the bitmap's context before the bitmap goes.
    painter_.reset();
}

bool BalancerResult::CreateChild(plat::Window* parent, const plat::Rect& rect, int id) {
    return Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, id);
}

plat::Dc* BalancerResult::Begin() {
    plat::Dc* dc = MemDc();
    if (dc) painter_->Attach(dc);
    return dc;
}

void BalancerResult::End() {
    painter_->Detach();
    Invalidate();
}

void BalancerResult::DrawSingleWeight(double angle, int kind, bool flag, double reference, bool withArc) {
    if (!Begin()) return;
    painter_->DrawSingleWeight(GetClientRect(), angle, kind, flag, reference, withArc);
    End();
}

void BalancerResult::DrawTwoWeights(double angle1, double angle2, int kind, bool flag, double reference) {
    if (!Begin()) return;
    painter_->DrawTwoWeights(GetClientRect(), angle1, angle2, kind, flag, reference);
    End();
}

void BalancerResult::DrawSlidingBlocks(const std::vector<double>& angles, int kind, bool flag) {
    if (!Begin()) return;
    painter_->DrawSlidingBlocks(GetClientRect(), angles, kind, flag);
    End();
}

void BalancerResult::DrawComponentWeights(int count, int component1, int component2, int kind, bool flag,
                                          double reference) {
    if (!Begin()) return;
    painter_->DrawComponentWeights(GetClientRect(), count, component1, component2, kind, flag, reference);
    End();
}

// ---- result page ----

BalancerResultPainter::BalancerResultPainter(const std::string& pictures)
    : borrowed_(std::make_unique<BorrowedDc>()), weight_(std::make_unique<BalancerWeightPainter>(pictures)) {}

BalancerResultPainter::~BalancerResultPainter() { Detach(); }

void BalancerResultPainter::Attach(plat::Dc* dc) { dc_ = borrowed_->Attach(dc); }

void BalancerResultPainter::Detach() {
    weight_->Detach();
    borrowed_->Detach();
    dc_ = nullptr;
}

void BalancerResultPainter::Draw(const plat::Rect& rect, const ProjectBalancer& project) {
    panels_.clear();
    if (!dc_) return;
    plat::Dc& dc = *dc_;
    const GuiResources& g = GuiResources::Global();
    project_ = &project;
    dc.FillRect(rect, g.brBackground);
    dc.SelectFont(g.fontText);
    int widest = 0;
    for (const std::string& t :
         {Balancer.Ampl, Balancer.Phase, Balancer.Speed, Balancer.DFA + "8888", Balancer.DFP + "8888",
          Common.Mass + " 8", Balancer.Angle + " 8", Balancer.Component + " 8", Balancer.Effect,
          Balancer.InitUnbalance, Balancer.ResUnbalance, Balancer.ResQuality, Balancer.InitQuality})
        widest = std::max(widest, utils::GetTextExtentDc(dc, t).cx);
    labelWidth_ = widest + utils::GetTextExtentDc(dc, ":").cx;
    dc.SelectFont(g.fontTextBold);
    valueWidth_ = utils::GetTextExtentDc(dc, kValueSample).cx;
    lineHeight_ = utils::GetDcFontHeight(dc);
    const BalancerSettings& s = project.GetSettings();
    massUnitText_ = format("[%s]", format_unit(&s.massUnit).c_str());
    angleUnitText_ = "[\u00b0]";
    switch (project.PlaneCount()) {
    case 1: DrawPlane(rect, 0); break;
    case 2: {
        const int mid = rect.left + rect.Width() / 2;
        DrawPlane({rect.left, rect.top, mid, rect.bottom}, 0);
        DrawPlane({mid, rect.top, rect.right, rect.bottom}, 1);
        break;
    }
    default: break;
    }
}

void BalancerResultPainter::DrawRow(const plat::Rect& panel, int bottomLines, const std::string& label,
                                    const std::string& value, const std::string& unit, Panel& out) {
    plat::Dc& dc = *dc_;
    const GuiResources& g = GuiResources::Global();
    const int bottom = panel.bottom - bottomLines * lineHeight_;
    const int top = bottom - lineHeight_;
    const int x0 = panel.left + kGap, x1 = x0 + labelWidth_, x2 = x1 + valueWidth_;
    dc.SetTextColor(g.colTextNotSelected);
    dc.SelectFont(g.fontText);
    dc.DrawText(label, plat::Rect{x0, top, x1, bottom}, kLineFlags | plat::DT_LEFT);
    dc.SelectFont(g.fontTextBold);
    dc.SetTextColor(g.colTextSelected);
    dc.DrawText(value, plat::Rect{x1, top, x2, bottom}, kLineFlags | plat::DT_RIGHT);
    dc.SelectFont(g.fontNormal);
    dc.SetTextColor(g.colTextNotSelected);
    dc.DrawText(unit, plat::Rect{x2 + kGap, top, panel.right, bottom}, kLineFlags | plat::DT_LEFT);
    out.rows.insert(out.rows.begin(), Row{label, value, unit, {x0, top, panel.right, bottom}});
}

void BalancerResultPainter::DrawPlane(const plat::Rect& rect, int plane) {
    if (!dc_ || !project_) return;
    plat::Dc& dc = *dc_;
    const GuiResources& g = GuiResources::Global();
    const ProjectBalancer& project = *project_;
    Panel panel;
    panel.rect = rect;
    panel.title = format("%s %d", Balancer.Plane.c_str(), plane + 1);
    dc.Save();
    dc.SelectFont(g.fontLargeBold);
    dc.SetTextColor(g.colTextSelected);
    const int titleHeight = utils::GetDcFontHeight(dc);
    panel.titleRect = {rect.left, rect.top + kGap, rect.right, rect.top + kGap + titleHeight};
    dc.DrawText(panel.title, panel.titleRect, kLineFlags | plat::DT_CENTER);
    panel.pictureRect = {rect.left, panel.titleRect.bottom, rect.right, rect.bottom - 5 * lineHeight_};

    BalancerSplit split;
    project.GetTotalCorrection(plane, split);
    const unsigned count = project.GetPositionCount(plane);
    const int kind = project.GetRotationView(plane);
    const bool flag = project.GetSettings().angleAgainstRotation;
    const double reference = TrialReferenceAngle(project, plane);
    auto mass = [](double m) { return ui::GraphValueToTextTrimmed(m, false); };
    panel.components = count >= 3;
    if (!panel.components) {
        DrawRow(rect, 3, Common.Mass + ":", mass(split.amount), massUnitText_, panel);
        DrawRow(rect, 4, Balancer.Angle + ":", ui::PhaseToText(split.angle), angleUnitText_, panel);
    } else {
        auto number = [](uint32_t n) { return n > 0 ? format("%u", n) : std::string("-"); };
        DrawRow(rect, 0, Balancer.Component + " 2:", number(split.positionB), std::string(), panel);
        DrawRow(rect, 1, Common.Mass + " 2:", mass(split.mass2), massUnitText_, panel);
        DrawRow(rect, 2, Balancer.Component + " 1:", number(split.positionA), std::string(), panel);
        DrawRow(rect, 3, Common.Mass + " 1:", mass(split.mass1), massUnitText_, panel);
    }
    dc.Restore();

    if (panel.pictureRect.Height() > 0 && panel.pictureRect.Width() > 0) {
        weight_->Attach(&dc);
        if (!panel.components) {
            weight_->DrawSingleWeight(panel.pictureRect, split.angle, kind, flag, reference, false);
        } else {
            weight_->DrawComponentWeights(panel.pictureRect, static_cast<int>(count),
                                          static_cast<int>(split.positionA), static_cast<int>(split.positionB), kind,
                                          flag, reference);
        }
        weight_->Detach();
    }
    panels_.push_back(std::move(panel));
}

} // namespace k2200
