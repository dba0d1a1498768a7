#include "system/utils/Guid.h"

#include "core/text/Format.h"

namespace utils {

// no program calls this: no log line or file holds a GUID
std::string GuidText(const Guid& guid) {
    const uint8_t* d = guid.data4;
    return k2200::format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, unsigned{guid.data2},
                         unsigned{guid.data3}, unsigned{d[0]}, unsigned{d[1]}, unsigned{d[2]}, unsigned{d[3]},
                         unsigned{d[4]}, unsigned{d[5]}, unsigned{d[6]}, unsigned{d[7]});
}

} // namespace utils
