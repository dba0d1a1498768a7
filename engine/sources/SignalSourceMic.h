#pragma once
// The sound-card source (source type 5): up to four channels recorded at
// 65536 Hz with 24-bit samples through our capture interface, each recorded
// buffer repacked unchanged into one block of the board frame layout (tacho
// and DC zero). A read loop with a bounded wait replaces the base's loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sources/SignalSource.h"

namespace plat {
class AudioCapture;
}

class SignalSourceMic final : public SignalSource {
public:
    static constexpr int32_t kRate = 65536;
    // The device error of an input that stops delivering or fails.
    static constexpr int32_t kErrorReading = 14;
    // Buffer periods without data before the input counts as gone.
    static constexpr uint32_t kStallPeriods = 4;

    SignalSourceMic();
    ~SignalSourceMic() override;

    bool IsOffline() const override { return false; }
    bool IsHeadFirst() const override { return false; }
    std::string GetKind() const override { return "SOUND CARD"; }
    std::string GetName() const override { return "SOUND CARD"; }
    std::string GetId() const override { return "SOUND CARD"; }
    bool IsAcChannelAvailable(uint32_t) const override { return true; }
    bool IsDcChannelAvailable(uint32_t) const override { return false; }
    bool IsTachoAvailable(uint32_t) const override { return false; }
    bool IsSampleRateSupported(int32_t rate) const override;
    bool IsBlockLenSupported(uint32_t length) const override { return length == 65536; }
    uint32_t GetBlockLen() const override { return 65536; }
    uint32_t GetQueuedBytes() const override { return queuedBytes; }

    bool Connect() override { return true; }
    bool Close() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }

    // The wait for one buffer before the input counts as gone (default four
    // buffer periods).
    void SetStallTimeoutMs(uint32_t ms) { stallMs_ = ms; }
    uint32_t StallTimeoutMs() const;

protected:
    void ReadingLoop() override;
    bool ReadBlock(uint8_t*, uint32_t) override { return true; }
    bool OnReadingStart() override;
    void OnReadingStop() override {}
    bool OnInputBufferFull() override;

private:
    void Log(const std::string& text) const;
    void LogError(const char* operation, int code) const;
    void CloseInput();
    void ReadFailure();

    std::unique_ptr<plat::AudioCapture> capture_;
    std::vector<uint8_t> buffer_;
    uint32_t channels_ = 0;
    uint32_t stallMs_ = 0;  // 0: kStallPeriods buffer periods
};
