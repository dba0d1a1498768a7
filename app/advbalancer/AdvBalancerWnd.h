#pragma once
// The working window of the advanced (multi-plane) balancer: one run of the
// open project at a time, either its run view (trial weight or speed and the
// readings of every point) or its results view (correction weights per
// solution, predicted residuals, placement tolerances). Both views sit on a
// percent grid of eight data columns; a project with more planes or points
// than that shows its first eight.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/projectscreen/Project2Wnd.h"
#include "platform/gui/Messages.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/PercentGrid.h"

class CNotifyWnd;
class MyStaticDisplay;
namespace plat {
class Desktop;
}
namespace k2200 {
class AdvBalancerAlgorithm;
class AdvBalancerProject;
struct AdvBalancerSettings;
class BalancerSettings;
class BalancerVerifier;
class DataBuffer;
class ExternalBalancer;
class k2200_item;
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
    // The calculation worker's messages to the window.
    static constexpr std::uint32_t kCalculationStarted = plat::WM_APP + 38;
    static constexpr std::uint32_t kCalculationFinished = plat::WM_APP + 39;
    // Menu ids: menu 1 (report), menu 3 (settings).
    static constexpr int kMenuReport = 35;
    static constexpr int kMenuBasicSettings = 11;
    static constexpr int kMenuUnitsSettings = 12;
    // The report's folder on the data disc.
    static constexpr const char* kReportFolder = "QR7balancer_protocol";

    // What the window asks of the outside, replaceable (tests): the two
    // settings dialogs (1 = OK), the seed of the random test case and the
    // external program the test-case harness compares with (none: inert).
    struct Services {
        std::function<int(k2200::AdvBalancerSettings&)> basicSettings;
        std::function<int(k2200::BalancerSettings&)> unitsSettings;
        std::function<std::uint32_t()> randomSeed;
        std::shared_ptr<k2200::ExternalBalancer> external;
    };
    static Services& Outside();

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
    uint32_t GroupFrom() const { return groupFrom_; }
    uint32_t GroupTo() const { return groupTo_; }
    uint32_t ShownPlanes() const;
    uint32_t ShownPoints() const;
    // Solutions of the results view: 2 when there are more points than planes.
    uint32_t SolutionCount() const;

    // ---- views ----
    void Rebuild();
    // The shown readings, speed and trial weight from the project.
    void RefreshReadings();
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

    // ---- commands (keys, buttons and menus run these) ----
    // True while a calculation runs; shows the "Wait" window then.
    bool IsBusy();
    bool IsCalculating() const { return calculating_; }
    bool CanGoPrevious() const;
    bool CanGoNext() const;
    void PreviousRun();
    void NextRun();
    // Run r (a new one at most one past the last), results only from the
    // last trial run on; a step forward shows the findings.
    void GoToRun(uint32_t run, bool results);
    void Shift();
    // Opens the first value's editor (speed, else amplitude of point A).
    void Edit();
    void EnterTrialWeight();
    void ShowBasicSettings();
    void ShowUnitsSettings();
    // False when busy or a question was not answered Yes.
    bool ApplySettings(const k2200::AdvBalancerSettings& settings);
    // The question before a change that drops later runs; false refuses.
    bool ConfirmDeleteNextRuns();
    // Readings, trial weight and remove flag read back from the entries.
    void StoreReadings();
    void StoreTrialWeight();

    // ---- calculation, findings, report ----
    void Recalculate(uint32_t run);
    void AutoCompleteResults();
    void ShowFindings();
    // The lines of an error or warning word, in the order users read them.
    static std::vector<std::string> FindingLines(uint32_t word);
    void ShowTrialInstructions();
    bool TrialInstructionsPending() const { return showTrialInstructions_; }
    // The text report into the data disc's report folder.
    void ExportReport();
    void GenerateRandomCase();
    const k2200::BalancerVerifier* Harness() const { return harness_.get(); }
    const k2200::AdvBalancerAlgorithm& Algorithm() const { return *algorithm_; }

    // ---- project window operations ----
    // Global settings or graph properties changed: the angle counting, rebuilt.
    void RefreshValues() override;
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
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

private:
    void OnCalculationDone();
    void Post(std::uint32_t msg);
    // Can-edit checks and change actions of the run view's entries.
    void WireEntries();
    std::function<void()> Guarded(std::function<void()> action);
    void EditNextValue(size_t changed);
    void UpdateScreenKeys();
    void SetStatus(const std::string& text);
    // Message boxes: a question (Yes/No, true for Yes) and a notice.
    static bool Ask(const std::string& question);
    static void Notice(const std::string& caption, const std::string& text = {});
    double DisplayToRms(double amplitude) const;
    void EnterTrialWeightCmd() { EnterTrialWeight(); }
    void EditCmd() { Edit(); }
    void ShiftCmd() { Shift(); }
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

    bool showTrialInstructions_ = false;
    int actionDepth_ = 0;
    bool doneDeferred_ = false;
    std::unique_ptr<k2200::BalancerVerifier> harness_;
    // The running measurement's cells and the point each measures.
    std::vector<std::unique_ptr<k2200::k2200_item>> items_;
    std::vector<std::unique_ptr<k2200::DataBuffer>> cells_;
    std::map<size_t, uint32_t> cellPoints_;
    std::string averageFormat_;
    plat::Desktop* desktop_ = nullptr;
    plat::Handle handle_ = 0;
    FtionVoid<AdvBalancerWnd> previousCmd_{this, &AdvBalancerWnd::PreviousRun};
    FtionVoid<AdvBalancerWnd> nextCmd_{this, &AdvBalancerWnd::NextRun};
    FtionVoid<AdvBalancerWnd> trialCmd_{this, &AdvBalancerWnd::EnterTrialWeightCmd, false};
    FtionVoid<AdvBalancerWnd> editCmd_{this, &AdvBalancerWnd::EditCmd, false};
    FtionVoid<AdvBalancerWnd> shiftCmd_{this, &AdvBalancerWnd::ShiftCmd, false};
    FtionVoid<AdvBalancerWnd> randomCmd_{this, &AdvBalancerWnd::GenerateRandomCase, false};
};
