#include "server/host/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Time.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

namespace {

TEST(ClientPath, ConfinedAndRefusedPaths) {
    testsupport::TempDir dir;
    const std::string root = std::filesystem::canonical(dir.Path()).string();
    std::filesystem::create_directories(dir.Path() / "Data" / "queue");
    std::filesystem::create_directories(dir.Path() / "outside");
    std::filesystem::create_directory_symlink("/etc", dir.Path() / "Data" / "etc");
    std::filesystem::create_symlink("/etc/passwd", dir.Path() / "Data" / "passwd");
    struct Case {
        const char* text;
        const char* expected; // relative to the root; null: refused
    } cases[] = {
        {"SERVERPATHData\\script.k58", "Data/script.k58"},
        {"SERVERPATH\\Data\\queue\\a.bin", "Data/queue/a.bin"},
        {"Data/new/folder/file.txt", "Data/new/folder/file.txt"},
        {"./Data/./x", "Data/x"},
        {"SERVERPATH", ""},
        {"SERVERPATHData\\SERVERPATH", "Data/SERVERPATH"},
        {"..\\..\\etc\\passwd", nullptr},
        {"Data/../../x", nullptr},
        {"/etc/passwd", nullptr},
        {"Data/etc/passwd", nullptr},
        {"Data/passwd", nullptr},
        {"Data/etc", nullptr},
        {"Data/\x01name", nullptr},
    };
    for (const Case& c : cases) {
        const auto resolved = ResolveClientPath(dir.Path().string(), c.text);
        if (!c.expected) {
            EXPECT_FALSE(resolved) << c.text << " -> " << resolved.value_or("");
        } else {
            const std::string expected = *c.expected ? root + "/" + c.expected : root;
            EXPECT_EQ(resolved.value_or("(refused)"), expected) << c.text;
        }
    }
    // An absolute path inside the root is taken as it is.
    EXPECT_EQ(ResolveClientPath(root, root + "/Data/queue").value_or(""), root + "/Data/queue");
    EXPECT_FALSE(ResolveClientPath(root, root + "x/Data"));
}

TEST(Utf16Path, DecodedStrictly) {
    EXPECT_EQ(DecodeUtf16Path(std::string("a\0b\0", 4)).value_or("?"), "ab");
    EXPECT_EQ(DecodeUtf16Path(std::string("\x3d\xd8\x00\xde", 4)).value_or("?"), "\xf0\x9f\x98\x80");
    EXPECT_FALSE(DecodeUtf16Path(std::string("a\0b", 3))) << "odd length";
    EXPECT_FALSE(DecodeUtf16Path(std::string("\x3d\xd8", 2))) << "lone high surrogate";
    EXPECT_FALSE(DecodeUtf16Path(std::string("\x00\xde", 2))) << "lone low surrogate";
    EXPECT_FALSE(DecodeUtf16Path(std::string("a\0\0\0", 4))) << "NUL inside";
    EXPECT_EQ(DecodeUtf16Path("").value_or("?"), "");
}

TEST(VersionNote, FoundInOurNoteAndAbsentElsewhere) {
    const std::string sign = std::string("K2200:VE") + "RSION-NT";
    std::string bytes = "garbage" + sign + std::string("\x01\x00\x02\x00\x03\x00\x04\x01", 8) + "tail";
    EXPECT_EQ(FindVersionNote(bytes), (FileVersion{1, 2, 3, 260}));
    EXPECT_FALSE(FindVersionNote(sign + "abc")) << "a cut note";
    EXPECT_FALSE(FindVersionNote("no note here"));

    testsupport::TempDir dir;
    // A note across the reader's 1 MiB pieces.
    std::string big((1 << 20) - 10, 'x');
    big += sign + std::string("\x07\x00\x00\x00\x00\x00\x09\x00", 8);
    testsupport::WriteFile(dir.File("program"), big);
    EXPECT_EQ(GetFileVersion(dir.File("program")), (FileVersion{7, 0, 0, 9}));
    testsupport::WriteFile(dir.File("plain"), "text");
    EXPECT_FALSE(GetFileVersion(dir.File("plain")));
    EXPECT_FALSE(GetFileVersion(dir.Path().string())) << "a folder";
}

TEST(VersionNote, TheBuildStampReadsAsALocalTime) {
    plat::FileTime expected = 0;
    ASSERT_TRUE(plat::systemtime_to_filetime({2027, 1, 0, 5, 9, 7, 3, 0}, expected));
    EXPECT_EQ(BuildStampTime({"Jan  5 2027", "09:07:03"}), expected) << "the compiler pads a day below 10";
    for (const BuildStamp bad : {BuildStamp{"Foo 12 2027", "09:07:03"}, BuildStamp{"Ja 12 2027", "09:07:03"},
                                 BuildStamp{"Feb 30 2027", "09:07:03"}, BuildStamp{"Dec 28 2026", "late"},
                                 BuildStamp{nullptr, nullptr}})
        EXPECT_FALSE(BuildStampTime(bad)) << (bad.date ? bad.date : "none");
    EXPECT_TRUE(BuildStampTime(ServiceBuildStamp())) << "the service's own";
}

TEST(FileHelpers, ExistsAndReads) {
    testsupport::TempDir dir;
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.Path().string())) << "a folder counts as missing";
    testsupport::WriteFile(dir.File("a.txt"), "1");
    EXPECT_TRUE(FileExists(dir.File("a.txt")));

    const uint8_t data[] = {1, 0x78, 0x56, 0x34, 0x12, 9, 9};
    PayloadReader reader(data, sizeof data);
    uint8_t b = 0;
    uint32_t v = 0;
    EXPECT_TRUE(reader.ReadByte(b));
    EXPECT_TRUE(reader.ReadUInt32(v));
    EXPECT_EQ(v, 0x12345678u);
    EXPECT_FALSE(reader.ReadUInt32(v)) << "2 bytes left";
    EXPECT_EQ(reader.Position(), 5u);
}

} // namespace
