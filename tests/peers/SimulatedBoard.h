#pragma once
// A measurement board behind the fake USB-serial driver. It speaks the
// board's 62-byte commands and answers and streams frames (16-byte head:
// "QR7", frame number, ICP fault bits, four big-endian DC words, XOR byte;
// data area of groups of 8 sub-samples of 3-byte little-endian codes per
// enabled channel in channel-map order and one tacho byte, bit j for sub-sample
// j), all from its own code. After the start command it sends one head, then
// frames of data area and head with a running frame number, until the stop
// command. Faults can be injected.
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usbserial/FakeUsbSerial.h"

namespace testpeers {

class SimulatedBoard : public plat::FakeUsbDevice {
public:
    // What the next setup answers do instead of a good answer.
    enum class SetupFault { None, WrongChecksum, RetryAnswer, WrongCode, Silence };

    SimulatedBoard(std::string description, std::string serial);

    // ---- the board's own values ----
    std::array<float, 6> calibration = {1.0f, 1.25f, 0.75f, 1.5f, 3.0f, 4.0f};
    // Reported in the setup answer and used for the frames (a map that is
    // not a permutation is reported, the frames then use 0, 1, 2, 3).
    std::array<int32_t, 4> channelMap = {0, 1, 2, 3};
    int32_t groupsPerFrame = 16;
    std::string flashCode;
    std::array<uint8_t, 528> flash{};
    // Service answer values.
    int32_t periodCount = 0;
    uint16_t battery = 0;
    uint16_t temperatureIn = 0;
    uint16_t temperatureOut = 0;

    // ---- the simulated signals ----
    // The 24-bit code of channel ch at sample k since the start.
    static int32_t SampleCode(int32_t ch, uint64_t k);
    // The tacho input at sample k.
    static bool TachoBit(uint64_t k);
    // The DC word of input i in frame f.
    static uint16_t DcWord(int32_t i, uint32_t f);

    // ---- faults ----
    void InjectSetupFault(SetupFault fault, int times = 1);
    // While streaming, a read that would pass byte count n of the stream
    // (counted after the first head) returns 0 bytes instead.
    void InjectZeroReadAt(uint64_t n);
    // Reads return nothing at all.
    void SetSilent(bool silent);
    // The next flash read answers with the byte at offset changed (the
    // stored flash stays as it is).
    void InjectFlashReadFault(size_t offset);

    // ---- what the board saw ----
    std::vector<std::array<uint8_t, 62>> Commands() const;
    std::vector<uint8_t> CommandCodes() const;
    bool Streaming() const;
    uint8_t IcpPowerBits() const;
    uint64_t StreamedBytes() const;

    // FakeUsbDevice
    std::string Description() const override { return description_; }
    std::string Serial() const override { return serial_; }
    plat::UsbStatus OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) override;
    plat::UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override;

private:
    static uint8_t Checksum(const uint8_t* bytes, size_t n);
    void HandleCommand(const std::array<uint8_t, 62>& command);
    void AnswerSetup(const std::array<uint8_t, 62>& command);
    void QueueAck(uint8_t command);
    void QueueHead();
    void QueueFrame();
    std::array<int32_t, 4> FrameMap() const;

    const std::string description_;
    const std::string serial_;
    mutable std::mutex lock_;
    std::vector<uint8_t> pending_;  // command bytes not yet complete
    size_t flashBytesDue_ = 0;
    size_t flashReadFault_ = SIZE_MAX;
    std::deque<uint8_t> out_;
    std::vector<std::array<uint8_t, 62>> commands_;
    std::deque<SetupFault> setupFaults_;
    bool silent_ = false;
    bool streaming_ = false;
    bool service_ = false;
    uint64_t zeroReadAt_ = UINT64_MAX;
    uint64_t streamed_ = 0;       // bytes handed out after the first head
    uint64_t sampleIndex_ = 0;
    uint32_t frameNumber_ = 0;
    uint8_t enabledBits_ = 0x80;  // channel bits of the last setup
    uint8_t icpPower_ = 0;        // ICP power bits now on (bit 3 = channel 1)
};

} // namespace testpeers
