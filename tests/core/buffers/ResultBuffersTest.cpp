// Fault-source, condition-module, motor-current, density, image and recorder
// buffers: records in real files read back by the test's own parser, records
// made by hand, failed reads and the image copies.
#include "core/buffers/ResultBuffers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/buffers/DataBufferOld.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ItemNaming.h"
#include "core/streams/StreamMem.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::TempDir;

constexpr uint32_t kId = 7;
constexpr int64_t kT0 = 130000000000000000;

// Stores one record through the buffer under test and returns what the test's own parser finds in
// the file, so a layout error shared by the buffer's reader and writer cannot hide. The fill
// callback runs between opening and storing. The buffer is destroyed before the file is read, so
// nothing of the record is still held by it.
template <class T>
std::vector<RawRecord> store_one(const TempDir& dir, DataType type, const std::function<void(T&)>& fill,
                                 const MeasHeader& h = Header(kT0, 1)) {
    auto b = MakeBuffer<T>(type, kId);
    EXPECT_TRUE(b->OpenForAppend(dir.Path().string()));
    fill(*b);
    EXPECT_TRUE(b->StoreRecord(h, true, false));
    b.reset();
    return ParseFile(testsupport::ReadFile(data_file_name(dir.Path().string(), kId)));
}

// The bytes are written before Open, since opening is what builds the record index. Tests that cut
// the file afterwards rely on this: the index then still describes the whole records.
template <class T>
std::unique_ptr<FinalBuffer<T>> open_on(const TempDir& dir, DataType type, const std::string& bytes) {
    testsupport::WriteFile(data_file_name(dir.Path().string(), kId), bytes);
    auto b = MakeBuffer<T>(type, kId);
    EXPECT_TRUE(b->Open(dir.Path().string(), ""));
    return b;
}

TEST(KorimBuffer, ResultRecordBytesInTheFile) {
    TempDir dir;
    const auto records = store_one<DataBufferKorim>(dir, DataType::Korim, [](DataBufferKorim& b) {
        b.resultRecord.levels.valueA = 0.5;
        b.resultRecord.levels.valueB = 3.0;
        b.resultRecord.levels.levelA = 17;
        b.resultRecord.levels.comp4 = 1.5;
        b.resultRecord.extra = 2.0;
        b.resultRecord.flag = 1;
    });
    ASSERT_EQ(records.size(), 1u);
    const std::string& d = records[0].data;
    // The fields are packed without padding: the levels take bytes 0 to 69, extra the 8 bytes from
    // 70 and flag byte 78, 79 in all. That is why levelA sits at 17 and the double comp4 at 62,
    // which is not a multiple of 8.
    ASSERT_EQ(d.size(), 79u);
    EXPECT_EQ(F64(d, 0), 0.5);
    EXPECT_EQ(F64(d, 8), 3.0);
    EXPECT_EQ(uint8_t(d[17]), 17);
    EXPECT_EQ(F64(d, 62), 1.5);
    EXPECT_EQ(F64(d, 70), 2.0);
    EXPECT_EQ(uint8_t(d[78]), 1);
}

TEST(KorimBuffer, ShortRecordKeepsTheRestEmpty) {
    TempDir dir;
    // The record carries 40 of the 79 bytes, five doubles. Extra at byte 70 and flag at byte 78
    // lie beyond its end and must keep their empty values, DBL_MAX and 0, while valueA is still
    // read.
    auto b = open_on<DataBufferKorim>(dir, DataType::Korim, RawHeader(kId, kT0, 1, 40) + Doubles({1, 2, 3, 4, 5}));
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->resultRecord.levels.valueA, 1.0);
    EXPECT_EQ(b->resultRecord.extra, DBL_MAX);
    EXPECT_EQ(b->resultRecord.flag, 0);
    EXPECT_EQ(b->GetUnit(0)->id, uint32_t(kUnitG));
    EXPECT_EQ(b->GetUnit(3)->id, uint32_t(kUnitMeterPerSecond));
}

TEST(KorimBuffer, FailedReadShowsNoData) {
    TempDir dir;
    // Byte 78 is the flag, so the fill bytes make it 1 in the first record and would make it 2 in
    // the second. The check for 0 after the failed read thus tells a cleared result from an old or
    // a half-read one.
    auto b = open_on<DataBufferKorim>(dir, DataType::Korim,
                                      RawHeader(kId, kT0, 1, 79) + std::string(79, '\x01') +
                                          RawHeader(kId, kT0 + 1, 1, 79) + std::string(79, '\x02'));
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->resultRecord.flag, 1);
    // Only 10 of the second record's 79 bytes are left, while the index from Open still lists it
    // in full.
    std::filesystem::resize_file(data_file_name(dir.Path().string(), kId), b->Index().Entries()[1].dataPosition + 10);
    EXPECT_FALSE(b->ReadRecord(1));
    EXPECT_FALSE(b->hasData);
    EXPECT_EQ(b->resultRecord.flag, 0);
    // Comparing the serialized bytes with those of a fresh result covers each stored field at
    // once.
    EXPECT_EQ(b->resultRecord.ToBytes(), KorimResult().ToBytes());
}

