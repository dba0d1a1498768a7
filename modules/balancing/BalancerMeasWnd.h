#pragma once
// The working area of the balancer screen: one column of value cells per
// plane and the trial-weight cells, over the screen's balancing job. This
// form keeps the job, the view (0 run view, 1 correction view) and the
// values shown and typed into its cells, and draws nothing; the screen reads
// and writes the cells and hands typed values to the job through Enter*.
#include <memory>
#include <string>
#include <vector>

#include "graphs/panels/ValueRows.h"
#include "platform/gui/Window.h"

namespace k2200 {
class BalancerJob;
}

// The value cells of one plane's column.
struct BalancerPlaneColumn {
    Display3 amplitude, phase, speed, dfa, dfp;
    // One per sliding block.
    std::vector<std::unique_ptr<Display3>> blocks;
};

class BalancerMeasWnd : public plat::Window {
public:
    BalancerMeasWnd();
    ~BalancerMeasWnd() override;

    // Keeps the job (not owned) and the view; the columns follow the job's planes.
    bool Create(plat::Window* parent, k2200::BalancerJob& job, const plat::Rect& rect, int view);

    // Everything shown again from the job.
    void Refresh();
    // The newest readings of the measured points (the screen's timer).
    void UpdateLive();
    // Down and Up: false when the step is not possible.
    bool Next();
    bool Previous();
    void SelectPointA();
    void SelectPointB();
    int View() const { return view_; }
    void SetView(int view) { view_ = view; }
    void UpdateScale();
    void CloseEditors() {}
    // The job's settings read again (units, planes, blocks).
    void ApplySettings();

    // Typed values of the cells into the current run.
    void EnterReadings();
    void EnterDynamicFactors();
    void EnterComponentAngles();
    void EnterTrialWeight();

    // ---- the cells ----
    BalancerPlaneColumn& Column(int plane) { return *columns_.at(static_cast<size_t>(plane)); }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    Display3& TrialMass() { return trialMass_; }
    // The trial weight's angle, or its component number on a plane with components.
    Display3& TrialPosition() { return trialPosition_; }
    // The trial-weight block's title and its recommended-mass line.
    const std::string& TrialTitle() const { return trialTitle_; }
    const std::string& TrialHint() const { return trialHint_; }
    // The text colour of a typed value.
    plat::Color EntryColour() const { return plat::RGB(255, 255, 0); }

private:
    void BuildColumns();
    void ShowRun();

    k2200::BalancerJob* job_ = nullptr;
    int view_ = 0;
    double scale_ = 0.0;
    std::vector<std::unique_ptr<BalancerPlaneColumn>> columns_;
    Display3 trialMass_, trialPosition_;
    std::string trialTitle_, trialHint_;
};
