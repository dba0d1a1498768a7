#pragma once
// Date and clock-hour correction for the date-time dialog, and disk figures for
// the about dialog. The hour of a 12-hour clock is 1..12 with a separate
// afternoon flag (pm 1).
#include <cstdint>
#include <string>

#include "platform/Time.h"

bool IsLeapYear(int year);
// 30 for a month outside 1..12.
int DaysInMonth(int month, int year);
bool IsDateOnOrBefore(const plat::SystemTime& t, int year, int month, int day);
// Pulls month, day, hour, minute and second into range (a bad month becomes the
// reference's); returns the hour.
int FixDateTime(plat::SystemTime& t, const plat::SystemTime& reference, bool hours24);
void Hour12To24(plat::SystemTime& t, int pm);
// Sets pm for every hour: 1 for 12..23, 0 for 0..11.
void Hour24To12(plat::SystemTime& t, int& pm);

// Sizes in GiB and percentages of the total of the folder's volume; false (all
// zero) when the volume cannot be read.
bool DiskSpaceGiB(const std::string& path, double& total, double& free, double& used, double& freePercent,
                  double& usedPercent);
// Both 0 when the volume cannot be read.
int DiskFreePercent(const std::string& path);
int DiskUsedPercent(const std::string& path);
// 100 gives the free bytes; otherwise the bytes that may still be written
// before the volume is percent full (0 when it already is).
std::int64_t BytesUntilUsedPercent(const std::string& path, std::int64_t percent);
