#include "core/text/BoundedFormat.h"

#include "platform/Encoding.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace k2200 {
namespace {

// The formatted text, or false on a format error.
bool vformat_checked(std::string& out, const char* format, va_list args) {
    if (!format) return false;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return false;
    if (size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
        return true;
    }
    out.assign(size_t(n), '\0');
    return vsnprintf(out.data(), out.size() + 1, format, args) == n;
}

} // namespace

// no program calls this: texts are formatted through the one narrow helper
std::string format_cstring(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out;
    const bool ok = vformat_checked(out, format, args);
    va_end(args);
    if (!ok) throw std::invalid_argument("invalid format");
    return out;
}

int format_narrow(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || size == 0) return -1;
    if (!format) {
        buffer[0] = '\0';
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    return size_t(n) < size ? n : -1;
}

// no program calls this: texts are formatted into std::string; kept for fixed buffers
int format_wide(char16_t* buffer, size_t size, const char* format, ...) {
    if (!buffer || size == 0) return -1;
    va_list args;
    va_start(args, format);
    std::string text;
    const bool ok = vformat_checked(text, format, args);
    va_end(args);
    if (!ok) {
        buffer[0] = u'\0';
        return -1;
    }
    const std::u16string units = plat::utf8_to_utf16(text);
    if (units.size() < size) {
        units.copy(buffer, units.size());
        buffer[units.size()] = u'\0';
        return int(units.size());
    }
    size_t n = size - 1;
    if (n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    units.copy(buffer, n);
    buffer[n] = u'\0';
    return -1;
}

} // namespace k2200
