#pragma once
// Puts the process-wide settings objects back to their start values around a
// test, so that each test sees a fresh program; the store under test is the
// process-wide one, as the instrument and the globals reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/units/DbReference.h"
#include "core/params/ParamsConditions.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/instrument/UnitNames.h"
#include "settings/instrument/WendlePool.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "core/text/TextFile.h"
#include "system/config/Config.h"
#include "tests/support/TempDir.h"

namespace settingstest {

inline void reset_settings_globals() {
    SettingsStore& store = SettingsStore::Global();
    store.config.reset();
    store.profileName.clear();
    store.profilesDir.clear();
    store.mainFile.clear();
    store.currentFile.clear();
    store.autoSave = true;
    Instrument& instrument = Instrument::Global();
    instrument.ReleaseSlots();
    instrument.brand = 0;
    instrument.currentModule = 0;
    instrument.acPerBoard = 4;
    instrument.dcPerBoard = 4;
    instrument.recentBearings.clear();
    instrument.phaseShiftFrequencies.clear();
    instrument.remoteScript = false;
    for (auto& sensor : instrument.mcaSensors) sensor = k2200::Sensor();
    for (size_t i = 0; i < 3; ++i) {
        instrument.mcaSensors[i].icp = false;
        instrument.mcaSensors[i].sensitivity = 10.0f;
        instrument.mcaSensors[i].unit = k2200::kAmpere;
    }
    k2200::params_conditions() = k2200::ParamsConditions();
    SetRecordingFactory(nullptr);
    SetRecordWavOpener(nullptr);
    InstrumentGlobals::Global() = InstrumentGlobals();
    InstrumentGlobalGraphProperties::Global() = InstrumentGlobalGraphProperties();
    ModuleSettings::Global() = ModuleSettings();
    BoardTable::Global().Clear();
    k2200::db_reference_table().clear();
    SetFrontPanel(nullptr);
    SetUnitNames(nullptr);
    SetWendlePoolFactory(nullptr);
}

// The lines of a text file; none when it cannot be read.
inline std::vector<std::string> file_lines(const std::string& path) {
    k2200::TextFile file;
    std::vector<std::string> lines;
    if (file.OpenRead(path)) file.ReadLines(lines);
    return lines;
}

// The keys of one section of an INI file in file order.
inline std::vector<std::string> section_keys(const std::string& path, const std::string& section) {
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string& line : file_lines(path)) {
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside) keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() : logLevel_(k2200::app_log().GetLevel()) { reset_settings_globals(); }
    ~SettingsTest() override {
        reset_settings_globals();
        k2200::app_log().SetThreshold(logLevel_);
    }

    SettingsStore& Store() { return SettingsStore::Global(); }
    std::string MainFile() const { return dir.File("QR7.cfg"); }
    std::string ProfilesDir() const { return dir.File("Profiles"); }
    // The main file written with text, then the store opened over it and loaded.
    void LoadMain(const std::string& text, bool fromDefaults = true) {
        testsupport::WriteFile(MainFile(), text);
        Store().Open(MainFile(), ProfilesDir());
        Store().LoadAll(fromDefaults);
    }
    // A value as the main file holds it; "<none>" when it does not.
    std::string Saved(const std::string& section, const std::string& key) {
        return Tools::Config(MainFile()).GetValue(section, key, "<none>");
    }

    testsupport::TempDir dir;

private:
    int32_t logLevel_;
};

} // namespace settingstest
