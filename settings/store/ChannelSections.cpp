// The sections of the instrument's channel tables (sensors, DC channels, tacho
// inputs, machine classes and bearings per channel, the measurement settings
// of every slot), the recently used bearings, the phase-shift frequencies and
// the speed check. Channel sections count from 1.
#include <json/json.h>

#include "core/json/Json.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"

namespace {

// These names stand in the users' settings files: with another spelling the saved values would no
// longer be found.
const char* const kMeasSettings = "meas settings";
const char* const kRecentBearing = "BEARING RECENTLY USED";
const char* const kPhaseShift = "PHASE SHIFT FREQUENCIES";
const char* const kSpeedCheck = "SPEED CHECK";

// Joins the base and the number without a blank, as in "sensor3"; numbered_blank puts one between
// them, as in "BEARING RECENTLY USED 3". The two forms name different sections and cannot be
// swapped.
std::string numbered(const char* base, uint32_t n) { return k2200::format("%s%u", base, n); }
std::string numbered_blank(const char* base, uint32_t n) { return k2200::format("%s %u", base, n); }

// Slot 0 is "meas settings", slot k-1 is "meas settings" + k for k >= 2.
std::string meas_section(uint32_t slot) { return slot == 0 ? kMeasSettings : numbered(kMeasSettings, slot + 1); }

std::string compact_json(const Json::Value& value) {
    std::string text;
    k2200::json_to_string(value, text);
    return text;
}

} // namespace

// ---- per-channel sections ----

namespace {

// Fills the channel key by key; a key that the section lacks takes its value from d.
// WriteDcSections uses the same keys.
void read_dc_section(const SettingsStore& store, const std::string& s, k2200::ChannelSettings& channel,
                     const k2200::ChannelSettings& d) {
    channel.sensitivity = store.ReadFloat(s, "DCSensitivity", d.sensitivity);
    channel.offset = store.ReadFloat(s, "DCOffset", d.offset);
    channel.angle = store.ReadFloat(s, "angle", d.angle);
    channel.name = store.ReadNarrow(s, "name", k2200::ChannelSettings::kNameSize, d.name);
    channel.unit = store.ReadUnit(s, "", d.unit);
}

// Same scheme as read_dc_section. The threshold is kept as a float and the speeds as doubles, and
// WriteTachoSections writes them with the matching types.
void read_tacho_section(const SettingsStore& store, const std::string& s, k2200::TachoSettings& tacho,
                        const k2200::TachoSettings& d) {
    tacho.threshold = store.ReadFloat(s, "trig_th", d.threshold);
    tacho.edge = store.ReadIndex(s, "trig_edge", d.edge, 2);
    tacho.pulsesPerRevolution = store.ReadDouble(s, "pulses per rotation", d.pulsesPerRevolution);
    tacho.lowestSpeed = store.ReadDouble(s, "min speed [hz]", d.lowestSpeed);
    tacho.speedCoefficient = store.ReadDouble(s, "speed_mul", d.speedCoefficient);
}

void read_machine_section(const SettingsStore& store, const std::string& s, k2200::IsoMachineClass& m,
                          const k2200::IsoMachineClass& d) {
    // The record holds single bytes, so the index is narrowed after ReadIndex has been given its
    // limit, 5 here and 2 for the foundation.
    m.group = static_cast<uint8_t>(store.ReadIndex(s, "group", d.group, 5));
    m.foundation = static_cast<uint8_t>(store.ReadIndex(s, "foundation", d.foundation, 2));
}

// The bearing values shared by "BEARING" + n and the recently used bearings.
void read_bearing_values(const SettingsStore& store, const std::string& s, k2200::BearingRecord& b,
                         const k2200::BearingRecord& d) {
    b.ballCount = store.ReadDouble(s, "Nb", d.ballCount);
    b.ballDiameter = store.ReadDouble(s, "Bd", d.ballDiameter);
    b.pitchDiameter = store.ReadDouble(s, "Pd", d.pitchDiameter);
    b.contactAngle = store.ReadDouble(s, "Ca", d.contactAngle);
    b.ftf = store.ReadDouble(s, "FTF", d.ftf);
    b.bsf = store.ReadDouble(s, "BSF", d.bsf);
    b.bpfo = store.ReadDouble(s, "BPFO", d.bpfo);
    b.bpfi = store.ReadDouble(s, "BPFI", d.bpfi);
}

// Mirrors read_bearing_values key for key. A key changed in just one of the two would make the
// saved value fall back to its default at the next load.
void write_bearing_values(SettingsStore& store, const std::string& s, const k2200::BearingRecord& b) {
    store.WriteDouble(s, "Nb", b.ballCount);
    store.WriteDouble(s, "Bd", b.ballDiameter);
    store.WriteDouble(s, "Pd", b.pitchDiameter);
    store.WriteDouble(s, "Ca", b.contactAngle);
    store.WriteDouble(s, "FTF", b.ftf);
    store.WriteDouble(s, "BSF", b.bsf);
    store.WriteDouble(s, "BPFO", b.bpfo);
    store.WriteDouble(s, "BPFI", b.bpfi);
}

// Cuts a type name to 63 UTF-16 units, which are not bytes: of 70 plain letters the first 63 stay.
// It is applied on reading and on writing, so the file and the record keep the same limit.
std::string bearing_type(const std::string& text) { return Tools::CutToUtf16Units(text, 63); }

// Reads one channel's bearing. Except for the source, a missing key keeps the value of d.
void read_bearing_section(const SettingsStore& store, const std::string& s, k2200::BearingParams& b,
                          const k2200::BearingParams& d) {
    // The source is always 2 when missing, whatever the record held.
    b.kind = static_cast<uint8_t>(store.ReadIndex(s, "source", k2200::BearingParams::kKindNone, 3));
    // The store is given signed integers, so the unsigned number passes through int32_t in both
    // directions without losing bits: 0xFFFFFFFF is written as -1 and read back as 0xFFFFFFFF. The
    // flags below do the same.
    b.bearing.type = static_cast<uint32_t>(store.ReadInt(s, "ident", static_cast<int32_t>(d.bearing.type)));
    b.bearing.name = bearing_type(store.ReadString(s, "type", d.bearing.name));
    // Any non-zero fallback counts as true, and the record then holds exactly 1 or 0.
    b.outerRingRotates = store.ReadBool(s, "rot out", d.outerRingRotates != 0) ? 1 : 0;
    b.bearing.flags = static_cast<uint32_t>(store.ReadInt(s, "flags", static_cast<int32_t>(d.bearing.flags)));
    read_bearing_values(store, s, b.bearing, d.bearing);
}

} // namespace

