#pragma once
// The base of the module screens that keep their work as project folders of
// one kind below the data folder. Two modes: the list of the module's project
// folders (New, Copy, Rename, Delete, Clear Data, Export), or one project open
// in a project window (Project2Wnd) that the subclass makes; the window then
// supplies keys, menus, status texts and the measurements, while the screen
// keeps the measurement road (engine set-up, start, timer, stop) and the
// soft-key frame.
//
// The base does no file work beyond listing folders: every create, copy,
// rename and clear goes through the subclass, which reports a failure by
// throwing utils::UtilsError. Every name the user types and the start
// argument are one safe folder entry before any of them reaches the subclass.
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"

class Project2Wnd;
class MySelectDlg;
namespace utils {
class UtilsError;
}

class ScreenModulProject2 : public ScreenModul {
public:
    static constexpr int kProjectList = 2;

    ScreenModulProject2();
    ~ScreenModulProject2() override;

    // ---- the subclass's operations ----
    // True: the window is placed below a record preview strip, soft button 4
    // toggles it and the main list is the strip.
    virtual bool HasRecordPreview() = 0;
    // The module's folder below the data folder (and on the data disc).
    virtual std::string GetProjectsFolderName() = 0;
    // The base of the names New proposes.
    virtual std::string GetDefaultProjectName() = 0;
    // Caption of instrument key 6 in list mode.
    virtual const std::string& GetMenu1Caption() = 0;
    // The project operations throw utils::UtilsError on failure.
    virtual void CreateProject(const std::string& name) = 0;
    virtual void CopyProject(const std::string& source, const std::string& name) = 0;
    virtual void RenameProject(const std::string& oldName, const std::string& newName) = 0;
    virtual void ClearProject(const std::string& name) = 0;
    // The window of an opened project (not yet created as a window); null or
    // a thrown error on failure.
    virtual std::unique_ptr<Project2Wnd> CreateProjectWnd(const std::string& name) = 0;
    // After the project window was destroyed.
    virtual int OnProjectClosed(bool programEnds) = 0;
    // False on any failure.
    virtual bool ProjectHasData(const std::string& name) = 0;

    // ---- the framework's operations ----
    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void Close(bool programEnds) override;
    void GetTitle(std::string& out) override { out = GetProjectName(); }
    bool IsMeasuring() const override { return Engine() != nullptr; }
    void UpdateKeyBar() override;
    void SetupKeys() override;
    plat::Window* GetLayerWnd() override;
    void UpdateStatusBar() override;
    void FillMenu1(MyListBox& menu) override;
    void FillMenu3(MyListBox& menu) override;
    bool OnMenuKey1() override;
    bool OnMenuKey3() override;
    bool OnCloseKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    void OnMenu3Command(int index, int id, std::string& text) override;
    void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) override;
    // Channel settings, global settings, graph properties, sound-card sensors.
    void OnMeasSettingsChanged() override;
    void OnGlobalsChanged() override;
    void OnGraphPropertiesChanged() override;
    void OnSensorsChanged() override;
    void StopMeas() override;
    // Acts once per start: a second report of the same end does nothing.
    void OnMeasStopped() override;

    // ---- the screen's own operations ----
    // The open window's project name, else empty.
    std::string GetProjectName() const;
    std::string GetProjectsDir();
    // Empty for a name that is not one safe folder entry.
    std::string GetProjectPath(const std::string& name);
    void FillProjectList();
    bool OpenProject(const std::string& name);
    int CloseProject(bool programEnds);
    void BackToList();
    void Layout();
    void StartMeasurement();
    void OnNewProject();
    void OnCopyProject();
    void OnRenameProject();
    void OnDeleteProjects();
    void OnClearProjects();
    void OnExportProjects();

    Project2Wnd* Window() const { return wnd_.get(); }
    // The project list while it is shown.
    MySelectDlg* ProjectList() const;
    // The screen's F5 command, which project windows bind to their own keys.
    Ftion* Key1Command() { return &menuKey1Cmd; }

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    // The error with the operation's context in front (logged), shown; a
    // user abort is shown as it is.
    static void ShowError(const utils::UtilsError& error, const std::string& context, bool userAbort);
    // Runs a project operation; false after its error was shown.
    template <class Body>
    bool RunProjectOperation(const std::string& context, Body&& body);
    // The name entry for New, Copy and Rename: each typed name must be a safe
    // entry; make runs the operation; the list is refilled with the new name.
    void EnterProjectName(const std::string& initial, const std::string& context,
                          const std::function<void(const std::string&)>& make, const std::string& unchanged);
    // The end of a start that did not reach the measuring.
    void EndFailedStart();
    void DestroyWindow();

    std::unique_ptr<Project2Wnd> wnd_;
    // A start was made and its end not yet handled.
    bool runOpen_ = false;
};
