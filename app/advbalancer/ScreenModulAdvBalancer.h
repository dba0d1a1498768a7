#pragma once
// The screen of the advanced balancer module: multi-plane balancing jobs as
// folders of the module's projects folder, each holding its file "script";
// an open job is worked on in an AdvBalancerWnd over the screen's own copy.
#include <memory>
#include <string>

#include "app/projectscreen/ScreenModulProject2.h"
#include "modules/balancing/AdvBalancerProject.h"

class ScreenModulAdvBalancer : public ScreenModulProject2 {
public:
    static constexpr unsigned kModule = 19;
    static constexpr const char* kProjectsFolder = "QR7advbalancer";

    ScreenModulAdvBalancer();
    ~ScreenModulAdvBalancer() override;

    bool HasRecordPreview() override { return true; }
    std::string GetProjectsFolderName() override { return kProjectsFolder; }
    std::string GetDefaultProjectName() override;
    const std::string& GetMenu1Caption() override;
    // One plane and one point in the instrument's balancer units.
    void CreateProject(const std::string& name) override;
    // The source's settings without its runs.
    void CopyProject(const std::string& source, const std::string& name) override;
    void RenameProject(const std::string& oldName, const std::string& newName) override;
    // Runs and results go, the settings stay.
    void ClearProject(const std::string& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWnd(const std::string& name) override;
    // Saves the open job (a failure is shown) and forgets its path.
    int OnProjectClosed(bool programEnds) override;
    // Whether the job holds a run; false for any failure to read it.
    bool ProjectHasData(const std::string& name) override;

    // The open job; an empty path while none is open.
    const k2200::AdvBalancerProject& Data() const { return data_; }
    k2200::AdvBalancerProject& Data() { return data_; }
    // Settings of a new job: the record's defaults with the instrument's
    // balancer units, detection and angle counting.
    static k2200::AdvBalancerSettings NewProjectSettings();

private:
    // The folder of a project named by the user (one safe entry).
    std::string ProjectDir(const std::string& name);
    // Whether the file of the open job holds exactly data_.
    bool StoredAsIs() const;

    k2200::AdvBalancerProject data_;
};

// Registers the screen under its module number in the shell's module table.
void RegisterAdvBalancerScreen();
