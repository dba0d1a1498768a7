// The notes of a project item and notice text files: written only when
// changed, deleted when emptied, read and written in the language's page.
#include <gtest/gtest.h>

#include "app/screens/NotesFiles.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/notes/NotesFile.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/TempDir.h"

namespace {

using servicestest::ScriptedPrompt;

// Each test gets its own temporary directory with a project folder inside. The editor is passed in
// as a callable, so a test scripts the edit and its confirmation without a dialog.
class NotesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        project = dir.File("Proj");
        k2200::make_dir(project);
        // The name carries the item number in five digits, so it has to match the 7 passed to
        // EditItemNotes.
        file = k2200::path_join3(project, "notices", "Notices_00007.txt");
    }
    // An editor that applies the change and confirms.
    static notes::NotesEditor Editor(std::function<void(std::vector<k2200::Note>&)> change) {
        // The change is captured by copy because the returned editor outlives the parameter.
        return [change](const std::string&, std::vector<k2200::Note>& list, int, int) {
            change(list);
            return true;
        };
    }
    testsupport::TempDir dir;
    ScriptedPrompt prompt;
    std::string project, file;
};

TEST_F(NotesFiles, AddedNoteWrittenUnchangedNotesNotAndAllDeletedRemovesTheFile) {
    bool changed = false;
    k2200::Note note;
    note.text = "bearing noise";
    ASSERT_TRUE(notes::EditItemNotes(project, 7, "Pump", changed, 1, 2,
                                     Editor([&](std::vector<k2200::Note>& l) { l.push_back(note); })));
    EXPECT_TRUE(changed);
    std::vector<k2200::Note> back;
    ASSERT_TRUE(k2200::NotesFile().Load(file, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "bearing noise");

    // OK without a change: nothing written.
    ASSERT_TRUE(notes::EditItemNotes(project, 7, "Pump", changed, 1, 2, Editor([](auto&) {})));
    // The flag was still true from the first call, so this shows that the call resets it.
    EXPECT_FALSE(changed);
    // Cancelled: nothing either.
    ASSERT_TRUE(notes::EditItemNotes(project, 7, "Pump", changed, 1, 2,
                                     [](const std::string&, std::vector<k2200::Note>& l, int, int) {
                                         // The list is emptied before the refusal, so the file
                                         // survives only if a cancelled edit is dropped.
                                         l.clear();
                                         return false;
                                     }));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(k2200::is_file(file));
    // Every note deleted: the file goes.
    ASSERT_TRUE(notes::EditItemNotes(project, 7, "Pump", changed, 1, 2, Editor([](auto& l) { l.clear(); })));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(k2200::path_exists(file));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(NotesFiles, NoticeTextRoundTripAndEmptiedTextDeletesTheFile) {
    const std::string path = dir.File("user_notices.txt");
    std::string seen;
    // Each editor first keeps the text it was offered, so every call reveals what the one before
    // it had stored.
    auto set = [&seen](std::string value) {
        return [&seen, value](const std::string&, std::string& text) {
            seen = text;
            text = value;
            return true;
        };
    };
    ASSERT_TRUE(notes::EditNoticesFile(path, "Phrases", set("Loose bolt\nOil leak  \n\n")));
    EXPECT_EQ(seen, "");
    ASSERT_TRUE(notes::EditNoticesFile(path, "Phrases", set("Loose bolt")));
    // Trailing blanks and line breaks are cut: "Oil leak  " with two line ends comes back as "Oil
    // leak", while the break between the lines stays.
    EXPECT_EQ(seen, "Loose bolt\nOil leak");
    // Text of nothing but white space counts as emptied.
    ASSERT_TRUE(notes::EditNoticesFile(path, "Phrases", set(" \n")));
    EXPECT_FALSE(k2200::path_exists(path));
    // No path: refused with the message.
    EXPECT_FALSE(notes::EditNoticesFile({}, "Phrases", set("x")));
    // One message in total, so the three accepted edits above showed none.
    EXPECT_EQ(prompt.shown.size(), 1u);
}

} // namespace
