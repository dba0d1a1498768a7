#pragma once
// The service tests module's screen: the frame of the instrument's service
// test pages. The pages and their order, the buttons, the key routing and
// the timer's work belong to the tests module's TestScreenSet; this screen
// hosts it (window, buttons, prompts, engine and status display, channel
// resets, status line, timer) and forwards its keys.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"
#include "modules/calibration/TestScreenHost.h"

namespace calibration {
class TestScreenSet;
}

class ScreenModulTests : public ScreenModul, public calibration::TestScreenHost {
public:
    ScreenModulTests();
    ~ScreenModulTests() override;

    // ---- screen ----
    void OnCreateScreen() override;
    void Close(bool programEnds) override;
    void GetTitle(std::string& out) override { out = position_; }
    bool IsMeasuring() const override;
    bool IsIdle() override { return !IsMeasuring(); }
    bool CanSelectSignalSource() override { return false; }
    bool CanEditTrigger() override { return false; }
    bool CanEditGraphProperties() override { return false; }
    bool CanUseProfiles() override { return false; }
    void SetupKeys() override;
    void UpdateKeyBar() override {}
    void UpdateStatusBar() override;
    plat::Window* GetLayerWnd() override { return nullptr; }
    bool OnMenuKey1() override;
    bool OnMenuKey2() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    bool OnSpaceKey() override { return false; }
    void StopMeas() override;
    void OnMeasStopped() override;
    void PrepareInstrument() override;

    calibration::TestScreenSet* Pages() const { return pages_.get(); }
    // Overrides the instrument's internal-monitor flag (tests).
    std::optional<bool> internalMonitor;

    // ---- the pages' host ----
    plat::Window& HostWindow() override { return *this; }
    plat::Rect WorkRect() const override;
    BtnPanel& Buttons() override;
    calibration::TestPrompts& Prompts() override;
    bool InternalMonitor() const override;
    void ShowInfoTexts(const std::string& text1, const std::string& text2) override;
    void HideInfoTexts() override;
    void ResetChannels() override;
    void SetBoardChannels() override;
    std::unique_ptr<SignalAnalysis::MeasEngine> NewEngine() override;
    void OpenEngineStatus(const std::vector<std::shared_ptr<InstrumentStatus>>& statuses,
                          bool ignoreIcpErrors) override;
    void CloseEngineStatus() override;
    void SetStatusTexts(const std::string& position, const std::string& title) override;
    void ApplyButtons() override {}
    void StartTimer(uint32_t ms) override;
    void StopTimer() override;

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    bool Forward(int vk);

    std::unique_ptr<calibration::TestPrompts> prompts_;
    // The engines' views outlive the engines the pages keep.
    std::vector<std::unique_ptr<SignalAnalysis::InstrumentEngineView>> views_;
    std::unique_ptr<calibration::TestScreenSet> pages_;
    std::string position_, title_;
};

// Puts the screen into the shell's module table (module 13).
void RegisterServiceTestsScreen();
