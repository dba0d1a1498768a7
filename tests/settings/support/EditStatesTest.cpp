/*
 * Pins how per-index edit states combine over successive merges, in one running sequence where
 * each expectation rests on the calls before it, and which strings the 16-bit parser accepts or
 * refuses by throwing.
 */
#include "settings/support/EditStates.h"

#include <gtest/gtest.h>

#include <ios>

namespace {

TEST(EditStates, MergeRules) {
    EditStates s;
    s.Resize(4);
    s.Merge(0, true);
    EXPECT_EQ(s.Get(0), EditStates::kSame);
    s.MarkChanged(1);
    s.Merge(1, true);
    EXPECT_EQ(s.Get(1), EditStates::kChanged);
    s.Merge(1, false);
    EXPECT_EQ(s.Get(1), EditStates::kDiffers);
    // A difference sticks: the equal merge that follows does not bring index 0 back to same.
    s.Merge(0, false);
    s.Merge(0, true);
    EXPECT_EQ(s.Get(0), EditStates::kDiffers);
    s.Merge(9, false);  // outside: ignored
    EXPECT_TRUE(s.Differs(9));
    // Index 2 was never merged or marked, and an unset state counts as same.
    EXPECT_TRUE(s.IsSame(2));
    EXPECT_FALSE(s.IsSame(0));
    EXPECT_FALSE(s.AnyChanged());
    s.MarkChanged(3);
    EXPECT_TRUE(s.AnyChanged());
    EXPECT_TRUE(s.IsChanged(3));
    s.Set(3, EditStates::kSame);
    EXPECT_FALSE(s.AnyChanged());
    s.MarkAllChanged();
    EXPECT_TRUE(s.IsChanged(0) && s.IsChanged(2));
    // Resizing, even to fewer entries, takes index 0 from changed back to unset.
    s.Resize(2);
    EXPECT_EQ(s.Get(0), EditStates::kUnset);
}

TEST(EditStates, EmptyStates) {
    EditStates s;
    EXPECT_TRUE(s.Differs(0));
    EXPECT_FALSE(s.IsSame(0));
    EXPECT_FALSE(s.AnyChanged());
    EXPECT_FALSE(s.IsChanged(0));
}

TEST(ParseUInt16, TakesTheLeadingNumber) {
    EXPECT_EQ(ParseUInt16("  42"), 42);
    EXPECT_EQ(ParseUInt16("42abc"), 42);
    EXPECT_EQ(ParseUInt16("65535"), 65535);
    for (const char* bad : {"abc", "65536", "", "-1", "  "})
        EXPECT_THROW(ParseUInt16(bad), std::ios_base::failure) << bad;
}

} // namespace
