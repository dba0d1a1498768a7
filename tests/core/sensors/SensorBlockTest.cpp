/*
 * Checks the stored form of a sensor: a length-prefixed block whose later fields move with the
 * length of the name and with an optional second unit. SensorFields and sensor_block build the
 * expected bytes independently of Sensor, so Write and Read are each held to the layout and not
 * merely to each other. The tests go from exact bytes through shortened, extended and damaged
 * blocks to round trips of varied sensors. Written and Load replace the content of the same memory
 * stream, and after a write the stream must be rewound before it is read.
 */
#include "core/sensors/Sensor.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using namespace k2200;
using plat::append_le;

// The 36-byte unit block of an identity unit without user text.
std::string unit_block(uint32_t id, uint32_t prefix) { return recordtest::Bytes().unit(id, prefix).str(); }

// The defaults match a default Sensor, so a test sets only the fields it cares about. The second
// unit doesn't follow from type: a test that gives a source type must supply it too.
struct SensorFields {
    uint32_t reserved = 0;
    uint8_t icp = 1;
    float sensitivity = 100.0f;
    float angle = FLT_MAX;
    std::string unit = unit_block(8, 4);
    uint8_t dc = 255;
    std::string name;
    uint32_t number = 0, type = 0, serial = 0, channel = 0;
    std::string secondUnit;  // written only when not empty
    float sourceSensitivity = 1.0f;
};

// A sensor block assembled by hand; the length counts what is written, unless
// length is given.
std::string sensor_block(const SensorFields& f, int64_t length = -1, const std::string& tail = {}) {
    // With n name bytes and s bytes of second unit, the sensor number starts at 58 + n, the source
    // type at 62 + n, the serial at 66 + n, the channel at 70 + n, the second unit at 74 + n and
    // the source sensitivity at 74 + n + s.
    std::string body;
    append_le(body, f.reserved);
    body += static_cast<char>(f.icp);
    append_le(body, f.sensitivity);
    append_le(body, f.angle);
    body += f.unit;
    body += static_cast<char>(f.dc);
    append_le(body, static_cast<uint32_t>(f.name.size()));
    body += f.name;
    append_le(body, f.number);
    append_le(body, f.type);
    append_le(body, f.serial);
    append_le(body, f.channel);
    body += f.secondUnit;
    append_le(body, f.sourceSensitivity);
    body += tail;
    std::string s;
    // A negative length means the real size, with 4 for the prefix itself. A given length is
    // stored as it is, even if it contradicts the data, which the damaged blocks need.
    append_le(s, static_cast<uint32_t>(length >= 0 ? length : int64_t(body.size()) + 4));
    return s + body;
}

class SensorBlock : public testsupport::MemoryStreamTest {
protected:
    std::string Written(const Sensor& s) {
        // Old bytes are dropped first, so that a shorter record doesn't keep the tail of a longer
        // one.
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(s.Write(stream));
        return Bytes();
    }
};

TEST_F(SensorBlock, DefaultSensorIs78Bytes) {
    const Sensor s;
    // recordSize is unrelated to the stored length, which is 78 bytes without name and second
    // unit.
    EXPECT_EQ(s.recordSize, 212u);
    EXPECT_EQ(s.SerializedSize(), 78u);
    const std::string bytes = Written(s);
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes, sensor_block(SensorFields{}));
    // Offsets of the fields.
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[0]), 78u);
    EXPECT_EQ(bytes[8], 1);                                 // ICP
    EXPECT_EQ(plat::load_le<float>(&bytes[9]), 100.0f);     // sensitivity
    EXPECT_EQ(plat::load_le<float>(&bytes[13]), FLT_MAX);   // angle
    EXPECT_EQ(bytes.substr(17, 36), unit_block(8, 4));      // g
    // char may be signed, in which case the raw byte would compare as -1 and not 255.
    EXPECT_EQ(static_cast<uint8_t>(bytes[53]), 255);        // DC channel
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[54]), 0u);     // name length
    EXPECT_EQ(plat::load_le<float>(&bytes[74]), 1.0f);      // source sensitivity
}

TEST_F(SensorBlock, OwnSensorFieldsAtTheirOffsets) {
    Sensor s(false, 10.5f, kMPerS2);
    s.reserved = 0xA1B2C3D4;
    s.angle = -45.0f;
    s.dcChannel = 2;
    s.name = "Pump";
    s.sensorNumber = 17;
    s.sourceSerial = 99;  // stored even for an own sensor
    s.sourceChannel = 1;
    s.sourceSensitivity = 0.5f;
    // 78 plus four name bytes. The source type is still 0, so no second unit is written, although
    // serial and channel are set.
    EXPECT_EQ(s.SerializedSize(), 82u);
    SensorFields f;
    f.reserved = 0xA1B2C3D4;
    f.icp = 0;
    f.sensitivity = 10.5f;
    f.angle = -45.0f;
    f.unit = unit_block(7, 4);
    f.dc = 2;
    f.name = "Pump";
    f.number = 17;
    f.serial = 99;
    f.channel = 1;
    f.sourceSensitivity = 0.5f;
    const std::string bytes = Written(s);
    EXPECT_EQ(bytes, sensor_block(f));
    EXPECT_EQ(bytes.substr(58, 4), "Pump");
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[62]), 17u);  // sensor number at 58 + n

    ASSERT_TRUE(stream.Rewind());
    Sensor back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, s);
    // Checked on its own, so the test doesn't depend on whether operator== looks at this field.
    EXPECT_EQ(back.reserved, 0xA1B2C3D4u);
    EXPECT_EQ(stream.Tell(), 82);
}

