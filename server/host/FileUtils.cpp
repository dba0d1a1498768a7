/*
 * Answers questions about files for the service: whether one can be read, which version note a
 * program carries, when this unit was built, and where a client's path leads beneath a root
 * folder. Client text passes through ResolveClientPath first, and its result goes to
 * OpenClientPath or OpenClientFolder, which resolve the root again and walk down from it, so a
 * path is bound to the root at both steps. The version search works on raw bytes and shares its
 * matching between the path and descriptor forms. Failure is reported by an empty optional, false,
 * a short count or an invalid descriptor, not by exceptions of its own.
 */
#include "server/host/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Encoding.h"
#include "platform/Time.h"

namespace k2200::service {
namespace {

// The note's sign, put together at run time so that the reader's own program
// does not carry a second copy of it next to its real note.
std::string note_sign() {
    std::string sign = "K2200:VE";
    sign += "RSION-NT";
    return sign;
}

// The canonical root (no trailing "/"); empty when it cannot be resolved.
std::string canonical_root(const std::string& rootText) {
    // realpath needs the root to exist and allocates its result, which is why it is copied into a
    // string before being freed.
    char* real = ::realpath(rootText.c_str(), nullptr);
    if (!real) return {};
    std::string root(real);
    ::free(real);
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

} // namespace

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    // Opening, not just stat, means a file without read permission counts as absent. O_NONBLOCK
    // keeps a FIFO without a writer from blocking the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

// Repeats short reads until size bytes are there. A smaller count means end of file or an error,
// and the count alone does not tell which.
size_t ReadUpTo(int fd, uint8_t* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    return got;
}

std::optional<FileVersion> FindVersionNote(std::string_view bytes) {
    const std::string sign = note_sign();
    const size_t at = bytes.find(sign);
    // Only the first sign counts. One cut off by the end of the bytes yields nothing, and
    // GetFileVersion then finds it whole once the next piece is appended.
    if (at == std::string_view::npos || bytes.size() - at < kVersionNoteSize) return std::nullopt;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at + sign.size());
    FileVersion v;
    v.major = plat::load_le<uint16_t>(p);
    v.minor = plat::load_le<uint16_t>(p + 2);
    v.build = plat::load_le<uint16_t>(p + 4);
    v.revision = plat::load_le<uint16_t>(p + 6);
    return v;
}

std::optional<FileVersion> GetFileVersion(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.Valid() ? GetFileVersion(fd.Get()) : std::nullopt;
}

std::optional<FileVersion> GetFileVersion(int file) {
    constexpr size_t kPiece = 1 << 20;
    constexpr uint64_t kMaxSearched = 512ull << 20;
    struct stat st {};
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string window;
    uint64_t searched = 0;
    std::vector<char> piece(kPiece);
    while (searched < kMaxSearched) {
        // pread leaves the descriptor's own offset alone, so a caller may go on reading where it
        // was.
        const ssize_t n = ::pread(file, piece.data(), piece.size(), off_t(searched));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        searched += uint64_t(n);
        // Keep the last note's length of the previous piece, so a note across
        // two pieces is found.
        if (window.size() > kVersionNoteSize) window.erase(0, window.size() - kVersionNoteSize);
        window.append(piece.data(), size_t(n));
        if (auto found = FindVersionNote(window)) return found;
    }
    return std::nullopt;
}

// The stamp is the compile time of this source file, so it moves only when this file is compiled
// again.
BuildStamp ServiceBuildStamp() { return {__DATE__, __TIME__}; }

std::optional<int64_t> BuildStampTime(const BuildStamp& stamp) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!stamp.date || !stamp.time || std::sscanf(stamp.date, "%3s %d %d", month, &day, &year) != 3 ||
        std::sscanf(stamp.time, "%d:%d:%d", &hour, &minute, &second) != 3)
        return std::nullopt;
    // The offset in the month list gives the number: "Mar" is found at 6, and 6 / 3 + 1 = 3. An
    // offset that is no multiple of 3 straddles two names, as "anF" at 1 does, and is refused.
    const char* found = std::strlen(month) == 3 ? std::strstr(kMonths, month) : nullptr;
    if (!found || (found - kMonths) % 3 != 0 || year < 1601 || year > 30827) return std::nullopt;
    plat::SystemTime st;
    st.year = uint16_t(year);
    st.month = uint16_t((found - kMonths) / 3 + 1);
    st.day = uint16_t(day);
    st.hour = uint16_t(hour);
    st.minute = uint16_t(minute);
    st.second = uint16_t(second);
    plat::FileTime t = 0;
    // No time zone is applied: the compiler's local clock time is converted as it stands.
    if (!plat::systemtime_to_filetime(st, t)) return std::nullopt;
    return t;
}

