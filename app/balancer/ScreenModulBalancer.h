#pragma once
// The module screen of the field balancer. Without an open project it shows
// the list of balancer projects (one file each in the data folder's
// "QR7balancer"); with one open it shows the measurement window and leads the
// user through the runs of the balancing job: the initial run, a trial run per
// plane, then correction runs, each with its run screen and result screen.
//
// Split by concern: ScreenModulBalancer.cpp (start-up, projects, the list,
// keys, menus, status line), BalancerMeasRun.cpp (the measurement run),
// BalancerRunEditing.cpp (typed values with their checks, the run checks, the
// trial-weight instructions, the settings dialogs), BalancerListCommands.cpp
// (the project list's commands and the copies on the data disc),
// BalancerReports.cpp (the report, the protocol and the two pictures).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/params/Extreme.h"
#include "modules/balancing/BalancerJob.h"

class BalancerMeasWnd;
class Display3;
class MySelectDlg;
namespace plat {
class Dc;
}

class ScreenModulBalancer : public ScreenModul {
public:
    static constexpr unsigned kModule = 4;
    // Control id of the project list.
    static constexpr int kProjectList = 2;

    // The three settings dialogs, each on a copy; 1 when accepted. The
    // parameter dialogs unless replaced (tests).
    struct SettingsDialogs {
        std::function<int(k2200::BalancerSettings&, std::vector<k2200::PlaneMapEntry>&)> basic;
        std::function<int(k2200::BalancerSettings&)> units;
        std::function<int(const k2200::ProjectBalancer&, k2200::BalancerSettings&)> rotor;
    };
    static SettingsDialogs& Dialogs();

    ScreenModulBalancer();
    ~ScreenModulBalancer() override;

    // ---- the framework's operations ----
    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void Close(bool force) override;
    void GetTitle(std::string& out) override;
    bool IsMeasuring() const override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    void FillMenu1(MyListBox& menu) override;
    void FillMenu3(MyListBox& menu) override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    void OnMenu3Command(int index, int id, std::string& text) override;
    bool OnCloseKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;
    void OnMeasSettingsChanged() override;
    void OnGlobalsChanged() override;
    void OnGraphPropertiesChanged() override;
    void OnSensorsChanged() override;

    // ---- projects ----
    bool OpenProject(const std::string& name);
    void AfterOpen();
    void CloseProject();
    void BackToList();
    void CreateMeasWnd();
    // The window redraws, then the trial-weight instructions.
    void Refresh();
    void FillProjectList();
    std::string GetProjectName() const;

    // ---- the project list's commands (menu 1 without a project) ----
    void OnNewProject();
    void OnCopyProject();
    void OnRenameProject();
    void OnDeleteProjects();
    void OnClearProjects();
    void OnExportProjects();
    // The project copied into the data disc's balancer folder while transfers
    // to the disc are on.
    void ExportToDataDisc(const std::string& name);

    // ---- the outputs of an open project (menu 1) ----
    void WriteRtfReport();
    void WriteCsvProtocol();
    void ShowBalancingVectors();
    void ShowTotalMass();
    // The folders on the data disc: the projects' copies and the reports.
    static constexpr const char* kDiscFolder = "QR7balancer";
    static constexpr const char* kProtocolFolder = "QR7balancer_protocol";
    bool HasOpenProject() const { return job_.Project().IsOpen(); }

    // ---- the measurement run ----
    void StartRunMeas();
    void StopMeas() override;
    void OnMeasStopped() override;
    void PrepareInstrument() override;

    // ---- typed values and run checks ----
    bool EnterInt(Display3& cell, const k2200::IntLimitList& checks, plat::Color colour, const std::string& prefix,
                  const std::string& hint);
    bool EnterDouble(Display3& cell, const k2200::LimitList& checks, plat::Color colour, const std::string& prefix,
                     const std::string& hint);
    void EnterTrialWeight();
    void EnterSlidingBlocks();
    void EnterDynamicFactors();
    void EditRunValues();
    void ChangeComponents(int plane);
    void SplitCorrectionWeight(int plane);
    void SetDefaultAngle(int plane);
    void SetDefaultComponents(int plane);
    bool CanEditRun(bool trialRequired);
    void CheckRun(bool errorsOnly);
    void GiveTrialInstructions();
    void OpenBasicSettings();
    void OpenUnitsSettings();
    void OpenRotorSettings();
    void ApplySettings(const k2200::BalancerSettings& settings, const std::vector<k2200::PlaneMapEntry>* planes);
    // The message lines of a run record's error or warning bits (the point
    // or plane prefix with more than one plane; the trial effect on 0x08).
    static std::vector<std::string> RunCodeLines(uint8_t bits, int plane, int planes, double effect, bool asError);

    // ---- state the tests and the other parts read ----
    k2200::BalancerJob& Job() { return job_; }
    BalancerMeasWnd* MeasWnd() const { return measWnd_.get(); }
    bool TrialRunPending() const { return trialRunPending_; }
    const std::string& ProjectFolder() const { return projectFolder_; }

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    int Planes() const { return static_cast<int>(job_.Project().PlaneCount()); }
    int CurrentRun() const { return job_.CurrentRun(); }
    int View() const;
    bool IsTrialRunNow() const;
    bool CurrentRunComplete() const;
    bool SlidingBlocks() const;
    void AdoptAngleCounting();
    void DeleteMeasWnd();
    // A settings dialog over a copy of the settings (true: apply it), framed
    // by the keys, the status line and the dialog's name while it is open.
    void RunSettingsDialog(const std::string& name, const std::function<bool(k2200::BalancerSettings&)>& edit);
    // Goes back to an earlier run of the job.
    void GoToRun(int run);
    MySelectDlg* ShownProjectList() const;
    std::string RunTitle() const;
    // The list rebuilt with its current row at the name (else at the index).
    void ShowListAt(const std::string& name, int index);
    // The image box over the work area, titled, with a picture the painter
    // draws over its whole surface.
    void ShowPicture(const std::string& title, const std::function<void(plat::Dc&, const plat::Rect&)>& paint);
    // Yes/No question; true for Yes.
    static bool Ask(const std::string& question);

    k2200::BalancerJob job_;
    std::unique_ptr<BalancerMeasWnd> measWnd_;
    bool trialRunPending_ = false;
    std::string projectFolder_;
    std::string resultText_;
};

// The balancer screen for its module number in the main dialog's table.
void RegisterBalancerScreen();
