#pragma once
// Everything the instrument remembers between runs, in INI-format files: one
// main settings file and any number of named profiles in a profiles folder
// (UTF-16 with a byte-order mark). The store loads every section into the
// program's settings objects (the globals, the instrument's channel tables,
// the module records) and writes them back; every read and write goes through
// one in-memory INI object (Tools::Config).
//
// Value forms of the store's typed access: bools written "on"/"off" and read
// from "1"/"on"/"true" and "0"/"off"/"false" in any case; integers as the
// leading decimal number (32 bits); an index below n becomes 0 outside
// 0..n-1; reals written "%f"; colours "r;g;b"; texts as stored (empty ones
// too); a missing or unreadable value gives the default.
//
// No lock: the user interface, start-up, shutdown and the online supervisor
// use it one at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/units/Unit.h"

namespace Tools {
class Config;
}
namespace k2200 {
struct Sensor;
}

class SettingsStore {
public:
    // The process-wide store.
    static SettingsStore& Global();

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // ---- files ----
    // Prepares the main file as UTF-16 (creating it when missing); a file that
    // cannot be prepared leaves the store without files. Opens it, takes the
    // profile name from "PROFILE"/"name" and writes it back. A damaged main
    // file is set aside first (".damaged") and its last good copy (the backup
    // each save of the main file keeps) takes its place when there is one; a
    // damaged file that cannot be set aside leaves the store without files, so
    // that nothing writes over it.
    void Open(const std::string& mainFile, const std::string& profilesDir);
    // What the last Open found of a damaged main file.
    struct DamagedMainFile {
        bool found = false;
        bool backupLoaded = false;
        std::string keptAs;  // where the damaged file went; empty when it could not be moved
    };
    const DamagedMainFile& MainFileDamage() const { return mainFileDamage_; }
    // Replaces the INI object by one loaded from path and prepares the file
    // (not for an empty path); false when that preparation fails.
    bool OpenFile(const std::string& path);
    // profilesDir/name.cfg; empty without a folder or a name, and for a name
    // that is not one safe file name (separators, "..", control characters).
    std::string ProfilePath(const std::string& name) const;
    // Reads the file again when it changed on disc; the settings objects are
    // not reloaded.
    void ReloadIfModified();
    // Merges the INI file into the INI object, writes it at once and loads all.
    void Import(const std::string& path);
    // Loads the settings from another file when it exists; the store keeps
    // writing to its own file.
    void LoadFromFile(const std::string& path, bool fromDefaults);
    std::shared_ptr<Tools::Config> GetConfig() const { return config; }
    // Writes the INI object to its file when autoSave is set and it changed.
    void Flush();
    // The main file is the file in use (not a profile or another file).
    bool IsMainFile() const { return !currentFile.empty() && currentFile == mainFile; }

    // ---- all sections ----
    void LoadAll(bool fromDefaults);
    void SaveAll();

    // ---- profiles ----
    // Loads the named profile with built-in defaults for what it lacks and
    // makes the main file a copy of it (no name: every setting to its default).
    // False, touching no file, for a name that is not a safe file name.
    bool SwitchProfile(const std::string& name);
    // Saves every section into the named profile's file (created when
    // missing). False for an empty or unsafe name.
    bool SaveProfileAs(const std::string& name);
    bool SaveProfile();
    void SetProfileName(const std::string& name);

