#include "online/OnlineMessage.h"

#include <cstring>

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

constexpr char kSign[5] = {'B', 'R', 'O', 'L', 'T'};

struct CrcTable {
    std::array<uint32_t, 256> entries{};
    constexpr CrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable kCrcTable;

uint8_t xor_of_header(const uint8_t* header) {
    uint8_t x = 0;
    for (size_t i = 0; i < MessageField::kCheck; ++i) x ^= header[i];
    return x;
}

} // namespace

void SetMessageSign(uint8_t* header) { std::memcpy(header + MessageField::kSign, kSign, sizeof kSign); }

bool CheckMessageSign(const uint8_t* header) {
    return std::memcmp(header + MessageField::kSign, kSign, sizeof kSign) == 0;
}

void SetMessageCheck(uint8_t* header) { header[MessageField::kCheck] = xor_of_header(header); }

bool CheckMessageCheck(const uint8_t* header) { return header[MessageField::kCheck] == xor_of_header(header); }

uint32_t MessageCrc32(const void* data, size_t length) {
    if (data == nullptr || length == 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = kCrcTable.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

int32_t GetMessageInt(const uint8_t* header, size_t offset) { return plat::load_le<int32_t>(header + offset); }

void SetMessageInt(uint8_t* header, size_t offset, int32_t value) { plat::store_le<int32_t>(header + offset, value); }

} // namespace k2200
