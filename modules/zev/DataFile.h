#pragma once
// The data file of a deflection-shape project ("data/Data_%05d.bin"): one
// stored record per measured direction, no file header; in a frequency-
// response project the first record is the averaged reference. Each record:
//   the 131-byte measurement header (0 item id, 4 time, 24 averages capped at
//     255, 29 a parameter block follows, 30/31 sensor blocks follow, 41 speed,
//     53 values per channel, 57 data bytes, 61 status, 82 direction id, 87
//     averages, 103 bit 0 phase against rotation);
//   the cell parameter block when flagged;
//   per flagged sensor slot a compact 54-byte sensor block {u32 54, u32
//     reserved, u8 ICP, f32 sensitivity, f32 angle, unit block, u8 DC
//     channel}, the head of the full sensor block (its reader keeps defaults
//     for the rest);
//   the channels, values-per-channel doubles each.
// Records are rewritten in place when their positions are known, else appended.
#include <cstdint>
#include <exception>
#include <string>

#include "core/records/MeasHeader.h"
#include "core/streams/StreamFile.h"
#include "platform/ResultCodes.h"

namespace zev {

class IRecord;

// Codes of the shared table as this project uses them: 27 the record does not
// fit (sensors, parameters, items, ids, counts or sizes differ), 29 the
// direction has no stored record.
inline constexpr k2200::ResultCode kIncompatible = k2200::RC_PARSE;
inline constexpr k2200::ResultCode kNoData = k2200::RC_TEXT_FILE_EMPTY;

// The error of the deflection-shape project: a shared result code and the
// step that failed.
class Exception : public std::exception {
public:
    Exception(k2200::ResultCode code, int line) : code_(code), line_(line) {}
    const char* what() const noexcept override { return detail_.c_str(); }
    k2200::ResultCode Code() const { return code_; }
    int Line() const { return line_; }
    const char* File() const { return "zev_project"; }

private:
    k2200::ResultCode code_;
    std::string detail_;
    int line_;
};

struct RecordIndexEntry {
    uint64_t recordPosition = 0;
    uint64_t sensorPosition[2] = {0, 0};  // 0: not yet known
    uint64_t dataPosition = 0;            // 0: never written
    k2200::MeasHeader header;
    bool damaged = false;                 // a write of the record failed

    bool Known() const { return dataPosition != 0; }
};

class DataFile {
public:
    static constexpr uint32_t kCompactSensorSize = 54;

    // Opens or creates the file (never truncated), positioned at its start.
    void Open(const std::string& path);
    void Close() { stream_.Close(); }
    bool IsOpen() { return stream_.IsOpen(); }
    bool AtEnd();
    k2200::StreamFile& Stream() { return stream_; }

    // Reads the next record (a new entry) or the entry's record into record.
    // A new entry takes the direction id from the header; a known one must
    // match it. The header's count, sensors, length and data size must fit
    // the record. Throws Exception.
    void ReadRecord(uint32_t& directionId, IRecord& record, RecordIndexEntry& entry);
    // Writes the record under the direction id over its old copy when the
    // entry knows it, else at the end. The record itself is not changed. A
    // failure after the checks marks the entry damaged. Throws Exception.
    void WriteRecord(uint32_t directionId, const IRecord& record, RecordIndexEntry& entry);

private:
    void Seek(uint64_t position, int line);
    uint64_t Tell(int line);
    void Fail(int line) { throw Exception(stream_.lastResult, line); }

    k2200::StreamFile stream_;
};

} // namespace zev