// Loads the AC sensors from "sensor1" up to the channel total. The fallback for a missing key is a
// fresh Sensor with fromDefaults or when the channel has no record yet, else the channel's own
// present value. A file with just some of the keys therefore changes just those.
void SettingsStore::LoadSensors(bool fromDefaults) {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n) {
        const k2200::Sensor* own = instrument.GetStoredAcChannel(n);
        const k2200::Sensor defaults = fromDefaults || !own ? k2200::Sensor() : *own;
        k2200::Sensor sensor = defaults;
        // Channels count from 0 and sections from 1: channel 0 reads "sensor1".
        ReadSensorSection(numbered("sensor", n + 1), sensor, defaults);
        instrument.SetStoredAcChannel(n, &sensor);
    }
}

// Works like LoadSensors, but over the DC channels, which have their own total and their own
// record type.
void SettingsStore::LoadDcSensors(bool fromDefaults) {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetDcChannelTotal(); ++n) {
        const k2200::ChannelSettings* own = instrument.GetStoredDcChannel(n);
        const k2200::ChannelSettings defaults = fromDefaults || !own ? k2200::ChannelSettings() : *own;
        k2200::ChannelSettings channel = defaults;
        read_dc_section(*this, numbered("sensorDC", n + 1), channel, defaults);
        instrument.SetStoredDcChannel(n, &channel);
    }
}

