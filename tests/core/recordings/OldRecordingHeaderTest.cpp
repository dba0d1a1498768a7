/*
 * Builds header images of the old versions 2, 3 and 4 from a table of byte offsets and checks what
 * the converters make of them. One image builder and one set of expectations serve all three
 * versions; only the offsets, the start time and the sensor angles differ. Each converted header
 * is then written through ProjectRecorder as version 5 and has to read back equal. Further tests
 * cover buffers that are too short and the conversion of a single old sensor and tacho threshold.
 */
#include "core/recordings/OldRecordingHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/RecordingHeader.h"
#include "core/sensors/OldSensorFormats.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;

// Byte positions of the fields in one old version. They are kept apart from the converters, so an
// offset changed on one side alone makes the test fail.
struct Offsets {
    uint32_t version;
    size_t size, format, gains, factor1, factor2, ac, tacho, length, mode, level, channel, pretrigger, sensors,
        threshold, ranges, start;  // start 0: given by the caller
};

// Versions 3 and 4 share the positions from 8 to 414. The format, gains, factors and start time
// lie 600 bytes further on in version 4, for example 472 and 1072.
const Offsets kVersions[] = {
    {2, 262, 0, 8, 24, 32, 40, 44, 45, 49, 53, 57, 58, 62, 146, 204, 0},
    {3, 1024, 472, 480, 496, 504, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, 512},
    {4, 2048, 1072, 1080, 1096, 1104, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, 1112},
};

// The type given sets the width of the write. The offset is not checked, so offset and width have
// to lie inside the image.
template <class T>
void put(std::vector<uint8_t>& image, size_t offset, T value) {
    plat::store_le(image.data() + offset, value);
}

