/*
 * Checks how DC channel and tacho settings are stored as length-prefixed little-endian blocks, and
 * how they compare, print and convert. Expected blocks are assembled by hand from the fields and
 * compared byte for byte with what Write puts into the memory stream, so a symmetric error in
 * Write and Read can't hide. Reading is then tried on blocks that end early, carry extra fields or
 * are cut off. The length prefix counts its own four bytes and decides where a block ends, so a
 * test that changes a block's size must also patch the prefix. The remaining tests need no stream
 * and cover equality, texts, sensor descriptions and JSON.
 */
#include "core/sensors/ChannelSettings.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"
#include "core/sensors/SensorDescription.h"
#include "core/sensors/TachoSettings.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using namespace k2200;
using plat::append_le;

// The 36-byte unit block of an identity unit without user text.
std::string unit_block(uint32_t id, uint32_t prefix) { return recordtest::Bytes().unit(id, prefix).str(); }

// Fixture for both record types; they share the stream and its data buffer, so each write or load
// starts afresh.
class SensorRecordBlocks : public testsupport::MemoryStreamTest {
protected:
    template <class Record>
    std::string Written(const Record& r) {
        // Clearing and rewinding come first, so the returned bytes hold this record alone, even
        // after an earlier write in the same test.
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(r.Write(stream));
        return Bytes();
    }
};

// ---- DC channel ----

std::string channel_block(float sens, float offset, float angle, const std::string& unit, const std::string& name,
                          uint32_t number) {
    // Offsets in the finished block: length 0, sensitivity 4, offset 8, angle 12, unit 16, name
    // length 52, name 56, and the channel number right behind the name.
    std::string body;
    append_le(body, sens);
    append_le(body, offset);
    append_le(body, angle);
    body += unit;
    append_le(body, static_cast<uint32_t>(name.size()));
    body += name;
    append_le(body, number);
    std::string s;
    // The 4 adds the length field itself, which isn't part of body.
    append_le(s, static_cast<uint32_t>(body.size() + 4));
    return s + body;
}

TEST_F(SensorRecordBlocks, ChannelSettingsExactBytes) {
    const ChannelSettings def;
    // recordSize is a value of its own and not the stored length: 184 against 60 bytes for an
    // empty name.
    EXPECT_EQ(def.recordSize, 184u);
    EXPECT_EQ(def.SerializedSize(), 60u);
    EXPECT_EQ(Written(def), channel_block(1.0f, 0.0f, FLT_MAX, unit_block(12, 5), "", 0));

    ChannelSettings c;
    c.sensitivity = 8.0f;
    c.offset = -12.0f;
    c.angle = 45.0f;
    c.unit = kUm;
    c.name = "Gap";
    c.channelNumber = 3;
    // The size grows with the name: 60 + 3 bytes for "Gap".
    EXPECT_EQ(c.SerializedSize(), 63u);
    EXPECT_EQ(Written(c), channel_block(8.0f, -12.0f, 45.0f, unit_block(2, 6), "Gap", 3));
    ASSERT_TRUE(stream.Rewind());
    ChannelSettings back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, c);
}