TEST_F(SensorBlock, SensorFromTheSourceCarriesTwoUnits) {
    Sensor s;
    s.sourceType = Sensor::kSourceDevice;
    s.sourceSerial = 123456;
    s.sourceChannel = 1;
    s.name = "abc";
    s.unit = kMPerS2;
    // 78 + 3 name bytes + 36 for the second unit.
    EXPECT_EQ(s.SerializedSize(), 117u);
    std::string bytes = Written(s);
    ASSERT_EQ(bytes.size(), 117u);
    // Not applied yet: the first unit is the invalid unit, the second the record's.
    EXPECT_EQ(bytes.substr(17, 36), unit_block(0xFFFFFFFF, 4));
    EXPECT_EQ(bytes.substr(77, 36), unit_block(7, 4));
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[65]), 1u);        // source type at 62 + n
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[69]), 123456u);   // serial
    EXPECT_EQ(plat::load_le<float>(&bytes[113]), 1.0f);        // source sensitivity at 74 + n + s

    ASSERT_TRUE(stream.Rewind());
    Sensor back;
    ASSERT_TRUE(back.Read(stream));
    // The first stored unit is invalid, so the right unit here shows that the reader took the
    // second one. The sensor also comes back as not applied.
    EXPECT_EQ(back.unit, kMPerS2);
    EXPECT_FALSE(back.sourceApplied);
    EXPECT_EQ(back, s);

    // Applied: the first unit is the derived unit too.
    s.ApplySourceSettings();
    // Applying replaces m/s² in the record by the derived unit g, so both places now hold the same
    // block.
    bytes = Written(s);
    EXPECT_EQ(bytes.substr(17, 36), unit_block(8, 4));
    EXPECT_EQ(bytes.substr(77, 36), unit_block(8, 4));
}

TEST_F(SensorBlock, OtherSourceTypesAlsoStoreTheSecondUnit) {
    Sensor s;
    // Not only the device type brings the second unit: type 7 is stored in the same way, 78 + 36 =
    // 114 bytes.
    s.sourceType = 7;
    s.unit = kPa;
    const std::string bytes = Written(s);
    EXPECT_EQ(bytes.size(), 114u);
    EXPECT_EQ(bytes.substr(17, 36), unit_block(0xFFFFFFFF, 4));
    ASSERT_TRUE(stream.Rewind());
    Sensor back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, s);
}

TEST_F(SensorBlock, OlderAndNewerBlocks) {
    SensorFields named;
    named.name = "N1";
    named.number = 5;
    const std::string full = sensor_block(named);
    // Old blocks end after a field: each keeps the defaults of what is missing.
    struct Case {
        const char* name;
        uint32_t length;
        bool nameRead;
        uint32_t number;
    };
    // With the two bytes of "N1", the sensor number ends at 64 and the name at 60. A block of four
    // bytes is just its own prefix and still valid: it gives a default sensor.
    const Case cases[] = {
        {"ends after the sensor number", 62 + 2, true, 5},
        {"ends after the name", 58 + 2, true, 0},
        {"ends after the DC channel", 54, false, 0},
        {"length only", 4, false, 0},
    };
    for (const Case& c : cases) {
        std::string block = full.substr(0, c.length);
        // The prefix must match the cut; otherwise the block would count as damaged and not as
        // old.
        plat::store_le(&block[0], c.length);
        Load(block + "next");
        Sensor s;
        // Values other than the defaults show that Read resets the sensor first and doesn't leave
        // old content in fields the block lacks.
        s.sourceType = 3;  // overwritten by the defaults
        s.sourceSensitivity = 9.0f;
        ASSERT_TRUE(s.Read(stream)) << c.name;
        EXPECT_EQ(s.sourceType, 0u) << c.name;
        EXPECT_EQ(s.sourceSensitivity, 1.0f) << c.name;
        EXPECT_EQ(s.name, c.nameRead ? "N1" : "") << c.name;
        EXPECT_EQ(s.sensorNumber, c.number) << c.name;
        EXPECT_EQ(s.unit, kG) << c.name;
        EXPECT_EQ(stream.Tell(), c.length) << c.name;
    }

    // A newer writer's trailing fields are skipped.
    Load(sensor_block(named, -1, "newer fields") + "next");
    Sensor s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(s.name, "N1");
    // The extra text is 12 bytes long and counted in the prefix, so the reader ends behind it and
    // before "next".
    EXPECT_EQ(stream.Tell(), int64_t(full.size() + 12));
}

