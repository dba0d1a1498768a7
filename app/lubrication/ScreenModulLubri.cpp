#include "app/lubrication/ScreenModulLubri.h"

#include "app/lubrication/LubriMeas.h"
#include "app/lubrication/WndLubri.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/LubriSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/paramdlg/ModuleSettingsDlgs.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

ScreenModulLubri::ScreenModulLubri() { trigMode = 1; }

ScreenModulLubri::~ScreenModulLubri() {
    // The engine reads the holder's buffers: it ends before they go.
    EndEngine();
    wnd_.reset();
    meas_.reset();
}

ScreenModulLubri::SettingsEditor& ScreenModulLubri::Editor() {
    static SettingsEditor editor = [](LubriSettings& copy) { return RunLubriDialog(copy) == 1; };
    return editor;
}

plat::Window* ScreenModulLubri::WorkWindow() const { return wnd_.get(); }
void ScreenModulLubri::TickWindow() {
    if (meas_) wnd_->OnTick();
}
void ScreenModulLubri::RefreshWindow() { wnd_->Refresh(); }
const std::string& ScreenModulLubri::SettingsCaption() const { return texts::Menu.LubriSettings; }

void ScreenModulLubri::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulLubri::RunSettings() {
    SetStatusMessage(texts::Lubri.Settings);
    LubriSettings& settings = ModuleSettings::Global().lubri;
    LubriSettings copy = settings;
    if (Editor()(copy)) {
        const bool changed = copy.channel != settings.channel;
        settings = copy;
        if (changed) DeleteWindow();
    }
    if (!wnd_) {
        meas_ = std::make_unique<LubriMeas>();
        meas_->Init(settings.channel);
        wnd_ = std::make_unique<WndLubri>(*meas_);
        wnd_->Create(this, GetWorkRect(), plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, 1);
        PlaceWork();
    }
    UpdateKeys();
    UpdateStatusBar();
    HideStatusMessage();
}

void ScreenModulLubri::DeleteWindow() {
    if (wnd_) {
        PlaceWindow(nullptr, plat::Rect{});
        wnd_->Destroy();
        wnd_.reset();
    }
    meas_.reset();
}

void ScreenModulLubri::Close(bool force) {
    (void)force;
    EndEngine();
    DeleteWindow();
    SettingsStore::Global().SaveLubri();
}

void ScreenModulLubri::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 0) return;
    TopBar().SetPaneText(texts::Moduls.Lubri, 0, CMyStatusBar::kLeft);
    if (mode != 1)
        TopBar().SetPaneText(k2200::format("%s %d", texts::MenuSensors.Ac.c_str(),
                                           int(ModuleSettings::Global().lubri.channel) + 1),
                             0, CMyStatusBar::kRight);
}

void ScreenModulLubri::OnGlobalsChanged() {
    if (!wnd_) return;
    wnd_->Refresh();
    PlaceWork();
}

void ScreenModulLubri::StartMeas(bool resume) {
    if (Engine() || !wnd_ || !meas_) return;
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    UpdateStatusBar();
    std::vector<k2200::DataBuffer*> cells;
    meas_->GetBuffers(cells);
    RunEngine(cells, resume, [this] {
        meas_->Reset();
        wnd_->Refresh();
    });
}

void RegisterLubriScreen() {
    shell::RegisterModuleScreen(ScreenModulLubri::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulLubri>());
    });
}
