#pragma once
// Fixture files committed under tests/data/.
#include <string>

namespace testsupport {

// The path of a file below tests/data/: the folder named by K2200_TEST_DATA
// when set (ctest sets it), else the source tree's own.
std::string TestDataPath(const std::string& relative);

// The folder itself, by the same rule: found wherever the program is started.
std::string TestDataDir();

} // namespace testsupport
