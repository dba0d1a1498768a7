// Every registered text against the reference table in tests/data/texts,
// which a script extracts from the section tables independently of the code.
#include "core/texts/LanguageFile.h"
#include "core/texts/TextsByKey.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestData.h"

namespace {

using namespace k2200;

// One line of the reference table. The fields stand in the order of its four tab-separated
// columns.
struct Row {
    std::string section, key, defaultText, note;
};

// Turns the two characters backslash and n into a line break, and backslash and t into a tab. Any
// other escaped character stands for itself, and a lone backslash at the end is kept.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            // Stepping over the escaped character keeps it from being read twice: two backslashes
            // and an n give one backslash and an n, not a line break.
            const char c = field[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<Row> ReadReference() {
    std::ifstream in(testsupport::TestDataPath("texts/sections.tsv"));
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            // Splitting comes before unescaping, so an escaped tab stays inside its field. For the
            // last field tab is npos, and substr clips the huge length to the end of the line.
            fields.push_back(Unescape(line.substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        EXPECT_EQ(fields.size(), 4u) << line;
        // A short line has been reported above; padding it keeps the four indexes below valid.
        fields.resize(4);
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

TEST(SectionReference, EveryRegisteredTextInOrder) {
    const std::vector<Row> rows = ReadReference();
    // A table that cannot be opened gives no rows, and stops the test here.
    ASSERT_GT(rows.size(), 1700u);
    LanguageFile& registry = language_file();
    registry.RegisterSections();
    registry.ResetAll();
    ASSERT_EQ(registry.GetRegisteredCount(), 77u);

    // Runs on across sections, since the table lists all of them one after another.
    size_t at = 0;
    std::vector<std::string> order;
    for (const TextSection* section : registry.Sections()) {
        order.push_back(section->GetName());
        for (const TextEntry& e : section->Entries()) {
            ASSERT_LT(at, rows.size()) << section->GetName() << "." << e.key << " beyond the table";
            const Row& r = rows[at++];
            SCOPED_TRACE(r.section + "." + r.key);
            // Fatal, because after one missing or extra entry each later row would be compared
            // with the wrong text.
            ASSERT_EQ(section->GetName(), r.section);
            ASSERT_EQ(e.key, r.key);
            EXPECT_EQ(e.defaultText, r.defaultText);
            EXPECT_EQ(e.note ? e.note : "", r.note);
            EXPECT_EQ(*e.member, r.defaultText);
            EXPECT_TRUE(e.untranslated);
        }
    }
    // Catches rows left over in the table after the last registered text.
    EXPECT_EQ(at, rows.size());
    EXPECT_EQ(order.front(), "Localization");
    EXPECT_EQ(order.back(), "WavAnimation");
}

// Each text is a member of its own; two entries never share one.
TEST(SectionReference, MembersAreDistinct) {
    LanguageFile& registry = language_file();
    registry.RegisterSections();
    std::set<const std::string*> members;
    for (const TextSection* section : registry.Sections())
        for (const TextEntry& e : section->Entries())
            EXPECT_TRUE(members.insert(e.member).second) << section->GetName() << "." << e.key;
}

} // namespace
