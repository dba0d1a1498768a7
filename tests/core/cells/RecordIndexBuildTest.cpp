// Data files written record by record with the record-header writer, then
// indexed; the tests walk the same files with their own byte reading.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/RecordIndex.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "platform/ByteOrder.h"
#include "tests/core/cells/CellTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

// Goes into each record header and is what Build is asked for; a file indexed under another id is
// refused.
constexpr uint32_t kBufferId = 12;

// A data file being appended as a buffer does: each record's header and blocks
// by the writer, then its data; the previous entry is the record before.
class DataFile {
public:
    // Creating a file at a path already used starts it empty. Tests that write a second file under
    // the same path rely on this.
    explicit DataFile(const std::string& path) { EXPECT_TRUE(stream_.Create(path)); }

    // Writes header, blocks and payload in that order and remembers the record, because the next
    // header depends on what this one held. The calls must come in file order.
    void Append(const DataCellTypeParam& params, const Sensors& sensors, plat::FileTime time,
                const std::string& payload, uint32_t avgCount = 0) {
        RecordIndexEntry entry;
        entry.header.itemId = kBufferId;
        entry.header.timeStamp = time;
        entry.header.avgCount = avgCount;
        // The header goes out before the payload, so the length has to be known by now; readers
        // use it to find the next record.
        entry.header.dataSize = uint32_t(payload.size());
        entry.recordStart = stream_.Tell();
        // With no previous record the parameters and sensors are written in full; after that, only
        // what differs from the previous entry. The result is the number of bytes written, without
        // the payload.
        const uint32_t n = WriteRecordHeader(stream_, entry.header, params, sensors, hasPrevious_ ? &previous_ : nullptr);
        ASSERT_GT(n, 0u);
        lengths.push_back(n);
        ASSERT_TRUE(stream_.Write(payload.data(), uint32_t(payload.size())));
        // Keeps a copy, so a test may change its own record afterwards and the next Append still
        // compares with what was written.
        entry.params = std::make_shared<DataCellTypeParam>(params);
        entry.sensors = std::make_shared<Sensors>(sensors);
        previous_ = entry;
        hasPrevious_ = true;
    }
    // Tests close the file before they read the path again or create another file there.
    void Close() { stream_.Close(); }

    std::vector<uint32_t> lengths;  // header and blocks of each record

private:
    StreamFile stream_;
    RecordIndexEntry previous_;
    bool hasPrevious_ = false;
};

// Stores each value as eight bytes, lowest first, whatever the machine's own order: {1.5, 2.5}
// becomes a 16-byte payload.
std::string doubles(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) {
        uint8_t b[8];
        plat::store_le(b, v);
        out.append(reinterpret_cast<char*>(b), 8);
    }
    return out;
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
    return plat::load_le<uint32_t>(bytes.data() + offset);
}

// The test's own walk: per record (header flags, block lengths, data length).
struct Walked {
    // The first flag stands for the parameter block, the other two for sensor or channel blocks.
    uint8_t flags[3];
    std::vector<uint32_t> blockLengths;
    uint32_t dataLength;
};
// Uses none of the index code, so a layout error shared by the record writer and Build would still
// be seen.
std::vector<Walked> walk(const std::string& file) {
    std::vector<Walked> out;
    size_t pos = 0;
    // Stops when less than a 131-byte header is left; such a remainder then fails the size check
    // after the loop.
    while (pos + 131 <= file.size()) {
        Walked w{{uint8_t(file[pos + 29]), uint8_t(file[pos + 30]), uint8_t(file[pos + 31])}, {}, u32_at(file, pos + 57)};
        pos += 131;
        for (int i = 0; i < 3; ++i) {
            // A cleared flag means the block takes no room at all, not even a length word.
            if (!w.flags[i]) continue;
            w.blockLengths.push_back(u32_at(file, pos));
            // The stored length counts its own four bytes, so it leads straight to the next block.
            pos += u32_at(file, pos);
        }
        pos += w.dataLength;
        out.push_back(w);
    }
    EXPECT_EQ(pos, file.size());
    return out;
}

