#include "modules/balancing/BalancerMeasWnd.h"

#include <cfloat>
#include <cmath>

#include "core/balancer/BalancerMath.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/BalancerSection.h"
#include "core/time/FileTime.h"
#include "modules/balancing/BalancerJob.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GeometryFunctions.h"

namespace {

using k2200::texts::Balancer;

std::string balwnd_value_text(double x) { return k2200::balancer::present(x) ? ui::GraphValueToTextTrimmed(x, false) : "-"; }

// A cell's number; invalid when it holds none.
double balwnd_cell_value(Display3& cell) {
    const double x = cell.value.GetDouble();
    return x == DBL_MAX || !std::isfinite(x) ? k2200::invalid_value() : x;
}

} // namespace

BalancerMeasWnd::BalancerMeasWnd() = default;
BalancerMeasWnd::~BalancerMeasWnd() = default;

bool BalancerMeasWnd::Create(plat::Window* parent, k2200::BalancerJob& job, const plat::Rect& rect, int view) {
    job_ = &job;
    view_ = view;
    if (!plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE)) return false;
    BuildColumns();
    Refresh();
    return true;
}

void BalancerMeasWnd::BuildColumns() {
    columns_.clear();
    if (!job_) return;
    const k2200::BalancerSettings& s = job_->Project().GetSettings();
    const int blocks = s.correctionMethod == k2200::kCorrectionEqualWeights ? std::max(0, s.equalWeights) : 0;
    for (unsigned p = 0; p < job_->Project().PlaneCount(); ++p) {
        auto column = std::make_unique<BalancerPlaneColumn>();
        for (int j = 0; j < blocks; ++j) column->blocks.push_back(std::make_unique<Display3>());
        columns_.push_back(std::move(column));
    }
}

void BalancerMeasWnd::ApplySettings() {
    BuildColumns();
    Refresh();
}

void BalancerMeasWnd::Refresh() {
    if (!job_) return;
    job_->ChooseMeasuredPoint();
    if (view_ == 0) ShowRun();
    Invalidate();
}

void BalancerMeasWnd::ShowRun() {
    const k2200::ProjectBalancer& project = job_->Project();
    const k2200::BalancerSettings& s = project.GetSettings();
    const int run = job_->CurrentRun();
    const std::string angleUnit = ui::DegreeRotationMarkToText(s.angleAgainstRotation);
    for (int p = 0; p < ColumnCount(); ++p) {
        BalancerPlaneColumn& c = Column(p);
        double a = k2200::invalid_value(), ph = a, sp = a;
        project.GetReading(run, p, a, ph, sp);
        c.amplitude.SetAll(Balancer.Ampl + ":", balwnd_value_text(a), s.vibrationUnit.ToText());
        c.phase.SetAll(Balancer.Phase + ":", balwnd_value_text(ph), angleUnit);
        c.speed.SetAll(Balancer.Speed + ":", balwnd_value_text(sp), s.speedUnit.ToText());
        double dfa = k2200::invalid_value(), dfp = dfa;
        job_->GetDynamicFactor(p, dfa, dfp);
        c.dfa.SetAll(Balancer.DFA + ":", balwnd_value_text(dfa), std::string());
        c.dfp.SetAll(Balancer.DFP + ":", balwnd_value_text(dfp), angleUnit);
        const std::vector<double>& angles = job_->GetComponentAngles(p);
        for (size_t j = 0; j < c.blocks.size(); ++j)
            c.blocks[j]->SetAll(k2200::format("%s %d:", Balancer.SlidingBlock.c_str(), static_cast<int>(j + 1)),
                                j < angles.size() ? balwnd_value_text(angles[j]) : "-", angleUnit);
    }
    const int plane = project.GetPlaneIndex(run);
    trialTitle_.clear();
    trialHint_.clear();
    if (plane < 0) return;
    trialTitle_ = project.PlaneCount() > 1 ? k2200::format(Balancer.TrialWeightInPlane.c_str(), plane + 1)
                                           : Balancer.TrialWeight;
    double mass = k2200::invalid_value(), angle = mass, recommended = mass;
    job_->GetTrialWeight(plane, mass, angle);
    job_->GetRecommendedTrialMass(plane, recommended);
    trialHint_ = Balancer.RecommendedTrial + ": " + balwnd_value_text(recommended) + " " + s.massUnit.ToText();
    trialMass_.SetAll(Balancer.TrialWeight + ":", balwnd_value_text(mass), s.massUnit.ToText());
    const unsigned positions = project.GetPositionCount(plane);
    if (positions > 2)
        trialPosition_.SetAll(Balancer.Component + ":", std::string(), std::string());
    else
        trialPosition_.SetAll(Balancer.Angle + ":", balwnd_value_text(angle), angleUnit);
}

