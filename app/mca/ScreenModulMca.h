#pragma once
// The motor current analysis screen: one motor-current cell on one or three
// channels, its spectrum in the rotor, eccentricity or power-quality view
// above the motor values. The module's own sensors replace the instrument's
// while the screen is open.
#include <functional>
#include <memory>
#include <string>

#include "app/screens/ScreenModulSingle.h"

namespace k2200 {
class CellWrapper;
class DataBufferMca;
struct DataCell;
} // namespace k2200
class WndMca;

class ScreenModulMca : public ScreenModulSingle {
public:
    static constexpr unsigned kModule = 18;
    // Status bits a finished run may carry without a message (2, 3, 5, 26).
    static constexpr std::uint32_t kStatusMask = 0xfbffffd3u;

    ScreenModulMca();
    ~ScreenModulMca() override;

    // Edits the measurement cell; true on OK. The graph dialog with the
    // fixed type unless replaced (tests).
    using SettingsEditor = std::function<bool(k2200::DataCell& cell)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void Close(bool force) override;
    void UpdateStatusBar() override;
    void OnGlobalsChanged() override;
    bool OnF10Key() override;
    bool OnTabKey() override;
    bool OnF2Key() override;

    void StartMeas(bool resume) override;
    void RunSettings() override;
    bool ToggleCursor();

    WndMca* Window() const { return wnd_.get(); }
    k2200::DataBufferMca* Buffer() const;

protected:
    plat::Window* WorkWindow() const override;
    void TickWindow() override;
    void RefreshWindow() override;
    const std::string& SettingsCaption() const override;
    void SetupWindowButtons(BtnPanel& panel) override;
    void SetupWindowKeys() override;
    void AfterRun() override;

private:
    void RebuildWindow();
    void NewWindow();
    void DeleteWindow();
    bool HasRotorBars() const;

    std::unique_ptr<k2200::CellWrapper> cell_;
    std::unique_ptr<WndMca> wnd_;
    FtionBool<ScreenModulMca> cursorCmd_, rotorCmd_, eccCmd_, powerCmd_;
};

void RegisterMcaScreen();