class RecordIndexBuild : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.File("Data_00012.bin");

    // Opens the file anew for each call, so a test can rewrite it and index it again. The result
    // code is copied out because the stream is gone once this returns.
    bool Index(RecordIndex& index, const DataCellTypeParam& params, const Sensors& sensors, uint32_t id = kBufferId) {
        StreamFile in;
        EXPECT_TRUE(in.OpenRead(path));
        const bool ok = index.Build(in, params, sensors, id);
        code = in.lastResult;
        return ok;
    }
    ResultCode code = RC_OK;
};

TEST_F(RecordIndexBuild, RepeatsParametersAndSensorsOnlyWhenTheyChange) {
    DataCellTypeParam spec = cell_of_type(4);
    Sensors sensors;
    sensors.At(0).name = "DE";
    DataFile file(path);
    // The four records cover each case: everything new, nothing changed, only the parameters
    // changed, only a sensor changed. The second one therefore consists of its 131-byte header and
    // its payload.
    file.Append(spec, sensors, 1000, std::string(40, 'a'));
    file.Append(spec, sensors, 2000, std::string(40, 'b'));
    DataCellTypeParam changed = spec;
    changed.Member<SpecParams>()->lines = 800;
    file.Append(changed, sensors, 3000, std::string(40, 'c'));
    Sensors moved = sensors;
    moved.At(0).angle = 45;
    file.Append(changed, moved, 4000, std::string(40, 'd'));
    file.Close();

    const std::string bytes = testsupport::ReadFile(path);
    const std::vector<Walked> records = walk(bytes);
    ASSERT_EQ(records.size(), 4u);
    const uint32_t P = spec.GetSerializedSize();
    const uint32_t S = sensors.At(0).SerializedSize();
    EXPECT_EQ(records[0].blockLengths, (std::vector<uint32_t>{P, S}));
    EXPECT_EQ(records[1].blockLengths, std::vector<uint32_t>{});
    EXPECT_EQ(records[2].blockLengths, std::vector<uint32_t>{P});
    EXPECT_EQ(records[3].blockLengths, std::vector<uint32_t>{moved.At(0).SerializedSize()});
    EXPECT_EQ(file.lengths, (std::vector<uint32_t>{131 + P + S, 131, 131 + P, 131 + moved.At(0).SerializedSize()}));

    RecordIndex index;
    // Build gets empty sensors here, so the name "DE" found below can only come from the file.
    ASSERT_TRUE(Index(index, spec, Sensors()));
    ASSERT_EQ(index.Count(), 4u);
    const auto& e = index.Entries();
    // Compares the pointers and not the contents: entries without a change use one object, and
    // altering it through one entry would alter it for the others.
    EXPECT_EQ(e[0].params, e[1].params);  // shared until a record changes them
    EXPECT_NE(e[1].params, e[2].params);
    EXPECT_EQ(e[2].params->Member<SpecParams>()->lines, 800);
    EXPECT_EQ(e[2].sensors, e[0].sensors);
    EXPECT_NE(e[3].sensors, e[2].sensors);
    EXPECT_EQ(e[3].sensors->sensors[0].angle, 45.0f);
    EXPECT_EQ(e[0].sensors->sensors[0].name, "DE");
    // The second record starts after the first one's header, two blocks and 40 bytes of payload.
    // It has no blocks, so its data follows 131 bytes later.
    EXPECT_EQ(e[1].recordStart, int64_t(131 + P + S + 40));
    EXPECT_EQ(e[1].dataPosition, e[1].recordStart + 131);
    EXPECT_EQ(index.Progress(), 100u);

    StreamFile in;
    ASSERT_TRUE(in.OpenRead(path));
    RecordReader reader;
    // This record has a parameter block before its data, so getting exactly the 'c' bytes shows
    // that the entry's position lies past the block.
    ASSERT_TRUE(reader.Load(&e[2], in));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Data()), reader.Length()), std::string(40, 'c'));
}

