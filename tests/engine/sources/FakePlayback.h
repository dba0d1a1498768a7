/*
 * Lets a test run a playback source without any file and spoil the setup, the sizes or the results
 * first. The base template holds what both playable kinds share: ReadBlock moves position forward
 * until blocks is reached, and Rewind puts it back to 0. The two derived classes add their own
 * start, which also sets position, and their own times. The call log takes a lock, but the plain
 * fields do not, so set them before a transfer starts.
 */
#pragma once
// A recording and a WAV recording that play blocks held in memory: block i is
// filled with the byte i + 1. They keep a log of the calls the sources make.
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "settings/instrument/PlayedRecording.h"

namespace enginetest {

// Only the first AC and DC channel and the tacho are on, with 16 groups to a block, which keeps
// the blocks small.
inline k2200::SignalSourceSetup SmallSetup(int32_t fs) {
    k2200::SignalSourceSetup s;
    s.settings.fs = fs;
    s.settings.acEnabled = {true, false, false, false};
    s.settings.dcEnabled = {true, false, false, false};
    s.settings.tachoEnabled = true;
    s.blockLength = 16;
    return s;
}

// The calls made so far. The sources make them on their reading threads while
// a test looks, so every access holds the lock.
class CallLog {
public:
    void Add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::string Last() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty string means that no call has been logged yet.
        return calls_.empty() ? std::string() : calls_.back();
    }
    std::vector<std::string> All() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy, so the caller can search or change it while a reading thread goes on
        // adding.
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

template <class Base>
class FakePlaybackBase : public Base {
public:
    std::string GetName() const override { return name; }
    k2200::Sensor* GetAcChannel(unsigned n) override { return n < 4 ? &sensors[n] : nullptr; }
    k2200::ChannelSettings* GetDcChannel(unsigned n) override { return n < 4 ? &channels[n] : nullptr; }
    k2200::TachoSettings* GetTacho(unsigned n) override { return n < 1 ? &tacho : nullptr; }
    // The range test comes first, so a number of 4 or more answers false and never indexes the
    // array.
    bool IsAcChannelEnabled(unsigned n) const override { return n < 4 && setup.settings.acEnabled[n]; }
    bool IsDcChannelEnabled(unsigned n) const override { return n < 4 && setup.settings.dcEnabled[n]; }
    uint32_t GetSourceIndex() const override { return 0; }

    bool GetSetup(k2200::SignalSourceSetup& out) const override {
        out = setup;
        return true;
    }
    bool ReadBlock(uint8_t* buffer, uint32_t length) override {
        // Counts refused reads as well, so a test that finds 0 knows that no read was even tried.
        reads++;
        // The length must match the setup's block size exactly; a wrong length fails just as the
        // end of the data does.
        if (failReads || position >= blocks || length != setup.GetBlockSize())
            return false;
        std::memset(buffer, static_cast<int>(position + 1), length);
        ++position;
        return true;
    }
    bool Rewind() override {
        calls.Add("rewind");
        // The position goes back even when rewindResult is false, so further blocks could be read;
        // a source has to stop because of the result.
        position = 0;
        return rewindResult;
    }

    std::string name = "played";
    k2200::SignalSourceSetup setup = SmallSetup(65536);
    std::array<k2200::Sensor, 4> sensors{};
    std::array<k2200::ChannelSettings, 4> channels{};
    k2200::TachoSettings tacho;
    uint32_t blocks = 3;
    uint32_t position = 0;
    bool failReads = false;
    bool rewindResult = true;
    int reads = 0;
    CallLog calls;
};

class FakePlaybackRecording : public FakePlaybackBase<Recording> {
public:
    bool Open(const std::string&, const std::string&, bool) override { return true; }
    uint64_t GetBlockCount() const override { return blocks; }
    bool IsAtStart() const override { return position == 0; }
    bool IsFinished() const override { return position >= blocks; }
    void SetReplayMode(int32_t) override {}
    void StopPlayback() override { calls.Add("stop"); }
    bool HasNames(const std::string&, const std::string&) const override { return false; }

    // Only 0 selects the computed size. Other values, negative ones included, are reported as they
    // stand, so a test can present an unusable size.
    int64_t GetStoredBlockSize() const override { return storedBlockSize ? storedBlockSize : setup.GetBlockSize(); }
    int64_t GetDataSize() const override { return dataSize ? dataSize : setup.GetBlockSize() * blocks; }
    bool IsHeadFirst() const override { return headFirst; }
    bool StartPlayback(uint32_t skip) override {
        calls.Add("start " + std::to_string(skip));
        // The skip counts back from the stored position: stored 2 and skip 1 start at block 1,
        // whose bytes are 2. A larger skip starts at 0, as the unsigned difference would wrap.
        position = skip > storedPosition ? 0 : storedPosition - skip;
        return startResult;
    }
    void OnBlockConsumed() override { ++consumed; }
    // Each block read moves the time on by 1000 units.
    k2200::FileTime GetPlaybackTime() const override { return startTime + position * 1000; }
    int32_t GetTimeZoneBias() const override { return -60; }

    int64_t storedBlockSize = 0;  // 0: the formula's
    int64_t dataSize = 0;         // 0: all blocks
    bool headFirst = false;
    uint32_t storedPosition = 0;
    bool startResult = true;
    int consumed = 0;
    k2200::FileTime startTime = 130000000000000000;
};

class FakePlaybackWav : public FakePlaybackBase<RecordWav> {
public:
    k2200::FileTime GetTimeStamp() const override { return stamp; }
    int32_t GetTimeZoneBias() const override { return 120; }
    bool Start() override {
        calls.Add("start");
        // Takes no skip and ignores where the position stood before.
        position = 0;
        return startResult;
    }

    k2200::FileTime stamp = 131000000000000000;
    bool startResult = true;
};

} // namespace enginetest
