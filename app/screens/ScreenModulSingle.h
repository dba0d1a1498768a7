#pragma once
// The base of the module screens that measure one set of transient cells into
// one work window (Korim, lubrication, motor current): the idle and measuring
// soft buttons and instrument keys, the engine's start over the cells, the
// measurement timer and the end of a run, which acts once however often it
// is reported (the timer and the device's message both report it).
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"

class BtnPanel;
namespace k2200 {
class CGraph;
}

// Recomputes and redraws a graph whose buffer took a new reading (under the
// buffer's lock); the timer step of the work windows' graphs.
void StepGraph(k2200::CGraph& graph);

class ScreenModulSingle : public ScreenModul {
public:
    ScreenModulSingle();
    ~ScreenModulSingle() override;

    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void GetTitle(std::string& out) override { out.clear(); }
    bool IsMeasuring() const override { return Engine() != nullptr; }
    void UpdateKeyBar() override;
    void SetupKeys() override;
    bool OnMenuKey1() override { return true; }
    bool OnMenuKey3() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnF3Key() override;
    bool OnArrowKey(int vk) override;
    void OnMeasSettingsChanged() override { RefreshPreview(); }
    void OnSensorsChanged() override { PlaceWork(); }

    void StopMeas() override;
    void OnMeasStopped() override;
    // Reset of the active settings, the given trigger mode, no trigger source
    // and no pre-trigger.
    void PrepareInstrument() override;

    // The module's settings dialog (F7, soft button 7, on opening).
    virtual void RunSettings() = 0;

protected:
    // The screen's work window; none before the first settings dialog.
    virtual plat::Window* WorkWindow() const = 0;
    // The measurement timer's step of the work window.
    virtual void TickWindow() = 0;
    // Redraws the window from its buffers (after a start and after the end).
    virtual void RefreshWindow() = 0;
    // The caption of soft button 7 and instrument key F10.
    virtual const std::string& SettingsCaption() const = 0;
    // Soft buttons 0, 1 and 3 while the window shows (disabled by default).
    virtual void SetupWindowButtons(BtnPanel& panel);
    // Instrument keys F3-F7 while the window shows (cleared by default).
    virtual void SetupWindowKeys();
    // Whether a cell the engine refused may still run.
    virtual bool RefusalAccepted(k2200::DataBuffer* cell) const {
        (void)cell;
        return false;
    }
    // After the engine has gone at the end of a run.
    virtual void AfterRun() {}

    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;
    void PlaceWork();

    // The common run over the cells: engine set-up, afterAdded (window work
    // once the cells are in), the status display and the timer. Failures show
    // the engine's lines and end in OnMeasStopped; true when it measures.
    bool RunEngine(const std::vector<k2200::DataBuffer*>& cells, bool resume,
                   const std::function<void()>& afterAdded);

    int trigMode = 1;
    // The running speed the run is given (Hz; 0: none).
    double enteredSpeedHz = 0.0;

private:
    void FailStart(const std::vector<std::string>& errors);
    FtionBool<ScreenModulSingle> settingsCmd_;
};
