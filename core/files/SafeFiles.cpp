#include "core/files/SafeFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

void remove_leftover(const std::string& path) {
    if (path_exists(path) && ::unlink(path.c_str()) == 0)
        app_log().Log(0, format("Removed the leftover %s", path.c_str()));
}

// Gives a finished work file the target's name without replacing a target that
// appeared meanwhile.
bool publish_new(const std::string& work, const std::string& target) {
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // No exchange-free rename here: a second name fails on a taken name too.
    if (::link(work.c_str(), target.c_str()) == 0) {
        ::unlink(work.c_str());
        return true;
    }
    if (errno == EEXIST || path_exists(target)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(work.c_str(), target.c_str()) == 0;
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

// Fills a work file through fill(work, replacing) and gives it the target's name so that
// the target holds the old or the new content at every moment. A new target is
// written under its condemned name (.err), an existing one through .tmp with the
// old content kept as .bck until the new one has taken the name.
template <typename Fill>
ResultCode create_safely(const std::string& target, Fill fill) {
    const std::string work = target + kErrSuffix;
    if (path_exists(work) && ::unlink(work.c_str()) != 0)
        return RC_WRITE;
    const ResultCode rc = fill(work, false);
    if (rc != RC_OK) {
        ::unlink(work.c_str());
        return rc;
    }
    if (!sync_file(work) || !publish_new(work, target)) {
        const int err = errno;
        ::unlink(work.c_str());
        return result_from_error(err, RC_WRITE);
    }
    sync_dir(folder_of(target));
    return RC_OK;
}

template <typename Fill>
ResultCode replace_safely(const std::string& target, Fill fill) {
    const std::string folder = folder_of(target);
    struct stat st {};
    if (!lstat_path(target, st))
        return create_safely(target, fill);
    if (S_ISDIR(st.st_mode))
        return RC_WRITE;

    const std::string tmp = target + kTmpSuffix;
    const std::string bck = target + kBckSuffix;
    restore_safe_copy(target);
    const ResultCode filled = fill(tmp, true);
    if (filled != RC_OK || !sync_file(tmp)) {
        restore_safe_copy(target);
        return filled != RC_OK ? filled : RC_WRITE;
    }
    // The replacement keeps the permissions of the file it replaces.
    ::chmod(tmp.c_str(), st.st_mode & 07777);

    ResultCode result = RC_WRITE;
    if (::link(target.c_str(), bck.c_str()) == 0) {
        // The backup is a second name of the old content, and the new content
        // takes the target's name in one step: the target never goes missing.
        if (::rename(tmp.c_str(), target.c_str()) == 0) {
            sync_dir(folder);
            result = RC_OK;
            ::unlink(bck.c_str());
        }
    } else if (::rename(target.c_str(), bck.c_str()) == 0) {
        // File systems without hard links: the target is missing for a moment,
        // and restore_safe_copy brings the backup back after an interruption.
        sync_dir(folder);
        if (::rename(tmp.c_str(), target.c_str()) == 0) {
            sync_dir(folder);
            result = RC_OK;
            ::unlink(bck.c_str());
        }
    }
    restore_safe_copy(target);
    return result;
}

} // namespace

ResultCode copy_file_safe(const std::string& source, const std::string& target, ILongProcessListener* listener) {
    const ResultCode rc = replace_safely(target, [&](const std::string& work, bool replacing) -> ResultCode {
        FsError report;
        if (!copy_file(&report, source, work, true, listener))
            return replacing ? RC_WRITE : result_from_error(static_cast<int>(report.error), RC_WRITE);
        return RC_OK;
    });
    if (rc == RC_OK)
        report_copy(source, listener);
    return rc;
}

namespace {

ResultCode write_pieces(const std::string& work, const std::function<ResultCode(const FileSink&)>& fill) {
    const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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

ResultCode write_bytes(const std::string& work, std::string_view bytes) {
    return write_pieces(work, [bytes](const FileSink& sink) { return sink(bytes.data(), bytes.size()) ? RC_OK : RC_WRITE; });
}

} // namespace

ResultCode write_file_safe(const std::string& target, std::string_view bytes) {
    return replace_safely(target, [&](const std::string& work, bool) { return write_bytes(work, bytes); });
}

ResultCode write_file_safe_stream(const std::string& target, const std::function<ResultCode(const FileSink&)>& fill) {
    return replace_safely(target, [&](const std::string& work, bool) { return write_pieces(work, fill); });
}

ResultCode write_new_file_safe(const std::string& target, std::string_view bytes) {
    if (path_exists(target))
        return RC_EXISTS;
    return create_safely(target, [&](const std::string& work, bool) { return write_bytes(work, bytes); });
}

void restore_safe_copy(const std::string& target) {
    const std::string tmp = target + kTmpSuffix;
    const std::string bck = target + kBckSuffix;
    if (path_exists(target)) {
        remove_leftover(tmp);
        remove_leftover(bck);
        return;
    }
    if (path_exists(bck)) {
        remove_leftover(tmp);
        if (::rename(bck.c_str(), target.c_str()) == 0) {
            app_log().Log(0, format("Restored %s from its backup", target.c_str()));
            sync_dir(folder_of(target));
        }
        return;
    }
    if (path_exists(tmp) && ::rename(tmp.c_str(), target.c_str()) == 0) {
        app_log().Log(0, format("Restored %s from its work copy", target.c_str()));
        sync_dir(folder_of(target));
    }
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
        if (is_dir_entry(e)) {
            app_log().Log(0, format("Removing the folder %s from a folder of files", path.c_str()));
            delete_dir(nullptr, path, nullptr);
            return false;
        }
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
