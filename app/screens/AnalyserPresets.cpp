#include "app/screens/AnalyserPresets.h"

#include "core/log/Logger.h"
#include "ui/text/EnumTexts.h"

using ui::AnalyserPresetView;
using ui::PresetNameToText;

k2200::ResultCode AnalyserPresetsFile::Read(k2200::Stream& in) {
    list.clear();
    const k2200::ResultCode rc = ReadPresets(list, in);
    if (rc == k2200::RC_OK || list.empty()) return rc;
    k2200::app_log().Logf(0, "Basic measurements: reading stopped at a damaged entry (code %d), %d entries kept",
                          static_cast<int>(rc), static_cast<int>(list.size()));
    return k2200::RC_OK;
}

k2200::ResultCode AnalyserPresetsFile::Write(k2200::Stream& out) const { return WritePresets(list, out); }

std::string AnalyserPresetsFile::DisplayName(size_t index) const {
    const AnalyserMeasPreset& entry = GetPreset(list, index);
    const AnalyserPresetView view{IsUserPreset(entry), entry.name, entry.Subtype()};
    return PresetNameToText(&view);
}

std::shared_ptr<AnalyserPresetsFile> InstallAnalyserPresets() {
    auto presets = std::make_shared<AnalyserPresetsFile>();
    BasicMeasListSlot().Set(presets);
    BasicMeasListLoaded = false;
    return presets;
}

AnalyserMeasPresetList* AnalyserPresetList() {
    const auto slot = BasicMeasListSlot().Get();
    auto* presets = dynamic_cast<AnalyserPresetsFile*>(slot.get());
    if (!presets) return nullptr;
    EnsureBasicMeasList();
    return &presets->list;
}
