#include "system/utils/TimeText.h"

#include "core/text/Format.h"

namespace utils {

plat::SystemTime FileTimeFields(plat::FileTime time) {
    plat::SystemTime fields;
    if (!plat::filetime_to_systemtime(time, fields)) fields = plat::SystemTime();
    return fields;
}

std::string FileTimeToText(plat::FileTime time) { return SystemTimeToText(FileTimeFields(time)); }

std::string SystemTimeToText(const plat::SystemTime& t) {
    return k2200::format("%04d/%02d/%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                         t.second, t.milliseconds);
}

std::string NowText() { return SystemTimeToText(plat::local_now()); }

} // namespace utils
