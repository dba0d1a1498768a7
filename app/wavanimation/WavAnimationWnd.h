#pragma once
// The project window of the waveform animation: the time waveforms of the
// project's measuring place, one per model direction, shown either as graphs
// or as the animated machine model. The two views follow each other: playing
// the model moves the graphs' cursors to the sample shown, and moving a
// cursor sets the model to that sample. The model, its parameters and which
// measurement drives which direction are the project setting "wav animation".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/projectscreen/Project2Wnd.h"
#include "core/cells/DataCellTypeParam.h"
#include "modules/zev/WavAnimation.h"

class Analyzer;
class AnalyzerSet;
class Ftion;
namespace k2200 {
class CGraph;
class CGraphWnd;
class DataBuffer;
} // namespace k2200
namespace screens {
class AnimationKeys;
class GraphWindowKeys;
} // namespace screens

// What the settings dialog edits. The window fills it; on OK the dialog has
// replaced what the user changed and chosen a channel for every direction of
// the model (255: none).
struct WavAnimationSettingsRequest {
    k2200::DataCellTypeParam cellParams;
    std::string modelName;
    zev::Model model;
    double vibrationScale = 50.0;
    double playbackSpeed = 10.0;
    // The measuring place already holds stored records.
    bool hasRecords = false;
    std::map<int, int> channelOfDir;
};
// Runs the settings dialog modally; true when it was accepted.
using WavAnimationSettingsDialog = std::function<bool(WavAnimationSettingsRequest&)>;
// The dialog the window opens; until one is installed the request is logged
// and counts as cancelled.
WavAnimationSettingsDialog& WavAnimationSettingsDialogSlot();

class WavAnimationWnd : public Project2Wnd {
public:
    static constexpr const char* kSettingsKey = "wav animation";
    // Menu 1 commands.
    static constexpr int kCmdViewTrend = 27, kCmdViewActual = 28, kCmdSaveData = 29, kCmdClearData = 30,
                         kCmdSettings = 51;

    WavAnimationWnd(std::string name, Analyzer& analyzer);
    ~WavAnimationWnd() override;
    const char* ClassName() const override { return "WavAnimationWnd"; }

    // ---- the two views ----
    // 0: the animated model, 1: the graphs.
    int GetView() const { return view_; }
    bool ToggleView();
    void ApplyView();
    bool GraphsHaveKeys() const { return graphKeys_; }
    bool TrendShown() const { return trendSet_ != nullptr; }
    // The settings dialog and what its answer changes.
    void ShowSettings();
    // The animation's new time: every graph's cursor to the sample shown then.
    void OnAnimationTime(double t);

    k2200::CGraphWnd* GraphWnd() const { return graphWnd_.get(); }
    zev::WavAnimation& Animation() { return animation_; }
    zev::AnimationWnd* AnimationWindow() const { return animationWnd_.get(); }
    const k2200::DataCellTypeParam& CellParams() const { return cellParams_; }

    // ---- Project2Wnd ----
    void RefreshValues() override;
    void Relayout() override;
    void OnOpened() override;
    std::string GetStatusText() override;
    std::string GetStatusText2() override;
    void SetupFunctionKeys() override;
    void SetupButtons() override;
    const std::string& GetMenu1Caption() override;
    bool OnKey1() override { return false; }
    void FillMenu1(MyListBox& menu) override;
    void OnMenu1Command(int command) override;
    const std::string& GetMenu3Caption() override;
    bool OnKey3() override { return ToggleView(); }
    void FillMenu3(MyListBox& menu) override { (void)menu; }
    void OnMenu3Command(int command) override { (void)command; }
    bool OnArrowKey(int vk) override;
    bool OnKeyTab() override;
    bool OnKeyF10() override;
    bool OnKeyF2() override;
    bool OnKeyF3() override;
    bool OnKeyEscape() override;
    bool CanStart() override;
    bool PrepareMeas(bool batteryLow) override;
    void BeforeMeas() override {}
    std::vector<k2200::DataBuffer*> GetMeasList() override;
    void OnTimer() override;
    void OnMeasStopped() override;
    void SaveProject() override;
    bool RefuseClose() override;
    plat::Window* GetMainList() override { return this; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnSize(int cx, int cy) override;

private:
    class Provider;
    class AnimationKeyLayer;

    bool AnimationVisible() const;
    bool HasBuffers() const;
    void AttachCursorListeners();
    void OnCursorMoved(k2200::CGraph& graph);
    void ShowActualView();
    void ShowTrendView();
    void SaveData();
    void ClearData();
    void StoreSettings();
    void RefreshScreenKeys();
    // The key layers, through the screen.
    void SetKeyLayer(int layer);
    bool EnterKey();
    bool EscapeKey();
    bool StartStopAnimation();
    void ZoomLayer() { SetKeyLayer(1); }
    void ControlLayer() { SetKeyLayer(2); }

    Analyzer& analyzer_;
    k2200::DataCellTypeParam cellParams_;
    zev::WavAnimation animation_;
    std::unique_ptr<AnalyzerSet> trendSet_;
    std::unique_ptr<Provider> provider_;
    std::unique_ptr<k2200::CGraphWnd> graphWnd_;
    std::unique_ptr<zev::AnimationWnd> animationWnd_;
    std::unique_ptr<screens::GraphWindowKeys> graphHwKeys_;
    std::unique_ptr<AnimationKeyLayer> animationHwKeys_;
    std::vector<std::unique_ptr<Ftion>> commands_;
    int view_ = 1;
    bool graphKeys_ = false;
    // Set while the animation's time moves the cursors, so that the cursors'
    // listeners do not send the time back.
    bool movingCursors_ = false;
};