// Loads the channel tables one after another and then the measurement settings of each slot. The
// totals come from the Instrument, so the channels and slots must exist before this runs: with two
// AC channels a section "sensor3" is not read.
void SettingsStore::LoadChannelSections(bool fromDefaults) {
    Instrument& instrument = Instrument::Global();
    LoadSensors(fromDefaults);
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n) {
        // A channel without a machine class gives null here and starts from a fresh record, which
        // is then stored for it.
        const k2200::IsoMachineClass* own = instrument.GetMachineSettings(n);
        const k2200::IsoMachineClass defaults = fromDefaults || !own ? k2200::IsoMachineClass() : *own;
        k2200::IsoMachineClass machine = defaults;
        read_machine_section(*this, numbered("MACHINE SETTINGS", n + 1), machine, defaults);
        instrument.SetMachineSettings(n, &machine);
    }
    // Bearings belong to the AC channels like the machine classes, so their sections run to the
    // same total.
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n) {
        const k2200::BearingParams* own = instrument.GetAcPoint(n);
        const k2200::BearingParams defaults = fromDefaults || !own ? k2200::BearingParams() : *own;
        k2200::BearingParams bearing = defaults;
        read_bearing_section(*this, numbered("BEARING", n + 1), bearing, defaults);
        instrument.SetAcPoint(n, &bearing);
    }
    LoadDcSensors(fromDefaults);
    for (uint32_t n = 0; n < instrument.GetTachoCount(); ++n) {
        const k2200::TachoSettings* own = instrument.GetStoredTacho(n);
        const k2200::TachoSettings defaults = fromDefaults || !own ? k2200::TachoSettings() : *own;
        k2200::TachoSettings tacho = defaults;
        // No blank stands before the number here either: the first input is "tacho sensor1".
        read_tacho_section(*this, numbered("tacho sensor", n + 1), tacho, defaults);
        instrument.SetStoredTacho(n, &tacho);
    }
    for (uint32_t j = 0; j < instrument.sourceCount; ++j) LoadMeasSettings(j, fromDefaults);
}

