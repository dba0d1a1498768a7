#pragma once
// The bytes of a WAV file as another tool (or this system) writes them, built
// from the RIFF layout here rather than by the program's own writer: a format
// chunk of 16, 18 or 40 bytes, an optional "tqch" chunk of channel records
// and the data chunk. Samples are given in full-scale units (1.0 = full
// scale), interleaved by channel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"

namespace testsupport {

inline constexpr std::array<uint8_t, 16> kWavPcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                        0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
inline constexpr std::array<uint8_t, 16> kWavFloatGuid = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct WavSpec {
    struct Channel {
        double scale;        // full scale in mV
        double sensitivity;  // of the sensor
        std::string unit;    // ASCII
    };
    uint16_t tag = 1;  // 1 PCM, 3 IEEE float, 0xFFFE extensible
    uint16_t channels = 1;
    uint32_t rate = 8192;
    uint16_t bits = 16;
    uint16_t blockAlign = 0;  // 0: channels x bytes
    uint32_t fmtSize = 16;    // 16, 18 or 40
    uint16_t validBits = 0;   // extensible only; 0: bits
    std::array<uint8_t, 16> subFormat = kWavPcmGuid;
    bool floats = false;          // how the samples are written
    std::vector<Channel> info;    // a "tqch" chunk when not empty
};

// A plain format chunk of 16 bytes: tag 1 (PCM) or 3 (IEEE float).
inline WavSpec wav_plain(uint16_t tag, uint16_t channels, uint16_t bits) {
    WavSpec w;
    w.tag = tag;
    w.channels = channels;
    w.bits = bits;
    w.floats = tag == 3;
    return w;
}

// An extensible format chunk of 40 bytes with that sub-format (valid bits 0: all).
inline WavSpec wav_extensible(const std::array<uint8_t, 16>& subFormat, uint16_t channels, uint16_t bits,
                              uint16_t validBits = 0) {
    WavSpec w = wav_plain(0xFFFE, channels, bits);
    w.fmtSize = 40;
    w.subFormat = subFormat;
    w.validBits = validBits;
    w.floats = subFormat == kWavFloatGuid;
    return w;
}

// The largest code of a PCM sample of that many bits.
inline double wav_max_code(uint16_t bits) { return std::ldexp(1.0, bits - 1) - 1.0; }

inline std::string WavBytes(const WavSpec& w, const std::vector<double>& samples) {
    std::string v;
    auto u16 = [&](uint16_t x) { plat::append_le(v, x); };
    auto u32 = [&](uint32_t x) { plat::append_le(v, x); };
    const uint16_t bytes = uint16_t(w.bits / 8);
    const uint16_t align = w.blockAlign ? w.blockAlign : uint16_t(w.channels * bytes);
    v += "RIFF";
    u32(0);  // set below
    v += "WAVE";
    v += "fmt ";
    u32(w.fmtSize);
    u16(w.tag);
    u16(w.channels);
    u32(w.rate);
    u32(w.rate * align);
    u16(align);
    u16(w.bits);
    if (w.fmtSize >= 18) u16(w.fmtSize >= 40 ? uint16_t(22) : uint16_t(0));
    if (w.fmtSize >= 40) {
        u16(w.validBits ? w.validBits : w.bits);
        u32(0);
        v.append(reinterpret_cast<const char*>(w.subFormat.data()), 16);
    }
    if (!w.info.empty()) {
        v += "tqch";
        u32(uint32_t(56 * w.info.size()));
        for (const WavSpec::Channel& c : w.info) {
            plat::append_le(v, c.scale);
            plat::append_le(v, c.sensitivity);
            for (size_t i = 0; i < 20; ++i) u16(i < c.unit.size() && i < 19 ? uint16_t(uint8_t(c.unit[i])) : 0);
        }
    }
    v += "data";
    u32(uint32_t(samples.size() * bytes));
    for (double x : samples) {
        if (w.floats && bytes == 8) {
            plat::append_le(v, x);
        } else if (w.floats) {
            plat::append_le(v, float(x));
        } else {
            const double top = wav_max_code(w.bits);
            int64_t code = std::llround(std::clamp(x, -1.0, 1.0) * top);
            if (bytes == 1) code += 128;  // 8-bit samples are unsigned
            for (uint16_t i = 0; i < bytes; ++i) v.push_back(char(uint8_t(uint64_t(code) >> (8 * i))));
        }
    }
    plat::store_le(&v[4], uint32_t(v.size() - 8));
    return v;
}

} // namespace testsupport
