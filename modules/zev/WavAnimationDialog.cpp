/*
 * Edits the model, the channel of each direction and the two playback values in one list, with a
 * preview in the main window. Setup lists the model names, puts the opened model into the cache
 * and then starts the base dialog. Each row gets the address of the member it edits, so a choice
 * lands straight in that member. modelIndex_ is the chosen model and shownIndex_ the one in the
 * preview: browsing the submenu moves only the second, and ShowChosen brings the two together
 * again.
 */
#include "modules/zev/WavAnimationDialog.h"

#include <algorithm>
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/params/Extreme.h"
#include "core/params/LimitLists.h"
#include "core/params/ParamsConditions.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/ChannelTexts.h"
#include "ui/utils/WindowHelpers.h"
#include "modules/zev/ZevDialog.h"

namespace zev {

namespace {

constexpr std::string_view kModelExtension = ".model";
constexpr double kPreviewSpeed = 10.0;

// "off" for a direction without an input; the input's number otherwise.
std::string channel_text(int channel) {
    // kNoChannel (255) and negative numbers become -1, the value shown as off; channel 3 stays 3.
    const int32_t shown = channel < 0 || channel >= WavAnimationDialog::kNoChannel ? -1 : channel;
    return ui::ChannelOrOffToText(&shown);
}

std::string vibration_caption() { return k2200::texts::ZEV.VibrationScale + "[%]"; }
std::string speed_caption() { return k2200::texts::ZEV.PlaybackSpeed + "[%]"; }

} // namespace

WavAnimationDialog::WavAnimationDialog() {
    if (plat::Window* main = utils::GetMainWindow(); main && main->IsCreated()) {
        const plat::Rect r = main->GetClientRect();
        if (preview_.Init(main, {r.right - kPreviewSize, r.bottom - kPreviewSize, r.right, r.bottom},
                          &previewSource_)) {
            preview_.ShowWindow(false);
            preview_.BringToTop();
        }
    }
    // A move along the main list settles the preview on the chosen model.
    AddCurChangedCallback([this](const MyCellBox&) { ShowChosen(); });
}

// Members are destroyed in reverse order of declaration, so preview_ goes before previewSource_,
// whose address it was given in the constructor.
WavAnimationDialog::~WavAnimationDialog() = default;

std::string WavAnimationDialog::ModelsFolder() { return AppPaths::ModelsDir(); }

void WavAnimationDialog::Setup(const k2200::DataCell& cell, const std::string& modelName, const Model& model,
                               double vibrationScale, double playbackSpeed, bool hasRecords) {
    modelName_ = modelName;
    vibrationScale_ = vibrationScale;
    playbackSpeed_ = playbackSpeed;
    hasRecords_ = hasRecords;
    // With the opened model in the cache, LoadModelByIndex returns this copy for its name, even
    // when the folder holds a file of the same name.
    modelCache_[modelName] = model;

    modelIndex_ = -1;
    modelNames_.clear();
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, ModelsFolder(), "*");
    for (const k2200::DirEntry& e : entries) {
        // "pump.model" is listed as "pump"; a file named just ".model" has no stem and is passed
        // over.
        if (k2200::is_dir_entry(e) || e.name.size() <= kModelExtension.size() ||
            !std::string_view(e.name).ends_with(kModelExtension))
            continue;
        const std::string stem = e.name.substr(0, e.name.size() - kModelExtension.size());
        if (stem == modelName) modelIndex_ = static_cast<int>(modelNames_.size());
        modelNames_.push_back(stem);
    }
    currentNotListed_ = modelIndex_ < 0 || modelIndex_ >= static_cast<int>(modelNames_.size());
    // BuildItems reads modelIndex_ and channelOfDir_, so both are settled before the base dialog
    // is initialised.
    ShowPreview(modelIndex_);
    FillChannels();

    CGraphDialog::Init(cell, &k2200::params_conditions(), false);
    // The animation binds time waveforms only: the type is not the user's to change.
    hideTypeItem = true;
}

const std::string& WavAnimationDialog::NameOfIndex(int index) const {
    // An index of -1 stands for the opened model outside the list; any other index out of range
    // gives its name too.
    return index >= 0 && index < static_cast<int>(modelNames_.size()) ? modelNames_[static_cast<size_t>(index)]
                                                                      : modelName_;
}

