#pragma once
// Dates, times of day, durations and file-name stamps as display text. Dates
// and times follow the "date format" setting (0 day.month.year, 1
// year/month/day, 2 month/day/year with a 12-hour clock); file-name stamps
// have one fixed order. File times are shown field by field, without any
// time-zone change: callers pass the time they want to see.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Time.h"

namespace k2200 {
enum class DataType : int32_t;
}

namespace ui {

// ---- dates and times of day ----
// A year 0 to 99 is taken as 2000 to 2099.
std::string DateToText(int year, int month, int day);
std::string FileTimeToDateText(plat::FileTime time);
std::string SystemTimeToDateText(const plat::SystemTime& time);
std::string HourToText(int hour);
std::string HourMinuteToText(int hour, int minute);
std::string TimeToText(int hour, int minute, int second);
std::string TimeMsToText(int hour, int minute, int second, int millisecond);
std::string FileTimeToTimeText(plat::FileTime time);
std::string SystemTimeToTimeText(const plat::SystemTime& time);
std::string DateTimeToText(int year, int month, int day, int hour, int minute, int second);
std::string FileTimeToText(plat::FileTime time);
std::string SystemTimeToDateTimeText(const plat::SystemTime& time);
struct DateTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::string FieldsToDateTimeText(const DateTimeFields& fields);
// One part of the time by kind 0-6 (see the converters' table); others "???".
std::string FileTimeToShortText(plat::FileTime time, int kind);
std::string AmPmToText(const int32_t* pm);
void FormatAmPm(std::string& out, const int32_t* pm);
// The setting's order as a pattern ("dd.mm.yyyy").
std::string DateFormatToText(const int32_t* format);
void FormatDateFormat(std::string& out, const int32_t* format);

// ---- durations ----
// Spans in 100-ns units; hours are not limited to 24.
std::string TimeSpanToText(const int64_t* span);
std::string TimeSpanMsToText(const int64_t* span);
std::string TimeSpanShortToText(const int64_t* span);
std::string TimeSpanShortMsToText(const int64_t* span);
// Unit codes: 0 below a second (milliseconds shown), 1 seconds, 2 minutes, 3 hours.
std::string SecondsToUnitText(double seconds, int largest, int smallest);
int DurationUnitOf(double seconds);
// "hh:mm" when the seconds are 0, else "hh:mm:ss".
std::string SecondsToHourMinuteText(int seconds);
// "hours:minutes:seconds" (each part a real number, missing parts 0) as whole seconds.
uint32_t DurationTextToSeconds(std::string_view text);
std::string TimeUnitToText(const int32_t* unit);
void FormatTimeUnit(std::string& out, const int32_t* unit);
std::string TrendTimeAxisToText(const int32_t* axis);
void FormatTrendTimeAxis(std::string& out, const int32_t* axis);

// ---- file-name stamps ----
// "YYYY_MM_DD_hh_mm_ss_mmm".
std::string FileTimeToStamp(plat::FileTime time);
void FormatFileTimeStamp(std::string& out, plat::FileTime time);
// "<prefix>_Y_MM_DD_hh_mm_ss" of the local time now.
void FormatLocalTimeStamp(std::string& out, std::string_view prefix);
// "<type name>_007": the data type's name without the characters a file name
// cannot hold (. / \ | ? * < > : ") and the index.
void MeasFileNameToText(std::string& out, k2200::DataType type, int index);
// "<type name>_<number>_<stamp>": the name keeps its points here.
void FormatMeasFileStamp(k2200::DataType type, int number, plat::FileTime time, std::string& out);
// Reads a stamp of 6 numbers (a date and time) or 12 (two of them) separated
// by "_" into display text; false, with out unchanged, for any other form.
bool StampToText(std::string& out, std::string_view stamp);

// The local time source; tests install a fixed one. Null restores the clock.
using LocalTimeSource = plat::SystemTime (*)();
void SetLocalTimeSource(LocalTimeSource source);
// The local time now, from the installed source.
plat::SystemTime LocalNow();

} // namespace ui
