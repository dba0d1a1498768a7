#include "system/sysinfo/SystemInfo.h"

#include <cerrno>
#include <fstream>

#include "core/text/Format.h"
#include "system/SysLog.h"
#include "system/utils/SystemHelpers.h"

namespace utils {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

std::string GetComputerSystemInfo(const std::string& dmiFolder) {
    std::string result;
    for (const char* property : {"sys_vendor", "product_name"}) {
        const std::string path = dmiFolder + "/" + property;
        errno = 0;
        std::ifstream in(path);
        std::string value;
        if (!in || !std::getline(in, value)) {
            if (!in.eof() || errno != 0)
                sys_log(0, k2200::format("Failed getting the computer's make and model (%s: %s)", path.c_str(),
                                         GetLastErrorText().c_str()));
            continue;
        }
        result += trim(value);
    }
    return result;
}

std::string GetProcessorName(const std::string& cpuinfoPath) {
    errno = 0;
    std::ifstream in(cpuinfoPath);
    if (!in) {
        sys_log(0, k2200::format("Failed getting CPU (%s: %s)", cpuinfoPath.c_str(), GetLastErrorText().c_str()));
        return {};
    }
    std::string modelName, processor, line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = trim(line.substr(0, colon));
        if (key == "model name")
            modelName = trim(line.substr(colon + 1));
        else if (key == "Processor")
            processor = trim(line.substr(colon + 1));
    }
    return !modelName.empty() ? modelName : processor;
}

} // namespace utils
