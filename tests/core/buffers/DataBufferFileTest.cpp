// The data file of a buffer, checked on real files read back by the test's
// own parser.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Counted in ticks of 100 ns: kT0 + 1 is the next possible time stamp, and kT0 + 10'000'000 is one
// second later.
constexpr int64_t kT0 = 133'000'000'000'000'000;  // a time in 2022
constexpr uint32_t kId = 7;

// Writes base, base + 1 and so on, so a value read back tells which record and position it came
// from.
void FillCeps(DataBufferCeps& b, uint32_t n, double base) {
    b.Allocate(n);
    for (uint32_t i = 0; i < n; ++i) b.GetData()[i] = base + i;
}

std::string DataFile(const TempDir& dir, uint32_t id = kId) { return data_file_name(dir.Path().string(), id); }

// Gives each test its own limits object. The pointer is set through a static function and outlives
// the test, so TearDown has to clear it before limits is destroyed, or buffers of a later test
// would use a dangling pointer.
class CountingLimits : public ::testing::Test {
protected:
    void SetUp() override {
        // The limit of 2^40 bytes is far above what these tests write, so counting is on without
        // the limit being reached. Start is not called, because it raises a switch request and
        // nothing is counted while one stands. The cast is needed, as 1 << 40 does not fit an int.
        limits.Configure(true, uint64_t(1) << 40, 0, false);
        DataBuffer::SetSavingLimits(&limits);
    }
    void TearDown() override { DataBuffer::SetSavingLimits(nullptr); }
    ContSavingLimits limits;
};

using DataFileTest = CountingLimits;

