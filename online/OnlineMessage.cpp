#include "online/OnlineMessage.h"

#include <cstring>

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

constexpr char kSign[5] = {'B', 'R', 'O', 'L', 'T'};

// Eight tables: the CRC advances eight bytes per step (a whole packet is
// checked on every send, so the byte-at-a-time loop would bound the path).
struct CrcTable {
    std::array<std::array<uint32_t, 256>, 8> entries{};
    constexpr CrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n)
            for (size_t t = 1; t < 8; ++t)
                entries[t][n] = (entries[t - 1][n] >> 8) ^ entries[0][entries[t - 1][n] & 0xFF];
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

uint32_t MessageCrc32(const void* data, size_t length) { return MessageCrc32Update(0, data, length); }

uint32_t MessageCrc32Update(uint32_t previous, const void* data, size_t length) {
    if (data == nullptr || length == 0) return previous;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto& t = kCrcTable.entries;
    uint32_t crc = previous ^ 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint32_t low = crc ^ plat::load_le<uint32_t>(bytes + i);
        const uint32_t high = plat::load_le<uint32_t>(bytes + i + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; i < length; ++i) crc = t[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

int32_t GetMessageInt(const uint8_t* header, size_t offset) { return plat::load_le<int32_t>(header + offset); }

void SetMessageInt(uint8_t* header, size_t offset, int32_t value) { plat::store_le<int32_t>(header + offset, value); }

} // namespace k2200
