// The text-file reader: a UTF-16 file after its byte-order mark (either
// order), otherwise 8-bit text in the file's code page with the ANSI page as
// fallback. Whatever it reads is UTF-8 that the writer (UTF-16 with its mark)
// writes and the reader reads back unchanged.
#include <string>
#include <vector>

#include "core/text/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"

namespace {

// UTF-8, Windows ANSI, Cyrillic, Japanese and a page the system may lack.
constexpr int32_t kCodePages[] = {k2200::TextFile::kUtf8, 1252, 1251, 932, 65001, 12345};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "text.txt");
    const std::string savedPath = fuzz::work_dir() + "/saved.txt";
    for (const int32_t codePage : kCodePages) {
        k2200::TextFile file;
        if (!file.OpenRead(path, codePage)) fuzz::fail("a text file does not open");
        std::string text;
        if (!file.ReadAll(text)) fuzz::fail("a text file does not read");
        if (text.find('\0') != std::string::npos) fuzz::fail("the text holds a zero character");
        if (!plat::is_valid_utf8(text)) fuzz::fail("the text is not UTF-8");
        std::vector<std::string> lines;
        if (!file.OpenRead(path, codePage) || !file.ReadLines(lines)) fuzz::fail("a text file does not read as lines");

        if (!file.OpenWrite(savedPath) || !file.WriteUnicode(text)) fuzz::fail("the text cannot be written");
        file.Close();
        std::string back;
        if (!file.OpenRead(savedPath, codePage) || !file.ReadAll(back)) fuzz::fail("a written text does not read");
        if (file.ByteOrderMark() != k2200::TextFile::kMarkLittleEndian) fuzz::fail("a written text has no mark");
        if (back != text) fuzz::fail("a written text reads back different");
    }
    return 0;
}