TEST(KorimBuffer, ConvertValuesRepeatsTheSecondValue) {
    auto b = MakeBuffer<DataBufferKorim>(DataType::Korim);
    b->complexValues.resize(4);
    std::vector<double> out;
    b->ConvertValues(out, {1.0, 2.0, 3.0});
    // The output has one entry for each of the four complex values: the first input, then the
    // second one repeated, so the 3.0 is not used. An input of one value has nothing to repeat and
    // comes back as it is.
    EXPECT_EQ(out, (std::vector<double>{1.0, 2.0, 2.0, 2.0}));
    b->ConvertValues(out, {1.0});
    EXPECT_EQ(out, (std::vector<double>{1.0}));
}

TEST(KorimBuffer, SubBuffersFollowTheCell) {
    auto b = MakeBuffer<DataBufferKorim>(DataType::Korim);
    for (auto s : {DataBufferKorim::Velocity, DataBufferKorim::Acceleration, DataBufferKorim::Aps})
        ASSERT_NE(b->GetSubBuffer(s), nullptr) << s;
    float f = 0;
    b->GetSubBuffer(DataBufferKorim::Acceleration)->CellParams().GetFmax(f);
    EXPECT_EQ(f, 25600.0f);
    // The parameters are edited on a copy, so the change has to be written back to the cell and
    // then passed on with SyncSubBuffers before the sub-buffers are asked for it.
    DataCellTypeParam p = b->CellParams();
    *p.GetChannel() = 2;
    *p.GetAccFmin() = 700.0f;
    b->Item().Cell().typeParam = p;
    b->SyncSubBuffers();
    b->GetSubBuffer(DataBufferKorim::Acceleration)->CellParams().GetFmin(f);
    EXPECT_EQ(f, 700.0f);
    EXPECT_EQ(*b->GetSubBuffer(DataBufferKorim::Velocity)->CellParams().GetChannel(), 2);
    ASSERT_NE(b->GetSubBuffer(DataBufferKorim::Aps)->LiveTrend(), nullptr);
}

TEST(VexelBuffer, ResultThenValueSet) {
    TempDir dir;
    const auto records = store_one<DataBufferVexel>(dir, DataType::VexelPoint, [](DataBufferVexel& b) {
        b.resultRecord.levels.valueB = 4.0;
        b.nodeValues.points[1].avg2.avg = 12.5;  // at 116 + 354 + 5 + 57 + 25
    });
    ASSERT_EQ(records.size(), 1u);
    const std::string& d = records[0].data;
    // The 79 bytes of the result come first, then the value set of 2244 bytes, which begins with
    // its own size as a 32-bit number. Offsets within the set therefore count from byte 79: 116 +
    // 354 + 5 + 57 + 25 = 557 gives byte 636 of the record.
    ASSERT_EQ(d.size(), 79u + 2244u);
    EXPECT_EQ(F64(d, 8), 4.0);
    EXPECT_EQ(U32(d, 79), 2244u);
    EXPECT_EQ(F64(d, 79 + 557), 12.5);

    auto b = MakeBuffer<DataBufferVexel>(DataType::VexelPoint, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->nodeValues.points[1].avg2.avg, 12.5);
    DataBufferOldBytes old;
    b->ToOldArray(old);
    // The old form carries the value set alone, without the 79 result bytes.
    EXPECT_EQ(old.Bytes().size(), 2244u);
    DataBufferOldStatic wrongKind;
    // An old array of another kind is ignored: the values already loaded stay as they were.
    b->FromOldArray(wrongKind);
    EXPECT_EQ(b->nodeValues.points[1].avg2.avg, 12.5);
}

