#include "platform/Errno.h"

#include <cerrno>
#include <cstring>

namespace plat {

k2200::ResultCode errno_to_result(int err, k2200::ResultCode fallback) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return k2200::RC_PATH_NOT_FOUND;
    case EEXIST:
    case ENOTEMPTY:
        return k2200::RC_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return k2200::RC_DISK_FULL;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return k2200::RC_INVALID_NAME;
    default:
        return fallback;
    }
}

std::string errno_text(int err) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(err, buf, sizeof buf);
    return std::string(text) + " (" + std::to_string(err) + ")";
}

} // namespace plat
