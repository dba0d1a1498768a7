#pragma once
// Crash-safe replacement, filling and deletion of files and folders, and the
// listers that repair what an interrupted operation left behind.
//
// - A file T is replaced through T.tmp (new content) and T.bck (old content);
//   a name too long to take a suffix is shortened for them, with a check of
//   the whole name in place of what was cut.
// - A folder being filled or deleted holds the marker file "error.qr7".
// - A file being deleted is first renamed to its name + ".err".
// Readers delete marked folders and ".err" files when they list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileSystem.h"

namespace k2200 {

inline constexpr const char* kErrorMarker = "error.qr7";
inline constexpr const char* kErrSuffix = ".err";
inline constexpr const char* kTmpSuffix = ".tmp";
inline constexpr const char* kBckSuffix = ".bck";
inline constexpr const char* kImportSuffix = ".import";
inline constexpr const char* kDamagedSuffix = ".damaged";

// Replaces or creates target with a copy of source; the target holds the old or
// the new content at every moment. With a listener: current-file bytes 0, the
// source's size added to done bytes. 0, or a result code.
ResultCode copy_file_safe(const std::string& source, const std::string& target, ILongProcessListener* listener);
// Replaces or creates target with the given bytes by the same procedure: 0, 26
// when the work file cannot be created, 24 for any other failure.
ResultCode write_file_safe(const std::string& target, std::string_view bytes);
// Puts one piece into the work file: false when it could not be written.
using FileSink = std::function<bool(const void* data, size_t size)>;
// The same with content that arrives in pieces, into a folder already open
// as folderFd (target names the file, its last name the entry there): every
// step is taken from that descriptor and follows no link. fill puts the
// pieces through the sink. A code other than 0 from fill, or a failed piece,
// discards the work file and leaves target as it was. 0, 26 when the work
// file cannot be created, 24 for a failed write, else fill's code.
ResultCode write_file_safe_stream(int folderFd, const std::string& target,
                                  const std::function<ResultCode(const FileSink&)>& fill);
// Creates target with the given bytes, never replacing anything: written as
// target.err and given the name only while the name is free. 9 when target
// exists or appears meanwhile, 26 when the work file cannot be created, 24 for
// any other failure.
ResultCode write_new_file_safe(const std::string& target, std::string_view bytes);
// Repairs what an interrupted replacement of target left: with target present
// its .tmp and .bck go; else .bck comes back (old content wins over an unfinished
// new one); else a .tmp becomes the target. Loaders call it before reading.
void restore_safe_copy(const std::string& target);

// Moves path aside under path + suffix, never replacing an earlier file of
// that name (a further one gets a numbered name); the name it got into
// target when given.
bool set_aside(const std::string& path, const std::string& suffix, std::string* target = nullptr);

// When path.err exists: renamed to path when path is missing; deleted when path
// exists (the fresh file wins). 24 when that fails, else 0.
ResultCode unmark_err(const std::string& path);

// Makes directory an empty folder holding the marker "error.qr7".
ResultCode prepare_dir(const std::string& directory, FsError* report);
// Flushes the folder's content and removes its marker: 0, 24 when the marker
// stays, 19 when the folder is gone.
ResultCode finish_dir(const std::string& directory);

ResultCode delete_file_safe(const std::string& path, ILongProcessListener* listener = nullptr);
ResultCode delete_dir_safe(const std::string& path, ILongProcessListener* listener = nullptr);
ResultCode delete_safe(const std::string& path, ILongProcessListener* listener = nullptr);

// Listers with repair. Each appends the entries of directory matching pattern;
// on a failed listing the list is emptied and the code returned.
//
// Folders only: a marked folder is deleted and left out; with a required name,
// only folders holding an entry of that name are listed (others stay on disc).
ResultCode list_valid_dirs(std::vector<DirEntry>& out, const std::string& directory,
                           const std::string& requiredName, const std::string& pattern);
// Files only: folders are left out (and left on disc); a ".err" file is deleted.
ResultCode list_valid_files(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern);
// Both: marked folders and ".err" files are deleted and left out.
ResultCode list_clean_entries(std::vector<DirEntry>& out, const std::string& directory, const std::string& pattern);

} // namespace k2200
