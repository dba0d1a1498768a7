#include "core/json/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/json/Json.h"
#include "platform/Encoding.h"

namespace k2200 {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The folder that holds a path, for syncing the rename.
std::string parent_of(const std::string& path) {
    const size_t sep = path.find_last_of('/');
    if (sep == std::string::npos) return ".";
    return sep == 0 ? "/" : path.substr(0, sep);
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Removes the work copy after a failure, keeping the failure's errno.
ResultCode fail_save(const std::string& tmp, int fd, ResultCode code) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    errno = err;
    return code;
}

} // namespace

ResultCode json_load_file(std::string& error, const std::string& path, Json::Value& value,
                          bool mustExist) {
    errno = 0;
    error.clear();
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

    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return RC_OPEN;
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) return fail_save(tmp, fd, RC_WRITE);
    if (::close(fd) != 0) return fail_save(tmp, -1, RC_WRITE);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail_save(tmp, -1, RC_WRITE);
    // Makes the rename itself durable; a failure here loses nothing already written.
    const int dir = ::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    errno = 0;
    return RC_OK;
}

} // namespace k2200
