/*
 * Carries out file and folder work on Linux: copying, deleting, measuring, listing, naming and
 * flushing. The public operations come in two layers: primitives return a bool and put the details
 * into an FsError, and the result-code functions wrap many of them and translate the error number.
 * Tree operations are recursive walks that use lstat or its like for the entries, so links inside
 * a tree are handled as links and not followed. A listener, where given, is asked about cancelling
 * and told the bytes done between steps. Many failure paths leave errno set, so the order of calls
 * around an error matters.
 */
#include "core/files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <linux/openat2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "platform/Encoding.h"
#include "platform/Errno.h"

namespace k2200 {

void FsError::Set(int err, const char* functionName, const std::string& pathText, std::source_location where) {
    error = static_cast<uint32_t>(err);
    function = functionName;
    line = static_cast<int32_t>(where.line());
    file = where.file_name();
    path = pathText;
}

// Takes over fd and closes the one held before. Passing the descriptor already held does nothing,
// as closing it would leave a dead number behind.
void UniqueFd::Reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) {
        // close may change errno, and callers often still have to report the error that led here.
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
    fd_ = fd;
}

// Unlike Reset this tells whether close succeeded. The number is given up first, so it cannot be
// closed a second time; with nothing held the result is true.
bool UniqueFd::Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

namespace {

// 262144 bytes per read. This is also the longest stretch copied between two looks at the
// listener's cancel state.
constexpr size_t kCopyChunk = 256 * 1024;

std::string two_paths(const std::string& from, const std::string& to) { return from + " -> " + to; }

bool lstat_path(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An empty suffix matches every text, which unmark_suffix has to rule out by itself.
bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Uses statx rather than stat because only statx reports the creation time. A link is described
// itself, not its target.
bool fill_entry(const std::string& path, const std::string& name, DirEntry& out) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    const mode_t mode = sx.stx_mode;
    uint32_t attributes = 0;
    if (S_ISDIR(mode))
        attributes |= kAttrDirectory;
    else if (S_ISLNK(mode))
        attributes |= kAttrReparsePoint;
    // Looks at the owner's write bit alone, not at whether this process may write. A folder with
    // mode 0555 gets both the directory and the read-only attribute.
    if (!(mode & S_IWUSR))
        attributes |= kAttrReadOnly;
    // The normal attribute stands alone: it is set only when no other one applies.
    if (attributes == 0)
        attributes = kAttrNormal;
    out.attributes = attributes;
    out.size = S_ISREG(mode) ? sx.stx_size : 0;
    out.writeTime = plat::unix_to_filetime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    out.accessTime = plat::unix_to_filetime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    // File systems that keep no creation time leave this mask bit clear; the write time then takes
    // its place.
    out.creationTime = (sx.stx_mask & STATX_BTIME)
                           ? plat::unix_to_filetime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                           : out.writeTime;
    out.name = name;
    return true;
}

// The names in a directory, read completely before the caller changes anything
// in it. False (errno set) when the directory cannot be read to its end.
bool read_names(const std::string& directory, std::vector<std::string>& names) {
    DirEnumerator walk(directory);
    while (walk.Next())
        names.push_back(walk.Name());
    // Next returns false both at the end and on an error, so the two have to be told apart here.
    // On failure names may already hold part of the folder.
    if (walk.Failed()) {
        errno = walk.Error();
        return false;
    }
    return true;
}

// The bytes a walk accounts for an entry: regular files only.
uint64_t walk_size(const struct stat& st) { return S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0; }

// Copies one regular file in chunks. The source is checked first, then the target is opened
// without being changed, and only once the two are known to differ is it emptied and filled. From
// that point every failure, a cancel included, removes the target.
bool copy_regular(FsError* report, const std::string& from, const std::string& to, bool failIfExists,
                  ILongProcessListener* listener) {
    const char* fn = "k2200::copy_file";
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the type check
    // below then turns it away.
    UniqueFd src(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!src.Valid() || ::fstat(src.Get(), &st) != 0) {
        fs_fail(report, errno, fn, two_paths(from, to));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
        fs_fail(report, err, fn, two_paths(from, to));
        errno = err;
        return false;
    }
    // O_TRUNC is left out on purpose of the check below: the target must keep its bytes until it
    // is known not to be the source.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (failIfExists ? O_EXCL : 0);
    // Only the permission bits are carried over, and the owner's write bit is added: a 0444 source
    // asks for 0644, less the umask. A target that already exists keeps its own mode.
    UniqueFd dst(::open(to.c_str(), flags, (st.st_mode & 0777) | S_IWUSR));
    struct stat dt {};
    if (!dst.Valid() || ::fstat(dst.Get(), &dt) != 0) {
        fs_fail(report, errno, fn, two_paths(from, to));
        return false;
    }
    // Copying a file onto itself would truncate the only copy.
    if (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino) {
        fs_fail(report, EINVAL, fn, two_paths(from, to));
        errno = EINVAL;
        return false;
    }

    // Defined only after the same-file check, since its unlink would otherwise remove the source.
    // It takes the error by value because the calls inside may change errno.
    auto fail = [&](int err) {
        dst.Reset();
        ::unlink(to.c_str());  // a partial target is never left behind
        fs_fail(report, err, fn, two_paths(from, to));
        errno = err;
        return false;
    };

    if (::ftruncate(dst.Get(), 0) != 0)
        return fail(errno);
    // Reports zero bytes first, so a cancel that is already pending stops the copy before anything
    // is read.
    if (!copy_progress(listener, 0))
        return fail(ECANCELED);
    std::vector<char> buffer(kCopyChunk);
    uint64_t transferred = 0;
    for (;;) {
        const ssize_t got = ::read(src.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (got == 0)
            break;
        // write may accept less than asked: of 262144 bytes read it may take 100000, and the next
        // round then offers the other 162144.
        size_t written = 0;
        while (written < static_cast<size_t>(got)) {
            const ssize_t put = ::write(dst.Get(), buffer.data() + written, static_cast<size_t>(got) - written);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno);
            }
            written += static_cast<size_t>(put);
        }
        transferred += static_cast<uint64_t>(got);
        if (!copy_progress(listener, transferred))
            return fail(ECANCELED);
    }
    // The copy keeps the source's times; a medium that refuses them is no failure.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(dst.Get(), times);
    // Some file systems report a failed write only on close, so the copy counts as done only after
    // this succeeds. It comes after futimens, which needs the open descriptor.
    if (!dst.Close())
        return fail(errno);
    return true;
}

