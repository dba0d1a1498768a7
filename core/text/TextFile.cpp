#include "core/text/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Encoding.h"
#include "platform/Errno.h"

namespace k2200 {

// The crash-safe replacement of core/files/SafeFiles.h, declared here because
// that header's Paths.h has a FILE alias of this class's name.
ResultCode write_file_safe(const std::string& target, std::string_view bytes);

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr uint64_t kMaxUtf16Units = uint64_t{1} << 30;

// 8-bit bytes to UTF-8: the file's code page first, then the ANSI page. Bytes
// the ANSI page leaves undefined become the characters of the same number, so
// that an 8-bit file always reads.
std::string decode_8bit(std::string_view bytes, int32_t codePage) {
    const int page = codePage == TextFile::kUtf8 ? plat::kUtf8CodePage : codePage;
    if (auto text = plat::codepage_to_utf8(bytes, page)) return std::move(*text);
    if (auto text = plat::codepage_to_utf8(bytes, plat::kAnsiCodePage)) return std::move(*text);
    std::u16string units;
    units.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            units += static_cast<char16_t>(b);
        } else {
            const auto one = plat::codepage_to_utf8(std::string_view(&c, 1), plat::kAnsiCodePage);
            units += one ? plat::utf8_to_utf16(*one) : std::u16string(1, static_cast<char16_t>(b));
        }
    }
    return plat::utf16_to_utf8(units);
}

} // namespace

std::string trim_white_space(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return std::string();
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

TextFile::~TextFile() { Close(); }

bool TextFile::Fail(ResultCode code) {
    lastError_ = code;
    return false;
}

void TextFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    codePage_ = kUtf8;
    mark_ = 0;
}

bool TextFile::OpenRead(const std::string& path, int32_t codePage) {
    Close();
    codePage_ = codePage;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Close();
        return Fail(RC_OPEN);
    }
    unsigned char head[2];
    size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd_, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Close();
            return Fail(RC_READ);
        }
        if (n == 0) break; // shorter than a mark: 8-bit text
        got += static_cast<size_t>(n);
    }
    lastError_ = RC_OK;
    if (got == sizeof head) {
        const uint16_t mark = static_cast<uint16_t>(head[0] | (head[1] << 8));
        if (mark == kMarkLittleEndian || mark == kMarkBigEndian) {
            mark_ = mark;
            return true;
        }
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        Close();
        return Fail(RC_READ);
    }
    return true;
}

bool TextFile::OpenWrite(const std::string& path, int32_t codePage) {
    Close();
    codePage_ = codePage;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Close();
        return Fail(RC_OPEN);
    }
    lastError_ = RC_OK;
    return true;
}

bool TextFile::ReadRest(std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) return Fail(RC_OPEN);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail(RC_READ);
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) return Fail(RC_READ);
    const uint64_t rest = st.st_size > pos ? static_cast<uint64_t>(st.st_size - pos) : 0;
    if (mark_ != 0 && rest / 2 >= kMaxUtf16Units) return Fail(RC_READ);
    // The size only hints the buffer; what is read is what the file holds.
    bytes.reserve(static_cast<size_t>(rest));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(RC_READ);
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (mark_ != 0 && bytes.size() / 2 >= kMaxUtf16Units) return Fail(RC_READ);
    }
    return true;
}

bool TextFile::ReadUtf16Rest(std::string& bytes, bool cut) {
    if (!ReadRest(bytes)) return false;
    bytes.resize(bytes.size() & ~size_t{1});
    if (mark_ == kMarkBigEndian)
        for (size_t i = 0; i < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    for (size_t i = 0; cut && i < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            bytes.resize(i);
            break;
        }
    }
    return true;
}

bool TextFile::ReadAll(std::string& text) { return ReadText(text, true); }

bool TextFile::ReadAllWithZeros(std::string& text) { return ReadText(text, false); }

bool TextFile::ReadText(std::string& text, bool cutAtZero) {
    std::string bytes;
    if (mark_ != 0) {
        if (!ReadUtf16Rest(bytes, cutAtZero)) return false;
        text = plat::utf16le_bytes_to_utf8(bytes);
    } else {
        if (!ReadRest(bytes)) return false;
        const size_t zero = cutAtZero ? bytes.find('\0') : std::string::npos;
        if (zero != std::string::npos) bytes.resize(zero);
        text = decode_8bit(bytes, codePage_);
    }
    lastError_ = RC_OK;
    return true;
}

