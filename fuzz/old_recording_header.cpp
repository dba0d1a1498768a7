// Converts an old recording header: the first byte picks version 2, 3 or 4,
// the rest are the old header's bytes. A converted header must write as
// version 5 and read back to the same bytes.
#include <vector>

#include "core/recordings/OldRecordingHeader.h"
#include "core/recordings/RecordingHeader.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<uint8_t> bytes_of(const k2200::RecordingHeader& header) {
    k2200::RecordingHeader copy = header;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!copy.Write(out)) fuzz::fail("a converted header does not write");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    const uint32_t version = 2 + data[0] % 3;
    const uint8_t* old = data + 1;
    const size_t count = size - 1;
    k2200::RecordingHeader header;
    bool converted = false;
    switch (version) {
    case 2: converted = k2200::convert_recording_header_v2(old, count, 131'000'000'000'000'000, header); break;
    case 3: converted = k2200::convert_recording_header_v3(old, count, header); break;
    default: converted = k2200::convert_recording_header_v4(old, count, header); break;
    }
    if (converted != (count >= k2200::old_recording_header_size(version)))
        fuzz::fail("an old header of full size is refused, or a short one taken");
    if (!converted) return 0;
    const std::vector<uint8_t> first = bytes_of(header);
    k2200::StreamMem in;
    in.OpenReadOnly(first.data(), static_cast<uint32_t>(first.size()));
    k2200::RecordingHeader back;
    if (!back.Read(in)) fuzz::fail("a converted header does not read back");
    if (bytes_of(back) != first) fuzz::fail("a converted header reads back different");
    return 0;
}
