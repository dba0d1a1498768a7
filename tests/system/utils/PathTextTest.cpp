/*
 * Pins down how path text is combined, split and given new extensions, as pure string work with no
 * file access. Tables feed each path through several functions at once, which shows where their
 * answers differ for the same input. Both slash and backslash count as separators, whatever the
 * platform.
 */
#include "system/utils/PathText.h"

#include <gtest/gtest.h>

using namespace utils;

TEST(PathText, Combine) {
    struct Case { const char* dir; const char* name; const char* expected; };
    const Case cases[] = {
        {"/data", "x.bin", "/data/x.bin"},
        {"/data/", "x.bin", "/data/x.bin"},
        {"C:\\data", "x.bin", "C:\\data/x.bin"},
        {"C:\\data\\", "x.bin", "C:\\data\\x.bin"},
        {"", "x.bin", "x.bin"},
        {"/", "x.bin", "/x.bin"},
        {"data", "", "data/"},
        {"", "", ""},
    };
    // A separator is added only when the folder is non-empty and does not already end in one. The
    // added one is a slash even after a backslash path: "C:\data" gives "C:\data/x.bin".
    for (const auto& c : cases) EXPECT_EQ(CombinePath(c.dir, c.name), c.expected) << c.dir;
    EXPECT_EQ(CombinePath("/a", "b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(CombinePath("", "", "c.txt"), "c.txt");
}

TEST(PathText, DirectoryAndName) {
    // Here dir and name belong to GetDirectory and GetFileName, head and tail to SplitPath. They
    // part ways at the root: for "/data" the directory is "/", while the head is empty and the
    // tail keeps the separator.
    struct Case { const char* path; const char* dir; const char* name; const char* head; const char* tail; };
    const Case cases[] = {
        {"/a/b.txt", "/a", "b.txt", "/a", "/b.txt"},
        {"C:\\a\\b.txt", "C:\\a", "b.txt", "C:\\a", "\\b.txt"},
        {"/a\\b/c", "/a\\b", "c", "/a\\b", "/c"},       // mixed separators
        {"/a/b\\c.d", "/a/b", "c.d", "/a/b", "\\c.d"},
        {"b.txt", "", "b.txt", "", "b.txt"},
        {"/a/", "/a", "", "/a", "/"},                    // trailing separator
        {"/data", "/", "data", "", "/data"},            // right under the root
        {"\\data", "", "data", "", "\\data"},
        {"/", "/", "", "", "/"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDirectory(c.path), c.dir) << c.path;
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        const auto [head, tail] = SplitPath(c.path);
        EXPECT_EQ(head, c.head) << c.path;
        EXPECT_EQ(tail, c.tail) << c.path;
        // Splitting loses nothing, because the tail starts with the separator.
        EXPECT_EQ(head + tail, c.path);
    }
}

TEST(PathText, Extensions) {
    // GetExtension and RemoveExtension cut at the last dot of the whole text, even one in a folder
    // name. SplitExtension also ignores dots that lead the whole text, so ".profile" stays whole
    // but "/home/.profile" is cut. GetFileStem looks at the file name alone.
    struct Case { const char* path; const char* ext; const char* removed; const char* base; const char* splitExt; const char* stem; };
    const Case cases[] = {
        {"/a/b.txt", ".txt", "/a/b", "/a/b", ".txt", "b"},
        {"C:\\a\\b.txt", ".txt", "C:\\a\\b", "C:\\a\\b", ".txt", "b"},
        {"/a.d/b", ".d/b", "/a", "/a", ".d/b", "b"},     // the dot of the folder
        {"a.b.c", ".c", "a.b", "a.b", ".c", "a.b"},
        {".profile", ".profile", "", ".profile", "", ".profile"},
        {"..x", ".x", ".", "..x", "", "..x"},
        {"/home/.profile", ".profile", "/home/", "/home/", ".profile", ".profile"},
        {"data", "", "data", "data", "", "data"},
        {"data.", ".", "data", "data", ".", "data"},
        {"...", ".", "..", "...", "", "..."},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(RemoveExtension(c.path), c.removed) << c.path;
        const auto [base, ext] = SplitExtension(c.path);
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(ext, c.splitExt) << c.path;
        EXPECT_EQ(GetFileStem(c.path), c.stem) << c.path;
    }
}

TEST(PathText, ReplaceAndSetExtension) {
    EXPECT_EQ(ReplaceExtension("/a/data.tmp", ".bin"), "/a/data.bin");
    EXPECT_EQ(ReplaceExtension("/a/data", ".bin"), "/a/data.bin");
    // Follows SplitExtension, not RemoveExtension, which would leave an empty base here.
    EXPECT_EQ(ReplaceExtension(".profile", ".bin"), ".profile.bin");
    EXPECT_EQ(ReplaceExtension("data.tmp", ""), "data");

    EXPECT_EQ(SetExtension("data", "bin"), "data.bin");
    EXPECT_EQ(SetExtension("data.tmp", "bin"), "data.bin");
    // SetExtension supplies the dot itself, and a dot already at the end is not doubled.
    EXPECT_EQ(SetExtension("data.", "bin"), "data.bin");
    EXPECT_EQ(SetExtension("a.b.c", "bin"), "a.b.bin");
    std::string path = "/x/data.tmp";
    SetExtension(&path, "bin");
    EXPECT_EQ(path, "/x/data.bin");
    // A null pointer is accepted; the call just has to return.
    SetExtension(nullptr, "bin");
}