std::optional<std::string> DecodeUtf16Path(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(plat::load_le<uint16_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 * i));
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A zero unit would end the path early in every C call that takes it.
        if (u == 0) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
            // Steps over the low half of a valid pair, which would otherwise be refused below as
            // standing alone.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return plat::utf16_to_utf8(units);
}

// With root "/srv/k", the text "SERVERPATH\a\b.txt" becomes "/srv/k//a/b.txt", leaves "/a/b.txt"
// as rest and resolves to "/srv/k/a/b.txt". Relative text is taken from the root, while an
// absolute path outside it is refused.
std::optional<std::string> ResolveClientPath(const std::string& rootText, std::string_view text) {
    const std::string root = canonical_root(rootText);
    if (root.empty()) return std::nullopt;

    std::string path(text);
    const size_t placeholder = path.find("SERVERPATH");
    if (placeholder != std::string::npos) path.replace(placeholder, 10, root + "/");
    std::replace(path.begin(), path.end(), '\\', '/');
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return std::nullopt;

    std::string rest;
    if (!path.empty() && path[0] == '/') {
        // The trailing slash matters: without it "/srv/kx" would pass as lying in "/srv/k".
        const std::string prefix = root == "/" ? root : root + "/";
        if (path == root) rest.clear();
        else if (path.compare(0, prefix.size(), prefix) == 0) rest = path.substr(prefix.size());
        else return std::nullopt;
    } else {
        rest = path;
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string part = rest.substr(start, end - start);
        // Refused rather than folded, so even "a/../b", which stays inside, is not accepted.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    std::string below, resolved = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Collects every part but the last, because the last may be a file or not exist yet and is
        // looked at separately.
        if (i + 1 < parts.size()) below += (below.empty() ? "" : "/") + parts[i];
        resolved += (resolved == "/" ? "" : "/") + parts[i];
    }
    if (parts.empty()) return resolved;

    // What exists is walked from the root without following a link; nothing
    // below a missing part can be one.
    UniqueFd top(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.Valid()) return std::nullopt;
    UniqueFd folder(open_beneath(top.Get(), below, O_PATH | O_DIRECTORY));
    if (!folder.Valid()) {
        // A missing folder is no failure, so a path still to be created resolves. errno must be
        // read before any other call can change it.
        if (errno == ENOENT) return resolved;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstatat(folder.Get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return std::nullopt;
    return resolved;
}

// The caller owns the returned descriptor. A path outside the root gives -1 with errno EXDEV, as
// does a root that cannot be resolved.
int OpenClientPath(const std::string& rootText, const std::string& resolved, int flags) {
    const std::string root = canonical_root(rootText);
    const std::string prefix = root == "/" ? root : root + "/";
    std::string below;
    if (root.empty() || (resolved != root && resolved.compare(0, prefix.size(), prefix) != 0)) {
        errno = EXDEV;
        return -1;
    }
    if (resolved != root) below = resolved.substr(prefix.size());
    UniqueFd top(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.Valid()) return -1;
    return open_beneath(top.Get(), below, flags);
}

UniqueFd OpenClientFolder(const std::string& root, const std::string& resolved) {
    const size_t cut = resolved.rfind('/');
    // "/srv/k/a/b.txt" gives "/srv/k/a", and "/x" gives "/". For the root itself the parent lies
    // outside, so OpenClientPath refuses it.
    const std::string folder = cut == 0 ? std::string("/") : resolved.substr(0, cut == std::string::npos ? 0 : cut);
    return UniqueFd(OpenClientPath(root, folder, O_RDONLY | O_DIRECTORY));
}

bool PayloadReader::ReadByte(uint8_t& out) {
    if (size_ < position_ + 1) return false;
    out = data_[position_++];
    return true;
}

bool PayloadReader::ReadUInt32(uint32_t& out) {
    // A read that does not fit leaves both position and out unchanged: with 6 bytes and position
    // 3, 6 < 7 fails the call, though ReadByte could still take the rest.
    if (size_ < position_ + 4) return false;
    out = plat::load_le<uint32_t>(data_ + position_);
    position_ += 4;
    return true;
}

} // namespace k2200::service