TEST_F(SensorBlock, LongStoredNameKeepsTheFieldsAfterItInPlace) {
    SensorFields f;
    // 200 bytes are stored and 128 kept. The reader has to skip the 72 letters b; if it went on
    // after byte 128, the sensor number would be read from them instead of giving 42.
    f.name = std::string(128, 'a') + std::string(72, 'b');
    f.number = 42;
    f.type = 1;
    f.serial = 777;
    f.channel = 2;
    f.secondUnit = unit_block(7, 4);
    f.sourceSensitivity = 1.25f;
    Load(sensor_block(f));
    Sensor s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(s.name, std::string(128, 'a'));
    EXPECT_EQ(s.sensorNumber, 42u);
    EXPECT_EQ(s.sourceType, 1u);
    EXPECT_EQ(s.sourceSerial, 777u);
    EXPECT_EQ(s.sourceChannel, 2u);
    EXPECT_EQ(s.unit, kMPerS2);
    EXPECT_EQ(s.sourceSensitivity, 1.25f);
    // The block is the whole stream, so reaching its end shows that the skipped name bytes were
    // counted exactly once.
    EXPECT_EQ(stream.Tell(), stream.Size());

    // Written back, only the 128 bytes are stored.
    EXPECT_EQ(s.SerializedSize(), 78u + 128u + 36u);
    EXPECT_EQ(Written(s).size(), 242u);
}

TEST_F(SensorBlock, StoredValuesAreNormalised) {
    SensorFields f;
    f.icp = 7;  // any non-zero ICP byte reads as on
    Load(sensor_block(f));
    Sensor s;
    // The default is already true, so without this line the test would pass even if the byte were
    // never read.
    s.icp = false;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_TRUE(s.icp);
    // Written back as 1.
    EXPECT_EQ(Written(s)[8], 1);
}

TEST_F(SensorBlock, DamagedBlocksFail) {
    SensorFields named;
    named.name = "xyz";
    const std::string good = sensor_block(named);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The count at offset 54 claims 1000 bytes in a block of 81; it has to be checked against the
    // block before the name is read.
    std::string nameTooLong = good;
    plat::store_le(&nameTooLong[54], uint32_t{1000});  // more than the block holds
    // The unit occupies bytes 17 to 52, but the block claims to end at 30. The data itself is
    // complete, so only a check against the prefix can notice it.
    std::string unitOverrun = sensor_block(SensorFields{}, 30);  // ends inside the unit block
    // Two kinds of damage are mixed here: data that ends before the prefix says so, and fields
    // that don't fit into the stated length. Both must give the same result code. The last case
    // keeps 64 of 81 bytes and breaks off inside the sensor number.
    const Case cases[] = {
        {"data ends inside a field", good.substr(0, 11)},
        {"data ends inside the unit", good.substr(0, 40)},
        {"name count beyond the block", nameTooLong},
        {"unit block runs past the sensor block", unitOverrun},
        {"block longer than the data", good.substr(0, 4) + good.substr(4, 60)},
    };
    for (const Case& c : cases) {
        Load(c.bytes);
        // Cleared for each case, or the code left by the previous failure would satisfy the check
        // below.
        stream.lastResult = RC_OK;
        Sensor s;
        EXPECT_FALSE(s.Read(stream)) << c.name;
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH) << c.name;
    }
}

TEST_F(SensorBlock, RoundTrips) {
    std::vector<Sensor> sensors;
    sensors.emplace_back();
    Sensor own(false, 0.125f, kMmPerS);
    // The length field counts bytes, not characters: these five letters take seven bytes in UTF-8.
    own.name = "Grüße";  // UTF-8 bytes stored as they are
    own.angle = 360.0f;
    own.dcChannel = 0;
    own.sensorNumber = 0xFFFFFFFF;
    sensors.push_back(own);
    Sensor device;
    device.sourceType = 1;
    device.sourceChannel = 4;
    device.sourceSerial = 31;
    device.sourceSensitivity = 2.0f;
    sensors.push_back(device);
    // The list already holds a copy from before this call, so the same device is tested both
    // unapplied and applied.
    device.ApplySourceSettings();
    sensors.push_back(device);
    Sensor userUnit;
    userUnit.unit.SetUser("mm/Hz");
    sensors.push_back(userUnit);
    for (const Sensor& s : sensors) {
        // Called for its effect of filling the stream; the returned bytes aren't needed. It leaves
        // the position at the end, hence the rewind.
        Written(s);
        ASSERT_TRUE(stream.Rewind());
        Sensor back;
        ASSERT_TRUE(back.Read(stream)) << s.ToTextWithName();
        EXPECT_EQ(back, s) << s.ToTextWithName();
        // The sizes differ with names, second units and user text, so the end position is compared
        // with what each sensor reports for itself.
        EXPECT_EQ(stream.Tell(), int64_t(s.SerializedSize()));
    }
}

} // namespace