// Loads one slot's settings straight into the slot. An index without a slot is passed over.
void SettingsStore::LoadMeasSettings(uint32_t slotIndex, bool fromDefaults) {
    SourceSlot* slot = Instrument::Global().GetSlot(slotIndex);
    if (!slot) return;
    namespace ms = meas_settings;
    const std::string s = meas_section(slotIndex);
    // A copy taken before the first assignment, since the slot is overwritten in place below. The
    // fallbacks thus stay what they were at the start of the load.
    const k2200::MeasPlaceSettings base = fromDefaults ? k2200::MeasPlaceSettings() : slot->settings;
    k2200::PlaceOptions d = base.pointOptions;
    k2200::MeasPlaceSettings& m = slot->settings;
    k2200::PlaceOptions& o = m.pointOptions;
    // The accessor on the left gives a reference into the slot's options, the one on the right
    // reads the copy d. The lines below follow this pattern, apart from the lowest run-up speed,
    // which goes through a setter.
    ms::Trig(o) = ReadInt(s, "trig", ms::Trig(d));
    ms::TrigMode(o) = ReadInt(s, "TrigMode", ms::TrigMode(d));
    ms::Pretrig(o) = ReadInt(s, "pretrig", ms::Pretrig(d));
    ms::ThresholdLevel(o) = ReadFloat(s, "treshold_level", ms::ThresholdLevel(d));
    // Keeps the low byte, as the channel is a single byte: 258 becomes 2 and -1 becomes 255.
    ms::ThresholdChannel(o) = static_cast<uint8_t>(ReadInt(s, "treshold_chanel", ms::ThresholdChannel(d)) & 0xFF);
    ms::UseAmplTacho(o) = ReadBool(s, "use ampl tacho", ms::UseAmplTacho(d) != 0) ? 1 : 0;
    ms::AmplTachoHysteresis(o) = ReadFloat(s, "ampl tacho hysteresis", ms::AmplTachoHysteresis(d));
    ms::RunupMode(o) = ReadInt(s, "RunupMode", ms::RunupMode(d));
    ms::RunupSpeed(o) = ReadFloat(s, "RunupSpeed", ms::RunupSpeed(d));
    ms::RunupTime(o) = ReadFloat(s, "RunupTime", ms::RunupTime(d));
    ms::SetRunupMinSpeed(o, ReadFloat(s, "runup min speed [Hz]", ms::RunupMinSpeed(d)));
    ms::RunupMaxSpeed(o) = ReadFloat(s, "runup max speed [Hz]", ms::RunupMaxSpeed(d));
    ms::NegAveraging(o) = ReadBool(s, "neg averaging", ms::NegAveraging(d) != 0) ? 1 : 0;
    m.word1 = static_cast<uint32_t>(ReadInt(s, "settling prolongation", static_cast<int32_t>(base.word1)));

    // The speed source: an old number form names the kind (kind 2 with the DC
    // channel of its own key), any other text is the setting's JSON form.
    std::unique_ptr<k2200::SpeedSourceParam> speed = base.speedSource ? base.speedSource->Clone() : nullptr;
    // The empty fallback marks a missing key. Neither branch below runs then, and the source
    // cloned from base stays.
    const std::string text = ReadString(s, "speed source", std::string());
    int32_t oldKind = 0;
    // A JSON object begins with a brace and so cannot pass for a number, while a text "2" takes
    // this branch and creates a source of kind 2.
    if (!text.empty() && Tools::ParseLeadingInt(text, oldKind)) {
        // Taken before Create replaces the object. It is the fallback when the file names the DC
        // kind without a channel, and stays 0 when the held source is of another kind.
        uint32_t heldChannel = 0;
        // The cast gives null for a missing source as well. The kind is compared besides the
        // class, so an object of this class with another kind does not lend its channel.
        if (const auto* held = dynamic_cast<const k2200::SpeedSourceDcParam*>(speed.get());
            held && held->GetKind() == k2200::kSpeedSourceDc)
            heldChannel = held->channel;
        // The result replaces the held source whatever it is; the cast that follows also copes
        // with a null pointer.
        speed = k2200::SpeedSourceParam::Create(static_cast<uint32_t>(oldKind));
        if (auto* dc = dynamic_cast<k2200::SpeedSourceDcParam*>(speed.get());
            dc && dc->GetKind() == k2200::kSpeedSourceDc)
            dc->channel =
                static_cast<uint32_t>(ReadInt(s, "speed source dc channel", static_cast<int32_t>(heldChannel)));
    } else if (!text.empty()) {
        Json::Value json;
        k2200::json_parse(text, json);
        // Parsed into a pointer of its own, so that the held source is replaced only when FromJson
        // succeeds and gives an object. Otherwise the slot keeps the source it had, or the default
        // one with fromDefaults.
        std::unique_ptr<k2200::SpeedSourceParam> parsed;
        if (k2200::SpeedSourceParam::FromJson(json, parsed) && parsed) speed = std::move(parsed);
    }
    // The source was built apart from the slot and is moved in once, after the branches have
    // settled it.
    m.speedSource = std::move(speed);

    m.flagA = ReadBool(s, "save stream speed", base.flagA);
    m.flagB = static_cast<uint8_t>(ReadIndex(s, "route trig mode", base.flagB, 3));
    m.word2 = static_cast<uint32_t>(ReadInt(s, "mpx interval [seconds]", static_cast<int32_t>(base.word2)));
    // word3 belongs to the mpx timeout and word4 to the plain one. WriteMeasSettings writes them
    // in the other order, which does no harm because the key decides and not the position.
    m.word3 = static_cast<uint32_t>(ReadInt(s, "mpx wait trig timeout [seconds]", static_cast<int32_t>(base.word3)));
    m.word4 = static_cast<uint32_t>(ReadInt(s, "wait trig timeout [seconds]", static_cast<int32_t>(base.word4)));
    // Set first, so that a missing or unreadable diameter still leaves a defined value: the
    // default with fromDefaults, else the one held before.
    m.quantity = base.quantity;
    const std::string diameter = ReadString(s, "diameter", std::string());
    if (!diameter.empty()) {
        Json::Value json;
        k2200::json_parse(diameter, json);
        // Read into a copy, so that a FromJson that fails halfway leaves no partly changed
        // quantity in the slot.
        k2200::ValueWithUnit value = base.quantity;
        // JSON that is not an object, such as a bare number, is ignored before FromJson sees it.
        if (json.isObject() && value.FromJson(json)) m.quantity = value;
    }
}

