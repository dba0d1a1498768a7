/*
 * Switches a source slot between its kinds and routes channel lookups and writes to the
 * descriptions in force. Each kind setter first calls ReleaseObjects, then sets the kind and
 * stores its name or object, so a slot switched this way holds at most one played object, the one
 * its kind names. The effective getters and setters ask PlaysObject and go through Played to the
 * recording or WAV file, otherwise to settings; the stored variants go to settings whatever the
 * kind. The measurement settings exist twice, as settings.pointOptions and as the active copy,
 * which ResetActive refreshes from the stored one.
 */
#include "settings/instrument/SourceSlot.h"

#include <bit>
#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "settings/instrument/PlayedRecording.h"

namespace meas_settings {

// Copies the bit pattern, not the number: 50.0 Hz is held as 0x42480000, not as 50. Reading or
// writing the word as an integer speed would give a wrong value.
float RunupMinSpeed(const k2200::PlaceOptions& o) { return std::bit_cast<float>(o.placeOpt13); }
void SetRunupMinSpeed(k2200::PlaceOptions& o, float hz) { o.placeOpt13 = std::bit_cast<uint32_t>(hz); }

} // namespace meas_settings

namespace {
constexpr unsigned kN = SourceSlot::kChannels;
}

SourceSlot::SourceSlot() {
    for (k2200::Sensor& sensor : settings.sensors) {
        sensor.icp = false;
        sensor.sensorNumber = 0;
    }
    for (k2200::ChannelSettings& channel : settings.channels) channel.channelNumber = 0;
    // Makes the active copy equal to the stored settings from the start, before any ResetActive.
    active = settings.pointOptions;
}

SourceSlot::~SourceSlot() { ReleaseObjects(); }

PlayedChannels* SourceSlot::Played() const {
    // The kind decides, not which pointer is set, and a recording or WAV slot may hold no object,
    // so callers test the result.
    if (kind == kRecording) return recording.get();
    if (kind == kWav) return wav.get();
    return nullptr;
}

k2200::Sensor* SourceSlot::GetAcChannel(unsigned n) {
    // For n = 5 a playing slot gives null, but the own table gives channel 0. A non-null result
    // therefore does not prove that the channel exists; IsAcChannelEnabled checks the range.
    if (PlaysObject()) return Played() && n < kN ? Played()->GetAcChannel(n) : nullptr;
    return &settings.sensors[n < kN ? n : 0];
}

k2200::ChannelSettings* SourceSlot::GetDcChannel(unsigned n) {
    if (PlaysObject()) return Played() && n < kN ? Played()->GetDcChannel(n) : nullptr;
    return &settings.channels[n < kN ? n : 0];
}

k2200::TachoSettings* SourceSlot::GetTacho(unsigned n) {
    // The number goes to the object unchecked, since PlayedChannels itself answers null outside
    // 0-3. The own table has one tacho record, returned for every n.
    if (PlaysObject()) return Played() ? Played()->GetTacho(n) : nullptr;
    return &settings.tacho;
}

bool SourceSlot::IsAcChannelEnabled(unsigned n) const {
    if (n >= kN) return false;
    if (PlaysObject()) return Played() && Played()->IsAcChannelEnabled(n);
    // An own channel below 4 counts as enabled whatever acChannels holds.
    return true;
}

bool SourceSlot::IsDcChannelEnabled(unsigned n) const {
    if (n >= kN) return false;
    if (PlaysObject()) return Played() && Played()->IsDcChannelEnabled(n);
    return true;
}

void SourceSlot::GetIcpFlags(std::array<uint8_t, 4>& flags) {
    for (unsigned n = 0; n < kN; ++n) {
        const k2200::Sensor* sensor = GetAcChannel(n);
        // A missing channel's entry is not written, so the caller must pass a zeroed array.
        if (sensor) flags[n] = sensor->icp ? 1 : 0;
    }
}

bool SourceSlot::HasSourceDeviceSensor() const {
    for (const k2200::Sensor& sensor : settings.sensors)
        if (sensor.IsFromSource()) return true;
    return false;
}

std::pair<bool, uint32_t> SourceSlot::GetSourceDeviceChannel(const k2200::DataCellTypeParam& cell) const {
    return GetSourceDeviceChannel(std::vector<uint8_t>(cell.GetAcChannels()));
}

