/*
 * Fixes the stored forms of a unit and of a value with its unit, as binary blocks and as JSON.
 * Each block begins with its own total size, which lets a reader fill fields missing from shorter
 * blocks with defaults and skip extra bytes of longer ones. Small helpers build the expected bytes
 * by hand, and records are written to and read from a byte vector through a memory stream. A
 * change that breaks the exact-bytes tests changes the stored format.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/streams/StreamMem.h"
#include "core/units/Unit.h"
#include "core/units/ValueWithUnit.h"
#include "platform/ByteOrder.h"

namespace k2200 {
namespace {

// Lowest byte first, by shifting, so the expected bytes do not depend on the machine's own byte
// order.
std::vector<uint8_t> U32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The block is size, id, prefix, 20 text bytes and code page: 4 + 4 + 4 + 20 + 4 = 36. The text
// must not exceed 20 bytes, as it is copied without a check; unused bytes stay zero.
std::vector<uint8_t> UnitBytes(uint32_t id, uint32_t prefix, const char* text, uint32_t codePage) {
    std::vector<uint8_t> textBytes(20, 0);
    std::memcpy(textBytes.data(), text, std::strlen(text));
    return Join({U32(36), U32(id), U32(prefix), textBytes, U32(codePage)});
}

template <typename T>
std::vector<uint8_t> Written(const T& record) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.OpenVector(&bytes);
    EXPECT_TRUE(record.Write(stream));
    EXPECT_EQ(stream.lastResult, RC_OK);
    return bytes;
}

// Reads a record from bytes; returns the stream's code and the position after.
template <typename T>
ResultCode ReadFrom(std::vector<uint8_t> bytes, T& record, int64_t* position = nullptr) {
    // The bytes were passed by value, so the stream works on a copy of its own and the caller's
    // vector is not touched.
    StreamMem stream;
    stream.OpenVector(&bytes);
    const bool ok = record.Read(stream);
    if (position) *position = stream.Tell();
    // The returned bool and the stream's last result must tell the same story.
    EXPECT_EQ(ok, stream.lastResult == RC_OK);
    return stream.lastResult;
}

TEST(UnitBlock, ExactBytes) {
    EXPECT_EQ(Unit::SerializedSize(), 36u);
    EXPECT_EQ(Written(kUm), UnitBytes(2, 6, "", 0));
    EXPECT_EQ(Written(Unit()), UnitBytes(0, 4, "", 0));
    Unit user;
    user.SetUserNarrow("rpm", 65001);
    EXPECT_EQ(Written(user), UnitBytes(1, 4, "rpm", 65001));
    // All 20 text bytes are written as held, the terminator's tail included.
    Unit raw = user;
    // The 20 letters fill the field completely and overwrite the terminator.
    std::memcpy(raw.userText, "abcdefghijklmnopqrst", 20);
    auto bytes = Written(raw);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 32), "abcdefghijklmnopqrst");
}

TEST(UnitBlock, RoundTripAndUnterminatedText) {
    Unit user;
    user.SetUserNarrow("\xB0" "Bx", 1252);
    // The target starts with other values, so a field that Read left out would show up in the
    // comparison.
    Unit back(7, 7);
    EXPECT_EQ(ReadFrom(Written(user), back), RC_OK);
    EXPECT_EQ(back, user);
    EXPECT_EQ(back.size, 36u);
    EXPECT_EQ(back.codePage, 1252u);

    // 20 text bytes without a terminator read as a 20-byte text, never further.
    std::vector<uint8_t> bytes = UnitBytes(1, 4, "", 1252);
    std::memset(bytes.data() + 12, 'z', 20);
    EXPECT_EQ(ReadFrom(bytes, back), RC_OK);
    EXPECT_EQ(back.ToString(), std::string(20, 'z'));
}

TEST(UnitBlock, OlderAndNewerBlocks) {
    // An older block with id and prefix only: the rest keeps the defaults.
    Unit u;
    // The old text must vanish: fields absent from the block go back to their defaults and do not
    // keep what the object held.
    u.SetUserNarrow("old", 1252);
    int64_t position = 0;
    // The size of 12 counts the size field itself: 4 + 4 + 4. The marker behind it must stay
    // unread, which the position of 12 confirms.
    EXPECT_EQ(ReadFrom(Join({U32(12), U32(5), U32(5), U32(0xEEEEEEEE)}), u, &position), RC_OK);
    EXPECT_EQ(u, kMmPerS);
    EXPECT_EQ(u.UserText(), "");
    EXPECT_EQ(u.codePage, 0u);
    EXPECT_EQ(position, 12);
    // A block ending inside the text: the bytes before the end are read.
    EXPECT_EQ(ReadFrom(Join({U32(15), U32(1), U32(4), {'a', 'b', 'c'}}), u), RC_OK);
    EXPECT_EQ(u.ToString(), "abc");
    // A newer block with a trailing field: skipped.
    std::vector<uint8_t> newer = UnitBytes(13, 4, "", 0);
    // Only the lowest size byte needs changing: 36 + 4 = 40 for the added field. The last four
    // bytes lie outside the block and stay unread.
    newer[0] = 40;
    newer = Join({newer, U32(0xDDDDDDDD), U32(0x12345678)});
    EXPECT_EQ(ReadFrom(newer, u, &position), RC_OK);
    EXPECT_EQ(u, kHz);
    EXPECT_EQ(position, 40);
}

TEST(UnitBlock, TruncatedData) {
    Unit u;
    std::vector<uint8_t> bytes = UnitBytes(2, 6, "", 0);
    // The size field promises 36 bytes but the data stops inside the text, then inside the id.
    // With no data at all not even the size can be read, which gives a different code.
    bytes.resize(22);
    EXPECT_EQ(ReadFrom(bytes, u), RC_SIZE_MISMATCH);
    bytes.resize(6);
    EXPECT_EQ(ReadFrom(bytes, u), RC_SIZE_MISMATCH);
    EXPECT_EQ(ReadFrom(std::vector<uint8_t>{}, u), RC_END_OF_DATA);
}

TEST(ValueWithUnitBlock, ExactBytesAndRoundTrip) {
    // 4 bytes of size, 8 of value and the complete 36-byte unit block with its own size field make
    // 48.
    EXPECT_EQ(ValueWithUnit::SerializedSize(), 48u);
    const ValueWithUnit v(1.5, kMmPerS);
    std::vector<uint8_t> value(8);
    plat::store_le(value.data(), 1.5);
    EXPECT_EQ(Written(v), Join({U32(48), value, UnitBytes(5, 5, "", 0)}));

    ValueWithUnit back(9.0, kHz);
    EXPECT_EQ(ReadFrom(Written(v), back), RC_OK);
    EXPECT_EQ(back, v);
    const ValueWithUnit none(DBL_MAX, kNoUnit);
    EXPECT_EQ(ReadFrom(Written(none), back), RC_OK);
    EXPECT_EQ(back, none);
}

TEST(ValueWithUnitBlock, ShortAndTruncatedBlocks) {
    ValueWithUnit v(9.0, kHz);
    std::vector<uint8_t> value(8);
    plat::store_le(value.data(), 2.0);
    // 12 bytes hold just the size and the value, so the unit falls back to its default instead of
    // staying Hz. A block of 4 bytes resets the value too.
    EXPECT_EQ(ReadFrom(Join({U32(12), value}), v), RC_OK);
    EXPECT_EQ(v, ValueWithUnit(2.0, Unit()));
    EXPECT_EQ(ReadFrom(Join({U32(4)}), v), RC_OK);
    EXPECT_EQ(v, ValueWithUnit());
    // The data ends where the nested unit should start, inside the outer block.
    EXPECT_EQ(ReadFrom(Join({U32(48), value}), v), RC_SIZE_MISMATCH);
    EXPECT_EQ(ReadFrom(Join({U32(48), value, U32(36), U32(2)}), v), RC_SIZE_MISMATCH);
}

TEST(UnitJson, WriteAndReadBack) {
    Json::Value json;
    kUm.ToJson(json);
    EXPECT_EQ(json["id"].asUInt(), 2u);
    EXPECT_EQ(json["prefix"].asUInt(), 6u);
    EXPECT_EQ(json["user"].asString(), "");
    Unit back;
    EXPECT_TRUE(back.FromJson(json));
    EXPECT_EQ(back, kUm);

    // A user text in code page 1252 is written as UTF-8 and read back as UTF-8.
    Unit user;
    user.SetUserNarrow("\xB0" "Bx", 1252);
    user.ToJson(json);
    EXPECT_EQ(json["user"].asString(), "°Bx");
    EXPECT_TRUE(back.FromJson(json));
    EXPECT_TRUE(back.IsUser());
    // JSON does not carry the code page, so a text read back is marked UTF-8. The stored bytes
    // then differ from the original, and only the converted texts are compared.
    EXPECT_EQ(back.codePage, 65001u);
    EXPECT_EQ(back.ToText(), user.ToText());

    // Bytes marked UTF-8 that are not: still a valid JSON string.
    Unit bad;
    bad.SetUserNarrow("a\xFF", 65001);
    bad.ToJson(json);
    // The byte 0xFF cannot occur in UTF-8 and is taken as the character with that code, ÿ.
    EXPECT_EQ(json["user"].asString(), "aÿ");

    // A JSON text carrying such bytes is read as it will be written again.
    for (const std::string& raw : {std::string("a\xFF"), std::string(18, 'b') + "\xC3"}) {
        json["user"] = raw;
        ASSERT_TRUE(back.FromJson(json));
        Json::Value again;
        back.ToJson(again);
        Unit reread;
        ASSERT_TRUE(reread.FromJson(again));
        EXPECT_EQ(reread, back) << raw;
        EXPECT_EQ(again["user"].asString(), std::string(back.UserText())) << raw;
    }
    // This looks at the result of the last pass: the stray byte 0xC3 would need two bytes as a
    // character and is dropped, leaving the 18 letters.
    EXPECT_EQ(back.UserText(), std::string(18, 'b'));
}

TEST(UnitJson, MissingOrWrongMembersKeepValues) {
    Unit u = kMmPerS;
    Json::Value json(Json::objectValue);
    // A number given as text and a negative prefix are both ignored without making the call fail;
    // only a JSON value that is not an object does that.
    json["id"] = "7";
    json["prefix"] = -1;
    EXPECT_TRUE(u.FromJson(json));
    EXPECT_EQ(u, kMmPerS);
    EXPECT_EQ(u.codePage, 0u);
    EXPECT_FALSE(u.FromJson(Json::Value(3)));
    json["user"] = std::string(18, 'a') + "é";
    EXPECT_TRUE(u.FromJson(json));
    // The é takes two bytes, which would fill all 20 and leave no room for a terminator. It is
    // dropped whole, never cut in half.
    EXPECT_EQ(u.UserText(), std::string(18, 'a'));
    EXPECT_EQ(u.codePage, 65001u);
}

TEST(ValueWithUnitJson, RoundTripAndSpecialTexts) {
    const ValueWithUnit v(-2.25, kDegF);
    Json::Value json;
    v.ToJson(json);
    EXPECT_DOUBLE_EQ(json["value"].asDouble(), -2.25);
    EXPECT_EQ(json["unit"]["id"].asUInt(), 27u);
    ValueWithUnit back;
    EXPECT_TRUE(back.FromJson(json));
    EXPECT_EQ(back, v);

    json["value"] = "-Infinity";
    EXPECT_TRUE(back.FromJson(json));
    EXPECT_EQ(back.Value(), -std::numeric_limits<double>::infinity());
    // This spelling is not recognised, so the value from the call before stays, and the call still
    // returns true.
    json["value"] = "inf";
    EXPECT_TRUE(back.FromJson(json));
    EXPECT_EQ(back.Value(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(back.FromJson(Json::Value("x")));
}

} // namespace
} // namespace k2200
