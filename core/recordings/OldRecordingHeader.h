#pragma once
// Headers of recordings made by older program versions: fixed-size records of
// version 2 (262 bytes), 3 (1024 bytes) or 4 (2048 bytes), little-endian and
// unaligned, in place of the block-framed header of version 5. The recording
// converter reads one into memory and turns it into a RecordingHeader, which
// it then writes as version 5.
#include <cstddef>
#include <cstdint>

#include "platform/Time.h"

namespace k2200 {

struct RecordingHeader;

inline constexpr size_t kOldHeaderSizeV2 = 262;
inline constexpr size_t kOldHeaderSizeV3 = 1024;
inline constexpr size_t kOldHeaderSizeV4 = 2048;

// The size of an old header of the version; 0 for any other version.
size_t old_recording_header_size(uint32_t version);

// Each starts from the global default header and takes the old fields: AC
// enables, sensors with their ranges, gains, board factors, the raw-data
// format code, tacho enable and threshold, and the record settings, which
// become both the recorded and the configured ones; the requested settings
// become a copy of the setup's. Fs 65536, block length 1024, head length 16,
// tacho delay 9, channel codes 0, 2, 1, 3, board option off. False (the header
// untouched) when count is below the version's size.
bool convert_recording_header_v2(const uint8_t* bytes, size_t count, plat::FileTime startTime,
                                 RecordingHeader& out);
bool convert_recording_header_v3(const uint8_t* bytes, size_t count, RecordingHeader& out);
bool convert_recording_header_v4(const uint8_t* bytes, size_t count, RecordingHeader& out);

} // namespace k2200