TEST(McaBuffer, RecordBytesAndAnalysisOnRead) {
    TempDir dir;
    MeasHeader h = Header(kT0, 1);
    h.mcaValue = 50.0f;
    h.speed = 24.5;
    const auto records = store_one<DataBufferMca>(dir, DataType::Mcsa, [](DataBufferMca& b) {
        McsaParams* m = b.Item().Cell().typeParam.GetMcsaParams();
        m->poles = 2;
        m->rotorBars = 28;
        b.mcaRecord.assessment = {1, 2, 3, 4};
        b.mcaRecord.distortion = {0.01f, 0.03f, 0.02f};
        b.mcaRecord.supplyFrequency = 50.0f;
    }, h);
    ASSERT_EQ(records.size(), 1u);
    const std::string& d = records[0].data;
    // The record has 56 bytes. The four assessment bytes come first, so byte 3 holds the 4, and
    // the supply frequency is a float at byte 40, copied out with memcpy because a string's bytes
    // need not be aligned for a float.
    ASSERT_EQ(d.size(), 56u);
    EXPECT_EQ(uint8_t(d[3]), 4);
    float f;
    std::memcpy(&f, d.data() + 40, 4);
    EXPECT_EQ(f, 50.0f);

    k2200_item item = MakeItem(DataType::Mcsa, kId);
    // Pole pairs and rotor bars are set on this item before the record is selected, since the
    // analysis that runs on reading depends on them.
    item.Cell().typeParam.GetMcsaParams()->poles = 2;
    item.Cell().typeParam.GetMcsaParams()->rotorBars = 28;
    auto b = std::make_unique<FinalBuffer<DataBufferMca>>();
    b->SetItem(item);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    // The maximum level is the largest of the three distortion values, here the middle one. They
    // are stored as floats, hence the tolerance.
    EXPECT_NEAR(b->GetMaxLevel(), 0.03, 1e-7);
    const McsaAnalysis& a = b->Analysis();
    // The supply of 50 Hz over 2 pole pairs gives a synchronous speed of 25, and at a speed of
    // 24.5 the slip is 0.5. Times 2 * 2 poles this is 2.0 for the pole pass; 28 bars * 24.5 give
    // 686.0 for the bar pass.
    EXPECT_EQ(a.polePassFrequency, 2.0);
    EXPECT_EQ(a.barPassFrequency, 686.0);
    ASSERT_NE(b->GetMarkers(0), nullptr);
    EXPECT_EQ(b->GetMarkers(0)->markers.size(), 3u);
    EXPECT_EQ(b->GetMarkers(1)->markers.size(), 5u);
    EXPECT_EQ(b->GetMarkers(2)->markers.size(), 15u);
    // Lists exist for 0 to 2 only, so callers have to expect null for other numbers.
    EXPECT_EQ(b->GetMarkers(3), nullptr);
    ASSERT_EQ(b->GetLevelLimits().size(), 2u);
    DataBuffer* main = b->GetMainBuffer();
    if (main) {  // the main spectrum takes the analysed resolution
        float fmax = 0;
        int32_t lines = 0;
        main->CellParams().GetFmax(fmax);
        main->CellParams().GetLines(lines);
        EXPECT_EQ(fmax, 100.0f);
        EXPECT_EQ(lines, 800);
    }
    EXPECT_EQ(b->GetUnit(5)->id, uint32_t(kUnitAmpere));
    EXPECT_EQ(b->GetUnit(8)->id, uint32_t(kUnitDegree));
    EXPECT_EQ(b->GetUnit(0), nullptr);
    // The same object is expected, not an equal one: the phase buffers start at channel buffer 3.
    EXPECT_EQ(b->GetPhaseBuffer(0), b->GetChannelBuffer(3));
}

