#include "system/text/StreamOutput.h"

#include "core/text/Format.h"
#include "system/utils/TimeText.h"

namespace utils {

// no program calls this: no log line writes a qualified pair of texts
void WriteWithQualifier(std::ostream& os, const std::pair<std::string, std::string>& qualifiedText) {
    os << qualifiedText.second;
    if (!qualifiedText.first.empty()) os << '[' << qualifiedText.first << ']';
}

void WriteFileTime(std::ostream& os, plat::FileTime time) { WriteSystemTime(os, FileTimeFields(time)); }

void WriteSystemTime(std::ostream& os, const plat::SystemTime& t) {
    os << k2200::format("%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second, t.milliseconds);
}

} // namespace utils