// Counterpart of LoadMeasSettings with the same section and keys. It does not flush;
// SaveMeasSettings does that once after the last slot.
void SettingsStore::WriteMeasSettings(uint32_t slotIndex) {
    SourceSlot* slot = Instrument::Global().GetSlot(slotIndex);
    if (!slot) return;
    namespace ms = meas_settings;
    const std::string s = meas_section(slotIndex);
    k2200::MeasPlaceSettings& m = slot->settings;
    k2200::PlaceOptions& o = m.pointOptions;
    WriteInt(s, "trig", ms::Trig(o));
    WriteInt(s, "TrigMode", ms::TrigMode(o));
    WriteInt(s, "pretrig", ms::Pretrig(o));
    WriteFloat(s, "treshold_level", ms::ThresholdLevel(o));
    WriteInt(s, "treshold_chanel", ms::ThresholdChannel(o));
    WriteBool(s, "use ampl tacho", ms::UseAmplTacho(o) != 0);
    WriteFloat(s, "ampl tacho hysteresis", ms::AmplTachoHysteresis(o));
    WriteInt(s, "RunupMode", ms::RunupMode(o));
    WriteFloat(s, "RunupSpeed", ms::RunupSpeed(o));
    WriteFloat(s, "RunupTime", ms::RunupTime(o));
    WriteFloat(s, "runup min speed [Hz]", ms::RunupMinSpeed(o));
    WriteFloat(s, "runup max speed [Hz]", ms::RunupMaxSpeed(o));
    WriteBool(s, "neg averaging", ms::NegAveraging(o) != 0);
    WriteInt(s, "settling prolongation", static_cast<int32_t>(m.word1));
    Json::Value speed;
    try {
        // Writes the JSON form for whatever kind is held. The number form and its separate DC
        // channel key are understood on reading but not written here.
        k2200::SpeedSourceParam::ToJson(speed, m.speedSource.get());
    } catch (const std::out_of_range&) {
        // Drops anything ToJson put in before it threw. The key then gets the text of a null
        // value, and the rest of the section is still written.
        speed = Json::Value();
    }
    WriteString(s, "speed source", compact_json(speed));
    WriteBool(s, "save stream speed", m.flagA);
    WriteInt(s, "route trig mode", m.flagB);
    WriteInt(s, "mpx interval [seconds]", static_cast<int32_t>(m.word2));
    WriteInt(s, "wait trig timeout [seconds]", static_cast<int32_t>(m.word4));
    WriteInt(s, "mpx wait trig timeout [seconds]", static_cast<int32_t>(m.word3));
    Json::Value diameter;
    m.quantity.ToJson(diameter);
    WriteString(s, "diameter", compact_json(diameter));
}

// Puts the sensors into the store without a flush. A channel without a record is skipped, and its
// section stays as it was.
void SettingsStore::WriteSensorSections() {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n)
        if (const k2200::Sensor* sensor = instrument.GetStoredAcChannel(n))
            WriteSensorSection(numbered("sensor", n + 1), *sensor);
}

// Same scheme for the machine classes. The two values are small unsigned bytes in the record and
// go out as plain integers.
void SettingsStore::WriteMachineSections() {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n) {
        const k2200::IsoMachineClass* machine = instrument.GetMachineSettings(n);
        if (!machine) continue;
        const std::string s = numbered("MACHINE SETTINGS", n + 1);
        WriteInt(s, "group", machine->group);
        WriteInt(s, "foundation", machine->foundation);
    }
}

// Writes the keys that read_bearing_section reads, the shared values through write_bearing_values.
void SettingsStore::WriteBearingSections() {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n) {
        const k2200::BearingParams* b = instrument.GetAcPoint(n);
        if (!b) continue;
        const std::string s = numbered("BEARING", n + 1);
        WriteInt(s, "source", b->kind);
        WriteInt(s, "ident", static_cast<int32_t>(b->bearing.type));
        // Cut again on writing, since the name in the record may have been set by something other
        // than a load.
        WriteString(s, "type", bearing_type(b->bearing.name));
        // Goes out as text, and read_bearing_section takes it back through ReadBool, so the two
        // words must stay ones that mean a flag there.
        WriteString(s, "rot out", b->outerRingRotates != 0 ? "1" : "0");
        WriteInt(s, "flags", static_cast<int32_t>(b->bearing.flags));
        write_bearing_values(*this, s, b->bearing);
    }
}

