#include "ui/widgets/KeypadKey.h"

#include <gtest/gtest.h>

TEST(KeypadKey, LoadsAlphabetTextsInEitherCase) {
    KeypadKey key;
    key.LoadUpper("2@abc2@abc", "");
    EXPECT_EQ(key.digit, 2);
    EXPECT_EQ(key.characters, "ABC2");
    EXPECT_EQ(key.count, 4);
    EXPECT_EQ(key.caption, "2\nABC");
    EXPECT_EQ(key.subText, "");

    // Case by code point, and excluded characters leave the text first.
    key.LoadLower("3@DÉFΣ3@DÉF", "F");
    EXPECT_EQ(key.characters, "déσ3");
    EXPECT_EQ(key.count, 4);
    EXPECT_EQ(key.caption, "3\ndé");
    key.LoadUpper("1@ 1@space", "");
    EXPECT_EQ(key.caption, "1\nSPACE");
    EXPECT_EQ(key.characters, " 1");

    // Not three parts: unchanged.
    const KeypadKey before = key;
    key.LoadUpper("4@ghi", "");
    key.LoadUpper("4@g@h@i", "");
    key.LoadUpper("4@@ghi@", "@"); // excluding "@" leaves one part
    key.LoadUpper("4@ghi4@", "");  // an empty label is no part
    key.LoadUpper("@ghi4@ghi", ""); // nor is a missing digit
    EXPECT_EQ(key.characters, before.characters);
    EXPECT_EQ(key.caption, before.caption);
}

TEST(KeypadKey, NumericKeys) {
    KeypadKey key;
    key.SetNumeric(0, ".-e");
    EXPECT_EQ(key.caption, "0");
    EXPECT_EQ(key.subText, ".-e");
    EXPECT_EQ(key.characters, "0.-e");
    EXPECT_EQ(key.count, 4);
    key.SetNumeric(7, "");
    EXPECT_EQ(key.characters, "7");
    EXPECT_EQ(key.count, 1);
}
