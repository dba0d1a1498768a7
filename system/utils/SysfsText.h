#pragma once
// Reading the small text attributes of /sys (or a folder standing for it).
#include <filesystem>
#include <string>

namespace utils {

// The attribute's text without its trailing white space: 0, ENOENT when it is
// missing, or the error number of the read.
int ReadSysfsText(const std::filesystem::path& path, std::string& text);

} // namespace utils
