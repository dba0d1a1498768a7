#pragma once
// Records of analyser projects in the older fixed-record format: the item
// record (1024 bytes, the first 74 common to all kinds, then the body of the
// kind) and the 131-byte header of a measured record.
//
// Item record: 0 id, 4 name (50 bytes), 54 parent id, 58 kind, 62 auxiliary
// id, 66 cell id, 70 auxiliary value, 74 body. Little-endian, unaligned.
#include <cstdint>

namespace k2200 {

class k2200_item;
struct MeasHeader;

inline constexpr uint32_t kOldItemRecordSize = 1024;
inline constexpr uint32_t kOldItemBodyOffset = 74;
inline constexpr uint32_t kOldHeaderSize = 131;

// Converts one old item record into item (which starts from the default
// item). False for a kind the old format cannot hold, an unknown or
// unsupported measurement type (5, 8 and anything outside the table).
bool item_from_old_record(const uint8_t (&record)[kOldItemRecordSize], k2200_item& item);
// The old header's fields: bytes 0-24, byte 24 also as the 32-bit average
// count, the speed (41), its unit (49) and the status (61).
void meas_header_from_old(const uint8_t (&bytes)[kOldHeaderSize], MeasHeader& header);
// 1000 and values below 16 stay, anything else becomes 0.
int32_t subtype_from_old(int32_t subtype);
// 2 -> 1, 3 -> 2, 5 -> 3, 6 -> 4, anything else 0.
int32_t detection_from_old(int32_t code);
// 2 -> 1, 3 -> 2, anything else 3.
int32_t balancer_code_from_old(int32_t code);

} // namespace k2200