std::pair<bool, uint32_t> SourceSlot::GetSourceDeviceChannel(const std::vector<uint8_t>& channels) const {
    // The own descriptions only count while a board feeds the slot; other kinds get (false, 0)
    // even if a sensor is marked as coming from a source device.
    if (kind != kBoard) return {false, 0};
    for (const uint8_t channel : channels) {
        // The remainder keeps the index inside the table: channel 6 reads sensor 2. The list order
        // decides which match is returned.
        const k2200::Sensor& sensor = settings.sensors[channel % kN];
        if (sensor.IsFromSource()) return sensor.GetSourceInfo();
    }
    return {false, 0};
}

bool SourceSlot::IsTachoPulsesFractional() {
    const k2200::TachoSettings* tacho = GetTacho(0);
    // 1.5 pulses differ from their floor 1.0 and give true; 60.0 gives false, and so does a
    // missing tacho.
    return tacho && tacho->pulsesPerRevolution != std::floor(tacho->pulsesPerRevolution);
}

bool SourceSlot::HasSpeedMultiplierOne() {
    const k2200::TachoSettings* tacho = GetTacho(0);
    // The comparison is exact, so a coefficient merely close to 1 gives false.
    return tacho && tacho->speedCoefficient == 1.0;
}

k2200::BearingParams* SourceSlot::GetBearing(unsigned n) { return &settings.bearings[n < kN ? n : 0]; }

k2200::IsoMachineClass* SourceSlot::GetMachineSettings(unsigned n) { return &settings.isoClass[n < kN ? n : 0]; }

k2200::Sensor* SourceSlot::GetStoredAcChannel(unsigned n) { return &settings.sensors[n < kN ? n : 0]; }

k2200::ChannelSettings* SourceSlot::GetStoredDcChannel(unsigned n) { return &settings.channels[n < kN ? n : 0]; }

k2200::TachoSettings* SourceSlot::GetStoredTacho(unsigned) { return &settings.tacho; }

void SourceSlot::SetAcChannel(unsigned n, const k2200::Sensor* description) {
    if (!description) return;
    if (PlaysObject()) {
        k2200::Sensor* target = Played() && n < kN ? Played()->GetAcChannel(n) : nullptr;
        // Changes the played object's description in place. The own table keeps its values, which
        // apply again once the slot leaves this kind.
        if (target) *target = *description;
        return;
    }
    // Unlike the getter, an n above 3 is dropped and not redirected, so a bad index cannot
    // overwrite channel 0.
    if (n < kN) settings.sensors[n] = *description;
}

void SourceSlot::SetDcChannel(unsigned n, const k2200::ChannelSettings* description) {
    if (!description) return;
    if (PlaysObject()) {
        k2200::ChannelSettings* target = Played() && n < kN ? Played()->GetDcChannel(n) : nullptr;
        if (target) *target = *description;
        return;
    }
    if (n < kN) settings.channels[n] = *description;
}

void SourceSlot::SetTacho(unsigned n, const k2200::TachoSettings* record) {
    if (!record) return;
    if (PlaysObject()) {
        k2200::TachoSettings* target = Played() ? Played()->GetTacho(n) : nullptr;
        if (target) *target = *record;
        return;
    }
    if (n == 0) settings.tacho = *record;
}

void SourceSlot::SetStoredAcChannel(unsigned n, const k2200::Sensor* description) {
    if (description && n < kN) settings.sensors[n] = *description;
}

void SourceSlot::SetStoredDcChannel(unsigned n, const k2200::ChannelSettings* description) {
    if (description && n < kN) settings.channels[n] = *description;
}

void SourceSlot::SetStoredTacho(const k2200::TachoSettings* record) {
    if (record) settings.tacho = *record;
}

void SourceSlot::SetBearing(unsigned n, const k2200::BearingParams* record) {
    if (record && n < kN) settings.bearings[n] = *record;
}

void SourceSlot::SetMachineSettings(unsigned n, const k2200::IsoMachineClass* record) {
    if (record && n < kN) settings.isoClass[n] = *record;
}

void SourceSlot::SetChannelCounts(uint32_t ac, uint32_t dc) {
    acChannels = ac;
    dcChannels = dc;
    // With ac = 2, channels 2 and 3 lose ICP; with 4 or more the loop does nothing. Raising the
    // count later does not switch ICP back on.
    for (uint32_t n = ac; n < kN; ++n) settings.sensors[n].icp = false;
}

