#pragma once
// Builds expected record bytes field by field, little-endian.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recordtest {

struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& u16(uint16_t v) {
        data.push_back(uint8_t(v));
        data.push_back(uint8_t(v >> 8));
        return *this;
    }
    Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
    Bytes& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // A block: the 32-bit length that counts itself, then the body.
    Bytes& block(const Bytes& body) {
        u32(uint32_t(body.data.size() + 4));
        return append(body);
    }
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) data.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    Bytes& raw(const std::string& bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) data.push_back(i < bytes.size() ? uint8_t(bytes[i]) : 0);
        return *this;
    }
    // A unit block: length 36, id, prefix, 20 text bytes, code page.
    Bytes& unit(uint32_t id, uint32_t prefix, const std::string& text = "", uint32_t codePage = 0) {
        return u32(36).u32(id).u32(prefix).raw(text, 20).u32(codePage);
    }
    // Overwrites a 32-bit word at a byte offset.
    Bytes& put32(size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[offset + i] = uint8_t(v >> (8 * i));
        return *this;
    }
    // The bytes as a string, for records read and written as text bytes.
    std::string str() const { return std::string(data.begin(), data.end()); }
    Bytes& append(const Bytes& other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // UTF-16LE of an ASCII text with its byte count.
    Bytes& wtext(const std::string& ascii) {
        u32(uint32_t(2 * ascii.size()));
        for (char c : ascii) u8(uint8_t(c)).u8(0);
        return *this;
    }
};

} // namespace recordtest
