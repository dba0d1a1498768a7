#pragma once
// The screen of the fault-source identification module: one Korim reading of
// one AC channel at the entered running speed, shown in WndKorim.
#include <functional>
#include <memory>
#include <string>

#include "app/korim/KorimData.h"
#include "app/screens/ScreenModul.h"

namespace k2200 {
struct DataCellTypeParam;
struct Unit;
} // namespace k2200
class WndKorim;

class ScreenModulKorim : public ScreenModul {
public:
    static constexpr unsigned kModule = 8;

    ScreenModulKorim();
    ~ScreenModulKorim() override;

    // Edits the measurement cell; true on OK. The measurement parameters
    // dialog unless replaced (tests).
    using SettingsEditor = std::function<bool(k2200::DataCellTypeParam& cell)>;
    static SettingsEditor& Editor();

    void OnCreateScreen() override;
    void OnScreenOpened() override;
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void Close(bool force) override;
    void GetTitle(std::string& out) override { out.clear(); }
    bool IsMeasuring() const override;
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    bool OnMenuKey1() override { return true; }
    bool OnMenuKey3() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnF3Key() override;
    bool OnArrowKey(int vk) override;
    void OnMeasSettingsChanged() override { RefreshPreview(); }
    void OnGlobalsChanged() override;
    void OnSensorsChanged() override;

    void StartMeas(bool resume) override;
    void StopMeas() override;
    void OnMeasStopped() override;
    void PrepareInstrument() override;
    void OnSpeedsKnown(bool detected) override;

    // The settings dialog: edits the global Korim settings and builds the
    // window when there is none.
    void RunSettings();
    // mm/s, or ips with imperial units.
    static const k2200::Unit& DisplayUnit();

    KorimData& Data() { return data_; }
    WndKorim* Window() const { return wnd_.get(); }

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    void BuildWindow();
    void DeleteWindow();
    void FailStart(const std::vector<std::string>& errors);

    KorimData data_;
    std::unique_ptr<WndKorim> wnd_;
    FtionBool<ScreenModulKorim> settingsCmd_;
};

void RegisterKorimScreen();
