#pragma once
// The file-system layer of the core library: directory walks, copies, moves and
// deletions of files and trees with progress and cancel, folder creation, sizes,
// and the mapping of system errors to the shared result codes.
//
// Two layers: primitives return a success flag and fill an optional FsError;
// result-code operations return the shared codes (0 success).
//
// Recursive walks never follow symbolic links: a link inside a tree is copied
// as a link, deleted as a link, and counts 0 bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/FsError.h"
#include "core/files/LongProcessListener.h"
#include "core/files/Paths.h"
#include "platform/ResultCodes.h"
#include "platform/Time.h"

namespace k2200 {

// Attribute bits of a directory entry, with the values of the stored records.
enum : uint32_t {
    kAttrReadOnly = 0x1,
    kAttrDirectory = 0x10,
    kAttrNormal = 0x80,
    kAttrReparsePoint = 0x400,   // a symbolic link (never followed)
};

// One directory entry as a listing returns it.
struct DirEntry {
    uint32_t attributes = 0;
    plat::FileTime creationTime = 0;
    plat::FileTime accessTime = 0;
    plat::FileTime writeTime = 0;
    uint64_t size = 0;           // 0 for directories and links
    std::string name;
};

// Walks the entries of one directory, "." and ".." skipped.
class DirEnumerator {
public:
    explicit DirEnumerator(const std::string& directory);
    ~DirEnumerator();
    DirEnumerator(const DirEnumerator&) = delete;
    DirEnumerator& operator=(const DirEnumerator&) = delete;

    // Advances to the next entry; false at the end (Failed tells an error end).
    bool Next();
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    bool Failed() const { return failed_; }
    // The errno value of a failed start or walk; 0 otherwise.
    int Error() const { return error_; }
    // The current entry's attributes read afresh (links are neither directories
    // nor followed; a link counts as a file).
    bool IsDir() const;
    bool IsFile() const;
    bool NameIs(const std::string& text) const { return name_ == text; }
    // The current entry as a listing record; false when it vanished meanwhile.
    bool Entry(DirEntry& out) const;

private:
    struct DirCloser {
        void operator()(void* dir) const;
    };
    std::string directory_;
    std::string name_;
    std::string path_;
    std::unique_ptr<void, DirCloser> handle_;
    bool failed_ = false;
    int error_ = 0;
};

// Closes a descriptor when the holder goes, keeping errno of the failure that
// made the caller give up.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1);
    // Closes and reports the close's own failure (a late write error).
    bool Close();

private:
    int fd_;
};

// ---- error mapping ----

// errno to the shared codes: missing parent 11, exists 9, disk full 23, bad name
// 12, anything else the given default.
ResultCode result_from_error(int err, ResultCode defaultCode);
// The same for the calling thread's current errno.
ResultCode result_from_last_error(ResultCode defaultCode);

// ---- primitives (true on success; on failure the report, when given, is filled) ----

// The progress routine of a copy: false asks the copy to stop (cancel set).
bool copy_progress(ILongProcessListener* listener, uint64_t transferred);

bool copy_file(FsError* report, const std::string& from, const std::string& to, bool failIfExists,
               ILongProcessListener* listener);
bool copy_dir(FsError* report, const std::string& from, const std::string& to, bool create,
              ILongProcessListener* listener);
bool create_dir(FsError* report, const std::string& path);
bool create_dir_inoexist(FsError* report, const std::string& path);
bool delete_file(FsError* report, const std::string& path);
bool clear_dir(FsError* report, const std::string& directory, ILongProcessListener* listener);
bool clear_dir_except(FsError* report, const std::string& directory, const std::string& keptName,
                      ILongProcessListener* listener);
// The same for a folder open as dirFd (shown names it in the report): every
// entry is reached from its folder's descriptor and no link is followed, so a
// folder swapped for a link meanwhile loses the link, never what it points to.
bool clear_dir_at(FsError* report, int dirFd, const std::string& shown, ILongProcessListener* listener);
bool delete_dir(FsError* report, const std::string& path, ILongProcessListener* listener);
bool move_file(FsError* report, const std::string& from, const std::string& to);
bool space(FsError* report, const std::string& directory, uint64_t& bytes);
bool sum_dir_size(FsError* report, const std::string& directory, uint64_t& accumulator);

// ---- opening below a folder ----

