// The stored spectra of the waterfall and the spectrograph: a history of
// spectrum records written to a temporary folder by the buffer's own writer,
// read back by a buffer that opens the file; thinning to the "cascade
// spectra" setting, conversion, short and damaged records, sorting for the
// three Z modes and the Z navigation.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "graphs/kinds/FftTraces.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

constexpr int64_t kTracesStart = 133'000'000'000'000'000;
constexpr int64_t kTraceSecond = 10'000'000;
constexpr uint32_t kTraceLines = 8;

class SpectrumTracesTest : public ::testing::Test {
protected:
    void SetUp() override { DataBuffer::SetSavingLimits(&limits); }
    void TearDown() override {
        reader.reset();
        DataBuffer::SetSavingLimits(nullptr);
    }
    // Record r at kTracesStart + r s with lines values 100 r + i (speed 10 + r unless
    // given), then the file opened by a second buffer that builds its index.
    void WriteHistory(int records, const std::vector<uint32_t>& lineCounts = {},
                      const std::vector<double>& speeds = {}) {
        auto writer = buffertest::MakeBuffer<DataBufferSpec>(DataType::Spec);
        ASSERT_TRUE(writer->OpenForAppend(dir.Path().string()));
        for (int r = 0; r < records; ++r) {
            const uint32_t n = size_t(r) < lineCounts.size() ? lineCounts[size_t(r)] : kTraceLines;
            writer->Allocate(n);
            for (uint32_t i = 0; i < n; ++i) writer->Spectrum()[i] = 100.0 * r + i;
            MeasHeader h = buffertest::Header(kTracesStart + r * kTraceSecond, n);
            h.speed = size_t(r) < speeds.size() ? speeds[size_t(r)] : 10.0 + r;
            ASSERT_TRUE(writer->StoreRecord(h, true, false));
        }
        writer->Close();
        reader = buffertest::MakeBuffer<DataBufferSpec>(DataType::Spec);
        ASSERT_TRUE(reader->Open(dir.Path().string(), "history"));
        ASSERT_EQ(reader->Index().Count(), size_t(records));
    }
    static SpectrumTraceKey Window(int64_t fromRecord, int64_t toRecord, int32_t kind = 0) {
        return {kind, 5.0, 2.5, kTracesStart + fromRecord * kTraceSecond, kTracesStart + toRecord * kTraceSecond};
    }
    std::vector<int> RecordsRead() const {
        std::vector<int> out;
        for (const SpectrumTrace& t : set.traces) out.push_back(t.recordIndex);
        return out;
    }

    ContSavingLimits limits;
    testsupport::TempDir dir;
    std::unique_ptr<FinalBuffer<DataBufferSpec>> reader;
    SpectrumTraceSet set;
};

TEST_F(SpectrumTracesTest, ThinnedToTheCascadeSettingWithTheLastRecordAlwaysRead) {
    struct Case {
        int records, cascade;
        size_t traces;
    };
    // 100 records at 32 read every third and the last; 99 read the last in
    // place of the 33rd position; a cascade of 0 or less counts as 1.
    const Case cases[] = {{100, 32, 34}, {99, 32, 33}, {20, 32, 20}, {5, 0, 1}, {5, -3, 1}, {5, 1, 1}};
    WriteHistory(100);
    for (const Case& c : cases) {
        set.Clear();
        ASSERT_TRUE(set.Build(*reader, Window(0, c.records - 1), kTracesStart, c.cascade, 0)) << c.records;
        EXPECT_EQ(set.traces.size(), c.traces) << c.records << " records, cascade " << c.cascade;
        ASSERT_FALSE(set.traces.empty());
        EXPECT_EQ(set.traces.back().recordIndex, c.records - 1) << "the window's last record";
        EXPECT_EQ(set.zValues.size(), c.traces);
        EXPECT_EQ(set.cursorValues.size(), c.traces);
    }
    set.Clear();
    set.Build(*reader, Window(0, 98), kTracesStart, 32, 0);
    const std::vector<int> read = RecordsRead();
    EXPECT_EQ(read[31], 93);
    EXPECT_EQ(read[32], 98);
    EXPECT_EQ(SpectrumTraceSet::Step(100, 32), 3);
    EXPECT_EQ(SpectrumTraceSet::Step(5, 0), 5);
}