TEST(DensityBuffer, HistogramBlockAndLegacySize) {
    TempDir dir;
    LogHistogram h;
    h.base = 10;
    h.zeroCount = 2;
    h.positive = {{0, 3}, {1, 1}};
    const auto records = store_one<DataBufferDensity>(dir, DataType::Density, [&](DataBufferDensity& b) {
        b.histogram = h;
    });
    ASSERT_EQ(records.size(), 1u);
    const std::string& d = records[0].data;
    ASSERT_EQ(d.size(), h.StoredSize());
    // The block starts with its own size, followed by the base at byte 4 and the zero count at
    // byte 12. The old-array size and the extra block size must agree with this number too.
    EXPECT_EQ(U32(d, 0), h.StoredSize());
    EXPECT_EQ(U32(d, 4), 10u);
    EXPECT_EQ(U32(d, 12), 2u);

    auto b = MakeBuffer<DataBufferDensity>(DataType::Density, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    // The comparison covers the whole histogram, including the fields not checked byte by byte
    // above.
    EXPECT_EQ(b->histogram, h);
    DataBufferOldBytes old;
    b->ToOldArray(old);
    EXPECT_EQ(uint32_t(b->GetOldArrayBytes(old)), h.StoredSize());
    EXPECT_EQ(old.Bytes().size(), h.StoredSize());
    EXPECT_EQ(b->GetExtraBlockSize(), h.StoredSize());
}

TEST(DensityBuffer, TextStatistics) {
    auto b = MakeBuffer<DataBufferDensity>(DataType::Density);
    b->histogram.base = 10;
    b->histogram.classesPerBase = 5;
    b->histogram.zeroCount = 2;
    // With base 10 and 5 classes per base, class i runs from 10^(i/5) to 10^((i+1)/5): class 0
    // from 1 to 1.58489 and class 1 up to 2.51189. The two zeros get a row of their own before the
    // classes, and the total is 2 + 3 + 1 = 6.
    b->histogram.positive = {{0, 3}, {1, 1}};
    b->LiveHeader().elapsedSeconds = 7;
    std::ostringstream out;
    b->WriteTextStatistics(out);
    const std::string text =
        "interval: 10;\nbands per interval: 5;\ndone [seconds]: 7;\ntotal: 6;\n0;0;2;\n"
        "0;1;1.58489;3;\n1;1.58489;2.51189;1;\n";
    EXPECT_EQ(out.str(), text);
    // The CSV export's table: the same lines ended by CR LF.
    std::ostringstream csv;
    ASSERT_TRUE(b->WritesOwnCsv());
    b->WriteCsv(csv);
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(csv.str(), crlf);
}

TEST(DensityBuffer, DamagedHistogramShowsNoData) {
    TempDir dir;
    // A histogram whose entry count runs past its own record.
    std::string block;
    // Appends one 32-bit number with its lowest byte first, whatever the byte order of the
    // machine.
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) block.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(40);
    put(2);
    put(5);
    put(0);
    // Ten numbers make the 40 bytes that the block states as its size. Five of them are used up by
    // this count, so 20 bytes remain, far too few for 1000 entries. The size field alone is
    // consistent, and the reader has to check the count against what is left.
    put(1000);  // positive entries
    put(1);
    put(1);
    put(0);
    put(0);
    put(0);
    auto b = open_on<DataBufferDensity>(dir, DataType::Density,
                                        RawHeader(kId, kT0, 1, uint32_t(block.size())) + block +
                                            RawHeader(kId, kT0 + 1, 1, 24) + std::string(24, '\0'));
    EXPECT_FALSE(b->SelectRecord(0));
    EXPECT_FALSE(b->hasData);
    // The entries present before the end of the block must not be kept either, so the histogram
    // counts nothing.
    EXPECT_EQ(b->histogram.Total(), 0u);
}

// Each test gets a project folder and a separate folder with the source pictures, so a copy can be
// told from its original. The buffer is open for reading and for appending in the same project.
class ImageBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        project = dir.File("project");
        images = dir.File("pictures");
        std::filesystem::create_directories(project);
        std::filesystem::create_directories(images);
        b = MakeBuffer<DataBufferImage>(DataType::Image, kId);
        ASSERT_TRUE(b->Open(project, project));
        ASSERT_TRUE(b->OpenForAppend(project));
    }
    std::string Picture(const std::string& name, const std::string& content) {
        const std::string path = images + "/" + name;
        testsupport::WriteFile(path, content);
        return path;
    }
    // Reads the file as it is on disk, so the tests close the buffer before calling this.
    std::vector<RawRecord> Records() { return ParseFile(testsupport::ReadFile(data_file_name(project, kId))); }

    // Members are destroyed in reverse order, so the buffer declared last goes first, and only
    // then the folder that holds its file.
    TempDir dir;
    std::string project, images;
    std::unique_ptr<FinalBuffer<DataBufferImage>> b;
};

TEST_F(ImageBuffer, NoImagesIsARecordWithoutData) {
    EXPECT_TRUE(b->StoreRecord(Header(kT0, 1), true, false));
    b->Close();
    const auto r = Records();
    ASSERT_EQ(r.size(), 1u);
    // A record without pictures is valid: its header is written and no data bytes follow.
    EXPECT_EQ(r[0].dataSize, 0u);
}

TEST_F(ImageBuffer, CopiesAndReadsBack) {
    b->imageFiles = {Picture("a.png", "A"), Picture("b.jpg", "B")};
    ASSERT_TRUE(b->StoreRecord(Header(kT0, 1), true, false));
    const std::string folder = b->ImageFolder(kT0);
    EXPECT_EQ(testsupport::ReadFile(folder + "/a.png"), "A");
    EXPECT_EQ(testsupport::ReadFile(folder + "/b.jpg"), "B");
    b->Close();
    auto c = MakeBuffer<DataBufferImage>(DataType::Image, kId);
    ASSERT_TRUE(c->Open(project, project));
    ASSERT_TRUE(c->SelectRecord(0));
    ASSERT_EQ(c->imageFiles.size(), 2u);
    // What is read back is the path of the copy in the project's image folder, not that of the
    // source picture, so the record does not depend on the original staying in place.
    EXPECT_EQ(c->imageFiles[0], folder + "/a.png");
}

