// Seeds of the WAV recording target: the system's own header (extensible,
// with channel information) turned to IEEE float samples, to sub-formats and
// frame layouts that are refused, and another tool's plain float file.
#include <cmath>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "core/units/Unit.h"
#include "engine/recordings/WavHeader.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint8_t kFloatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                    0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A header of the system's writer for channels of that many bits, then frames
// of a sine as floats (bits 32 or 64) or zeros.
std::vector<uint8_t> extensible(uint16_t channels, uint16_t bits, uint32_t frames, bool floats,
                                void (*change)(WavHeader&) = nullptr) {
    const std::vector<WavChannelInfo> info(channels, WavChannelInfo(2000.0, 100.0, k2200::kG));
    const uint32_t bytes = bits / 8u;
    WavHeader h;
    h.Init(8192, frames * channels * bytes, info, WavSampleCodec(1));
    h.bitsPerSample = bits;
    h.validBitsPerSample = bits;
    h.blockAlign = uint16_t(channels * bytes);
    h.avgBytesPerSec = 8192u * h.blockAlign;
    if (floats) std::copy(std::begin(kFloatGuid), std::end(kFloatGuid), h.subFormat.begin());
    if (change) change(h);
    std::vector<uint8_t> out;
    k2200::StreamMem mem;
    mem.OpenVector(&out);
    h.Write(mem);
    for (uint32_t i = 0; i < frames * channels; ++i) {
        const double x = floats ? 0.5 * std::sin(i * 0.01) : 0.0;
        uint8_t b[8] = {};
        if (bits == 64) plat::store_le(b, x);
        else if (floats) plat::store_le(b, float(x));
        out.insert(out.end(), b, b + bytes);
    }
    return out;
}

// Another tool's file: a 16-byte format chunk of tag 3, 32-bit floats.
std::vector<uint8_t> plain_float(uint32_t frames) {
    std::string v = "RIFF";
    plat::append_le(v, uint32_t(36 + 4 * frames));
    v += "WAVEfmt ";
    plat::append_le(v, uint32_t(16));
    plat::append_le(v, uint16_t(3));
    plat::append_le(v, uint16_t(1));
    plat::append_le(v, uint32_t(8192));
    plat::append_le(v, uint32_t(4 * 8192));
    plat::append_le(v, uint16_t(4));
    plat::append_le(v, uint16_t(32));
    v += "data";
    plat::append_le(v, uint32_t(4 * frames));
    for (uint32_t i = 0; i < frames; ++i) plat::append_le(v, float(i % 3 == 0 ? 1.5 : -0.25));
    return std::vector<uint8_t>(v.begin(), v.end());
}

} // namespace

K2200_SEEDS(wav_recording) {
    // One whole block of 8192 frames, so the conversion runs.
    seeds.Add("ext_float32_info", extensible(1, 32, 8192, true));
    seeds.Add("ext_float64_stereo", extensible(2, 64, 64, true));
    seeds.Add("plain_float32", plain_float(64));
    seeds.Add("ext_pcm24_valid20", extensible(1, 24, 16, false, [](WavHeader& h) { h.validBitsPerSample = 20; }));
    seeds.Add("ext_unknown_guid", extensible(1, 16, 16, false, [](WavHeader& h) { h.subFormat[0] = 0x55; }));
    seeds.Add("ext_float_bad_align", extensible(2, 32, 16, true, [](WavHeader& h) { h.blockAlign = 4; }));
}
