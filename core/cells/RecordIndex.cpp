#include "core/cells/RecordIndex.h"

#include <algorithm>

#include "core/streams/Stream.h"

namespace k2200 {

void RecordIndex::Clear() {
    entries_.clear();
    exactMatch_ = false;
    matched_ = -1;
    before_ = -1;
    after_ = 0;
    SetProgress(0, 1);
}

void RecordIndex::SetProgress(int64_t read, int64_t total) {
    std::lock_guard lock(progressMutex_);
    read_ = read;
    total_ = total > 0 ? total : 1;
}

void RecordIndex::SetRead(int64_t read) {
    std::lock_guard lock(progressMutex_);
    read_ = read;
}

uint32_t RecordIndex::Progress() const {
    std::lock_guard lock(progressMutex_);
    const int64_t read = std::clamp<int64_t>(read_, 0, total_);
    return static_cast<uint32_t>(static_cast<__int128>(read) * 100 / total_);
}

void RecordIndex::GetTimeRange(plat::FileTime& first, plat::FileTime& last) const {
    if (entries_.empty()) return;
    first = std::min(first, entries_.front().Time());
    last = std::max(last, entries_.back().Time());
}

namespace {

bool time_less(const RecordIndexEntry& e, plat::FileTime t) { return e.Time() < t; }
bool less_time(plat::FileTime t, const RecordIndexEntry& e) { return t < e.Time(); }

} // namespace

void RecordIndex::Locate(plat::FileTime time) {
    const auto lower = std::lower_bound(entries_.begin(), entries_.end(), time, time_less);
    const int position = static_cast<int>(lower - entries_.begin());
    exactMatch_ = lower != entries_.end() && lower->Time() == time;
    matched_ = exactMatch_ ? position : -1;
    before_ = position - 1;
    after_ = exactMatch_ ? position + 1 : position;
}

int RecordIndex::IndexAfter(plat::FileTime time) const {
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
    if (steps > 10) n = std::max<int64_t>(n, static_cast<int64_t>(count) / std::max(200 - steps, 1));
    return n;
}

} // namespace

void RecordIndex::StepForward(plat::FileTime time, plat::FileTime& limit, int steps) const {
    const int first = IndexAfter(time);
    if (first < 0) return;
    const int64_t last = static_cast<int64_t>(entries_.size()) - 1;
    const int64_t index = std::min(first + accelerated(steps, entries_.size()), last);
    const plat::FileTime t = entries_[static_cast<size_t>(index)].Time();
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
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const RecordIndexEntry& a, const RecordIndexEntry& b) { return a.Time() < b.Time(); });
    for (size_t i = 1; i < entries_.size(); ++i) {
        const plat::FileTime previous = entries_[i - 1].Time();
        if (entries_[i].Time() <= previous && previous < INT64_MAX) entries_[i].header.timeStamp = previous + 1;
    }
}

bool RecordReader::Load(const RecordIndexEntry* entry, Stream& stream) {
    if (!entry) return false;
    const uint32_t length = entry->header.dataSize;
    const int64_t size = stream.Size();
    if (entry->dataPosition < 0 || entry->dataPosition > size || length > size - entry->dataPosition) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (buffer_.size() < length) buffer_.resize(length);
    entry_ = entry;
    length_ = length;
    return stream.Seek(entry->dataPosition) && (length == 0 || stream.Read(buffer_.data(), length));
}

} // namespace k2200
