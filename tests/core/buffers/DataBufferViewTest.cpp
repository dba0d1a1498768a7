// Showing records: the display selection, single arrays, entry reads, time
// steps; a waiting reading written when the buffer goes; trends of a type
// with trend columns.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/TrendHistory.h"
#include "core/records/ItemNaming.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::ReadFile;
using testsupport::TempDir;

constexpr int64_t kT0 = 133'000'000'000'000'000;
constexpr int64_t kSecond = 10'000'000;

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataBuffer::SetSavingLimits(&limits);
        b = MakeBuffer<DataBufferSpec>(DataType::Spec);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        for (int r = 0; r < 4; ++r) {
            b->Allocate(3);
            for (int i = 0; i < 3; ++i) {
                b->Spectrum()[i] = 10 * r + i;
                b->Spectrum2()[i] = -(10 * r + i);
            }
            ASSERT_TRUE(b->StoreRecord(Header(kT0 + r * kSecond, 3), true, false));
        }
    }
    void TearDown() override { DataBuffer::SetSavingLimits(nullptr); }

    ContSavingLimits limits;
    TempDir dir;
    std::unique_ptr<FinalBuffer<DataBufferSpec>> b;
};

TEST_F(ViewTest, SelectionOfAnEntryOrTheLiveRecord) {
    int index = 0, from = 0, to = 0;
    EXPECT_FALSE(b->GetSelection(index, from, to));
    EXPECT_EQ(index, -1);

    b->SelectView(RecordSelection{true, 2, 0, 0});
    EXPECT_TRUE(b->hasData);
    EXPECT_EQ(b->Spectrum()[1], 21.0);
    EXPECT_EQ(b->CurrentHeader().timeStamp, kT0 + 2 * kSecond);
    EXPECT_TRUE(b->GetSelection(index, from, to));
    EXPECT_EQ(index, 2);

    b->SelectView(RecordSelection{true, 9, 0, 0});  // out of range
    EXPECT_FALSE(b->hasData);

    b->SelectView(RecordSelection{false, -1, 3, 5});  // the live record
    EXPECT_FALSE(b->hasData);
    EXPECT_EQ(&b->CurrentHeader(), &b->LiveHeader());
    EXPECT_EQ(b->ValueCount(), uint32_t(b->CellParams().GetDataLength()));
    EXPECT_FALSE(b->GetSelection(index, from, to));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 5);
}

TEST_F(ViewTest, SingleArraysAndEntryReads) {
    double array[3] = {0, 0, 0};
    EXPECT_TRUE(b->ReadArrayAt(1, array, 3));
    EXPECT_EQ(array[2], 12.0);
    EXPECT_FALSE(b->ReadArrayAt(1, array, 7));  // more than the record holds
    EXPECT_FALSE(b->ReadArrayAt(4, array, 3));

    RecordReader reader;
    EXPECT_TRUE(b->ReadEntryInfo(3, reader));
    EXPECT_EQ(reader.Length(), 48u);
    EXPECT_FALSE(b->ReadEntryInfo(4, reader));

    // Appends after these reads still go after the last record.
    b->Allocate(3);
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 9 * kSecond, 3), true, false));
    b->Close();
    bool whole = false;
    EXPECT_EQ(ParseFile(ReadFile(b->DataFilePath()), &whole).size(), 5u);
    EXPECT_TRUE(whole);
}

TEST_F(ViewTest, StoredValueCountsAreCheckedAgainstTheFile) {
    uint32_t n = 99;
    EXPECT_TRUE(b->StoredValueCount(2, n));
    EXPECT_EQ(n, 3u);
    EXPECT_FALSE(b->StoredValueCount(4, n));
    EXPECT_EQ(n, 0u);
    // The last record cut short on disk: its count is no longer backed, and
    // neither it nor a read of its values is taken for a reading.
    std::filesystem::resize_file(b->DataFilePath(), std::filesystem::file_size(b->DataFilePath()) - 8);
    EXPECT_FALSE(b->StoredValueCount(3, n));
    EXPECT_EQ(n, 0u);
    double array[3] = {0, 0, 0};
    EXPECT_FALSE(b->ReadArrayAt(3, array, 3));
    EXPECT_TRUE(b->StoredValueCount(2, n));
}

