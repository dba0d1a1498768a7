/*
 * Checks reading and writing of the JSON files with device serials and sensors. The first tests
 * use the general file functions, the later ones the four list functions, whose errors name the
 * list concerned. A missing folder is no error for a read, and a write creates it. Failures arrive
 * as UtilsError with the caller's context in front and the cause behind it, and the context's log
 * text is the last line written. To provoke them, the tests put broken text, folders or plain
 * files where something else is expected.
 */
#include "system/utils/WirelessDeviceFiles.h"

#include <filesystem>

#include "core/json/Json.h"
#include "core/texts/SensorDlgSection.h"
#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;
using utils::UtilsError;

// Adds a helper that catches the expected error and a folder path inside the temporary directory.
class WirelessDeviceFilesTest : public utilstest::UtilsTest {
protected:
    // The error the call throws; fails the test when it throws nothing.
    template <typename Call>
    UtilsError ErrorOf(Call call) {
        try {
            call();
        } catch (const UtilsError& e) {
            // Returned by value, so the chain can be examined after the handler has ended.
            return e;
        }
        // Marks the test as failed but lets it run on with an empty error. Callers therefore check
        // the number of messages with ASSERT before they index into them.
        ADD_FAILURE() << "no error thrown";
        return UtilsError();
    }

    // Two levels deep and not created here, so a write has to make both folders. The base class
    // has already built temp when this runs.
    std::string folder = temp.File("app/Sensors");
};

