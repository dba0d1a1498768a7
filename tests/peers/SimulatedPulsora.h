#pragma once
// The Pulsora handheld device behind the fake USB-serial driver: it streams
// board frames (groups of 8 sub-samples of 3-byte codes per channel and a
// tacho byte, then the 16-byte head "QR7", frame number, zeros, XOR byte)
// from its own writer, starting anywhere inside a frame, and falls silent
// after a number of frames. It never reads what the host writes.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usbserial/FakeUsbSerial.h"

namespace testpeers {

class SimulatedPulsora : public plat::FakeUsbDevice {
public:
    // channels enabled AC channels, groups per frame; the stream starts at
    // byte startOffset of frame 0 and ends after `frames` whole frames.
    SimulatedPulsora(uint32_t channels, uint32_t groups, uint64_t startOffset, uint64_t frames);

    // The head of this frame gets a wrong XOR byte.
    int64_t badChecksumFrame = -1;

    static int32_t Code(uint32_t channel, uint64_t sample);
    static bool Tacho(uint64_t sample);
    size_t FrameBytes() const { return (size_t{channels_} * 24 + 1) * groups_ + 16; }
    std::vector<uint8_t> Frame(uint64_t f) const;

    std::string Description() const override { return "ZZ"; }
    std::string Serial() const override { return "PUL0001"; }
    plat::UsbStatus OnWrite(const uint8_t*, uint32_t n, uint32_t& accepted) override {
        accepted = n;
        return plat::kUsbOk;
    }
    plat::UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override;

private:
    uint32_t channels_;
    uint32_t groups_;
    uint64_t end_;
    std::mutex lock_;
    uint64_t pos_;
    uint64_t cachedFrame_ = UINT64_MAX;
    std::vector<uint8_t> cache_;
};

} // namespace testpeers