TEST_F(ViewTest, RecordTimes) {
    plat::FileTime first = INT64_MAX, last = 0;
    b->GetRecordTimeRange(first, last);
    EXPECT_EQ(first, kT0);
    EXPECT_EQ(last, kT0 + 3 * kSecond);
    plat::FileTime out = INT64_MAX;
    b->GetNextRecordTime(kT0, out, 1);
    EXPECT_EQ(out, kT0 + 2 * kSecond);
    out = 0;
    b->GetPreviousRecordTime(kT0 + 3 * kSecond, out, 0);
    EXPECT_EQ(out, kT0 + 2 * kSecond);
}

TEST(DataBufferLife, AWaitingReadingIsWrittenWhenTheBufferGoes) {
    TempDir dir;
    RecordingProject project;
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        b->SetProject(&project);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        b->Allocate(2);
        b->GetData()[1] = 6.5;
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 2, MS_OVERLOAD_CH1), false, false));
    }
    const auto recs = ParseFile(ReadFile(data_file_name(dir.Path().string(), 7)));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(F64(recs[0].data, 8), 6.5);
    // The summary went to the project: measured with a status.
    ASSERT_FALSE(project.updates.empty());
    EXPECT_EQ(project.updates.back().Cell().status, 3);
    EXPECT_EQ(project.updates.back().Cell().reading.time, kT0);
}

// A type with two trend columns: the time signal's minimum and maximum.
class TrendBuffer : public DataBufferTime {
public:
    uint32_t GetTrendValueCount() const override { return 2; }
    bool HasTrend() const override { return true; }
    void AddToTrend() override {
        UpdateStatistics();
        liveTrend->Add(CurrentHeader());
        liveTrend->SetValue(0, GetMin());
        liveTrend->SetValue(1, GetMax());
    }
    void RebuildTrend() override {
        for (unsigned i = 0; i < Index().Count(); ++i)
            if (SelectRecord(i)) {
                storedTrend->Add(CurrentHeader());
                storedTrend->SetValue(0, GetMin());
                storedTrend->SetValue(1, GetMax());
            }
    }
    bool TrendHasExtraColumn() const override { return true; }
};

TEST(DataBufferLife, LiveAndStoredTrends) {
    TempDir dir;
    DataBuffer::SetSavingLimits(nullptr);
    auto b = MakeBuffer<TrendBuffer>(DataType::Time);
    b->CreateLiveTrend(10, 20, true);
    ASSERT_NE(b->LiveTrend(), nullptr);
    ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    for (int r = 0; r < 3; ++r) {
        b->Allocate(2);
        b->Samples()[0] = r;
        b->Samples()[1] = r + 5;
        MeasHeader h = Header(kT0 + r * kSecond, 2);
        h.speed = 10 + r;
        ASSERT_TRUE(b->StoreRecord(h, true, false));
    }
    EXPECT_EQ(b->LiveTrend()->Count(), 3u);
    double lo = 0, hi = 0;
    b->GetTrendStatistics(1, lo, hi);
    EXPECT_EQ(lo, 5.0);
    EXPECT_EQ(hi, 7.0);
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 9 * kSecond, 2, MS_OVERLOAD_CH1), true, false));
    EXPECT_EQ(b->LiveTrend()->Count(), 0u);  // a reading with a status restarts it
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 10 * kSecond, 2), false, false));
    EXPECT_EQ(b->LiveTrend()->Count(), 0u);  // not stored: not in the trend

    b->RebuildStoredTrend(Unit(kUnitG, kNoPrefix));
    ASSERT_NE(b->StoredTrend(), nullptr);
    EXPECT_EQ(b->GetStoredTrendLength(), 4u);
    EXPECT_EQ(b->GetStoredTrendTimes()[1], kT0 + kSecond);
    EXPECT_EQ(b->GetColumnCount(false), 3u);  // two columns and the speed
    EXPECT_EQ(b->GetTrendColumn(0)[2], 2.0);
    EXPECT_EQ(b->GetTrendColumn(1)[2], 12.0);  // the speed column comes after the value arrays
    EXPECT_EQ(b->GetTrendColumn(2)[2], 7.0);
    EXPECT_EQ(b->GetTrendColumn(3), nullptr);
    EXPECT_EQ(b->StoredTrend()->unit.id, uint32_t(kUnitG));
}

} // namespace