TEST_F(RecordIndexBuild, ThreeChannelCellsWriteNoSensorsAndDcCellsWriteChannels) {
    DataCellTypeParam mcsa = cell_of_type(32);
    // With three channels neither sensor flag is set, even on the first record, where other cells
    // write their sensors in full. The parameters are still written.
    ASSERT_EQ(mcsa.GetNumChannels(), 3u);
    DataFile file(path);
    file.Append(mcsa, Sensors(), 10, "xy");
    file.Append(mcsa, Sensors(), 20, "xy");
    file.Close();
    std::vector<Walked> records = walk(testsupport::ReadFile(path));
    EXPECT_EQ(records[0].flags[1], 0);
    EXPECT_EQ(records[0].flags[2], 0);
    EXPECT_EQ(records[0].flags[0], 1);

    DataCellTypeParam center = cell_of_type(16);
    Sensors channels;
    // Only the second channel is named, yet both channel blocks are written, so the first one has
    // the size of a default ChannelSettings.
    channels.ChannelAt(1).name = "gap 2";
    DataFile dc(path);
    dc.Append(center, channels, 10, doubles({1.5, 2.5}));
    dc.Close();
    records = walk(testsupport::ReadFile(path));
    EXPECT_EQ(records[0].blockLengths,
              (std::vector<uint32_t>{center.GetSerializedSize(), ChannelSettings().SerializedSize(),
                                     channels.ChannelAt(1).SerializedSize()}));
    RecordIndex index;
    ASSERT_TRUE(Index(index, center, Sensors()));
    EXPECT_EQ(index.Entries()[0].sensors->channels[1].name, "gap 2");
    EXPECT_EQ(index.Entries()[0].values, (std::vector<double>{1.5, 2.5}));
}

TEST_F(RecordIndexBuild, OrderAndEqualTimes) {
    DataCellTypeParam wide = cell_of_type(1);
    DataFile file(path);
    // Each payload repeats the record's time, so the values show whether the data moved along with
    // its entry when the file order was sorted.
    for (plat::FileTime t : {500, 100, 300, 300, 300, 200}) file.Append(wide, Sensors(), t, doubles({double(t)}));
    file.Close();
    RecordIndex index;
    ASSERT_TRUE(Index(index, wide, Sensors()));
    std::vector<plat::FileTime> times;
    for (const RecordIndexEntry& e : index.Entries()) times.push_back(e.Time());
    // Equal times are pushed apart by one step each: three records at 300 become 300, 301 and 302,
    // which leaves no two entries with the same time.
    EXPECT_EQ(times, (std::vector<plat::FileTime>{100, 200, 300, 301, 302, 500}));
    EXPECT_EQ(index.Entries()[0].values[0], 100.0);
    EXPECT_EQ(index.Entries()[5].values[0], 500.0);
}

TEST_F(RecordIndexBuild, ShortStaticDataBinaryValuesAndLegacyAverages) {
    DataCellTypeParam aps = cell_of_type(10);  // two values per reading
    DataFile file(path);
    // One value where two are expected is filled up with 0.0, and of the three in the next record
    // the last is dropped. Neither makes Build fail.
    file.Append(aps, Sensors(), 10, doubles({7.0}), 3);
    file.Append(aps, Sensors(), 20, doubles({1, 2, 3}), 300);
    file.Close();
    std::string bytes = testsupport::ReadFile(path);
    EXPECT_EQ(uint8_t(bytes[24]), 3);
    // The full count in the header is still 3, so the larger of the two wins and gives 5. In the
    // second record the byte stops at 255 and the full count of 300 wins.
    bytes[24] = 5;  // a legacy byte above the count
    testsupport::WriteFile(path, bytes);
    RecordIndex index;
    ASSERT_TRUE(Index(index, aps, Sensors()));
    EXPECT_EQ(index.Entries()[0].values, (std::vector<double>{7.0, 0.0}));
    EXPECT_EQ(index.Entries()[0].header.avgCount, 5u);
    EXPECT_EQ(index.Entries()[1].values, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(index.Entries()[1].header.avgCount, 300u);
    EXPECT_EQ(index.Entries()[1].header.avgCountByte, 255);

    DataCellTypeParam binary = cell_of_type(18);
    DataFile bin(path);
    bin.Append(binary, Sensors(), 1, std::string(1, '\x01'));
    // Built with a count, because a string made from the literal alone would end at the zero byte
    // and be empty.
    bin.Append(binary, Sensors(), 2, std::string(1, '\x00'));
    bin.Close();
    ASSERT_TRUE(Index(index, binary, Sensors()));
    EXPECT_EQ(index.Entries()[0].binaryValue, 1);
    EXPECT_EQ(index.Entries()[1].binaryValue, 0);
    EXPECT_EQ(walk(testsupport::ReadFile(path))[0].blockLengths.size(), 1u);  // no sensor records
}

// Build checks each record against the buffer id and the parameter type it was given. When it
// fails, it returns false but keeps the entries indexed so far, so a caller must not take a
// non-zero count for success.
TEST_F(RecordIndexBuild, DamagedFiles) {
    DataCellTypeParam spec = cell_of_type(4);
    DataFile file(path);
    file.Append(spec, Sensors(), 10, std::string(16, 'a'));
    file.Append(spec, Sensors(), 20, std::string(16, 'b'));
    file.Close();
    const std::string good = testsupport::ReadFile(path);
    RecordIndex index;

    // A record of another buffer.
    EXPECT_FALSE(Index(index, spec, Sensors(), kBufferId + 1));
    EXPECT_EQ(index.Count(), 0u);

    // A parameter block of another type.
    EXPECT_FALSE(Index(index, cell_of_type(1), Sensors()));

    // The last record's data length beyond the file: the seek would succeed.
    std::string bytes = good;
    // The second record repeats nothing, so it is just a header and 16 bytes of data, and its
    // start can be counted back from the end of the file.
    const size_t second = good.size() - 16 - 131;
    plat::store_le(&bytes[second + 57], uint32_t(1000));
    testsupport::WriteFile(path, bytes);
    EXPECT_FALSE(Index(index, spec, Sensors()));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
    EXPECT_EQ(index.Count(), 1u);  // the records before stay

    // A file cut inside a parameter block.
    testsupport::WriteFile(path, good.substr(0, 131 + 20));
    // The header is whole, but only 20 bytes of the 126-byte parameter block are there.
    EXPECT_FALSE(Index(index, spec, Sensors()));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);

    // An empty file: no records, no division by zero.
    testsupport::WriteFile(path, "");
    EXPECT_TRUE(Index(index, spec, Sensors()));
    EXPECT_EQ(index.Count(), 0u);
}