// The first record after opening carries the parameter block and one sensor
// block per channel for one or two channels; later records are raw headers.
TEST_F(DataFileTest, FirstRecordBlocksFollowTheChannelCount) {
    struct Case {
        DataType type;
        uint8_t flag1, flag2;
    };
    const Case cases[] = {
        {DataType::Speed, 0, 0},  // no channel blocks for the speed
        {DataType::Time, 1, 0},
        {DataType::Orbit, 1, 1},
        {DataType::Mcsa, 0, 0},  // three channels: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Configuring again has to bring the counters back to zero; otherwise the totals checked
        // at the end of this round would include the files of the earlier types.
        limits.Configure(true, uint64_t(1) << 40, 0, false);
        TempDir dir;
        auto b = MakeBuffer<DataBufferCeps>(c.type);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        for (int r = 0; r < 3; ++r) {
            FillCeps(*b, 4, 10.0 * r);
            ASSERT_TRUE(b->StoreRecord(Header(kT0 + r, 4), true, false));
        }
        b->Close();
        bool ok = false;
        const auto recs = ParseFile(ReadFile(DataFile(dir)), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(recs.size(), 3u);
        EXPECT_EQ(recs[0].flags[0], 1);
        EXPECT_EQ(recs[0].flags[1], c.flag1);
        EXPECT_EQ(recs[0].flags[2], c.flag2);
        // ParseFile notes one length for each nonzero flag: Time has the flags 1, 1, 0 and so 2
        // blocks, Orbit has 3.
        EXPECT_EQ(recs[0].blockLengths.size(), 1u + c.flag1 + c.flag2);
        // The length word in the file counts itself, so the serialized size has to include those 4
        // bytes as well.
        EXPECT_EQ(recs[0].blockLengths[0], b->CellParams().GetSerializedSize());
        for (size_t i = 1; i < recs.size(); ++i) {
            EXPECT_EQ(recs[i].flags[0] + recs[i].flags[1] + recs[i].flags[2], 0);
            // No padding between records: four doubles make 32 data bytes, so a later record takes
            // 131 + 32 = 163 bytes and the next one starts right behind it.
            EXPECT_EQ(recs[i].start, recs[i - 1].dataStart + recs[i - 1].dataSize);
            EXPECT_EQ(recs[i].dataStart, recs[i].start + 131);
        }
        for (const auto& r : recs) {
            EXPECT_EQ(r.itemId, kId);  // written headers carry the buffer's id
            EXPECT_EQ(r.count, 4u);
            EXPECT_EQ(r.dataSize, 32u);
        }
        // Offset 8 is the second double of the third record, which was filled from 10.0 * 2, hence
        // 20 + 1.
        EXPECT_EQ(F64(recs[2].data, 8), 21.0);
        // Every append is counted for continuous saving.
        EXPECT_EQ(limits.GetState().bytesWritten, ReadFile(DataFile(dir)).size());
        EXPECT_EQ(limits.GetState().recordCount, 3);
    }
}

// The expected bytes are spelled out for each type, so a changed array order or element width
// shows up even if the buffer could still read its own files. Each type has its own id and
// therefore its own file in the shared folder.
TEST_F(DataFileTest, ValueBytesOfEachType) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    const std::vector<double> v = {1.5, -2.0, 3.25};

    {  // time: n doubles, n status bytes
        auto b = MakeBuffer<DataBufferTime>(DataType::Time, 1);
        b->Allocate(3);
        for (int i = 0; i < 3; ++i) {
            b->Samples()[i] = v[size_t(i)];
            b->Flags()[i] = uint8_t(0x10 + i);
        }
        ASSERT_TRUE(b->OpenForAppend(folder));
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
        b->Close();
        const auto r = ParseFile(ReadFile(DataFile(dir, 1)));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].data, Doubles(v) + std::string("\x10\x11\x12", 3));
    }
    {  // orbit: x, y, status bytes
        auto b = MakeBuffer<DataBufferOrbit>(DataType::Orbit, 2);
        b->Allocate(3);
        for (int i = 0; i < 3; ++i) {
            b->X()[i] = v[size_t(i)];
            b->Y()[i] = -v[size_t(i)];
            b->Flags()[i] = uint8_t(i);
        }
        ASSERT_TRUE(b->OpenForAppend(folder));
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
        b->Close();
        const auto r = ParseFile(ReadFile(DataFile(dir, 2)));
        ASSERT_EQ(r.size(), 1u);
        // The length 3 must be passed explicitly: the literal begins with a zero byte, and a
        // constructor that looks for the terminator would produce an empty string.
        EXPECT_EQ(r[0].data, Doubles(v) + Doubles({-1.5, 2.0, -3.25}) + std::string("\0\1\2", 3));
    }
    {  // octave: three summary values, then the bands
        auto b = MakeBuffer<DataBufferOctave>(DataType::OctaveSpectrum, 3);
        b->Allocate(3);
        // Allocate(3) counts the bands only. The block has room for 3 + 3 doubles, and column 0
        // starts behind the summary values, at Block() + 3.
        const std::vector<double> block = {9, 8, 7, 1.5, -2.0, 3.25};
        std::copy(block.begin(), block.end(), b->Block());
        ASSERT_TRUE(b->OpenForAppend(folder));
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
        b->Close();
        const auto r = ParseFile(ReadFile(DataFile(dir, 3)));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].data, Doubles(block));
        EXPECT_EQ(b->GetColumnData(0), b->Block() + 3);
    }
    {  // lines: two arrays; a third only when it holds exactly n values
        auto b = MakeBuffer<DataBufferSpec>(DataType::Spec, 4);
        b->Allocate(3);
        std::copy(v.begin(), v.end(), b->Spectrum());
        std::fill(b->Spectrum2(), b->Spectrum2() + 3, 0.5);
        ASSERT_TRUE(b->OpenForAppend(folder));
        b->spectrum3 = {7, 7, 7, 7};  // n + 1: not written
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
        // The length now equals the record's count, so the third array is written too and the data
        // grows from 2 * 3 * 8 = 48 bytes to 72.
        b->spectrum3 = {7, 8, 9};
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 1, 3), true, false));
        b->Close();
        const auto r = ParseFile(ReadFile(DataFile(dir, 4)));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].data, Doubles(v) + Doubles({0.5, 0.5, 0.5}));
        EXPECT_EQ(r[1].data, Doubles(v) + Doubles({0.5, 0.5, 0.5}) + Doubles({7, 8, 9}));
    }
}

