#include "core/files/SafeFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/log/Logger.h"
#include "core/text/Format.h"

namespace k2200 {

namespace {

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string folder_of(const std::string& path) {
    std::string parent = parent_path(path);
    if (parent.empty() && !path.empty() && path[0] == '/')
        parent.assign(1, '/');
    return parent;
}

bool lstat_path(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// A file's place: the folder that holds it, open, and its name there. Every
// step of a replacement is taken from the folder's descriptor, so that no
// link put into the path meanwhile leads the work elsewhere.
struct FilePlace {
    int dir = -1;
    std::string prefix; // the folder as the logs name it, with its "/"
    std::string name;
    std::string Shown(const std::string& entry) const { return prefix + entry; }
};

// target's place in the folder open as dir.
FilePlace place_in(int dir, const std::string& target) {
    const size_t cut = target.rfind('/');
    FilePlace p;
    p.dir = dir;
    p.prefix = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    p.name = cut == std::string::npos ? target : target.substr(cut + 1);
    return p;
}

// The folder of target opened as owned (invalid when it cannot be, errno set).
FilePlace place_of(const std::string& target, UniqueFd& owned) {
    FilePlace p = place_in(-1, target);
    owned.Reset(::open(p.prefix.empty() ? "." : p.prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    p.dir = owned.Get();
    return p;
}

// The name of a work or backup file beside name, within the file system's
// limit on a name: one too long to take the suffix keeps its start and a
// check of the whole name, so the same target always gets the same one.
std::string work_name(const std::string& name, const char* suffix) {
    const size_t extra = std::strlen(suffix);
    if (name.size() + extra <= NAME_MAX)
        return name + suffix;
    uint32_t check = 2166136261u;
    for (const unsigned char c : name)
        check = (check ^ c) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(check));
    size_t keep = NAME_MAX - extra - std::strlen(tag);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + tag + suffix;
}

bool exists_at(const FilePlace& p, const std::string& entry) {
    struct stat st {};
    return ::fstatat(p.dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void remove_leftover(const FilePlace& p, const std::string& entry) {
    if (exists_at(p, entry) && ::unlinkat(p.dir, entry.c_str(), 0) == 0)
        app_log().Log(0, format("Removed the leftover %s", p.Shown(entry).c_str()));
}

// Flushes a finished work file, first giving it the given permissions.
bool sync_work(const FilePlace& p, const std::string& entry, const mode_t* mode) {
    UniqueFd fd(::openat(p.dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (mode)
        ::fchmod(fd.Get(), *mode);
    return ::fsync(fd.Get()) == 0;
}

void sync_folder(const FilePlace& p) { ::fsync(p.dir); }

// Gives a finished work file the target's name without replacing a target that
// appeared meanwhile.
bool publish_new(const FilePlace& p, const std::string& work) {
    if (::renameat2(p.dir, work.c_str(), p.dir, p.name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // No exchange-free rename here: a second name fails on a taken name too.
    if (::linkat(p.dir, work.c_str(), p.dir, p.name.c_str(), 0) == 0) {
        ::unlinkat(p.dir, work.c_str(), 0);
        return true;
    }
    if (errno == EEXIST || exists_at(p, p.name)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(p.dir, work.c_str(), p.dir, p.name.c_str()) == 0;
}

void restore_at(const FilePlace& p) {
    const std::string tmp = work_name(p.name, kTmpSuffix);
    const std::string bck = work_name(p.name, kBckSuffix);
    if (exists_at(p, p.name)) {
        remove_leftover(p, tmp);
        remove_leftover(p, bck);
        return;
    }
    if (exists_at(p, bck)) {
        remove_leftover(p, tmp);
        if (::renameat(p.dir, bck.c_str(), p.dir, p.name.c_str()) == 0) {
            app_log().Log(0, format("Restored %s from its backup", p.Shown(p.name).c_str()));
            sync_folder(p);
        }
        return;
    }
    if (exists_at(p, tmp) && ::renameat(p.dir, tmp.c_str(), p.dir, p.name.c_str()) == 0) {
        app_log().Log(0, format("Restored %s from its work copy", p.Shown(p.name).c_str()));
        sync_folder(p);
    }
}

void report_copy(const std::string& source, ILongProcessListener* listener) {
    if (listener) {
        listener->currentFileBytes = 0;
        listener->AddDone(file_size(source));
    }
}

// The folder is incomplete: it carries the marker, or its name says it is being
// made or condemned.
bool is_incomplete_dir(const std::string& path, const std::string& name) {
    return ends_with(name, kErrSuffix) || path_exists(path_join(path, kErrorMarker));
}

void drop_incomplete_dir(const std::string& path) {
    app_log().Log(0, format("Removing the incomplete folder %s", path.c_str()));
    delete_dir_safe(path, nullptr);
}

void drop_condemned_file(const std::string& path) {
    app_log().Log(0, format("Removing the condemned file %s", path.c_str()));
    delete_file(nullptr, path);
}

template <typename Decide>
ResultCode list_with_repair(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern,
                            Decide keep) {
    const size_t first = out.size();
    const ResultCode rc = list_dir(out, directory, pattern);
    if (rc != RC_OK) {
        out.clear();
        return rc;
    }
    for (size_t i = out.size(); i-- > first;)
        if (!keep(out[i], path_join(directory, out[i].name)))
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    return RC_OK;
}

} // namespace

namespace {

// A work file being filled: its folder, its name there and its path.
struct WorkFile {
    int dir;
    std::string name;
    std::string path;
};

// Fills a work file through fill(work, replacing) and gives it the target's name so that
// the target holds the old or the new content at every moment. A new target is
// written under its condemned name (.err), an existing one through .tmp with the
// old content kept as .bck until the new one has taken the name.
template <typename Fill>
ResultCode create_safely(const FilePlace& p, Fill fill) {
    // A name the file system cannot take: no work file is made for it.
    if (p.name.size() > NAME_MAX)
        return RC_OPEN;
    const std::string work = work_name(p.name, kErrSuffix);
    if (exists_at(p, work) && ::unlinkat(p.dir, work.c_str(), 0) != 0)
        return RC_WRITE;
    const ResultCode rc = fill(WorkFile{p.dir, work, p.Shown(work)}, false);
    if (rc != RC_OK) {
        ::unlinkat(p.dir, work.c_str(), 0);
        return rc;
    }
    if (!sync_work(p, work, nullptr) || !publish_new(p, work)) {
        const int err = errno;
        ::unlinkat(p.dir, work.c_str(), 0);
        return result_from_error(err, RC_WRITE);
    }
    sync_folder(p);
    return RC_OK;
}

template <typename Fill>
ResultCode replace_safely(const FilePlace& p, Fill fill) {
    struct stat st {};
    if (::fstatat(p.dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return create_safely(p, fill);
    if (S_ISDIR(st.st_mode))
        return RC_WRITE;

    const std::string tmp = work_name(p.name, kTmpSuffix);
    const std::string bck = work_name(p.name, kBckSuffix);
    restore_at(p);
    ::unlinkat(p.dir, tmp.c_str(), 0); // one that appeared since is never taken for the work file
    const ResultCode filled = fill(WorkFile{p.dir, tmp, p.Shown(tmp)}, true);
    // The replacement keeps the permissions of the file it replaces.
    const mode_t mode = st.st_mode & 07777;
    if (filled != RC_OK || !sync_work(p, tmp, S_ISREG(st.st_mode) ? &mode : nullptr)) {
        restore_at(p);
        return filled != RC_OK ? filled : RC_WRITE;
    }

    ResultCode result = RC_WRITE;
    if (::linkat(p.dir, p.name.c_str(), p.dir, bck.c_str(), 0) == 0) {
        // The backup is a second name of the old content, and the new content
        // takes the target's name in one step: the target never goes missing.
        if (::renameat(p.dir, tmp.c_str(), p.dir, p.name.c_str()) == 0) {
            sync_folder(p);
            result = RC_OK;
            ::unlinkat(p.dir, bck.c_str(), 0);
        }
    } else if (::renameat(p.dir, p.name.c_str(), p.dir, bck.c_str()) == 0) {
        // File systems without hard links: the target is missing for a moment,
        // and restore_safe_copy brings the backup back after an interruption.
        sync_folder(p);
        if (::renameat(p.dir, tmp.c_str(), p.dir, p.name.c_str()) == 0) {
            sync_folder(p);
            result = RC_OK;
            ::unlinkat(p.dir, bck.c_str(), 0);
        }
    }
    restore_at(p);
    return result;
}

} // namespace

ResultCode copy_file_safe(const std::string& source, const std::string& target, ILongProcessListener* listener) {
    UniqueFd folder;
    const FilePlace place = place_of(target, folder);
    if (!folder.Valid())
        return result_from_last_error(RC_WRITE);
    const ResultCode rc = replace_safely(place, [&](const WorkFile& work, bool replacing) -> ResultCode {
        FsError report;
        if (!copy_file(&report, source, work.path, true, listener))
            return replacing ? RC_WRITE : result_from_error(static_cast<int>(report.error), RC_WRITE);
        return RC_OK;
    });
    if (rc == RC_OK)
        report_copy(source, listener);
    return rc;
}

namespace {

ResultCode write_pieces(const WorkFile& work, const std::function<ResultCode(const FileSink&)>& fill) {
    const int fd = ::openat(work.dir, work.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return RC_OPEN;
    bool failed = false;
    const FileSink sink = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        size_t done = 0;
        while (!failed && done < size) {
            const ssize_t n = ::write(fd, bytes + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failed = true;
            else
                done += static_cast<size_t>(n);
        }
        return !failed;
    };
    const ResultCode filled = fill(sink);
    const bool closed = ::close(fd) == 0;
    if (filled != RC_OK)
        return filled;
    return failed || !closed ? RC_WRITE : RC_OK;
}

ResultCode write_bytes(const WorkFile& work, std::string_view bytes) {
    return write_pieces(work, [bytes](const FileSink& sink) { return sink(bytes.data(), bytes.size()) ? RC_OK : RC_WRITE; });
}

} // namespace

ResultCode write_file_safe(const std::string& target, std::string_view bytes) {
    UniqueFd folder;
    const FilePlace place = place_of(target, folder);
    if (!folder.Valid())
        return RC_OPEN;
    return replace_safely(place, [&](const WorkFile& work, bool) { return write_bytes(work, bytes); });
}

ResultCode write_file_safe_stream(int folderFd, const std::string& target,
                                  const std::function<ResultCode(const FileSink&)>& fill) {
    return replace_safely(place_in(folderFd, target),
                          [&](const WorkFile& work, bool) { return write_pieces(work, fill); });
}

ResultCode write_new_file_safe(const std::string& target, std::string_view bytes) {
    if (path_exists(target))
        return RC_EXISTS;
    UniqueFd folder;
    const FilePlace place = place_of(target, folder);
    if (!folder.Valid())
        return RC_OPEN;
    return create_safely(place, [&](const WorkFile& work, bool) { return write_bytes(work, bytes); });
}

void restore_safe_copy(const std::string& target) {
    UniqueFd folder;
    const FilePlace place = place_of(target, folder);
    if (folder.Valid())
        restore_at(place);
}

bool set_aside(const std::string& path, const std::string& suffix, std::string* target) {
    std::string aside = path + suffix;
    if (path_exists(aside)) {
        aside = unique_name(parent_path(path), path_file_name(aside));
        if (aside.empty()) return false;
    }
    if (!move_file(nullptr, path, aside)) return false;
    if (target) *target = aside;
    return true;
}

ResultCode unmark_err(const std::string& path) {
    const std::string marked = path + kErrSuffix;
    if (!path_exists(marked))
        return RC_OK;
    if (path_exists(path))
        return ::unlink(marked.c_str()) == 0 ? RC_OK : RC_WRITE;
    return ::rename(marked.c_str(), path.c_str()) == 0 ? RC_OK : RC_WRITE;
}

ResultCode prepare_dir(const std::string& directory, FsError* report) {
    if (!path_exists(directory)) {
        // The folder is made under a condemned name with its marker inside and
        // then given its name, so that no moment shows it unmarked.
        if (directory.empty() || directory.back() == '.' || is_blank(&directory.back(), 1))
            return RC_INVALID_NAME;
        const std::string parent = parent_path(directory);
        if (!parent.empty() && !path_exists(parent)) {
            const ResultCode rc = make_dirs(parent);
            if (rc != RC_OK)
                return rc;
        }
        const std::string work = directory + kErrSuffix;
        ResultCode rc = remove_path(work, nullptr);
        if (rc != RC_OK)
            return rc;
        rc = make_dirs(work);
        if (rc != RC_OK)
            return rc;
        rc = create_marker_file(work, kErrorMarker);
        if (rc == RC_OK && !sync_dir(work))
            rc = result_from_last_error(RC_WRITE);
        if (rc == RC_OK && ::rename(work.c_str(), directory.c_str()) != 0)
            rc = result_from_last_error(RC_WRITE);
        if (rc != RC_OK) {
            remove_path(work, nullptr);
            return rc;
        }
        sync_dir(folder_of(directory));
        return RC_OK;
    }
    ResultCode rc = create_marker_file(directory, kErrorMarker);
    if (rc != RC_OK)
        return rc;
    sync_dir(directory);
    FsError local;
    FsError* r = report ? report : &local;
    if (!clear_dir_except(r, directory, kErrorMarker, nullptr))
        return result_from_error(static_cast<int>(r->error), RC_WRITE);
    return RC_OK;
}

ResultCode finish_dir(const std::string& directory) {
    // The content reaches the medium before the marker goes.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    const ResultCode rc = delete_marker_file(directory, kErrorMarker);
    if (rc == RC_OK)
        sync_dir(directory);
    return rc;
}

ResultCode delete_file_safe(const std::string& path, ILongProcessListener* listener) {
    const bool marked = ends_with(path, kErrSuffix);
    struct stat st {};
    if (!lstat_path(path, st)) {
        // A condemned copy left by an interrupted deletion goes too, so that it
        // can never be taken back for a new file of this name.
        const std::string leftover = path + kErrSuffix;
        if (!marked && path_exists(leftover) && ::unlink(leftover.c_str()) != 0)
            return RC_WRITE;
        return RC_OK;
    }
    if (S_ISDIR(st.st_mode))
        return RC_WRITE;
    std::string doomed = path;
    if (!marked) {
        doomed = path + kErrSuffix;
        if (path_exists(doomed) && ::unlink(doomed.c_str()) != 0)
            return RC_WRITE;
        if (::rename(path.c_str(), doomed.c_str()) != 0)
            return RC_WRITE;
    }
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    if (::unlink(doomed.c_str()) != 0)
        return RC_WRITE;
    if (listener)
        listener->AddDone(size);
    return RC_OK;
}

ResultCode delete_dir_safe(const std::string& path, ILongProcessListener* listener) {
    struct stat st {};
    if (!lstat_path(path, st))
        return RC_OK;
    if (S_ISLNK(st.st_mode))
        return ::unlink(path.c_str()) == 0 ? RC_OK : RC_WRITE;
    ResultCode rc = create_marker_file(path, kErrorMarker);
    if (rc != RC_OK)
        return rc;
    sync_dir(path);
    FsError report;
    if (!clear_dir_except(&report, path, kErrorMarker, listener))
        return result_from_error(static_cast<int>(report.error), RC_WRITE);
    // Removing the marker and then the folder is two steps: a kill between them
    // would leave an empty folder that lists as complete. The folder takes its
    // condemned name first, which marks it on its own.
    std::string doomed = path;
    if (!ends_with(path, kErrSuffix)) {
        doomed = path + kErrSuffix;
        if (path_exists(doomed) && remove_path(doomed, nullptr) != RC_OK)
            return RC_WRITE;
        if (!move_file(&report, path, doomed))
            return result_from_error(static_cast<int>(report.error), RC_WRITE);
    }
    if (!delete_dir(&report, doomed, listener))
        return result_from_error(static_cast<int>(report.error), RC_WRITE);
    sync_dir(folder_of(path));
    return RC_OK;
}

ResultCode delete_safe(const std::string& path, ILongProcessListener* listener) {
    struct stat st {};
    if (!lstat_path(path, st))
        return RC_OK;
    return S_ISDIR(st.st_mode) ? delete_dir_safe(path, listener) : delete_file_safe(path, listener);
}

ResultCode list_valid_dirs(std::vector<DirEntry>& out, const std::string& directory,
                           const std::string& requiredName, const std::string& pattern) {
    return list_with_repair(out, directory, pattern, [&](const DirEntry& e, const std::string& path) {
        if (!is_dir_entry(e))
            return false;
        if (is_incomplete_dir(path, e.name)) {
            drop_incomplete_dir(path);
            return false;
        }
        return requiredName.empty() || path_exists(path_join(path, requiredName));
    });
}

ResultCode list_valid_files(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern) {
    return list_with_repair(out, directory, pattern, [&](const DirEntry& e, const std::string& path) {
        // A folder is no file of this listing, but it stays: the log folder
        // keeps the online cells' logs in one, and a caller that lists files
        // has no say over what else lives beside them.
        if (is_dir_entry(e))
            return false;
        if (ends_with(e.name, kErrSuffix)) {
            drop_condemned_file(path);
            return false;
        }
        return true;
    });
}

// no program calls this: the readers list through list_valid_dirs and list_valid_files, which clean up the same way
ResultCode list_clean_entries(std::vector<DirEntry>& out, const std::string& directory,
                              const std::string& pattern) {
    return list_with_repair(out, directory, pattern, [&](const DirEntry& e, const std::string& path) {
        if (is_dir_entry(e)) {
            if (is_incomplete_dir(path, e.name)) {
                drop_incomplete_dir(path);
                return false;
            }
            return true;
        }
        if (ends_with(e.name, kErrSuffix)) {
            drop_condemned_file(path);
            return false;
        }
        return true;
    });
}

} // namespace k2200
