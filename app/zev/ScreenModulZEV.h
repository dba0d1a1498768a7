#pragma once
// The module screen of the deflection-shape module: zev projects kept by a
// zev::Manager, an open one shown as its 3-D model (a zev::ZevWindow in a
// framed panel) beside a graph of the current direction's record. The user
// walks the model's directions, measures one record at a time with the
// instrument's engine into the current binder, stores it for every selected
// direction (optionally turned by 180 degrees) and animates the measured
// deflection shape.
//
// Layouts: 0 the model alone, 1 model over graph (the model has the keys),
// 2 the same with the graph having the keys, 3 the graph alone.
// Arrow modes (keyMode): 0 point and direction, 1 zoom, 2 move, 3 rotate,
// 4 blink and hide.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/projectscreen/ScreenModulProject.h"
#include "core/buffers/BuffersProvider.h"
#include "core/records/DataCell.h"
#include "modules/zev/Settings.h"
#include "ui/keys/Ftion.h"

class CWndFramed;
namespace k2200 {
class CGraphWnd;
class DataDiscJobs;
} // namespace k2200
namespace screens {
class GraphWindowKeys;
}
namespace zev {
class Binder;
class Manager;
class ZevProject;
class ZevWindow;
} // namespace zev

// What the settings dialog edits: the project's measurement cell and a copy
// of its settings; on OK the dialog has put the user's choices in.
struct ZevSettingsRequest {
    k2200::DataCell cell;
    zev::Settings settings;
};
// Runs the settings dialog modally; true when it was accepted.
using ZevSettingsDialog = std::function<bool(ZevSettingsRequest&)>;
// The dialog the screen opens (zev::ZevDialog by default; tests script it).
ZevSettingsDialog& ZevSettingsDialogSlot();

class ScreenModulZEV : public ScreenModulProject {
public:
    static constexpr unsigned kModule = 12;
    static constexpr const char* kFolderName = "QR7zev";

    ScreenModulZEV();
    ~ScreenModulZEV() override;

    // ---- the project screen's operations ----
    bool IsProjectChanged() override;
    bool OpenProjectData(const std::string& name) override;
    void OnProjectOpened() override;
    void OnProjectClosing(bool quiet) override;

    // ---- screen operations ----
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    bool OnMenuKey1() override;
    bool OnMenuKey3() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    void OnMeasSettingsChanged() override;
    void OnGlobalsChanged() override;
    void OnGraphPropertiesChanged() override;
    void OnSensorsChanged() override;

    // ---- measuring ----
    // From the start until OnMeasStopped: an engine exists.
    bool IsMeasuring() const override;
    void StopMeas() override;
    void OnMeasStopped() override;
    void StartMeasurement();
    // Stores the waiting reading for the selected directions.
    void StoreReading();
    bool HasUnsavedReading() const;
    void ResetMeasSettings();

    // ---- views ----
    bool IsModelViewActive() const;
    bool IsGraphActive() const;
    void SetLayout(int n);
    int Layout() const { return layout_; }
    int KeyMode() const { return keyMode_; }
    void LoadDirectionRecord(int id);
    void PrepareRecord();
    void StartShapeAnimation();
    void StopShapeAnimation();
    void ShowSettingsDialog();
    void UpdateMeasuredMarks();
    void UpdateReferenceDirection();
    void SelectDirections(const std::vector<int>& ids);
    // Shows the error the handler is handling (call inside a catch).
    void ReportError();
    // The hint of status pane 1 and the reading of the first selected direction.
    std::string StatusHint() const;
    std::string DirectionReading() const;
    // The pan step for the key's repeat count: 20 x (r / 5) + 10 pixels.
    static int PanStep(int repeat);
    // The next arrow mode from keyMode; while animating only 1, 2 and 3.
    static int NextArrowMode(int mode, bool animating);

    bool PhaseShift180() const { return phaseShift180_; }
    zev::ZevProject& Project() { return *project_; }
    zev::ZevWindow* ModelWnd() const { return modelWnd_.get(); }
    CWndFramed* FrameWnd() const { return frameWnd_.get(); }
    k2200::CGraphWnd* GraphWnd() const { return graphWnd_.get(); }
    zev::Binder* CurrentBinder() const { return binder_.get(); }
    zev::Manager& GetManager() { return *zevManager_; }

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    void CreateModelWindows();
    void CreateBinder();
    void CreateGraph();
    void RemoveGraph();
    void CloseWindows();
    void StoreWindows();
    void SaveViewSettings();
    void ApplyViewFlags();
    void PlaceWindows();
    void RefreshAll();
    void EnterDirections();
    void SetupModelButtons();
    void SetupCommonHwKeys();
    void SetupModelHwKeys();
    // Sensor comparison before a start: error and warning lines.
    void CompareSensors(std::vector<std::string>& errors, std::vector<std::string>& warnings);
    void FailStart(const std::vector<std::string>& errors);
    bool RunEngine();

    // The key commands.
    void CmdStoreReading() { StoreReading(); }
    void CmdToggle180();
    void CmdPrevPoint();
    void CmdNextPoint();
    void CmdNextDir();
    void CmdPrevDir();
    void CmdZoomIn();
    void CmdZoomOut();
    void CmdMoveUp();
    void CmdMoveDown();
    void CmdMoveRight();
    void CmdMoveLeft();
    void CmdElevationMinus();
    void CmdElevationPlus();
    void CmdAzimuthPlus();
    void CmdAzimuthMinus();
    void CmdToggleBlink();
    void CmdToggleHide();
    void CmdZoomPage();
    void AfterViewChange();

    // The manager's exports, imports and disc marks go through these jobs;
    // declared first, as the manager keeps a pointer to them.
    std::unique_ptr<k2200::DataDiscJobs> discJobs_;
    std::unique_ptr<zev::Manager> zevManager_;
    std::unique_ptr<zev::ZevProject> project_;
    std::unique_ptr<CWndFramed> frameWnd_;
    std::unique_ptr<zev::ZevWindow> modelWnd_;
    std::unique_ptr<k2200::CGraphWnd> graphWnd_;
    std::unique_ptr<screens::GraphWindowKeys> graphHwKeys_;
    std::unique_ptr<zev::Binder> binder_;
    // The graph window's buffers: the binder's one.
    k2200::LiveBuffersProvider provider_;
    int layout_ = 0;
    int keyMode_ = 0;
    bool windowsDirty_ = false;
    bool phaseShift180_ = false;
    bool animationWasRunning_ = false;
    // A start past the battery check (refused or run); OnMeasStopped acts once per start.
    bool runActive_ = false;
    // The binder's buffer took a reading (set on the engine's thread) that is
    // not stored yet; the graphs consume the buffer's own fresh-data flag.
    std::atomic<bool> newReading_{false};

    FtionVoid<ScreenModulZEV> storeReadingCmd_, toggle180Cmd_, prevPointCmd_, nextPointCmd_, nextDirCmd_, prevDirCmd_,
        zoomInCmd_, zoomOutCmd_, moveUpCmd_, moveDownCmd_, moveRightCmd_, moveLeftCmd_, elevationMinusCmd_,
        elevationPlusCmd_, azimuthPlusCmd_, azimuthMinusCmd_, toggleBlinkCmd_, toggleHideCmd_, zoomPageCmd_;
};

// Registers the screen as module 12 in the shell's module table.
void RegisterZevScreen();
