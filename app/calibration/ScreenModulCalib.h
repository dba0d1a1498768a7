#pragma once
// The calibration module's screen: the instrument as the measuring device of
// a calibration bench. A serial link to the bench's calibrator carries its
// commands to a KpThread; a KpEngine measures with the configuration the
// bench sends; a KpWnd shows the configuration and the results. A run can
// also be started locally (without bench) with Enter.
//
// Threads: the screen owns the link, the bench thread and the engine and
// touches them on the window thread only. The bench thread is stopped and
// joined before the link or the engine goes, and the engine's loop is
// stopped and joined before the engine goes; only the bench thread ever
// reads or writes the link once it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screens/ScreenModul.h"
#include "modules/calibration/KpValues.h"
#include "settings/store/KpConfig.h"

class CommDevFtdi;
namespace calibration {
class KpEngine;
class KpThread;
class KpWnd;
} // namespace calibration

class ScreenModulCalib : public ScreenModul {
public:
    enum ConnectionState : int { kNotConnected = 0, kConnecting = 1, kConnected = 2 };
    static constexpr std::uintptr_t kConnectTimer = 1;
    static constexpr uint32_t kConnectTimerMs = 2000;
    static constexpr uint32_t kLinkTimeoutMs = 500;

    ScreenModulCalib();
    ~ScreenModulCalib() override;

    // The settings dialog over a copy; 1 when accepted (RunCalibDialog unless
    // replaced, as tests do).
    using SettingsDialog = std::function<int(k2200::KpConfig& copy)>;
    static SettingsDialog& SettingsDialogSlot();

    // ---- screen ----
    void OnScreenOpened() override;
    void OnCreateScreen() override;
    void Close(bool programEnds) override;
    void GetTitle(std::string& out) override { out.clear(); }
    bool IsMeasuring() const override { return engine_ != nullptr; }
    bool IsIdle() override { return !IsMeasuring(); }
    bool CanSelectSignalSource() override { return false; }
    bool CanEditTrigger() override { return false; }
    bool CanEditGraphProperties() override { return false; }
    bool CanUseProfiles() override { return false; }
    void SetupKeys() override;
    void UpdateKeyBar() override;
    void UpdateStatusBar() override;
    plat::Window* GetLayerWnd() override { return nullptr; }
    bool OnMenuKey3() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnF2Key() override { return OnF10Key(); }
    bool OnSpaceKey() override { return false; }

    // ---- measurement ----
    void StartMeas(bool byConnection) override;
    void StopMeas() override;
    void OnMeasStopped() override;

    // ---- what the tests and the settings dialog use ----
    void OpenSettings();
    void SwitchIcpOff();
    bool AnyIcpOn() const;
    int ConnectionState() const { return state_; }
    const k2200::KpConfig& Settings() const { return settings_; }
    const k2200::KpConnection& Connection() const { return connection_; }
    const calibration::KpValues& Results() const { return results_; }
    calibration::KpWnd* ResultWindow() const { return resultWnd_.get(); }
    bool HasBenchThread() const { return benchThread_ != nullptr; }
    // Appends the report of the results now held (the report flag decides
    // after a run).
    void AppendReport();

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    void LoadConfig();
    void SaveConfig();
    void MakeResultWindow();
    void DropResultWindow();
    void TryConnect();
    // Stops and joins the bench thread, then closes the link.
    void DropLink();
    // Stops and joins the engine's loop (the bench thread must be gone).
    void DropEngine();
    void StopEngineThreads();
    void ConnectionKey();
    std::string ConnectionCaption() const;

    calibration::KpValues results_;
    k2200::KpConfig settings_;
    k2200::KpConnection connection_;
    std::unique_ptr<calibration::KpEngine> engine_;
    std::unique_ptr<CommDevFtdi> link_;
    std::unique_ptr<calibration::KpThread> benchThread_;
    std::unique_ptr<calibration::KpWnd> resultWnd_;
    int state_ = kNotConnected;
    // A run was started and its end not handled yet.
    bool runOpen_ = false;
    FtionVoid<ScreenModulCalib> startCmd, stopCmd, settingsCmd, icpOffCmd, connectCmd;
    void StartLocal() { StartMeas(false); }
    void StopCommand() { StopMeas(); }
    void ConnectCommand() { ConnectionKey(); }
};

// Puts the screen into the shell's module table (module 10).
void RegisterCalibrationScreen();