TEST_F(DataFileTest, StoredRecordsReadBackThroughTheIndex) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    {
        // The inner scope matters: the writing buffer is destroyed at its end, before the file is
        // parsed and opened by a second buffer.
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(b->OpenForAppend(folder));
        FillCeps(*b, 5, 100);
        MeasHeader h = Header(kT0, 5);
        // Chosen to exceed the one-byte field at offset 24, which can hold 255 at most. The 32-bit
        // field at offset 87 keeps the full number.
        h.avgCount = 300;
        ASSERT_TRUE(b->StoreRecord(h, true, true));
        FillCeps(*b, 2, 200);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 10, 2), true, true));
        // Appended records can be selected at once.
        ASSERT_EQ(b->Index().Count(), 2u);
        ASSERT_TRUE(b->SelectRecord(0));
        // Selecting replaces the buffer's contents: it was last filled with 2 values, and now has
        // the 5 of record 0, ending in 100 + 4.
        EXPECT_EQ(b->ValueCount(), 5u);
        EXPECT_EQ(b->GetData()[4], 104.0);
    }
    const auto raw = ParseFile(ReadFile(DataFile(dir)));
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].avgByte, 255);  // saturated
    EXPECT_EQ(raw[0].avgCount, 300u);
    EXPECT_EQ(raw[1].avgCount, 1u);  // counted as one average

    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->Open(folder, "src"));
    // This index comes from scanning the file, while the one above grew with each append. Both
    // have to arrive at the same two records.
    ASSERT_EQ(b->Index().Count(), 2u);
    ASSERT_TRUE(b->SelectRecord(1));
    EXPECT_TRUE(b->hasData);
    EXPECT_EQ(b->ValueCount(), 2u);
    EXPECT_EQ(b->GetData()[0], 200.0);
    EXPECT_EQ(b->GetData()[1], 201.0);
    EXPECT_EQ(b->Minimum(), 200.0);
    EXPECT_EQ(b->Maximum(), 201.0);
    EXPECT_EQ(b->CurrentHeader().timeStamp, kT0 + 10);
    // Index 2 is one past the last record. The refusal also clears hasData, so the values of
    // record 1 cannot be mistaken for the requested ones.
    EXPECT_FALSE(b->SelectRecord(2));
    EXPECT_FALSE(b->hasData);
}

TEST_F(DataFileTest, RecordAtATimeIsTheOneStampedThen) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    // No records: nothing at any time.
    int exact = 0, before = 0, after = 0;
    // The outputs start at 0, so the checks below prove that all three are written even when the
    // call returns false. -1 means that there is no such record.
    EXPECT_FALSE(b->GetHistoryCursor(kT0, exact, before, after));
    EXPECT_EQ(exact, -1);
    EXPECT_EQ(before, -1);
    EXPECT_EQ(after, -1);
    ASSERT_TRUE(b->OpenForAppend(folder));
    for (int r = 0; r < 3; ++r) {
        FillCeps(*b, 3, 10.0 * r);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 100 * r, 3), true, false));
    }
    // before and after are the neighbours of the time, never the exact match itself. At kT0 + 100
    // the answer is 1, 0, 2; at kT0 + 1, between records 0 and 1, it is -1, 0, 1.
    struct Case {
        int64_t time;
        bool found;
        int exact, before, after;
    };
    const Case cases[] = {
        {kT0 - 1, false, -1, -1, 0}, {kT0, true, 0, -1, 1},       {kT0 + 1, false, -1, 0, 1},
        {kT0 + 100, true, 1, 0, 2},  {kT0 + 200, true, 2, 1, -1}, {kT0 + 201, false, -1, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time - kT0);
        EXPECT_EQ(b->GetHistoryCursor(c.time, exact, before, after), c.found);
        EXPECT_EQ(exact, c.exact);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
        // There is no fallback to the nearest record: one tick off is a miss, and a miss also
        // clears the hasData left by the case before.
        EXPECT_EQ(b->SelectRecordAt(c.time), c.found);
        EXPECT_EQ(b->hasData, c.found);
        if (c.found) {
            EXPECT_EQ(b->CurrentHeader().timeStamp, c.time);
            // Record r was filled from 10.0 * r, so its first value identifies it independently of
            // the time stamp.
            EXPECT_EQ(b->GetData()[0], 10.0 * c.exact);
            int index = -1, from = 0, to = 0;
            EXPECT_TRUE(b->GetSelection(index, from, to));
            EXPECT_EQ(index, c.exact);
        }
    }
}

