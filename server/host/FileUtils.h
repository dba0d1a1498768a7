#pragma once
// Small file and text helpers of the service: file tests, the
// version note of our programs, client paths confined to the installation
// root, strict UTF-16LE decoding and a cursor over received bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileSystem.h"

namespace k2200::service {

// True when the path is not empty and names a readable file (a folder or an
// unreadable file counts as missing).
bool FileExists(const std::string& path);

// Reads from the descriptor until size bytes arrived, the end or an error;
// the count read.
size_t ReadUpTo(int fd, uint8_t* data, size_t size);

// The version note that our programs carry: a 16-byte sign, then major, minor,
// build and revision as uint16 little-endian. Other files have none.
struct FileVersion {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    bool operator==(const FileVersion&) const = default;
};
inline constexpr size_t kVersionNoteSize = 24;
// The first note in the bytes, if any.
std::optional<FileVersion> FindVersionNote(std::string_view bytes);
// The note of a file (read in pieces; files above 512 MiB are not searched).
std::optional<FileVersion> GetFileVersion(const std::string& path);
// The same for a file already open (read from its start, its offset kept).
std::optional<FileVersion> GetFileVersion(int file);

// The version note of the program that contains this definition; a program
// writes K2200_VERSION_NOTE(1, 0, 0, 0) once at file scope.
#define K2200_VERSION_NOTE(major, minor, build, revision)                                              \
    extern "C" [[gnu::used, gnu::section(".rodata.k2200_version")]] const unsigned char                \
        k2200_version_note[24] = {'K', '2', '2', '0', '0', ':', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '-', \
                                  'N', 'T', (major) & 0xFF, (major) >> 8, (minor) & 0xFF, (minor) >> 8, \
                                  (build) & 0xFF, (build) >> 8, (revision) & 0xFF, (revision) >> 8}

// When the service was built: the compiler's __DATE__ ("Mmm dd yyyy") and
// __TIME__ ("hh:mm:ss") of its file utilities, in the build machine's local time.
struct BuildStamp {
    const char* date;
    const char* time;
};
BuildStamp ServiceBuildStamp();
// The stamp as a local FILETIME; none when it does not read as a date and time.
std::optional<int64_t> BuildStampTime(const BuildStamp& stamp);

// UTF-16LE bytes to UTF-8, strictly: an odd length, a lone surrogate or a NUL
// character fails.
std::optional<std::string> DecodeUtf16Path(std::string_view bytes);

// A path from a client, confined to the installation root: the first
// "SERVERPATH" stands for the root, "\" reads as "/", a relative path is taken
// from the root, an absolute one must lie below it. Refused (none): "..",
// control characters, a path outside the root, and any symbolic link met on
// the way (what exists is opened from the root with open_beneath). The result
// is absolute; it names what OpenClientPath opens.
std::optional<std::string> ResolveClientPath(const std::string& root, std::string_view text);
// A path as ResolveClientPath gives it, opened for use from the root's
// descriptor in one step that follows no link and never leaves the root
// (open_beneath; flags as for openat): what was checked is what is used,
// whatever is swapped in meanwhile. -1 with errno when it cannot be.
int OpenClientPath(const std::string& root, const std::string& resolved, int flags);
// The folder that holds such a path, opened the same way for the calls that
// take it as their directory (openat, unlinkat, renameat); invalid (errno
// set) when it cannot be.
k2200::UniqueFd OpenClientFolder(const std::string& root, const std::string& resolved);

// A read cursor over received bytes; it does not own them.
class PayloadReader {
public:
    PayloadReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ReadByte(uint8_t& out);
    bool ReadUInt32(uint32_t& out);
    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace k2200::service