TEST_F(SensorRecordBlocks, ChannelSettingsOlderNewerAndLongNames) {
    const std::string full = channel_block(8.0f, 2.0f, 10.0f, unit_block(2, 6), "Gap", 3);
    struct Case {
        const char* name;
        std::string bytes;
        float offset;
        Unit unit;
        std::string channelName;
        uint32_t number;
    };
    // 16 bytes end right after the angle, so unit, name and number must come from the defaults.
    std::string beforeUnit = full.substr(0, 16);
    plat::store_le(&beforeUnit[0], uint32_t{16});
    // 59 of the 63 bytes leave out just the four-byte channel number.
    std::string beforeNumber = full.substr(0, 59);
    plat::store_le(&beforeNumber[0], uint32_t{59});
    std::string newer = full + "more";
    plat::store_le(&newer[0], uint32_t(full.size() + 4));
    // Fields the block doesn't reach keep their defaults, and bytes beyond the known fields are
    // skipped. The name is cut to 128 bytes, but the reader must still step over all 300 stored
    // ones, or the number 9 would be read from the middle of the name.
    const Case cases[] = {
        {"ends before the unit", beforeUnit, 2.0f, kMV, "", 0},
        {"ends before the number", beforeNumber, 2.0f, kUm, "Gap", 0},
        {"newer trailing fields", newer, 2.0f, kUm, "Gap", 3},
        {"name of 300 bytes", channel_block(8.0f, 2.0f, 10.0f, unit_block(2, 6), std::string(300, 'x'), 9), 2.0f,
         kUm, std::string(128, 'x'), 9},
    };
    for (const Case& c : cases) {
        // The extra text stands for whatever follows in the stream; Tell() below shows that the
        // reader stops exactly at the end of the block.
        Load(c.bytes + "next");
        ChannelSettings ch;
        ASSERT_TRUE(ch.Read(stream)) << c.name;
        EXPECT_EQ(ch.sensitivity, 8.0f) << c.name;
        EXPECT_EQ(ch.offset, c.offset) << c.name;
        EXPECT_EQ(ch.unit, c.unit) << c.name;
        EXPECT_EQ(ch.name, c.channelName) << c.name;
        EXPECT_EQ(ch.channelNumber, c.number) << c.name;
        EXPECT_EQ(stream.Tell(), int64_t(c.bytes.size())) << c.name;
    }

    // Here the prefix still says 63 while the data ends at byte 30, inside the unit. Unlike a
    // block that is short by its own prefix, this is an error.
    Load(full.substr(0, 30));
    ChannelSettings ch;
    EXPECT_FALSE(ch.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(ChannelSettings, ComparisonsAndTexts) {
    ChannelSettings base;
    base.sensitivity = 100.0f;
    base.offset = 50.0f;
    base.name = "C";
    // Each case changes its own copy of base, so the cases don't affect one another.
    const auto with = [&base](auto change) {
        ChannelSettings c = base;
        change(c);
        return c;
    };
    struct Case {
        const char* name;
        ChannelSettings other;
        bool equal, same;
    };
    // Equality is exact, while IsSameChannel allows 10 % on sensitivity and offset only. From an
    // offset of 50, 46 is 8 % away and passes, 56 is 12 % away and fails. Angle, unit, name and
    // number must match in both comparisons.
    const Case cases[] = {
        {"identical", base, true, true},
        {"sensitivity within 10 %", with([](ChannelSettings& c) { c.sensitivity = 109; }), false, true},
        {"sensitivity beyond 10 %", with([](ChannelSettings& c) { c.sensitivity = 111; }), false, false},
        {"offset within 10 %", with([](ChannelSettings& c) { c.offset = 46; }), false, true},
        {"offset beyond 10 %", with([](ChannelSettings& c) { c.offset = 56; }), false, false},
        {"angle", with([](ChannelSettings& c) { c.angle = 0; }), false, false},
        {"unit", with([](ChannelSettings& c) { c.unit = kVolt; }), false, false},
        {"name", with([](ChannelSettings& c) { c.name = "D"; }), false, false},
        {"number", with([](ChannelSettings& c) { c.channelNumber = 1; }), false, false},
        {"record size is no field", with([](ChannelSettings& c) { c.recordSize = 1; }), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.name;
        EXPECT_EQ(base != c.other, !c.equal) << c.name;
        EXPECT_EQ(base.IsSameChannel(c.other), c.same) << c.name;
    }

    // The sensitivity is shown in mV per unit, so the unit mV gives "mV / mV". The offset is left
    // out when it is 0, and the brackets when there is no name, as the plain channel below shows.
    EXPECT_EQ(base.ToText(), "100 mV / mV, 50 mV");
    EXPECT_EQ(base.ToTextWithName(), "C (100 mV / mV, 50 mV)");
    ChannelSettings plain;
    plain.unit = kUm;
    plain.sensitivity = 7.87f;
    EXPECT_EQ(plain.ToText(), "7.87 mV / µm");
    EXPECT_EQ(plain.ToTextWithName(), "7.87 mV / µm");
}

TEST(ChannelSettings, Descriptions) {
    SensorDescription d;
    d.icp = true;
    d.sensitivity = 4.0f;
    d.offset = -1.0f;
    d.unit = kBar;
    d.name = "P1";
    d.sourceType = 1;
    ChannelSettings c;
    // Set beforehand to show that FromDescription leaves the number and the angle as they were.
    c.channelNumber = 6;
    c.angle = 20.0f;
    c.FromDescription(d);
    EXPECT_EQ(c.sensitivity, 4.0f);
    EXPECT_EQ(c.offset, -1.0f);
    EXPECT_EQ(c.unit, kBar);
    EXPECT_EQ(c.name, "P1");
    EXPECT_EQ(c.channelNumber, 6u);  // not in the description
    EXPECT_EQ(c.angle, 20.0f);

    SensorDescription back;
    back.icp = true;
    // Values other than 0 make the reset visible: FromChannel must clear the ICP flag and the
    // source fields, or the description would still point to the former source.
    back.sourceType = 1, back.sourceSerial = 9, back.sourceChannel = 2, back.sourceSensitivity = 3.0f;
    back.FromChannel(c);
    EXPECT_FALSE(back.icp);
    EXPECT_EQ(back.sensitivity, 4.0f);
    EXPECT_EQ(back.offset, -1.0f);
    EXPECT_EQ(back.unit, kBar);
    EXPECT_EQ(back.name, "P1");
    EXPECT_EQ(back.sourceType, 0u);
    EXPECT_EQ(back.sourceSerial, 0u);
    EXPECT_EQ(back.sourceChannel, 0u);
    EXPECT_EQ(back.sourceSensitivity, 0.0f);
}

// ---- tacho ----

std::string tacho_block(float threshold, uint32_t oldPpr, double ppr, double lowest, int32_t edge, double coef,
                        uint32_t length = 40) {
    std::string s;
    append_le(s, length);
    append_le(s, threshold);
    append_le(s, oldPpr);
    append_le(s, ppr);
    append_le(s, lowest);
    append_le(s, edge);
    append_le(s, coef);
    // Cutting at length yields blocks that end early: 12 bytes stop after the old integer and 28
    // after the lowest speed. The arguments behind the cut have no effect.
    return s.substr(0, length);
}

TEST_F(SensorRecordBlocks, TachoExactBytes) {
    TachoSettings t;
    EXPECT_EQ(t.recordSize, 48u);
    // Without a name or unit in the block the size is fixed, so it can be asked without an object.
    EXPECT_EQ(TachoSettings::SerializedSize(), 40u);
    EXPECT_EQ(Written(t), tacho_block(1.0f, 1, 1.0, 0.5, 0, 1.0));

    t.threshold = 2.5f;
    t.oldPulsesPerRevolution = 60;  // the writer always stores 1 there
    t.pulsesPerRevolution = 2.5;
    t.lowestSpeed = 0.1;
    t.edge = -1;
    t.speedCoefficient = 0.5;
    EXPECT_EQ(Written(t), tacho_block(2.5f, 1, 2.5, 0.1, -1, 0.5));
    ASSERT_TRUE(stream.Rewind());
    TachoSettings back;
    ASSERT_TRUE(back.Read(stream));
    // This holds although t has 60 in the old field and back has 1, because equality leaves that
    // field out.
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.oldPulsesPerRevolution, 1u);
}

TEST_F(SensorRecordBlocks, TachoPulsesFromOlderVersions) {
    struct Case {
        const char* name;
        std::string bytes;
        double ppr;
        double lowest;
    };
    // A pulse count of exactly 1.0 counts as not set, and the old integer replaces it: 60 with 1.0
    // gives 60, but 60 with 2.0 stays 2.0. A block that ends before the double keeps the default
    // 1.0 and so takes the integer too, here 12.
    const Case cases[] = {
        {"1.0 takes the old integer", tacho_block(1.0f, 60, 1.0, 0.5, 0, 1.0), 60, 0.5},
        {"other values stay", tacho_block(1.0f, 60, 2.0, 0.5, 0, 1.0), 2.0, 0.5},
        {"block with only the integer", tacho_block(1.0f, 12, 0, 0, 0, 0, 12), 12, 0.5},
        {"block up to the lowest speed", tacho_block(1.0f, 3, 1.0, 2.0, 0, 0, 28), 3, 2.0},
        {"newer trailing fields", tacho_block(1.0f, 1, 4.0, 0.5, 0, 1.0) + std::string(8, '\x7f'), 4.0, 0.5},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        // The prefix is set to the real size, which matters for the case with eight extra bytes:
        // its builder wrote 40, but the block has 48.
        plat::store_le(&bytes[0], static_cast<uint32_t>(bytes.size()));
        Load(bytes + "next");
        TachoSettings t;
        ASSERT_TRUE(t.Read(stream)) << c.name;
        EXPECT_EQ(t.pulsesPerRevolution, c.ppr) << c.name;
        EXPECT_EQ(t.lowestSpeed, c.lowest) << c.name;
        EXPECT_EQ(stream.Tell(), int64_t(bytes.size())) << c.name;
    }
    // The prefix says 40 but only 20 bytes follow, so the data runs out before the lowest speed
    // and reading fails.
    Load(tacho_block(1.0f, 1, 1.0, 0.5, 0, 1.0).substr(0, 20));
    TachoSettings t;
    EXPECT_FALSE(t.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(TachoSettings, EqualityAndJson) {
    TachoSettings a, b;
    b.oldPulsesPerRevolution = 9;  // not compared
    EXPECT_TRUE(a == b);
    b.edge = 1;
    EXPECT_TRUE(a != b);

    TachoSettings t;
    t.threshold = 0.25f;
    t.pulsesPerRevolution = 2.0;
    t.lowestSpeed = 1.5;
    t.edge = 1;
    t.speedCoefficient = 3.0;
    Json::Value json;
    t.ToJson(json);
    // Five keys only: neither the record size nor the old pulse count goes into the JSON.
    EXPECT_EQ(json.size(), 5u);
    // An exact comparison works because 0.25 has the same value as float and as double; 0.1 would
    // not.
    EXPECT_EQ(json["trig_th"].asDouble(), 0.25);
    EXPECT_EQ(json["ppr"].asDouble(), 2.0);
    EXPECT_EQ(json["min_speed_hz"].asDouble(), 1.5);
    EXPECT_EQ(json["trig_edge"].asInt(), 1);
    EXPECT_EQ(json["speed_coef"].asDouble(), 3.0);
    TachoSettings back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back, t);

    // Values of the wrong type are ignored one by one, as are absent keys, and the call still
    // succeeds with the old settings intact. Only a value that is no object at all makes it fail.
    Json::Value wrong(Json::objectValue);
    wrong["trig_th"] = "1";
    wrong["trig_edge"] = 0.5;
    wrong["ppr"] = true;
    TachoSettings kept = t;
    ASSERT_TRUE(kept.FromJson(wrong));
    EXPECT_EQ(kept, t);
    EXPECT_FALSE(kept.FromJson(Json::Value(5)));
}

} // namespace
