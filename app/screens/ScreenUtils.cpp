#include "app/screens/ScreenUtils.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"

namespace screens {

std::string MakeUniqueName(const std::string& folder, const std::string& base) {
    const std::string path = k2200::unique_name(folder, base);
    return path.empty() ? std::string() : k2200::path_file_name(path);
}

std::vector<unsigned> ParseNameVersion(const std::string& name) {
    const size_t start = name.find('_');
    if (start == std::string::npos) return {};
    const size_t first = name.find_first_of("0123456789", start);
    if (first == std::string::npos) return {};
    size_t end = first;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    std::vector<unsigned> numbers;
    for (size_t i = first; i < end; i += 2) {
        unsigned value = static_cast<unsigned>(name[i] - '0');
        if (i + 1 < end) value = value * 10 + static_cast<unsigned>(name[i + 1] - '0');
        numbers.push_back(value);
    }
    return numbers;
}

// no program calls this: the software update compares the versions ParseNameVersion reads
bool NameVersionEquals(const std::string& name, const std::vector<unsigned>& version) {
    return ParseNameVersion(name) == version;
}

} // namespace screens