bool TextFile::ReadAllNarrow(std::string& narrow) {
    std::string bytes;
    if (mark_ != 0) {
        if (!ReadUtf16Rest(bytes)) return false;
        const std::string text = plat::utf8_replace_surrogates(plat::utf16le_bytes_to_utf8(bytes));
        const int page = codePage_ == kUtf8 ? plat::kUtf8CodePage : codePage_;
        auto converted = plat::utf8_to_codepage(text, page);
        if (!converted) converted = plat::utf8_to_codepage(text, plat::kAnsiCodePage);
        if (!converted) return Fail(RC_READ);
        narrow = std::move(*converted);
    } else {
        if (!ReadRest(bytes)) return false;
        const size_t zero = bytes.find('\0');
        if (zero != std::string::npos) bytes.resize(zero);
        narrow = std::move(bytes);
    }
    lastError_ = RC_OK;
    return true;
}

bool TextFile::ReadLines(std::vector<std::string>& lines) {
    std::string text;
    if (!ReadAll(text)) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(trim_white_space(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return true;
}

bool TextFile::WriteBytes(const char* data, size_t length) {
    if (fd_ < 0) return Fail(RC_OPEN);
    while (length > 0) {
        const ssize_t n = ::write(fd_, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? plat::errno_to_result(errno, RC_WRITE) : RC_WRITE);
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool TextFile::WriteUnicode(std::string_view text) {
    static constexpr char kMark[2] = {'\xFF', '\xFE'};
    if (!WriteBytes(kMark, sizeof kMark)) return false;
    const std::string bytes = plat::utf8_to_utf16le_bytes(text);
    return WriteBytes(bytes.data(), bytes.size());
}

bool TextFile::WriteNarrow(std::string_view bytes) { return WriteBytes(bytes.data(), bytes.size()); }

bool TextFile::Flush() {
    if (fd_ < 0) return Fail(RC_OPEN);
    if (::fsync(fd_) != 0) return Fail(RC_WRITE);
    return true;
}

bool ConvertTextFileToUnicode(const std::string& path, int32_t codePage) {
    TextFile file;
    if (!file.OpenRead(path, codePage)) return false;
    if (file.ByteOrderMark() == TextFile::kMarkLittleEndian) return true;
    std::string text;
    if (!file.ReadAll(text)) return false;
    file.Close();
    return write_file_safe(path, "\xFF\xFE" + plat::utf8_to_utf16le_bytes(text)) == RC_OK;
}

// no program calls this: the counterpart of ConvertTextFileToUnicode; every stored text file is kept UTF-16
bool ConvertTextFileToCodePage(const std::string& path, int32_t codePage) {
    TextFile file;
    if (!file.OpenRead(path, codePage)) return false;
    if (file.ByteOrderMark() == 0) return true;
    std::string bytes;
    if (!file.ReadAllNarrow(bytes)) return false;
    file.Close();
    return write_file_safe(path, bytes) == RC_OK;
}

// no program calls this: kept beside CreateEmptyUnicodeFile for callers that want a plain empty file
bool CreateEmptyFile(const std::string& path) {
    TextFile file;
    return file.OpenWrite(path);
}

// no program calls this: the profile files get their mark through Tools::PrepareUnicodeFile, which never truncates
bool CreateEmptyUnicodeFile(const std::string& path) {
    TextFile file;
    return file.OpenWrite(path) && file.WriteUnicode(std::string_view());
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    constexpr int32_t kAnsi = 1252;
    TextFile file;
    std::string text;
    if (!file.OpenRead(path, TextFile::kUtf8) || !file.ReadAll(text)) return false;
    const std::string_view mark = TextFile::kUtf8Mark;
    if (file.ByteOrderMark() == 0) {
        if (text.compare(0, mark.size(), mark) == 0) {
            text.erase(0, mark.size());
        } else if (!file.OpenRead(path, kAnsi) || !file.ReadAll(text)) {
            return false;
        }
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
    return true;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    constexpr int kAnsi = 1252;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The ANSI page when the text goes there and back unchanged.
    std::string bytes;
    const auto narrow = plat::utf8_to_codepage(text, kAnsi);
    const auto back = narrow ? plat::codepage_to_utf8(*narrow, kAnsi) : std::nullopt;
    if (narrow && back && *back == text)
        bytes = *narrow;
    else
        bytes = TextFile::kUtf8Mark + text;
    TextFile file;
    return file.OpenWrite(path) && file.WriteNarrow(bytes) && file.Flush();
}

} // namespace k2200