TEST_F(DataFileTest, AppendsGoAfterTheLastRecordWhateverWasSelected) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(b->OpenForAppend(folder));
        for (int r = 0; r < 3; ++r) {
            FillCeps(*b, 3, r);
            ASSERT_TRUE(b->StoreRecord(Header(kT0 + r, 3), true, false));
        }
    }
    // Read after the first buffer has left its scope, so the string holds all three records. It
    // serves as the reference for bytes that later appends must leave alone.
    const std::string before = ReadFile(DataFile(dir));
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->Open(folder, ""));
    // Reading the first record can leave the file position near the front. An append that relied
    // on that position would overwrite the records behind it.
    ASSERT_TRUE(b->SelectRecord(0));
    for (int r = 0; r < 50; ++r) {  // the index grows and moves its entries
        FillCeps(*b, 3, 100 + r);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 10 + r, 3), true, false));
    }
    b->Close();
    const std::string after = ReadFile(DataFile(dir));
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    bool ok = false;
    const auto recs = ParseFile(after, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(recs.size(), 53u);
    // The first record after opening carries the blocks again.
    EXPECT_EQ(recs[3].flags[0], 1);
    EXPECT_EQ(recs[4].flags[0], 0);
    // Record 52 is the last of the 50 appends, with r = 49, and was filled from 100 + 49.
    EXPECT_EQ(F64(recs[52].data, 0), 149.0);
}

// Storing without a file succeeds and keeps the reading in memory, marked notInFile.
// SaveCurrentRecord is what later creates the file and clears the mark.
TEST_F(DataFileTest, WithoutAFileReadingsAreMarkedNotInFile) {
    TempDir dir;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    EXPECT_TRUE(b->Open(dir.Path().string(), "none"));  // missing file: works without
    EXPECT_FALSE(b->IsFileOpen());
    FillCeps(*b, 3, 1);
    EXPECT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
    EXPECT_TRUE(b->notInFile);
    EXPECT_FALSE(std::filesystem::exists(DataFile(dir)));

    RecordingProject project;
    b->SetProject(&project);
    // The saved record takes the time passed here and not the kT0 of its header; the cell's
    // reading gets the same time.
    ASSERT_TRUE(b->SaveCurrentRecord(dir.Path().string(), kT0 + 5, "name"));
    EXPECT_FALSE(b->notInFile);
    EXPECT_EQ(b->Item().Cell().status, 1);
    EXPECT_EQ(b->Item().Cell().reading.time, kT0 + 5);
    ASSERT_FALSE(project.updates.empty());
    const auto recs = ParseFile(ReadFile(DataFile(dir)));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].time, kT0 + 5);
    // The save opens the file itself, so this is a first record after opening and carries the
    // parameter block.
    EXPECT_EQ(recs[0].flags[0], 1);
    // Saved once: a second call finds nothing left to save.
    EXPECT_TRUE(b->SaveCurrentRecord(dir.Path().string(), kT0 + 6, "name"));
    EXPECT_EQ(ParseFile(ReadFile(DataFile(dir))).size(), 1u);
}

