// One line of a semicolon-separated table read field by field in every way the
// reader offers; reading never runs past the line's end.
#include <string>

#include "core/text/CsvLineReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    std::string line(fuzz::as_text(data + 1, size - 1));
    line = line.substr(0, line.find('\0'));
    k2200::CsvLineReader reader(line.data());
    const char* end = line.data() + line.size();
    unsigned pattern = data[0];
    for (int i = 0; i < 64 && *reader.cursor; ++i, pattern = pattern * 5 + 1) {
        double d;
        int n;
        std::string text;
        switch (pattern % 6) {
        case 0: reader.ReadDouble(d); break;
        case 1: reader.ReadInt(n); break;
        case 2: reader.ReadQuoted(text, 1 + pattern % 40); break;
        case 3: reader.SkipField(); break;
        case 4: reader.FindQuote(); break;
        default: reader.CommaToPoint(); reader.SkipField(); break;
        }
        if (reader.cursor < line.data() || reader.cursor > end) fuzz::fail("the cursor left the line");
    }
    return 0;
}
