#include "ui/text/DateTexts.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CommonSection.h"
#include "core/texts/DateFormatSection.h"
#include "core/texts/RunupGlobalsSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/Duration.h"
#include "system/utils/TimeText.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TypeNames.h"

namespace ui {

namespace {

using k2200::format;
using k2200::texts::Common;

int date_format() { return InstrumentGlobals::Global().dateFormat; }
bool twelve_hour() { return date_format() == 2; }

// The 12-hour clock's hour (0 as 12) and its mark.
int hour12(int hour) {
    if (hour < 12) return hour == 0 ? 12 : hour;
    return hour == 12 ? 12 : hour - 12;
}
const char* am_pm(int hour) { return hour < 12 ? "a.m." : "p.m."; }

std::atomic<LocalTimeSource> g_local{plat::local_now};

struct SpanParts {
    int64_t h, m, s, ms;
};

SpanParts split(int64_t span) {
    const int64_t ms = span / plat::kTicksPerMs;
    return {ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000};
}

const std::string& H() { return Common.HourShortcut; }
const std::string& M() { return Common.MinuteShortcut; }
const std::string& S() { return Common.SecondShortcut; }

// One decimal number as "%d" reads it: white space, a sign, digits; false
// when there is none or it leaves an int.
bool read_int(std::string_view text, size_t& pos, int& value) {
    size_t i = pos;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        if (v > int64_t(INT_MAX) + 1) return false;
    }
    if (i == digits) return false;
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = int(v);
    pos = i;
    return true;
}

// The data type's name as part of a file name: without the characters no
// file name may hold, and without points unless asked to keep them.
std::string file_name_type(k2200::DataType type, bool keepPoints) {
    constexpr std::string_view kNeverInName = "/\\|?*<>:\"";
    std::string out;
    for (const char c : MeasQuantityToText(&type))
        if (kNeverInName.find(c) == std::string_view::npos && (keepPoints || c != '.')) out += c;
    return out;
}

} // namespace

// ---- dates and times of day ----

std::string DateToText(int year, int month, int day) {
    if (year >= 0 && year <= 99) year += 2000;
    switch (date_format()) {
    case 1: return format("%04d/%02d/%02d", year, month, day);
    case 2: return format("%02d/%02d/%04d", month, day, year);
    default: return format("%02d.%02d.%04d", day, month, year);
    }
}

std::string FileTimeToDateText(plat::FileTime time) {
    return SystemTimeToDateText(utils::FileTimeFields(time));
}
std::string SystemTimeToDateText(const plat::SystemTime& t) { return DateToText(t.year, t.month, t.day); }

std::string HourToText(int hour) {
    if (twelve_hour()) return format("%02d%s", hour12(hour), am_pm(hour));
    return format("%02d", hour);
}

std::string HourMinuteToText(int hour, int minute) {
    if (twelve_hour()) return format("%02d:%02d%s", hour12(hour), minute, am_pm(hour));
    return format("%02d:%02d", hour, minute);
}

std::string TimeToText(int hour, int minute, int second) {
    if (twelve_hour()) return format("%02d:%02d:%02d%s", hour12(hour), minute, second, am_pm(hour));
    return format("%02d:%02d:%02d", hour, minute, second);
}

