/*
 * Checks a user's list order that is kept as a text file with one name per line. Load takes the
 * path and the names present now and returns them in stored order with new names at the end; Save
 * writes a changed order to the path given to Load. An order that is merely sorted is not kept:
 * its file is deleted, and after Save or Reset has done so, nothing is stored until the next Load.
 * Failures come back as numbers, with 0 for success.
 */
#include "system/utils/ListOrderFile.h"

#include <filesystem>

#include "core/files/FileSystem.h"
#include "tests/system/utils/UtilsTestSupport.h"

using namespace utils;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Names = std::vector<std::string>;

class ListOrderFileTest : public utilstest::UtilsTest {
protected:
    // The order folder does not exist at first, so Save has to create it.
    std::string OrderPath() const { return temp.File("order/list.txt"); }
    ListOrderFile order;
};

TEST_F(ListOrderFileTest, FirstLoadIsSortedIgnoringCase) {
    // "_x" comes first because '_' (0x5F) sorts before lower-case letters (from 0x61); compared
    // with upper-case 'A' (0x41) it would come later.
    EXPECT_EQ(order.Load(OrderPath(), {"beta", "Alpha", "gamma", "_x"}), (Names{"_x", "Alpha", "beta", "gamma"}));
    // Items holds the stored order, not the returned one, so it is empty without a file.
    EXPECT_TRUE(order.Items().empty());
    EXPECT_FALSE(order.IsReset());
}

TEST_F(ListOrderFileTest, SaveWritesExactBytesAndLoadAppliesThem) {
    order.Load(OrderPath(), {"a", "b", "c"});
    ASSERT_EQ(order.Save({"c", "a", "b"}), 0);
    EXPECT_EQ(ReadFile(OrderPath()), "c\na\nb\n");
    EXPECT_FALSE(k2200::path_exists(OrderPath() + ".tmp"));

    ListOrderFile again;
    // "b" is gone, "d" is new: the user's order, then the new name at the end.
    EXPECT_EQ(again.Load(OrderPath(), {"a", "b", "d", "c"}), (Names{"c", "a", "b", "d"}));
    EXPECT_EQ(again.Items(), (Names{"c", "a", "b"}));
    // A stored name that is no longer present is skipped: "b" drops out and "d" goes to the end.
    EXPECT_EQ(again.Load(OrderPath(), {"d", "a", "c"}), (Names{"c", "a", "d"}));
}

TEST_F(ListOrderFileTest, UnicodeNamesRoundTrip) {
    // The literals are split after \x9C because a hex escape would otherwise take the following
    // "be" as more digits.
    const Names names{"\xC3\x9C" "ber", "zeta", "\xE6\x97\xA5\xE6\x9C\xAC"};
    order.Load(OrderPath(), names);
    ASSERT_EQ(order.Save(names), 0);
    EXPECT_EQ(ReadFile(OrderPath()), "\xC3\x9C" "ber\nzeta\n\xE6\x97\xA5\xE6\x9C\xAC\n");
    ListOrderFile again;
    EXPECT_EQ(again.Load(OrderPath(), {"zeta", "\xE6\x97\xA5\xE6\x9C\xAC", "\xC3\x9C" "ber"}), names);
}

TEST_F(ListOrderFileTest, StoredLinesAreReadWithoutTranslation) {
    std::filesystem::create_directories(temp.Path() / "order");
    // A CR stays part of its name; a repeated name shows once; a last line without LF counts.
    WriteFile(OrderPath(), "b\r\nc\nc\nb\na");
    // The stored "b\r" matches no present name, so the order comes from the later lines c, b and
    // a.
    EXPECT_EQ(order.Load(OrderPath(), {"a", "b", "c"}), (Names{"c", "b", "a"}));
    EXPECT_EQ(order.Load(OrderPath(), {"a", "b\r", "c"}), (Names{"b\r", "c", "a"}));
}

TEST_F(ListOrderFileTest, StoredOrderThatIsSortedDeletesTheFile) {
    std::filesystem::create_directories(temp.Path() / "order");
    WriteFile(OrderPath(), "B\nc\n");
    // "B", "c" is already sorted when case is ignored, so it carries no choice of the user. The
    // new "a" is therefore sorted in and not appended.
    EXPECT_EQ(order.Load(OrderPath(), {"c", "a", "B"}), (Names{"a", "B", "c"}));
    EXPECT_FALSE(k2200::path_exists(OrderPath()));
    EXPECT_TRUE(order.Items().empty());
}

