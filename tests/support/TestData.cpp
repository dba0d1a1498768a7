#include "tests/support/TestData.h"

#include <cstdlib>

namespace testsupport {

std::string TestDataPath(const std::string& relative) {
    const char* folder = std::getenv("K2200_TEST_DATA");
    std::string base = folder && *folder ? folder : K2200_TEST_DATA_DIR;
    return base + "/" + relative;
}

} // namespace testsupport
