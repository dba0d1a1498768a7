#pragma once
// The working window of the advanced (multi-plane) balancer: one run of the
// open project at a time, either its run view (trial weight or speed and the
// readings of every point) or its results view (correction weights per
// solution, predicted residuals, placement tolerances). Both views sit on a
// percent grid of eight data columns; a project with more planes or points
// than that shows its first eight.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/projectscreen/Project2Wnd.h"
#include "ui/widgets/PercentGrid.h"

class CNotifyWnd;
class MyStaticDisplay;
namespace k2200 {
class AdvBalancerAlgorithm;
class AdvBalancerProject;
}
namespace smart {
class Display;
struct DisplayStyle;
template <typename T>
class NumEntry;
template <typename T>
class SelectEntry;
}

class AdvBalancerWnd : public Project2Wnd {
public:
    // Data columns of the grid: the most planes or points a view shows.
    static constexpr uint32_t kShownMax = 8;
    static constexpr int kRunRows = 19;
    static constexpr int kResultRows = 38;
    static constexpr int kColumns = 17;

    // Creates the child window (empty rectangle) and its first view. The
    // project stays the caller's and must outlive the window.
    AdvBalancerWnd(plat::Window* parent, std::string name, k2200::AdvBalancerProject& project);
    ~AdvBalancerWnd() override;

    // The grid of each view in percent of the client area.
    static PercentGrid RunGrid();
    static PercentGrid ResultsGrid();
    // Data column of plane or point i (0-based).
    static int DataColumn(uint32_t i) { return 2 + 2 * static_cast<int>(i); }

    // ---- state ----
    uint32_t Run() const { return run_; }
    bool ResultsView() const { return resultsView_; }
    // Shows run (clamped to the project's runs; results only at or after the
    // last trial run) and rebuilds.
    void ShowRun(uint32_t run, bool results);
    // The measurement group whose points carry the star.
    void SetGroup(uint32_t from, uint32_t to);
    uint32_t GroupFrom() const { return groupFrom_; }
    uint32_t GroupTo() const { return groupTo_; }
    uint32_t ShownPlanes() const;
    uint32_t ShownPoints() const;
    // Solutions of the results view: 2 when there are more points than planes.
    uint32_t SolutionCount() const;

    // ---- views ----
    void Rebuild();
    void RefreshValues() override;
    void RefreshPointLabels();
    void RefreshRemoveTrial();
    void RefreshResults();
    // The info-line title: the run name, or the results heading.
    std::string GetTitle() const;
    // Headings with their bracketed units.
    std::string MassHeading() const;
    std::string AngleHeading(const std::string& caption) const;
    std::string AmplitudeHeading() const;
    std::string SpeedHeading() const;
    // The vibration unit as axes show it (detection and dB reference).
    std::string VibrationUnitText() const;

    // ---- what the views hold (null or empty when the view has none) ----
    const std::vector<std::unique_ptr<smart::Display>>& Views() const { return views_; }
    smart::Display* FindView(const std::string& text) const;
    smart::NumEntry<double>* TrialMassEntry() const { return trialMass_; }
    smart::NumEntry<double>* TrialAngleEntry() const { return trialAngle_; }
    smart::NumEntry<double>* SpeedEntry() const { return speed_; }
    smart::SelectEntry<bool>* RemoveTrialEntry() const { return removeTrial_; }
    const std::vector<smart::SelectEntry<int>*>& ChannelEntries() const { return channelEntries_; }
    const std::vector<smart::NumEntry<double>*>& AmplitudeEntries() const { return amplitudes_; }
    const std::vector<smart::NumEntry<double>*>& PhaseEntries() const { return phases_; }
    const std::vector<smart::NumEntry<double>*>& ValueEntries() const { return valueEntries_; }
    const std::vector<smart::Display*>& PointLabels() const { return pointLabels_; }
    // Per solution: one per plane (mass, angle), one per point (residual),
    // per tolerance entry one per point.
    const std::vector<std::vector<smart::Display*>>& ResultMass() const { return resultMass_; }
    const std::vector<std::vector<smart::Display*>>& ResultAngle() const { return resultAngle_; }
    const std::vector<std::vector<smart::Display*>>& ResultResidual() const { return resultResidual_; }
    const std::vector<std::vector<std::vector<smart::Display*>>>& ResultTolerance() const { return resultTolerance_; }
    const std::vector<int32_t>& Channels() const { return channels_; }
    const MyStaticDisplay* AverageText() const { return averageText_.get(); }
    const CNotifyWnd* WaitWindow() const { return waitWindow_.get(); }

    // ---- project window operations that later work fills ----
    void Relayout() override;
    void OnOpened() override;
    std::string GetStatusText() override;
    std::string GetStatusText2() override;
    void SetupFunctionKeys() override;
    void SetupButtons() override;
    const std::string& GetMenu1Caption() override;
    bool OnKey1() override;
    void FillMenu1(MyListBox& menu) override;
    void OnMenu1Command(int command) override;
    const std::string& GetMenu3Caption() override;
    bool OnKey3() override;
    void FillMenu3(MyListBox& menu) override;
    void OnMenu3Command(int command) override;
    bool OnArrowKey(int vk) override;
    bool OnKeyTab() override;
    bool OnKeyF10() override;
    bool OnKeyF2() override;
    bool OnKeyF3() override;
    bool OnKeyEscape() override;
    bool CanStart() override;
    bool PrepareMeas(bool batteryLow) override;
    void BeforeMeas() override;
    std::vector<k2200::DataBuffer*> GetMeasList() override;
    void OnTimer() override;
    void OnMeasStopped() override;
    void SaveProject() override;
    bool RefuseClose() override;
    plat::Window* GetMainList() override;

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;
    void OnDestroy() override;

private:
    void ClearView();
    void BuildRunView();
    void BuildResultsView();
    // A child placed on the grid and kept in the view list.
    template <typename W>
    W* Place(std::unique_ptr<W> child, const PercentAnchor& where, const smart::DisplayStyle& style,
             const std::string& text);
    smart::Display* Caption(const PercentAnchor& where, const std::string& text,
                            bool title = false);
    smart::Display* ReadOnlyValue(const PercentAnchor& where);
    int32_t DefaultDetection() const;

    k2200::AdvBalancerProject& project_;
    uint32_t run_ = 0;
    bool resultsView_ = false;
    std::unique_ptr<k2200::AdvBalancerAlgorithm> algorithm_;
    bool calculating_ = false;
    std::unique_ptr<CNotifyWnd> waitWindow_;
    uint32_t groupFrom_ = 0, groupTo_ = 0;

    smart::NumEntry<double>* trialMass_ = nullptr;
    smart::NumEntry<double>* trialAngle_ = nullptr;
    smart::NumEntry<double>* speed_ = nullptr;
    smart::SelectEntry<bool>* removeTrial_ = nullptr;
    std::vector<smart::SelectEntry<int>*> channelEntries_;
    std::vector<smart::NumEntry<double>*> amplitudes_, phases_, valueEntries_;
    std::vector<smart::Display*> pointLabels_;
    std::vector<std::vector<smart::Display*>> resultMass_, resultAngle_, resultResidual_;
    std::vector<std::vector<std::vector<smart::Display*>>> resultTolerance_;
    std::vector<std::unique_ptr<smart::Display>> views_;
    std::unique_ptr<MyStaticDisplay> averageText_;
    std::vector<int32_t> channels_;
    static const bool kYesNo[2];
};