// Opens relative (names below the folder open as dirFd; "" is the folder
// itself) in one step, following no symbolic link and never leaving the
// folder: openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or
// open_beneath_walk where the kernel lacks it. flags and mode as for openat
// (O_NOFOLLOW and O_CLOEXEC added). The descriptor, or -1 with errno (ELOOP
// for a link; ENOTDIR where a folder is asked for and a link or a file is
// there; EXDEV for a way out).
int open_beneath(int dirFd, const std::string& relative, int flags, unsigned mode = 0);
// The same by a walk: each folder opened from the one before with O_NOFOLLOW |
// O_DIRECTORY, the last name with O_NOFOLLOW; ".." is refused (EXDEV).
int open_beneath_walk(int dirFd, const std::string& relative, int flags, unsigned mode = 0);

// ---- small queries ----

// Something (a file, folder or link) is there.
bool path_exists(const std::string& path);
bool path_exists_w(const std::string& path);
bool is_dir(const std::string& path);    // follows a link given as the path itself
bool is_file(const std::string& path);
uint64_t file_size(const std::string& path);   // 0 when unreadable
uint64_t entry_file_size(const DirEntry& entry);
bool is_dir_entry(const DirEntry& entry);
bool is_dot_entry(const DirEntry& entry);
bool is_dotdot_entry(const DirEntry& entry);
// True when the path does not exist or is a directory without entries.
bool is_empty_dir(const std::string& path);
bool is_dir_empty(const std::string& path);
// directory joined with name exists; false for a name that is not one entry.
bool exists_in(const std::string& directory, const std::string& name);
ResultCode check_exists(const std::string& path);    // 0 or 11
// True when the path does not exist, or exists and ends with the suffix.
bool has_suffix(const std::string& path, const std::string& suffix);
uint64_t entry_size(const std::string& path, const DirEntry& entry);
void add_path_size(uint64_t& accumulator, const std::string& path);
void dir_size(uint64_t& accumulator, const std::string& path);

// ---- result-code operations ----

ResultCode copy_directory(const std::string& from, const std::string& to, ILongProcessListener* listener,
                          FsError* report);
ResultCode copy_file_to(const std::string& from, const std::string& to, bool failIfExists,
                        ILongProcessListener* listener, FsError* report);
ResultCode copy_new_file(const std::string& from, const std::string& to, ILongProcessListener* listener,
                         FsError* report);
ResultCode clear_directory_except(const std::string& directory, const std::string& keptName,
                                  ILongProcessListener* listener, FsError* report);
ResultCode remove_dir(const std::string& path, ILongProcessListener* listener);
ResultCode remove_dir_if_empty(const std::string& path);
ResultCode remove_file(const std::string& path, ILongProcessListener* listener);
ResultCode remove_path(const std::string& path, ILongProcessListener* listener);
ResultCode make_dirs(const std::string& path);
ResultCode make_dir(const std::string& path);
bool ensure_dir(const std::string& path);
ResultCode create_new_file(const std::string& path);
ResultCode mark_with_suffix(const std::string& path, std::string& newPath, const std::string& suffix);
ResultCode unmark_suffix(const std::string& path, const std::string& suffix);
ResultCode create_marker_file(const std::string& directory, const std::string& name);
ResultCode delete_marker_file(const std::string& directory, const std::string& name);

// Appends the entries of directory matching pattern ("*" and "?", ASCII case
// ignored), "." and ".." skipped. 14 when the directory does not exist.
ResultCode list_dir(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern);
void sort_dir_entries(std::vector<DirEntry>& entries);          // by name, code units ascending
void sort_dir_entries_by_time(std::vector<DirEntry>& entries);  // by last write, oldest first

// The first path directory/base + two or more digits (01, 02, ...) + extension
// that does not exist. The name is kept within 255 bytes by shortening base at
// a character boundary; empty when base is not a single safe name or no free
// name was found within kUniqueNameTries tries.
inline constexpr int kUniqueNameTries = 1000000;
std::string unique_name(const std::string& directory, const std::string& base, const std::string& extension = "");
// The same with a given number of tries.
std::string unique_name_within(const std::string& directory, const std::string& base, int maxTries,
                               const std::string& extension = "");
// directory/base + extension while nothing of that name exists, else the
// numbered name of base + separator (unique_name): the first keeps its name.
std::string free_path(const std::string& directory, const std::string& base, const std::string& separator = "",
                      const std::string& extension = "");

// Durability helpers of the crash-safe procedures: flush a file's data or a
// directory's entries to the medium. False on failure (errno set).
bool sync_file(const std::string& path);
bool sync_dir(const std::string& path);

} // namespace k2200
