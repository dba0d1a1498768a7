#pragma once
// The bounded in-memory time history of the readings of one measurement run,
// kept by the buffers of single-value cells for their trend graphs: per
// reading its time, seconds since the run's time origin, speed and an optional
// mark; per series the values with a running minimum and maximum; and a
// scrolling time window. All histories of a run share one time origin, the
// trend time base, which the first data block of the run sets.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "platform/Time.h"

namespace k2200 {

class MeasHeader;

// The program's one time origin of trend histories, shared by all measuring
// threads: every access takes its lock.
class TrendTimeBase {
public:
    // The program's instance: not set, the local time at its creation.
    static TrendTimeBase& Instance();

    TrendTimeBase();
    // Clears the set flag (an engine run is initialised).
    void Reset();
    // Stores the time and sets the flag only while the flag is clear: the
    // first measuring module of a run wins.
    void SetOnce(plat::FileTime time);
    plat::FileTime Get() const;
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    bool set_ = false;
    plat::FileTime time_ = 0;
};

// Used by the thread that owns its buffer (under the buffer's lock); no lock
// of its own. Arrays are sized once by Init and never grow.
class TrendHistory {
public:
    // The histories of a run take their origin from base.
    explicit TrendHistory(TrendTimeBase& base = TrendTimeBase::Instance()) : base_(&base) {}

    // Frees the old arrays, sets the needs-time-base flag and sizes the arrays:
    // capacity becomes keep + 1 when not above keep. With 0 series nothing is
    // allocated and the history stays empty.
    void Init(uint32_t keep, uint32_t capacity, uint32_t series);
    // As Init, with the given time origin instead of the time base's.
    void InitWithOrigin(uint32_t keep, uint32_t capacity, uint32_t series, plat::FileTime origin);

    // Appends a reading with the header's time stamp and speed; a full history
    // first drops its oldest readings down to keep.
    void Add(const MeasHeader& header);
    // The value of a series for the reading added last.
    void SetValue(uint32_t series, double x);

    // The first valid value of the series, oldest first; DBL_MAX (or 0) when
    // there is none.
    double FirstValid(uint32_t series) const;
    double FirstValidOrZero(uint32_t series) const;
    // The running minimum and maximum; when there is no range yet, 0 and 0.7
    // and true.
    bool GetRange(uint32_t series, double& min, double& max) const;

    void EnableMarks();
    // Marks the newest reading whose time is exactly time (nothing without
    // marks or without such a reading).
    void Mark(plat::FileTime time);

    // Drops the n oldest readings; minimums and maximums are recomputed.
    void Trim(uint32_t n);
    // No readings; the arrays stay.
    void Clear() { count_ = 0; }

    // The visible window. span <= 0: the whole history (a single reading gets
    // a window of 1 ms). span > 0: the window of span ticks scrolls on by a
    // third of span (at least one tick) until it holds the newest reading;
    // endSeconds 0 means no window yet. Readings older than the window's start
    // are then dropped. Nothing happens with an empty history.
    void GetWindow(plat::FileTime& start, plat::FileTime& end, double& startSeconds, double& endSeconds,
                   int64_t span);

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t SeriesCount() const { return series_; }
    uint32_t LastIndex() const { return lastIndex_; }
    bool NeedsTimeBase() const { return needsTimeBase_; }
    plat::FileTime Origin() const { return origin_; }
    plat::FileTime TimeAt(uint32_t i) const { return times_[i]; }
    double SecondsAt(uint32_t i) const { return seconds_[i]; }
    double SpeedAt(uint32_t i) const { return speeds_[i]; }
    double ValueAt(uint32_t series, uint32_t i) const { return values_[series][i]; }
    bool HasMarks() const { return !marks_.empty(); }
    uint8_t MarkAt(uint32_t i) const { return marks_[i]; }
    // The arrays themselves (Capacity() elements each) for graphs and exports;
    // null while nothing is allocated.
    const plat::FileTime* Times() const { return times_.empty() ? nullptr : times_.data(); }
    double* SpeedData() { return speeds_.empty() ? nullptr : speeds_.data(); }
    double* SeriesData(uint32_t series) {
        return series < values_.size() && !values_[series].empty() ? values_[series].data() : nullptr;
    }
    double SpeedMin() const { return speedMin_; }
    double SpeedMax() const { return speedMax_; }

    std::string text;
    Unit unit;

private:
    double SecondsSinceOrigin(plat::FileTime t) const;
    void ResetRanges();

    TrendTimeBase* base_;
    bool needsTimeBase_ = false;
    uint32_t series_ = 0;
    plat::FileTime origin_ = 0;
    uint32_t capacity_ = 0;
    uint32_t keep_ = 0;
    uint32_t count_ = 0;
    uint32_t lastIndex_ = 0;
    std::vector<plat::FileTime> times_;
    std::vector<double> seconds_;
    std::vector<double> speeds_;
    std::vector<uint8_t> marks_;
    std::vector<std::vector<double>> values_;
    std::vector<double> min_;
    std::vector<double> max_;
    double speedMin_ = 0.0;
    double speedMax_ = 0.0;
};

} // namespace k2200