bool WavAnimationDialog::OffersOpenedModel() { return currentNotListed_ && !modelCache_[modelName_].vertices.empty(); }

bool WavAnimationDialog::HasModelChoice() { return !modelNames_.empty() || OffersOpenedModel(); }

std::string WavAnimationDialog::GetModelName() const { return NameOfIndex(modelIndex_); }

const Model& WavAnimationDialog::GetModel() const {
    const auto it = modelCache_.find(NameOfIndex(modelIndex_));
    // A const method cannot load, so a name that is not in the cache falls back to the model last
    // given to the preview.
    return it != modelCache_.end() ? it->second : previewSource_.GetModel();
}

const Model& WavAnimationDialog::LoadModelByIndex(int index) {
    const std::string name = NameOfIndex(index);
    if (const auto it = modelCache_.find(name); it != modelCache_.end()) return it->second;
    Model model;
    // Names come from the folder listing; anything else is never joined to it.
    if (k2200::is_safe_name(name)) {
        try {
            model = Model::LoadOrThrow(k2200::path_join(ModelsFolder(), name + std::string(kModelExtension)));
        } catch (const utils::UtilsError& error) {
            error.Show();
            model = Model();
        } catch (...) {
            model = Model();
        }
    }
    // The empty model of a failure is stored as well, so the file is not tried again and its
    // message is not repeated. Map nodes do not move, so references handed out earlier stay valid
    // while more models are added.
    return modelCache_[name] = std::move(model);
}

void WavAnimationDialog::ShowPreview(int index) {
    shownIndex_ = index;
    shownValid_ = true;
    const Model& model = LoadModelByIndex(index);
    // At rest: no vibration.
    previewSource_.SetModel(NameOfIndex(modelIndex_), model, 0.0, kPreviewSpeed);
    if (!preview_.IsCreated()) return;
    if (model.vertices.empty()) {
        preview_.ShowWindow(false);
        return;
    }
    preview_.SetShowDirLabels(true);
    preview_.ShowWindow(true);
    preview_.BringToTop();
}

void WavAnimationDialog::ShowChosen() {
    // shownValid_ is false until Setup has shown a first model, so a move along the list before
    // that loads nothing.
    if (shownValid_ && shownIndex_ != modelIndex_) ShowPreview(modelIndex_);
}

void WavAnimationDialog::FillChannels() {
    const Model& model = LoadModelByIndex(modelIndex_);
    const uint32_t inputs = Instrument::Global().GetAcChannelTotal();
    // Inputs are dealt out in the order of the model's directions: with 4 inputs and 5 directions
    // the first four get 0 to 3 and the fifth gets kNoChannel.
    for (size_t k = 0; k < model.dirs.size(); ++k)
        channelOfDir_[model.dirs[k].id] = k < inputs ? static_cast<int>(k) : kNoChannel;
}

void WavAnimationDialog::BuildItems() {
    using k2200::texts::WavAnimation;
    AddFieldRow(*this, WavAnimation.Model, HasModelChoice() ? NameOfIndex(modelIndex_) : WavAnimation.NoModelFile,
                kModelRow, &modelIndex_, sizeof modelIndex_);
    const Model& model = LoadModelByIndex(modelIndex_);
    // Rows are numbered by position, not by direction id: the third direction is row 205, which
    // FillSubmenu turns back into k = 2.
    for (size_t k = 0; k < model.dirs.size(); ++k) {
        const int dir = model.dirs[k].id;
        // try_emplace keeps a channel already chosen when the rows are built again. The row can
        // hold the address of the value, as map nodes stay in place when others are added.
        int& channel = channelOfDir_.try_emplace(dir, kNoChannel).first->second;
        AddFieldRow(*this, k2200::FormatChecked(WavAnimation.ChannelForDirection, "Channel for direction %d", dir),
                    channel_text(channel), kFirstChannelRow + static_cast<int>(k), &channel, sizeof channel);
    }
    CGraphDialog::BuildItems();
    AddFieldRow(*this, vibration_caption(), DigitsText(vibrationScale_, 3), kVibrationRow, &vibrationScale_,
                sizeof vibrationScale_);
    AddFieldRow(*this, speed_caption(), DigitsText(playbackSpeed_, 3), kSpeedRow, &playbackSpeed_,
                sizeof playbackSpeed_);
}

