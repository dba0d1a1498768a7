/*
 * Builds and searches the time index of a data file, and writes the record headers that such a
 * file holds. WriteRecordHeader stores parameters and sensors only where they differ from the
 * previous entry, and Build reverses this by carrying the last ones read forward from record to
 * record. The lookups are binary searches, so they need entries_ in time order: Build sees to that
 * before it returns, while Append leaves it to the caller. RecordReader later fetches a record's
 * data through the position Build noted. The progress counters have a mutex of their own, which
 * does not cover the entries.
 */
#include "core/cells/RecordIndex.h"

#include <algorithm>

#include "core/cells/DataCellTypeParam.h"
#include "core/sensors/Sensors.h"
#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

void RecordIndex::Clear() {
    entries_.clear();
    // The same values Locate gives on an empty index: position 0, so -1 before and 0 after.
    exactMatch_ = false;
    matched_ = -1;
    before_ = -1;
    after_ = 0;
    SetProgress(0, 1);
}

void RecordIndex::SetProgress(int64_t read, int64_t total) {
    std::lock_guard lock(progressMutex_);
    read_ = read;
    // Progress divides by total_, so an empty file counts as 0 of 1.
    total_ = total > 0 ? total : 1;
}

void RecordIndex::SetRead(int64_t read) {
    std::lock_guard lock(progressMutex_);
    read_ = read;
}

uint32_t RecordIndex::Progress() const {
    std::lock_guard lock(progressMutex_);
    // Clamping keeps the result within 0 to 100, and the 128-bit product cannot overflow. 131 of
    // 262 bytes gives 50; fractions are cut off.
    const int64_t read = std::clamp<int64_t>(read_, 0, total_);
    return static_cast<uint32_t>(static_cast<__int128>(read) * 100 / total_);
}

void RecordIndex::GetTimeRange(plat::FileTime& first, plat::FileTime& last) const {
    if (entries_.empty()) return;
    // The ends of the vector are the earliest and latest times only while the entries are sorted.
    // An empty index leaves both arguments as they were.
    first = std::min(first, entries_.front().Time());
    last = std::max(last, entries_.back().Time());
}

namespace {

bool time_less(const RecordIndexEntry& e, plat::FileTime t) { return e.Time() < t; }
bool less_time(plat::FileTime t, const RecordIndexEntry& e) { return t < e.Time(); }

} // namespace

// no program calls this: one of the record index's lookups
void RecordIndex::Locate(plat::FileTime time) {
    // With times 10, 20, 30: 20 gives position 1, matched 1, before 0, after 2; 25 gives position
    // 2, no match, before 1, after 2. Past the last entry after_ equals Count(), not -1 as in
    // IndexAfter.
    const auto lower = std::lower_bound(entries_.begin(), entries_.end(), time, time_less);
    const int position = static_cast<int>(lower - entries_.begin());
    exactMatch_ = lower != entries_.end() && lower->Time() == time;
    matched_ = exactMatch_ ? position : -1;
    before_ = position - 1;
    after_ = exactMatch_ ? position + 1 : position;
}

int RecordIndex::IndexAfter(plat::FileTime time) const {
    // upper_bound passes over entries of exactly this time; lower_bound in IndexBefore stops at
    // them, so neither lookup returns an equal entry.
    const auto upper = std::upper_bound(entries_.begin(), entries_.end(), time, less_time);
    return upper == entries_.end() ? -1 : static_cast<int>(upper - entries_.begin());
}

int RecordIndex::IndexBefore(plat::FileTime time) const {
    const auto lower = std::lower_bound(entries_.begin(), entries_.end(), time, time_less);
    return static_cast<int>(lower - entries_.begin()) - 1;
}

namespace {

// Holding a key accelerates: from 11 steps on, a share of the whole index.
int64_t accelerated(int steps, size_t count) {
    int64_t n = std::max(steps, 0);
    // 20 steps over 18000 entries move 18000 / 180 = 100 entries; over 900 entries the share is 5,
    // so the 20 steps stand. The inner max keeps the divisor positive from 200 steps on.
    if (steps > 10) n = std::max<int64_t>(n, static_cast<int64_t>(count) / std::max(200 - steps, 1));
    return n;
}

} // namespace

void RecordIndex::StepForward(plat::FileTime time, plat::FileTime& limit, int steps) const {
    const int first = IndexAfter(time);
    if (first < 0) return;
    const int64_t last = static_cast<int64_t>(entries_.size()) - 1;
    // The sum is formed in 64 bits and held to the last entry, so a large step ends there.
    const int64_t index = std::min(first + accelerated(steps, entries_.size()), last);
    const plat::FileTime t = entries_[static_cast<size_t>(index)].Time();
    // limit only ever moves closer, so calls on several indexes with the same limit leave the
    // nearest of their times.
    if (t < limit) limit = t;
}

