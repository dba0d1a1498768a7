/*
 * Saves and loads JSON files in a temporary folder and checks bytes, result codes and what a
 * failure leaves behind. A save writes a work copy, the path plus ".tmp", and renames it onto the
 * target; the failure tests block one of these two steps. A load changes the caller's value only
 * when the whole text parses, and its last argument decides whether a missing file is an error.
 */
#include "core/json/JsonFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/support/TempDir.h"

using namespace k2200;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(JsonFile, SavedFormAndRoundTripWithSpecialFloats) {
    TempDir dir;
    const std::string path = dir.File("s.json");
    Json::Value v;
    v["a"] = 1;
    ASSERT_EQ(json_save_file(path, v), RC_OK);
    // The form is fixed to the byte: CR LF line ends on Linux too, a tab as indent, blanks around
    // the colon and a final line end.
    EXPECT_EQ(ReadFile(path), "{\r\n\t\"a\" : 1\r\n}\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const double inf = std::numeric_limits<double>::infinity();
    v["inf"] = inf;
    v["ninf"] = -inf;
    v["nan"] = std::nan("");
    v["f"] = static_cast<double>(std::numeric_limits<float>::infinity());
    v["text"] = "ü\n\"";
    ASSERT_EQ(json_save_file(path, v), RC_OK);
    const std::string bytes = ReadFile(path);
    // Standard JSON has no text for these values, so they are written as bare words that the
    // loader has to accept. The keys are in lower case, so a match can only come from a value.
    EXPECT_NE(bytes.find("-Infinity"), std::string::npos);
    EXPECT_NE(bytes.find("NaN"), std::string::npos);

    Json::Value back;
    std::string err;
    ASSERT_EQ(json_load_file(err, path, back, true), RC_OK) << err;
    EXPECT_EQ(back["inf"].asDouble(), inf);
    EXPECT_EQ(back["ninf"].asDouble(), -inf);
    EXPECT_TRUE(std::isnan(back["nan"].asDouble()));
    EXPECT_EQ(static_cast<float>(back["f"].asDouble()), std::numeric_limits<float>::infinity());
    EXPECT_EQ(back["text"].asString(), "ü\n\"");
    EXPECT_EQ(back["a"].asInt(), 1);
}

TEST(JsonFile, LeadingCommentStartsWithAnEmptyLine) {
    TempDir dir;
    Json::Value v(Json::arrayValue);
    v.append(1);
    // JsonCpp wants the comment text with its slashes.
    v.setComment(std::string("// settings"), Json::commentBefore);
    ASSERT_EQ(json_save_file(dir.File("c.json"), v), RC_OK);
    const std::string bytes = ReadFile(dir.File("c.json"));
    EXPECT_TRUE(bytes.starts_with("\r\n// settings\r\n")) << bytes;
    EXPECT_TRUE(bytes.ends_with("]\r\n"));
    Json::Value back;
    std::string err;
    EXPECT_EQ(json_load_file(err, dir.File("c.json"), back, true), RC_OK) << err;
    EXPECT_EQ(back[0].asInt(), 1);
}

TEST(JsonFile, BadFilesGiveCodesAndKeepTheValue) {
    TempDir dir;
    // FC DF is "üß" in Latin-1 but not valid UTF-8. The byte 255 equals EOF when read as a signed
    // char and must not pass for the end of the file. Nesting 5000 deep exceeds the depth limit of
    // JsonCpp, which throws; the loader has to turn that into RC_PARSE.
    struct Case { const char* name; std::string bytes; ResultCode code; };
    const Case cases[] = {
        {"empty", "", RC_PARSE},
        {"truncated", "{\"a\": [1, 2", RC_PARSE},
        {"not json", "hello", RC_PARSE},
        {"latin1", "{\"a\": \"gr\xFC\xDF\"}", RC_PARSE},
        {"byte 255 after the value", "{\"a\": 1}\xFF", RC_PARSE},
        {"nested too deep", std::string(5000, '[') + std::string(5000, ']'), RC_PARSE},
        {"crlf", "{\r\n\"a\": 5\r\n}\r\n", RC_OK},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File(c.name), c.bytes);
        Json::Value v;
        // A member set beforehand shows whether a failed load left the value alone.
        v["keep"] = true;
        std::string err;
        EXPECT_EQ(json_load_file(err, dir.File(c.name), v, true), c.code) << c.name;
        if (c.code == RC_OK) {
            EXPECT_EQ(v["a"].asInt(), 5);
        } else {
            EXPECT_FALSE(err.empty()) << c.name;
            EXPECT_TRUE(v["keep"].asBool()) << c.name;
        }
    }
}

TEST(JsonFile, MissingFilesAndTheWholeContent) {
    TempDir dir;
    Json::Value v;
    v["default"] = 1;
    std::string err;
    // An optional file may be missing: the load succeeds and the defaults set before it stay. A
    // missing folder on the way counts the same.
    EXPECT_EQ(json_load_file(err, dir.File("none.json"), v, false), RC_OK);
    EXPECT_EQ(v["default"].asInt(), 1);
    EXPECT_EQ(json_load_file(err, dir.File("none.json"), v, true), RC_OPEN);
    EXPECT_EQ(json_load_file(err, dir.File("no/dir.json"), v, false), RC_OK);

    // A long file is read to its end.
    Json::Value big(Json::arrayValue);
    // The 40000 numbers of five digits take at least 6 bytes each with their comma, 240000 in all,
    // so the size check below holds for any spacing.
    for (int i = 0; i < 50000; ++i) big.append(i);
    ASSERT_EQ(json_save_file(dir.File("big.json"), big), RC_OK);
    ASSERT_GT(std::filesystem::file_size(dir.File("big.json")), 200000u);
    Json::Value back;
    ASSERT_EQ(json_load_file(err, dir.File("big.json"), back, true), RC_OK) << err;
    ASSERT_EQ(back.size(), 50000u);
    EXPECT_EQ(back[49999].asInt(), 49999);
}

TEST(JsonFile, FailedSaveLeavesTheSavedFile) {
    TempDir dir;
    const std::string path = dir.File("keep.json");
    Json::Value v;
    v["version"] = 1;
    ASSERT_EQ(json_save_file(path, v), RC_OK);
    const std::string saved = ReadFile(path);
    v["version"] = 2;

    // The work copy cannot be created.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_EQ(json_save_file(path, v), RC_OPEN);
    EXPECT_EQ(ReadFile(path), saved);
    std::filesystem::remove(path + ".tmp");

    EXPECT_EQ(json_save_file(dir.File("no/such.json"), v), RC_OPEN);

    // The rename fails: the target is a folder that is not empty.
    std::filesystem::create_directories(dir.File("dir.json/x"));
    EXPECT_EQ(json_save_file(dir.File("dir.json"), v), RC_WRITE);
    EXPECT_FALSE(std::filesystem::exists(dir.File("dir.json.tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("dir.json/x")));
}
