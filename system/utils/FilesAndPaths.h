#pragma once
// Throwing file operations of the utility layer over the result-code functions
// of the core library, the instrument's data disc and unique file names. Every
// failure throws UtilsError (message in the active language, English log line).
#include <string>

namespace utils {

// Moves or renames a file, replacing an existing target (same volume only).
void MoveFile(const std::string& from, const std::string& to);
// Creates the folder and its missing parents unless it exists.
void CreateDir(const std::string& path);
// Deletes a file or a whole tree (links are deleted, never followed); a missing
// path is no error.
void DeletePath(const std::string& path);
// Checks that the existing file can be reached for its attributes. The file
// systems of this platform keep a file's birth time themselves and offer no way
// to set it, so no time of the file changes.
void SetFileCreationToCurrentTime(const std::string& path);

// Turns a path relative to the data disc into a full path. When the user gives
// up waiting for the disc, the path is emptied and UtilsError is thrown.
void GetDataDiscPath(std::string& path);

// The number of names GetUniquePath tries before it gives up.
inline constexpr int kUniquePathTries = 1000000;
// Changes name so that directory/name+extension does not exist yet: unchanged
// when free, else name_(01), name_(02) ... name_(100) ... The name is shortened
// at a character boundary so that name, number and extension fit in 255 bytes.
// Throws UtilsError when name+extension is not a single safe name, or when no
// free name is found within the tries.
void GetUniquePath(const std::string& directory, std::string& name, const std::string& extension);
void GetUniquePathWithin(const std::string& directory, std::string& name, const std::string& extension,
                         int maxTries);

// The text with the product word QR7 replaced by QR8; unchanged in the
// engine's build (its policy keeps the product word).
std::string ToNextGenerationName(const std::string& text);

} // namespace utils
