#pragma once
// Noticing that a file changed on disc, by its last-write time.
#include <cstdint>
#include <string>

#include "core/time/FileTime.h"

namespace k2200 {

// The file's last-write time as a calendar time (seconds since 1970): its UTC
// time turned into local calendar fields and those back into a calendar time
// by the C library's local conversion. A missing file gives the current time;
// a local year before 1900 gives 0.
int64_t GetFileModTime(const std::string& path);

// The file's last-write time in local time, cut to whole seconds; for a file
// that cannot be found, the current local time cut the same way.
FileTime GetFileTimeOfPath(const std::string& path);

// Compares GetFileTimeOfPath with lastTime: equal gives false; otherwise the new
// time is stored in lastTime and the result is true. A missing file takes the
// current local time uncut, so it reports a change at every look.
bool HasFileTimeChanged(const std::string& path, FileTime& lastTime);

} // namespace k2200