void SourceSlot::ClearAssignedMarks() {
    acAssigned = {};
    dcAssigned = {};
    for (k2200::Sensor& sensor : settings.sensors) sensor.sensorNumber = 0;
    for (k2200::ChannelSettings& channel : settings.channels) channel.channelNumber = 0;
}

// May be called repeatedly. It leaves kind alone, so the caller sets the new kind right after, and
// the WAV object itself lives on while others share it.
void SourceSlot::ReleaseObjects() {
    if (recording) {
        // Playback has to be stopped while the recording still exists, as Recording asks for this
        // call before its release.
        recording->StopPlayback();
        recording.reset();
    }
    wav.reset();
}

// Changes only the kind and the played object: name, deviceId and the settings table stay.
void SourceSlot::SetBoard() {
    ReleaseObjects();
    kind = kBoard;
}

void SourceSlot::SetSoundCard() {
    ReleaseObjects();
    kind = kSoundCard;
}

void SourceSlot::SetMath() {
    ReleaseObjects();
    kind = kMath;
}

void SourceSlot::SetPulsora() {
    ReleaseObjects();
    kind = kPulsora;
}

void SourceSlot::SetDemo(const std::string& demoName) {
    ReleaseObjects();
    kind = kDemo;
    name = demoName;
}

void SourceSlot::SetGenerator(const std::string& generatorName) {
    ReleaseObjects();
    kind = kGenerator;
    name = generatorName;
}

void SourceSlot::SetRecording(std::unique_ptr<Recording> played) {
    ReleaseObjects();
    // The kind is set even for a null recording; OpenRecordAsSource uses this to empty all slots
    // before it opens the next one.
    kind = kRecording;
    recording = std::move(played);
}

void SourceSlot::SetWav(std::shared_ptr<RecordWav> played) {
    // The by-value parameter holds its own share, so passing the slot's current WAV object
    // survives this release.
    ReleaseObjects();
    kind = kWav;
    wav = std::move(played);
}

void SourceSlot::ResetActive() {
    // The speed source, the user speeds and the line frequency are not reset here.
    activeTrigger = 0;
    active = settings.pointOptions;
    activeChannels.clear();
}

void SourceSlot::ClearThresholdTrigger() {
    if (meas_settings::Trig(active) == 3) meas_settings::Trig(active) = 0;
    // The stored copy is cleared too; otherwise the next ResetActive would bring the threshold
    // trigger back. Trigger values other than 3 are kept.
    if (meas_settings::Trig(settings.pointOptions) == 3) meas_settings::Trig(settings.pointOptions) = 0;
}

void SourceSlot::SetActiveTriggerFromMode() { activeTrigger = meas_settings::TrigMode(settings.pointOptions) != 0 ? 1 : 0; }

void SourceSlot::SetActiveTriggerFromRunup() {
    // The trigger numbers do not follow the mode order: mode 1 gives 5, mode 4 gives 7. Mode 0 and
    // unknown modes give 2.
    switch (meas_settings::RunupMode(settings.pointOptions)) {
    case 1: activeTrigger = 5; break;
    case 2: activeTrigger = 4; break;
    case 3: activeTrigger = 3; break;
    case 4: activeTrigger = 7; break;
    case 5: activeTrigger = 1; break;
    default: activeTrigger = 2; break;
    }
}

// Like the three setters below, writes the active copy only, so the next ResetActive undoes it.
void SourceSlot::SetActiveTrig(int32_t value) { meas_settings::Trig(active) = value; }

void SourceSlot::SetActivePretrig(int32_t value) { meas_settings::Pretrig(active) = value; }

void SourceSlot::SetActiveNegAveraging(bool on) { meas_settings::NegAveraging(active) = on ? 1 : 0; }

void SourceSlot::SetThresholdTrigger(double level, uint8_t channel) {
    meas_settings::Trig(active) = 3;
    meas_settings::ThresholdLevel(active) = static_cast<float>(level);
    // The mask keeps the channel within 0-3: 5 becomes 1.
    meas_settings::ThresholdChannel(active) = static_cast<uint8_t>(channel & 3);
}
