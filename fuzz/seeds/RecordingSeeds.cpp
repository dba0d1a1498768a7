// Seeds of the recording records, written by their own writers.
#include <vector>

#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/streams/StreamMem.h"
#include "fuzz/seeds/Seeds.h"

namespace {

template <typename Record>
std::vector<uint8_t> written(Record record) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    record.Write(mem);
    return bytes;
}

k2200::SignalSourceSetup two_channel_setup() {
    k2200::SignalSourceSetup s;
    s.settings.fs = 196608;
    s.settings.acEnabled = {1, 1, 0, 0};
    s.settings.dcEnabled = {0, 0, 1, 0};
    s.settings.tachoEnabled = 1;
    s.tachoDelay = 5;
    s.startTime = 133'000'000'000'000'000;
    s.sensors[0].name = "DE horizontal";
    s.sensors[1].sourceType = k2200::Sensor::kSourceDevice;
    s.sensors[1].sourceSerial = 4711;
    s.dcChannels[2].name = "Temperature";
    s.acGains = {1.01f, 0.98f, 1.0f, 1.0f};
    s.bias = -60;
    return s;
}

} // namespace

K2200_SEEDS(signal_source_settings) {
    seeds.Add("settings_default", written(k2200::SignalSourceSettings()));
    k2200::SignalSourceSettings s;
    s.fs = 32768;
    s.acEnabled = {1, 1, 1, 1};
    s.tachoEnabled = 1;
    s.group = 2;
    seeds.Add("settings_all_ac", written(s));
    k2200::SignalSourceSetup plain;
    plain.startTime = 132'000'000'000'000'000;  // a fixed time keeps the seed stable
    seeds.Add("setup_default", written(plain));
    seeds.Add("setup_two_channels", written(two_channel_setup()));
}

K2200_SEEDS(record_settings) {
    seeds.Add("default", written(k2200::RecordSettings()));
    k2200::RecordSettings r;
    r.length = 5.0f;
    r.triggerMode = 2;
    r.triggerLevel = 0.5f;
    r.triggerChannel = 1;
    r.pretrigger = 0.5f;
    r.lengthUnit = 1;
    seeds.Add("amplitude_trigger", written(r));
}
