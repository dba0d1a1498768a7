/*
 * Writes records through zev::DataFile into a temporary file, then checks the raw bytes, the index
 * entries and the values read back. aps_record builds both the records to store and the targets to
 * read into, because a target must already have the expected length. scan walks the file from its
 * start, passing id 0 and a fresh entry for each record. An entry filled by one call is handed to
 * later reads and writes, which use it to find the stored copy. Failures are told apart by the
 * line value that the thrown error carries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/records/DataCell.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "modules/zev/DataFile.h"
#include "modules/zev/Records.h"
#include "tests/modules/zev/ZevTestData.h"
#include "tests/support/TempDir.h"

namespace {

k2200::DataCellTypeParam aps_params() { return zev_cell_of(k2200::DataType::Aps).typeParam; }

// The length comes from the Aps cell's type parameters, and the header's valueCount repeats it.
// The two must agree, or WriteRecord fails and marks the entry as damaged. Channel 0 holds the
// amplitude and channel 1 the phase in degrees.
zev::RecordOrda aps_record(double amplitude, double phase, uint32_t averages = 3) {
    const k2200::DataCellTypeParam params = aps_params();
    const unsigned length = static_cast<unsigned>(params.GetDataLength());
    zev::RecordOrda r(1, 2, length);
    r.Params() = params;
    r.Header().itemId = 2;
    r.Header().valueCount = length;
    r.Header().speed = 24.5;
    r.Header().avgCount = averages;
    for (unsigned i = 0; i < length; ++i) {
        r.ChannelForWrite(0)[i] = amplitude;
        r.ChannelForWrite(1)[i] = phase;
    }
    k2200::Sensor s;
    s.sensitivity = 52.5f;
    s.unit = k2200::kMPerS2;
    s.icp = false;
    r.SetSensor(0, s);
    return r;
}

// Reads every record of the file as a scan does: direction -> entry.
std::map<uint32_t, zev::RecordIndexEntry> scan(const std::string& path, std::map<uint32_t, double>* amplitudes) {
    zev::DataFile file;
    file.Open(path);
    std::map<uint32_t, zev::RecordIndexEntry> index;
    while (!file.AtEnd()) {
        // A fresh target for each pass, so that no value of the previous record can show through.
        // The id goes in as 0 and comes back as the stored direction, which then serves as the
        // key.
        zev::RecordOrda record = aps_record(0.0, 0.0);
        zev::RecordIndexEntry entry;
        uint32_t id = 0;
        file.ReadRecord(id, record, entry);
        index[id] = entry;
        if (amplitudes) (*amplitudes)[id] = record.Channel(0)[0];
    }
    return index;
}

} // namespace

TEST(ZevDataFile, RecordsAppendedReadBackAndRewrittenInPlace) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Data_00002.bin");
    std::map<uint32_t, zev::RecordIndexEntry> index;
    {
        // The inner scope ends the DataFile's life before the raw bytes are read below.
        zev::DataFile file;
        file.Open(path);
        file.WriteRecord(3, aps_record(1.5, 30.0, 300), index[3]);
        file.WriteRecord(5, aps_record(2.5, -60.0), index[5]);
    }
    const std::string bytes = testsupport::ReadFile(path);
    const zev::RecordOrda probe = aps_record(0, 0);
    // Half the file is one record. Taking off 131 header bytes, 54 sensor bytes and two channels
    // of 8-byte doubles leaves the size of the parameter block.
    const size_t paramsBytes = bytes.size() / 2 - 131 - 54 - 2 * 8 * probe.Length();
    // The record's layout: header, parameter block, one compact sensor block, the channels.
    ASSERT_EQ(bytes.size(), 2 * (131 + paramsBytes + 54 + 16 * probe.Length()));
    EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 255u);  // 300 averages capped in the byte
    EXPECT_EQ(static_cast<uint8_t>(bytes[29]), 1u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[30]), 1u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[31]), 0u);
    uint32_t sensorLength = 0;
    // Copied with memcpy because the offset need not be aligned for a uint32_t.
    std::memcpy(&sensorLength, bytes.data() + 131 + paramsBytes, 4);
    EXPECT_EQ(sensorLength, 54u);
    // Both records have the same size, so the second starts at half the file size.
    EXPECT_EQ(index[5].recordPosition, bytes.size() / 2);

    std::map<uint32_t, double> amplitudes;
    auto read = scan(path, &amplitudes);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(amplitudes[3], 1.5);
    EXPECT_EQ(amplitudes[5], 2.5);
    // The count comes back as 300 although the byte at offset 24 stops at 255, so that byte alone
    // cannot be its source.
    EXPECT_EQ(read[3].header.avgCount, 300u);
    {
        zev::DataFile file;
        file.Open(path);
        zev::RecordOrda back = aps_record(0, 0);
        uint32_t id = 5;
        // The entry from the scan leads straight to direction 5, although the file was just opened
        // and direction 3 lies first.
        file.ReadRecord(id, back, read[5]);
        EXPECT_EQ(back.Channel(1)[0], -60.0);
        EXPECT_FALSE(back.GetSensor(0).icp);
        EXPECT_EQ(back.GetSensor(0).unit, k2200::kMPerS2);
        EXPECT_EQ(back.GetSensor(0).sensitivity, 52.5f);
        // Stored again: over its old copy, the file does not grow.
        file.WriteRecord(5, aps_record(7.0, 10.0), read[5]);
    }
    EXPECT_EQ(testsupport::ReadFile(path).size(), bytes.size());
    // Cleared so that a direction missed by the second scan would read as 0 and not as its old
    // value.
    amplitudes.clear();
    EXPECT_EQ(scan(path, &amplitudes).size(), 2u);
    EXPECT_EQ(amplitudes[5], 7.0);
}

TEST(ZevDataFile, MismatchesAndDamagedEntries) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Data_00002.bin");
    zev::DataFile file;
    file.Open(path);
    zev::RecordIndexEntry entry;
    file.WriteRecord(3, aps_record(1.0, 0.0), entry);
    // Another direction onto a known entry: refused, the entry stays usable.
    EXPECT_EQ(zev_error_line([&] { file.WriteRecord(4, aps_record(1.0, 0.0), entry); }), 955);
    EXPECT_FALSE(entry.damaged);
    // A record whose header count differs from its length damages the entry.
    zev::RecordOrda bad = aps_record(1.0, 0.0);
    bad.Header().valueCount += 1;
    // The header now claims one value more than the channels hold. Unlike the wrong direction
    // above, this failure changes the entry.
    EXPECT_EQ(zev_error_line([&] { file.WriteRecord(3, bad, entry); }), 969);
    EXPECT_TRUE(entry.damaged);
    uint32_t id = 3;
    zev::RecordOrda into = aps_record(0, 0);
    try {
        // Direction and target both fit the record, so the refusal comes from the entry. The
        // exception is caught by hand because its code is checked along with its line.
        file.ReadRecord(id, into, entry);
        ADD_FAILURE();
    } catch (const zev::Exception& e) {
        EXPECT_EQ(e.Code(), k2200::RC_CORRUPTED);
        EXPECT_EQ(e.Line(), 1066);
    }
}

TEST(ZevDataFile, ARecordOfAnotherLengthEndsTheScanAfterTheFirst) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Data_00002.bin");
    {
        zev::DataFile file;
        file.Open(path);
        zev::RecordIndexEntry first, second;
        file.WriteRecord(1, aps_record(1.0, 0.0), first);
        // A record of another length, as another cell would have written it.
        zev::RecordOrda other(1, 2, 11);
        // Type parameters, header count and record length agree on 11, so the write succeeds. The
        // mismatch appears when a reader expects the Aps length.
        other.Params().SetType(k2200::DataType::Orders, 0, true);
        other.Header().valueCount = 11;
        ASSERT_EQ(other.Params().GetDataLength(), 11);
        file.WriteRecord(2, other, second);
    }
    zev::DataFile file;
    file.Open(path);
    zev::RecordIndexEntry e1, e2;
    uint32_t id = 0;
    zev::RecordOrda r = aps_record(0, 0);
    file.ReadRecord(id, r, e1);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(zev_error_line([&] {
                  // Id 0 and an empty entry again, as in a scan: the read goes on where the first
                  // record ended and meets the 11 values.
                  zev::RecordOrda r2 = aps_record(0, 0);
                  uint32_t id2 = 0;
                  file.ReadRecord(id2, r2, e2);
              }),
              1102);
}