// An old header image with every field set at the version's offsets; the
// bytes between the fields are filled with 0xEE so a misplaced read shows.
std::vector<uint8_t> old_image(const Offsets& o) {
    std::vector<uint8_t> image(o.size, 0xEE);
    put<uint32_t>(image, o.format, 3);
    for (int i = 0; i < 4; ++i) put<float>(image, o.gains + 4 * i, 1.0f + 0.25f * i);
    put<double>(image, o.factor1, 0.5);
    put<double>(image, o.factor2, 2.0);
    const uint8_t ac[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) image[o.ac + i] = ac[i];
    image[o.tacho] = 1;
    put<float>(image, o.length, 2.5f);
    put<int32_t>(image, o.mode, 2);
    put<float>(image, o.level, 0.75f);
    image[o.channel] = 1;
    put<float>(image, o.pretrigger, 0.5f);
    for (int i = 0; i < 4; ++i) {
        // Old sensor records are 21 bytes each. Bytes 17 to 20 are not set here and keep the
        // filler, so the converter may not depend on them.
        const size_t s = o.sensors + 21 * i;
        put<uint32_t>(image, s, 100 + i);
        image[s + 4] = i % 2;
        put<float>(image, s + 5, 10.0f * (i + 1));
        put<uint32_t>(image, s + 9, 18 + i);
        put<uint32_t>(image, s + 13, i == 3 ? 5 : 4);
    }
    put<double>(image, o.threshold, 1.75);
    for (int i = 0; i < 4; ++i) put<float>(image, o.ranges + 4 * i, 45.0f * (i + 1));
    // A version 2 image carries no start time of its own, so nothing is written for it.
    if (o.start) put<int64_t>(image, o.start, 132'500'000'000'000'000);
    return image;
}

// Chooses the converter by version. Version 2 alone takes a start time as an argument, and it
// differs from the one in the images so that the two cannot be confused.
bool convert(const Offsets& o, const std::vector<uint8_t>& image, size_t count, RecordingHeader& out) {
    switch (o.version) {
    case 2: return convert_recording_header_v2(image.data(), count, 131'000'000'000'000'000, out);
    case 3: return convert_recording_header_v3(image.data(), count, out);
    default: return convert_recording_header_v4(image.data(), count, out);
    }
}

TEST(OldRecordingHeader, VersionsConvertWriteAsVersion5AndReadBack) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.Path().string();
    for (const Offsets& o : kVersions) {
        SCOPED_TRACE(o.version);
        EXPECT_EQ(old_recording_header_size(o.version), o.size);
        const std::vector<uint8_t> image = old_image(o);
        RecordingHeader h;
        ASSERT_TRUE(convert(o, image, image.size(), h));

        const SignalSourceSetup& s = h.setup;
        EXPECT_EQ(s.settings.acEnabled, (std::array<bool, 4>{1, 1, 0, 0}));
        // The image has no DC switches set, so they have to stay at the defaults of a new header.
        EXPECT_EQ(s.settings.dcEnabled, default_recording_header().setup.settings.dcEnabled);
        EXPECT_EQ(s.settings.tachoEnabled, 1);
        EXPECT_FALSE(s.settings.boardOption);
        // The sample rate, block length, head length and AC codes are not put into the image
        // either; the converter supplies them.
        EXPECT_EQ(s.settings.fs, 65536);
        EXPECT_EQ(s.formatCode, 3);
        EXPECT_EQ(s.blockLength, 1024);
        EXPECT_EQ(s.headLength, 16);
        EXPECT_EQ(s.tachoDelay, 9);
        EXPECT_EQ(s.acCodes, (std::array<int32_t, 4>{0, 2, 1, 3}));
        EXPECT_EQ(s.acGains, (std::array<float, 4>{1.0f, 1.25f, 1.5f, 1.75f}));
        // The factors are doubles in the image and floats in the setup. The values chosen are
        // exact in both, so plain equality works.
        EXPECT_EQ(s.boardFactor1, 0.5f);
        EXPECT_EQ(s.boardFactor2, 2.0f);
        EXPECT_EQ(s.tacho.threshold, 1.75f);
        EXPECT_EQ(s.tacho.pulsesPerRevolution, 1.0);
        // Two AC channels: 49-byte frames.
        EXPECT_EQ(s.GetBlockSize(), 49 * 1024 + 16);
        for (int i = 0; i < 4; ++i) {
            const Sensor& sensor = s.sensors[i];
            EXPECT_EQ(sensor.reserved, 100u + i);
            EXPECT_EQ(sensor.icp, i % 2 == 1);
            EXPECT_EQ(sensor.sensitivity, 10.0f * (i + 1));
            EXPECT_EQ(sensor.unit.id, 18u + i);
            EXPECT_EQ(sensor.unit.prefix, i == 3 ? 5u : 4u);
            EXPECT_EQ(sensor.unit.size, Unit::kSerializedSize);
            EXPECT_EQ(sensor.name, "");
            // Version 2: 0, 90, 0, 90 whatever the old bytes say.
            const float range = o.version == 2 ? (i % 2 ? 90.0f : 0.0f) : 45.0f * (i + 1);
            // The four old range values become the sensor angles: in versions 3 and 4 the third
            // sensor gets 45 * 3 = 135.
            EXPECT_EQ(sensor.angle, range);
        }
        EXPECT_EQ(s.startTime, o.version == 2 ? 131'000'000'000'000'000 : 132'500'000'000'000'000);
        EXPECT_EQ(s.bias, 0);

        RecordSettings r;
        r.length = 2.5f;
        r.triggerMode = QR7_RecorderTrigger::Amplitude;
        r.triggerLevel = 0.75f;
        r.triggerChannel = 1;
        r.pretrigger = 0.5f;
        EXPECT_EQ(h.recorded, r);
        // The old header has one set of record settings, and it fills both the configured and the
        // recorded one.
        EXPECT_EQ(h.configured, h.recorded);
        EXPECT_EQ(h.requested, s.settings);

        // Written as version 5 and read back.
        const std::string name = "v" + std::to_string(o.version);
        std::filesystem::create_directory(tmp.File(name));
        ASSERT_EQ(ProjectRecorder::WriteHeaderFile(dir, name, h), RC_OK);
        ProjectRecorder rec;
        ASSERT_EQ(rec.Open(dir, name), RC_OK);
        EXPECT_EQ(rec.GetHeader(), h);
        // The file starts with the version as four bytes, lowest first.
        EXPECT_EQ(testsupport::ReadFile(tmp.File(name + "/header")).substr(0, 4), std::string("\5\0\0\0", 4));
    }
}

TEST(OldRecordingHeader, ShortBuffersAreRefused) {
    for (const Offsets& o : kVersions) {
        const std::vector<uint8_t> image = old_image(o);
        RecordingHeader h;
        // A marker value shows that a refused conversion leaves the output as it was.
        h.setup.formatCode = 77;
        EXPECT_FALSE(convert(o, image, o.size - 1, h)) << o.version;
        EXPECT_EQ(h.setup.formatCode, 77);
        // An empty vector may have a null data pointer, so the count has to be checked before the
        // first read.
        EXPECT_FALSE(convert(o, std::vector<uint8_t>(), 0, h));
    }
    // Size 0 means that there is no old layout for this version; 5 is the current one and 1 is not
    // supported.
    EXPECT_EQ(old_recording_header_size(5), 0u);
    EXPECT_EQ(old_recording_header_size(1), 0u);
}

TEST(OldSensorFormats, SensorAndTacho) {
    std::vector<uint8_t> record(21, 0);
    put<uint32_t>(record, 0, 7);
    record[4] = 0;
    put<float>(record, 5, 98.5f);
    put<uint32_t>(record, 9, 5);
    put<uint32_t>(record, 13, 5);
    Sensor s;
    // The name and, further down, the edge are set beforehand to show that the conversion resets
    // them and does not leave them from earlier use.
    s.name = "old";
    sensor_from_old(record.data(), 30.0f, s);
    EXPECT_EQ(s.reserved, 7u);
    EXPECT_FALSE(s.icp);
    EXPECT_EQ(s.sensitivity, 98.5f);
    EXPECT_EQ(s.angle, 30.0f);
    EXPECT_EQ(s.unit, kMmPerS);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.dcChannel, Sensor::kNoDcChannel);

    TachoSettings t;
    t.edge = 1;
    tacho_from_old_threshold(0.1, t);
    // The old threshold is a double and is rounded to float, which gives exactly 0.1f.
    EXPECT_EQ(t.threshold, 0.1f);
    EXPECT_EQ(t.edge, 0);
}

} // namespace
