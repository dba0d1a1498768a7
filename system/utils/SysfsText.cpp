#include "system/utils/SysfsText.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace utils {

int ReadSysfsText(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ENOENT;
    std::ifstream in(path, std::ios::binary);
    if (!in) return errno != 0 ? errno : EIO;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return 0;
}

} // namespace utils