// The call reads a header and its parameter block and stops there. The sensor block has to be
// skipped by the caller, and the payloads are empty so that the second header follows directly.
TEST_F(RecordIndexBuild, ReadHeaderAndParams) {
    DataCellTypeParam spec = cell_of_type(4);
    spec.Member<SpecParams>()->lines = 3200;
    DataFile file(path);
    file.Append(spec, Sensors(), 10, "");
    file.Append(spec, Sensors(), 20, "");
    file.Close();
    StreamFile in;
    ASSERT_TRUE(in.OpenRead(path));
    MeasHeader h;
    DataCellTypeParam p;
    ASSERT_TRUE(ReadHeaderAndParams(in, h, p));
    EXPECT_EQ(p.Member<SpecParams>()->lines, 3200);
    EXPECT_EQ(h.timeStamp, 10);
    // The second record carries no parameters: false.
    ASSERT_TRUE(in.Skip(Sensor().SerializedSize()));
    EXPECT_FALSE(ReadHeaderAndParams(in, h, p));
    // The header is filled in even when the call returns false for want of parameters.
    EXPECT_EQ(h.timeStamp, 20);
}

// Progress is called from a second thread on the same index while Build runs, so whatever it reads
// has to allow that. Count is asked for only after the join.
TEST_F(RecordIndexBuild, ProgressPolledWhileBuilding) {
    DataCellTypeParam spec = cell_of_type(4);
    DataFile file(path);
    for (int i = 0; i < 3000; ++i) file.Append(spec, Sensors(), i, std::string(64, char(i)));
    file.Close();

    RecordIndex index;
    std::atomic<bool> done{false};
    // Only the polling thread touches this until it is joined, so it needs no lock.
    std::vector<uint32_t> seen;
    std::thread poller([&] {
        while (!done.load()) seen.push_back(index.Progress());
        // One more sample after done is set, so the list is not empty even if the thread starts
        // late, and its last entry is the final 100.
        seen.push_back(index.Progress());
    });
    const bool ok = Index(index, spec, Sensors());
    done = true;
    // The join has to come before the first ASSERT: a failing one returns at once, and destroying
    // a thread that was not joined ends the program.
    poller.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(index.Count(), 3000u);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i], 100u);
        // Between scans Clear resets to 0; within one scan progress only grows.
        if (seen[i] != 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_EQ(seen.back(), 100u);
}

} // namespace
