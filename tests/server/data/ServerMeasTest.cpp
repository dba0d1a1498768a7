/*
 * Checks how one measurement's reading is taken in, kept and given back, and how the limit and
 * name files are read. Readings come in two forms, a length-prefixed record through SetReading and
 * the engine's raw bytes through SetEngineReading, and both are built by hand here so that each
 * length can be made wrong. Time comes from a tick function that the test moves itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/cells/DataCellTypeParam.h"
#include "core/streams/StreamMem.h"
#include "platform/Encoding.h"
#include "server/data/ServerMeas.h"
#include "tests/server/data/MeasFixtures.h"

using namespace k2200::service;

namespace {

// The cast to unsigned comes before the shift, so a negative length gives its two's complement
// bytes: -5 becomes FB FF FF FF.
std::vector<uint8_t> le32(int32_t v) {
    std::vector<uint8_t> out(4);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(uint32_t(v) >> (8 * i));
    return out;
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The engine's form of a reading: header (status at 61, payload length at 57),
// the cell parameter block, the payload.
std::vector<uint8_t> engine_reading(k2200::DataType type, uint32_t status, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> header(131, 0);
    for (int i = 0; i < 4; ++i) {
        header[57 + i] = uint8_t(payload.size() >> (8 * i));
        header[61 + i] = uint8_t(status >> (8 * i));
    }
    return cat({header, servertest::CellBlock(type), payload});
}

std::string utf16le_json(const std::string& text) { return plat::utf8_to_utf16le_bytes(text); }

std::vector<uint8_t> payload_of(const CK58ServerMeas& meas) {
    k2200::MeasHeader header;
    std::vector<uint8_t> payload;
    meas.CopyReading(header, payload);
    return payload;
}

} // namespace

TEST(ServerMeasTest, ClassFollowsTheCellsDataType) {
    // Types 4 and 11, zero and a negative number check that an unlisted type falls to Generic and
    // not to Double.
    const struct {
        int32_t type;
        MeasClass expected;
    } cases[] = {{1, MeasClass::Double},  {6, MeasClass::Double},  {12, MeasClass::Double},   {15, MeasClass::Double},
                 {17, MeasClass::Double}, {18, MeasClass::Double}, {20, MeasClass::Double},   {53, MeasClass::Double},
                 {9, MeasClass::OrdA},    {10, MeasClass::APS},    {23, MeasClass::Korim},    {11, MeasClass::Generic},
                 {4, MeasClass::Generic}, {0, MeasClass::Generic}, {-1, MeasClass::Generic}};
    for (const auto& c : cases) EXPECT_EQ(MeasClassForType(c.type), c.expected) << c.type;
}

TEST(ServerMeasTest, NameCarriesTheIdPrefix) {
    CK58ServerMeas meas(servertest::MeasItem(7, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    EXPECT_EQ(meas.GetName().substr(0, 4), "007_");
    EXPECT_GT(meas.GetName().size(), 4u);
    EXPECT_EQ(meas.GetId(), 7u);
    std::vector<uint8_t> record;
    EXPECT_TRUE(meas.GetItemRecord(record));
    EXPECT_FALSE(record.empty());
}

TEST(ServerMeasTest, SetReadingChecksItsLengths) {
    const std::vector<uint8_t> header131(131, 0x11);
    // A record is a header length, the header, a payload length and the payload. A header length
    // of 0 or below skips the header, so after -5 the next four bytes are already the payload
    // length. Above 131 the record is refused, and so is a payload length below 0 or beyond the
    // bytes left.
    const struct {
        const char* what;
        std::vector<uint8_t> record;
        bool ok;
        size_t payload;
    } cases[] = {
        {"three bytes", {1, 2, 3}, false, 0},
        {"empty header and payload", cat({le32(0), le32(0)}), true, 0},
        {"negative header length copies nothing", cat({le32(-5), le32(2), {9, 9}}), true, 2},
        {"whole header and payload", cat({le32(131), header131, le32(3), {1, 2, 3}}), true, 3},
        {"header longer than the field", cat({le32(132), std::vector<uint8_t>(132, 0), le32(0)}), false, 0},
        {"negative payload length", cat({le32(0), le32(-1)}), false, 0},
        {"payload cut short", cat({le32(0), le32(4), {1, 2}}), false, 0},
        {"header cut short", cat({le32(10), {1, 2, 3}}), false, 0},
    };
    for (const auto& c : cases) {
        CK58ServerMeas meas(servertest::MeasItem(1, k2200::DataType::Wideband), MeasClass::Double, nullptr);
        EXPECT_EQ(meas.SetReading(c.record.data(), c.record.size()), c.ok) << c.what;
        EXPECT_EQ(meas.ReadingValid(), c.ok) << c.what;
        std::vector<uint8_t> out;
        EXPECT_EQ(meas.GetReading(out), c.ok) << c.what;
        if (c.ok) {
            // In each accepted case what comes out has a whole header, 4 + 131 + 4 = 139 bytes
            // before the payload, even when the record brought none. Byte 135 is therefore the low
            // byte of the payload length.
            ASSERT_EQ(out.size(), 139 + c.payload) << c.what;
            EXPECT_EQ(out[0], 131);
            EXPECT_EQ(out[135], uint8_t(c.payload));
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(ServerMeasTest, ReadingRecordsAndNoData) {
    CK58ServerMeas meas(servertest::MeasItem(3, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    std::vector<uint8_t> out;
    EXPECT_FALSE(meas.GetReading(out));
    EXPECT_TRUE(out.empty());
    meas.SetNoData();
    ASSERT_TRUE(meas.GetReading(out));
    ASSERT_EQ(out.size(), 139u);
    uint32_t status = 0;
    // The record opens with a four-byte header length, so the status at 61 in the header lies at
    // byte 65.
    std::memcpy(&status, out.data() + 4 + 61, 4);
    EXPECT_EQ(status & 0x800000u, 0x800000u);
}

TEST(ServerMeasTest, NameFieldCutsAtACharacterBoundary) {
    uint8_t field[kNameFieldSize];
    // The two bytes of é fall on 126 and 127. Byte 127 has to be the closing zero, so the whole
    // character goes; keeping its first byte alone would leave broken UTF-8.
    const std::string name = std::string(126, 'a') + "\xC3\xA9" + "b";  // 129 bytes, "é" across the limit
    WriteNameField(field, name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field)), std::string(126, 'a'));
    EXPECT_EQ(field[126], 0);
    EXPECT_EQ(field[127], 0);
    WriteNameField(field, "ok");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field)), "ok");
}

TEST(ServerMeasTest, EngineReadingsAndTheirFaults) {
    uint32_t now = 1000;
    const TickSource ticks = [&now] { return now; };
    CK58ServerMeas meas(servertest::MeasItem(2, k2200::DataType::Wideband), MeasClass::Double, ticks);
    EXPECT_FALSE(meas.IsFresh());
    const std::vector<uint8_t> value = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};  // 1.0
    std::vector<uint8_t> data = engine_reading(k2200::DataType::Wideband, 0, value);
    size_t consumed = 0;
    ASSERT_TRUE(meas.SetEngineReading(data.data(), data.size(), consumed, false));
    EXPECT_EQ(consumed, data.size());
    EXPECT_EQ(payload_of(meas), value);
    EXPECT_TRUE(meas.IsFresh());
    // A reading is fresh for less than 500 ticks: at 499 it still is, at 500 no longer.
    now += 499;
    EXPECT_TRUE(meas.IsFresh());
    now += 1;
    EXPECT_FALSE(meas.IsFresh());

    // The old behaviour keeps a held reading over a fault status, not over an ICP error.
    std::vector<uint8_t> fault = engine_reading(k2200::DataType::Wideband, 0x40000, {});
    EXPECT_TRUE(meas.SetEngineReading(fault.data(), fault.size(), consumed, true));
    // Nothing consumed shows that the fault was passed over, though the call returns true; the
    // held reading's status 0 stays.
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(meas.Header().status, 0u);
    std::vector<uint8_t> icp = engine_reading(k2200::DataType::Wideband, 0x40008, {});
    // The same flag with 0x40008: the new status replaces the held one, and its empty payload
    // replaces the 1.0.
    EXPECT_TRUE(meas.SetEngineReading(icp.data(), icp.size(), consumed, true));
    EXPECT_EQ(meas.Header().status, 0x40008u);
    EXPECT_TRUE(payload_of(meas).empty());

    // Too short for a header: not available, no reading.
    EXPECT_FALSE(meas.SetEngineReading(data.data(), 130, consumed, false));
    // The call got one byte less than the header's 131. Though it fails, it stamps the header with
    // a status and a time.
    EXPECT_EQ(meas.Header().status, kStatusNotAvailable);
    EXPECT_NE(meas.Header().timeStamp, 0);
    EXPECT_FALSE(meas.ReadingValid());
    // A payload shorter than the header announces.
    data.pop_back();
    EXPECT_FALSE(meas.SetEngineReading(data.data(), data.size(), consumed, false));
    EXPECT_EQ(meas.Header().status, kStatusNotAvailable);
    // No cell block after the header.
    EXPECT_FALSE(meas.SetEngineReading(data.data(), 131, consumed, false));
    EXPECT_FALSE(meas.ReadingValid());
}

TEST(ServerMeasTest, LimitsFile) {
    const std::string text = R"([{"LINE":"001_Wideband","LIM":7.1,"UNIT":"mm/s"},
        {"LINE":"Wideband","LIM":NaN},
        5,
        {"UNIT":"g"}])";
    // Of the four entries the bare 5 is skipped and the other three stay, in order. A bare NaN is
    // not standard JSON but is read as a number here, and an absent LIM reads as 0.
    const std::vector<LimitLine> lines = ParseLimitLines(utf16le_json(text) + "x");  // odd byte dropped
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, "001_Wideband");
    EXPECT_DOUBLE_EQ(lines[0].lim, 7.1);
    EXPECT_EQ(lines[0].unit, "mm/s");
    EXPECT_TRUE(std::isnan(lines[1].lim));
    EXPECT_EQ(lines[2].lim, 0.0);
    EXPECT_TRUE(lines[2].line.empty());
    ASSERT_NE(FindLimitLine(lines, "001_Wideband"), nullptr);
    EXPECT_EQ(FindLimitLine(lines, "001_wideband"), nullptr) << "case-sensitive";
    // There is an entry Wideband without an id, but the lookup compares the whole name and does
    // not fall back to it.
    EXPECT_EQ(FindLimitLine(lines, "002_Wideband"), nullptr);
    for (const std::string& bad : {std::string(), std::string("[1,2"), std::string("[{}]")})
        EXPECT_LE(ParseLimitLines(utf16le_json(bad)).size(), 1u) << bad;
    EXPECT_TRUE(ParseLimitLines(utf16le_json("{\"LINE\":\"a\"}")).empty());
    EXPECT_TRUE(LoadLimitLines("/nonexistent/limits.json").empty());
}

TEST(ServerMeasTest, OpcNamesAndTheIdPrefixRule) {
    const std::string text = R"([{"ORIG":"001_A","NEW":"old"},{"ORIG":"001_A","NEW":"001_Pump_drive"},
        {"ORIG":"002_B","NEW":"Pump1_x"},{"ORIG":"003_C","NEW":"_lead"},{"ORIG":"004_D","NEW":"7_Fan_in"},
        {"ORIG":"005_E","NEW":"Pumps_x"},{"ORIG":"006_F","NEW":"Pump_x"}])";
    // 001_A is listed twice and the later entry wins, so "old" is not what the lookup gives.
    const auto names = ParseOpcNames(utf16le_json(text));
    const struct {
        const char* orig;
        bool remove;
        const char* expected;
    } cases[] = {
        {"001_A", false, "001_Pump_drive"}, {"001_A", true, "Pump_drive"}, {"002_B", true, "Pump1_x"},
        {"005_E", true, "Pumps_x"},         {"003_C", true, "_lead"},      {"004_D", true, "Fan_in"},
        {"006_F", true, "x"},               {"009_Z", true, ""},
    };
    // With remove set, a short text before the first underscore goes, digits or not: 7, 001 and
    // Pump are cut, while Pump1 and Pumps with five characters stay, and so does a name that
    // begins with the underscore. 001_Pump_drive loses only its first part. A name not in the list
    // gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(OpcNameFor(names, c.orig, c.remove), c.expected) << c.orig;
}
