#pragma once
// The count-down bar of a running measurement in a module screen's status
// bar: the elapsed seconds of the reference reading against its total, read
// from the count-down record on the screen's timer.
#include <optional>

#include "engine/meas/MeasCountDown.h"
#include "ui/jobs/ProgresBar.h"

class MeasCountDownWnd : public ProgresBar {
public:
    explicit MeasCountDownWnd(const SignalAnalysis::MeasCountDown& countDown = SignalAnalysis::MeasCountDown::Global());

    bool Create(plat::Window* parent, int left, int top, int right, int bottom, const plat::Brush* fillBrush,
                const plat::Font* font);
    // 0 seconds done of the total in whole seconds (at least 1): "0s/<total>s".
    void Start();
    // Repaints when the shown seconds changed.
    void Update();

private:
    const SignalAnalysis::MeasCountDown& countDown_;
    // Made for the bar's width when the window is created.
    std::optional<SignalAnalysis::MeasCountDownView> view_;
};