// Recreates the link with the same text, so a relative link is then resolved from its new place.
// symlink fails when the target name is taken.
bool copy_link(FsError* report, const std::string& from, const std::string& to) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    // readlink adds no terminator, so the buffer is cut to n. The test for n < 0 must come first,
    // or the cast would turn it into a huge length.
    if (n < 0 || ::symlink(target.substr(0, static_cast<size_t>(n)).c_str(), to.c_str()) != 0) {
        fs_fail(report, errno, "k2200::copy_file", two_paths(from, to));
        return false;
    }
    return true;
}

// True when the directory at inner is outer itself or lies below it.
bool lies_within(const std::string& inner, const std::string& outer) {
    // Both paths must exist to be resolved; if either does not, the answer is false. copy_dir_walk
    // therefore creates the target before it asks.
    char* a = ::realpath(inner.c_str(), nullptr);
    char* b = ::realpath(outer.c_str(), nullptr);
    bool within = false;
    if (a && b) {
        const std::string in(a), out(b);
        // A common beginning is not enough: "/data/ab" starts with "/data/a", but the next
        // character is 'b' and not '/'. The root is a case of its own, as its text already ends in
        // the slash.
        within = in == out || (in.size() > out.size() && in.compare(0, out.size(), out) == 0 &&
                               (out == "/" || in[out.size()] == '/'));
    }
    std::free(a);
    std::free(b);
    return within;
}

// Copies a tree depth first. A cancel noticed between entries returns true with the tree partly
// copied, while one noticed inside a file returns false with ECANCELED. Callers that must know ask
// the listener. What was copied before a failure stays in place.
bool copy_dir_walk(FsError* report, const std::string& from, const std::string& to, bool create,
                   ILongProcessListener* listener, bool outermost) {
    // Without create the target folder has to exist already. With it an existing folder is an
    // error, as mkdir then fails with EEXIST.
    if (create && ::mkdir(to.c_str(), 0777) != 0) {
        fs_fail(report, errno, "k2200::create_dir", to);
        return false;
    }
    // A target inside the source would copy itself without end.
    if (outermost && lies_within(to, from)) {
        // Only a folder made by the mkdir above is taken away again; one the caller supplied
        // stays.
        if (create)
            ::rmdir(to.c_str());
        fs_fail(report, EINVAL, "k2200::copy_dir", two_paths(from, to));
        errno = EINVAL;
        return false;
    }
    DirEnumerator walk(from);
    while (walk.Next()) {
        if (listener && listener->IsCancelled())
            return true;
        struct stat st {};
        if (!lstat_path(walk.Path(), st))
            continue;  // vanished meanwhile: neither a file nor a folder
        const std::string target = path_join(to, walk.Name());
        if (S_ISDIR(st.st_mode)) {
            // Subfolders are always created, so a copy does not merge into a subfolder that
            // exists. The inner calls skip the nesting check, which the outermost call has settled
            // for the whole tree.
            if (!copy_dir_walk(report, walk.Path(), target, true, listener, false))
                return false;
            continue;
        }
        const bool ok = S_ISLNK(st.st_mode) ? copy_link(report, walk.Path(), target)
                                            : copy_regular(report, walk.Path(), target, true, listener);
        if (!ok)
            return false;
        if (listener) {
            struct stat tt {};
            // The running count goes back to zero before the file's size joins doneBytes, so the
            // listener does not see the same bytes twice.
            listener->currentFileBytes = 0;
            listener->doneBytes += lstat_path(target, tt) ? walk_size(tt) : 0;
            listener->OnProgress();
        }
    }
    if (walk.Failed()) {
        fs_fail(report, walk.Error(), "k2200::copy_dir", two_paths(from, to));
        errno = walk.Error();
        return false;
    }
    return true;
}

