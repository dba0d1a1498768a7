#pragma once
// What the config tests share: the names they read and write files with, the
// mark a saved file starts with, and a file in a folder of its own.
#include <gtest/gtest.h>

#include <string>

#include "system/config/Config.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace configtest {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::utf16;
using Tools::Config;

// A saved file is UTF-16 little-endian text behind its byte-order mark.
inline const std::string kMark = "\xFF\xFE";

class ConfigFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("settings.ini"); }
    TempDir dir;
};

} // namespace configtest
