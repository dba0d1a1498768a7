#include "tests/peers/SimulatedPulsora.h"

#include <algorithm>

namespace testpeers {

SimulatedPulsora::SimulatedPulsora(uint32_t channels, uint32_t groups, uint64_t startOffset, uint64_t frames)
    : channels_(channels), groups_(groups), end_(frames * FrameBytes()), pos_(startOffset) {}

int32_t SimulatedPulsora::Code(uint32_t channel, uint64_t sample) {
    return static_cast<int32_t>((sample * 7919 + channel * 104729) % 4000000) - 2000000;
}

bool SimulatedPulsora::Tacho(uint64_t sample) { return sample % 32 < 4; }

std::vector<uint8_t> SimulatedPulsora::Frame(uint64_t f) const {
    std::vector<uint8_t> out;
    out.reserve(FrameBytes());
    uint64_t sample = f * groups_ * 8;
    for (uint32_t g = 0; g < groups_; ++g) {
        uint8_t tacho = 0;
        for (uint32_t j = 0; j < 8; ++j, ++sample) {
            for (uint32_t c = 0; c < channels_; ++c) {
                const uint32_t code = static_cast<uint32_t>(Code(c, sample));
                out.push_back(static_cast<uint8_t>(code));
                out.push_back(static_cast<uint8_t>(code >> 8));
                out.push_back(static_cast<uint8_t>(code >> 16));
            }
            if (Tacho(sample)) tacho |= static_cast<uint8_t>(1u << j);
        }
        out.push_back(tacho);
    }
    uint8_t head[16] = {'Q', 'R', '7', static_cast<uint8_t>(f)};
    uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= head[i];
    head[15] = static_cast<int64_t>(f) == badChecksumFrame ? static_cast<uint8_t>(x ^ 0x5A) : x;
    out.insert(out.end(), head, head + 16);
    return out;
}

plat::UsbStatus SimulatedPulsora::OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) {
    std::lock_guard<std::mutex> guard(lock_);
    got = 0;
    const size_t frameBytes = FrameBytes();
    while (got < n && pos_ < end_) {
        const uint64_t f = pos_ / frameBytes;
        if (f != cachedFrame_) {
            cache_ = Frame(f);
            cachedFrame_ = f;
        }
        const size_t at = pos_ % frameBytes;
        const size_t take = std::min<size_t>(n - got, frameBytes - at);
        std::copy(cache_.begin() + static_cast<std::ptrdiff_t>(at),
                  cache_.begin() + static_cast<std::ptrdiff_t>(at + take), buffer + got);
        got += static_cast<uint32_t>(take);
        pos_ += take;
    }
    return plat::kUsbOk;  // fewer bytes than asked: the read time-out passed
}

} // namespace testpeers
