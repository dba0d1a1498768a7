#include "ui/widgets/DateFunctions.h"

#include <tuple>

#include "core/files/Disks.h"

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return 30;
    }
}

// no program calls this: no screen compares a date against a fixed day
bool IsDateOnOrBefore(const plat::SystemTime& t, int year, int month, int day) {
    return std::make_tuple(int{t.year}, int{t.month}, int{t.day}) <= std::make_tuple(year, month, day);
}

int FixDateTime(plat::SystemTime& t, const plat::SystemTime& reference, bool hours24) {
    if (t.month == 0 || t.month > 12) t.month = reference.month;
    const int last = DaysInMonth(t.month, t.year);
    if (t.day == 0) t.day = 1;
    if (t.day > last) t.day = static_cast<uint16_t>(last);
    if (hours24) {
        if (t.hour > 23) t.hour = 23;
    } else {
        if (t.hour == 0) t.hour = 1;
        if (t.hour > 12) t.hour = 12;
    }
    if (t.minute > 59) t.minute = 59;
    if (t.second > 59) t.second = 59;
    return t.hour;
}

void Hour12To24(plat::SystemTime& t, int pm) {
    if (t.hour > 12) t.hour = 12;
    if (t.hour == 0) t.hour = 1;
    if (t.hour == 12 && pm == 0)
        t.hour = 0;
    else if (t.hour < 12 && pm == 1)
        t.hour = static_cast<uint16_t>(t.hour + 12);
}

void Hour24To12(plat::SystemTime& t, int& pm) {
    if (t.hour > 23) t.hour = 23;
    // Every hour sets the flag, so midnight never keeps an afternoon flag.
    pm = t.hour >= 12 ? 1 : 0;
    t.hour = static_cast<uint16_t>(t.hour % 12 == 0 ? 12 : t.hour % 12);
}

namespace {

bool volume_bytes(const std::string& path, double& freeBytes, double& totalBytes) {
    uint64_t f = 0, t = 0;
    if (!k2200::disk_free_space(path, f, t) || t == 0) return false;
    freeBytes = static_cast<double>(f);
    totalBytes = static_cast<double>(t);
    return true;
}

} // namespace

bool DiskSpaceGiB(const std::string& path, double& total, double& free, double& used, double& freePercent,
                  double& usedPercent) {
    double f = 0, t = 0;
    total = free = used = freePercent = usedPercent = 0;
    if (!volume_bytes(path, f, t)) return false;
    const double gib = 1.0 / (1024.0 * 1024.0 * 1024.0);
    total = t * gib;
    free = f * gib;
    used = (t - f) * gib;
    freePercent = f / t * 100.0;
    usedPercent = (t - f) / t * 100.0;
    return true;
}

// no program calls this: the about dialog shows the free space with a decimal
int DiskFreePercent(const std::string& path) {
    double f = 0, t = 0;
    return volume_bytes(path, f, t) ? static_cast<int>(f / t * 100.0) : 0;
}

// no program calls this: the about dialog shows the used space with a decimal
int DiskUsedPercent(const std::string& path) {
    double f = 0, t = 0;
    return volume_bytes(path, f, t) ? 100 - static_cast<int>(f / t * 100.0) : 0;
}

// no program calls this: no clean-up keeps a disc below a used percentage
std::int64_t BytesUntilUsedPercent(const std::string& path, std::int64_t percent) {
    uint64_t f = 0, t = 0;
    if (!k2200::disk_free_space(path, f, t)) return 0;
    if (percent == 100) return static_cast<std::int64_t>(f);
    const std::int64_t used = static_cast<std::int64_t>(t - f);
    const std::int64_t limit = static_cast<std::int64_t>(t / 100) * percent;
    return limit > used ? limit - used : 0;
}