// The names in the folder open as dirFd, read completely before the caller
// changes anything in it. False (errno set) when it cannot be read to its end.
bool read_names_at(int dirFd, std::vector<std::string>& names) {
    // Opens the folder a second time because closedir closes the descriptor given to fdopendir,
    // and dirFd must stay usable. A duplicate would not do, as it shares the read position.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return false;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        UniqueFd closing(own);
        return false;
    }
    int err = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells which.
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            err = errno;
            break;
        }
        const std::string_view name(d->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    // Set after closedir, which may itself change errno.
    errno = err;
    return err == 0;
}

bool clear_walk_at(FsError* report, int dirFd, const std::string& shown, const std::string* keptName,
                   ILongProcessListener* listener);

// Deletes the folder name of the folder open as parentFd with its contents.
bool delete_dir_at(FsError* report, int parentFd, const std::string& name, const std::string& shown,
                   ILongProcessListener* listener) {
    // Works from the parent's descriptor and refuses links, so a folder replaced by a link
    // meanwhile does not lead the deletion to another place. shown serves the listener's and error
    // texts' paths only and is not opened.
    UniqueFd sub(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.Valid()) {
        // Swapped for a link or a file since it was looked at: that goes itself.
        if ((errno == ELOOP || errno == ENOTDIR) && ::unlinkat(parentFd, name.c_str(), 0) == 0)
            return true;
        fs_fail(report, errno, "k2200::delete_dir", shown);
        return false;
    }
    if (!clear_walk_at(report, sub.Get(), shown, nullptr, listener))
        return false;
    // A cancelled clearing also returns true, but entries may remain, so the folder itself is left
    // standing.
    if (listener && listener->IsCancelled())
        return true;
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0) {
        fs_fail(report, errno, "k2200::delete_dir", shown);
        return false;
    }
    return true;
}

// The core of all clearing: deletes each entry of the open folder and calls delete_dir_at for
// subfolders, which calls back here. keptName protects an entry of this level only, as deeper
// levels get a null pointer.
bool clear_walk_at(FsError* report, int dirFd, const std::string& shown, const std::string* keptName,
                   ILongProcessListener* listener) {
    std::vector<std::string> names;
    if (!read_names_at(dirFd, names)) {
        fs_fail(report, errno, "k2200::clear_dir", shown);
        return false;
    }
    for (const std::string& name : names) {
        if (listener && listener->IsCancelled())
            return true;
        if (keptName && name == *keptName)
            continue;
        const std::string path = path_join(shown, name);
        struct stat st {};
        // An entry that can no longer be looked up is passed over, not reported.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!delete_dir_at(report, dirFd, name, path, listener))
                return false;
            continue;
        }
        // The size comes from the lookup made before the deletion. The listener is notified only
        // once the entry is really gone.
        if (listener)
            listener->doneBytes += walk_size(st);
        if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            fs_fail(report, errno, "k2200::delete_file", path);
            return false;
        }
        if (listener)
            listener->OnProgress();
    }
    return true;
}

bool clear_walk(FsError* report, const std::string& directory, const std::string* keptName,
                ILongProcessListener* listener) {
    // Follows a link given as the folder itself, so the contents of its target are cleared;
    // delete_dir_walk treats such a link differently.
    UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) {
        fs_fail(report, errno, "k2200::clear_dir", directory);
        return false;
    }
    return clear_walk_at(report, dir.Get(), directory, keptName, listener);
}

