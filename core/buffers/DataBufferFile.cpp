// The data file of a buffer: opening and indexing, appending records, showing
// a record of the index, deleting the last one.
#include <algorithm>
#include <cstring>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/GrowthScope.h"
#include "core/files/FileSystem.h"
#include "core/records/ItemNaming.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {
// Shared by every buffer. While it is null, SavingLimits() falls back to cont_saving_limits(). The
// pointer is only stored, never deleted here, so the object handed in has to outlive its use by
// the buffers.
std::atomic<ContSavingLimits*> g_savingLimits{nullptr};
} // namespace

void DataBuffer::SetSavingLimits(ContSavingLimits* limits) { g_savingLimits.store(limits); }

ContSavingLimits& DataBuffer::SavingLimits() {
    ContSavingLimits* l = g_savingLimits.load();
    return l ? *l : cont_saving_limits();
}

// Returns the bytes written; both callers take 0 as failure. It writes the live parameters and
// sensors, not those of a record on show.
uint32_t DataBuffer::WriteHeaderWithBlocks(Stream& out) {
    return WriteRecordHeader(out, header, CellParams(), sensors, nullptr);
}

// Fills values only for static types, taking one number per array, the one at firstIndex. An array
// that is null or absent leaves 0.0: three static values with two arrays give {a, b, 0.0}.
void DataBuffer::FillEntryValues(RecordIndexEntry& entry) const {
    const DataCellTypeParam& p = CellParams();
    if (p.IsStaticType()) {
        const uint32_t n = p.GetStaticValueCount();
        entry.values.assign(n, 0.0);
        for (uint32_t i = 0; i < n && i < valueArrays.size(); ++i)
            if (valueArrays[i]) entry.values[i] = valueArrays[i][firstIndex];
    }
}

// With store false nothing is written or copied: the record is only marked, and AppendPending()
// later writes whatever the buffer holds then. With store true, a failure leaves appendStart for
// CutFailedAppend() to cut at.
bool DataBuffer::AppendRecord(bool store) {
    if (!store) {
        pending = true;
        return true;
    }
    // Stays -1 if the append fails before the end of the file is known; CutFailedAppend() then
    // uses the file size instead.
    appendStart = -1;
    if (stream.Descriptor() < 0) return false;
    // A selection moves the position; records only ever go after the last.
    if (appendPosition < 0) {
        if (!stream.SeekFromEnd(0)) return false;
        appendPosition = stream.Tell();
        if (appendPosition < 0) return false;
    }
    const int64_t start = appendPosition;
    appendStart = start;
    header.itemId = item.id;
    // Set before the header is written, since it goes out with it; the bytes WriteData() returns
    // are checked against it below.
    header.dataSize = GetRecordBytes(header.valueCount);

    // The record is assembled in memory and written with one call: a record
    // is never left half written by this buffer, and one system call per
    // record keeps appends close to plain writes. The bytes are kept: they
    // grow with the first record (the largest, with its blocks) and later
    // records reuse them.
    uint32_t written = 0;
    uint32_t data = 0;
    {
        GrowthScope growth;
        recordBytes.clear();
        StreamMem mem;
        mem.OpenVector(&recordBytes);
        if (headerWritten) {
            // The blocks went with the first record; the index reads later
            // records as carrying none.
            header.hasCellParams = 0;
            header.hasSensor1 = 0;
            header.hasSensor2 = 0;
            // The byte saturates while avgCount keeps the full number: 300 is stored here as 255,
            // not as the 44 a plain cast would give.
            header.avgCountByte = header.avgCount > 255 ? 255 : static_cast<uint8_t>(header.avgCount);
            if (!header.Write(mem)) return false;
            written = MeasHeader::kSize;
        } else {
            written = WriteHeaderWithBlocks(mem);
            if (written == 0) {
                stream.lastResult = mem.lastResult;
                return false;
            }
        }
        data = WriteData(mem);
        // Both sizes must agree before the file is touched. A header announcing another length
        // than its data would mislead whoever steps from record to record.
        if (data != header.dataSize || recordBytes.size() != uint64_t(written) + data) {
            stream.lastResult = mem.lastResult != RC_OK ? mem.lastResult : RC_WRITE;
            return false;
        }
    }
    appendPosition = -1;  // unknown until the write is whole
    if (!stream.Write(recordBytes.data(), static_cast<uint32_t>(recordBytes.size()))) return false;
    appendPosition = start + int64_t(recordBytes.size());
    headerWritten = true;

    {
        // The index grows by one entry a record (with the values of a
        // single-value record).
        GrowthScope growth;
        RecordIndexEntry entry;
        entry.recordStart = start;
        entry.header = header;
        // The data follows the header and its blocks: a record starting at 1000 with 200 bytes
        // written before the data has its data at 1200.
        entry.dataPosition = start + written;
        const RecordIndexEntry* last = recordIndex.Count() ? &recordIndex.Entries().back() : nullptr;
        // Equal parameters, and likewise equal sensors below, are shared with the previous entry,
        // so a long run of like records holds one copy. The last pointer refers into the index and
        // must not be used after Append(), which may move the entries.
        if (last && last->params && last->params->IsEqual(CellParams()))
            entry.params = last->params;
        else
            entry.params = std::make_shared<const DataCellTypeParam>(CellParams());
        if (last && last->sensors && *last->sensors == sensors)
            entry.sensors = last->sensors;
        else
            entry.sensors = std::make_shared<const Sensors>(sensors);
        FillEntryValues(entry);
        // Worked out before the append, while last is still valid. An equal time counts as
        // unordered too, so a second record at time 50 after one at 50 goes through
        // SortAndMakeUnique().
        const bool ordered = !last || last->Time() < entry.Time();
        recordIndex.Append(std::move(entry));
        if (!ordered) recordIndex.SortAndMakeUnique();
    }

    SavingLimits().AddWrittenBytes(uint64_t(written) + data);
    pending = false;
    // The reading is in the file: nothing is left to save (a later save
    // would store it twice).
    notInFile = false;
    return true;
}