void RecordIndex::StepBackward(plat::FileTime time, plat::FileTime& limit, int steps) const {
    const int first = IndexBefore(time);
    if (first < 0) return;
    const int64_t index = std::max<int64_t>(first - accelerated(steps, entries_.size()), 0);
    const plat::FileTime t = entries_[static_cast<size_t>(index)].Time();
    if (t > limit) limit = t;
}

void RecordIndex::SortAndMakeUnique() {
    // Stable, so records with equal times keep their file order before they are spread apart.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const RecordIndexEntry& a, const RecordIndexEntry& b) { return a.Time() < b.Time(); });
    for (size_t i = 1; i < entries_.size(); ++i) {
        const plat::FileTime previous = entries_[i - 1].Time();
        // Works on the already corrected predecessor, so a shift carries on: 5, 5, 6 becomes 5, 6,
        // 7. At INT64_MAX there is no later tick, and the time stays.
        if (entries_[i].Time() <= previous && previous < INT64_MAX) entries_[i].header.timeStamp = previous + 1;
    }
}

bool RecordReader::Load(const RecordIndexEntry* entry, Stream& stream) {
    if (!entry) return false;
    const uint32_t length = entry->header.dataSize;
    const int64_t size = stream.Size();
    // The position is checked first, so the subtraction cannot go negative. A refused length
    // leaves the previously loaded record in place.
    if (entry->dataPosition < 0 || entry->dataPosition > size || length > size - entry->dataPosition) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (buffer_.size() < length) buffer_.resize(length);
    // Kept as a pointer, not a copy: it holds only as long as the entry stays where it is, and
    // appending to or sorting the index can move it.
    entry_ = entry;
    length_ = length;
    return stream.Seek(entry->dataPosition) && (length == 0 || stream.Read(buffer_.data(), length));
}

} // namespace k2200