// Keys and types match read_dc_section. The sections are numbered from 1, independently of those
// of the AC sensors.
void SettingsStore::WriteDcSections() {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetDcChannelTotal(); ++n) {
        const k2200::ChannelSettings* c = instrument.GetStoredDcChannel(n);
        if (!c) continue;
        const std::string s = numbered("sensorDC", n + 1);
        WriteFloat(s, "DCSensitivity", c->sensitivity);
        WriteFloat(s, "DCOffset", c->offset);
        WriteUnit(s, "", c->unit);
        WriteFloat(s, "angle", c->angle);
        WriteNarrow(s, "name", c->name);
    }
}

// Keys and types match read_tacho_section.
void SettingsStore::WriteTachoSections() {
    Instrument& instrument = Instrument::Global();
    for (uint32_t n = 0; n < instrument.GetTachoCount(); ++n) {
        const k2200::TachoSettings* t = instrument.GetStoredTacho(n);
        if (!t) continue;
        const std::string s = numbered("tacho sensor", n + 1);
        WriteFloat(s, "trig_th", t->threshold);
        WriteInt(s, "trig_edge", t->edge);
        WriteDouble(s, "pulses per rotation", t->pulsesPerRevolution);
        WriteDouble(s, "min speed [hz]", t->lowestSpeed);
        WriteDouble(s, "speed_mul", t->speedCoefficient);
    }
}

// Puts the whole set of channel sections into the store in one go. There is no flush at this
// level, so the caller decides when the file is written.
void SettingsStore::WriteChannelSections() {
    WriteSensorSections();
    WriteMachineSections();
    WriteBearingSections();
    WriteDcSections();
    WriteTachoSections();
    // One section for each slot: with three slots these are "meas settings", "meas settings2" and
    // "meas settings3".
    for (uint32_t j = 0; j < Instrument::Global().sourceCount; ++j) WriteMeasSettings(j);
    SaveMultiplexer();
}

// Writes one kind of section and then flushes, so a change to the sensors does not rewrite the
// other tables. The four save operations that follow work the same way for their own kind.
void SettingsStore::SaveSensors() {
    WriteSensorSections();
    Flush();
}

void SettingsStore::SaveDcSensors() {
    WriteDcSections();
    Flush();
}

void SettingsStore::SaveTachoSensors() {
    WriteTachoSections();
    Flush();
}

void SettingsStore::SaveMachineSettings() {
    WriteMachineSections();
    Flush();
}

void SettingsStore::SaveBearings() {
    WriteBearingSections();
    Flush();
}

// Saves the slots together and not just a changed one, followed by the multiplexer, as
// WriteChannelSections does.
void SettingsStore::SaveMeasSettings() {
    for (uint32_t j = 0; j < Instrument::Global().sourceCount; ++j) WriteMeasSettings(j);
    SaveMultiplexer();
    Flush();
}

// ---- recently used bearings ----

void SettingsStore::LoadRecentBearings() {
    // The list belongs to the main settings file. Returning before the clear keeps the present
    // list when the store stands over another file.
    if (!IsMainFile()) return;
    Instrument& instrument = Instrument::Global();
    // Emptied first, so that loading replaces the list and does not add to it.
    instrument.recentBearings.clear();
    k2200::BearingRecord zero;
    // Makes a missing Nb, Bd or Pd read as 0. The fallbacks of the other values are those of a
    // fresh record.
    zero.ballCount = zero.ballDiameter = zero.pitchDiameter = 0.0;
    for (uint32_t k = 1; k <= Instrument::kRecentBearingCapacity; ++k) {
        const std::string s = numbered_blank(kRecentBearing, k);
        const std::string type = ReadString(s, "type", std::string());
        // A section without a type holds no bearing. The loop goes on instead of ending, so with
        // sections 1 and 3 filled and 2 missing both bearings are loaded.
        if (type.empty()) continue;
        k2200::BearingParams b;
        // A recently used bearing is one given in full.
        b.kind = k2200::BearingParams::kKindDatabase;
        b.bearing.name = bearing_type(type);
        b.bearing.type = static_cast<uint32_t>(ReadInt(s, "ident", 0));
        b.bearing.flags = static_cast<uint32_t>(ReadInt(s, "flags", 0));
        read_bearing_values(*this, s, b.bearing, zero);
        instrument.AddRecentBearing(b);
    }
}