TEST_F(DataFileTest, ReadingsWithTheStoreFlagOffWaitForClose) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->OpenForAppend(folder));
    FillCeps(*b, 2, 1);
    // The second argument is the store flag. With false the reading only waits in the buffer, and
    // the next one takes its place, so the reading of kT0 never reaches the file.
    ASSERT_TRUE(b->StoreRecord(Header(kT0, 2), false, false));
    FillCeps(*b, 2, 5);
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 1, 2), false, false));
    EXPECT_TRUE(b->pending);
    EXPECT_EQ(ReadFile(DataFile(dir)).size(), 0u);
    b->Close();
    auto recs = ParseFile(ReadFile(DataFile(dir)));
    ASSERT_EQ(recs.size(), 1u);  // only the last waiting reading
    EXPECT_EQ(recs[0].time, kT0 + 1);
    EXPECT_EQ(F64(recs[0].data, 0), 5.0);

    // A stored reading replaces a waiting one.
    ASSERT_TRUE(b->OpenForAppend(folder));
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 2, 2), false, false));
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 3, 2), true, false));
    b->Close();
    recs = ParseFile(ReadFile(DataFile(dir)));
    // One record from the first round plus the one at kT0 + 3. The reading of kT0 + 2 was dropped
    // when the stored one arrived, so Close had nothing left to write.
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].time, kT0 + 3);
}

// Records of a file out of time order are indexed in order; equal times get
// one tick apart.
TEST_F(DataFileTest, ScanSortsAndSeparatesEqualTimes) {
    TempDir dir;
    std::string file;
    // The first record from a real append (for its parameter block).
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        FillCeps(*b, 1, 0);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 50, 1), true, false));
    }
    // Together with the hand-made records, the offsets from kT0 in file order are 50, 20, 20 and
    // 10, which covers both sorting and a duplicate.
    file = ReadFile(DataFile(dir));
    file += RawHeader(kId, kT0 + 20, 1, 8) + Doubles({20});
    file += RawHeader(kId, kT0 + 20, 1, 8) + Doubles({21});
    file += RawHeader(kId, kT0 + 10, 1, 8) + Doubles({10});
    WriteFile(DataFile(dir), file);

    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    const auto& e = b->Index().Entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].Time(), kT0 + 10);
    EXPECT_EQ(e[1].Time(), kT0 + 20);
    // The second of the two equal times moves from 20 to 21. Times in the index stay distinct that
    // way, so a lookup by time matches a single record.
    EXPECT_EQ(e[2].Time(), kT0 + 21);
    EXPECT_EQ(e[3].Time(), kT0 + 50);
    // The first index entry belongs to the last record in the file. Reading 10.0 shows that the
    // entry kept its file position when it was sorted to the front.
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->GetData()[0], 10.0);
}

// A damaged tail makes Open return false, yet the records in front of it stay indexed and
// selectable. A caller therefore cannot take false to mean that the buffer is empty.
TEST_F(DataFileTest, ForeignItemIdAndDamagedTailsEndTheScan) {
    TempDir dir;
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        for (int r = 0; r < 2; ++r) {
            FillCeps(*b, 2, r);
            ASSERT_TRUE(b->StoreRecord(Header(kT0 + r, 2), true, false));
        }
    }
    const std::string good = ReadFile(DataFile(dir));
    // The second case declares 16 data bytes and brings 8. In the third, adding 0xFFFFFF00 to the
    // offset in 32 bits would wrap round to a small number and pass a check against the file size.
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"foreign id", RawHeader(kId + 1, kT0 + 5, 2, 16) + Doubles({1, 2})},
        {"cut data", RawHeader(kId, kT0 + 5, 2, 16) + Doubles({1})},
        {"data length past the end", RawHeader(kId, kT0 + 5, 2, 0xFFFFFF00u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(DataFile(dir), good + c.tail);
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        EXPECT_FALSE(b->Open(dir.Path().string(), ""));
        EXPECT_EQ(b->Index().Count(), 2u);
        EXPECT_TRUE(b->SelectRecord(1));
    }
    // A header cut short ends the scan as the end of the file.
    WriteFile(DataFile(dir), good + RawHeader(kId, kT0 + 5, 2, 16).substr(0, 60));
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    EXPECT_TRUE(b->Open(dir.Path().string(), ""));
    EXPECT_EQ(b->Index().Count(), 2u);
}

