#pragma once
// The settings of the waveform animation in one list: the machine model
// (chosen among the ".model" files of the models folder), the channel that
// feeds each of its directions, the time-waveform measurement rows of the
// base dialog, then the vibration scale and the playback speed. While the
// dialog lives, a 200 x 200 preview of the chosen model (of the highlighted
// entry while the model list is browsed) stands at rest in the bottom-right
// corner of the main window.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/zev/Animation.h"
#include "modules/zev/Model.h"
#include "modules/zev/WavAnimation.h"
#include "ui/paramdlg/GraphDlg.h"

namespace zev {

class WavAnimationDialog : public CGraphDialog {
public:
    enum Row : int { kVibrationRow = 200, kSpeedRow = 201, kModelRow = 202, kFirstChannelRow = 203 };
    // A direction beyond the instrument's inputs gets no channel.
    static constexpr int kNoChannel = 255;
    static constexpr int kPreviewSize = 200;

    // The preview is made here, hidden until a model with vertices is shown.
    WavAnimationDialog();
    ~WavAnimationDialog() override;

    // The folder "models" of the data folder.
    static std::string ModelsFolder();

    // The time-waveform rows edit a copy of cell; the model starts as the
    // opened one. Stored records do not lock the rows: the window rebuilds
    // the measurements after an accepted change, so hasRecords is kept only
    // for the caller.
    void Setup(const k2200::DataCell& cell, const std::string& modelName, const Model& model, double vibrationScale,
               double playbackSpeed, bool hasRecords);

    // ---- read back after OK ----
    std::string GetModelName() const;
    const Model& GetModel() const;
    const std::map<int, int>& GetChannelMap() const { return channelOfDir_; }
    std::pair<double, double> GetParameters() const { return {vibrationScale_, playbackSpeed_}; }
    bool HasRecords() const { return hasRecords_; }

    // ---- state, for the window and tests ----
    const std::vector<std::string>& GetModelNames() const { return modelNames_; }
    int GetModelIndex() const { return modelIndex_; }
    int GetShownIndex() const { return shownIndex_; }
    const AnimationWnd& Preview() const { return preview_; }
    const WavAnimation& PreviewSource() const { return previewSource_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override;
    // With no model to choose, Enter on the model's row tells what is
    // missing and where it goes instead of opening an empty list.
    bool HasSubmenu(int id) override;
    void OnSubmenuSelChanged() override;
    void OnSubmenuClosed() override;

private:
    // The model of modelNames[index], or of the opened name outside the list;
    // loaded once, a failure shown once and cached as the empty model.
    const Model& LoadModelByIndex(int index);
    const std::string& NameOfIndex(int index) const;
    // The opened model is offered in the row's list (not a file of the folder, with vertices).
    bool OffersOpenedModel();
    // The row's list has an entry.
    bool HasModelChoice();
    void ShowPreview(int index);
    // The chosen model in the preview when it shows another one.
    void ShowChosen();
    void FillChannels();

    std::string modelName_;
    std::vector<std::string> modelNames_;
    int modelIndex_ = -1;
    bool currentNotListed_ = true;
    int shownIndex_ = -1;
    bool shownValid_ = false;
    std::map<std::string, Model> modelCache_;
    std::map<int, int> channelOfDir_;
    double vibrationScale_ = 50.0;
    double playbackSpeed_ = 10.0;
    bool hasRecords_ = false;
    WavAnimation previewSource_;
    AnimationWnd preview_;
};

} // namespace zev
