// Seeds of the recording records, written by their own writers.
#include <string>
#include <vector>

#include "core/recordings/RecordSettings.h"
#include "core/recordings/RecordingHeader.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/streams/StreamMem.h"
#include "fuzz/seeds/Seeds.h"

namespace {

// Takes the record by value, so temporaries can be passed and Write need not be const. The stream
// fills bytes through its address, so the vector is declared first and outlives the stream.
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
    // AC channels 0 and 1 and DC channel 2 are on. The names and source fields below go to
    // matching places, sensors[0], sensors[1] and dcChannels[2]; keep them in step when changing
    // the channels.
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
    // Two record types share this group: the settings alone, and the complete setup that contains
    // such settings. The name prefixes tell them apart.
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
    // The amplitude trigger is the reason for giving a level and a channel as well. The pretrigger
    // of 0.5 stays below the length of 5.0.
    r.triggerMode = k2200::QR7_RecorderTrigger::Amplitude;
    r.triggerLevel = 0.5f;
    r.triggerChannel = 1;
    r.pretrigger = 0.5f;
    r.lengthUnit = 1;
    seeds.Add("amplitude_trigger", written(r));
}

namespace {

// uint32 n, n bytes of the "header" file, then the "tail" file.
std::vector<uint8_t> recording_input(k2200::RecordingHeader header, const std::vector<uint8_t>& tail) {
    // The file starts with 5 as a little-endian 32-bit number, ahead of the header block.
    std::vector<uint8_t> file = {5, 0, 0, 0};
    const std::vector<uint8_t> block = written(header);
    file.insert(file.end(), block.begin(), block.end());
    std::vector<uint8_t> input;
    input.reserve(4 + file.size() + tail.size());
    // n counts the four leading bytes as well as the header block, and so marks where the tail
    // begins. It is written lowest byte first: a size of 300, or 0x12C, would give 2C 01 00 00.
    const auto n = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) input.push_back(uint8_t(n >> (8 * i)));
    input.insert(input.end(), file.begin(), file.end());
    input.insert(input.end(), tail.begin(), tail.end());
    return input;
}

} // namespace

K2200_SEEDS(recording_file) {
    k2200::RecordingHeader plain;
    plain.setup.startTime = 132'000'000'000'000'000;
    // An empty tail adds nothing, so this input ends with the header file.
    seeds.Add("default_header", recording_input(plain, {}));

    k2200::RecordingHeader h;
    h.setup = two_channel_setup();
    h.setup.blockLength = 64;
    // Both copies are taken only after their sources are filled: requested repeats the settings of
    // the setup, and recorded repeats configured with its length of 1.0.
    h.requested = h.setup.settings;
    h.configured.length = 1.0f;
    h.recorded = h.configured;
    k2200::RecordingTail tail;
    tail.ended = true;
    // The flags name the same two AC channels that two_channel_setup switches on.
    tail.acFlags = {1, 1, 0, 0};
    seeds.Add("two_channels_with_tail", recording_input(h, written(tail)));
}

// Old headers have no writer left: images of each version with its usual
// fields at their places, the version picked by the first byte.
K2200_SEEDS(old_recording_header) {
    // The offsets count from the start of the old header, and the pick byte in front moves them up
    // by one in the image. In the first version the four AC bytes are at 40 to 43, the tacho byte
    // at 44 and the length from 45.
    struct Version {
        uint8_t pick;
        size_t size, ac, tacho, length;
    };
    for (const Version& v : {Version{0, 262, 40, 44, 45}, Version{1, 1024, 8, 12, 13}, Version{2, 2048, 8, 12, 13}}) {
        std::vector<uint8_t> image(1 + v.size, 0);
        image[0] = v.pick;
        image[1 + v.ac] = 1;
        image[1 + v.ac + 1] = 1;
        image[1 + v.tacho] = 1;
        // 1.0f is 0x3F800000, stored as 00 00 80 3F, so only its last two bytes need setting. For
        // the first version they land at image[48] and image[49].
        image[1 + v.length + 2] = 0x80;  // 1.0f
        image[1 + v.length + 3] = 0x3F;
        // Pick 0 gives the name version_2, and pick 2 gives version_4.
        seeds.Add("version_" + std::to_string(2 + v.pick), image);
    }
}
