#pragma once
// The analyser's preset list as the basic-measurement list file keeps it:
// the one program-wide list, installed in the list file's slot at start.
#include <memory>

#include "app/screens/BasicMeasListFile.h"
#include "settings/presets/AnalyserMeasPresets.h"

class AnalyserPresetsFile : public BasicMeasPresets {
public:
    // A damaged entry ends reading; the entries before it stay and count as
    // loaded (logged). Nothing read: the stream's code.
    k2200::ResultCode Read(k2200::Stream& in) override;
    k2200::ResultCode Write(k2200::Stream& out) const override;
    void Clear() override { list.clear(); }
    void FillDefaults() override { ResetPresetsToDefaults(list); }
    size_t Count() const override { return list.size(); }
    std::string DisplayName(size_t index) const override;
    std::string StoredName(size_t index) const override { return GetPreset(list, index).name; }

    AnalyserMeasPresetList list;
};

// Puts a new list into the slot and answers it.
std::shared_ptr<AnalyserPresetsFile> InstallAnalyserPresets();
// The installed list, loaded (or the defaults) on first use; null when none
// was installed.
AnalyserMeasPresetList* AnalyserPresetList();
