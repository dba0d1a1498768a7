// The lines of a text file (any bytes: UTF-16 or UTF-8 by their marks, else
// the ANSI page): no line holds a line feed, and what the writer writes from
// them reads back as the same lines.
#include <string>
#include <vector>

#include "core/text/TextFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_input(data, size, "lines.txt");
    std::vector<std::string> lines;
    if (!k2200::ReadTextLines(path, lines)) fuzz::fail("a readable file gives no lines");
    for (const std::string& line : lines)
        if (line.find('\n') != std::string::npos) fuzz::fail("a line holds a line feed");
    // A line ending in CR, or holding a zero, does not survive the round trip
    // by design (CR LF is a line end; the text stops at the first zero).
    for (const std::string& line : lines)
        if ((!line.empty() && line.back() == '\r') || line.find('\0') != std::string::npos) return 0;
    const std::string back = fuzz::work_dir() + "/lines-back.txt";
    if (!k2200::WriteTextLines(back, lines)) fuzz::fail("lines cannot be written");
    std::vector<std::string> again;
    if (!k2200::ReadTextLines(back, again) || again != lines) fuzz::fail("written lines read back different");
    return 0;
}