TEST_F(WirelessDeviceFilesTest, MissingFolderReadsNothingAndWriteCreatesIt) {
    // The 7 is a marker: a read without a file must leave the value as it was.
    Json::Value root(7);
    utils::ReadDeviceListFile(folder, utils::kWendleConfigFile, root, "read", "read log");
    EXPECT_EQ(root, Json::Value(7));
    EXPECT_FALSE(std::filesystem::exists(folder));

    Json::Value written(Json::objectValue);
    written["sns"].append(12);
    // Larger than a signed 32-bit number can hold, so it must be kept as unsigned.
    written["sns"].append(4000000000u);
    utils::WriteDeviceListFile(folder, utils::kWendleConfigFile, written, "write", "write log");
    // The exact bytes matter here: tabs for indentation and CR LF line ends, also after the last
    // brace.
    EXPECT_EQ(ReadFile(folder + "/wendle.json"),
              "{\r\n\t\"sns\" : \r\n\t[\r\n\t\t12,\r\n\t\t4000000000\r\n\t]\r\n}\r\n");

    Json::Value read;
    utils::ReadDeviceListFile(folder, utils::kWendleConfigFile, read, "read", "read log");
    // Compared as text, since comparing Json values directly also compares their number types.
    EXPECT_EQ(read.toStyledString(), written.toStyledString());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(WirelessDeviceFilesTest, ReadFailuresCarryTheContextInFront) {
    std::filesystem::create_directories(folder);
    // The rows build on each other: each one replaces what the row before left under the same
    // name.
    const struct {
        const char* name;
        std::function<void()> prepare;
        // Length of the whole chain, with the context counted as the first message.
        size_t messages;
        const char* second;  // null: any text
    } cases[] = {
        {"not JSON", [&] { WriteFile(folder + "/sensors.json", "{\"sensors\": ["); }, 2, nullptr},
        {"not UTF-8", [&] { WriteFile(folder + "/sensors.json", "{\"a\": \"\xE4\"}"); }, 2,
         "The file is not UTF-8 text."},
        {"a folder in its place",
         [&] {
             // The file from the row before must go first, or no folder could take its name.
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
        // A failed read leaves the caller's value untouched. The list functions tested further
        // down differ: they empty their list.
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
    // The cause names the folder that could not be made.
    EXPECT_EQ(e.Messages()[1], "Error while creating directory (" + folder + ")");
    EXPECT_EQ(LogLines().back(), "write log");

    // The work copy cannot be made: the old file stays.
    std::filesystem::remove(temp.File("app"));
    // With the blocking file gone, the same call works and leaves a saved file for the next step.
    utils::WriteDeviceListFile(folder, utils::kSensorsListFile, Json::Value(1), "Cannot write", "write log");
    const std::string saved = ReadFile(folder + "/sensors.json");
    // New content goes to a ".tmp" file first. A folder under that name makes this step fail
    // before sensors.json is touched, so the value 2 must not show up there.
    std::filesystem::create_directory(folder + "/sensors.json.tmp");
    e = ErrorOf([&] {
        utils::WriteDeviceListFile(folder, utils::kSensorsListFile, Json::Value(2), "Cannot write", "write log");
    });
    EXPECT_EQ(e.GetFirstMessage(), "Cannot write");
    EXPECT_EQ(ReadFile(folder + "/sensors.json"), saved);
}

// ---- the four list functions ----

k2200::SensorDescription sensor(const std::string& name, float sensitivity) {
    // Sets only the two fields the tests need; the others keep their defaults, which lets whole
    // lists be compared after a round trip.
    k2200::SensorDescription d;
    d.name = name;
    d.sensitivity = sensitivity;
    return d;
}

TEST_F(WirelessDeviceFilesTest, WithoutFolderReadsAreEmptyAndTheFirstWriteCreatesIt) {
    // Filled beforehand to show that a read without a file empties the list instead of adding to
    // it.
    std::vector<uint32_t> serials{1, 2};
    utils::ReadWendleCommonParams(folder, serials);
    EXPECT_TRUE(serials.empty());
    k2200::SensorList sensors;
    sensors["old"] = sensor("old", 1);
    utils::ReadSensorsList(folder, sensors);
    EXPECT_TRUE(sensors.empty());
    EXPECT_FALSE(std::filesystem::exists(folder));

    // Covers both ends of the 32-bit range; the file keeps the given order and does not sort.
    utils::WriteWendleCommonParams(folder, {7, 4294967295u, 0});
    EXPECT_EQ(ReadFile(folder + "/wendle.json"),
              "{\r\n\t\"sns\" : \r\n\t[\r\n\t\t7,\r\n\t\t4294967295,\r\n\t\t0\r\n\t]\r\n}\r\n");
    utils::ReadWendleCommonParams(folder, serials);
    EXPECT_EQ(serials, (std::vector<uint32_t>{7, 4294967295u, 0}));

    sensors.clear();
    // Added as B, then A, but stored in order of name, as the raw JSON below shows.
    sensors["Motor B"] = sensor("Motor B", 100);
    sensors["Motor A"] = sensor("Motor A", 10.5f);
    utils::WriteSensorsList(folder, sensors);
    Json::Value stored;
    k2200::json_parse(ReadFile(folder + "/sensors.json"), stored);
    ASSERT_EQ(stored["sensors"].size(), 2u);
    EXPECT_EQ(stored["sensors"][0]["name"].asString(), "Motor A");
    EXPECT_EQ(stored["sensors"][1]["name"].asString(), "Motor B");
    k2200::SensorList read;
    utils::ReadSensorsList(folder, read);
    EXPECT_EQ(read, sensors);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(WirelessDeviceFilesTest, FilesWithoutTheirMembersGiveEmptyLists) {
    std::filesystem::create_directories(folder);
    // Valid JSON without the expected member is not an error; it counts as an empty list.
    WriteFile(folder + "/wendle.json", "{\"other\": [1]}");
    WriteFile(folder + "/sensors.json", "{}");
    std::vector<uint32_t> serials{1};
    utils::ReadWendleCommonParams(folder, serials);
    EXPECT_TRUE(serials.empty());
    k2200::SensorList sensors;
    sensors["old"] = sensor("old", 1);
    utils::ReadSensorsList(folder, sensors);
    EXPECT_TRUE(sensors.empty());
}

TEST_F(WirelessDeviceFilesTest, SensorsWithoutNameAreDroppedAndLaterOnesWin) {
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/sensors.json", R"({"sensors": [
        {"name": "A", "sensitivity": 1},
        {"sensitivity": 2},
        {"name": "", "sensitivity": 3},
        {"name": "A", "sensitivity": 4}
    ]})");
    // Of four entries one is left: two have no usable name, and the second "A" replaces the
    // sensitivity 1 with 4.
    k2200::SensorList sensors;
    utils::ReadSensorsList(folder, sensors);
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_EQ(sensors.at("A").sensitivity, 4.0f);
}

TEST_F(WirelessDeviceFilesTest, FailuresNameTheirList) {
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/wendle.json", "{\"sns\": [1,");
    WriteFile(folder + "/sensors.json", "not JSON");
    // Both lists start with content, so the checks at the end can tell that the failed reads
    // emptied them.
    std::vector<uint32_t> serials{5};
    k2200::SensorList sensors;
    sensors["old"] = sensor("old", 1);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
        // Kept apart from the message because the two differ for the sensors list: the shown text
        // ends with a full stop, the logged one does not.
        const char* logText;
    } cases[] = {
        {"read wendle", [&] { utils::ReadWendleCommonParams(folder, serials); },
         "Error while reading wendle common params", "Error while reading wendle common params"},
        {"read sensors", [&] { utils::ReadSensorsList(folder, sensors); }, "Error while reading sensors list.",
         "Error while reading sensors list"},
        {"write wendle", [&] { utils::WriteWendleCommonParams(temp.File("blocked/Sensors"), {1}); },
         "Error while writing wendle common param", "Error while writing wendle common param"},
        {"write sensors", [&] { utils::WriteSensorsList(temp.File("blocked/Sensors"), sensors); },
         "Error while writing sensors list.", "Error while writing sensors list"},
    };
    // A plain file where the parent folder should be, so that "blocked/Sensors" cannot be created
    // and both writes fail.
    WriteFile(temp.File("blocked"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UtilsError e = ErrorOf(c.call);
        // At least two, since the number of causes behind the context depends on the kind of
        // failure.
        ASSERT_GE(e.Messages().size(), 2u);
        EXPECT_EQ(e.GetFirstMessage(), c.message);
        EXPECT_FALSE(e.Messages()[1].empty());
        EXPECT_EQ(LogLines().back(), c.logText);
    }
    // The lists stay empty after a failed read.
    EXPECT_TRUE(serials.empty());
    EXPECT_TRUE(sensors.empty());
}

TEST_F(WirelessDeviceFilesTest, SensorListMessagesFollowTheLanguage) {
    // This text is global, so it is reset below, before the checks. The error keeps the wording
    // that was active when it was thrown.
    k2200::texts::SensorDlg.ErrReadingSensorsList = "Fehler beim Lesen der Sensorliste.";
    std::filesystem::create_directories(folder);
    // An unfinished array makes the read fail, which is all that is needed to get the message.
    WriteFile(folder + "/sensors.json", "[");
    k2200::SensorList sensors;
    const UtilsError e = ErrorOf([&] { utils::ReadSensorsList(folder, sensors); });
    k2200::texts::SensorDlg.ResetToDefaults();
    EXPECT_EQ(e.GetFirstMessage(), "Fehler beim Lesen der Sensorliste.");
    EXPECT_EQ(LogLines().back(), "Error while reading sensors list");
}

} // namespace
