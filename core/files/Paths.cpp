/*
 * Builds, splits and checks path and name texts by string work alone, without touching the file
 * system. Joins write "/" and skip empty parts, while the splitting functions all find their cut
 * through one search that takes either separator. The name checks scan byte by byte against ASCII
 * sets, so multi-byte UTF-8 characters pass through whole. There is no shared state and no call
 * order.
 */
#include "core/files/Paths.h"

#include "core/text/StringUtils.h"

namespace k2200 {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_control(char c) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there,
    // compare below 0x20 and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

size_t last_separator(const std::string& path) {
    return path.find_last_of("/\\");
}

bool has_nonblank(std::string_view name) {
    for (char c : name)
        if (!is_white(c))
            return true;
    return false;
}

} // namespace

std::string path_join(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a).push_back(kPathSeparator);
    out.append(b);
    return out;
}

std::string path_join3(const std::string& a, const std::string& b, const std::string& c) {
    // The right pair is joined first, so an empty middle part leaves no double separator: "a", "",
    // "c" gives "a/c".
    return path_join(a, path_join(b, c));
}

// no program calls this: one of the path joins beside path_join3
std::string path_join4(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d) {
    return path_join(a, path_join3(b, c, d));
}

// no program calls this: paths are joined through path_join
std::string path_join_into(const char* directory, const std::string& name) {
    return path_join(directory ? std::string(directory) : std::string(), name);
}

std::string parent_path(const std::string& path) {
    const size_t pos = last_separator(path);
    // "/x" gives an empty text, just as "x" does; a caller that needs the root must tell them
    // apart, as folder_of in SafeFiles.cpp does.
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string path_file_name(const std::string& path) {
    const size_t pos = last_separator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string path_stem(const std::string& path) {
    std::string name = path_file_name(path);
    // The search runs on the file name only, so a dot in a folder name is not taken for an
    // extension. "d.1/a.tar.gz" gives "a.tar", and ".cfg" gives an empty stem.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string with_extension(const std::string& path, const std::string& extension) {
    const std::string tail = "." + extension;
    const std::string name = path_file_name(path);
    // The strict comparison requires at least one character before the extension: with "txt",
    // "a.TXT" stays as it is, but ".txt" becomes ".txt.txt".
    if (name.size() > tail.size() &&
        ascii_equal_no_case(std::string_view(name).substr(name.size() - tail.size()), tail))
        return path;
    return path + tail;
}

std::string with_suffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty())
        return path;
    const size_t pos = path.find(suffix);
    if (pos != std::string::npos)
        return path.substr(0, pos + suffix.size());
    return path + suffix;
}

// Applying it again changes nothing: "a" gives "a_copy", and "a_copy" is cut right after its
// suffix and so stays "a_copy".
std::string copy_name(const std::string& path) { return with_suffix(path, kCopySuffix); }

std::string analyser_dir(const std::string& root) { return path_join(root, "QR7analyser"); }
std::string balancer_dir(const std::string& root) { return path_join(root, "QR7balancer"); }
std::string recorder_dir(const std::string& root) { return path_join(root, "QR7recorder"); }
std::string route_dir(const std::string& root) { return path_join(root, "QR7route"); }
std::string runup_dir(const std::string& root) { return path_join(root, "QR7runup"); }

bool is_safe_name(std::string_view name) {
    // Dots are refused only as the whole name; "a..b" stays one entry and passes.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (is_separator(c) || is_control(c))
            return false;
    return true;
}

void make_valid_file_name(std::string& text) {
    for (char& c : text)
        if (is_control(c) || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    // Tested after the replacement, which leaves dots alone, so ".." arrives here intact and
    // becomes "_".
    if (text.empty() || text == "." || text == "..") text.assign(1, '_');
}

bool is_valid_name(std::string_view name) {
    if (name.empty() || !has_nonblank(name))
        return false;
    // The dot is in this set, so a name with an extension fails here, though is_valid_file_name
    // accepts it: "a.txt" passes only there.
    for (char c : name)
        if (is_control(c) || std::string_view(".\\/|?*<>:\"").find(c) != std::string_view::npos)
            return false;
    return true;
}

bool is_valid_file_name(std::string_view name) {
    // Looking past leading white space also refuses " .x", along with "." and "..".
    if (name.empty() || !has_nonblank(name) || first_nonblank_is(name.data(), name.size(), '.'))
        return false;
    for (char c : name)
        if (is_control(c) || std::string_view("\\/|?*<>:\"").find(c) != std::string_view::npos)
            return false;
    return true;
}

bool is_blank(const char* characters, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!is_white(characters[i]))
            return false;
    return true;
}

bool first_nonblank_is(const char* characters, size_t count, char c) {
    // The count bounds the scan, so the text needs no terminating NUL and a count of 0 reads
    // nothing.
    for (size_t i = 0; i < count; ++i)
        if (!is_white(characters[i]))
            return characters[i] == c;
    return false;
}

} // namespace k2200
