#pragma once
// The Pulsora handheld device (source type 8): a receive-only USB-serial link
// that streams board frames unasked. The source synchronises on the first
// frame head and then moves the raw stream into the ring in fixed chunks; the
// device's data-processing thread cuts and checks the frames.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/sources/SignalSource.h"

namespace plat {
class UsbSerialPort;
}

class SignalSourcePulsora final : public SignalSource {
public:
    static constexpr const char* kDescription = "ZZ";
    static constexpr uint32_t kReadTimeoutMs = 1000;
    // The device error of a stream that stops or fails.
    static constexpr int32_t kErrorReading = 14;

    SignalSourcePulsora();
    ~SignalSourcePulsora() override;

    bool IsDevice() const override { return true; }
    bool IsBoard() const override { return false; }
    bool IsOffline() const override { return false; }
    bool NeedsCodecSettling() const override { return false; }
    std::string GetName() const override { return "PULSORA"; }
    std::string GetId() const override { return "PULSORA"; }
    bool IsDeviceChannel(uint32_t) const override { return false; }
    bool IsAcChannelAvailable(uint32_t channel) const override;
    bool IsDcChannelAvailable(uint32_t) const override { return true; }
    bool IsTachoAvailable(uint32_t) const override { return true; }
    uint32_t GetQueuedBytes() const override { return queuedBytes; }

    bool Init(SourceSlot* sourceSlot) override;
    bool Connect() override;
    bool ConnectBySerial(const std::string& serial);
    bool ConnectByDescription(const std::string& description);
    bool Close() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    // Throws SignalSourceError 4 for a rate the device does not stream.
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }

    uint32_t LastLinkStatus() const { return lastStatus_; }

protected:
    void ReadingLoop() override;
    bool ReadBlock(uint8_t*, uint32_t) override { return true; }
    bool OnReadingStart() override;
    void OnReadingStop() override;
    bool OnInputBufferFull() override;

private:
    bool OpenAndConfigure(const std::string& key, uint32_t by);
    void Disconnect();
    void ReadFailure(const std::string& line);

    std::unique_ptr<plat::UsbSerialPort> port_;
    uint32_t lastStatus_ = 0;
};