TEST_F(ListOrderFileTest, SavingASortedListRemovesTheFile) {
    order.Load(OrderPath(), {"a", "b"});
    ASSERT_EQ(order.Save({"b", "a"}), 0);
    ASSERT_TRUE(k2200::path_exists(OrderPath()));
    order.Load(OrderPath(), {"a", "b"});
    ASSERT_EQ(order.Save({"a", "b"}), 0);
    EXPECT_FALSE(k2200::path_exists(OrderPath()));
    EXPECT_TRUE(order.IsReset());
    // Nothing is stored until the next Load.
    EXPECT_EQ(order.Save({"b", "a"}), 0);
    EXPECT_FALSE(k2200::path_exists(OrderPath()));
}

TEST_F(ListOrderFileTest, ResetStopsSaving) {
    order.Load(OrderPath(), {"a", "b"});
    ASSERT_EQ(order.Save({"b", "a"}), 0);
    order.Reset();
    EXPECT_FALSE(k2200::path_exists(OrderPath()));
    // Save still returns 0 after a reset, so the result does not tell whether a file was written.
    EXPECT_EQ(order.Save({"b", "a"}), 0);
    EXPECT_FALSE(k2200::path_exists(OrderPath()));
}

TEST_F(ListOrderFileTest, UnchangedOrderIsNotRewritten) {
    order.Load(OrderPath(), {"a", "b"});
    ASSERT_EQ(order.Save({"b", "a"}), 0);
    order.Load(OrderPath(), {"a", "b"});
    WriteFile(OrderPath(), "b\na\n");
    // The old time serves as a mark: a rewrite would replace it with the current time.
    std::filesystem::last_write_time(OrderPath(), std::filesystem::file_time_type{});
    ASSERT_EQ(order.Save({"b", "a"}), 0);
    EXPECT_EQ(std::filesystem::last_write_time(OrderPath()), std::filesystem::file_time_type{});
}

TEST_F(ListOrderFileTest, FolderThatCannotBeMadeGives24AndAMessage) {
    WriteFile(temp.File("blocker"), "");
    order.Load(temp.File("blocker/sub/list.txt"), {"a", "b"});
    // The parent of the folder is a regular file, so it cannot be made; 24 stands for that case
    // and comes with a message.
    EXPECT_EQ(order.Save({"b", "a"}), 24);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Directory not created");
    EXPECT_EQ(prompt.shown[0].second.rfind(temp.File("blocker/sub") + "\n", 0), 0u);
}

TEST_F(ListOrderFileTest, ReadAndWriteResultCodes) {
    Names lines{"x"};
    // A missing file is not an error but an empty list, and old content of lines is cleared.
    EXPECT_EQ(ListOrderFile::ReadLines(temp.File("missing"), lines), 0);
    EXPECT_TRUE(lines.empty());
    // 25 reports a failed read, here of a folder; 26 below reports a failed write.
    EXPECT_EQ(ListOrderFile::ReadLines(temp.Path().string(), lines), 25);
    EXPECT_EQ(ListOrderFile::WriteLines(temp.File("no/dir/list.txt"), {"a"}), 26);
    EXPECT_EQ(ListOrderFile::WriteLines(temp.File("list.txt"), {}), 0);
    EXPECT_EQ(ReadFile(temp.File("list.txt")), "");
}

TEST(ListOrderFileCompare, ListsDiffer) {
    EXPECT_FALSE(ListOrderFile::ListsDiffer({}, {}));
    EXPECT_FALSE(ListOrderFile::ListsDiffer({"a", "b"}, {"a", "b"}));
    EXPECT_TRUE(ListOrderFile::ListsDiffer({"a", "b"}, {"a"}));
    // The comparison respects case, although sorting ignores it.
    EXPECT_TRUE(ListOrderFile::ListsDiffer({"a", "b"}, {"a", "B"}));
    EXPECT_TRUE(ListOrderFile::ListsDiffer({"a", "b"}, {"b", "a"}));
}
