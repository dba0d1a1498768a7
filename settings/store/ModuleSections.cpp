// The sections of the log and the measurement modules. Sections read and
// written with the store's typed access write bools as "on"/"off"; those
// through the INI object's current section write "1"/"0". Both readers accept
// either.
#include <algorithm>

#include "core/log/Logger.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"

#include "core/text/Format.h"

namespace {

const char* const kLog = "LOG";
const char* const kRunup = "RUNUP GLOBALS";
const char* const kKorim = "KORIM";
const char* const kLubri = "LUBRI";
const char* const kBalancer = "BALANCER";
const char* const kWavExport = "Wav Export";
const char* const kUltrasound = "ULTRASOUND";
const char* const kUltrasoundSensor = "Ultrasound Sensor";
const char* const kIrCamera = "IR CAMERA";
const char* const kStethoscope = "STETHOSCOPE";
const char* const kShortcuts = "SHORTCUTS";
const char* const kMca = "MCA";
const char* const kLongTermAvg = "LONG TERM AVG";

// The prefixes of the six balancer units, in order.
const char* const kBalancerPrefixes[6] = {"amplitude ", "speed ", "mass ", "rotor mass ", "radius ", "unbalance "};

std::array<k2200::Unit*, 6> balancer_units(k2200::BalancerSettings& b) {
    return {&b.vibrationUnit, &b.speedUnit, &b.massUnit, &b.rotorMassUnit, &b.radiusUnit, &b.unbalanceUnit};
}

std::string mca_sensor_section(size_t k) { return k2200::format("%s %d", "MCA SENSOR", static_cast<int>(k)); }

} // namespace

// ---- LOG ----

void SettingsStore::LoadLog() {
    LogSettings& log = ModuleSettings::Global().log;
    k2200::Logger& appLog = k2200::app_log();
    appLog.SetThreshold(ReadInt(kLog, "loglevel", appLog.GetLevel()));
    log.useSendingLogs = ReadBool(kLog, "use sending logs", log.useSendingLogs);
    log.logDataHeads = ReadBool(kLog, "log data heads", log.logDataHeads);
    log.logData = ReadBool(kLog, "log data", log.logData);
    log.logOpcSaves = ReadBool(kLog, "log opc saves", log.logOpcSaves);
    log.logDensity = ReadBool(kLog, "log density", log.logDensity);
    log.logLoops = ReadBool(kLog, "log loops", log.logLoops);
    log.logLoopsFiles = ReadInt(kLog, "log loops files", log.logLoopsFiles);
    log.logLoopsLines = ReadInt(kLog, "log loops lines", log.logLoopsLines);
    log.logAlive = ReadBool(kLog, "log alive", log.logAlive);
    log.logSulve = ReadBool(kLog, "log sulve", log.logSulve);
}

void SettingsStore::ApplyLogSettings() { LoadLog(); }

void SettingsStore::SaveLog() {
    const LogSettings& log = ModuleSettings::Global().log;
    WriteInt(kLog, "loglevel", k2200::app_log().GetLevel());
    WriteBool(kLog, "use sending logs", log.useSendingLogs);
    WriteBool(kLog, "log data heads", log.logDataHeads);
    WriteBool(kLog, "log data", log.logData);
    WriteBool(kLog, "log opc saves", log.logOpcSaves);
    WriteBool(kLog, "log loops", log.logLoops);
    WriteInt(kLog, "log loops files", log.logLoopsFiles);
    WriteInt(kLog, "log loops lines", log.logLoopsLines);
    WriteBool(kLog, "log alive", log.logAlive);
    WriteBool(kLog, "log sulve", log.logSulve);
}

// ---- RUNUP GLOBALS ----

void SettingsStore::LoadRunupGlobals(bool fromDefaults) {
    RunupGlobals& r = ModuleSettings::Global().runup;
    if (fromDefaults) r.ResetLimits();
    r.maxMemorySize = ReadInt(kRunup, "max memory size", r.maxMemorySize);
    r.timeUnit = ReadIndex(kRunup, "time unit", r.timeUnit, 3);
    r.length = ReadInt(kRunup, "length", r.length);
    r.trendAxe = ReadIndex(kRunup, "trend axe", r.trendAxe, 2);
    r.onlineTrendMinutes = ReadInt(kRunup, "online trend minutes", r.onlineTrendMinutes);
    r.maxReadings = ReadInt(kRunup, "max readings", r.maxReadings);
}

void SettingsStore::SaveRunupGlobals() {
    const RunupGlobals& r = ModuleSettings::Global().runup;
    WriteInt(kRunup, "max memory size", r.maxMemorySize);
    WriteInt(kRunup, "time unit", r.timeUnit);
    WriteInt(kRunup, "length", r.length);
    WriteInt(kRunup, "trend axe", r.trendAxe);
    WriteInt(kRunup, "online trend minutes", r.onlineTrendMinutes);
    WriteInt(kRunup, "max readings", r.maxReadings);
    Flush();
}

// ---- KORIM and LUBRI ----