// A count that needs more bytes than the record holds never sizes the arrays.
TEST_F(DataFileTest, SelectRefusesCountsBeyondTheRecordOrTheFile) {
    TempDir dir;
    std::string file = RawHeader(kId, kT0, 1, 8) + Doubles({4});
    // The data length of 16 is true, so the scan gets past this record and finds the next one.
    // Only the count is false: 400 million doubles would need 3.2 GB, so selection has to compare
    // it with the 16 bytes before allocating.
    file += RawHeader(kId, kT0 + 1, 400'000'000, 16) + Doubles({1, 2});
    file += RawHeader(kId, kT0 + 2, 2, 16) + Doubles({5, 6});
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    // The first record carries no parameter block: the cell's are used.
    WriteFile(DataFile(dir), file);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_EQ(b->Index().Count(), 3u);
    ASSERT_TRUE(b->SelectRecord(2));
    // Taken after a good selection, so the comparison below shows that the refused record did not
    // resize the arrays.
    const uint32_t allocated = b->Allocated();
    EXPECT_FALSE(b->SelectRecord(1));
    EXPECT_FALSE(b->hasData);
    EXPECT_EQ(b->Allocated(), allocated);
    EXPECT_EQ(b->Index().Entries().size(), 3u);

    // The file shrank after the scan: the entry's data end lies past it.
    std::filesystem::resize_file(DataFile(dir), file.size() - 8);
    // Record 2 has only 8 of its 16 data bytes left, but the index still describes the old file,
    // so selection must look at the present file size. Record 0 lies in front of the cut and stays
    // readable.
    EXPECT_FALSE(b->SelectRecord(2));
    EXPECT_FALSE(b->hasData);
    EXPECT_TRUE(b->SelectRecord(0));
}

// A read that fails shows no data, never the previous record's values.
TEST_F(DataFileTest, FailedReadShowsNoData) {
    TempDir dir;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    FillCeps(*b, 3, 40);
    ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
    ASSERT_TRUE(b->SelectRecord(0));
    ASSERT_EQ(b->GetData()[2], 42.0);
    b->Close();  // the seek now fails
    EXPECT_FALSE(b->ReadRecord(0));
    EXPECT_FALSE(b->hasData);
    // Clearing hasData is not enough: a caller that goes straight to GetData() would still find 40
    // to 42, so the failed read zeroes the values too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b->GetData()[i], 0.0);
    EXPECT_FALSE(b->SelectRecord(0));
}