bool delete_dir_walk(FsError* report, const std::string& path, ILongProcessListener* listener) {
    struct stat st {};
    if (lstat_path(path, st) && S_ISLNK(st.st_mode)) {
        // A link given as the folder goes itself; what it points to stays.
        if (::unlink(path.c_str()) != 0) {
            fs_fail(report, errno, "k2200::delete_dir", path);
            return false;
        }
        return true;
    }
    // O_NOFOLLOW makes the open fail if the path has become a link since the check above.
    UniqueFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid()) {
        fs_fail(report, errno, "k2200::clear_dir", path);
        return false;
    }
    if (!clear_walk_at(report, dir.Get(), path, nullptr, listener))
        return false;
    if (listener && listener->IsCancelled())
        return true;
    if (::rmdir(path.c_str()) != 0) {
        fs_fail(report, errno, "k2200::delete_dir", path);
        return false;
    }
    return true;
}

// Adds to the accumulator without resetting it, so several trees can be summed in turn. On failure
// it keeps what was added so far.
bool sum_walk(FsError* report, const std::string& directory, uint64_t& accumulator) {
    std::vector<std::string> names;
    if (!read_names(directory, names)) {
        fs_fail(report, errno, "k2200::sum_dir_size", directory);
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = path_join(directory, name);
        struct stat st {};
        // Entries that vanish between the listing and this lookup count as nothing.
        if (!lstat_path(path, st))
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!sum_walk(report, path, accumulator))
                return false;
        } else {
            accumulator += walk_size(st);
        }
    }
    return true;
}

// Counts the first byte plus the continuation bytes (binary 10xxxxxx) after it. For C3 A9 the
// second byte gives A9 & C0 = 80, so the length is 2. The result is at least 1, which keeps
// wild_match moving on broken text.
size_t utf8_char_length(std::string_view text, size_t pos) {
    size_t n = 1;
    while (pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// "*" any run, "?" one character; other characters match themselves, ASCII case
// ignored as the stored listings expect.
bool wild_match(std::string_view name, std::string_view pattern) {
    // Only the last star is remembered. For the name "abcb" and the pattern "*b", the first 'b'
    // matches but leaves "cb" over, so the star takes more until the final 'b' fits.
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            n += utf8_char_length(name, n);
            ++p;
            continue;
        }
        if (p < pattern.size() && ascii_to_lower(pattern[p]) == ascii_to_lower(name[n])) {
            ++n;
            ++p;
            continue;
        }
        // Without an earlier star there is nothing to stretch, so the first mismatch decides.
        // Otherwise the star swallows one more character and matching restarts behind it.
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        starN += utf8_char_length(name, starN);
        n = starN;
    }
    // Stars left over at the end match the empty run; any other remaining pattern character means
    // no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Looks at the last character only, so "." and ".." are refused as well as names that end in a dot
// or white space.
ResultCode bad_path_name(const std::string& path) {
    return path.empty() || is_white(path.back()) || path.back() == '.' ? RC_INVALID_NAME : RC_OK;
}

} // namespace

// ---- DirEnumerator ----

void DirEnumerator::DirCloser::operator()(void* dir) const { ::closedir(static_cast<DIR*>(dir)); }

// Does not throw for a folder that cannot be opened: Next then returns false at once and Failed
// tells why.
DirEnumerator::DirEnumerator(const std::string& directory) : directory_(directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir) {
        handle_.reset(dir);
    } else {
        failed_ = true;
        // Keeps Error nonzero whenever Failed is true.
        error_ = errno ? errno : EIO;
    }
}

DirEnumerator::~DirEnumerator() = default;

// Moves to the next entry in the order the file system gives, which is not sorted. The handle is
// released at the end or on an error, so further calls just return false.
bool DirEnumerator::Next() {
    if (!handle_)
        return false;
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(static_cast<DIR*>(handle_.get()));
        if (!d) {
            if (errno != 0) {
                error_ = errno;
                failed_ = true;
                handle_.reset();
                // Releasing the handle closes the folder and may change errno, so the read error
                // is put back for the caller.
                errno = error_;
            } else {
                handle_.reset();
            }
            return false;
        }
        const std::string_view name(d->d_name);
        if (name == "." || name == "..")
            continue;
        // The name is copied because the buffer behind readdir's entry is reused. Name and path
        // hold until the next step.
        name_.assign(name);
        path_ = path_join(directory_, name_);
        return true;
    }
}

// no program calls this: one of the enumerator's entry queries
bool DirEnumerator::IsDir() const {
    struct stat st {};
    return lstat_path(path_, st) && S_ISDIR(st.st_mode);
}

