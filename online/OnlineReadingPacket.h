#pragma once
// The byte record of one saved reading as the queue keeps it and the service
// receives it (all integers little-endian):
//   0    u32  length of the rest (267 + P)
//   4    128  the cell's name, narrow, NUL-padded
//   132  u32  131, the header size
//   136  131  the reading's header; its data size is P and its status lacks
//             the machine-not-running bit
//   267  u32  P, the payload size
//   271  P    n floats per value array, n bytes per byte array, each 79-byte
//             and 56-byte result record once, then the buffer's extra block
// P counts every record n times (n values per array), so with n > 1 the bytes
// after the extra block stay zero.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace k2200 {

class OnlineData;

constexpr size_t kOnlineReadingHeadSize = 271;
constexpr size_t kOnlineReadingNameSize = 128;

// Builds the record of the data's latest reading from its header and the
// source buffer's arrays (both taken under their locks). False, with out
// emptied, when the record cannot be allocated or its size does not fit.
bool BuildOnlineReadingPacket(OnlineData& data, std::vector<uint8_t>& out);

} // namespace k2200