TEST_F(SpectrumTracesTest, RecordsOnTheWindowEndsAreInsideAndAKeyReadsOnce) {
    WriteHistory(10);
    EXPECT_TRUE(set.Build(*reader, Window(3, 6), kTracesStart, 32, 0));
    EXPECT_EQ(RecordsRead(), (std::vector<int>{3, 4, 5, 6}));
    const SpectrumTrace& t = set.traces[1];
    EXPECT_EQ(t.count, int(kTraceLines));
    EXPECT_DOUBLE_EQ(t.time, 4.0);
    EXPECT_DOUBLE_EQ(t.speed, 14.0);
    ASSERT_EQ(t.values.size(), size_t(kTraceLines));
    EXPECT_DOUBLE_EQ(t.values[2], 402.0);
    EXPECT_DOUBLE_EQ(set.traceMax, 607.0);

    // The same key keeps the traces; another window reads again.
    EXPECT_FALSE(set.Build(*reader, Window(3, 6), kTracesStart, 32, 0));
    EXPECT_TRUE(set.Build(*reader, Window(7, 9), kTracesStart, 32, 0));
    EXPECT_EQ(RecordsRead(), (std::vector<int>{7, 8, 9}));
    set.Invalidate();
    EXPECT_TRUE(set.Build(*reader, Window(7, 9), kTracesStart, 32, 0));

    // A window between two records, and one after the history, read none.
    const SpectrumTraceKey between{0, 5.0, 2.5, kTracesStart + 2 * kTraceSecond + 1, kTracesStart + 3 * kTraceSecond - 1};
    EXPECT_TRUE(set.Build(*reader, between, kTracesStart, 32, 0));
    EXPECT_TRUE(set.traces.empty());
    EXPECT_EQ(set.traceMax, -DBL_MAX);
    EXPECT_TRUE(set.Build(*reader, Window(20, 30), kTracesStart, 32, 0));
    EXPECT_TRUE(set.traces.empty());
}

TEST_F(SpectrumTracesTest, ConvertedValuesAndTheLargestFromTheSkippedLinesOn) {
    WriteHistory(2);
    // Integrated once: each line over 2 pi f with f = 5 + 2.5 i.
    set.Build(*reader, Window(0, 1, 1), kTracesStart, 32, 0);
    ASSERT_EQ(set.traces.size(), 2u);
    for (int i = 0; i < int(kTraceLines); ++i)
        EXPECT_NEAR(set.traces[1].values[size_t(i)], (100.0 + i) / (2 * std::numbers::pi * (5 + 2.5 * i)), 1e-12);
    // The largest converted value lies at line 0; skipping two lines leaves
    // it out.
    const double all = set.traceMax;
    set.Clear();
    set.Build(*reader, Window(0, 1, 1), kTracesStart, 32, 2);
    EXPECT_LT(set.traceMax, all);
    EXPECT_NEAR(set.traceMax, 102.0 / (2 * std::numbers::pi * 10), 1e-12);
}

TEST_F(SpectrumTracesTest, AShortRecordIsNeverReadPastItsCount) {
    WriteHistory(3, {kTraceLines, 4, kTraceLines});
    set.Build(*reader, Window(0, 2), kTracesStart, 32, 0);
    ASSERT_EQ(set.traces.size(), 3u);
    EXPECT_EQ(set.traces[1].count, 4);
    EXPECT_EQ(set.traces[1].values.size(), 4u);
    // Padded to the window's need with no-value marks; the others keep theirs.
    set.PadTo(int(kTraceLines) + 2);
    ASSERT_EQ(set.traces[1].values.size(), size_t(kTraceLines) + 2);
    EXPECT_DOUBLE_EQ(set.traces[1].values[3], 103.0);
    EXPECT_EQ(set.traces[1].values[4], DBL_MAX);
    EXPECT_EQ(set.traces[1].values[9], DBL_MAX);
    EXPECT_DOUBLE_EQ(set.traces[0].values[7], 7.0);
    EXPECT_EQ(set.traces[0].values[8], DBL_MAX);
    EXPECT_EQ(set.ValueAt(1, 3), 103.0);
    EXPECT_EQ(set.ValueAt(1, 5), DBL_MAX);
    EXPECT_EQ(set.ValueAt(1, -1), DBL_MAX);
    EXPECT_EQ(set.ValueAt(7, 0), DBL_MAX);
}