// Brings the file back to its length before the failed append, so a partial record does not stay
// at its end. The cached position is dropped, and the next append looks for the end again.
void DataBuffer::CutFailedAppend() {
    const int64_t at = appendStart >= 0 ? appendStart : stream.Size();
    stream.Truncate(at);
    stream.Seek(at);
    appendPosition = -1;
    SavingLimits().SetWriteFailed();
}

// True also means there was nothing to do. Once tried, the record is no longer pending even if the
// write failed, so it is not tried again; without an open file the mark stays.
bool DataBuffer::AppendPending() {
    if (!pending || stream.Descriptor() < 0) return true;
    const bool ok = AppendRecord(true);
    pending = false;
    if (!ok) CutFailedAppend();
    return ok;
}

void DataBuffer::FinishFile() {
    if (isCopy) {
        stream.Close();
        return;
    }
    Close();
}

bool DataBuffer::Open(const std::string& folder, const std::string& name) {
    recordIndex.Clear();
    selection = RecordSelection();
    // The waiting record belongs to the file still open, so it is written before the stream is
    // closed and dataPath changes.
    AppendPending();
    pending = false;
    if (headerWritten && !isCopy) {
        FlushSummary();
        TellProject(true);
    }
    headerWritten = false;
    stream.Close();
    appendPosition = -1;
    isCopy = false;
    PointAtLive();
    // A negative length becomes 0; cast directly, -1 would turn into 4294967295 values.
    header.valueCount = static_cast<uint32_t>(std::max<int32_t>(CellParams().GetDataLength(), 0));
    sourceName = name;
    dataPath = data_file_name(folder, item.id);
    // A data file that cannot be opened is not reported as an error: the buffer simply has no open
    // stream. False comes only from a failed index build.
    if (!stream.OpenReadWrite(dataPath)) return true;
    return recordIndex.Build(stream, CellParams(), sensors, item.id);
}

// Drops a pending record instead of writing it, so a caller that wants it kept calls Close()
// first. With headerWritten reset, the next record carries the parameter and sensor blocks again.
// The index is left as it is.
bool DataBuffer::OpenForAppend(const std::string& folder) {
    pending = false;
    headerWritten = false;
    isCopy = false;
    appendPosition = -1;
    dataPath = data_file_name(folder, item.id);
    return stream.OpenAppend(dataPath);
}

void DataBuffer::Close() {
    // A copy has its file open for reading only, so it neither appends nor reports to the project.
    if (isCopy) {
        stream.Close();
        return;
    }
    AppendPending();
    if (headerWritten) {
        FlushSummary();
        TellProject(true);
        // Reset so that a second Close() does not flush and report again.
        headerWritten = false;
    }
    stream.Close();
}

