#pragma once
// Continuous saving: counts what the data buffers append to the current
// segment's data files, watches the segment limits (bytes, records, time) and
// raises a segment-switch request. While a request stands the measurement
// threads pause after each processed block; the analyser screen's timer opens
// the next segment and calls Resume. One global record, guarded by its mutex;
// the switch request is an atomic flag that the waiting threads read without
// the lock.
//
// Requests are counted and raised only while continuous saving is enabled, and
// Configure(false, ...) clears a pending one: nobody clears a request of a
// disabled setup, and the measurement threads would wait for it forever.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/Time.h"

namespace k2200 {

class ContSavingLimits {
public:
    static constexpr int32_t kDefaultRecordLimit = 3225806;

    // Everything the record holds, copied under the lock.
    struct State {
        bool enabled = false;
        uint64_t byteLimit = 0;
        uint64_t timeLimit = 0;  // 100-ns ticks
        bool timeLimitActive = false;
        bool alignToClock = false;
        bool sourceFlag = false;
        int32_t recordCount = 0;
        int32_t recordLimit = kDefaultRecordLimit;
        bool writeError = false;
        bool writeFailed = false;
        bool switchRequested = false;
        bool firstStart = false;
        uint64_t bytesWritten = 0;
        plat::FileTime deadline = 0;
        plat::FileTime lastTime = 0;
        plat::FileTime segmentStart = 0;
    };

    ContSavingLimits() = default;
    ContSavingLimits(const ContSavingLimits&) = delete;
    ContSavingLimits& operator=(const ContSavingLimits&) = delete;

    // Stores the limits and starts over: no request, no write error, nothing
    // counted; the next Start begins the first segment when enabled.
    void Configure(bool enabled, uint64_t byteLimit, uint64_t timeLimit, bool alignToClock);
    void SetSourceFlag(bool flag);
    void SetRecordLimit(int32_t limit);
    // Measurement start. The first start after Configure sets the first
    // deadline (aligned to the minute, hour or day when asked) and requests the
    // first segment. Nothing when not enabled.
    void Start(plat::FileTime now);
    // The time of the block being processed: raises a request at the deadline.
    // Whole missed periods are skipped, so segments stay on the deadline grid.
    void CheckTime(plat::FileTime now);
    // Counts one appended record of n bytes and raises a request at the byte or
    // the record limit. Not counted while a request stands.
    void AddWrittenBytes(uint64_t n);
    // The next segment has started.
    void Resume();
    // The error that stops the measurement (a refused start sets only this).
    void SetWriteError(bool error);
    // A reading or a file of the run could not be written: the measurement
    // stops as for SetWriteError(true), and the screen says why.
    void SetWriteFailed();

    // Read without the lock.
    bool IsEnabled() const { return enabled_.load(); }
    bool IsSwitchRequested() const { return switchRequested_.load(); }

    State GetState() const;
    plat::FileTime GetSegmentStart() const;
    bool GetSourceFlag() const;
    bool HasWriteError() const;
    bool HasFailedWrite() const;

private:
    void RequestSwitch(plat::FileTime segmentStart);  // under the lock

    mutable std::mutex lock_;
    std::atomic<bool> enabled_{false};
    uint64_t byteLimit_ = 0;
    uint64_t timeLimit_ = 0;
    bool timeLimitActive_ = false;
    bool alignToClock_ = false;
    bool sourceFlag_ = false;
    int32_t recordCount_ = 0;
    int32_t recordLimit_ = kDefaultRecordLimit;
    bool writeError_ = false;
    bool writeFailed_ = false;
    std::atomic<bool> switchRequested_{false};
    bool firstStart_ = false;
    uint64_t bytesWritten_ = 0;
    plat::FileTime deadline_ = 0;
    plat::FileTime lastTime_ = 0;
    plat::FileTime segmentStart_ = 0;
};

// The program's one record.
ContSavingLimits& cont_saving_limits();

} // namespace k2200
