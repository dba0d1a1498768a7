#include "core/time/FileTimeCheck.h"

#include <sys/stat.h>

#include <ctime>

namespace k2200 {

// no program calls this: the file checks take GetFileTimeOfPath's time stamp instead
int64_t GetFileModTime(const std::string& path) {
    struct stat st {};
    const time_t utc = stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : std::time(nullptr);
    struct tm fields {};
    if (!localtime_r(&utc, &fields) || fields.tm_year < 0) return 0;
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

FileTime GetFileTimeOfPath(const std::string& path) {
    struct stat st {};
    FileTime utc = stat(path.c_str(), &st) == 0 ? plat::unix_to_filetime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec)
                                               : plat::filetime_now();
    FileTime local = utc;
    plat::utc_to_local(utc, local);
    return local - local % plat::kTicksPerSecond;
}

bool HasFileTimeChanged(const std::string& path, FileTime& lastTime) {
    struct stat st {};
    FileTime now;
    if (stat(path.c_str(), &st) == 0) {
        now = GetFileTimeOfPath(path);
    } else {
        // Not cut to seconds, so that a missing file reports a change at every look.
        now = plat::filetime_now();
        plat::utc_to_local(now, now);
    }
    if (now == lastTime) return false;
    lastTime = now;
    return true;
}

} // namespace k2200
