#pragma once
// The screen of the fault-source identification module: one Korim reading of
// one AC channel at the entered running speed, shown in WndKorim.
#include <functional>
#include <memory>
#include <string>

#include "app/korim/KorimData.h"
#include "app/screens/ScreenModulSingle.h"

namespace k2200 {
struct DataCellTypeParam;
struct Unit;
} // namespace k2200
class WndKorim;

class ScreenModulKorim : public ScreenModulSingle {
public:
    static constexpr unsigned kModule = 8;

    ScreenModulKorim();
    ~ScreenModulKorim() override;

    // Edits the measurement cell; true on OK. The measurement parameters
    // dialog unless replaced (tests).
    using SettingsEditor = std::function<bool(k2200::DataCellTypeParam& cell)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void OnScreenOpened() override { RunSettings(); }
    void Close(bool force) override;
    void UpdateStatusBar() override;
    void OnGlobalsChanged() override;

    void StartMeas(bool resume) override;
    void OnSpeedsKnown(bool detected) override;
    // Edits the global Korim settings and builds the window when there is none.
    void RunSettings() override;
    // mm/s, or ips with imperial units.
    static const k2200::Unit& DisplayUnit();

    KorimData& Data() { return data_; }
    WndKorim* Window() const { return wnd_.get(); }

protected:
    plat::Window* WorkWindow() const override;
    void TickWindow() override;
    void RefreshWindow() override;
    const std::string& SettingsCaption() const override;
    // An acceleration cell the engine refuses runs on (the processor decides).
    bool RefusalAccepted(k2200::DataBuffer* cell) const override;

private:
    void BuildWindow();
    void DeleteWindow();

    KorimData data_;
    std::unique_ptr<WndKorim> wnd_;
};

void RegisterKorimScreen();
