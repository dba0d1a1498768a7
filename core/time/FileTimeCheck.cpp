#include "core/time/FileTimeCheck.h"

#include <sys/stat.h>

namespace k2200 {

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
