#pragma once
// The module screen of modules whose work is stored as named projects, one
// folder per project, kept by a project manager that the subclass sets and
// owns. It shows the project list, runs the project menu (copy, rename,
// delete, clear data, export), opens a project by name and closes it again;
// the subclass says what opening and closing mean for its data.
//
// Every name typed by the user and the start argument are one safe folder
// entry before they reach the manager or the subclass.
#include <functional>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"

class MySelectDlg;
namespace k2200 {
class ProjectManager;
}

class ScreenModulProject : public ScreenModul {
public:
    static constexpr int kProjectList = 2;

    ScreenModulProject();
    ~ScreenModulProject() override;

    // ---- the subclass's operations ----
    // The open project has changes to note or export.
    virtual bool IsProjectChanged() = 0;
    // Once on creation, before the start project is opened.
    virtual void OnBeforeOpen() {}
    // Loads the named project.
    virtual bool OpenProjectData(const std::string& name) = 0;
    // After a project was opened and the list removed.
    virtual void OnProjectOpened() = 0;
    // First step of closing the open project.
    virtual void OnProjectClosing(bool quiet) = 0;

    // ---- the framework's operations ----
    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void Close(bool programEnds) override { CloseProject(programEnds); }
    void GetTitle(std::string& out) override { out = projectName; }
    void FillMenu1(MyListBox& menu) override;
    bool OnCloseKey() override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;

    // ---- the screen's own operations ----
    bool OpenProject(const std::string& name);
    void CloseProject(bool quiet);
    void CloseProjectToList();
    void FillProjectList();
    // The check-marked rows' names in list order, else the current row's;
    // first: the index of the first of them (-1 for an empty list).
    std::vector<std::string> GetSelectedProjects(int& first) const;
    MySelectDlg* ProjectList() const;
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjectsData();
    void ExportData(const std::vector<std::string>& names);
    void ExportProjects(const std::vector<std::string>& names);

    // Name of the open project; empty while the list is shown.
    std::string projectName;

protected:
    // The store of the module's projects: set and owned by the subclass.
    k2200::ProjectManager* manager = nullptr;
    // The list's title and its menu key's caption (language texts).
    const std::string* listTitle = nullptr;
    const std::string* listMenuCaption = nullptr;

private:
    // The name entry of Copy and Rename: each typed name must be a safe
    // entry; operation gives the manager's result code.
    std::string EnterName(const std::string& initial, const std::function<int(const std::string&)>& operation);
    void AskExport();
};