// The copy reads the file while the original goes on appending to it. If both shared one file
// position, a read by the copy could move the place where the original writes next.
TEST_F(DataFileTest, CopyReadsThroughItsOwnDescriptor) {
    TempDir dir;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    for (int r = 0; r < 3; ++r) {
        FillCeps(*b, 2, 10 * r);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + r, 2), true, false));
    }
    {
        auto copy = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(copy->TakeFileStateOf(*b));
        EXPECT_TRUE(copy->IsCopy());
        ASSERT_EQ(copy->Index().Count(), 3u);
        ASSERT_TRUE(copy->SelectRecord(1));
        EXPECT_EQ(copy->GetData()[0], 10.0);
        // The original appends while the copy reads: neither disturbs the other.
        FillCeps(*b, 2, 70);
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + 7, 2), true, false));
        ASSERT_TRUE(copy->SelectRecord(2));
        // Record 2 was filled from 10 * 2, so its second value is 21. The values 70 and 71 just
        // stored by the original must not appear here.
        EXPECT_EQ(copy->GetData()[1], 21.0);
        // A copy never writes to the original's file.
        EXPECT_TRUE(copy->StoreRecord(Header(kT0 + 8, 2), true, false));
        // StoreRecord returned true although nothing was written: the reading is only marked, and
        // the limits object shared by both buffers sees no write error.
        EXPECT_TRUE(copy->notInFile);
        EXPECT_FALSE(limits.HasWriteError());
    }  // the copy goes; the original's file stays open
    EXPECT_TRUE(b->IsFileOpen());
    FillCeps(*b, 2, 90);
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 9, 2), true, false));
    b->Close();
    bool ok = false;
    const auto recs = ParseFile(ReadFile(DataFile(dir)), &ok);
    ASSERT_TRUE(ok);
    // Three records from the start plus the original's two with 70 and 90. The copy's reading of
    // kT0 + 8 is not among them.
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(F64(recs[4].data, 0), 90.0);
}

TEST_F(DataFileTest, DeleteLastRecordCutsTheFileAndItsFolders) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    RecordingProject project;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->SetProject(&project);
    ASSERT_TRUE(b->OpenForAppend(folder));
    for (int r = 0; r < 3; ++r) {
        FillCeps(*b, 2, r);
        // Only record 1 gets the status 4, which lets the cell checks below tell which record the
        // cell was filled from after the deletion.
        ASSERT_TRUE(b->StoreRecord(Header(kT0 + r * 10'000'000, 2, r == 1 ? 4u : 0u), true, false));
    }
    const plat::FileTime last = kT0 + 20'000'000;
    // Both folders are created up front, since the checks that they are gone would also pass for
    // folders that never existed.
    std::filesystem::create_directories(image_path(folder, kId, last));
    std::filesystem::create_directories(record_path(folder, kId, last));
    const auto before = ParseFile(ReadFile(DataFile(dir)));
    ASSERT_EQ(before.size(), 3u);

    // True means that nothing failed, not that a record was removed, so the count has to be
    // checked separately.
    EXPECT_TRUE(b->DeleteLastRecord(last - 1, folder));  // not the last time: nothing
    EXPECT_EQ(b->Index().Count(), 3u);
    EXPECT_TRUE(b->DeleteLastRecord(last, folder));
    EXPECT_EQ(b->Index().Count(), 2u);
    // The cut falls at the start of the third record and takes its header along, so no partial
    // record remains for a later scan.
    EXPECT_EQ(std::filesystem::file_size(DataFile(dir)), before[2].start);
    EXPECT_FALSE(std::filesystem::exists(image_path(folder, kId, last)));
    EXPECT_FALSE(std::filesystem::exists(record_path(folder, kId, last)));
    const DataCell& cell = b->Item().Cell();
    EXPECT_EQ(cell.status, 0);
    // The cell goes back to the record that is now last. Its count of 4 is the status given to
    // record 1, not the number of values, which is 2.
    EXPECT_EQ(cell.reading.time, kT0 + 10'000'000);
    EXPECT_EQ(cell.reading.count, 4);
    EXPECT_FALSE(project.updates.empty());
    // The next append follows the remaining records.
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 30'000'000, 2), true, false));
    b->Close();
    bool ok = false;
    // Two remaining records plus the new one. Had the append gone to the old end of the file, a
    // gap of 131 + 16 = 147 zero bytes would lie in between and upset the parse.
    EXPECT_EQ(ParseFile(ReadFile(DataFile(dir)), &ok).size(), 3u);
    EXPECT_TRUE(ok);
}

} // namespace
