#pragma once
// Small folder and file helpers of the utility layer: a size test over a tree,
// removal of empty sub-folders, folder creation that throws, whole-file text
// reading and writing, and the names of backup and work files. Recursive walks
// never follow symbolic links.
#include <cstdint>
#include <string>

namespace utils {

// True as soon as the files below the folder, counted on from total, add up to
// the limit (total >= limit). What a sub-folder holds counts for the folder too.
bool IsFolderSizeAtLeast(const std::string& folder, uint64_t limit, uint64_t total = 0);

// Removes every sub-folder of the folder whose files hold 0 bytes and which can
// be removed (an empty folder); files of the folder itself stay.
void RemoveEmptySubfolders(const std::string& folder);

// True when the status of the file or folder can be read (a link is followed).
bool PathExists(const std::string& path);

// Creates one folder. With existingOk an existing folder is fine. Any other
// failure (also an existing file of that name) throws UtilsErrorWinError.
void CreateDirectory(const std::string& path, bool existingOk);
// The same after creating the missing parents (existing ones are fine).
void CreateDirectoryWithParents(const std::string& path, bool existingOk);

// The whole file as bytes, CR LF pairs read as LF, no code-page conversion.
// Throws UtilsErrorWinError when the file cannot be opened or read.
std::string ReadTextFile(const std::string& path);
// Creates or truncates the file and writes the text with every LF as CR LF.
// Throws UtilsErrorWinError when the file cannot be opened or written.
void WriteTextFile(const std::string& path, const std::string& text);

// Deletes, each between its log lines, every folder of the recordings folder
// that holds a "tmp" entry: a recording still marked as temporary. Links are
// neither followed nor deleted through; files and other folders stay.
void RemoveTemporaryRecordings(const std::string& folder);

std::string BackupName(const std::string& path);   // path + ".backup"
std::string TempName(const std::string& path);     // path + ".tmp"

} // namespace utils
