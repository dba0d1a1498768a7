/*
 * Compares a file's last write time, as local time in whole seconds, with a stamp the caller
 * keeps, and updates the stamp when they differ. A stamp starting at zero therefore makes the
 * first call report a change.
 */
#include "system/config/HasFileTimeChanged.h"

#include <chrono>
#include <filesystem>

namespace Tools {

namespace {

plat::FileTime to_local(plat::FileTime utc) {
    plat::FileTime local = utc;
    if (!plat::utc_to_local(utc, local)) return utc;
    return local;
}

} // namespace

bool HasFileTimeChanged(const std::string& path, plat::FileTime& stored) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    plat::FileTime now;
    if (ec) {
        // Without a readable file time the current time stands in, uncut, so a missing file
        // normally counts as changed at each call.
        now = to_local(plat::filetime_now());
    } else {
        const auto sys = std::chrono::file_clock::to_sys(written);
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count();
        // Division cuts toward zero, so times before 1970 need one less: -1.5 s gives -1, then -2.
        const int64_t seconds = ns / 1'000'000'000 - (ns % 1'000'000'000 < 0 ? 1 : 0);
        now = to_local(plat::unix_to_filetime(seconds));
        // The local shift is whole minutes, so cutting after it keeps whole seconds.
        now -= now % plat::kTicksPerSecond;
    }
    // Tests for difference, not for newer, so an older file put back in place is noticed too.
    if (now == stored) return false;
    stored = now;
    return true;
}

} // namespace Tools
