// The store's files, typed access, profiles and the order of LoadAll and
// SaveAll. The sections themselves are in GlobalsSections.cpp,
// InstrumentSections.cpp and ModuleSections.cpp.
#include "settings/store/SettingsStore.h"

#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/text/CodePages.h"
#include "platform/Encoding.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"
#include "system/utils/FolderHelpers.h"

SettingsStore& SettingsStore::Global() {
    static SettingsStore store;
    return store;
}

// ---- files ----

SettingsStore::DamagedMainFile SettingsStore::SetAsideDamaged(const std::string& path) {
    DamagedMainFile damage;
    if (path.empty() || !k2200::is_file(path) || !Tools::Config(path).LoadFoundDamage()) return damage;
    damage.found = true;
    if (!k2200::set_aside(path, k2200::kDamagedSuffix, &damage.keptAs)) return damage;
    const std::string backup = utils::BackupName(path);
    damage.backupLoaded = k2200::is_file(backup) && !Tools::Config(backup).LoadFoundDamage() &&
                          k2200::copy_file_safe(backup, path, nullptr) == k2200::RC_OK;
    return damage;
}

void SettingsStore::Open(const std::string& mainFileIn, const std::string& profilesDirIn) {
    mainFileDamage_ = SetAsideDamaged(mainFileIn);
    const bool damagedInPlace = mainFileDamage_.found && mainFileDamage_.keptAs.empty();
    if (!damagedInPlace && Tools::PrepareUnicodeFile(mainFileIn)) {
        mainFile = mainFileIn;
        profilesDir = profilesDirIn;
    } else {
        mainFile.clear();
        profilesDir.clear();
    }
    OpenFile(mainFile);
    profileName = ReadString("PROFILE", "name", std::string());
    WriteString("PROFILE", "name", profileName);
}

bool SettingsStore::OpenFile(const std::string& path) {
    currentFile = path;
    config = std::make_shared<Tools::Config>(path);
    if (path.empty()) return true;
    if (path == mainFile) config->KeepBackupAs(utils::BackupName(path));
    return Tools::PrepareUnicodeFile(path);
}

std::string SettingsStore::ProfilePath(const std::string& name) const {
    // A profile name from a file or a dialog is joined to the folder only when
    // it names one entry of it.
    if (profilesDir.empty() || name.empty() || !k2200::is_safe_name(name)) return std::string();
    return k2200::path_join(profilesDir, name + ".cfg");
}

void SettingsStore::ReloadIfModified() {
    if (config) config->ReloadIfModified();
}

void SettingsStore::Import(const std::string& path) {
    if (!config) return;
    config->Import(path);
    LoadAll(false);
}

void SettingsStore::LoadFromFile(const std::string& path, bool fromDefaults) {
    if (path.empty() || !k2200::is_file(path)) return;
    const std::string keptFile = currentFile;
    const std::shared_ptr<Tools::Config> keptConfig = config;
    if (OpenFile(path)) LoadAll(fromDefaults);
    currentFile = keptFile;
    config = keptConfig;
}

void SettingsStore::Flush() {
    if (autoSave && config) config->Save();
}

// ---- profiles ----

bool SettingsStore::SwitchProfile(const std::string& name) {
    if (!name.empty() && !k2200::is_safe_name(name)) return false;
    SetProfileName(name);
    const std::shared_ptr<Tools::Config> kept = config;
    OpenFile(ProfilePath(name));
    LoadAll(true);
    currentFile = mainFile;
    config = kept;
    SaveAll();
    return true;
}

bool SettingsStore::SaveProfileAs(const std::string& name) {
    if (name.empty() || !k2200::is_safe_name(name)) return false;
    const std::shared_ptr<Tools::Config> kept = config;
    if (OpenFile(ProfilePath(name))) SaveAll();
    currentFile = mainFile;
    config = kept;
    return true;
}

bool SettingsStore::SaveProfile() {
    if (profileName.empty()) return false;
    return SaveProfileAs(profileName);
}

void SettingsStore::SetProfileName(const std::string& name) {
    profileName = name;
    WriteString("PROFILE", "name", profileName);
}

// ---- typed access ----

bool SettingsStore::Fetch(const std::string& section, const std::string& key, std::string& text) const {
    const std::string* value = config ? config->FindValue(section, key) : nullptr;
    if (!value) return false;
    text = *value;
    return true;
}

std::vector<std::string> SettingsStore::ReadKeys(const std::string& section) const {
    std::vector<std::string> keys;
    if (!config) return keys;
    for (const Tools::ConfigSection& s : config->Sections()) {
        if (s.name != section) continue;
        for (const auto& entry : s.entries) keys.push_back(entry.first);
    }
    return keys;
}

void SettingsStore::Set(const std::string& section, const std::string& key, const std::string& text) {
    if (config) config->SetValue(section, key, text);
}

bool SettingsStore::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    std::string text;
    bool value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseIniBool(text, value);
    return value;
}

int32_t SettingsStore::ReadInt(const std::string& section, const std::string& key, int32_t defaultValue) const {
    std::string text;
    int32_t value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseLeadingInt(text, value);
    return value;
}

uint32_t SettingsStore::ReadUInt(const std::string& section, const std::string& key, uint32_t defaultValue) const {
    std::string text;
    uint32_t value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseLeadingUInt(text, value);
    return value;
}

int32_t SettingsStore::ReadIndex(const std::string& section, const std::string& key, int32_t defaultValue,
                                 int32_t n) const {
    const int32_t value = ReadInt(section, key, defaultValue);
    return value < 0 || value >= n ? 0 : value;
}

float SettingsStore::ReadFloat(const std::string& section, const std::string& key, float defaultValue) const {
    std::string text;
    float value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseLeadingFloat(text, value);
    return value;
}

