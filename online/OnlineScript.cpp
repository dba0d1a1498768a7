#include "online/OnlineScript.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>

#include "core/files/Paths.h"
#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "core/texts/InterfaceErrorSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/SettingsStore.h"

namespace k2200 {

namespace {

constexpr int32_t kRunupModeTime = 3;

bool is_script_file(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

OnlineScript::OnlineScript(Instrument& instrument, std::string dataDir, SettingsStore* store)
    : instrument_(instrument), dataDir_(std::move(dataDir)), store_(store) {}

void OnlineScript::Clear() {
    loaded_ = false;
    script_ = MeasScript();
    vexelIds_.clear();
}

bool OnlineScript::Fail(std::vector<std::string>* errors, ResultCode code) {
    const std::string text = InterfaceErrorToText(code);
    if (errors) errors->push_back(text);
    const std::string dir = dataDir_.empty() ? AppPaths::DataDir() : dataDir_;
    app_log().Logf(0, "Cannot load script %s/%s (%s).", dir.c_str(), MeasScript::kFileName, text.c_str());
    Clear();
    return false;
}

ResultCode OnlineScript::ReadVexelScript(const std::string& path, VexelProjectDescription& model) {
    std::string error;
    Json::Value root;
    // The service saves the project: its work copy beside it may be in the making.
    const ResultCode rc = json_load_file(error, path, root, true, JsonRepair::OthersFile);
    if (rc != RC_OK) {
        if (rc == 27) app_log().Logf(0, "Vexel: %s: %s", path.c_str(), error.c_str());
        return rc;
    }
    if (!VexelProjectReader(model).Read(root)) {
        app_log().Logf(0, "Vexel: %s: %s", path.c_str(), kVexelNotOneTree);
        return RC_CORRUPTED;
    }
    return RC_OK;
}

bool OnlineScript::Load(std::vector<std::string>* errors, bool apply) {
    loaded_ = false;
    script_ = MeasScript();
    vexelIds_.clear();
    const std::string dir = dataDir_.empty() ? AppPaths::DataDir() : dataDir_;

    ResultCode rc = 26;
    const std::string scriptPath = path_join(dir, MeasScript::kFileName);
    if (is_script_file(scriptPath)) rc = script_.LoadFile(scriptPath);
    if (rc != RC_OK && rc != 26) return Fail(errors, rc);

    const std::string vexelPath = path_join(dir, kVexelFile);
    if (is_script_file(vexelPath)) {
        app_log().Logf(0, "Vexel: reading %s.", vexelPath.c_str());
        vexel_ = std::make_unique<VexelProjectDescription>();
        const ResultCode vexelRc = ReadVexelScript(vexelPath, *vexel_);
        if (vexelRc != RC_OK) {
            vexel_.reset();
            app_log().Logf(0, "Vexel: err while reading script - %s", InterfaceErrorToText(vexelRc).c_str());
        } else {
            vexelName_ = vexel_->projectName;
            for (const k2200_item& item : vexel_->items) vexelIds_.emplace(item.id, vexelName_);
            app_log().Logf(0, "Vexel: succesfully read (%d meases)", static_cast<int>(vexel_->items.size()));
            std::vector<MeasPlaceSettings> slotSettings;
            for (const MeasPlaceSettings* settings : instrument_.GetAllSourceSettings())
                if (settings) slotSettings.push_back(*settings);
            script_.BuildFromProject(*vexel_, slotSettings);
        }
    } else {
        app_log().Logf(0, "Vexel: %s not found.", vexelPath.c_str());
    }
    if (rc != RC_OK) return Fail(errors, rc);

    // The run-up time follows the script's interval, known now that it is read.
    const float runupTime = static_cast<float>(std::max(1.0, static_cast<double>(script_.MeasInterval)));
    sourceSettings_.clear();
    for (size_t i = 0; i < script_.Cards.size() && i < instrument_.slots.size(); ++i) {
        MeasPlaceSettings settings = script_.Cards[i].Settings;
        meas_settings::RunupMode(settings.pointOptions) = kRunupModeTime;
        meas_settings::RunupTime(settings.pointOptions) = runupTime;
        // The measuring points stay the instrument's own.
        if (const MeasPlaceSettings* own = instrument_.GetSourceSettings(static_cast<uint32_t>(i))) {
            settings.isoClass = own->isoClass;
            settings.bearings = own->bearings;
        }
        sourceSettings_.push_back(std::move(settings));
    }
    app_log().Logf(0, "Script loaded succesfully (%d meases).", static_cast<int>(script_.Meases.size()));

    if (apply) {
        ApplySourceSettings();
        const std::string extra = path_join(dir, kExtraSettingsFile);
        if (is_script_file(extra)) (store_ ? *store_ : SettingsStore::Global()).LoadFromFile(extra, false);
        LogChannels();
    }
    for (ScriptCondition& condition : script_.Conditions) InvalidateIfChannelsDisabled(condition.item);
    for (ScriptMeas& meas : script_.Meases) InvalidateIfChannelsDisabled(meas.Item);
    loaded_ = true;
    return true;
}

uint32_t OnlineScript::ApplySourceSettings() {
    for (size_t i = 0; i < sourceSettings_.size(); ++i)
        instrument_.SetSourceSettings(static_cast<uint32_t>(i), sourceSettings_[i]);
    return static_cast<uint32_t>(sourceSettings_.size());
}

void OnlineScript::LogChannels() const {
    for (uint32_t c = 0; c < instrument_.GetAcChannelTotal(); ++c) {
        const Sensor* sensor = instrument_.GetAcChannel(c);
        const uint8_t channel = static_cast<uint8_t>(c);
        app_log().Logf(0, "AC %u: %s , enbaled: %d", c + 1, sensor ? sensor->ToTextWithName().c_str() : "",
                       IsAcChannelEnabled(&channel) ? 1 : 0);
    }
    for (uint32_t c = 0; c < instrument_.GetDcChannelTotal(); ++c) {
        const ChannelSettings* settings = instrument_.GetDcChannel(c);
        const uint8_t channel = static_cast<uint8_t>(c);
        app_log().Logf(0, "DC %u: %s , enbaled: %d", c + 1, settings ? settings->ToTextWithName().c_str() : "",
                       IsDcChannelEnabled(&channel) ? 1 : 0);
    }
    for (uint32_t s = 0; s < instrument_.slots.size(); ++s) {
        const uint8_t source = static_cast<uint8_t>(s);
        app_log().Logf(0, "Tacho %u: , enbaled: %d", s + 1, IsTachoEnabled(&source) ? 1 : 0);
    }
}

bool OnlineScript::IsAcChannelEnabled(const uint8_t* channel) const {
    if (!channel) return true;
    const size_t record = *channel / 4;
    return record >= script_.Cards.size() || script_.Cards[record].AcUsed[*channel % 4] == 1;
}

bool OnlineScript::IsDcChannelEnabled(const uint8_t* channel) const {
    if (!channel) return true;
    const size_t record = *channel / 4;
    return record >= script_.Cards.size() || script_.Cards[record].DcUsed[*channel % 4] == 1;
}

bool OnlineScript::IsTachoEnabled(const uint8_t* source) const {
    if (!source) return true;
    return *source >= script_.Cards.size() || script_.Cards[*source].TachoUsed == 1;
}

bool OnlineScript::MeasChannelsEnabled(const DataCellTypeParam& cell) const {
    const uint8_t* first = cell.GetChannel1();
    const uint8_t* second = cell.GetChannel2();
    if (cell.IsAcType()) return IsAcChannelEnabled(first) && IsAcChannelEnabled(second);
    if (cell.IsDcType()) return IsDcChannelEnabled(first) && IsDcChannelEnabled(second);
    if (cell.IsSpeed()) return IsTachoEnabled(first) && IsTachoEnabled(second);
    return true;
}

void OnlineScript::InvalidateIfChannelsDisabled(k2200_item& item) const {
    if (MeasChannelsEnabled(item.Cell().typeParam)) return;
    app_log().Logf(0, "meas %s invalidated, channels are not enabled", item_description(item).c_str());
    item.Cell().valid = false;
}

bool OnlineScriptFileLoader::Load(OnlineScriptSlot& slot, bool applyChannels) {
    if (!script_.Load(nullptr, applyChannels)) return false;
    slot.script = script_.Script();
    slot.setName = slot.script.ProjectName;
    slot.hasProject = script_.Vexel() != nullptr;
    slot.project = slot.hasProject ? *script_.Vexel() : VexelProjectDescription();
    return true;
}

} // namespace k2200