void SettingsStore::SaveRecentBearings() {
    // Another file than the main one never receives the list, which matches the check in
    // LoadRecentBearings.
    if (!IsMainFile()) return;
    const auto& list = Instrument::Global().recentBearings;
    uint32_t k = 0;
    for (const k2200::BearingParams& b : list) {
        // Raised before use, so the numbers begin at 1 and k ends as the count written. With three
        // bearings, sections 1 to 3 are written and those from 4 up to the capacity are removed
        // below.
        const std::string s = numbered_blank(kRecentBearing, ++k);
        WriteString(s, "type", bearing_type(b.bearing.name));
        WriteInt(s, "ident", static_cast<int32_t>(b.bearing.type));
        WriteInt(s, "flags", static_cast<int32_t>(b.bearing.flags));
        write_bearing_values(*this, s, b.bearing);
    }
    // Every numbered section above the list goes, so that a bearing dropped
    // from the list never comes back at the next load.
    if (config)
        for (uint32_t rest = k + 1; rest <= Instrument::kRecentBearingCapacity; ++rest)
            config->RemoveSection(numbered_blank(kRecentBearing, rest));
    // Comes after the removal, so that the file gets the new entries and loses the dropped ones in
    // the same write.
    Flush();
}

// ---- phase-shift frequencies ----

void SettingsStore::LoadPhaseShiftFrequencies() {
    // Checked before the clear, so the frequencies in use survive while another file is loaded.
    if (!IsMainFile()) return;
    Instrument& instrument = Instrument::Global();
    instrument.phaseShiftFrequencies.clear();
    for (uint32_t k = 1; k <= Instrument::kPhaseShiftCapacity; ++k) {
        // Zero is both the fallback and the mark of an empty place: a missing key and a stored 0
        // are skipped alike, and later keys are still read.
        const double value = ReadDouble(kPhaseShift, std::to_string(k), 0.0);
        if (value != 0.0) instrument.AddPhaseShiftFrequency(value);
    }
}

void SettingsStore::SavePhaseShiftFrequencies() {
    if (!IsMainFile() || !config) return;
    // Emptied because the list may have become shorter: going from five frequencies to three would
    // otherwise leave keys 4 and 5 to be loaded again.
    config->ClearSection(kPhaseShift);
    const auto& list = Instrument::Global().phaseShiftFrequencies;
    // The keys are the positions counted from 1, as LoadPhaseShiftFrequencies expects them.
    for (size_t k = 0; k < list.size(); ++k) WriteDouble(kPhaseShift, std::to_string(k + 1), list[k]);
}

// ---- SPEED CHECK ----

void SettingsStore::LoadSpeedCheck(bool fromDefaults) {
    k2200::SpeedCheckSettings& record = ModuleSettings::Global().speedCheck;
    // The values are gathered in a copy and stored in one assignment at the end. Without a config
    // the record becomes the defaults with fromDefaults and stays the same otherwise.
    k2200::SpeedCheckSettings c = fromDefaults ? k2200::SpeedCheckSettings() : record;
    if (config) {
        // The Read calls below name no section; they work on the one chosen here.
        config->SetSection(kSpeedCheck);
        // Read fills the variable it is given, so each one holds its fallback beforehand. The
        // switch is a number in the record and takes the detour over a bool.
        bool use = c.on != 0;
        config->Read("use", use);
        c.on = use ? 1 : 0;
        config->Read("channel", c.channel);
        config->Read("expected speed hz", c.expectedSpeed);
        // The record's tolerance is unsigned, so it is read through a signed variable and
        // converted back.
        int32_t tolerance = static_cast<int32_t>(c.tolerancePercent);
        config->Read("tolerance percent", tolerance);
        c.tolerancePercent = static_cast<uint32_t>(tolerance);
        config->Read("resolution hz", c.resolution);
    }
    record = c;
}

void SettingsStore::SaveSpeedCheck() {
    const k2200::SpeedCheckSettings& c = ModuleSettings::Global().speedCheck;
    if (config) {
        // Must come before the writes, which go to the section chosen last.
        config->SetSection(kSpeedCheck);
        config->Write("use", c.on != 0);
        config->Write("channel", c.channel);
        config->Write("expected speed hz", c.expectedSpeed);
        config->Write("tolerance percent", static_cast<int32_t>(c.tolerancePercent));
        config->Write("resolution hz", c.resolution);
    }
    Flush();
}