// no program calls this: one of the enumerator's entry queries
bool DirEnumerator::IsFile() const {
    // A link counts as a file here, even one to a folder, because lstat looks at the link; the
    // free function is_file follows it.
    struct stat st {};
    return lstat_path(path_, st) && !S_ISDIR(st.st_mode);
}

bool DirEnumerator::Entry(DirEntry& out) const { return fill_entry(path_, name_, out); }

// ---- error mapping ----

ResultCode result_from_error(int err, ResultCode defaultCode) { return plat::errno_to_result(err, defaultCode); }

// Reads errno as it stands, so it must be called before anything else can change it.
ResultCode result_from_last_error(ResultCode defaultCode) { return result_from_error(errno, defaultCode); }

// ---- primitives ----

bool copy_progress(ILongProcessListener* listener, uint64_t transferred) {
    // Returns false only for a cancel; no listener means go on. The byte count replaces the
    // earlier one, so transferred is the total for the file so far.
    if (!listener)
        return true;
    if (listener->IsCancelled())
        return false;
    listener->currentFileBytes = transferred;
    listener->OnProgress();
    return true;
}

bool copy_file(FsError* report, const std::string& from, const std::string& to, bool failIfExists,
               ILongProcessListener* listener) {
    return copy_regular(report, from, to, failIfExists, listener);
}

bool copy_dir(FsError* report, const std::string& from, const std::string& to, bool create,
              ILongProcessListener* listener) {
    return copy_dir_walk(report, from, to, create, listener, true);
}

bool create_dir(FsError* report, const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) {
        fs_fail(report, errno, "k2200::create_dir", path);
        return false;
    }
    return true;
}

// no program calls this: folders are made through make_dirs and create_dir
bool create_dir_inoexist(FsError* report, const std::string& path) {
    struct stat st {};
    // A link to a folder passes the is_dir test below. A file, or a link that leads nowhere, ends
    // in EEXIST.
    if (!lstat_path(path, st))
        return create_dir(report, path);
    if (is_dir(path))
        return true;
    fs_fail(report, EEXIST, "k2200::create_dir_inoexist", path);
    errno = EEXIST;
    return false;
}

bool delete_file(FsError* report, const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        fs_fail(report, errno, "k2200::delete_file", path);
        return false;
    }
    return true;
}

bool clear_dir(FsError* report, const std::string& directory, ILongProcessListener* listener) {
    return clear_walk(report, directory, nullptr, listener);
}

bool clear_dir_except(FsError* report, const std::string& directory, const std::string& keptName,
                      ILongProcessListener* listener) {
    return clear_walk(report, directory, &keptName, listener);
}

bool clear_dir_at(FsError* report, int dirFd, const std::string& shown, ILongProcessListener* listener) {
    return clear_walk_at(report, dirFd, shown, nullptr, listener);
}

bool delete_dir(FsError* report, const std::string& path, ILongProcessListener* listener) {
    return delete_dir_walk(report, path, listener);
}

bool move_file(FsError* report, const std::string& from, const std::string& to) {
    // rename replaces an existing target file in one step. It cannot cross file systems: that
    // fails with EXDEV, and no copy is tried instead.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        fs_fail(report, errno, "k2200::move_file", two_paths(from, to));
        return false;
    }
    return true;
}

bool space(FsError* report, const std::string& directory, uint64_t& bytes) {
    struct statvfs sv {};
    if (::statvfs(directory.c_str(), &sv) != 0) {
        fs_fail(report, errno, "k2200::space", directory);
        return false;
    }
    // Uses the blocks open to ordinary users, so the superuser's reserve is left out.
    bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    return true;
}

bool sum_dir_size(FsError* report, const std::string& directory, uint64_t& accumulator) {
    return sum_walk(report, directory, accumulator);
}

// ---- opening below a folder ----

