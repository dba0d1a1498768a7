#pragma once
// The lubrication screen: guides greasing a bearing by the overall
// acceleration level of one channel against its level at the start.
// Nothing is stored.
#include <functional>
#include <memory>
#include <string>

#include "app/screens/ScreenModulSingle.h"

struct LubriMeas;
struct LubriSettings;
class WndLubri;

class ScreenModulLubri : public ScreenModulSingle {
public:
    static constexpr unsigned kModule = 7;

    ScreenModulLubri();
    ~ScreenModulLubri() override;

    // Edits a copy of the settings; true on OK. The lubrication dialog unless
    // replaced (tests).
    using SettingsEditor = std::function<bool(LubriSettings& copy)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void OnScreenOpened() override { RunSettings(); }
    void Close(bool force) override;
    void UpdateStatusBar() override;
    void OnGlobalsChanged() override;
    bool OnTabKey() override { return true; }
    bool OnF2Key() override { return true; }
    bool OnF10Key() override { return true; }

    void StartMeas(bool resume) override;
    void RunSettings() override;

    WndLubri* Window() const { return wnd_.get(); }
    LubriMeas* Meas() const { return meas_.get(); }

protected:
    plat::Window* WorkWindow() const override;
    void TickWindow() override;
    void RefreshWindow() override;
    const std::string& SettingsCaption() const override;

private:
    void DeleteWindow();

    std::unique_ptr<LubriMeas> meas_;
    std::unique_ptr<WndLubri> wnd_;
};

void RegisterLubriScreen();
