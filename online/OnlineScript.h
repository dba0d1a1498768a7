#pragma once
// The online unit's script as the supervisor loads it: "script.k58" of the
// data folder merged with the condition project "script.vexel" when there is
// one, the measuring-place settings the script gives each signal source of
// the instrument (their measuring-point records stay the instrument's own),
// optionally applied with the extra settings file "scriptEx.cfg", and every
// measurement switched off whose channels the script does not enable.
// Used from the thread that starts measuring; no lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/MeasScript.h"
#include "online/OnlineEngineMeasurement.h"
#include "online/VexelProject.h"

class Instrument;
class SettingsStore;

namespace k2200 {

class OnlineScript {
public:
    static constexpr const char* kVexelFile = "script.vexel";
    static constexpr const char* kExtraSettingsFile = "scriptEx.cfg";

    // dataDir empty: the application's data folder; store null: the global one.
    explicit OnlineScript(Instrument& instrument, std::string dataDir = {}, SettingsStore* store = nullptr);

    // Loads and merges the scripts; apply gives the source settings and
    // "scriptEx.cfg" to the instrument and logs the channels. On failure the
    // reason's text is appended to errors (when given) and false returned.
    bool Load(std::vector<std::string>* errors, bool apply);
    // Not loaded, empty script, no id map; source settings and the condition
    // project stay.
    void Clear();
    uint32_t ApplySourceSettings();
    // The script's measurement interval when loaded, else 0.
    uint32_t GetMeasInterval() const { return loaded_ ? script_.MeasInterval : 0; }

    bool MeasChannelsEnabled(const DataCellTypeParam& cell) const;
    // Clears the item's valid flag (logged) when its channels are not enabled.
    void InvalidateIfChannelsDisabled(k2200_item& item) const;
    // Null (no channel) counts as enabled, as does a channel whose source
    // record the script lacks.
    bool IsAcChannelEnabled(const uint8_t* channel) const;
    bool IsDcChannelEnabled(const uint8_t* channel) const;
    bool IsTachoEnabled(const uint8_t* source) const;

    // Reads a condition project (the file must exist): 0, or the loader's
    // result code (26 cannot open, 27 not JSON, the parser's message logged;
    // 30 not one tree, logged).
    static ResultCode ReadVexelScript(const std::string& path, VexelProjectDescription& model);

    bool IsLoaded() const { return loaded_; }
    MeasScript& Script() { return script_; }
    const std::vector<MeasPlaceSettings>& SourceSettings() const { return sourceSettings_; }
    // The condition project last read; null when none was or reading failed.
    const VexelProjectDescription* Vexel() const { return vexel_.get(); }
    const std::map<uint32_t, std::string>& VexelIds() const { return vexelIds_; }

private:
    bool Fail(std::vector<std::string>* errors, ResultCode code);
    void LogChannels() const;

    Instrument& instrument_;
    std::string dataDir_;
    SettingsStore* store_;
    bool loaded_ = false;
    MeasScript script_;
    std::vector<MeasPlaceSettings> sourceSettings_;
    std::string vexelName_;
    std::map<uint32_t, std::string> vexelIds_;
    std::unique_ptr<VexelProjectDescription> vexel_;
};

// The supervisor's loader over OnlineScript: the slot gets the merged script,
// the set is named after the script's project, and the condition project
// becomes the set's value tree.
class OnlineScriptFileLoader : public OnlineScriptLoader {
public:
    // dataDir empty: the application's data folder.
    explicit OnlineScriptFileLoader(Instrument& instrument, std::string dataDir = {}, SettingsStore* store = nullptr)
        : script_(instrument, std::move(dataDir), store) {}
    bool Load(OnlineScriptSlot& slot, bool applyChannels) override;

private:
    OnlineScript script_;
};

} // namespace k2200
