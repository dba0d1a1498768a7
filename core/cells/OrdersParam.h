#pragma once
// The order range of order analysis: whole orders 1 to maxOrder, or starting
// with the half order. Stored as a nested block of 8 bytes: the length word,
// the half-order flag and the highest order.
#include <cstdint>

namespace k2200 {

class Stream;

struct OrdersParam {
    static constexpr uint32_t kSerializedSize = 8;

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
    // Length 8, the flag, the highest order and two zero bytes.
    bool Write(Stream& stream) const;
};

} // namespace k2200
