#pragma once
// The time index of a cell's data file. The file holds records only, each a
// 131-byte header, the cell parameter block when its byte 29 is set, the
// sensor records of channels 1 and 2 when bytes 30 and 31 are set, and the
// record's data. The index remembers where each record lies with the cell
// parameters and sensors in force for it (shared between consecutive records
// until a record changes them), keeps the records in time order and answers
// time lookups for graphs, cursors and exports.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/records/MeasHeader.h"
#include "platform/Time.h"

namespace k2200 {

class DataCellTypeParam;
class Stream;
struct Sensors;

struct RecordIndexEntry {
    plat::FileTime Time() const { return header.timeStamp; }

    int64_t recordStart = 0;   // file position of the header
    MeasHeader header;
    std::shared_ptr<const DataCellTypeParam> params;
    std::shared_ptr<const Sensors> sensors;
    int64_t dataPosition = 0;  // file position of the record's data
    std::vector<double> values;  // the reading of a single-value record
    uint8_t binaryValue = 0;     // the reading of a binary-input record
};

class RecordIndex {
public:
    RecordIndex() = default;
    RecordIndex(const RecordIndex&) = delete;
    RecordIndex& operator=(const RecordIndex&) = delete;

    // No entries, the lookup state reset, progress 0 of 1.
    void Clear();
    // Scans a data file from its start: each record's header, the cell
    // parameter block and sensor records it carries (shared with the records
    // after it until one changes them), the reading of a single-value or
    // binary-input record; other records' data are skipped, not read. The
    // entries end in time order with strictly increasing times. False on a
    // record of another buffer id, a parameter block of another type, a
    // failed read, or a record whose data run past the end of the file (20);
    // the entries before it stay, in time order. params and sensors are those
    // of the cell.
    bool Build(Stream& stream, const DataCellTypeParam& params, const Sensors& sensors, uint32_t bufferId);
    // Bytes read x 100 / file size while a scan runs; polled from another
    // thread.
    uint32_t Progress() const;

    // Widens [first, last] to the first and last entry's times.
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) const;
    // Binary search for an entry of exactly this time: sets the exact-match
    // flag and its index, else the last entry before and the first after.
    void Locate(plat::FileTime time);
    bool IsExactMatch() const { return exactMatch_; }
    int MatchedIndex() const { return matched_; }
    int IndexBeforeLocated() const { return before_; }
    int IndexAfterLocated() const { return after_; }
    // The first entry later than time, the last entry earlier than time; -1
    // when there is none.
    int IndexAfter(plat::FileTime time) const;
    int IndexBefore(plat::FileTime time) const;
    // Cursor steps: from the first entry after (last entry before) time, steps
    // entries further, held to the entries; above 10 steps, at least count /
    // max(200 - steps, 1). The entry's time replaces limit when it lies
    // earlier (forward) or later (backward). Nothing without such an entry.
    void StepForward(plat::FileTime time, plat::FileTime& limit, int steps) const;
    void StepBackward(plat::FileTime time, plat::FileTime& limit, int steps) const;
    // Sorts by time and makes the times strictly increasing: an entry not
    // later than its predecessor gets the predecessor's time plus one tick.
    void SortAndMakeUnique();

    // Appends an entry (as a buffer appending records does).
    void Append(RecordIndexEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<RecordIndexEntry>& Entries() const { return entries_; }
    std::vector<RecordIndexEntry>& Entries() { return entries_; }
    size_t Count() const { return entries_.size(); }

private:
    void SetProgress(int64_t read, int64_t total);
    void SetRead(int64_t read);

    std::vector<RecordIndexEntry> entries_;
    bool exactMatch_ = false;
    int matched_ = -1;
    int before_ = -1;
    int after_ = 0;

    mutable std::mutex progressMutex_;
    int64_t read_ = 0;
    int64_t total_ = 1;  // never 0
};

// Writes a record's header and the blocks that follow it: the cell parameter
// block for the first record after the file was opened (no previous entry)
// and whenever the parameters differ from the previous entry's; the sensor
// record (channel record for DC types) of channel 1 and 2 likewise, for cells
// of one or two channels. Sets the header's legacy averages byte and the
// three flags. Returns the bytes written, 0 on failure.
uint32_t WriteRecordHeader(Stream& stream, MeasHeader& header, const DataCellTypeParam& params,
                           const Sensors& sensors, const RecordIndexEntry* previous);

// Reads a header and, when its byte 29 is set, the cell parameter block after
// it; true only when both were read.
bool ReadHeaderAndParams(Stream& stream, MeasHeader& header, DataCellTypeParam& params);

// The data of one record, loaded on demand into a buffer that only grows.
class RecordReader {
public:
    // False for no entry. The record's data length must lie inside the file
    // (a seek past the end succeeds, so it is checked, not trusted): 20 when
    // it does not, before the buffer grows.
    bool Load(const RecordIndexEntry* entry, Stream& stream);

    const uint8_t* Data() const { return buffer_.data(); }
    uint32_t Length() const { return length_; }
    size_t Capacity() const { return buffer_.size(); }
    const RecordIndexEntry* Entry() const { return entry_; }

private:
    std::vector<uint8_t> buffer_;
    uint32_t length_ = 0;
    const RecordIndexEntry* entry_ = nullptr;
};

} // namespace k2200