int open_beneath(int dirFd, const std::string& relative, int flags, unsigned mode) {
    // Opens a path that must stay below dirFd and lets the kernel enforce this in one call where
    // it has openat2. The caller owns the returned descriptor; on failure the result is -1 with
    // errno set.
    open_how how {};
    how.flags = static_cast<uint64_t>(flags | O_NOFOLLOW | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    // The kernel refuses a path that climbs out of the folder, and any link on the way, not only a
    // link in the last part.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    // An empty relative path means the folder itself.
    const char* name = relative.empty() ? "." : relative.c_str();
    for (;;) {
        const long fd = ::syscall(SYS_openat2, dirFd, name, &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        if (errno != EINTR)
            break;
    }
    // ENOSYS: a kernel before openat2 (EPERM: a sandbox that refuses calls it
    // does not know); EAGAIN: it could not rule out a race on the way, which
    // the walk cannot lose.
    if (errno != ENOSYS && errno != EPERM && errno != EAGAIN)
        return -1;
    return open_beneath_walk(dirFd, relative, flags, mode);
}

// Does the same work part by part, holding each folder open while the next is looked up in it.
// Every ".." is refused, even one that would stay inside, since no later step checks for climbing
// out.
int open_beneath_walk(int dirFd, const std::string& relative, int flags, unsigned mode) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        std::string part = relative.substr(start, end - start);
        if (part == "..") {
            errno = EXDEV;
            return -1;
        }
        // Empty parts and "." are dropped, so "a//b/./c" becomes a, b, c.
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        // At the last part end equals the size, so start moves past it and the loop stops.
        start = end + 1;
    }
    if (parts.empty())
        return ::openat(dirFd, ".", flags | O_CLOEXEC, mode);
    // Owns only the folder opened last. dirFd belongs to the caller and is not put in here, or it
    // would be closed.
    UniqueFd folder;
    int at = dirFd;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // O_PATH asks for no read permission on the folders in between; the right to pass through
        // them is enough.
        const int next = ::openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // An O_PATH open of a link names it a non-folder: say link.
            struct stat st {};
            if (errno == ENOTDIR && ::fstatat(at, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                errno = ELOOP;
            return -1;
        }
        // Closes the previous folder only now, after the next one has been opened from it.
        folder.Reset(next);
        at = next;
    }
    return ::openat(at, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// ---- small queries ----

bool path_exists(const std::string& path) {
    struct stat st {};
    // A link that leads nowhere still exists here, as lstat does not follow it. An empty path does
    // not exist.
    return !path.empty() && lstat_path(path, st);
}

bool path_exists_w(const std::string& path) { return path_exists(path); }

bool is_dir(const std::string& path) {
    struct stat st {};
    // Follows links, so a link to a folder is a folder, unlike in the tree walks.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st {};
    // Everything that exists and is no folder counts as a file, devices and pipes included.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

uint64_t file_size(const std::string& path) {
    struct stat st {};
    // Zero can mean an empty file, a missing one or something that is no regular file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

uint64_t entry_file_size(const DirEntry& entry) { return entry.size; }

bool is_dir_entry(const DirEntry& entry) { return (entry.attributes & kAttrDirectory) != 0; }

bool is_dot_entry(const DirEntry& entry) { return entry.name == "."; }

bool is_dotdot_entry(const DirEntry& entry) { return entry.name == ".."; }

// A missing path counts as empty, but a folder that cannot be read does not, so
// remove_dir_if_empty leaves it alone.
bool is_empty_dir(const std::string& path) {
    if (!path_exists(path))
        return true;
    DirEnumerator walk(path);
    // Failed is asked twice because Next also returns false when the reading itself breaks off.
    return !walk.Failed() && !walk.Next() && !walk.Failed();
}

bool is_dir_empty(const std::string& path) { return is_empty_dir(path); }

// no program calls this: one of the file-system queries
bool exists_in(const std::string& directory, const std::string& name) {
    return is_safe_name(name) && path_exists(path_join(directory, name));
}

ResultCode check_exists(const std::string& path) { return path_exists(path) ? RC_OK : RC_PATH_NOT_FOUND; }

// no program calls this: one of the file-system queries
bool has_suffix(const std::string& path, const std::string& suffix) {
    // True for a path that does not exist, whatever its name ends in.
    return !path_exists(path) || ends_with(path, suffix);
}

// no program calls this: one of the size helpers beside add_path_size
uint64_t entry_size(const std::string& path, const DirEntry& entry) {
    if (is_dir_entry(entry)) {
        uint64_t total = 0;
        sum_dir_size(nullptr, path, total);
        return total;
    }
    return entry.size;
}

// Adds the size of a file or a whole tree; a missing path adds nothing. Errors are not reported,
// so an unreadable folder leaves the sum at what was counted.
void add_path_size(uint64_t& accumulator, const std::string& path) {
    struct stat st {};
    if (!lstat_path(path, st))
        return;
    if (S_ISDIR(st.st_mode))
        sum_dir_size(nullptr, path, accumulator);
    else
        accumulator += walk_size(st);
}

void dir_size(uint64_t& accumulator, const std::string& path) { sum_dir_size(nullptr, path, accumulator); }

// ---- result-code operations ----

ResultCode copy_directory(const std::string& from, const std::string& to, ILongProcessListener* listener,
                          FsError* report) {
    // The error number is needed for the result code even when the caller wants no report, so a
    // local one stands in.
    FsError local;
    FsError* r = report ? report : &local;
    // Passes create as false: the target folder must exist before the call.
    return copy_dir(r, from, to, false, listener) ? RC_OK : result_from_error(static_cast<int>(r->error), RC_WRITE);
}

ResultCode copy_file_to(const std::string& from, const std::string& to, bool failIfExists,
                        ILongProcessListener* listener, FsError* report) {
    FsError local;
    FsError* r = report ? report : &local;
    if (!copy_file(r, from, to, failIfExists, listener))
        return result_from_error(static_cast<int>(r->error), RC_WRITE);
    if (listener) {
        // The running count is cleared before the whole size is added, so the progress does not
        // count this file twice.
        listener->currentFileBytes = 0;
        listener->AddDone(file_size(from));
    }
    return RC_OK;
}

ResultCode copy_new_file(const std::string& from, const std::string& to, ILongProcessListener* listener,
                         FsError* report) {
    return copy_file_to(from, to, true, listener, report);
}

ResultCode clear_directory_except(const std::string& directory, const std::string& keptName,
                                  ILongProcessListener* listener, FsError* report) {
    FsError local;
    FsError* r = report ? report : &local;
    return clear_dir_except(r, directory, keptName, listener) ? RC_OK
                                                               : result_from_error(static_cast<int>(r->error), RC_WRITE);
}

ResultCode remove_dir(const std::string& path, ILongProcessListener* listener) {
    FsError r;
    return delete_dir(&r, path, listener) ? RC_OK : result_from_error(static_cast<int>(r.error), RC_WRITE);
}

ResultCode remove_dir_if_empty(const std::string& path) {
    return is_empty_dir(path) ? remove_dir(path, nullptr) : RC_OK;
}

ResultCode remove_file(const std::string& path, ILongProcessListener* listener) {
    struct stat st {};
    // The size has to be read before the unlink, and is only looked up when there is a listener to
    // tell.
    const uint64_t size = listener && lstat_path(path, st) ? walk_size(st) : 0;
    if (::unlink(path.c_str()) != 0)
        return RC_WRITE;
    if (listener)
        listener->AddDone(size);
    return RC_OK;
}

ResultCode remove_path(const std::string& path, ILongProcessListener* listener) {
    struct stat st {};
    // What is already gone counts as removed. A link to a folder goes to remove_file, so its
    // target is untouched.
    if (!lstat_path(path, st))
        return RC_OK;
    if (S_ISDIR(st.st_mode))
        return remove_dir(path, listener);
    return remove_file(path, listener);
}

// Tries the full path first and climbs only when a parent is missing. With only "a" present,
// "a/b/c" fails, "a/b" is made, and then "a/b/c" is tried again. The name rule applies to each
// missing parent too.
ResultCode make_dirs(const std::string& path) {
    if (bad_path_name(path) != RC_OK)
        return RC_INVALID_NAME;
    if (::mkdir(path.c_str(), 0777) == 0)
        return RC_OK;
    // Saved at once, because the recursive calls below change errno and the last line still needs
    // this error.
    const int err = errno;
    if (err == ENOENT) {
        const std::string parent = parent_path(path);
        if (!parent.empty()) {
            const ResultCode up = make_dirs(parent);
            if (up == RC_OK)
                return make_dirs(path);
            if (up != RC_EXISTS)
                return up;
        }
    }
    return result_from_error(err, RC_WRITE);
}

ResultCode make_dir(const std::string& path) {
    // An existing folder is a success here, while make_dirs alone would pass on mkdir's error for
    // it.
    if (path_exists(path) && !is_file(path))
        return RC_OK;
    return make_dirs(path);
}

bool ensure_dir(const std::string& path) {
    if (path_exists(path) && !is_file(path))
        return true;
    return make_dirs(path) == RC_OK;
}

ResultCode create_new_file(const std::string& path) {
    if (bad_path_name(path) != RC_OK)
        return RC_INVALID_NAME;
    // O_EXCL makes the test for an existing name and the creation one step, so an existing file is
    // not opened or changed.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.Valid())
        return result_from_last_error(RC_WRITE);
    return RC_OK;
}

// no program calls this: marked files are written through the safe-file procedures
ResultCode mark_with_suffix(const std::string& path, std::string& newPath, const std::string& suffix) {
    // Set before any return, so the caller gets a usable path even when nothing is renamed.
    newPath = path;
    if (!path_exists(path) || ends_with(path, suffix))
        return RC_OK;
    const std::string marked = path + suffix;
    // A marked file left from before gives way to the current one.
    if (path_exists(marked) && ::unlink(marked.c_str()) != 0)
        return RC_WRITE;
    if (::rename(path.c_str(), marked.c_str()) != 0)
        return RC_WRITE;
    newPath = marked;
    return RC_OK;
}

// no program calls this: the counterpart of mark_with_suffix
ResultCode unmark_suffix(const std::string& path, const std::string& suffix) {
    // An empty suffix matches every name and would rename the path to itself, so it is left out.
    if (suffix.empty() || !path_exists(path) || !ends_with(path, suffix))
        return RC_OK;
    // "a.txt.tmp" with the suffix ".tmp" becomes "a.txt"; the rename replaces a file already
    // there.
    const std::string plain = path.substr(0, path.size() - suffix.size());
    return ::rename(path.c_str(), plain.c_str()) == 0 ? RC_OK : RC_WRITE;
}

ResultCode create_marker_file(const std::string& directory, const std::string& name) {
    if (!is_safe_name(name))
        return RC_INVALID_NAME;
    const std::string path = path_join(directory, name);
    // The marker's presence is what counts, so an existing one keeps its content.
    if (path_exists(path))
        return RC_OK;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    return fd.Valid() ? RC_OK : RC_OPEN;
}

ResultCode delete_marker_file(const std::string& directory, const std::string& name) {
    if (!is_safe_name(name))
        return RC_INVALID_NAME;
    const std::string path = path_join(directory, name);
    if (path_exists(path) && ::unlink(path.c_str()) != 0)
        return RC_WRITE;
    // A marker that was not there is no error, but a missing folder is told apart.
    return path_exists(directory) ? RC_OK : RC_MISSING;
}

ResultCode list_dir(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern) {
    if (!path_exists(directory))
        return RC_LIST_DIR_MISSING;
    // wild_match takes the dot in "*.*" literally and would miss names without one, so this
    // pattern is widened to every name.
    const std::string_view match = pattern == "*.*" ? std::string_view("*") : std::string_view(pattern);
    DirEnumerator walk(directory);
    while (walk.Next()) {
        if (!wild_match(walk.Name(), match))
            continue;
        DirEntry entry;
        // Entries are appended to whatever out already holds, in no set order. One that vanished
        // since it was read is left out.
        if (walk.Entry(entry))
            out.push_back(std::move(entry));
    }
    return RC_OK;
}

void sort_dir_entries(std::vector<DirEntry>& entries) {
    // Names compare byte by byte, so "B" comes before "a".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
}

void sort_dir_entries_by_time(std::vector<DirEntry>& entries) {
    // Oldest first; entries with equal times keep their earlier order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DirEntry& a, const DirEntry& b) { return a.writeTime < b.writeTime; });
}

std::string unique_name(const std::string& directory, const std::string& base, const std::string& extension) {
    return unique_name_within(directory, base, kUniqueNameTries, extension);
}

std::string unique_name_within(const std::string& directory, const std::string& base, int maxTries,
                               const std::string& extension) {
    // The empty string is the failure result, both for a name that is refused and when every
    // number is taken.
    if (!is_safe_name(base) || (!extension.empty() && !is_safe_name(base + extension)))
        return {};
    constexpr size_t kNameMax = 255;
    for (int n = 1; n <= maxTries; ++n) {
        // The number has at least two digits: "take" with ".wav" gives "take01.wav", and the
        // hundredth try gives "take100.wav".
        const std::string tail = format("%02d", n) + extension;
        if (tail.size() >= kNameMax)
            return {};
        // Only the base is shortened, so the number and the extension stay whole. The tail
        // "01.wav" has 6 bytes and leaves at most 249 for the base.
        const std::string head = base.substr(0, plat::utf8_prefix_length(base, kNameMax - tail.size()));
        const std::string path = path_join(directory, head + tail);
        // The name is only found free; nothing is created to hold it.
        if (!path_exists(path))
            return path;
    }
    return {};
}

std::string free_path(const std::string& directory, const std::string& base, const std::string& separator,
                      const std::string& extension) {
    const std::string path = path_join(directory, base + extension);
    // The separator appears only when a number is needed: "Song.wav" if that is free, else
    // "Song_01.wav" with the separator "_".
    return path_exists(path) ? unique_name(directory, base + separator, extension) : path;
}

bool sync_file(const std::string& path) {
    // A read-only descriptor is enough for fsync, which flushes what was written through other
    // descriptors as well.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    return fd.Valid() && ::fsync(fd.Get()) == 0;
}

bool sync_dir(const std::string& path) {
    // Flushing the folder makes a new or renamed entry last, which flushing the file alone does
    // not ensure. An empty path, as a bare file name's parent, means the current folder.
    UniqueFd fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    // Some file systems cannot flush a directory by itself; their entries are
    // written with the data.
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

} // namespace k2200
