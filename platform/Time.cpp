/*
 * Converts between FILETIME ticks, calendar fields, Unix seconds and local time. Calendar work
 * goes through a day count relative to 1970-01-01, in pure integer arithmetic; zone work goes
 * through localtime_r and mktime and so follows the process's time zone setting. Wall-clock
 * readings and interval readings use different clocks, so a monotonic value can't be turned into a
 * date.
 */
#include "platform/Time.h"

#include <ctime>

namespace plat {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // The counted year starts in March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years as well: y = -1 gives era -1 and year-of-era 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before a month counted from March: April is 1, (153 + 2) / 5 = 31; May is 2, 308 / 5 =
    // 61.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing, so the last day of a cycle stays in its year:
    // 146096 becomes 145999, and / 365 gives 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula above: day 31 gives 157 / 153 = 1, April, and d = 31 - 31 + 1 =
    // 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(int64_t y, unsigned m) {
    static const unsigned dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : dm[m - 1];
}

int64_t floor_div(int64_t a, int64_t b) {
    // C++ division truncates toward zero; one tick before 1970 must land in second -1, not 0.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

FileTime filetime_now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return unix_to_filetime(ts.tv_sec, ts.tv_nsec);
}

FileTime unix_to_filetime(int64_t seconds, int64_t nanoseconds) {
    return kUnixEpochTicks + seconds * kTicksPerSecond + nanoseconds / 100;
}

int64_t filetime_to_unix_seconds(FileTime ft) {
    return floor_div(ft - kUnixEpochTicks, kTicksPerSecond);
}

bool filetime_to_systemtime(FileTime ft, SystemTime& out) {
    if (ft < 0) return false;
    const int64_t days = ft / kTicksPerDay;
    int64_t rest = ft % kTicksPerDay;
    // The first term counts from 1601, so the shift is -134774 days.
    const int64_t unixDays = days + days_from_civil(1601, 1, 1);
    int64_t y;
    unsigned m, d;
    civil_from_days(unixDays, y, m, d);
    // The largest tick count falls in year 30828; this is the same limit as in
    // systemtime_to_filetime. Both failures leave out untouched.
    if (y > 30827) return false;
    out.year = static_cast<uint16_t>(y);
    out.month = static_cast<uint16_t>(m);
    out.day = static_cast<uint16_t>(d);
    // 1970-01-01 was a Thursday.
    out.dayOfWeek = static_cast<uint16_t>(((unixDays % 7) + 11) % 7);
    out.hour = static_cast<uint16_t>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    out.minute = static_cast<uint16_t>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    out.second = static_cast<uint16_t>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    out.milliseconds = static_cast<uint16_t>(rest / kTicksPerMs);
    return true;
}

bool systemtime_to_filetime(const SystemTime& st, FileTime& out) {
    // The month is checked before days_in_month uses it as an index. dayOfWeek is ignored.
    if (st.year < 1601 || st.year > 30827 || st.month < 1 || st.month > 12 || st.day < 1 ||
        st.day > days_in_month(st.year, st.month) || st.hour > 23 || st.minute > 59 ||
        st.second > 59 || st.milliseconds > 999)
        return false;
    const int64_t days = days_from_civil(st.year, st.month, st.day) - days_from_civil(1601, 1, 1);
    out = days * kTicksPerDay +
          ((st.hour * 60 + st.minute) * 60 + st.second) * kTicksPerSecond +
          st.milliseconds * kTicksPerMs;
    return true;
}

bool utc_to_local(FileTime utc, FileTime& local) {
    const time_t t = static_cast<time_t>(filetime_to_unix_seconds(utc));
    tm parts{};
    if (!localtime_r(&t, &parts)) return false;
    // Shifting the ticks, not the whole seconds, keeps the fraction. tm_gmtoff is positive east of
    // Greenwich.
    local = utc + static_cast<FileTime>(parts.tm_gmtoff) * kTicksPerSecond;
    return true;
}

bool local_to_utc(FileTime local, FileTime& utc) {
    SystemTime st;
    if (!filetime_to_systemtime(local, st)) return false;
    tm parts{};
    parts.tm_year = st.year - 1900;
    parts.tm_mon = st.month - 1;
    parts.tm_mday = st.day;
    parts.tm_hour = st.hour;
    parts.tm_min = st.minute;
    parts.tm_sec = st.second;
    // Lets mktime decide whether daylight saving applies to these fields.
    parts.tm_isdst = -1;
    const time_t t = mktime(&parts);
    if (t == static_cast<time_t>(-1) && st.year != 1969) return false;
    utc = unix_to_filetime(t) + (local % kTicksPerSecond);
    return true;
}

TimeZoneInfo time_zone_info(FileTime utc) {
    // Picks up a changed TZ variable, and sets the standard offset in `timezone`.
    tzset();
    const time_t t = static_cast<time_t>(filetime_to_unix_seconds(utc));
    tm parts{};
    TimeZoneInfo info;
    if (!localtime_r(&t, &parts)) return info;
    // Sign turned for UTC = local + bias: one hour east, 3600, gives -60.
    const int32_t total = static_cast<int32_t>(-parts.tm_gmtoff / 60);
    if (parts.tm_isdst > 0) {
        info.state = ZoneState::Daylight;
        // Central European summer: total -120, standard bias -60, so daylightBias becomes -60.
        info.bias = static_cast<int32_t>(timezone / 60);
        info.daylightBias = total - info.bias;
    } else {
        // The offset of this instant, so that a zone whose standard offset changed
        // over the years still gives the right total.
        info.bias = total;
        info.state = daylight ? ZoneState::Standard : ZoneState::Unknown;
    }
    return info;
}

SystemTime local_now() {
    // Stays 0, hence 1601-01-01, if the zone conversion fails.
    FileTime local = 0;
    utc_to_local(filetime_now(), local);
    SystemTime st;
    filetime_to_systemtime(local, st);
    return st;
}

SystemTime utc_now() {
    SystemTime st;
    filetime_to_systemtime(filetime_now(), st);
    return st;
}

int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Wraps after 2^32 ms, about 49.7 days; unsigned subtraction still gives the right interval across
// one wrap.
uint32_t tick_count() { return static_cast<uint32_t>(monotonic_ms()); }

} // namespace plat
