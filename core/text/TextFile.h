#pragma once
// A whole text file read or written at once. Reading recognises a UTF-16
// byte-order mark and otherwise decodes 8-bit text in the file's code page;
// writing produces UTF-16 little-endian with the mark FF FE. Text in memory is
// UTF-8. Failures are reported by the boolean results and LastError(); nothing
// is logged or thrown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ResultCodes.h"

namespace k2200 {

class TextFile {
public:
    // The first two bytes of a file, read little-endian.
    static constexpr uint16_t kMarkLittleEndian = 0xFEFF; // bytes FF FE
    static constexpr uint16_t kMarkBigEndian = 0xFFFE;    // bytes FE FF
    // Code page 0 stands for UTF-8.
    static constexpr int32_t kUtf8 = 0;
    // The bytes that mark a UTF-8 file (read as 8-bit text they stay in it).
    static constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens an existing file for reading and positions it at its text: after a
    // UTF-16 mark, otherwise at the start (a file shorter than two bytes is 8-bit
    // text). Failure: code 26 when it cannot be opened, 25 when it cannot be
    // read; the object stays closed.
    bool OpenRead(const std::string& path, int32_t codePage = kUtf8);
    // Creates or truncates the file for reading and writing; code 26 on failure.
    bool OpenWrite(const std::string& path, int32_t codePage = kUtf8);
    // Closes the file; code page and mark go back to 0.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // The rest of the file as text, up to its first zero character: UTF-16 as
    // marked, otherwise the bytes decoded in the code page (0: UTF-8), and in
    // code page 1252 when they are not valid there. A UTF-16 text of 2^30
    // characters or more is refused.
    bool ReadAll(std::string& text);
    // ReadAll without the cut: zero characters stay in the text, so that a
    // reader can skip a damaged line and read on.
    bool ReadAllWithZeros(std::string& text);
    // The rest of the file as 8-bit text in the file's code page (0: UTF-8),
    // up to its first zero byte: UTF-16 as marked converted into the page
    // (characters it lacks become '?'; a page the platform does not know gives
    // the ANSI page), otherwise the bytes as they are.
    bool ReadAllNarrow(std::string& bytes);
    // ReadAll split at line feeds; appends the pieces that are not empty, each
    // trimmed of white space at both ends (so "a\r\n\r\nb" gives "a", "" and "b",
    // "a\n\nb" gives "a" and "b"). False, with nothing appended, when the file is
    // not open or cannot be read.
    bool ReadLines(std::vector<std::string>& lines);

    // Writes the bytes FF FE, then the text as UTF-16 little-endian without a
    // terminator. Code 24 on a write error (23 when the disk is full).
    bool WriteUnicode(std::string_view text);
    // Writes the bytes as they are, without mark or terminator.
    bool WriteNarrow(std::string_view bytes);
    // Commits what was written to the disk; code 24 on failure.
    bool Flush();

    uint16_t ByteOrderMark() const { return mark_; }
    int32_t CodePage() const { return codePage_; }
    ResultCode LastError() const { return lastError_; }

private:
    bool Fail(ResultCode code);
    bool ReadRest(std::string& bytes);
    // ReadRest for a marked file: the UTF-16LE bytes, up to the first zero
    // when cut is set.
    bool ReadUtf16Rest(std::string& bytes, bool cut = true);
    bool ReadText(std::string& text, bool cutAtZero);
    bool WriteBytes(const char* data, size_t length);

    int fd_ = -1;
    int32_t codePage_ = kUtf8;
    uint16_t mark_ = 0;
    ResultCode lastError_ = RC_OK;
};

// In-place conversions. The file is replaced through a work copy and a backup
// (write_file_safe), so a conversion that cannot write keeps the old content.
// ConvertTextFileToUnicode rewrites an 8-bit file (read in the code page) or a
// big-endian UTF-16 file as UTF-16 little-endian with mark; true when done or
// when the file already starts with FF FE (left untouched).
bool ConvertTextFileToUnicode(const std::string& path, int32_t codePage);
// Rewrites a UTF-16 file as 8-bit text in the code page; true when done or
// when the file has no UTF-16 mark (left untouched).
bool ConvertTextFileToCodePage(const std::string& path, int32_t codePage);
// Creates or truncates the file to zero length; true when created.
bool CreateEmptyFile(const std::string& path);
// Creates or truncates the file holding only the mark FF FE.
bool CreateEmptyUnicodeFile(const std::string& path);
// (A missing or 8-bit profile file is made UTF-16 by Tools::PrepareUnicodeFile.)

// A text file as a list of lines, so that any text survives. Reading: a
// UTF-16 mark or the UTF-8 mark decides the encoding, else the ANSI page
// (1252); CR LF and LF end a line and are not kept; a last line without its
// end counts. On failure the list is emptied. Writing: every line with CR LF,
// in the ANSI page when every character has a place there, else UTF-8 with
// its mark. True when the whole file was written.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Trims white space (blank, tab, line feed, vertical tab, form feed, carriage
// return) at both ends, as the text-file and settings-file readers do.
std::string trim_white_space(std::string_view text);

} // namespace k2200
