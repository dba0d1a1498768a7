/*
 * Looks the fixture folder up afresh on each call.
 */
#include "tests/support/TestData.h"

#include <cstdlib>

namespace testsupport {

std::string TestDataDir() {
    const char* folder = std::getenv("K2200_TEST_DATA");
    // An empty variable counts as unset.
    return folder && *folder ? folder : K2200_TEST_DATA_DIR;
}

std::string TestDataPath(const std::string& relative) { return TestDataDir() + "/" + relative; }

} // namespace testsupport
