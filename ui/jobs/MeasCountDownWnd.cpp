#include "ui/jobs/MeasCountDownWnd.h"

MeasCountDownWnd::MeasCountDownWnd(const SignalAnalysis::MeasCountDown& countDown)
    : countDown_(countDown) {}

bool MeasCountDownWnd::Create(plat::Window* parent, int left, int top, int right, int bottom,
                              const plat::Brush* fillBrush, const plat::Font* font) {
    // The view scales its bar position to the bar's width.
    view_.emplace(countDown_, right - left);
    return ProgresBar::Create(parent, left, top, right, bottom, fillBrush, font);
}

void MeasCountDownWnd::Start() {
    if (!view_) return;
    view_->Init();
    SetFill(view_->BarPosition(), view_->Text());
}

void MeasCountDownWnd::Update() {
    if (view_ && view_->OnTimer()) SetFill(view_->BarPosition(), view_->Text());
}