// Writes through a stream of its own, with the blocks in every record, and adds no index entry.
// Having nothing to save counts as success; notInFile is cleared only after a complete write, so a
// failed save can be repeated.
bool DataBuffer::SaveCurrentRecord(const std::string& folder, plat::FileTime time, const std::string& name) {
    sourceName = name;
    if (!item.Cell().valid || !notInFile || !hasData) return true;
    StreamFile file;
    bool ok = file.OpenAppend(data_file_name(folder, item.id));
    if (ok) {
        header.itemId = item.id;
        header.dataSize = GetRecordBytes(header.valueCount);
        header.timeStamp = time;
        if (header.startTime == 0) header.startTime = time;
        const int64_t before = file.Size();
        const uint32_t written = WriteHeaderWithBlocks(file);
        ok = written != 0 && WriteData(file) == header.dataSize;
        if (ok) {
            FlushSummary();
            notInFile = false;
        } else {
            // Cuts off a partly written record, leaving the file at its earlier length.
            file.Truncate(before);
        }
    }
    TellProject(true);
    file.Close();
    return ok;
}

const RecordIndexEntry* DataBuffer::EntryAt(uint32_t index) const {
    return index < recordIndex.Count() ? &recordIndex.Entries()[index] : nullptr;
}

bool DataBuffer::EntryFits(const RecordIndexEntry& entry, uint32_t countBytes) {
    // countBytes saturates: a count that needs more than 4 GB never fits.
    if (countBytes > entry.header.dataSize) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    // The position is checked first, so the subtraction cannot go negative, and no sum can
    // overflow. In a file of 1000 bytes, data at 900 fits with 100 bytes but not with 101. A
    // negative size refuses every entry.
    const int64_t size = stream.Size();
    if (entry.dataPosition < 0 || entry.dataPosition > size ||
        int64_t(entry.header.dataSize) > size - entry.dataPosition) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return true;
}

void DataBuffer::ShowNoData(uint32_t n) {
    hasData = false;
    // The value arrays carry firstIndex extra elements in front, the flag arrays do not: n = 100
    // with firstIndex = 1 clears 101 doubles but 100 flag bytes.
    const size_t count = size_t(n) + firstIndex;
    for (double* a : valueArrays)
        if (a) std::fill(a, a + count, 0.0);
    for (double* a : secondArrays)
        if (a) std::fill(a, a + count, 0.0);
    for (uint8_t* a : flagArrays)
        if (a) std::memset(a, 0, n);
}

bool DataBuffer::SelectRecord(unsigned index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || stream.Descriptor() < 0) {
        hasData = false;
        return false;
    }
    // Checked before Allocate(), so a damaged value count is refused before memory is requested
    // for it.
    if (!EntryFits(*e, GetMinRecordBytes(e->header.valueCount))) {
        hasData = false;
        return false;
    }
    // The header is copied and the parameters and sensors are held by shared pointer, so what the
    // cur pointers refer to survives later changes of the index.
    shownHeader = e->header;
    shownParams = e->params;
    shownSensors = e->sensors;
    curHeader = &shownHeader;
    curTypeParam = shownParams ? shownParams.get() : &item.Cell().typeParam;
    curSensors = shownSensors ? shownSensors.get() : &sensors;
    Allocate(shownHeader.valueCount);
    if (!ReadRecord(index)) {
        hasData = false;
        return false;
    }
    UpdateStatistics();
    hasData = true;
    return true;
}

// The selection is kept even if its index is out of range or the read fails; hasData tells whether
// a record is really shown. Without an entry the buffer returns to the live record, emptied.
void DataBuffer::SelectView(const RecordSelection& sel) {
    selection = sel;
    if (sel.hasEntry) {
        if (sel.index >= 0 && static_cast<size_t>(sel.index) < recordIndex.Count())
            SelectRecord(static_cast<unsigned>(sel.index));
        else
            hasData = false;
        return;
    }
    hasData = false;
    PointAtLive();
    header.valueCount = static_cast<uint32_t>(std::max<int32_t>(CellParams().GetDataLength(), 0));
    Clear();
}

bool DataBuffer::SelectRecordAt(plat::FileTime time) {
    int exact, before, after;
    if (!GetHistoryCursor(time, exact, before, after)) {
        hasData = false;
        return false;
    }
    SelectView(RecordSelection{true, exact, 0, 0});
    return hasData;
}

// Gives the match and its neighbours, -1 for none. With times 10, 20, 30: time 20 gives exact 1,
// before 0, after 2; time 25 gives -1, 1, 2; time 35 gives -1, 2, -1.
bool DataBuffer::GetHistoryCursor(plat::FileTime time, int& exact, int& before, int& after) const {
    // The first entry not earlier than time.
    const int at = recordIndex.IndexBefore(time) + 1;
    const int count = static_cast<int>(recordIndex.Count());
    const bool found = at < count && recordIndex.Entries()[static_cast<size_t>(at)].Time() == time;
    exact = found ? at : -1;
    before = at - 1;
    const int next = found ? at + 1 : at;
    after = next < count ? next : -1;
    return found;
}

