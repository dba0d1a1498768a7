#pragma once
// What the sources that synthesise board frames share (generator, math and
// demo sources): the set-up of their settings, the sample and DC codes and the
// 16-byte frame head that closes each block.
#include <array>
#include <cmath>
#include <cstdint>

namespace k2200 {
struct SignalSourceSetup;
}
class SourceSlot;

namespace synthetic {

inline constexpr int32_t kGroups = 1024;
inline constexpr uint32_t kSubSamples = 8;
inline constexpr uint32_t kHeadBytes = 16;
// The four DC words of the math and demo sources: about 1000, 2000, 3000 and
// 4000 after the board's DC scale.
inline constexpr std::array<uint16_t, 4> kFixedDcCodes = {1359, 2719, 4079, 5438};

// The framing defaults, the sampling frequency raised to the first of 32768,
// 65536 and 196608 that is not smaller (above 196608 it stays), the slot's
// channel descriptions and tacho record (AC channel 1 enabled when none is),
// scale factors 1, channel map 0-3 and the current local time.
void SetupSettings(k2200::SignalSourceSetup& settings, SourceSlot& slot);

// The board code of an AC value: 0x7FFFFF above 12000, the code of -12000
// (0x90B217) below -12000, else trunc(v x 4194304 / 6900); NaN gives 0.
// Inline: the sources call it for every sample. Within +-12000 the quotient
// fits an int32, so the conversion truncates as trunc does.
inline int32_t AcCode(double v) {
    if (v > 12000.0)
        return 0x7FFFFF;
    if (v < -12000.0)
        return static_cast<int32_t>(0xFF90B217u);
    if (std::isnan(v))
        return 0;
    return static_cast<int32_t>(v * 4194304.0 / 6900.0);
}
// A code's three bytes, least significant first.
inline void PutCode(uint8_t* p, int32_t c) {
    p[0] = static_cast<uint8_t>(c);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c >> 16);
}
inline void PutAcCode(uint8_t* p, double v) { PutCode(p, AcCode(v)); }
// The low 16 bits of trunc(v x 32768 / 24100) in single precision; the
// intermediate integer saturates at the int32 range and NaN gives 0.
uint16_t DcCode(double v);

class FrameHead {
public:
    // All zero with the sign "QR7".
    void Reset();
    // DC channel n (0-3) as a big-endian word in bytes 7-14.
    void SetDc(unsigned n, uint16_t code);
    // Byte 15 := XOR of bytes 0-14.
    void Seal();
    // The frame counter (byte 3) runs on, wrapping after 255.
    void Advance() { ++bytes_[3]; }
    const uint8_t* Data() const { return bytes_.data(); }
    uint8_t Counter() const { return bytes_[3]; }

private:
    std::array<uint8_t, kHeadBytes> bytes_{};
};

} // namespace synthetic
