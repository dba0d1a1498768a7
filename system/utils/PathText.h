#pragma once
// Paths split and joined as texts, without touching the file system and without
// failing. New separators are "/"; a backslash in a stored path counts as a
// separator as well. The dot searches look at the whole text, folders included.
#include <string>
#include <utility>

namespace utils {

// The name alone for an empty folder; no separator added when the folder ends with one.
std::string CombinePath(const std::string& directory, const std::string& name);
std::string CombinePath(const std::string& a, const std::string& b, const std::string& c);

// The text before the last separator; empty when there is none, "/" for a name
// right under the root.
std::string GetDirectory(const std::string& path);
// The text after the last separator; the whole path when there is none.
std::string GetFileName(const std::string& path);
// (text before the last separator, rest beginning with that separator); without a
// separator ("", path).
std::pair<std::string, std::string> SplitPath(const std::string& path);

// From the last dot to the end, dot included; empty without a dot.
std::string GetExtension(const std::string& path);
// The text before the last dot; the whole path without a dot.
std::string RemoveExtension(const std::string& path);
// (text before the last dot, rest from the dot). The whole path and an empty
// extension when there is no dot, the last dot is the first character, or only
// dots stand before it (".profile", "..x").
std::pair<std::string, std::string> SplitExtension(const std::string& path);
// The file name without its extension.
std::string GetFileStem(const std::string& path);
// The path without its extension followed by the new ending (with its own dot).
std::string ReplaceExtension(const std::string& path, const std::string& newEnding);
// The path up to and including the last dot followed by the extension (given
// without a dot); path + "." + extension when there is no dot.
std::string SetExtension(const std::string& path, const std::string& extension);
// The same in place; a null path is left alone.
void SetExtension(std::string* path, const std::string& extension);

} // namespace utils
