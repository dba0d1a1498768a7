/*
 * Turns an old header's bytes into a current RecordingHeader through one routine, convert, that
 * serves versions 2, 3 and 4; what differs between them is held in a table of byte offsets per
 * version. The public functions pick the table, and the one for version 2 then overrides what its
 * layout does not supply. The result is built in a local header and assigned to out at the end, so
 * a failed call changes nothing.
 */
#include "core/recordings/OldRecordingHeader.h"

#include "core/recordings/RecordingHeader.h"
#include "core/sensors/OldSensorFormats.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// Where one version keeps its fields.
struct Layout {
    size_t size;
    size_t formatCode, gains, factor1, factor2, acEnabled, tachoEnabled, length, triggerMode, triggerLevel,
        triggerChannel, pretrigger, sensors, threshold, ranges;
    bool hasStartTime;
    size_t startTime;
};

constexpr Layout kV2 = {kOldHeaderSizeV2, 0, 8, 24, 32, 40, 44, 45, 49, 53, 57, 58, 62, 146, 204, false, 0};
// Versions 3 and 4 share the offsets from acEnabled to ranges; the format code, gains, factors and
// start time lie 600 bytes further on in version 4, for example 472 + 600 = 1072.
constexpr Layout kV3 = {kOldHeaderSizeV3, 472, 480, 496, 504, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, true, 512};
constexpr Layout kV4 = {kOldHeaderSizeV4, 1072, 1080, 1096, 1104, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, true, 1112};

template <class T>
T at(const uint8_t* bytes, size_t offset) {
    return plat::load_le<T>(bytes + offset);
}

bool convert(const Layout& l, const uint8_t* b, size_t count, RecordingHeader& out) {
    // The one bounds check: a Layout must keep each field, including the four-element ones, within
    // its size.
    if (!b || count < l.size) return false;
    RecordingHeader h = default_recording_header();
    SignalSourceSetup& s = h.setup;
    for (size_t i = 0; i < 4; ++i) {
        s.settings.acEnabled[i] = b[l.acEnabled + i] != 0 ? 1 : 0;
        // Per-channel values are stepped by hand: the range of channel 2 in version 2 lies at 204
        // + 4 * 2 = 212.
        sensor_from_old(b + l.sensors + i * kOldSensorSize, at<float>(b, l.ranges + 4 * i), s.sensors[i]);
        s.acGains[i] = at<float>(b, l.gains + 4 * i);
    }
    s.settings.acSlots = SignalSourceSettings::kAcSlots;
    s.settings.dcSlots = SignalSourceSettings::kDcSlots;
    s.settings.tachoSlots = SignalSourceSettings::kTachoSlots;
    s.settings.boardOption = false;
    s.settings.fs = 65536;
    s.settings.tachoEnabled = b[l.tachoEnabled] != 0 ? 1 : 0;
    tacho_from_old_threshold(at<double>(b, l.threshold), s.tacho);
    s.acCodes = {0, 2, 1, 3};
    s.formatCode = static_cast<int32_t>(at<uint32_t>(b, l.formatCode));
    s.blockLength = 1024;
    s.headLength = 16;
    s.tachoDelay = 9;
    s.boardFactor1 = static_cast<float>(at<double>(b, l.factor1));
    s.boardFactor2 = static_cast<float>(at<double>(b, l.factor2));

    RecordSettings& r = h.recorded;
    r = RecordSettings();
    r.length = at<float>(b, l.length);
    r.triggerMode = static_cast<QR7_RecorderTrigger>(at<int32_t>(b, l.triggerMode));
    r.triggerLevel = at<float>(b, l.triggerLevel);
    r.triggerChannel = b[l.triggerChannel];
    r.pretrigger = at<float>(b, l.pretrigger);

    if (l.hasStartTime) s.startTime = at<int64_t>(b, l.startTime);
    // These copies come after recorded and s.settings are filled; earlier they would carry
    // defaults.
    h.configured = h.recorded;
    h.requested = s.settings;
    out = h;
    return true;
}

} // namespace

size_t old_recording_header_size(uint32_t version) {
    switch (version) {
    case 2: return kOldHeaderSizeV2;
    case 3: return kOldHeaderSizeV3;
    case 4: return kOldHeaderSizeV4;
    default: return 0;
    }
}

bool convert_recording_header_v2(const uint8_t* bytes, size_t count, plat::FileTime startTime,
                                 RecordingHeader& out) {
    if (!convert(kV2, bytes, count, out)) return false;
    // Version 2 kept no usable ranges: the probes stood at 0 and 90 degrees.
    const float ranges[4] = {0.0f, 90.0f, 0.0f, 90.0f};
    for (size_t i = 0; i < 4; ++i) out.setup.sensors[i].angle = ranges[i];
    // The version 2 layout has no start time, so the caller's value replaces the default.
    out.setup.startTime = startTime;
    return true;
}

bool convert_recording_header_v3(const uint8_t* bytes, size_t count, RecordingHeader& out) {
    return convert(kV3, bytes, count, out);
}

bool convert_recording_header_v4(const uint8_t* bytes, size_t count, RecordingHeader& out) {
    return convert(kV4, bytes, count, out);
}

} // namespace k2200