void WavAnimationDialog::FillSubmenu(int id) {
    if (!submenu) return;
    if (id == kModelRow) {
        if (OffersOpenedModel()) AddValueChoice(*submenu, modelName_, int32_t{-1});
        for (size_t i = 0; i < modelNames_.size(); ++i)
            AddValueChoice(*submenu, modelNames_[i], static_cast<int32_t>(i));
        return;
    }
    // Ids below the channel rows become SIZE_MAX, which fails the test against the number of
    // directions and so reaches the base dialog.
    const size_t k = id >= kFirstChannelRow ? static_cast<size_t>(id - kFirstChannelRow) : SIZE_MAX;
    if (k < LoadModelByIndex(modelIndex_).dirs.size()) {
        // The cap makes 254 the highest number offered, so a choice can never equal kNoChannel.
        const uint32_t count = std::min<uint32_t>(Instrument::Global().GetChannelCount(workingRecord.typeParam), 255);
        for (uint32_t n = 0; n < count; ++n) AddValueChoice(*submenu, channel_text(static_cast<int>(n)), int32_t(n));
        return;
    }
    CGraphDialog::FillSubmenu(id);
}

void WavAnimationDialog::ApplyChoice() {
    const int id = GetCurCellId();
    if (id == kModelRow) {
        const int before = modelIndex_;
        CopyChoiceToValue();
        // Choosing the same model again keeps the channels set by hand; another model starts from
        // the default order.
        if (modelIndex_ != before) FillChannels();
        ShowChosen();
        return;
    }
    if (id >= kFirstChannelRow) {
        CopyChoiceToValue();
        return;
    }
    CGraphDialog::ApplyChoice();
}

void WavAnimationDialog::ApplyText(const std::string& text, int id) {
    if (id != kVibrationRow && id != kSpeedRow) {
        CGraphDialog::ApplyText(text, id);
        return;
    }
    double v = 0.0;
    // Text that is not a finite number is dropped without a message and the old value stays; a
    // number that fails the limits is refused below with one.
    if (!ReadTypedNumber(text, v)) return;
    const bool vibration = id == kVibrationRow;
    // The bounds are the animation's settings as they stand now; the list
    // stays alive while its failed bound is read.
    const k2200::LimitList limits = vibration ? k2200::limits_range() : k2200::limits_symmetric();
    const k2200::Extreme<double>* failed = nullptr;
    if (const int code = k2200::check_limits(limits, v, &failed); code != k2200::kLimitPassed) {
        MsgBox(k2200::texts::Messages.Error,
               k2200::limit_failure_message(vibration ? vibration_caption() : speed_caption(), code,
                                            failed ? failed->GetBound() : 0.0));
        return;
    }
    (vibration ? vibrationScale_ : playbackSpeed_) = v;
}

bool WavAnimationDialog::IsTextEntry(int id) {
    return id == kVibrationRow || id == kSpeedRow || CGraphDialog::IsTextEntry(id);
}

bool WavAnimationDialog::HasSubmenu(int id) {
    if (id != kModelRow || HasModelChoice()) return CGraphDialog::HasSubmenu(id);
    using k2200::texts::WavAnimation;
    MsgBox(WavAnimation.NoModelFile, k2200::FormatText(WavAnimation, WavAnimation.ModelFileNeeded, ModelsFolder()));
    return false;
}

void WavAnimationDialog::OnSubmenuSelChanged() {
    // Highlighting an entry moves the preview but leaves modelIndex_ alone, so closing the list
    // without a choice changes no setting.
    if (!submenu || GetCellId(submenuItem) != kModelRow) return;
    int32_t index = 0;
    if (submenu->GetCurValueSize() != sizeof index || !submenu->GetCurValueBytes()) return;
    std::memcpy(&index, submenu->GetCurValueBytes(), sizeof index);
    if (!shownValid_ || index != shownIndex_) ShowPreview(index);
}

// Without a choice this returns the preview to the chosen model. If a choice is applied only after
// the list closes, ApplyChoice calls ShowChosen again, so either order ends on the right model.
void WavAnimationDialog::OnSubmenuClosed() { ShowChosen(); }

} // namespace zev
