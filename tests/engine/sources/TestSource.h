#pragma once
// A signal source kind for the tests of the base: it numbers its blocks, ends
// after a set count (finished or with a read error), can hold each block until
// the test lets it go, and records what the base asked of it. FakeClock
// records the waits' bounds and waits only briefly, so no test sleeps for them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/sources/SignalSource.h"
#include "tests/support/Eventually.h"

namespace enginetest {

class FakeClock : public SourceClock {
public:
    uint32_t TickCount() override { return ticks; }
    void Sleep(uint32_t ms) override {
        Note(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    plat::WaitResult Wait(plat::Event& event, uint32_t ms) override {
        Note(ms);
        if (onWait) onWait(event);
        return event.Wait(ms < 10 ? ms : 10);
    }
    std::vector<uint32_t> Bounds() {
        std::lock_guard guard(lock);
        return bounds;
    }
    bool Waited(uint32_t ms) {
        for (uint32_t b : Bounds())
            if (b == ms) return true;
        return false;
    }

    std::atomic<uint32_t> ticks{0};
    // Called at every wait, before it waits (set before the source starts).
    std::function<void(plat::Event&)> onWait;

private:
    void Note(uint32_t ms) {
        std::lock_guard guard(lock);
        bounds.push_back(ms);
    }
    std::mutex lock;
    std::vector<uint32_t> bounds;
};

class TestSource : public SignalSource {
public:
    enum class End { Finished, ReadError, Silent };

    explicit TestSource(const std::string& sourceName = "test") { name = sourceName; }
    ~TestSource() override { StopReading(); }

    bool Connect() override { return true; }
    bool Close() override {
        StopReading();
        return true;
    }
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override {
        recordSettings = record;
        return CheckRecordSettings(record);
    }
    bool Setup() override { return true; }
    bool StartTransfer(uint32_t) override {
        AllocBlocks(blockBytes, ringBytes, rtMinBytes, rtMaxBytes);
        return StartReading();
    }
    bool StopTransfer() override {
        StopReading();
        return true;
    }
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }
    uint32_t GetQueuedBytes() const override { return queuedBytes; }

    bool IsAcChannelAvailable(uint32_t c) const override { return c != noAc; }
    bool IsDcChannelAvailable(uint32_t c) const override { return c != noDc; }
    bool IsTachoAvailable(uint32_t) const override { return tachoOk; }
    bool IsSampleRateSupported(int32_t rate) const override { return rate != badRate; }

    // Lets the reader produce blocks up to this count (when gated).
    void Allow(uint32_t count) {
        {
            std::lock_guard guard(gateLock);
            allowed = count;
        }
        gate.notify_all();
    }
    // Waits until the reading thread has ended (false only at the suite's bound).
    bool WaitThreadEnd() {
        return testsupport::Eventually([this] { return !threadAlive; });
    }
    bool WaitFilled(int32_t count) {
        return testsupport::Eventually([this, count] { return GetFilled() >= count; });
    }
    static uint32_t Number(const uint8_t* block) {
        uint32_t n;
        std::memcpy(&n, block, 4);
        return n;
    }

    using SignalSource::dataReady;
    using SignalSource::spaceFree;
    using SignalSource::blocks;

    uint32_t blockBytes = 16;
    uint32_t ringBytes = 15 * 16;
    uint32_t rtMinBytes = 0;
    uint32_t rtMaxBytes = 0;
    uint32_t limit = 0xFFFFFFFFu;
    End end = End::Finished;
    bool gated = false;
    bool startOk = true;
    bool waitWhenFull = true;
    uint32_t noAc = 99, noDc = 99;
    bool tachoOk = true;
    int32_t badRate = -1;

    std::atomic<uint32_t> produced{0};
    std::atomic<int> fullCalls{0};
    std::atomic<int> stopCalls{0};

protected:
    bool ReadBlock(uint8_t* block, uint32_t length) override {
        const uint32_t n = produced;
        if (gated) {
            std::unique_lock lock(gateLock);
            while (allowed <= n && running) gate.wait_for(lock, std::chrono::milliseconds(2));
            if (!running) return false;
        }
        if (n >= limit) {
            if (end == End::Finished) finished = true;
            if (end == End::ReadError) readError = true;
            return false;
        }
        std::memset(block, static_cast<int>(n & 0xFF), length);
        if (length >= 4) std::memcpy(block, &n, 4);
        produced = n + 1;
        return true;
    }
    bool OnReadingStart() override { return startOk; }
    void OnReadingStop() override { ++stopCalls; }
    bool OnInputBufferFull() override {
        ++fullCalls;
        return waitWhenFull;
    }

private:
    std::mutex gateLock;
    std::condition_variable gate;
    uint32_t allowed = 0;
};

} // namespace enginetest
