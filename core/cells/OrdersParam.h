#pragma once
// The order range of order analysis: whole orders 1 to maxOrder, or starting
// with the half order. An 8-byte record in memory; stored as a nested block of
// 6 bytes: the length word, the half-order flag and the highest order.
#include <cstdint>

namespace k2200 {

class Stream;

struct OrdersParam {
    static constexpr uint32_t kSerializedSize = 8;  // the record in memory
    static constexpr uint32_t kBlockSize = 6;

    uint32_t size = kSerializedSize;  // the record's size in memory
    bool halfOrder = false;
    uint8_t maxOrder = 10;

    // The flag and the highest order; the size word is not compared.
    bool operator==(const OrdersParam& other) const {
        return halfOrder == other.halfOrder && maxOrder == other.maxOrder;
    }

    // Reading starts from the defaults; a flag above 1 reads as 1. Fields of
    // newer writers after the highest order are skipped.
    bool Read(Stream& stream);
    // Length 6, the flag, the highest order.
    bool Write(Stream& stream) const;
    static constexpr uint32_t SerializedSize() { return kBlockSize; }
};

} // namespace k2200