// When an entry is selected, from and to are not written, so the caller may read them only after a
// false return.
bool DataBuffer::GetSelection(int& index, int& from, int& to) const {
    if (selection.hasEntry) {
        index = selection.index;
        return true;
    }
    index = -1;
    from = selection.from;
    to = selection.to;
    return false;
}

// no program calls this: one of the buffer's file reads for an outside reader
bool DataBuffer::ReadEntryInfo(unsigned index, RecordReader& reader) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || stream.Descriptor() < 0) return false;
    // The reader moves the shared stream position, so the cached end is dropped and the next
    // append seeks to the end itself.
    appendPosition = -1;
    return reader.Load(e, stream);
}

void DataBuffer::GetRecordTimeRange(plat::FileTime& first, plat::FileTime& last) const {
    recordIndex.GetTimeRange(first, last);
}

void DataBuffer::GetNextRecordTime(plat::FileTime time, plat::FileTime& out, int step) const {
    recordIndex.StepForward(time, out, step);
}

void DataBuffer::GetPreviousRecordTime(plat::FileTime time, plat::FileTime& out, int step) const {
    recordIndex.StepBackward(time, out, step);
}

// Deletes only if the last entry has exactly this time; otherwise it returns true and changes
// nothing.
bool DataBuffer::DeleteLastRecord(plat::FileTime time, const std::string& folder) {
    auto& entries = recordIndex.Entries();
    if (entries.empty() || entries.back().Time() != time) return true;
    appendPosition = -1;
    // The file is cut first: if that fails, the index, the folders and the cell's reading remain
    // untouched.
    if (!stream.Truncate(entries.back().recordStart)) return false;
    remove_dir(image_path(folder, item.id, time), nullptr);
    remove_dir(record_path(folder, item.id, time), nullptr);
    DataCell& cell = item.Cell();
    cell.status = 0;
    cell.reading.Clear();
    entries.pop_back();
    if (!entries.empty()) {
        // The entry is already removed here. Of three records two remain: entry 0 becomes the
        // previous reading and entry 1 the current one.
        if (entries.size() >= 2) {
            CellReading previous;
            FillSummaryFromEntry(previous, entries[entries.size() - 2]);
            cell.SetPrevReading(previous);
        }
        FillSummaryFromEntry(cell.reading, entries.back());
    }
    TellProject(true);
    return true;
}

bool DataBuffer::ReadArrayAt(unsigned index, double* array, uint32_t count) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || !array || stream.Descriptor() < 0) return false;
    // Computed in 64 bits: 600,000,000 values need 4,800,000,000 bytes, which 32 bits would wrap
    // to 505,032,704 and let pass. Once compared with dataSize, the size fits the 32-bit read.
    const uint64_t bytes = uint64_t(count) * 8;
    if (bytes > e->header.dataSize || !EntryFits(*e, 0)) return false;
    appendPosition = -1;
    // A failed seek or read is no reading: the caller must not take the
    // array's old contents for the record's values.
    if (!stream.Seek(e->dataPosition)) return false;
    std::vector<uint8_t> raw(bytes);
    const bool read = stream.Read(raw.data(), static_cast<uint32_t>(bytes));
    if (read)
        for (uint32_t i = 0; i < count; ++i) array[i] = plat::load_le<double>(raw.data() + 8 * size_t(i));
    RebuildArrayList();
    return read;
}

// Checks that one array of 8-byte values fits the stored data before trusting the count; count is
// 0 on every failure.
bool DataBuffer::StoredValueCount(unsigned index, uint32_t& count) {
    count = 0;
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || stream.Descriptor() < 0) return false;
    const uint64_t bytes = uint64_t(e->header.valueCount) * 8;
    if (bytes > e->header.dataSize || !EntryFits(*e, 0)) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    count = e->header.valueCount;
    return true;
}

bool DataBuffer::TakeFileStateOf(const DataBuffer& original) {
    stream.Close();
    appendPosition = -1;
    isCopy = true;
    headerWritten = false;
    // A pending record remains the original's to write; taken over here, it would be due twice.
    pending = false;
    dataPath = original.dataPath;
    recordIndex.Clear();
    recordIndex.Entries() = original.recordIndex.Entries();
    selection = original.selection;
    // The copy then has the index and selection but no stream, so its record reads return false.
    if (original.stream.Descriptor() < 0 || dataPath.empty()) return true;
    // A descriptor of its own: the two buffers never move each other's
    // position, and the copy cannot write to the file.
    return stream.OpenRead(dataPath);
}

} // namespace k2200
