#pragma once
// A signal source for the device and module tests: it hands out board frames
// that it encodes itself (tests/engine/sources/FrameWriter.h: "QR7", the
// sequence byte, the XOR byte at 15), one frame per block, decoded by the
// real decoder. Prepared frames go first; then, when `endless` frames are
// asked for, frames are made on the fly with a ramp of codes on channel 0.
// Faults on demand: a wrong sign, a wrong checksum or a sequence jump at a
// chosen frame, silence (each fetch waits 100 ms until the transfer stops),
// a connection that fails a number of times, the ICP supply just switched on.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/sources/SignalSource.h"
#include "settings/instrument/InstrumentStatus.h"
#include "tests/engine/sources/FrameWriter.h"

namespace enginetest {

class FeedSource : public SignalSource {
public:
    static constexpr int kGroups = 16;
    // Samples of one frame (eight per group).
    static constexpr int kSamples = kGroups * 8;

    enum class Fault { None, Sign, Checksum, Jump };

    explicit FeedSource(bool board = false) : board_(board) {
        name = "feed";
        settings.blockLength = kGroups;
        settings.settings.fs = 65536;
        settings.settings.acEnabled = {true, false, false, false};
    }

    // A prepared frame with that sequence number (codes 0).
    void Add(uint8_t number) {
        std::lock_guard lock(mutex_);
        frames_.push_back(Make(number, {}));
        nextNumber_ = static_cast<uint8_t>(number + 1);
    }
    void Damage(size_t at, uint8_t x) {
        std::lock_guard lock(mutex_);
        frames_.back()[at] ^= x;
    }
    // After the prepared frames: `count` frames made on the fly, code
    // (frame x kSamples + i) on channel 0; a fault at frame `faultAt`.
    void Endless(uint64_t count, Fault fault = Fault::None, uint64_t faultAt = 0) {
        std::lock_guard lock(mutex_);
        endless_ = count;
        fault_ = fault;
        faultAt_ = faultAt;
    }
    uint64_t Delivered() const { return delivered_.load(); }
    void SetRate(int32_t fs) { settings.settings.fs = fs; }
    // Channel 0's sensor is supplied (ICP); from frame `from` on the heads
    // report its ICP fault.
    void IcpFaultFrom(uint64_t from) {
        settings.sensors[0].icp = true;
        icpFaultFrom_ = from;
    }

    std::string GetName() const override { return "Board 1"; }
    bool IsOffline() const override { return offline; }
    bool HasDcChannels() const override { return board_; }
    bool NeedsCodecSettling() const override { return codec; }
    bool IsSampleRateSupported(int32_t rate) const override { return rates.empty() || rates.count(rate) != 0; }
    bool IsAcChannelAvailable(uint32_t channel) const override { return missingChannels.count(channel) == 0; }
    bool Connect() override {
        ++connects;
        if (connectFailures.load() > 0) {
            --connectFailures;
            return false;
        }
        return true;
    }
    bool Close() override { return true; }
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override {
        prepared = record;
        return prepareOk;
    }
    bool Setup() override {
        if (icpOn) icpSettling = 1;
        return true;
    }
    bool StartTransfer(uint32_t) override {
        stopped_ = false;
        ++transfers;
        return true;
    }
    bool StopTransfer() override {
        stopped_ = true;
        return true;
    }
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override {
        for (;;) {
            // Read before the frames: frames added before the silence ends
            // are handed out, never taken for the end.
            const bool quiet = silent;
            {
                std::lock_guard lock(mutex_);
                if (!stopped_ || drain) {
                    if (!frames_.empty()) {
                        current_ = std::move(frames_.front());
                        frames_.pop_front();
                        return HandOver(data, length);
                    }
                    if (made_ < endless_) {
                        current_ = MakeNext();
                        return HandOver(data, length);
                    }
                }
            }
            if (!quiet || stopped_) {
                // A file source at its end says so, as the ring hand-over does.
                if (offline && !stopped_ && GetStatus()) GetStatus()->SetEndOfData(true);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool ReadBlock(uint8_t*, uint32_t) override { return false; }
    bool OnReadingStart() override { return true; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return false; }

    std::atomic<bool> silent{false};
    std::atomic<bool> drain{false};
    std::atomic<int> connectFailures{0};
    std::atomic<int> connects{0};
    std::atomic<int> transfers{0};
    bool offline = false;
    bool icpOn = false;
    bool codec = false;
    bool prepareOk = true;
    std::set<int32_t> rates;
    std::set<uint32_t> missingChannels;
    k2200::SignalSourceSettings prepared;

private:
    bool HandOver(uint8_t*& data, uint32_t& length) {
        data = current_.data();
        length = static_cast<uint32_t>(current_.size());
        ++delivered_;
        return true;
    }
    std::vector<uint8_t> Make(uint8_t number, const std::vector<int32_t>& codes, uint8_t icp = 0) {
        return make_frame(kGroups, {0, 1, 2, 3}, {true, false, false, false}, {codes, {}, {}, {}}, {},
                          make_head(number, icp, {0, 0, 0, 0}));
    }
    std::vector<uint8_t> MakeNext() {
        const uint64_t index = made_++;
        std::vector<int32_t> codes(kSamples);
        for (int i = 0; i < kSamples; ++i) codes[static_cast<size_t>(i)] = static_cast<int32_t>((index * kSamples + i) % 100000);
        uint8_t number = nextNumber_++;
        if (fault_ == Fault::Jump && index == faultAt_) number = static_cast<uint8_t>(number + 1);
        std::vector<uint8_t> frame = Make(number, codes, index >= icpFaultFrom_ ? 0x80 : 0);
        const size_t head = frame.size() - 16;
        if (fault_ == Fault::Sign && index == faultAt_) frame[head] = 'X';
        if (fault_ == Fault::Checksum && index == faultAt_) frame[head + 15] ^= 0x5a;
        return frame;
    }

    bool board_;
    std::atomic<bool> stopped_{false};
    std::atomic<uint64_t> delivered_{0};
    std::mutex mutex_;
    std::deque<std::vector<uint8_t>> frames_;
    std::vector<uint8_t> current_;
    uint64_t endless_ = 0;
    uint64_t made_ = 0;
    uint8_t nextNumber_ = 0;
    Fault fault_ = Fault::None;
    uint64_t faultAt_ = 0;
    uint64_t icpFaultFrom_ = UINT64_MAX;
};

} // namespace enginetest