// no program calls this: no screen shows a time of day with milliseconds
std::string TimeMsToText(int hour, int minute, int second, int millisecond) {
    if (twelve_hour())
        return format("%02d:%02d:%02d.%03d%s", hour12(hour), minute, second, millisecond, am_pm(hour));
    return format("%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
}

std::string FileTimeToTimeText(plat::FileTime time) { return SystemTimeToTimeText(utils::FileTimeFields(time)); }
std::string SystemTimeToTimeText(const plat::SystemTime& t) { return TimeToText(t.hour, t.minute, t.second); }

std::string DateTimeToText(int year, int month, int day, int hour, int minute, int second) {
    return DateToText(year, month, day) + " " + TimeToText(hour, minute, second);
}

std::string FileTimeToText(plat::FileTime time) { return SystemTimeToDateTimeText(utils::FileTimeFields(time)); }
std::string SystemTimeToDateTimeText(const plat::SystemTime& t) {
    return DateTimeToText(t.year, t.month, t.day, t.hour, t.minute, t.second);
}
// no program calls this: no screen shows a date from six fields
std::string FieldsToDateTimeText(const DateTimeFields& f) {
    return DateTimeToText(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::string FileTimeToShortText(plat::FileTime time, int kind) {
    const plat::SystemTime t = utils::FileTimeFields(time);
    switch (kind) {
    case 0: return format("%02d.%03d", t.second, t.milliseconds);
    case 1: return format("%02d:%02d", t.minute, t.second);
    case 2: return HourMinuteToText(t.hour, t.minute);
    case 3: return format("%02d/%s", t.day, HourToText(t.hour).c_str());
    case 4: return date_format() == 1 ? format("%02d/%02d", t.month, t.day) : format("%02d.%02d", t.day, t.month);
    case 5: return date_format() == 1 ? format("%04d/%02d", t.year, t.month) : format("%02d.%04d", t.month, t.year);
    case 6: return format("%04d", t.year);
    default: return std::string(UnknownValueText);
    }
}

void FormatAmPm(std::string& out, const int32_t* pm) {
    out = pm ? (*pm == 1 ? "p.m." : "a.m.") : std::string(NoValueText);
}
std::string AmPmToText(const int32_t* pm) { return NewText(FormatAmPm, pm); }

void FormatDateFormat(std::string& out, const int32_t* f) {
    using k2200::texts::DateFormat;
    if (!f) {
        out = NoValueText;
        return;
    }
    switch (*f) {
    case 0:
        out = FormatChecked("%s.%s.%s", "%s.%s.%s", DateFormat.DayShortcut, DateFormat.MonthShortcut,
                            DateFormat.YearShortcut);
        break;
    case 1:
        out = FormatChecked("%s/%s/%s", "%s/%s/%s", DateFormat.YearShortcut, DateFormat.MonthShortcut,
                            DateFormat.DayShortcut);
        break;
    case 2:
        out = FormatChecked("%s/%s/%s", "%s/%s/%s", DateFormat.MonthShortcut, DateFormat.DayShortcut,
                            DateFormat.YearShortcut);
        break;
    default:
        out = UnknownValueText;
    }
}
std::string DateFormatToText(const int32_t* f) { return NewText(FormatDateFormat, f); }

// ---- durations ----

std::string TimeSpanToText(const int64_t* span) {
    if (!span) return std::string(NoValueText);
    const SpanParts p = split(*span);
    return format("%02lld:%02lld:%02lld", (long long)p.h, (long long)p.m, (long long)p.s);
}

std::string TimeSpanMsToText(const int64_t* span) {
    if (!span) return std::string(NoValueText);
    const SpanParts p = split(*span);
    return format("%02lld:%02lld:%02lld.%03lld", (long long)p.h, (long long)p.m, (long long)p.s, (long long)p.ms);
}

// no program calls this: no screen shows a span with unit letters
std::string TimeSpanShortToText(const int64_t* span) {
    if (!span) return std::string(NoValueText);
    const SpanParts p = split(*span);
    if (p.h > 0)
        return format("%02lld%s%02lld%s%02lld%s", (long long)p.h, H().c_str(), (long long)p.m, M().c_str(),
                      (long long)p.s, S().c_str());
    if (p.m > 0) return format("%02lld%s%02lld%s", (long long)p.m, M().c_str(), (long long)p.s, S().c_str());
    return format("%02lld%s", (long long)p.s, S().c_str());
}

// no program calls this: no screen shows a span with unit letters
std::string TimeSpanShortMsToText(const int64_t* span) {
    if (!span) return std::string(NoValueText);
    const SpanParts p = split(*span);
    if (p.h > 0)
        return format("%02lld%s%02lld%s%02lld.%03lld%s", (long long)p.h, H().c_str(), (long long)p.m, M().c_str(),
                      (long long)p.s, (long long)p.ms, S().c_str());
    if (p.m > 0)
        return format("%02lld%s%02lld.%03lld%s", (long long)p.m, M().c_str(), (long long)p.s, (long long)p.ms,
                      S().c_str());
    return format("%02lld.%03lld%s", (long long)p.s, (long long)p.ms, S().c_str());
}

std::string SecondsToUnitText(double x, int largest, int smallest) {
    if (!std::isfinite(x) || std::fabs(x) > 9.2e18) return std::string(InvalidValueText);
    const long long n = (long long)x;
    const long long h = n / 3600, m = (n / 60) % 60, s = n % 60;
    const long long ms = (long long)((x - double(n)) * 1000);
    const char* hs = H().c_str();
    const char* mss = M().c_str();
    const char* ss = S().c_str();
    switch (smallest) {
    case 0:
        if (largest == 0 || largest == 1) return k2200::fixed_text(x, 3) + S();
        if (largest == 2) return format("%02lld%s%02lld.%03lld%s", m, mss, s, ms, ss);
        return format("%02lld%s%02lld%s%02lld.%03lld%s", h, hs, m, mss, s, ms, ss);
    case 1:
        if (largest == 0 || largest == 1) return format("%02lld%s", s, ss);
        if (largest == 2) return format("%02lld%s%02lld%s", m, mss, s, ss);
        return format("%02lld%s%02lld%s%02lld%s", h, hs, m, mss, s, ss);
    case 2:
        if (largest == 2) return format("%02lld%s", m, mss);
        return format("%02lld%s%02lld%s", h, hs, m, mss);
    default:
        return format("%02lld%s", h, hs);
    }
}

int DurationUnitOf(double seconds) {
    if (seconds < 1) return 0;
    if (seconds < 60) return 1;
    if (seconds < 3600) return 2;
    return 3;
}

std::string SecondsToHourMinuteText(int seconds) {
    return utils::Duration(0, 0, uint32_t(seconds < 0 ? 0 : seconds), 0).ToText(false, true);
}

uint32_t DurationTextToSeconds(std::string_view text) { return utils::Duration(text).GetSeconds(); }

void FormatTimeUnit(std::string& out, const int32_t* unit) {
    using k2200::texts::RunupGlobalsTimeUnits;
    if (!unit) {
        out = NoValueText;
        return;
    }
    switch (*unit) {
    case 0: out = RunupGlobalsTimeUnits.days; break;
    case 1: out = RunupGlobalsTimeUnits.hours; break;
    case 2: out = RunupGlobalsTimeUnits.minutes; break;
    default: out = UnknownValueText;
    }
}
std::string TimeUnitToText(const int32_t* unit) { return NewText(FormatTimeUnit, unit); }

void FormatTrendTimeAxis(std::string& out, const int32_t* axis) {
    using k2200::texts::RunupGlobals;
    if (!axis) {
        out = NoValueText;
        return;
    }
    switch (*axis) {
    case 0: out = RunupGlobals.TrendTimeAxisRelative; break;
    case 1: out = RunupGlobals.TrendTimeAxisRealTime; break;
    default: out = UnknownValueText;
    }
}
std::string TrendTimeAxisToText(const int32_t* axis) { return NewText(FormatTrendTimeAxis, axis); }

// ---- file-name stamps ----

void FormatFileTimeStamp(std::string& out, plat::FileTime time) {
    const plat::SystemTime t = utils::FileTimeFields(time);
    out = format("%04d_%02d_%02d_%02d_%02d_%02d_%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                 t.milliseconds);
}
std::string FileTimeToStamp(plat::FileTime time) { return NewText(FormatFileTimeStamp, time); }

// no program calls this: no file is named by the local time through it
void FormatLocalTimeStamp(std::string& out, std::string_view prefix) {
    const plat::SystemTime t = g_local.load()();
    out = format("%s_%d_%02d_%02d_%02d_%02d_%02d", std::string(prefix).c_str(), t.year, t.month, t.day, t.hour,
                 t.minute, t.second);
}

// no program calls this: no export names its files by data type and index
void MeasFileNameToText(std::string& out, k2200::DataType type, int index) {
    out = format("%s_%03d", file_name_type(type, false).c_str(), index);
}

// no program calls this: no export names its files by data type, number and time
void FormatMeasFileStamp(k2200::DataType type, int number, plat::FileTime time, std::string& out) {
    out = format("%s_%d_%s", file_name_type(type, true).c_str(), number, FileTimeToStamp(time).c_str());
}

// no program calls this: no list shows a file name's stamp as a date
bool StampToText(std::string& out, std::string_view stamp) {
    int v[12];
    size_t count = 0;
    size_t pos = 0;
    while (count < 12 && read_int(stamp, pos, v[count])) {
        ++count;
        if (count == 12 || pos >= stamp.size() || stamp[pos] != '_') break;
        ++pos;
    }
    if (count == 6) {
        out = DateTimeToText(v[0], v[1], v[2], v[3], v[4], v[5]);
        return true;
    }
    if (count == 12) {
        out = DateTimeToText(v[0], v[1], v[2], v[3], v[4], v[5]) + " (" +
              DateTimeToText(v[6], v[7], v[8], v[9], v[10], v[11]) + ")";
        return true;
    }
    return false;
}

plat::SystemTime LocalNow() { return g_local.load()(); }

void SetLocalTimeSource(LocalTimeSource source) { g_local.store(source ? source : plat::local_now); }

} // namespace ui
