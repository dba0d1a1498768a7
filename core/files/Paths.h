#pragma once
// Path and name texts. Paths are UTF-8 with "/" as separator; functions that take
// a path apart accept "\" as well, so stored paths of either form read correctly.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace k2200 {

inline constexpr char kPathSeparator = '/';
inline constexpr const char* kCopySuffix = "_copy";

// a + "/" + b; an empty part gives the other part unchanged.
std::string path_join(const std::string& a, const std::string& b);
// Join from the right with the same rule, so empty parts disappear.
std::string path_join3(const std::string& a, const std::string& b, const std::string& c);
std::string path_join4(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d);
std::string path_join_into(const char* directory, const std::string& name);

// The text before the last separator; empty when there is none.
std::string parent_path(const std::string& path);
// The text after the last separator; the whole text when there is none.
std::string path_file_name(const std::string& path);
// The file name without the part from its last "."; the whole name without ".".
std::string path_stem(const std::string& path);
// path + "." + extension unless its file name already ends so (ASCII case
// ignored): a name the user typed with its extension keeps it once.
std::string with_extension(const std::string& path, const std::string& extension);

// When suffix occurs in path: path cut right after its first occurrence;
// otherwise path + suffix.
std::string with_suffix(const std::string& path, const std::string& suffix);
std::string copy_name(const std::string& path);

// Module folders below a root.
std::string analyser_dir(const std::string& root);
std::string balancer_dir(const std::string& root);
std::string recorder_dir(const std::string& root);
std::string route_dir(const std::string& root);
std::string runup_dir(const std::string& root);

// A name that may be joined to a folder as one entry: not empty, not "." or "..",
// no separator ("/" or "\"), no NUL or other control character.
bool is_safe_name(std::string_view name);

// Makes a name usable as a file name, in place: each of / \ : * ? " < > | and
// every NUL or other control character becomes "_", and a result that is
// empty, "." or ".." becomes "_". A caller that joins the result to a folder
// still checks it with is_safe_name.
void make_valid_file_name(std::string& text);

// Not empty, not blank, none of . / \ | ? * < > : " and no control character.
bool is_valid_name(std::string_view name);
// Not empty, not blank, the first non-blank character not ".", none of
// / \ | ? * < > : " and no control character.
bool is_valid_file_name(std::string_view name);

// All count characters are white space (true for 0).
bool is_blank(const char* characters, size_t count);
// The first character that is not white space equals c (false when none).
bool first_nonblank_is(const char* characters, size_t count, char c);

} // namespace k2200
