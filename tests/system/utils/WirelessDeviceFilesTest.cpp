#include "system/utils/WirelessDeviceFiles.h"

#include <filesystem>

#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;
using utils::UtilsError;

class WirelessDeviceFilesTest : public utilstest::UtilsTest {
protected:
    // The error the call throws; fails the test when it throws nothing.
    template <typename Call>
    UtilsError ErrorOf(Call call) {
        try {
            call();
        } catch (const UtilsError& e) {
            return e;
        }
        ADD_FAILURE() << "no error thrown";
        return UtilsError();
    }

    std::string folder = temp.File("app/Sensors");
};

TEST_F(WirelessDeviceFilesTest, MissingFolderReadsNothingAndWriteCreatesIt) {
    Json::Value root(7);
    utils::ReadDeviceListFile(folder, utils::kWendleConfigFile, root, "read", "read log");
    EXPECT_EQ(root, Json::Value(7));
    EXPECT_FALSE(std::filesystem::exists(folder));

    Json::Value written(Json::objectValue);
    written["sns"].append(12);
    written["sns"].append(4000000000u);
    utils::WriteDeviceListFile(folder, utils::kWendleConfigFile, written, "write", "write log");
    EXPECT_EQ(ReadFile(folder + "/wendle.json"),
              "{\r\n\t\"sns\" : \r\n\t[\r\n\t\t12,\r\n\t\t4000000000\r\n\t]\r\n}\r\n");

    Json::Value read;
    utils::ReadDeviceListFile(folder, utils::kWendleConfigFile, read, "read", "read log");
    EXPECT_EQ(read.toStyledString(), written.toStyledString());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(WirelessDeviceFilesTest, ReadFailuresCarryTheContextInFront) {
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        std::function<void()> prepare;
        size_t messages;
        const char* second;  // null: any text
    } cases[] = {
        {"not JSON", [&] { WriteFile(folder + "/sensors.json", "{\"sensors\": ["); }, 2, nullptr},
        {"not UTF-8", [&] { WriteFile(folder + "/sensors.json", "{\"a\": \"\xE4\"}"); }, 2,
         "The file is not UTF-8 text."},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(folder + "/sensors.json");
             std::filesystem::create_directory(folder + "/sensors.json");
         },
         3, "Reading error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        Json::Value root(5);
        const UtilsError e = ErrorOf(
            [&] { utils::ReadDeviceListFile(folder, utils::kSensorsListFile, root, "Cannot read", "read log"); });
        ASSERT_EQ(e.Messages().size(), c.messages);
        EXPECT_EQ(e.GetFirstMessage(), "Cannot read");
        EXPECT_FALSE(e.Messages()[1].empty());
        if (c.second) {
            EXPECT_EQ(e.Messages()[1], c.second);
        }
        EXPECT_EQ(root, Json::Value(5));
        EXPECT_EQ(LogLines().back(), "read log");
    }
}

TEST_F(WirelessDeviceFilesTest, WriteFailuresKeepTheSavedFile) {
    // The folder cannot be made: a file holds its name.
    WriteFile(temp.File("app"), "");
    UtilsError e = ErrorOf([&] {
        utils::WriteDeviceListFile(folder, utils::kSensorsListFile, Json::Value(1), "Cannot write", "write log");
    });
    ASSERT_GE(e.Messages().size(), 2u);
    EXPECT_EQ(e.GetFirstMessage(), "Cannot write");
    EXPECT_EQ(e.Messages()[1], "Error while creating directory (" + folder + ")");
    EXPECT_EQ(LogLines().back(), "write log");

    // The work copy cannot be made: the old file stays.
    std::filesystem::remove(temp.File("app"));
    utils::WriteDeviceListFile(folder, utils::kSensorsListFile, Json::Value(1), "Cannot write", "write log");
    const std::string saved = ReadFile(folder + "/sensors.json");
    std::filesystem::create_directory(folder + "/sensors.json.tmp");
    e = ErrorOf([&] {
        utils::WriteDeviceListFile(folder, utils::kSensorsListFile, Json::Value(2), "Cannot write", "write log");
    });
    EXPECT_EQ(e.GetFirstMessage(), "Cannot write");
    EXPECT_EQ(ReadFile(folder + "/sensors.json"), saved);
}

} // namespace