TEST_F(SpectrumTracesTest, ARecordCutShortOnDiskIsLeftOut) {
    WriteHistory(4);
    const std::string path = reader->DataFilePath();
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 16);
    set.Build(*reader, Window(0, 3), kTracesStart, 32, 0);
    EXPECT_EQ(RecordsRead(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SpectrumTracesTest, SortedForEachZMode) {
    WriteHistory(5, {}, {30, 10, 50, 20, 40});
    set.Build(*reader, Window(1, 4), kTracesStart, 32, 0);
    const plat::FileTime historyEnd = kTracesStart + 10 * kTraceSecond;

    set.Sort(SpectrumTraceSet::kZRegular, kTracesStart, historyEnd);
    EXPECT_EQ(set.zValues, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(set.zFullMin, 1);
    EXPECT_EQ(set.zFullMax, 4);
    EXPECT_EQ(set.zMin, 1);
    EXPECT_EQ(set.zMax, 4);

    set.Sort(SpectrumTraceSet::kZSpeed, kTracesStart, historyEnd);
    EXPECT_EQ(set.zValues, (std::vector<double>{10, 20, 40, 50}));
    EXPECT_EQ(RecordsRead(), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(set.zFullMin, 10);
    EXPECT_EQ(set.zFullMax, 50);

    set.Sort(SpectrumTraceSet::kZTime, kTracesStart, historyEnd);
    EXPECT_EQ(RecordsRead(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(set.zValues, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(set.zFullMin, 0);
    EXPECT_EQ(set.zFullMax, 10);
    EXPECT_EQ(set.zMin, 1);
    EXPECT_EQ(set.zMax, 4);

    // Sorted already: nothing changes, even the ranges.
    set.zMin = 2;
    set.Sort(SpectrumTraceSet::kZTime, kTracesStart, historyEnd);
    EXPECT_EQ(set.zMin, 2);
}

TEST_F(SpectrumTracesTest, EqualSpeedsWidenOnlyTheShownRange) {
    WriteHistory(3, {}, {25, 25, 25});
    set.Build(*reader, Window(0, 2), kTracesStart, 32, 0);
    set.Sort(SpectrumTraceSet::kZSpeed, kTracesStart, kTracesStart + 2 * kTraceSecond);
    EXPECT_EQ(set.zFullMin, 25);
    EXPECT_EQ(set.zFullMax, 25);
    EXPECT_LT(set.zMin, 25);
    EXPECT_GT(set.zMax, 25);
    // Zooming out shrinks the shown range to the one value.
    set.ZoomOutZ(25);
    EXPECT_EQ(set.zMin, 25);
    EXPECT_EQ(set.zMax, 25);
}

TEST_F(SpectrumTracesTest, ZWindowNavigation) {
    set.zFullMin = 0;
    set.zFullMax = 100;
    set.zMin = 40;
    set.zMax = 60;
    set.ShiftZ(true);
    EXPECT_EQ(set.zMin, 44);
    EXPECT_EQ(set.zMax, 64);
    set.ShiftZ(false);
    set.ShiftZ(false);
    EXPECT_EQ(set.zMin, 36);
    EXPECT_EQ(set.zMax, 56);
    // At the end the width is kept.
    set.zMin = 90;
    set.zMax = 100;
    set.ShiftZ(true);
    EXPECT_EQ(set.zMin, 90);
    EXPECT_EQ(set.zMax, 100);

    set.zMin = 40;
    set.zMax = 60;
    set.ZoomInZ(50);
    EXPECT_EQ(set.zMin, 45);
    EXPECT_EQ(set.zMax, 55);
    set.ZoomOutZ(50);
    EXPECT_EQ(set.zMin, 40);
    EXPECT_EQ(set.zMax, 60);
    set.ZoomOutZ(95); // [75, 115] moved inside
    EXPECT_EQ(set.zMin, 60);
    EXPECT_EQ(set.zMax, 100);

    // A whole range no wider than the zoomed window: the old window stays.
    set.zFullMin = 10;
    set.zFullMax = 12;
    set.zMin = 0;
    set.zMax = 20;
    set.ZoomInZ(11);
    EXPECT_EQ(set.zMin, 0);
    EXPECT_EQ(set.zMax, 20);

    // A window chosen in either order; one reaching beyond is moved inside.
    set.zFullMin = 0;
    set.zFullMax = 100;
    set.SetZWindow(20, 10);
    EXPECT_EQ(set.zMin, 10);
    EXPECT_EQ(set.zMax, 20);
    set.SetZWindow(95, 115);
    EXPECT_EQ(set.zMin, 80);
    EXPECT_EQ(set.zMax, 100);
    set.SetZWindow(-50, 150);
    EXPECT_EQ(set.zMin, 0);
    EXPECT_EQ(set.zMax, 100);
}

} // namespace