namespace k2200 {

namespace {

// Channels whose sensor records a data file carries: none for cells of three
// or more channels, and none for speed, binary-input and ir temperature cells.
uint32_t sensor_channels(const DataCellTypeParam& params) {
    if (params.IsSpeed() || params.IsBinaryInput() || params.IsIrTemperature()) return 0;
    const uint32_t n = params.GetNumChannels();
    return n < 3 ? n : 0;
}

const Sensor& sensor_or_default(const Sensors& s, size_t i) {
    // Static, so the returned reference outlives the call. A missing sensor thus compares equal to
    // a default one, and no record is written for that difference.
    static const Sensor fallback;
    return i < s.sensors.size() ? s.sensors[i] : fallback;
}

const ChannelSettings& channel_or_default(const Sensors& s, size_t i) {
    static const ChannelSettings fallback;
    return i < s.channels.size() ? s.channels[i] : fallback;
}

bool same_record(const Sensors& a, const Sensors& b, size_t i, bool dc) {
    return dc ? channel_or_default(a, i) == channel_or_default(b, i) : sensor_or_default(a, i) == sensor_or_default(b, i);
}

bool fail(Stream& stream, ResultCode code) {
    stream.lastResult = code;
    return false;
}

// A stream position and a length from the file: the bytes must be there.
bool inside_file(Stream& stream, int64_t position, uint64_t length) {
    const int64_t size = stream.Size();
    // The order matters: the cast to unsigned is sound only once position is known to lie in 0 to
    // size.
    return position >= 0 && position <= size && length <= static_cast<uint64_t>(size - position);
}

} // namespace

uint32_t WriteRecordHeader(Stream& stream, MeasHeader& header, const DataCellTypeParam& params,
                           const Sensors& sensors, const RecordIndexEntry* previous) {
    // Saturates: 300 averages store 255. Build takes the byte only where it is larger than
    // avgCount, so 300 survives.
    header.avgCountByte = header.avgCount > 255 ? 255 : static_cast<uint8_t>(header.avgCount);
    const uint32_t channels = sensor_channels(params);
    const bool dc = params.IsDcType();
    // An appended entry may carry no parameters or sensors; that counts as a difference, and the
    // block is written.
    const bool withParams = !previous || !previous->params || !params.IsEqual(*previous->params);
    bool withSensor[2] = {false, false};
    for (uint32_t i = 0; i < 2 && i < channels; ++i)
        withSensor[i] = !previous || !previous->sensors || !same_record(sensors, *previous->sensors, i, dc);
    // The flags must be set before the header goes out, as they tell the reader which blocks
    // follow.
    header.hasCellParams = withParams ? 1 : 0;
    header.hasSensor1 = withSensor[0] ? 1 : 0;
    header.hasSensor2 = withSensor[1] ? 1 : 0;
    if (!header.Write(stream)) return 0;
    uint64_t written = MeasHeader::kSize;
    if (withParams) {
        DataCellTypeParam stored = params;
        if (!stored.Write(stream)) return 0;
        written += stored.GetSerializedSize();
    }
    for (uint32_t i = 0; i < 2; ++i) {
        if (!withSensor[i]) continue;
        if (dc) {
            const ChannelSettings& c = channel_or_default(sensors, i);
            if (!c.Write(stream)) return 0;
            written += c.SerializedSize();
        } else {
            const Sensor& s = sensor_or_default(sensors, i);
            if (!s.Write(stream)) return 0;
            written += s.SerializedSize();
        }
    }
    return static_cast<uint32_t>(written);
}

bool ReadHeaderAndParams(Stream& stream, MeasHeader& header, DataCellTypeParam& params) {
    if (!header.Read(stream)) return false;
    // False also when the flag is clear, in which case header is filled and params is untouched.
    return header.hasCellParams && params.Read(stream);
}

bool RecordIndex::Build(Stream& stream, const DataCellTypeParam& cellParams, const Sensors& cellSensors,
                        uint32_t bufferId) {
    Clear();
    const uint32_t channels = sensor_channels(cellParams);
    const bool dc = cellParams.IsDcType();
    const bool isStatic = cellParams.IsStaticType();
    const bool binary = cellParams.IsBinaryInput();
    const uint32_t valueCount = isStatic ? cellParams.GetStaticValueCount() : 0;
    // One shared copy serves all entries until a record brings something different.
    auto params = std::make_shared<const DataCellTypeParam>(cellParams);
    auto sensors = std::make_shared<const Sensors>(cellSensors);
    const int64_t size = stream.Size();
    SetProgress(0, size);
    if (!stream.Seek(0)) return false;

    bool unordered = false;
    // The entries are put in time order also when the scan stops at damage:
    // the lookups search them by time.
    const bool ok = [&] {
        int64_t position = 0;
        for (;;) {
            RecordIndexEntry entry;
            entry.recordStart = position;
            // The end of the file between records is the end of the scan.
            if (position >= size || !entry.header.Read(stream)) break;
            MeasHeader& h = entry.header;
            if (h.avgCount < h.avgCountByte) h.avgCount = h.avgCountByte;
            if (h.itemId != bufferId) return fail(stream, RC_INVALID_ITEM);

            if (h.hasCellParams) {
                // A copy, because earlier entries share the object behind params.
                DataCellTypeParam read = *params;
                if (!read.Read(stream)) return false;
                if (read.type != cellParams.type) return fail(stream, RC_UNKNOWN_MEAS);
                if (!read.IsEqual(*params)) params = std::make_shared<const DataCellTypeParam>(std::move(read));
            }
            const uint8_t flags[2] = {h.hasSensor1, h.hasSensor2};
            std::shared_ptr<Sensors> changed;
            for (uint32_t i = 0; i < 2 && i < channels; ++i) {
                if (!flags[i]) continue;
                // Both channels of a record change the same fresh copy, and earlier entries keep
                // the sensors that applied to them. A channel without its flag carries over.
                if (!changed) changed = std::make_shared<Sensors>(*sensors);
                const bool ok = dc ? changed->ChannelAt(i).Read(stream) : changed->At(i).Read(stream);
                if (!ok) {
                    // The header announced this record, so running out of data here is reported as
                    // a size mismatch, not as an ordinary end.
                    if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
                    return false;
                }
            }
            if (changed && !(*changed == *sensors)) sensors = std::move(changed);

            entry.dataPosition = stream.Tell();
            if (entry.dataPosition < 0) return fail(stream, RC_READ);
            const uint32_t length = h.dataSize;
            // A seek past the end succeeds: the record's data must be in the file.
            if (!inside_file(stream, entry.dataPosition, length)) return fail(stream, RC_SIZE_MISMATCH);
            uint32_t consumed = 0;
            if (isStatic) {
                // With 3 values expected and 20 bytes of data, 2 are read, the third stays 0.0,
                // and the 4 bytes left over are skipped below.
                const uint32_t present = std::min(valueCount, length / 8);
                entry.values.assign(valueCount, 0.0);
                for (uint32_t i = 0; i < present; ++i) {
                    uint8_t bytes[8];
                    if (!stream.Read(bytes, 8)) return false;
                    entry.values[i] = plat::load_le<double>(bytes);
                }
                consumed = present * 8;
            } else if (binary && length > 0) {
                if (!stream.Read(&entry.binaryValue, 1)) return false;
                consumed = 1;
            }
            if (length > consumed && !stream.Skip(length - consumed)) return false;
            position = entry.dataPosition + length;

            entry.params = params;
            entry.sensors = sensors;
            // Compares with the entry just before; if no entry trips this, the times already rise
            // strictly and the sort is not needed.
            if (!entries_.empty() && entry.Time() <= entries_.back().Time()) unordered = true;
            entries_.push_back(std::move(entry));
            SetRead(position);
        }
        return true;
    }();
    if (unordered) SortAndMakeUnique();
    // After a failure the progress stays at the end of the last record indexed.
    if (ok) SetRead(size);
    return ok;
}

} // namespace k2200