void SettingsStore::LoadKorim(bool fromDefaults) {
    k2200::KorimParams& k = ModuleSettings::Global().korim;
    if (fromDefaults) k = k2200::KorimParams();
    k.channel = static_cast<uint8_t>(ReadInt(kKorim, "channel", k.channel) & 0xFF);
    k.velfmin = ReadFloat(kKorim, "fmin", k.velfmin);
    k.vellimitsmultiplier = ReadFloat(kKorim, "vel coef", k.vellimitsmultiplier);
    k.accfmin = ReadFloat(kKorim, "acc fmin", k.accfmin);
    k.acclimitsmultiplier = ReadFloat(kKorim, "acc coef", k.acclimitsmultiplier);
}

void SettingsStore::SaveKorim() {
    const k2200::KorimParams& k = ModuleSettings::Global().korim;
    WriteInt(kKorim, "channel", k.channel);
    WriteFloat(kKorim, "fmin", k.velfmin);
    WriteFloat(kKorim, "vel coef", k.vellimitsmultiplier);
    WriteFloat(kKorim, "acc fmin", k.accfmin);
    WriteFloat(kKorim, "acc coef", k.acclimitsmultiplier);
    Flush();
}

void SettingsStore::LoadLubri(bool fromDefaults) {
    LubriSettings& l = ModuleSettings::Global().lubri;
    if (fromDefaults) l = LubriSettings();
    l.channel = static_cast<uint8_t>(ReadInt(kLubri, "channel", l.channel) & 0xFF);
}

void SettingsStore::SaveLubri() {
    WriteInt(kLubri, "channel", ModuleSettings::Global().lubri.channel);
    Flush();
}

// ---- BALANCER ----

void SettingsStore::LoadBalancerUnits(bool fromDefaults) {
    k2200::BalancerSettings& b = InstrumentGlobals::Global().balancer;
    if (fromDefaults) b = k2200::BalancerSettings();
    const auto units = balancer_units(b);
    for (size_t i = 0; i < units.size(); ++i) *units[i] = ReadUnit(kBalancer, kBalancerPrefixes[i], *units[i]);
}

void SettingsStore::SaveBalancerUnits() {
    k2200::BalancerSettings& b = InstrumentGlobals::Global().balancer;
    const auto units = balancer_units(b);
    for (size_t i = 0; i < units.size(); ++i) {
        WriteUnit(kBalancer, kBalancerPrefixes[i], *units[i]);
        // Kept with the units for other readers of the file; never read back.
        if (i == 0) WriteUInt(kBalancer, "amplitude detect type", b.detection);
    }
    Flush();
}

// ---- Wav Export ----

void SettingsStore::LoadWavExport(bool fromDefaults) {
    WavExportSettings& w = ModuleSettings::Global().wavExport;
    if (fromDefaults) w = WavExportSettings();
    if (!config) return;
    config->SetSection(kWavExport);
    for (size_t k = 0; k < w.ac.size(); ++k) config->Read("ac" + std::to_string(k + 1), w.ac[k]);
    config->Read("range.type", w.rangeType);
    config->Read("range.value", w.rangeValue);
    config->Read("mixer", w.mixer);
    config->Read("tacho", w.tacho);
}

void SettingsStore::SaveWavExport() {
    const WavExportSettings& w = ModuleSettings::Global().wavExport;
    if (config) {
        config->SetSection(kWavExport);
        for (size_t k = 0; k < w.ac.size(); ++k) config->Write("ac" + std::to_string(k + 1), w.ac[k]);
        config->Write("range.type", w.rangeType);
        config->Write("range.value", w.rangeValue);
        config->Write("mixer", w.mixer);
        config->Write("tacho", w.tacho);
    }
    Flush();
}

// ---- ULTRASOUND ----

void SettingsStore::LoadUltrasound(bool fromDefaults) {
    UltrasoundSettings& u = ModuleSettings::Global().ultrasound;
    if (fromDefaults) u = UltrasoundSettings();
    if (config) {
        config->SetSection(kUltrasound);
        config->Read("db min", u.dbMin);
        config->Read("db max", u.dbMax);
    }
    const k2200::Sensor defaults = u.sensor;
    ReadSensorSection(kUltrasoundSensor, u.sensor, defaults);
}

void SettingsStore::SaveUltrasound() {
    const UltrasoundSettings& u = ModuleSettings::Global().ultrasound;
    if (config) {
        config->SetSection(kUltrasound);
        config->Write("db min", u.dbMin);
        config->Write("db max", u.dbMax);
    }
    WriteSensorSection(kUltrasoundSensor, u.sensor);
}

// ---- IR CAMERA ----

