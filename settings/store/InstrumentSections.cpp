// The sections that describe the measuring hardware: the DC input options,
// the multiplexer, the spectrum graph defaults, the battery levels and the
// sensor-section layout shared by the channel, ultrasound and MCA sensors.
#include <cfloat>

#include "core/params/ParamBase.h"
#include "core/sensors/Sensor.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"

namespace {

// The load and save methods below share these section names, so changing a text here would leave
// values already stored under the old name unread.
const char* const kInstrument = "INSTRUMENT";
const char* const kMultiplexer = "MULTIPLEXER";
const char* const kSpecSettings = "SPEC SETTINGS";
const char* const kBatteryLevels = "BATTERY LEVELS";

} // namespace

// ---- sensor sections ----

void SettingsStore::ReadSensorSection(const std::string& section, k2200::Sensor& sensor,
                                      const k2200::Sensor& defaults) const {
    // The fallback for a missing key is the matching field of defaults, not what sensor holds, so
    // earlier contents of these fields do not survive the call.
    sensor.icp = ReadBool(section, "ICP", defaults.icp);
    sensor.sensitivity = ReadFloat(section, "sensitivity", defaults.sensitivity);
    sensor.angle = ReadFloat(section, "angle", defaults.angle);
    // Only the low eight bits of the stored integer are kept: 258 becomes channel 2, and -1
    // becomes 255.
    sensor.dcChannel = static_cast<uint8_t>(ReadInt(section, "gap channel", defaults.dcChannel) & 0xFF);
    sensor.name = ReadNarrow(section, "name", k2200::Sensor::kNameSize, defaults.name);
    sensor.unit = ReadUnit(section, "", defaults.unit);
    sensor.sourceType = static_cast<uint32_t>(
        ReadIndex(section, "source type", static_cast<int32_t>(defaults.sourceType), 2));
    sensor.sourceSerial = ReadUInt(section, "source_sn", defaults.sourceSerial);
    sensor.sourceChannel = ReadUInt(section, "source_channel", defaults.sourceChannel);
    sensor.sourceSensitivity = ReadFloat(section, "source_sensitivity", defaults.sourceSensitivity);
}

// Writes the same ten keys that ReadSensorSection looks up. The order differs, which does not
// matter because each is found by name, but key texts and value kinds have to stay paired.
void SettingsStore::WriteSensorSection(const std::string& section, const k2200::Sensor& sensor) {
    WriteFloat(section, "sensitivity", sensor.sensitivity);
    WriteBool(section, "ICP", sensor.icp);
    WriteFloat(section, "angle", sensor.angle);
    WriteInt(section, "gap channel", sensor.dcChannel);
    WriteNarrow(section, "name", sensor.name);
    WriteInt(section, "source type", static_cast<int32_t>(sensor.sourceType));
    WriteUInt(section, "source_sn", sensor.sourceSerial);
    WriteUInt(section, "source_channel", sensor.sourceChannel);
    WriteFloat(section, "source_sensitivity", sensor.sourceSensitivity);
    WriteUnit(section, "", sensor.unit);
}

// ---- INSTRUMENT ----

void SettingsStore::LoadInstrumentSection() {
    // The values already in the global settings serve as the fallbacks, so an absent key keeps the
    // present value and a second load does not bring back the initial ones.
    InstrumentDcSettings& dc = ModuleSettings::Global().instrument;
    dc.dcInputInMilliamps = ReadBool(kInstrument, "dc input in mA", dc.dcInputInMilliamps);
    dc.dcInputResistor = ReadDouble(kInstrument, "dc input resistor[ohm]", dc.dcInputResistor);
}

void SettingsStore::SaveInstrumentSection() {
    const InstrumentDcSettings& dc = ModuleSettings::Global().instrument;
    WriteBool(kInstrument, "dc input in mA", dc.dcInputInMilliamps);
    WriteDouble(kInstrument, "dc input resistor[ohm]", dc.dcInputResistor);
}

// ---- MULTIPLEXER ----

void SettingsStore::LoadMultiplexer() {
    MultiplexerSettings& m = ModuleSettings::Global().multiplexer;
    m.port = ReadInt(kMultiplexer, "port", m.port);
    m.baud = ReadInt(kMultiplexer, "baud", m.baud);
    m.setIcp = ReadBool(kMultiplexer, "set icp", m.setIcp);
    m.dcAndTachoMultiplexed = ReadBool(kMultiplexer, "dc and tacho multiplexed", m.dcAndTachoMultiplexed);
}

void SettingsStore::SaveMultiplexer() {
    const MultiplexerSettings& m = ModuleSettings::Global().multiplexer;
    WriteInt(kMultiplexer, "port", m.port);
    WriteInt(kMultiplexer, "baud", m.baud);
    WriteBool(kMultiplexer, "set icp", m.setIcp);
    WriteBool(kMultiplexer, "dc and tacho multiplexed", m.dcAndTachoMultiplexed);
}

// ---- SPEC SETTINGS ----

void SettingsStore::LoadSpecSettings(bool fromDefaults) {
    // fromDefaults decides what happens to a setting without stored text: true gives it its
    // default, false leaves it as it is.
    for (const auto& param : InstrumentGlobalGraphProperties::Global().GetParams()) {
        // The empty fallback makes an absent key and a key stored with empty text look the same
        // below.
        const std::string text = ReadString(kSpecSettings, param->GetKey(), std::string());
        // The try block sits inside the loop so that an exception ends only its own setting. With
        // fromDefaults false the handler does nothing, and the setting stays as SetStoredText left
        // it.
        try {
            if (!text.empty())
                param->SetStoredText(text);
            else if (fromDefaults)
                param->SetDefault();
        } catch (...) {
            // A refused text gives the setting its default; the other keys still load.
            if (fromDefaults) param->SetDefault();
        }
    }
}

void SettingsStore::SaveSpecSettings() {
    // Walks the same parameter list as LoadSpecSettings, so GetStoredText has to yield a text that
    // SetStoredText accepts.
    for (const auto& param : InstrumentGlobalGraphProperties::Global().GetParams())
        WriteString(kSpecSettings, param->GetKey(), param->GetStoredText());
    Flush();
}

// ---- BATTERY LEVELS ----

void SettingsStore::LoadBatteryLevels() {
    BatteryLevels& b = ModuleSettings::Global().battery;
    b.critical = ReadString(kBatteryLevels, "critical", b.critical);
    b.shutdown = ReadString(kBatteryLevels, "shutdown", b.shutdown);
    // The levels now in use are written back, so loading also stores both keys when they were
    // absent. The writes must follow the reads, or they would replace the stored levels with the
    // present ones.
    WriteString(kBatteryLevels, "critical", b.critical);
    WriteString(kBatteryLevels, "shutdown", b.shutdown);
}