TEST_F(ImageBuffer, ExistingTargetFailsAndIsLeftAlone) {
    testsupport::AppLogCapture log;
    // The image folder follows from the record's time, so the test can put a file in the way
    // before the record is stored.
    const std::string folder = b->ImageFolder(kT0);
    std::filesystem::create_directories(folder);
    testsupport::WriteFile(folder + "/a.png", "old");
    b->imageFiles = {Picture("a.png", "new"), Picture("b.png", "B")};
    EXPECT_FALSE(b->StoreRecord(Header(kT0, 1), true, false));
    // An existing file is neither overwritten nor removed when the store fails; it may belong to
    // something else.
    EXPECT_EQ(testsupport::ReadFile(folder + "/a.png"), "old");
    EXPECT_EQ(testsupport::ReadFile(folder + "/b.png"), "B");  // every file is tried
    EXPECT_TRUE(log.Contains("cannot copy"));
    b->Close();
    EXPECT_TRUE(Records().empty());  // the failed record was cut away
}

TEST_F(ImageBuffer, FolderThatCannotBeMadeFailsBothWriters) {
    testsupport::AppLogCapture log;
    // A file where the images folder belongs.
    testsupport::WriteFile(project + "/" + std::string(kImagesDirName), "x");
    // With a plain file under that name the folder cannot be created, so the failure comes before
    // a picture is copied.
    b->imageFiles = {Picture("a.png", "A")};
    EXPECT_FALSE(b->StoreRecord(Header(kT0, 1), true, false));
    EXPECT_TRUE(log.Contains("cannot create"));
    b->Close();
    EXPECT_TRUE(Records().empty());
    // The save of the current record reads the result alike.
    b->Item().Cell().valid = 1;
    // These flags mark the buffer as holding a current record that is not in the file yet. The
    // picture list is still set from above, so this writer meets the same blocked folder and has
    // to report it.
    b->notInFile = true;
    b->hasData = true;
    EXPECT_FALSE(b->SaveCurrentRecord(project, kT0 + 5, project));
}

TEST_F(ImageBuffer, UnsafeFileNameIsRefused) {
    testsupport::AppLogCapture log;
    // The last part of the first path is "..", which as a target name would point out of the
    // record's image folder. It is refused and the store fails, yet the second picture is still
    // copied.
    b->imageFiles = {images + "/..", Picture("ok.png", "K")};
    EXPECT_FALSE(b->StoreRecord(Header(kT0, 1), true, false));
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(testsupport::ReadFile(b->ImageFolder(kT0) + "/ok.png"), "K");
}

TEST(RecordBuffer, NeverStored) {
    auto b = MakeBuffer<DataBufferRecord>(DataType::Record);
    EXPECT_FALSE(b->IsStorable());
    StreamMem s;
    std::vector<uint8_t> bytes;
    s.OpenVector(&bytes);
    // The stream writes into the vector, so both the returned size and the vector show that
    // nothing was produced.
    EXPECT_EQ(b->WriteData(s), 0u);
    EXPECT_TRUE(bytes.empty());
    b->acChannels[1].used = 1;
    // Channel 1 is used while channel 0 is not, so the count of 1 comes from the used marks and
    // not from the position of the last used channel.
    b->acChannels[1].samples = {1, 2};
    b->dcChannels[0].used = 1;
    b->speedChannel.used = 1;
    EXPECT_EQ(b->GetAcChannelCount(), 1u);
    EXPECT_EQ(b->GetDcChannelCount(), 1u);
    EXPECT_TRUE(b->HasSpeedChannel());
    // Clearing drops both the used marks and the samples, so the next recording cannot start with
    // old values.
    b->ClearData();
    EXPECT_EQ(b->GetAcChannelCount(), 0u);
    EXPECT_TRUE(b->acChannels[1].samples.empty());
    // A channel is marked again so that ResetChannels has something to remove; after ClearData
    // alone the count would already be 0.
    b->dcChannels[2].used = 1;
    b->ResetChannels();
    EXPECT_EQ(b->GetDcChannelCount(), 0u);
    EXPECT_FALSE(b->hasData);
}

} // namespace