void BalancerMeasWnd::UpdateLive() {
    if (!job_) return;
    for (int p = 0; p < ColumnCount(); ++p) {
        double a = 0, ph = 0, sp = 0;
        uint32_t status = 0, done = 0, asked = 0;
        if (!job_->GetLiveReading(p, a, ph, sp, status, done, asked)) continue;
        Column(p).amplitude.SetValue(balwnd_value_text(a));
        Column(p).phase.SetValue(balwnd_value_text(ph));
        Column(p).speed.SetValue(balwnd_value_text(sp));
        if (k2200::balancer::present(a)) scale_ = std::max(scale_, a);
    }
}

void BalancerMeasWnd::UpdateScale() { scale_ = 0.0; }

bool BalancerMeasWnd::Next() {
    if (!job_) return false;
    if (view_ == 1) {
        if (!job_->NextRun()) return false;
        view_ = 0;
    } else if (job_->Project().HasComputedCorrection(job_->CurrentRun())) {
        view_ = 1;
    } else if (!job_->NextRun()) {
        return false;
    }
    Refresh();
    return true;
}

bool BalancerMeasWnd::Previous() {
    if (!job_) return false;
    if (view_ == 1) {
        view_ = 0;
    } else {
        if (!job_->PreviousRun()) return false;
        view_ = job_->Project().HasComputedCorrection(job_->CurrentRun()) ? 1 : 0;
    }
    Refresh();
    return true;
}

void BalancerMeasWnd::SelectPointA() {
    if (!job_ || view_ != 0 || job_->MeasuredPoint() < 0) return;
    job_->SetMeasuredPoint(0);
    Refresh();
}

void BalancerMeasWnd::SelectPointB() {
    if (!job_ || view_ != 0 || job_->MeasuredPoint() < 0) return;
    job_->SetMeasuredPoint(1);
    Refresh();
}

void BalancerMeasWnd::EnterReadings() {
    if (!job_) return;
    for (int p = 0; p < ColumnCount(); ++p) {
        BalancerPlaneColumn& c = Column(p);
        job_->SetReading(p, 0, true, balwnd_cell_value(c.amplitude), NormalizeAngleDeg(balwnd_cell_value(c.phase)),
                         balwnd_cell_value(c.speed));
    }
}

void BalancerMeasWnd::EnterDynamicFactors() {
    if (!job_) return;
    k2200::ProjectBalancer& project = job_->Project();
    const int plane = project.GetPlaneIndex(job_->CurrentRun());
    if (plane < 0) return;
    k2200::FileTime now = 0;
    k2200::get_local_filetime(now);
    for (int p = 0; p < ColumnCount(); ++p) {
        const double a = balwnd_cell_value(Column(p).dfa);
        const double ph = balwnd_cell_value(Column(p).dfp);
        if (k2200::balancer::present(a) && k2200::balancer::present(ph))
            project.SetInfluence(plane, p, now, a, NormalizeAngleDeg(ph));
    }
    // The job saves with its next change; the later runs go with the new factors.
    job_->DropLaterRuns();
}

void BalancerMeasWnd::EnterComponentAngles() {
    if (!job_) return;
    for (int p = 0; p < ColumnCount(); ++p) {
        std::vector<double> angles;
        for (const std::unique_ptr<Display3>& cell : Column(p).blocks) {
            const double a = balwnd_cell_value(*cell);
            if (!k2200::balancer::present(a)) break;
            angles.push_back(NormalizeAngleDeg(a));
        }
        job_->SetComponentAngles(p, angles);
    }
}

void BalancerMeasWnd::EnterTrialWeight() {
    if (!job_) return;
    const int plane = job_->Project().GetPlaneIndex(job_->CurrentRun());
    if (plane < 0) return;
    const double mass = balwnd_cell_value(trialMass_);
    double angle = balwnd_cell_value(trialPosition_);
    const unsigned positions = job_->Project().GetPositionCount(plane);
    if (positions > 2 && k2200::balancer::present(angle))
        angle = std::remainder((angle - 1.0) * 360.0 / positions, 360.0);
    if (!k2200::balancer::present(angle)) angle = 0.0;
    job_->SetTrialWeight(plane, mass, NormalizeAngleDeg(angle));
}
