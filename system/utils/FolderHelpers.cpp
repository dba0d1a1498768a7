#include "system/utils/FolderHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/FileFinder.h"
#include "system/utils/PathText.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UtilsError.h"

namespace utils {

using k2200::texts::Messages;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowFileError(const std::string& sectionText, const char* logFormat, const std::string& path,
                                 int err) {
    throw UtilsErrorWinError(k2200::format("%s (%s)", sectionText.c_str(), path.c_str()),
                             k2200::format(logFormat, path.c_str()), err);
}

} // namespace

namespace {

// Adds the files below the folder to total; true as soon as it reaches the limit.
bool AddUntilLimit(const std::string& folder, uint64_t limit, uint64_t& total) {
    for (FileFinder find(folder, "*"); find.IsValid(); find.Next()) {
        if (find.IsDirectory()) {
            if (AddUntilLimit(find.GetPath(), limit, total))
                return true;
        } else {
            total += find.GetSize();
            if (total >= limit)
                return true;
        }
    }
    return false;
}

} // namespace

// no program calls this: no clean-up asks for a folder's size limit
bool IsFolderSizeAtLeast(const std::string& folder, uint64_t limit, uint64_t total) {
    return AddUntilLimit(folder, limit, total);
}

// no program calls this: no clean-up removes empty folders
void RemoveEmptySubfolders(const std::string& folder) {
    for (FileFinder find(folder, "*"); find.IsValid(); find.Next()) {
        if (!find.IsDirectory())
            continue;
        uint64_t size = 0;
        k2200::dir_size(size, find.GetPath());
        // A folder that still holds entries (empty files, links, empty
        // sub-folders) refuses the removal, and stays.
        if (size == 0)
            ::rmdir(find.GetPath().c_str());
    }
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

void CreateDirectory(const std::string& path, bool existingOk) {
    if (::mkdir(path.c_str(), 0777) == 0)
        return;
    const int err = errno;
    // An existing file of that name is no folder: that is a failure, not "already there".
    if (err == EEXIST && existingOk && k2200::is_dir(path))
        return;
    ThrowFileError(Messages.ErrCreatDir, "Error while creating directory (%s)", path, err);
}

void CreateDirectoryWithParents(const std::string& path, bool existingOk) {
    std::string target = path;
    while (target.size() > 1 && (target.back() == '/' || target.back() == '\\'))
        target.pop_back();
    const std::string parent = GetDirectory(target);
    if (!parent.empty() && !PathExists(parent))
        CreateDirectoryWithParents(parent, true);
    CreateDirectory(target, existingOk);
}

std::string ReadTextFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        ThrowFileError(Messages.ErrOpenFile, "Error while opening file (%s)", path, errno);
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get()))
        ThrowFileError(Messages.ErrReadFile, "Error while reading file (%s)", path, errno);
    // Text mode: a CR directly before an LF disappears.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return text;
}

// no program calls this: no caller writes a text file through it
void WriteTextFile(const std::string& path, const std::string& text) {
    File file(std::fopen(path.c_str(), "wbe"));
    if (!file)
        ThrowFileError(Messages.ErrOpenFile, "Error while opening file (%s)", path, errno);
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const int err = errno;
    // The close reports what the flush could not (a full disc on some file systems).
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        ThrowFileError(Messages.ErrWriteFile, "Error while writing file (%s)", path, written ? errno : err);
}

std::string BackupName(const std::string& path) { return path + ".backup"; }

std::string TempName(const std::string& path) { return path + ".tmp"; }

void RemoveTemporaryRecordings(const std::string& folder) {
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    for (const k2200::DirEntry& entry : entries) {
        if (!k2200::is_safe_name(entry.name)) continue;
        const std::string path = k2200::path_join(folder, entry.name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (::lstat(k2200::path_join(path, "tmp").c_str(), &st) != 0) continue;
        k2200::app_log().Log(0, k2200::format("Deleting tmp directory %s...", path.c_str()));
        if (k2200::remove_dir(path, nullptr) == k2200::RC_OK)
            k2200::app_log().Log(0, k2200::format("Deleting tmp directory %s...OK", path.c_str()));
        else
            k2200::app_log().Log(0, k2200::format("Deleting tmp directory %s...ERROR (%s)", path.c_str(),
                                                  GetLastErrorText().c_str()));
    }
}

} // namespace utils
