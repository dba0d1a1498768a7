/*
 * Tests TextSection, TrText and LanguageFile on small sections built inside each test, apart from
 * the program-wide ones. AddText writes the default into a member and keeps the member's address
 * in an entry, through which texts are later changed and reset. AddTrText also binds a record,
 * which then reads that member until the section is destroyed. A LanguageFile keeps the addresses
 * of the sections added to it, so they have to outlive its use.
 */
#include "core/texts/TextSection.h"
#include "core/texts/LanguageFile.h"

#include <gtest/gtest.h>

namespace {

// Registers two of its four strings; second and third are left free for the tests to add. The
// calls stand in the constructor body, where the strings are already constructed and can be
// written to.
struct SampleSection : k2200::TextSection {
    std::string first, second, third, noted;
    SampleSection() : TextSection("Sample") {
        AddText(first, "First", "First text");
        AddText(noted, "Noted", "Overwrite %s?", "%s will be replaced with name of item");
    }
};

TEST(TextSection, RegistersEachKeyOnce) {
    SampleSection s;
    EXPECT_EQ(s.first, "First text");
    ASSERT_EQ(s.Entries().size(), 2u);
    EXPECT_STREQ(s.Entries()[1].note, "%s will be replaced with name of item");
    EXPECT_EQ(s.Entries()[0].note, nullptr);

    // The same key (another pointer, same characters) leaves the first entry and
    // the second member alone; so does a missing key or default.
    const std::string key = "First";
    // The string object has its own copy of the characters, so the duplicate is found by content
    // and not by address.
    s.AddText(s.second, key.c_str(), "Other");
    s.AddText(s.third, nullptr, "No key");
    s.AddText(s.third, "Third", nullptr);
    EXPECT_EQ(s.Entries().size(), 2u);
    EXPECT_EQ(s.second, "");
    EXPECT_EQ(s.third, "");
    EXPECT_EQ(s.FindEntry("First")->member, &s.first);
    // Keys compare case-sensitively.
    s.AddText(s.third, "first", "lower");
    EXPECT_EQ(s.Entries().size(), 3u);
    EXPECT_EQ(s.FindEntry("first")->member, &s.third);
    EXPECT_EQ(s.FindEntry("Missing"), nullptr);
}

TEST(TextSection, ResetRestoresDefaultsAndUntranslatedMarks) {
    SampleSection s;
    EXPECT_TRUE(s.HasUntranslated());
    // By reference, because the mark is changed in the entry itself.
    for (auto& e : s.Entries()) {
        *e.member = "translated";
        e.untranslated = false;
    }
    EXPECT_FALSE(s.HasUntranslated());
    s.ResetToDefaults();
    EXPECT_EQ(s.first, "First text");
    EXPECT_EQ(s.noted, "Overwrite %s?");
    EXPECT_TRUE(s.HasUntranslated());
    EXPECT_TRUE(s.FindEntry("First")->untranslated);
}

TEST(TextSection, AddTrTextBindsTheRecord) {
    // Both records are declared outside the block so that they outlive the section and can be
    // checked after it is gone.
    k2200::TrText record("invalid text", "a note");
    k2200::TrText second("other default");
    {
        SampleSection s;
        s.AddTrText(s.second, "Invalid", record);
        EXPECT_EQ(s.second, "invalid text");
        const k2200::TextEntry* e = s.FindEntry("Invalid");
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->defaultText, "invalid text");
        EXPECT_STREQ(e->note, "a note");
        EXPECT_TRUE(e->untranslated);

        // The record follows whatever the member holds (a loaded language).
        s.second = "ungültiger Text";
        EXPECT_EQ(record.Get(), "ungültiger Text");
        // Matches still accepts the English default while Get returns the loaded text.
        EXPECT_TRUE(record.Matches("invalid text"));
        s.ResetToDefaults();
        EXPECT_EQ(record.Get(), "invalid text");

        // A refused key still binds the record, to the new (empty) member.
        s.AddTrText(s.third, "Invalid", second);
        EXPECT_EQ(s.third, "");
        EXPECT_TRUE(second.IsBound());
        EXPECT_EQ(second.Get(), "");
        // The entry keeps the first default, so the refused call left no trace in the section.
        EXPECT_STREQ(s.FindEntry("Invalid")->defaultText, "invalid text");
    }
    // The section is gone: the records show their defaults again.
    EXPECT_FALSE(record.IsBound());
    EXPECT_EQ(record.Get(), "invalid text");
    EXPECT_EQ(second.Get(), "other default");
}

// A section with one text and a free choice of name, null included, for testing the registry.
struct Named : k2200::TextSection {
    std::string text;
    explicit Named(const char* name) : TextSection(name) { AddText(text, "Key", "Default"); }
};

TEST(LanguageFile, AddsSectionsByUniqueName) {
    k2200::LanguageFile registry;
    Named a("A"), b("B"), again("A"), unnamed(nullptr), empty("");
    registry.AddSection(a);
    registry.AddSection(b);
    registry.AddSection(again);
    registry.AddSection(unnamed);
    registry.AddSection(empty);
    ASSERT_EQ(registry.GetRegisteredCount(), 2u);
    // The first section named A stays; the later one is turned away, as are those with a null or
    // an empty name.
    EXPECT_EQ(registry.Sections()[0], &a);
    EXPECT_EQ(registry.Sections()[1], &b);
    EXPECT_EQ(registry.FindSection("B"), &b);
    // Section names, like keys, are compared case-sensitively.
    EXPECT_EQ(registry.FindSection("b"), nullptr);

    for (auto* s : registry.Sections()) {
        for (auto& e : s->Entries()) {
            *e.member = "x";
            e.untranslated = false;
        }
    }
    // Each section's entries were marked by hand, so one skipped section would show here.
    EXPECT_FALSE(registry.HasUntranslated());
    registry.ResetAll();
    EXPECT_EQ(a.text, "Default");
    EXPECT_EQ(b.text, "Default");
    EXPECT_TRUE(registry.HasUntranslated());
}

} // namespace