    // ---- typed access ----
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    int32_t ReadInt(const std::string& section, const std::string& key, int32_t defaultValue) const;
    uint32_t ReadUInt(const std::string& section, const std::string& key, uint32_t defaultValue) const;
    int32_t ReadIndex(const std::string& section, const std::string& key, int32_t defaultValue, int32_t n) const;
    float ReadFloat(const std::string& section, const std::string& key, float defaultValue) const;
    double ReadDouble(const std::string& section, const std::string& key, double defaultValue) const;
    uint32_t ReadRgb(const std::string& section, const std::string& key, uint32_t defaultValue) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // The keys of the section in the file's order; none without the section.
    std::vector<std::string> ReadKeys(const std::string& section) const;
    // A narrow text for a buffer of `size` bytes: a non-empty value, else the
    // default, cut to size - 1 bytes without splitting a character.
    std::string ReadNarrow(const std::string& section, const std::string& key, size_t size,
                           const std::string& defaultValue) const;
    // The unit under the four keys prefix+"UnitId", "Prefix", "UserUnit Code
    // Page" and "UserUnit", with the given unit's values as defaults.
    k2200::Unit ReadUnit(const std::string& section, const std::string& prefix, const k2200::Unit& defaultUnit) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteInt(const std::string& section, const std::string& key, int32_t value);
    void WriteUInt(const std::string& section, const std::string& key, uint32_t value);
    void WriteFloat(const std::string& section, const std::string& key, float value);
    void WriteDouble(const std::string& section, const std::string& key, double value);
    void WriteRgb(const std::string& section, const std::string& key, uint32_t value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteNarrow(const std::string& section, const std::string& key, const std::string& value);
    // "UnitId", "Prefix", "UserUnit", "UserUnit Code Page", then a flush.
    void WriteUnit(const std::string& section, const std::string& prefix, const k2200::Unit& unit);

    // ---- "globals" and "SPEC EVALUATION" ----
    void LoadGlobals(bool fromDefaults);
    void LoadGlobals2(bool fromDefaults);
    void SaveGlobals();
    void SaveGlobals2();
    // "globals"/"record": the recording in use, or "live".
    void SaveRecord();
    // The screen-layout keys of "globals" through the front panel.
    void ApplyScreenLayout();
    void SaveFacelift(int32_t style, bool rightButtons);

    // ---- log and module sections ----
    void ApplyLogSettings();
    void SaveRunupGlobals();
    void SaveKorim();
    void SaveLubri();
    void LoadBalancerUnits(bool fromDefaults);
    void SaveBalancerUnits();
    void SaveSpeedCheck();
    void LoadWavExport(bool fromDefaults);
    void SaveWavExport();
    void LoadStethoscope(bool fromDefaults);
    void SaveStethoscope();
    // "ULTRASOUND" and "Ultrasound Sensor".
    void SaveUltrasound();
    void LoadShortcuts(bool fromDefaults);
    void SaveShortcuts();
    void LoadMca(bool fromDefaults);
    void SaveMca();

    // ---- instrument and channel sections ----
    void LoadSensors(bool fromDefaults);
    void LoadDcSensors(bool fromDefaults);
    void SaveSensors();
    void SaveDcSensors();
    void SaveTachoSensors();
    void SaveMachineSettings();
    void SaveBearings();
    void SaveRecentBearings();
    void SaveMeasSettings();
    void SaveSpecSettings();
    void LoadBatteryLevels();

    // A sensor section in the layout of "sensor" + n.
    void ReadSensorSection(const std::string& section, k2200::Sensor& sensor, const k2200::Sensor& defaults) const;
    void WriteSensorSection(const std::string& section, const k2200::Sensor& sensor);

    std::string profileName;
    std::string profilesDir;
    std::string mainFile;
    std::string currentFile;
    std::shared_ptr<Tools::Config> config;
    bool autoSave = true;

private:
    static DamagedMainFile SetAsideDamaged(const std::string& path);
    DamagedMainFile mainFileDamage_;

    // The text of a key; false when the section or key is missing.
    bool Fetch(const std::string& section, const std::string& key, std::string& text) const;
    void Set(const std::string& section, const std::string& key, const std::string& text);

    void LoadInstrumentSection();
    void SaveInstrumentSection();
    void LoadLog();
    void SaveLog();
    void LoadChannelSections(bool fromDefaults);
    void LoadMeasSettings(uint32_t slotIndex, bool fromDefaults);
    void WriteMeasSettings(uint32_t slotIndex);
    void WriteSensorSections();
    void WriteMachineSections();
    void WriteBearingSections();
    void WriteDcSections();
    void WriteTachoSections();
    void LoadRecord();
    void LoadSpecSettings(bool fromDefaults);
    void LoadRunupGlobals(bool fromDefaults);
    void LoadRecentBearings();
    void LoadKorim(bool fromDefaults);
    void LoadLubri(bool fromDefaults);
    void LoadMultiplexer();
    void SaveMultiplexer();
    void LoadPhaseShiftFrequencies();
    void SavePhaseShiftFrequencies();
    void LoadSpeedCheck(bool fromDefaults);
    void LoadUltrasound(bool fromDefaults);
    void LoadIrCamera(bool fromDefaults);
    void SaveIrCamera();
    void LoadLongTermAvg();
    void WriteScreenLayout();
    void WriteGlobals2Keys();
    void WriteGlobalsKeys();
    void WriteMcaKeys();
    void WriteChannelSections();
};
