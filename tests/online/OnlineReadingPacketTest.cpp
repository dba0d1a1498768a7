/*
 * Builds stored-reading records with BuildOnlineReadingPacket and checks them byte by byte against
 * fixed offsets. A test fills a buffer, wraps it in an OnlineData, calls TakeReading and then
 * builds the record, and ReadHead takes the head apart again. The head is 4 + 128 + 4 + 131 + 4 =
 * 271 bytes: rest length, name, header size, header, payload length. The values follow it, so the
 * size checks are 271 plus a payload worked out from the buffer's arrays.
 */
#include "online/OnlineReadingPacket.h"

#include <gtest/gtest.h>

#include <cstring>

#include "online/OnlineCell.h"
#include "platform/ByteOrder.h"
#include "tests/online/OnlineBufferFixture.h"

namespace onlinetest {
namespace {

using k2200::BuildOnlineReadingPacket;
using k2200::DataType;
using k2200::OnlineData;

constexpr k2200::MeasStatus kMachineNotRunning = 1u << 17;

// The header fields of a record, read back by their offsets.
struct Head {
    // Declared in an order of its own; the place of a field in the record is given by the offsets
    // in ReadHead alone.
    uint32_t rest, headerSize, payload, headerDataSize, headerValueCount, status, itemId;
    std::string name;
};

Head ReadHead(const std::vector<uint8_t>& r) {
    Head h{};
    h.rest = plat::load_le<uint32_t>(r.data());
    // Takes the full 128 bytes, NULs included, so the padding behind the name can be compared as
    // well.
    h.name = std::string(reinterpret_cast<const char*>(r.data() + 4), 128);
    h.headerSize = plat::load_le<uint32_t>(r.data() + 132);
    h.itemId = plat::load_le<uint32_t>(r.data() + 136);
    // Header fields are counted from byte 136, where the header starts: 53 gives 189, and the next
    // two fields follow at 193 and 197.
    h.headerValueCount = plat::load_le<uint32_t>(r.data() + 136 + 53);
    h.headerDataSize = plat::load_le<uint32_t>(r.data() + 193);
    h.status = plat::load_le<uint32_t>(r.data() + 197);
    h.payload = plat::load_le<uint32_t>(r.data() + 267);
    return h;
}

TEST(OnlineReadingPacketTest, SpectrumValuesAsFloats) {
    auto buffer = MakeBuffer(41, DataType::Spec);
    ASSERT_TRUE(buffer);
    buffer->Allocate(1600);
    buffer->LiveHeader().valueCount = 1600;
    buffer->LiveHeader().status = kMachineNotRunning | 0x4;
    buffer->LiveHeader().itemId = 41;
    buffer->LiveHeader().avgCount = 1;  // an averaged reading keeps its values despite the status
    const std::vector<double*> arrays = buffer->GetDataArrays();
    ASSERT_FALSE(arrays.empty());
    // Each array gets its own offset of 1000, so arrays written in the wrong order or at the wrong
    // place show up in the value checks.
    for (size_t a = 0; a < arrays.size(); ++a)
        for (int i = 0; i < 1600; ++i) arrays[a][i] = 0.25 * i + 1000.0 * static_cast<double>(a);
    OnlineData data(buffer.get());
    data.TakeReading();
    std::vector<uint8_t> record;
    ASSERT_TRUE(BuildOnlineReadingPacket(data, record));

    // Four bytes per value for each data array although the source holds doubles, one byte per
    // value for each flag array, then the extra block once.
    const uint32_t payload = static_cast<uint32_t>(1600 * (4 * arrays.size() + buffer->flagArrays.size()) +
                                                   buffer->GetExtraBlockSize());
    ASSERT_EQ(record.size(), 271u + payload);
    const Head h = ReadHead(record);
    // The first word does not count itself: 271 - 4 = 267.
    EXPECT_EQ(h.rest, 267u + payload);
    EXPECT_EQ(h.payload, payload);
    EXPECT_EQ(h.headerDataSize, payload);
    EXPECT_EQ(h.headerSize, 131u);
    EXPECT_EQ(h.itemId, 41u);
    EXPECT_EQ(h.headerValueCount, 1600u);
    EXPECT_EQ(h.status, 0x4u) << "the machine-not-running bit is cleared";
    EXPECT_EQ(h.name, data.Name() + std::string(128 - data.Name().size(), '\0'));
    for (size_t a = 0; a < arrays.size(); ++a) {
        // Arrays lie one after the other, 1600 * 4 = 6400 bytes each, so array 1 starts at 271 +
        // 6400 = 6671.
        const uint8_t* values = record.data() + 271 + a * 1600 * 4;
        EXPECT_EQ(plat::load_le<float>(values), static_cast<float>(1000.0 * static_cast<double>(a)));
        // The last value of array 1 is 0.25 * 1599 + 1000 = 1399.75, which a float holds exactly.
        EXPECT_EQ(plat::load_le<float>(values + 4 * 1599), static_cast<float>(0.25 * 1599 + 1000.0 * a));
    }
}

TEST(OnlineReadingPacketTest, ReadingWithoutValuesIsTheHeadAlone) {
    auto buffer = MakeBuffer(42, DataType::Spec);
    buffer->Allocate(16);
    // Room for 16 values is allocated, but the record goes by the header's count, which is 0.
    buffer->LiveHeader().valueCount = 0;
    OnlineData data(buffer.get());
    data.TakeReading();
    std::vector<uint8_t> record;
    ASSERT_TRUE(BuildOnlineReadingPacket(data, record));
    ASSERT_EQ(record.size(), 271u);
    const Head h = ReadHead(record);
    EXPECT_EQ(h.rest, 267u);
    EXPECT_EQ(h.payload, 0u);
    EXPECT_EQ(h.headerDataSize, 0u);
}

// A result record is written once though P counts it per value; the name
// field stays NUL-terminated.
TEST(OnlineReadingPacketTest, ResultRecordOnceAndLongName) {
    k2200::FinalBuffer<k2200::DataBufferKorim> buffer;
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = 43;
    item.SetName(std::string(200, 'k'), 65001);  // the item keeps what fits
    buffer.SetItem(item);
    buffer.resultRecord.extra = 2.5;
    buffer.resultRecord.flag = 7;
    buffer.LiveHeader().valueCount = 2;
    OnlineData data(&buffer);
    data.TakeReading();
    buffer.LiveHeader().valueCount = 2;
    std::vector<uint8_t> record;
    ASSERT_TRUE(BuildOnlineReadingPacket(data, record));
    const size_t arrays = buffer.GetDataArrays().size(), bytes = buffer.flagArrays.size();
    // With two values the formula counts 2 * 79 = 158 bytes for the result record.
    const uint32_t payload = static_cast<uint32_t>(2 * (4 * arrays + bytes + 79) + buffer.GetExtraBlockSize());
    ASSERT_EQ(record.size(), 271u + payload);
    const auto expected = buffer.resultRecord.ToBytes();
    // The result record starts behind the data and flag arrays of both values.
    const size_t at = 271 + 2 * (4 * arrays + bytes);
    EXPECT_EQ(std::memcmp(record.data() + at, expected.data(), expected.size()), 0);
    // Reading up to the first NUL works only because the field is terminated, which the next check
    // pins at its last byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 4)), data.Name());
    EXPECT_EQ(record[4 + 127], 0);
}

} // namespace
} // namespace onlinetest
