#pragma once
// The window of one open project of a project screen (ScreenModulProject2).
// The screen keeps the project list, the measurement road and the soft-key
// frame; the window supplies everything that depends on the project: its
// keys, menus, status texts, the measurements to run and what happens on
// each tick and at the end of a run. Every operation is the subclass's.
#include <string>
#include <vector>

#include "platform/gui/Window.h"
#include "ui/widgets/DoubleBuffer.h"

class MyListBox;
class Ftion;
class ScreenModulProject2;
namespace k2200 {
class DataBuffer;
}

class Project2Wnd : public plat::Window {
public:
    explicit Project2Wnd(std::string name) : name_(std::move(name)) {}
    ~Project2Wnd() override = default;
    Project2Wnd(const Project2Wnd&) = delete;
    Project2Wnd& operator=(const Project2Wnd&) = delete;

    // ---- what the screen asks of the window, in the screen's order ----
    // The global settings or graph properties changed.
    virtual void RefreshValues() = 0;
    // The channel settings or sound-card sensors changed.
    virtual void Relayout() = 0;
    // Once, after the window was created, placed and the status shown.
    virtual void OnOpened() = 0;
    // Main texts of status panes 0 and 1.
    virtual std::string GetStatusText() = 0;
    virtual std::string GetStatusText2() = 0;
    // The window's own instrument keys (keys 1-5 and the arrows).
    virtual void SetupFunctionKeys() = 0;
    // The window's own soft buttons, after the screen set the frame.
    virtual void SetupButtons() = 0;
    // Caption of soft button 5 and instrument key 6.
    virtual const std::string& GetMenu1Caption() = 0;
    // F5: true when handled, false lets the screen open menu 1.
    virtual bool OnKey1() = 0;
    virtual void FillMenu1(MyListBox& menu) = 0;
    virtual void OnMenu1Command(int command) = 0;
    // Caption of soft button 7 and instrument key 8.
    virtual const std::string& GetMenu3Caption() = 0;
    virtual bool OnKey3() = 0;
    virtual void FillMenu3(MyListBox& menu) = 0;
    virtual void OnMenu3Command(int command) = 0;
    // An arrow key (virtual keys 37-40) while the record preview is inactive.
    virtual bool OnArrowKey(int vk) = 0;
    virtual bool OnKeyTab() = 0;
    virtual bool OnKeyF10() = 0;
    virtual bool OnKeyF2() = 0;
    virtual bool OnKeyF3() = 0;
    // Escape while not measuring: false lets the screen close the project.
    virtual bool OnKeyEscape() = 0;
    // Enables START.
    virtual bool CanStart() = 0;
    // The first step of a start; false: no start.
    virtual bool PrepareMeas(bool batteryLow) = 0;
    // After the engine was initialised, before the measurements are added.
    virtual void BeforeMeas() = 0;
    // The measurements to add to the engine, in order; they stay the
    // window's and must live until OnMeasStopped.
    virtual std::vector<k2200::DataBuffer*> GetMeasList() = 0;
    // Each tick of the measurement timer.
    virtual void OnTimer() = 0;
    // After the engine was closed and deleted; once per start.
    virtual void OnMeasStopped() = 0;
    // Not called by the screen: the subclasses save when they close a project.
    virtual void SaveProject() = 0;
    // Before the screen leaves the project for the list: true keeps it open.
    virtual bool RefuseClose() = 0;
    // The screen's main list while it has no record preview.
    virtual plat::Window* GetMainList() = 0;

    // ---- for the subclasses ----
    const std::string& GetName() const { return name_; }
    // The parent as a project screen; null when it is not one.
    ScreenModulProject2* GetParentScreen() const;
    // The screen's command of F5 (menu 1), for the window's own keys; null
    // without a project screen as parent.
    Ftion* Key1Command() const;
    // The children placed in percent of the window; applied on every size change.
    PercentAnchors& Anchors() { return anchors_; }

    // Every child display whose style does not fix its font gets one common
    // size: the largest at which every titled display's text, measured in the
    // bold range, fits its area.
    void FitDisplayFonts();

protected:
    void OnSize(int cx, int cy) override;

private:
    std::string name_;
    PercentAnchors anchors_;
};
