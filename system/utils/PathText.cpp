#include "system/utils/PathText.h"

namespace utils {

namespace {

constexpr const char* kSeparators = "/\\";

bool ends_with_separator(const std::string& s) {
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

} // namespace

std::string CombinePath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (ends_with_separator(directory)) return directory + name;
    return directory + "/" + name;
}

std::string CombinePath(const std::string& a, const std::string& b, const std::string& c) {
    return CombinePath(CombinePath(a, b), c);
}

std::string GetDirectory(const std::string& path) {
    const auto pos = path.find_last_of(kSeparators);
    if (pos == std::string::npos) return {};
    // "/data" lies in the root; an empty folder would make it a relative name.
    if (pos == 0 && path[0] == '/') return "/";
    return path.substr(0, pos);
}

std::string GetFileName(const std::string& path) {
    const auto pos = path.find_last_of(kSeparators);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// no program calls this: no caller splits a path with these text helpers
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto pos = path.find_last_of(kSeparators);
    if (pos == std::string::npos) return {std::string(), path};
    return {path.substr(0, pos), path.substr(pos)};
}

// no program calls this: no caller changes a path's extension with these text helpers
std::string GetExtension(const std::string& path) {
    const auto pos = path.rfind('.');
    return pos == std::string::npos ? std::string() : path.substr(pos);
}

// no program calls this: no caller changes a path's extension with these text helpers
std::string RemoveExtension(const std::string& path) {
    const auto pos = path.rfind('.');
    return pos == std::string::npos ? path : path.substr(0, pos);
}

std::pair<std::string, std::string> SplitExtension(const std::string& path) {
    const auto pos = path.rfind('.');
    if (pos == std::string::npos || pos == 0 ||
        path.find_first_not_of('.') >= pos)  // only dots before the last one
        return {path, std::string()};
    return {path.substr(0, pos), path.substr(pos)};
}

// no program calls this: no caller takes a file's stem with these text helpers
std::string GetFileStem(const std::string& path) {
    return SplitExtension(GetFileName(path)).first;
}

// no program calls this: no caller changes a path's extension with these text helpers
std::string ReplaceExtension(const std::string& path, const std::string& newEnding) {
    return SplitExtension(path).first + newEnding;
}

std::string SetExtension(const std::string& path, const std::string& extension) {
    const auto pos = path.rfind('.');
    if (pos == std::string::npos) return path + "." + extension;
    return path.substr(0, pos + 1) + extension;
}

void SetExtension(std::string* path, const std::string& extension) {
    if (path) *path = SetExtension(*path, extension);
}

} // namespace utils
