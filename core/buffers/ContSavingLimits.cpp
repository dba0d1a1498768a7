/*
 * Decides when continuous saving must move on to a new segment, by time, bytes written or number
 * of records. Configure resets the state, the first Start sets the deadline and requests the first
 * switch, and CheckTime and AddWrittenBytes request later ones. While a request is pending, both
 * hold back further ones until Resume clears it. A mutex guards the shared state, so calls may
 * come from different threads.
 */
#include "core/buffers/ContSavingLimits.h"

#include <limits>

namespace k2200 {

namespace {

// Counted in FILETIME ticks of 100 ns: 600,000,000 of them make 60 seconds.
constexpr uint64_t kMinute = 600'000'000ull;
constexpr uint64_t kHour = 36'000'000'000ull;
constexpr uint64_t kDay = 864'000'000'000ull;

// time + ticks, held to the FILETIME range (a limit of centuries must not wrap
// the deadline into the past).
plat::FileTime add_ticks(plat::FileTime time, uint64_t ticks) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Modulo 2^64 this is kMax - time, which fits 64 unsigned bits for any time.
    const uint64_t headroom = static_cast<uint64_t>(kMax) - static_cast<uint64_t>(time);
    // Compared before adding, so the sum cannot overflow: 10 ticks added 5 short of the maximum
    // give the maximum.
    if (ticks > headroom) return kMax;
    return static_cast<plat::FileTime>(static_cast<uint64_t>(time) + ticks);
}

// The time rounded down to a whole multiple of the step.
plat::FileTime floor_to(plat::FileTime time, uint64_t step) {
    const auto s = static_cast<int64_t>(step);
    int64_t r = time % s;
    // The remainder takes the sign of the time, so a negative one is lifted to round down and not
    // towards zero: -1 with step 10 gives -10.
    if (r < 0) r += s;
    return time - r;
}

} // namespace

ContSavingLimits& cont_saving_limits() {
    static ContSavingLimits limits;
    return limits;
}

// Restarts the whole state except the record limit and makes the next Start count as the first. A
// time limit of 0 turns the time check off, but a byte limit of 0 does not turn off the byte
// check: the first record reaches it.
void ContSavingLimits::Configure(bool enabled, uint64_t byteLimit, uint64_t timeLimit, bool alignToClock) {
    std::lock_guard<std::mutex> guard(lock_);
    enabled_ = enabled;
    byteLimit_ = byteLimit;
    timeLimit_ = timeLimit;
    alignToClock_ = alignToClock;
    timeLimitActive_ = timeLimit > 0;
    sourceFlag_ = false;
    writeError_ = false;
    writeFailed_ = false;
    switchRequested_ = false;
    firstStart_ = enabled;
    bytesWritten_ = 0;
    recordCount_ = 0;
    deadline_ = 0;
    lastTime_ = 0;
    segmentStart_ = 0;
}

void ContSavingLimits::SetSourceFlag(bool flag) {
    std::lock_guard<std::mutex> guard(lock_);
    sourceFlag_ = flag;
}

// no program calls this: the record limit keeps its default in the program; tests lower it
void ContSavingLimits::SetRecordLimit(int32_t limit) {
    std::lock_guard<std::mutex> guard(lock_);
    recordLimit_ = limit;
}

// Call with lock_ held. It must not lock by itself, because std::mutex is not recursive.
void ContSavingLimits::RequestSwitch(plat::FileTime segmentStart) {
    switchRequested_ = true;
    segmentStart_ = segmentStart;
    bytesWritten_ = 0;
    recordCount_ = 0;
}

void ContSavingLimits::Start(plat::FileTime now) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_) return;
    lastTime_ = now;
    if (!firstStart_) return;
    firstStart_ = false;
    if (timeLimitActive_) {
        plat::FileTime t = now;
        // A limit below an hour rounds to the minute, below a day to the hour, otherwise to the
        // day. With 15 minutes, a start at 10:07:30 counts from 10:07:00 and ends at 10:22:00, so
        // the first segment can be shorter than the limit.
        if (alignToClock_) t = floor_to(now, timeLimit_ < kHour ? kMinute : timeLimit_ < kDay ? kHour : kDay);
        deadline_ = add_ticks(t, timeLimit_);
    }
    RequestSwitch(now);
}

