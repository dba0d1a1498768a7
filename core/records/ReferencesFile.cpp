/*
 * Keeps many records in one stream and finds them by an index from id to offset. Writing runs
 * Create, then Add before each record, then Finish; reading runs Open, then Find. Find moves the
 * one shared stream, so a record must be read before the next one is looked up.
 */
#include "core/records/ReferencesFile.h"

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool write_u64(Stream& s, uint64_t v) {
    uint8_t bytes[8];
    plat::store_le(bytes, v);
    return s.Write(bytes, 8);
}

} // namespace

bool ReferencesFile::Create(const std::string& path) {
    index_.clear();
    if (!stream_.Create(path)) return false;
    // Reserves the first 8 bytes for Finish to fill, so the first record starts at offset 8.
    return write_u64(stream_, 0);
}

bool ReferencesFile::Open(const std::string& path) {
    index_.clear();
    if (!stream_.OpenRead(path)) return false;
    uint8_t word[8];
    if (!stream_.Read(word, 8)) return false;
    const uint64_t indexOffset = plat::load_le<uint64_t>(word);
    const int64_t size = stream_.Size();
    // An index at or past the end: no references. Checked here rather than
    // by a seek, which succeeds past the end.
    if (indexOffset >= static_cast<uint64_t>(size)) return true;
    if (!stream_.Seek(static_cast<int64_t>(indexOffset))) return false;
    for (int64_t position = static_cast<int64_t>(indexOffset); position < size; position += kIndexEntrySize) {
        uint8_t pair[kIndexEntrySize];
        if (!stream_.Read(pair, kIndexEntrySize)) {
            index_.clear();
            return false;
        }
        // If an id occurs twice, the later pair wins.
        index_[plat::load_le<uint32_t>(pair)] = plat::load_le<uint64_t>(pair + 4);
    }
    return true;
}

bool ReferencesFile::Add(uint32_t id, Stream*& out) {
    if (!stream_.IsOpen() || index_.count(id) != 0) return false;
    const int64_t position = stream_.Tell();
    if (position < 0) return false;
    // The offset is wherever the stream stands, so the previous record must be completely written
    // before the next Add.
    index_[id] = static_cast<uint64_t>(position);
    out = &stream_;
    return true;
}

bool ReferencesFile::Finish() {
    if (!stream_.SeekFromEnd(0)) return false;
    const int64_t end = stream_.Tell();
    if (end < 0) return false;
    // The map iterates in ascending id order. With records ending at 500 and two ids, the pairs
    // fill bytes 500 to 523 and 500 is then stored at offset 0.
    for (const auto& [id, offset] : index_) {
        uint8_t pair[kIndexEntrySize];
        plat::store_le(pair, id);
        plat::store_le(pair + 4, offset);
        if (!stream_.Write(pair, kIndexEntrySize)) return false;
    }
    return stream_.Seek(0) && write_u64(stream_, static_cast<uint64_t>(end)) && stream_.Close();
}

void ReferencesFile::Close() { stream_.Close(); }

Stream* ReferencesFile::Find(uint32_t id) {
    const auto it = index_.find(id);
    // Seek takes a signed offset, so a larger stored one is refused before the cast could turn it
    // negative.
    if (it == index_.end() || it->second > static_cast<uint64_t>(INT64_MAX)) return nullptr;
    return stream_.Seek(static_cast<int64_t>(it->second)) ? &stream_ : nullptr;
}

} // namespace k2200
