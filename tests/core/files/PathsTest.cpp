/*
 * Checks the path helpers on plain strings, without touching a disk: joining parts, splitting a
 * path, adding suffixes and extensions, and the rules for names. Most tests walk a table and print
 * the input on a mismatch, so one bad row does not hide the others. The three name checks run side
 * by side on the same rows, and a name repaired by make_valid_file_name has to pass is_safe_name.
 */
#include "core/files/Paths.h"

#include <gtest/gtest.h>

#include <string>

using namespace k2200;

TEST(Paths, JoinSkipsEmptyParts) {
    // An empty part adds no separator, so "" and "b" give "b", not "/b". A separator that a part
    // already ends with is not looked at: "a/" and "b" give "a//b".
    struct Case {
        std::string a, b, joined;
    } cases[] = {
        {"a", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}, {"a/", "b", "a//b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_join(c.a, c.b), c.joined) << c.a << "+" << c.b;
    EXPECT_EQ(path_join3("a", "", "c"), "a/c");
    EXPECT_EQ(path_join3("", "", "c"), "c");
    EXPECT_EQ(path_join4("r", "a", "", "d"), "r/a/d");
    EXPECT_EQ(path_join_into("dir", "x"), "dir/x");
    EXPECT_EQ(analyser_dir("/disc"), "/disc/QR7analyser");
    EXPECT_EQ(runup_dir(""), "QR7runup");
}

TEST(Paths, TakesApartWithEitherSeparator) {
    // The cut is at the last separator of either kind, which belongs to neither side; "/top"
    // therefore has an empty parent, not "/". The stem ends at the last dot: "x.tar.gz" gives
    // "x.tar", ".hidden" gives "".
    struct Case {
        std::string path, parent, name, stem;
    } cases[] = {
        {"/d/data.bin", "/d", "data.bin", "data"},
        {"D:\\rec\\x.tar.gz", "D:\\rec", "x.tar.gz", "x.tar"},
        {"a\\b/c", "a\\b", "c", "c"},
        {"name", "", "name", "name"},
        {"/top", "", "top", "top"},
        {"dir/.hidden", "dir", ".hidden", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
        EXPECT_EQ(path_file_name(c.path), c.name) << c.path;
        EXPECT_EQ(path_stem(c.path), c.stem) << c.path;
    }
}

TEST(Paths, WithSuffixCutsAfterFirstOccurrence) {
    EXPECT_EQ(with_suffix("/data_copy/x", "_copy"), "/data_copy");
    EXPECT_EQ(with_suffix("/data", "_copy"), "/data_copy");
    EXPECT_EQ(copy_name("/p/proj"), "/p/proj_copy");
    // An empty suffix must not count as found at position 0, which would cut the path down to
    // nothing.
    EXPECT_EQ(with_suffix("/data", ""), "/data");
}

// The extension is added once: a name typed with it (in any case) keeps it,
// a dot elsewhere in the path or name is no extension.
TEST(Paths, WithExtensionAddsWhatTheNameLacks) {
    // A name made of the extension alone has no stem, so "/uff/.uff" gets a second one. An empty
    // extension still adds its dot.
    const struct {
        std::string path, extension, out;
    } cases[] = {
        {"/uff/reading", "uff", "/uff/reading.uff"},
        {"/uff/reading.uff", "uff", "/uff/reading.uff"},
        {"/uff/READING.UFF", "uff", "/uff/READING.UFF"},
        {"/uff/reading.v2", "uff", "/uff/reading.v2.uff"},
        {"/uff/readinguff", "uff", "/uff/readinguff.uff"},
        {"/a.uff/reading", "uff", "/a.uff/reading.uff"},
        {"/uff/.uff", "uff", "/uff/.uff.uff"},
        {"/csv/x", "", "/csv/x."},
    };
    for (const auto& c : cases) EXPECT_EQ(with_extension(c.path, c.extension), c.out) << c.path;
}

TEST(Paths, NameRules) {
    struct Case {
        std::string name;
        // From strict to loose: in these rows a valid name is also a valid file name, and that is
        // also safe. "a.b" fails the first check only, "a:b" passes the last only.
        bool valid, validFile, safe;
    } cases[] = {
        {"Pump 1", true, true, true},
        {".", false, false, false},
        {"..", false, false, false},
        {"a.b", false, true, true},
        {"  .x", false, false, true},
        {"", false, false, false},
        {"   ", false, false, true},
        {"a/b", false, false, false},
        {"a\\b", false, false, false},
        {"a:b", false, false, true},
        {"a*", false, false, true},
        {std::string("a\0b", 3), false, false, false},
        {"tab\there", false, false, false},
        {"Mötor", true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_name(c.name), c.valid) << c.name;
        EXPECT_EQ(is_valid_file_name(c.name), c.validFile) << c.name;
        EXPECT_EQ(is_safe_name(c.name), c.safe) << c.name;
    }
}

TEST(Paths, MakeValidFileName) {
    // Each forbidden byte becomes one "_". The empty name, "." and ".." are replaced as a whole,
    // while in "../x" only the slash changes.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Pump 1", "Pump 1"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\x7f", "tab_here_"},
        {"Mötor", "Mötor"},  // bytes of other characters stay
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {"../x", ".._x"},
    };
    for (const auto& c : cases) {
        // The repair works in place, so it gets a copy and the message can still show the
        // original.
        std::string name = c.name;
        make_valid_file_name(name);
        EXPECT_EQ(name, c.expected) << c.name;
        EXPECT_TRUE(is_safe_name(name)) << c.name;
    }
}

TEST(Paths, BlankTests) {
    EXPECT_TRUE(is_blank("", 0));
    EXPECT_TRUE(is_blank(" \t", 2));
    EXPECT_FALSE(is_blank(" x", 2));
    EXPECT_TRUE(first_nonblank_is("  .x", 4, '.'));
    // Two blanks leave no first character to compare, so the answer is false.
    EXPECT_FALSE(first_nonblank_is("  ", 2, '.'));
    EXPECT_FALSE(first_nonblank_is("x.", 2, '.'));
}