void ContSavingLimits::CheckTime(plat::FileTime now) {
    std::lock_guard<std::mutex> guard(lock_);
    // Updated even when the check ends early, because AddWrittenBytes takes its segment start from
    // here.
    lastTime_ = now;
    // An inactive time limit must return here, as the division below would otherwise be by zero.
    if (!enabled_ || switchRequested_ || !timeLimitActive_ || now < deadline_) return;
    const uint64_t late = static_cast<uint64_t>(now) - static_cast<uint64_t>(deadline_);
    // Whole missed periods are skipped with a single switch, keeping the deadlines on their grid.
    // Deadline 100, limit 60 and time 250 give late 150, skipped 120, start 220 and next deadline
    // 280.
    const uint64_t skipped = late / timeLimit_ * timeLimit_;
    const plat::FileTime start = add_ticks(deadline_, skipped);
    deadline_ = add_ticks(start, timeLimit_);
    RequestSwitch(start);
}

void ContSavingLimits::AddWrittenBytes(uint64_t n) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_ || switchRequested_) return;
    // Saturates, since a wrapped sum would fall back below the limit.
    bytesWritten_ = n > std::numeric_limits<uint64_t>::max() - bytesWritten_ ? std::numeric_limits<uint64_t>::max()
                                                                             : bytesWritten_ + n;
    if (recordCount_ < std::numeric_limits<int32_t>::max()) ++recordCount_;
    // The deadline is left alone, so a switch by size does not shift the time grid.
    if (bytesWritten_ >= byteLimit_ || recordCount_ >= recordLimit_) RequestSwitch(lastTime_);
}

void ContSavingLimits::Resume() {
    std::lock_guard<std::mutex> guard(lock_);
    switchRequested_ = false;
    bytesWritten_ = 0;
    recordCount_ = 0;
}

void ContSavingLimits::SetWriteError(bool error) {
    std::lock_guard<std::mutex> guard(lock_);
    writeError_ = error;
    // Clearing the error clears the failure too, so writeFailed_ is never set without writeError_.
    if (!error) writeFailed_ = false;
}

void ContSavingLimits::SetWriteFailed() {
    std::lock_guard<std::mutex> guard(lock_);
    writeError_ = true;
    writeFailed_ = true;
}

// Copies the fields under one lock, so they belong to the same moment; separate getter calls could
// straddle a change.
ContSavingLimits::State ContSavingLimits::GetState() const {
    std::lock_guard<std::mutex> guard(lock_);
    State s;
    s.enabled = enabled_;
    s.byteLimit = byteLimit_;
    s.timeLimit = timeLimit_;
    s.timeLimitActive = timeLimitActive_;
    s.alignToClock = alignToClock_;
    s.sourceFlag = sourceFlag_;
    s.recordCount = recordCount_;
    s.recordLimit = recordLimit_;
    s.writeError = writeError_;
    s.writeFailed = writeFailed_;
    s.switchRequested = switchRequested_;
    s.firstStart = firstStart_;
    s.bytesWritten = bytesWritten_;
    s.deadline = deadline_;
    s.lastTime = lastTime_;
    s.segmentStart = segmentStart_;
    return s;
}

plat::FileTime ContSavingLimits::GetSegmentStart() const {
    std::lock_guard<std::mutex> guard(lock_);
    return segmentStart_;
}

bool ContSavingLimits::GetSourceFlag() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sourceFlag_;
}

bool ContSavingLimits::HasWriteError() const {
    std::lock_guard<std::mutex> guard(lock_);
    return writeError_;
}

bool ContSavingLimits::HasFailedWrite() const {
    std::lock_guard<std::mutex> guard(lock_);
    return writeFailed_;
}

} // namespace k2200
