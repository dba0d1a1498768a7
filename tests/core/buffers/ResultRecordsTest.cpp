/*
 * Pins the stored byte layout of two result records: known values are packed with ToBytes, read at
 * fixed offsets through a local helper, and parsed again with FromBytes. Because the helper
 * bypasses the records' own code, an error made equally in packing and parsing still shows. The
 * remaining checks cover a record cut short and a maximum taken over negative numbers and NaN.
 */
#include "core/buffers/ResultRecords.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/streams/StreamMem.h"

namespace {

// The test's own little-endian reads, not the records' loaders.
template <class T>
T at(const uint8_t* p, size_t offset) {
    // Some offsets, such as 30 for a double, are not multiples of the type's size, so the bytes
    // are copied instead of read through a cast pointer.
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

TEST(KorimResult, FirstSeventyBytesAreTheLevelsRecord) {
    k2200::KorimResult r;
    r.levels.valueA = 1.5;
    r.levels.valueB = 2.5;
    r.levels.levelB = 7;
    r.levels.levelComp4 = 200;
    r.levels.limitB = 3.25;
    r.levels.comp4 = 9.0;
    r.extra = 42.0;
    r.flag = 3;
    const auto bytes = r.ToBytes();
    const auto levels = r.levels.ToBytes();
    EXPECT_EQ(0, std::memcmp(bytes.data(), levels.data(), 70));
    EXPECT_EQ(at<double>(bytes.data(), 0), 1.5);
    EXPECT_EQ(bytes[16], 7);
    EXPECT_EQ(bytes[21], 200);
    EXPECT_EQ(at<double>(bytes.data(), 30), 3.25);
    EXPECT_EQ(at<double>(bytes.data(), 62), 9.0);
    EXPECT_EQ(at<double>(bytes.data(), 70), 42.0);
    EXPECT_EQ(bytes[78], 3);

    const auto back = k2200::KorimResult::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back.ToBytes(), bytes);
}

TEST(KorimResult, ShortRecordLeavesTheRestEmpty) {
    k2200::KorimResult full;
    full.levels.valueA = 1.0;
    full.levels.comp4 = 5.0;
    full.extra = 1.0;
    full.flag = 1;
    const auto bytes = full.ToBytes();
    // 40 bytes cover valueA at 0 but not comp4 at 62, extra at 70 or flag at 78. The missing extra
    // falls back to DBL_MAX, not to zero like the other two.
    const auto r = k2200::KorimResult::FromBytes(bytes.data(), 40);
    EXPECT_EQ(r.levels.valueA, 1.0);
    EXPECT_EQ(r.levels.comp4, 0.0);
    EXPECT_EQ(r.extra, DBL_MAX);
    EXPECT_EQ(r.flag, 0);
    const auto empty = k2200::KorimResult{}.ToBytes();
    EXPECT_EQ(at<double>(empty.data(), 70), DBL_MAX);
}

TEST(McsaRecord, FieldsSitAtTheirOffsets) {
    k2200::McsaRecord r;
    r.assessment = {1, 2, 3, 255};
    r.current = {1.5f, 2.5f, 3.5f};
    r.phaseAngle = {0.0f, 120.0f, 240.0f};
    r.distortion = {0.01f, 0.05f, 0.02f};
    r.supplyFrequency = 50.0f;
    r.syncSpeed = 25.0f;
    r.speed = 24.5f;
    r.slipSpeed = 0.5f;
    const auto b = r.ToBytes();
    EXPECT_EQ(b[3], 255);
    EXPECT_EQ(at<float>(b.data(), 8), 2.5f);
    EXPECT_EQ(at<float>(b.data(), 20), 120.0f);
    EXPECT_EQ(at<float>(b.data(), 32), 0.05f);
    EXPECT_EQ(at<float>(b.data(), 40), 50.0f);
    EXPECT_EQ(at<float>(b.data(), 52), 0.5f);
    EXPECT_EQ(k2200::McsaRecord::FromBytes(b.data(), b.size()).ToBytes(), b);
    EXPECT_NEAR(r.MaxDistortion(), 0.05, 1e-7);
    k2200::McsaRecord negative;
    // Negative values and NaN do not pull the maximum away from its floor of 0.0.
    negative.distortion = {-1.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(negative.MaxDistortion(), 0.0);
}

} // namespace
