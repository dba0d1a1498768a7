#include "core/json/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/files/SafeFiles.h"
#include "core/json/Json.h"
#include "platform/Encoding.h"

namespace k2200 {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

ResultCode json_load_file(std::string& error, const std::string& path, Json::Value& value,
                          bool mustExist, JsonRepair repair) {
    errno = 0;
    error.clear();
    // An interrupted save left its work copy or backup: bring the file back first.
    if (repair == JsonRepair::OwnFile) restore_safe_copy(path);
    if (!mustExist) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            errno = 0;
            return RC_OK;  // an optional file that is missing keeps the defaults
        }
        errno = 0;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return RC_OPEN;

    // The whole file, whatever bytes it holds.
    std::string raw;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) raw.append(block, got);
    if (std::ferror(file.get())) return RC_READ;

    // Line ends CR LF read as LF.
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];

    if (!plat::is_valid_utf8(text)) {
        error = "The file is not UTF-8 text.";
        return RC_PARSE;
    }
    Json::Value parsed;
    if (!json_parse_text(error, text.data(), text.data() + text.size(), parsed)) return RC_PARSE;
    value = std::move(parsed);
    return RC_OK;
}

ResultCode json_save_file(const std::string& path, const Json::Value& value) {
    errno = 0;
    Json::StreamWriterBuilder builder;
    builder["useSpecialFloats"] = true;
    std::string text;
    if (value.hasComment(Json::commentBefore)) text += '\n';
    text += Json::writeString(builder, value);
    text += '\n';
    // The files keep CR LF line ends.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }

    return write_file_safe(path, bytes);
}

} // namespace k2200
