/*
 * Keeps the latest readings of several series in parallel arrays, where one index stands for one
 * reading in all of them. Init comes first; each Add then opens a row, and SetValue fills that row
 * series by series. When the arrays are full, Trim drops the oldest rows and moves the rest down.
 * The ranges grow with each value and are rebuilt only when rows go. Seconds count from an origin
 * taken at the first Add or given through InitWithOrigin.
 */
#include "core/cells/TrendHistory.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "core/records/MeasHeader.h"
#include "core/time/FileTime.h"

namespace k2200 {

namespace {

// DBL_MAX stands for a missing value; NaN fails the comparison too.
bool is_valid(double x) { return x < DBL_MAX; }

// a + b held to the range of a time stamp: damaged stamps must not overflow.
plat::FileTime add_ticks(plat::FileTime a, __int128 b) {
    const __int128 sum = static_cast<__int128>(a) + b;
    if (sum > INT64_MAX) return INT64_MAX;
    if (sum < INT64_MIN) return INT64_MIN;
    return static_cast<plat::FileTime>(sum);
}

void widen(double x, double& min, double& max) {
    // Two separate tests, because after a reset the first value has to set both ends.
    if (x < min) min = x;
    if (x > max) max = x;
}

} // namespace

// ---- TrendTimeBase ------------------------------------------------------------

TrendTimeBase& TrendTimeBase::Instance() {
    static TrendTimeBase base;
    return base;
}

// Gives Get a time to return before any SetOnce; SetOnce can still replace it.
TrendTimeBase::TrendTimeBase() { get_local_filetime(time_); }

void TrendTimeBase::Reset() {
    std::lock_guard lock(mutex_);
    // time_ stays, so Get goes on returning the old time until the next SetOnce.
    set_ = false;
}

void TrendTimeBase::SetOnce(plat::FileTime time) {
    std::lock_guard lock(mutex_);
    if (set_) return;
    time_ = time;
    set_ = true;
}

plat::FileTime TrendTimeBase::Get() const {
    std::lock_guard lock(mutex_);
    return time_;
}

bool TrendTimeBase::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

// ---- TrendHistory -------------------------------------------------------------

void TrendHistory::Init(uint32_t keep, uint32_t capacity, uint32_t series) {
    times_ = {};
    seconds_ = {};
    speeds_ = {};
    marks_ = {};
    values_ = {};
    min_ = {};
    max_ = {};
    needsTimeBase_ = true;
    series_ = series;
    count_ = 0;
    lastIndex_ = 0;
    capacity_ = 0;
    keep_ = keep;
    // capacity_ is still 0 here, which turns every Add into a no-op.
    if (series == 0) return;
    // Room for at least one row more than keep, so a full history always has something to drop:
    // keep 100 with capacity 50 gives 101.
    capacity_ = capacity > keep ? capacity : keep + 1;
    times_.resize(capacity_);
    seconds_.resize(capacity_);
    speeds_.resize(capacity_);
    values_.assign(series, std::vector<double>(capacity_));
    min_.resize(series);
    max_.resize(series);
    ResetRanges();
    unit = Unit();
}

void TrendHistory::InitWithOrigin(uint32_t keep, uint32_t capacity, uint32_t series, plat::FileTime origin) {
    Init(keep, capacity, series);
    // Must follow Init, which asks for the time base again.
    origin_ = origin;
    needsTimeBase_ = false;
}

void TrendHistory::ResetRanges() {
    std::fill(min_.begin(), min_.end(), DBL_MAX);
    std::fill(max_.begin(), max_.end(), -DBL_MAX);
    speedMin_ = DBL_MAX;
    speedMax_ = -DBL_MAX;
}

double TrendHistory::SecondsSinceOrigin(plat::FileTime t) const {
    // Widened before subtracting, since the distance between two extreme stamps does not fit in 64
    // bits.
    return static_cast<double>(static_cast<__int128>(t) - origin_) / static_cast<double>(plat::kTicksPerSecond);
}

void TrendHistory::Add(const MeasHeader& header) {
    if (capacity_ == 0) return;
    // Drops a batch rather than one row: with capacity 1000 and keep 600, 400 rows go and the next
    // 400 calls move nothing.
    if (count_ >= capacity_) Trim(capacity_ - keep_);
    if (needsTimeBase_) {
        origin_ = base_->Get();
        needsTimeBase_ = false;
    }
    const uint32_t i = count_;
    times_[i] = header.timeStamp;
    seconds_[i] = SecondsSinceOrigin(header.timeStamp);
    speeds_[i] = header.speed;
    // The slot may still hold the mark of a row moved down by Trim.
    if (!marks_.empty()) marks_[i] = 0;
    // A series that gets no SetValue for this row reads as missing.
    for (std::vector<double>& v : values_) v[i] = DBL_MAX;
    if (is_valid(header.speed)) widen(header.speed, speedMin_, speedMax_);
    lastIndex_ = i;
    ++count_;
}

void TrendHistory::SetValue(uint32_t series, double x) {
    if (series >= series_ || count_ == 0) return;
    values_[series][lastIndex_] = x;
    if (is_valid(x)) widen(x, min_[series], max_[series]);
}

double TrendHistory::FirstValid(uint32_t series) const {
    if (series >= series_) return DBL_MAX;
    for (uint32_t i = 0; i < count_; ++i)
        if (!is_invalid_value(values_[series][i])) return values_[series][i];
    return DBL_MAX;
}

// no program calls this: one of the trend history's series helpers beside FirstValid
double TrendHistory::FirstValidOrZero(uint32_t series) const {
    const double x = FirstValid(series);
    return is_invalid_value(x) ? 0.0 : x;
}

bool TrendHistory::GetRange(uint32_t series, double& min, double& max) const {
    if (series < series_) {
        min = min_[series];
        max = max_[series];
    } else {
        min = DBL_MAX;
        max = -DBL_MAX;
    }
    // Catches the reset state, DBL_MAX and -DBL_MAX, of a series without a valid value. The caller
    // then gets 0 to 0.7, and true says that this is the substitute range.
    if (!is_valid(min) || !is_valid(-max)) {
        min = 0.0;
        max = 0.7;
        return true;
    }
    return false;
}

// Sized by capacity_, so it has to come after Init, which empties the marks.
void TrendHistory::EnableMarks() { marks_.assign(capacity_, 0); }

void TrendHistory::Mark(plat::FileTime time) {
    if (marks_.empty()) return;
    // Runs from the newest row down; testing before the decrement keeps the unsigned index from
    // wrapping.
    for (uint32_t i = count_; i-- > 0;) {
        if (times_[i] == time) {
            marks_[i] = 1;
            return;
        }
    }
}

void TrendHistory::Trim(uint32_t n) {
    if (n == 0) return;
    if (n >= count_) {
        count_ = 0;
        lastIndex_ = 0;
        ResetRanges();
        return;
    }
    const uint32_t left = count_ - n;
    auto moveDown = [&](auto& v) {
        // The marks are empty unless enabled, and then there is nothing to move.
        if (!v.empty()) std::move(v.begin() + n, v.begin() + count_, v.begin());
    };
    moveDown(times_);
    moveDown(seconds_);
    moveDown(speeds_);
    moveDown(marks_);
    for (std::vector<double>& v : values_) moveDown(v);
    count_ = left;
    lastIndex_ = lastIndex_ >= n ? lastIndex_ - n : 0;
    // The dropped rows may have held the extremes, so the ranges are rebuilt from the rows left.
    ResetRanges();
    for (uint32_t i = 0; i < count_; ++i) {
        if (is_valid(speeds_[i])) widen(speeds_[i], speedMin_, speedMax_);
        for (uint32_t s = 0; s < series_; ++s)
            if (is_valid(values_[s][i])) widen(values_[s][i], min_[s], max_[s]);
    }
}

void TrendHistory::GetWindow(plat::FileTime& start, plat::FileTime& end, double& startSeconds,
                             double& endSeconds, int64_t span) {
    if (count_ == 0) return;
    // Without a span the window covers the whole history, and nothing is trimmed.
    if (span <= 0) {
        start = times_[0];
        startSeconds = seconds_[0];
        if (count_ == 1) {
            // A single reading would give a window of no width, so it gets one millisecond.
            end = add_ticks(start, plat::kTicksPerMs);
            endSeconds = SecondsSinceOrigin(end);
        } else {
            end = times_[count_ - 1];
            endSeconds = seconds_[count_ - 1];
        }
        return;
    }
    const plat::FileTime last = times_[count_ - 1];
    if (end < last) {
        // Zero is taken as a window not placed yet: it begins at the origin, and moves on below
        // only if the newest reading lies beyond it.
        if (endSeconds == 0.0) {
            start = origin_;
            end = add_ticks(start, span);
        }
        if (end < last) {
            // The window moves on by a third of its span, at least one tick, as
            // often as it takes to reach the newest reading: counted, not looped.
            const int64_t step = std::max<int64_t>(span / 3, 1);
            // Rounds up: with span 30, end 100 and last 125 the step is 10, steps is (25 + 9) / 10
            // = 3, and the window becomes 100 to 130.
            const __int128 steps = (static_cast<__int128>(last) - end + step - 1) / step;
            end = add_ticks(end, steps * step);
        }
        start = add_ticks(end, -static_cast<__int128>(span));
        startSeconds = SecondsSinceOrigin(start);
        endSeconds = SecondsSinceOrigin(end);
    }
    uint32_t before = 0;
    for (uint32_t i = 0; i < count_; ++i)
        if (times_[i] < start) ++before;
    // Trim takes rows from the front, so this count fits the rows before start when readings were
    // added in time order. They are gone from the history afterwards.
    Trim(before);
}

} // namespace k2200
