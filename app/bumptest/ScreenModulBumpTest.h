#pragma once
// The module screen of the bump test: the response spectra of one to four AC
// channels to hammer hits, averaged over a number of hits. A level step fixes
// the amplitude trigger from the largest free-running peak, then the bump step
// measures the spectra triggered (BumpTestSubscreen runs both steps). The
// screen hands its cells to the subscreen and its graph window as a
// k2200::IBuffersProvider. The trigger level (percent of the largest peak) is
// held to 10..90 at each start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreenModul.h"
#include "core/buffers/BuffersProvider.h"
#include "core/cells/BumpTestSettings.h"

class BumpTestSubscreen;
class Processor;
class SettingsStore;
namespace k2200 {
class CellWrapper;
class CGraphWnd;
class MeasPlaceSettings;
} // namespace k2200
namespace screens {
class GraphWindowKeys;
}

// The bump-test settings as the store's section kSection holds them (also a
// file of the earlier form); a refused text keeps the setting's value.
void load_bump_test_settings(const SettingsStore& store, k2200::BumpTestSettings& settings);
// Writes them into that section (the store saves its file when told).
void write_bump_test_settings(SettingsStore& store, k2200::BumpTestSettings settings);

class ScreenModulBumpTest : public ScreenModul, public k2200::LiveBuffersProvider {
public:
    static constexpr unsigned kModule = 11;
    // The settings-store section of the bump-test settings.
    static constexpr const char* kSection = "BUMP TEST";

    ScreenModulBumpTest();
    ~ScreenModulBumpTest() override;

    // Edits the settings; true on OK. The parameter dialog unless replaced (tests).
    using SettingsEditor = std::function<bool(k2200::BumpTestSettings& settings)>;
    static SettingsEditor& Editor();

    // ---- the framework's operations ----
    void SetStartArgument(const std::string& argument) override { startArgument = argument; }
    void OnCreateScreen() override;
    void OnScreenOpened() override { OpenSettings(); }
    void Close(bool force) override;
    void GetTitle(std::string& out) override { out.clear(); }
    bool IsMeasuring() const override { return Engine() != nullptr; }
    void UpdateKeyBar() override;
    void SetupKeys() override;
    void UpdateStatusBar() override;
    void FillMenu1(MyListBox& menu) override;
    void OnMenu1Command(int index, int id, std::string& text) override;
    bool OnMenuKey3() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override { return true; }
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(int vk) override;
    void OnSensorsChanged() override;
    void OnMeasSettingsChanged() override;

    // ---- the run ----
    void StartMeas(bool bumpStep) override;
    void StopMeas() override;
    // Acts once per run: the timer and the device's message both report the end.
    void OnMeasStopped() override;
    void PrepareInstrument() override;

    // The settings dialog; afterwards the subscreen exists (level step when new).
    void OpenSettings();

    // ---- k2200::IBuffersProvider: the cells' buffers in `actual` ----
    std::string GetProjectName() override;

    // ---- exports (BumpTestExport.cpp) ----
    // The cells as a new analyser project in folder (the name asked, proposed
    // from title), run under caption; true when the project was written.
    bool ExportBuffersToAnalyzer(const std::string& folder, const std::string& caption,
                                 const k2200::MeasPlaceSettings& settings, const std::vector<k2200::DataBuffer*>& cells,
                                 const std::string& title);
    // The same into the data disc's analyser folder.
    bool ExportBuffersToDataDisc(const k2200::MeasPlaceSettings& settings, const std::vector<k2200::DataBuffer*>& cells,
                                 const std::string& title);
    // The instrument's source settings with the test's trigger settings attached.
    void GetExportSettings(k2200::MeasPlaceSettings& out) const;
    // Menu 1's exports of the test (idle only).
    void ExportTest(bool toDisc);
    // Runs a background job under its title: the processors dialog unless replaced (tests).
    using JobRunner = std::function<void(Processor& job, const std::string& title)>;
    static JobRunner& RunJob();

    // ---- state the tests read ----
    const k2200::BumpTestSettings& Settings() const { return settings_; }
    BumpTestSubscreen* Subscreen() const { return subscreen_.get(); }
    k2200::CGraphWnd* GraphWindow() const { return graphWnd_.get(); }

protected:
    void OnTimer(std::uintptr_t id) override;
    void OnSize(int cx, int cy) override;

private:
    void LoadSettings();
    void SaveSettings();
    void RebuildCells();
    void RunMeas(const std::vector<k2200::DataBuffer*>& cells);
    // Shows the engine's lines and ends the start.
    void FailStart(const std::vector<std::string>& errors);
    void BuildGraphWindow();
    void ReleaseMeasView();
    void DestroyGraphWindow();
    void SetupFunctionKeys();
    bool FirstCellHasReading() const;

    k2200::BumpTestSettings settings_;
    std::vector<std::unique_ptr<k2200::CellWrapper>> cells_;
    std::unique_ptr<k2200::CGraphWnd> graphWnd_;
    // The graph window's instrument-key layers (zoom, control, spectral window).
    std::unique_ptr<screens::GraphWindowKeys> graphHwKeys_;
    std::unique_ptr<BumpTestSubscreen> subscreen_;
    FtionBool<ScreenModulBumpTest> settingsCmd_;
};

void RegisterBumpTestScreen();
