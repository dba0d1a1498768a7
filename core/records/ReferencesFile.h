#pragma once
// The references file of an analyser project ("references" in its folder):
// reference records one after another, then an index from measurement id to
// the offset of its record.
//
//   0       uint64 offset of the index (0 while the file is being written)
//   8       reference records
//   index   12 bytes per entry up to the end of the file: uint32 id, uint64
//           offset of its record; ascending ids
#include <cstdint>
#include <map>
#include <string>

#include "core/streams/StreamFileBuffered.h"

namespace k2200 {

class ReferencesFile {
public:
    static constexpr uint32_t kIndexEntrySize = 12;

    // Empties the index, creates or truncates the file and writes the index
    // offset 0. False when the file cannot be created or written.
    bool Create(const std::string& path);
    // Empties the index, opens the file for reading and reads its index. An
    // index offset at or past the end gives an empty index; a pair cut short
    // empties the index and fails.
    bool Open(const std::string& path);
    // When the file is open and id has no record yet: notes the current
    // position as the record's offset and hands out the stream for the caller
    // to write the record there. False otherwise, nothing written.
    bool Add(uint32_t id, Stream*& out);
    // Writes the index at the end, its offset at offset 0, and closes. False at
    // the first failing step.
    bool Finish();
    // Closes without writing.
    void Close();

    // The stream positioned at the record of id; null when id has none or the
    // position cannot be had.
    Stream* Find(uint32_t id);
    const std::map<uint32_t, uint64_t>& Index() const { return index_; }
    Stream& GetStream() { return stream_; }

private:
    StreamFileBuffered stream_;
    std::map<uint32_t, uint64_t> index_;
};

} // namespace k2200