double SettingsStore::ReadDouble(const std::string& section, const std::string& key, double defaultValue) const {
    std::string text;
    double value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseLeadingReal(text, value);
    return value;
}

uint32_t SettingsStore::ReadRgb(const std::string& section, const std::string& key, uint32_t defaultValue) const {
    std::string text;
    uint32_t value = defaultValue;
    if (Fetch(section, key, text)) Tools::ParseRgb(text, value);
    return value;
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    std::string text;
    return Fetch(section, key, text) ? text : defaultValue;
}

std::string SettingsStore::ReadNarrow(const std::string& section, const std::string& key, size_t size,
                                      const std::string& defaultValue) const {
    std::string text;
    if (!Fetch(section, key, text) || text.empty()) text = defaultValue;
    if (size == 0) return std::string();
    return text.substr(0, plat::utf8_prefix_length(text, size - 1));
}

k2200::Unit SettingsStore::ReadUnit(const std::string& section, const std::string& prefix,
                                    const k2200::Unit& defaultUnit) const {
    k2200::Unit unit = defaultUnit;
    unit.id = static_cast<uint32_t>(ReadInt(section, prefix + "UnitId", static_cast<int32_t>(unit.id)));
    unit.prefix = static_cast<uint32_t>(ReadInt(section, prefix + "Prefix", static_cast<int32_t>(unit.prefix)));
    unit.codePage =
        static_cast<uint32_t>(ReadInt(section, prefix + "UserUnit Code Page", static_cast<int32_t>(unit.codePage)));
    const std::string text = ReadString(section, prefix + "UserUnit", std::string());
    if (!text.empty()) {
        std::string bytes;
        if (k2200::wide_to_narrow(text, static_cast<int32_t>(unit.codePage), bytes)) {
            size_t n = bytes.size() < k2200::Unit::kUserTextSize - 1 ? bytes.size() : k2200::Unit::kUserTextSize - 1;
            if (unit.codePage == static_cast<uint32_t>(k2200::kUtf8CodePageNumber))
                n = plat::utf8_prefix_length(bytes, k2200::Unit::kUserTextSize - 1);
            std::memset(unit.userText, 0, sizeof unit.userText);
            std::memcpy(unit.userText, bytes.data(), n);
        }
    }
    return unit;
}

void SettingsStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    Set(section, key, Tools::FormatOnOff(value));
}

void SettingsStore::WriteInt(const std::string& section, const std::string& key, int32_t value) {
    Set(section, key, std::to_string(value));
}

void SettingsStore::WriteUInt(const std::string& section, const std::string& key, uint32_t value) {
    Set(section, key, std::to_string(value));
}

void SettingsStore::WriteFloat(const std::string& section, const std::string& key, float value) {
    Set(section, key, Tools::FormatReal(value));
}

void SettingsStore::WriteDouble(const std::string& section, const std::string& key, double value) {
    Set(section, key, Tools::FormatReal(value));
}

void SettingsStore::WriteRgb(const std::string& section, const std::string& key, uint32_t value) {
    Set(section, key, Tools::FormatRgb(value));
}

void SettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Set(section, key, value);
}

void SettingsStore::WriteNarrow(const std::string& section, const std::string& key, const std::string& value) {
    Set(section, key, value);
}

void SettingsStore::WriteUnit(const std::string& section, const std::string& prefix, const k2200::Unit& unit) {
    WriteInt(section, prefix + "UnitId", static_cast<int32_t>(unit.id));
    WriteInt(section, prefix + "Prefix", static_cast<int32_t>(unit.prefix));
    WriteString(section, prefix + "UserUnit",
                k2200::narrow_to_cstring(unit.UserText(), static_cast<int32_t>(unit.codePage)));
    WriteInt(section, prefix + "UserUnit Code Page", static_cast<int32_t>(unit.codePage));
    Flush();
}

// ---- all sections ----

void SettingsStore::LoadAll(bool fromDefaults) {
    LoadGlobals2(fromDefaults);
    LoadGlobals(fromDefaults);
    LoadInstrumentSection();
    LoadLog();
    LoadChannelSections(fromDefaults);
    LoadRecord();
    LoadSpecSettings(fromDefaults);
    LoadRunupGlobals(fromDefaults);
    LoadRecentBearings();
    LoadKorim(fromDefaults);
    LoadLubri(fromDefaults);
    LoadBalancerUnits(fromDefaults);
    LoadMultiplexer();
    LoadPhaseShiftFrequencies();
    LoadSpeedCheck(fromDefaults);
    LoadWavExport(fromDefaults);
    LoadUltrasound(fromDefaults);
    LoadIrCamera(fromDefaults);
    LoadStethoscope(fromDefaults);
    LoadShortcuts(fromDefaults);
    LoadMca(fromDefaults);
    LoadLongTermAvg();
}

void SettingsStore::SaveAll() {
    if (currentFile.empty()) return;
    const bool keptAutoSave = autoSave;
    autoSave = false;
    SaveGlobals2();
    SaveGlobals();
    SaveInstrumentSection();
    SaveLog();
    WriteChannelSections();
    SaveRecord();
    SaveSpecSettings();
    SaveRunupGlobals();
    SaveRecentBearings();
    SaveKorim();
    SaveLubri();
    SaveBalancerUnits();
    SaveMultiplexer();
    SavePhaseShiftFrequencies();
    SaveSpeedCheck();
    SaveWavExport();
    SaveUltrasound();
    SaveIrCamera();
    SaveStethoscope();
    SaveShortcuts();
    SaveMca();
    autoSave = keptAutoSave;
    Flush();
}
