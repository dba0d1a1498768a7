#include "core/buffers/DataBufferOld.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <new>
#include <typeinfo>

#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"

namespace {

using namespace k2200;
using recordtest::Bytes;

std::unique_ptr<DataBufferOld> make(int type, int source = 0) {
    return create_old_array(DataType(type), DataType(source));
}

// The factory's kind for every type value, with its size after Resize(10).
struct KindRow {
    const std::type_info* kind;
    uint32_t sizeFor10;
};

TEST(DataBufferOld, FactoryOverAllTypes) {
    const std::map<int, KindRow> expected = {
        {1, {&typeid(DataBufferOldStatic), 8}},        {6, {&typeid(DataBufferOldStatic), 8}},
        {12, {&typeid(DataBufferOldStatic), 8}},       {15, {&typeid(DataBufferOldStatic), 8}},
        {17, {&typeid(DataBufferOldStatic), 8}},       {20, {&typeid(DataBufferOldStatic), 8}},
        {21, {&typeid(DataBufferOldStatic), 8}},       {50, {&typeid(DataBufferOldStatic), 8}},
        {51, {&typeid(DataBufferOldStatic), 8}},       {53, {&typeid(DataBufferOldStatic), 8}},
        {27, {&typeid(DataBufferOldStatic2), 16}},     {10, {&typeid(DataBufferOldAps), 16}},
        {33, {&typeid(DataBufferOldAps), 16}},         {16, {&typeid(DataBufferOldGaps), 16}},
        {24, {&typeid(DataBufferOldPhaseShift), 24}},  {18, {&typeid(DataBufferOldBinary), 1}},
        {23, {&typeid(DataBufferOldKorim), 79}},       {32, {&typeid(DataBufferOldMca), 56}},
        {9, {&typeid(DataBufferOldOrda), 176}},        {28, {&typeid(DataBufferOldFOrbit), 352}},
        {2, {&typeid(DataBufferOldTime), 90}},         {4, {&typeid(DataBufferOldTime), 90}},
        {7, {&typeid(DataBufferOldTime), 90}},         {14, {&typeid(DataBufferOldTime), 90}},
        {47, {&typeid(DataBufferOldTime), 90}},        {48, {&typeid(DataBufferOldTime), 90}},
        {54, {&typeid(DataBufferOldTime), 90}},        {3, {&typeid(DataBufferOldOrbit), 180}},
        {13, {&typeid(DataBufferOldSpec), 80}},        {29, {&typeid(DataBufferOldSpec), 80}},
        {49, {&typeid(DataBufferOldSpec), 80}},        {22, {&typeid(DataBufferOldCeps), 80}},
        {19, {&typeid(DataBufferOldOctave), 104}},     {11, {&typeid(DataBufferOldFresp), 240}},
        {34, {&typeid(DataBufferOldBytes), 0}},        {52, {&typeid(DataBufferOldBytes), 0}},
    };
    for (int type = -2; type <= 60; ++type) {
        std::unique_ptr<DataBufferOld> a = make(type);
        const auto it = expected.find(type);
        if (it == expected.end()) {
            // 35 without a source type included.
            EXPECT_EQ(a, nullptr) << type;
            continue;
        }
        ASSERT_NE(a, nullptr) << type;
        const DataBufferOld& array = *a;
        EXPECT_EQ(typeid(array), *it->second.kind) << type;
        a->Resize(10);
        EXPECT_EQ(a->GetByteSize(), it->second.sizeFor10) << type;
    }
    EXPECT_EQ(make(0x7fffffff), nullptr);
}

TEST(DataBufferOld, MinMaxTakesItsSourceTypeOnce) {
    std::unique_ptr<DataBufferOld> aps = make(35, 10);
    ASSERT_NE(aps, nullptr);
    EXPECT_NE(dynamic_cast<DataBufferOldAps*>(aps.get()), nullptr);
    EXPECT_NE(dynamic_cast<DataBufferOldTime*>(make(35, 4).get()), nullptr);
    EXPECT_EQ(make(35, 35), nullptr);
    EXPECT_EQ(make(35, 34), nullptr);
    EXPECT_EQ(make(35, 40), nullptr);
}

TEST(DataBufferOld, CreatedStates) {
    struct Case {
        int type;
        uint32_t count, capacity, bytes;
    } cases[] = {
        {1, 1, 1, 8}, {9, 11, 11, 176}, {28, 11, 11, 352}, {34, 1, 1, 0},
        {2, 0, 0, 0}, {3, 0, 0, 0},     {19, 0, 0, 24},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DataBufferOld> a = make(c.type);
        EXPECT_EQ(a->GetCount(), c.count) << c.type;
        EXPECT_EQ(a->GetCapacity(), c.capacity) << c.type;
        EXPECT_EQ(a->GetByteSize(), c.bytes) << c.type;
    }
    // The fault-source block: zeros, then an invalid double and a zero byte.
    DataBufferOldKorim korim;
    for (uint32_t i = 0; i < 70; ++i) EXPECT_EQ(korim.GetU8(i), 0) << i;
    EXPECT_EQ(korim.GetF64(70), DBL_MAX);
    EXPECT_EQ(korim.GetU8(78), 0);
}

TEST(DataBufferOld, ResizePerFamily) {
    DataBufferOldStatic fixed;
    fixed.Resize(5);
    EXPECT_EQ(fixed.GetCount(), 1u);
    fixed.Resize(1);
    EXPECT_EQ(fixed.GetCount(), 1u);

    DataBufferOldOrda orders;
    orders.Resize(5);
    EXPECT_EQ(orders.GetCount(), 11u);
    EXPECT_EQ(orders.GetCapacity(), 11u);

    DataBufferOldTime time;
    time.Resize(10);
    const uint8_t* block = time.GetData();
    time.Resize(3);
    EXPECT_EQ(time.GetData(), block);  // the 10-value block is kept
    EXPECT_EQ(time.GetCount(), 3u);
    EXPECT_EQ(time.GetCapacity(), 10u);
    EXPECT_EQ(time.GetByteSize(), 27u);
    time.Free();
    EXPECT_EQ(time.GetCount(), 0u);
    EXPECT_EQ(time.GetCapacity(), 0u);
    EXPECT_EQ(time.GetData(), nullptr);

    DataBufferOldBytes bytes;
    bytes.Resize(7);
    EXPECT_EQ(bytes.GetCount(), 1u);

    // A block beyond 32-bit sizes: out of memory, nothing half-made.
    DataBufferOldFresp fresp;
    fresp.Resize(4);
    EXPECT_THROW(fresp.Resize(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(fresp.GetCount(), 0u);
    EXPECT_EQ(fresp.GetByteSize(), 0u);
}

TEST(DataBufferOld, LayoutsAreLittleEndianAndPacked) {
    DataBufferOldOrbit orbit;
    orbit.Resize(2);
    orbit.Set(0, 0, 1, 1.5);
    orbit.Set(0, 1, 2, 2.5);
    orbit.Set(1, 0, 3, -1.0);
    orbit.Set(1, 1, 4, -2.0);
    Bytes expected;
    expected.u8(1).f64(1.5).u8(2).f64(2.5).u8(3).f64(-1.0).u8(4).f64(-2.0);
    ASSERT_EQ(orbit.GetByteSize(), expected.data.size());
    EXPECT_EQ(std::vector<uint8_t>(orbit.GetData(), orbit.GetData() + orbit.GetByteSize()), expected.data);

    DataBufferOldOctave octave;
    octave.Resize(1);
    octave.SetSummary(2, 7.0);
    octave.SetValue(0, 9.0);
    EXPECT_EQ(octave.GetF64(16), 7.0);
    EXPECT_EQ(octave.GetF64(24), 9.0);
    // Past the data part: not written, read as 0.
    octave.SetValue(1, 3.0);
    EXPECT_EQ(octave.GetValue(1), 0.0);
}

TEST(DataBufferOld, ReadFrom) {
    Bytes data;
    data.u8(5).f64(0.25).u8(6).f64(0.5);
    StreamMem stream;
    ASSERT_TRUE(stream.OpenReadOnly(data.data.data(), uint32_t(data.data.size())));
    DataBufferOldTime time;
    time.Resize(2);
    ASSERT_TRUE(time.ReadFrom(stream));
    EXPECT_EQ(time.GetStatus(1), 6);
    EXPECT_EQ(time.GetValue(1), 0.5);

    // A short stream.
    ASSERT_TRUE(stream.Rewind());
    time.Resize(3);
    EXPECT_FALSE(time.ReadFrom(stream));
    EXPECT_EQ(stream.lastResult, RC_END_OF_DATA);

    // An octave array without bands still reads its summary.
    Bytes summary;
    summary.f64(1.0).f64(2.0).f64(3.0);
    StreamMem summaryStream;
    ASSERT_TRUE(summaryStream.OpenReadOnly(summary.data.data(), uint32_t(summary.data.size())));
    DataBufferOldOctave octave;
    ASSERT_TRUE(octave.ReadFrom(summaryStream));
    EXPECT_EQ(octave.GetSummary(2), 3.0);
}

TEST(DataBufferOld, ReadRecordChecksTheCountAgainstTheData) {
    Bytes data;
    data.f64(1.0).f64(2.0);
    StreamMem stream;
    ASSERT_TRUE(stream.OpenReadOnly(data.data.data(), uint32_t(data.data.size())));
    DataBufferOldSpec spec;
    // A count from a damaged header: nothing allocated.
    EXPECT_FALSE(spec.ReadRecord(stream, 0x20000000u));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    EXPECT_EQ(spec.GetCapacity(), 0u);
    ASSERT_TRUE(spec.ReadRecord(stream, 2));
    EXPECT_EQ(spec.GetValue(1), 2.0);
    EXPECT_EQ(stream.Tell(), 16);
}

} // namespace
