#include "core/text/CsvLineReader.h"

#include <limits>

#include "core/exceptions/TextConversionError.h"
#include "core/text/NumberText.h"

namespace k2200 {

bool CsvLineReader::ReadDouble(double& value) {
    if (*cursor == '\0') return false;
    CommaToPoint();
    try {
        value = text_to_double(cursor);
    } catch (const Exceptions::TextConversionError&) {
        value = 0.0;  // no number (or one beyond the range of a double)
    }
    SkipField();
    return true;
}

bool CsvLineReader::ReadInt(int& value) {
    if (*cursor == '\0') return false;
    try {
        const int64_t v = text_to_int64(cursor);
        value = v < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
                : v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : int(v);
    } catch (const Exceptions::TextConversionError&) {
        value = 0;
    }
    SkipField();
    return true;
}

bool CsvLineReader::ReadQuoted(std::string& destination, size_t capacity) {
    if (*cursor == '\0') return false;
    if (!FindQuote()) return false;
    const char* begin = cursor;
    if (!FindQuote()) return false;
    const char* end = cursor - 1;
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    size_t characters = 0;
    for (const char* p = begin; p < end; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    SkipField();
    if (capacity == 0 || characters > capacity - 1) return false;
    destination.assign(begin, end);
    return true;
}

void CsvLineReader::SkipField() {
    while (*cursor != '\0' && *cursor != ';') ++cursor;
    if (*cursor == ';') ++cursor;
}

bool CsvLineReader::FindQuote() {
    while (*cursor != '\0' && *cursor != ';') {
        if (*cursor++ == '"') return true;
    }
    return false;
}

char CsvLineReader::CommaToPoint() {
    char* p = cursor;
    for (; *p != '\0' && *p != ';'; ++p)
        if (*p == ',') *p = '.';
    return *p;
}

} // namespace k2200