void SettingsStore::LoadIrCamera(bool fromDefaults) {
    IrCameraSettings& c = ModuleSettings::Global().irCamera;
    if (fromDefaults) c = IrCameraSettings();
    if (!config) return;
    config->SetSection(kIrCamera);
    int32_t unitId = static_cast<int32_t>(c.unit.id);
    config->Read("unit", unitId);
    c.unit = k2200::Unit(static_cast<uint32_t>(unitId), k2200::kNoPrefix);
    config->Read("emissivity", c.emissivity);
    config->Read("color spectrum", c.colorSpectrum);
    config->Read("is user scale", c.isUserScale);
    config->Read("scale minimum", c.scaleMinimum);
    config->Read("scale maximum", c.scaleMaximum);
}

void SettingsStore::SaveIrCamera() {
    const IrCameraSettings& c = ModuleSettings::Global().irCamera;
    if (!config) return;
    config->SetSection(kIrCamera);
    config->Write("unit", static_cast<int32_t>(c.unit.id));
    config->Write("emissivity", c.emissivity);
    config->Write("color spectrum", c.colorSpectrum);
    config->Write("is user scale", c.isUserScale);
    config->Write("scale minimum", c.scaleMinimum);
    config->Write("scale maximum", c.scaleMaximum);
}

// ---- STETHOSCOPE ----

void SettingsStore::LoadStethoscope(bool fromDefaults) {
    StethoscopeSettings& s = ModuleSettings::Global().stethoscope;
    if (fromDefaults) s = StethoscopeSettings();
    if (!config) return;
    config->SetSection(kStethoscope);
    config->Read("stereo", s.stereo);
}

void SettingsStore::SaveStethoscope() {
    if (config) {
        config->SetSection(kStethoscope);
        config->Write("stereo", ModuleSettings::Global().stethoscope.stereo);
    }
    Flush();
}

// ---- SHORTCUTS ----

void SettingsStore::LoadShortcuts(bool fromDefaults) {
    auto& shortcuts = InstrumentGlobals::Global().shortcuts;
    if (fromDefaults) shortcuts = InstrumentGlobals().shortcuts;
    if (!config) return;
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        const std::string* text = config->FindValue(kShortcuts, std::to_string(i + 1));
        uint32_t number = 0;
        if (!text || !Tools::ParseLeadingUInt(*text, number)) continue;
        // Function numbers end at 31.
        shortcuts[i] = static_cast<int32_t>(std::min<uint32_t>(number, 31));
    }
}

void SettingsStore::SaveShortcuts() {
    const auto& shortcuts = InstrumentGlobals::Global().shortcuts;
    if (config) {
        config->SetSection(kShortcuts);
        for (size_t i = 0; i < shortcuts.size(); ++i) config->Write(std::to_string(i + 1), shortcuts[i]);
    }
    Flush();
}

// ---- MCA ----

void SettingsStore::LoadMca(bool fromDefaults) {
    k2200::McsaParams& m = ModuleSettings::Global().mca;
    if (fromDefaults) m = k2200::McsaParams();
    if (config) {
        config->SetSection(kMca);
        config->Read("3 ch", m.threephase);
        // Three channels whatever "3 ch" says.
        config->Read("ch1", m.channel);
        config->Read("ch2", m.channel2);
        config->Read("ch3", m.channel3);
        config->Read("pole pairs", m.poles);
        config->Read("rotor bars", m.rotorBars);
        config->Read("line freq", m.lineFreq);
        config->Read("speed freq", m.speedFreq);
    }
    // The sensors are never reset: their defaults are what they hold.
    auto& sensors = Instrument::Global().mcaSensors;
    for (size_t k = 0; k < sensors.size(); ++k) {
        const k2200::Sensor defaults = sensors[k];
        ReadSensorSection(mca_sensor_section(k + 1), sensors[k], defaults);
    }
}

void SettingsStore::WriteMcaKeys() {
    const k2200::McsaParams& m = ModuleSettings::Global().mca;
    if (config) {
        config->SetSection(kMca);
        config->Write("3 ch", m.threephase);
        config->Write("ch1", m.channel);
        config->Write("ch2", m.channel2);
        config->Write("ch3", m.channel3);
        config->Write("pole pairs", m.poles);
        config->Write("rotor bars", m.rotorBars);
        config->Write("line freq", m.lineFreq);
        config->Write("speed freq", m.speedFreq);
    }
    const auto& sensors = Instrument::Global().mcaSensors;
    for (size_t k = 0; k < sensors.size(); ++k) WriteSensorSection(mca_sensor_section(k + 1), sensors[k]);
}

void SettingsStore::SaveMca() {
    const bool keptAutoSave = autoSave;
    autoSave = false;
    WriteMcaKeys();
    autoSave = keptAutoSave;
    Flush();
}

// ---- LONG TERM AVG ----

void SettingsStore::LoadLongTermAvg() {
    LongTermAvgSettings& a = ModuleSettings::Global().longTermAvg;
    if (!config) return;
    config->SetSection(kLongTermAvg);
    config->Read("report", a.report);
    config->Read("create trend", a.createTrend);
    config->Read("interval1 [sec]", a.interval1);
    config->Read("interval2 [sec]", a.interval2);
    config->Read("interval3 [sec]", a.interval3);
    config->Read("interval4 [sec]", a.interval4);
}
