// The text-file reader: a UTF-16 file after its byte-order mark (either
// order), otherwise 8-bit text in the file's code page with the ANSI page as
// fallback. Whatever it reads is UTF-8 that the writer (UTF-16 with its mark)
// writes and the reader reads back unchanged. The narrow reader gives the
// 8-bit bytes as they are, or a UTF-16 text in the code page; the in-place
// conversions rewrite a copy into exactly what the readers give.
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"

namespace {

// UTF-8, Windows ANSI, Cyrillic, Japanese and a page the system may lack.
constexpr int32_t kCodePages[] = {k2200::TextFile::kUtf8, 1252, 1251, 932, 65001, 12345};

bool has_utf16_mark(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

void check_narrow_and_conversions(const std::string& path, std::string_view input, int32_t codePage,
                                  const std::string& text) {
    const std::string& dir = fuzz::work_dir();
    k2200::TextFile file;
    std::string narrow;
    if (!file.OpenRead(path, codePage) || !file.ReadAllNarrow(narrow)) fuzz::fail("a text file does not read narrow");
    if (narrow.find('\0') != std::string::npos) fuzz::fail("the narrow text holds a zero byte");
    const bool marked = has_utf16_mark(input);
    if (!marked && narrow != input.substr(0, input.find('\0'))) fuzz::fail("8-bit bytes read narrow changed");

    // Narrow bytes written come back as they were (unless they look like a mark).
    const std::string narrowPath = dir + "/narrow.txt";
    if (!file.OpenWrite(narrowPath, codePage) || !file.WriteNarrow(narrow)) fuzz::fail("narrow text cannot be written");
    file.Close();
    std::string back;
    if (!has_utf16_mark(narrow) && (!file.OpenRead(narrowPath, codePage) || !file.ReadAllNarrow(back) || back != narrow))
        fuzz::fail("narrow text reads back different");
    file.Close();

    const std::string copy = dir + "/convert.txt";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    if (!k2200::ConvertTextFileToUnicode(copy, codePage)) fuzz::fail("a conversion to UTF-16 fails");
    const std::string unicode = fuzz::read_file(copy);
    if (input.size() >= 2 && input[0] == '\xFF' && input[1] == '\xFE') {
        if (unicode != input) fuzz::fail("a UTF-16 file was rewritten");
    } else if (unicode != "\xFF\xFE" + plat::utf8_to_utf16le_bytes(text)) {
        fuzz::fail("a conversion to UTF-16 wrote other text");
    }

    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    if (!k2200::ConvertTextFileToCodePage(copy, codePage)) fuzz::fail("a conversion to the code page fails");
    if (fuzz::read_file(copy) != (marked ? narrow : std::string(input))) fuzz::fail("a conversion to the code page wrote other bytes");
}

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
        file.Close();
        check_narrow_and_conversions(path, fuzz::as_text(data, size), codePage, text);
    }
    return 0;
}
