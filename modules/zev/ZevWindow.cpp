#include "modules/zev/ZevWindow.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/GuiResources.h"

namespace zev {

// Camera azimuth 2.0 and elevation 2.1, directions as they are, the triad at
// the top right, no direction labels.
ZevWindow::ZevWindow() : ModelWindow(ModelView::Style{2.0, 2.1, false, true, false}) {}

bool ZevWindow::Create(plat::Window* parent, const plat::Rect& rect) {
    if (!plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE)) return false;
    // The projection stays centred on the creation size.
    view_.viewWidth = rect.Width();
    view_.viewHeight = rect.Height();
    SetTimer(kBlinkTimer, kBlinkPeriodMs);
    return true;
}

void ZevWindow::LoadModel(const std::string& path) { SetModel(Model::Load(path)); }

void ZevWindow::SetModel(const Model& model) {
    view_.SetModel(model);
    if (model.dirs.empty()) {
        view_.selectedDirs = {0};
        view_.suggestedVertex.clear();
    } else {
        view_.selectedDirs = {model.dirs.front().id};
        view_.suggestedVertex = model.dirs.front().vertId;
    }
    view_.TakeModelCamera();
    Redraw();
}

void ZevWindow::SetComponents(const std::map<int, std::vector<ShapeComponent>>& components) {
    components_ = components;
    time_ = 0.0;
    Redraw();
}

void ZevWindow::SetVibrationScale(double x) {
    // NaN compares false both ways: no motion rather than NaN everywhere.
    deflectionFraction_ = x > 0.0 ? std::min(x, 1.0) * 0.2 : 0.0;
}

void ZevWindow::Fit() {
    const plat::Rect r = GetClientRect();
    const double radius = view_.Radius();
    const double available = (1.0 - std::min(deflectionFraction_, 0.2)) * std::min(r.Width(), r.Height());
    view_.Fit(r.Width(), r.Height(), available, radius);
    Redraw();
}

void ZevWindow::StartAnimation() {
    KillTimer(kAnimationTimer);
    SetTimer(kAnimationTimer, kAnimationPeriodMs);
    animating_ = true;
}

void ZevWindow::StopAnimation() {
    KillTimer(kAnimationTimer);
    animating_ = false;
    time_ = 0.0;
    Redraw();
}

void ZevWindow::PauseAnimation() {
    KillTimer(kAnimationTimer);
    animating_ = false;
}

double ZevWindow::TimeStep() const {
    // Frequencies that are not above 0 or not finite stay out of the mean: ln 0
    // would make the step infinite and every displacement NaN.
    double sumLog = 0.0;
    int n = 0;
    for (const auto& [id, list] : components_)
        for (const ShapeComponent& c : list)
            if (c.frequency > 0.0 && std::isfinite(c.frequency)) {
                sumLog += std::log(c.frequency);
                ++n;
            }
    if (n == 0) return 0.05;
    return 1.0 / (50.0 * std::exp(sumLog / n));
}

double ZevWindow::DeflectionFactor() const {
    double amax = 0.0;
    for (const Direction& d : view_.GetModel().dirs) {
        const auto it = components_.find(d.id);
        if (it == components_.end()) continue;
        for (const ShapeComponent& c : it->second)
            if (std::isfinite(c.amplitude)) amax = std::max(amax, c.amplitude);
    }
    if (amax == 0.0) return 0.0;
    const double k = deflectionFraction_ * view_.Radius() / amax;
    return std::isfinite(k) ? k : 0.0;
}

double ZevWindow::Value(int dirId, double t) const {
    if (t == 0.0) return 0.0;
    const auto it = components_.find(dirId);
    if (it == components_.end()) return 0.0;
    double sum = 0.0;
    for (const ShapeComponent& c : it->second)
        sum += c.amplitude * std::sin(2.0 * M_PI * c.frequency * t + c.phase);
    return sum;
}

bool ZevWindow::SelectDirs(const std::vector<int>& ids) {
    const bool taken = view_.SelectDirs(ids, false);
    if (taken) Redraw();
    return taken;
}

bool ZevWindow::NextDir() { return Redrawn(view_.NextDir(view_.suggestedVertex, true)); }
bool ZevWindow::PrevDir() { return Redrawn(view_.NextDir(view_.suggestedVertex, false)); }

void ZevWindow::SelectFirstDirOfSuggestedVertex() {
    if (view_.SelectFirstDirOfSuggestedVertex(false)) Redraw();
}

void ZevWindow::OnPaint(plat::Dc& dc) {
    ModelView::Frame frame;
    const double t = time_;
    frame.value = [this, t](int id) { return Value(id, t); };
    frame.deflection = DeflectionFactor();
    frame.animating = animating_;
    frame.font = GuiResources::Global().fontSmall;
    PaintBuffered(dc, frame);
}

void ZevWindow::OnTimer(std::uintptr_t id) {
    if (id == kAnimationTimer) {
        time_ += TimeStep();
        Redraw();
    } else if (id == kBlinkTimer) {
        view_.blinkPhase = !view_.blinkPhase;
        Redraw();
    }
}

} // namespace zev
