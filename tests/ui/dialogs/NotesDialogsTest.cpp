/*
 * Drives the notice text dialog and the notes list dialog through their modal loops with scripted
 * keys, and checks key captions, results and the texts left behind. Steps are scheduled with
 * script.At before DoModal, because they have to run inside its loop, and the last of them ends
 * the dialog. Mode 2 is read through the instrument keys, mode 0 through the soft button panel. A
 * test that runs several dialogs calls Restart between them to get a new desktop.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/notes/Note.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialogNotes.h"
#include "ui/dialogs/MyDialogNotices.h"
#include "ui/dialogs/NoticePhrases.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;

namespace {

// One key (instrument key index or soft button) as the dialog set it up.
struct KeyRow {
    int index;
    std::string caption;
    // Held as 0 or 1, so that a table can put in a number worked out by the test and flags can be
    // added up.
    int enabled;
    friend bool operator==(const KeyRow&, const KeyRow&) = default;
    // gtest uses this operator to print the rows when a table comparison fails.
    friend std::ostream& operator<<(std::ostream& os, const KeyRow& r) {
        return os << "{" << r.index << " \"" << r.caption << "\" " << r.enabled << "}";
    }
};

// Rows come back in the order of the indices, so an expected table must list its keys in the same
// order.
std::vector<KeyRow> instrument_keys(const std::vector<int>& indices) {
    std::vector<KeyRow> rows;
    for (int i : indices)
        rows.push_back({i, KeyPanel::Global().GetKeyCaption(i), KeyPanel::Global().IsKeyIndexEnabled(i) ? 1 : 0});
    return rows;
}

// Reads the entries of the given page whether or not it is on display: the edit mode check reads
// page 0 while page 2 is shown.
std::vector<KeyRow> soft_buttons(const std::vector<int>& buttons, int page) {
    std::vector<KeyRow> rows;
    for (int b : buttons) {
        const BtnEntry& e = DialogBtnPanel.Entry(b, page);
        rows.push_back({b, e.EffectiveCaption(), e.enabled ? 1 : 0});
    }
    return rows;
}

// The order fixes the row order of the full instrument key table. In the tests below, F2, F3 and
// F4 work the keys 0, 1 and 2.
const std::vector<int> kAllKeys = {0, 1, 2, 3, 4, 5, KeyPanel::kEsc, KeyPanel::kUp, KeyPanel::kLeft,
                                   KeyPanel::kRight, KeyPanel::kDown, KeyPanel::kEnter, KeyPanel::kTab,
                                   KeyPanel::kHome};
// F5, F6 and F7 work the buttons 5, 6 and 7 in the tests below.
const std::vector<int> kButtons = {0, 1, 5, 6, 7, 10, 11, 12, 13, 14};

class NotesDialogTest : public DialogTest {
protected:
    // The soft buttons are made right after the start, before a test builds its dialog, and only
    // for modes below 2.
    void StartMode(int mode) {
        Start(mode);
        if (mode < 2) MakeSoftButtons();
    }
    // The notice text dialog running now (the focus is in one of its controls).
    MyDialogNotices* RunningNotices() const {
        // Climbs from the focused control through its parents. Null means that no notice dialog is
        // on that path, which the notes tests use to show that the text dialog has closed.
        for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
            if (auto* d = dynamic_cast<MyDialogNotices*>(w)) return d;
        return nullptr;
    }
    // Answers the question box running now, if any; true when there was one.
    bool Answer(int bit) {
        CMsgDlg* box = RunningBox();
        if (!box) return false;
        // Ends the box's own loop with the bit as its result, without a key press, so the dialog
        // that asked can go on.
        box->EndModalLoop(bit);
        return true;
    }
    // Runs the clean-up by hand and drops the desktop, so that StartMode can be called again
    // within one test. gtest calls TearDown once more after the test body, so it has to bear being
    // repeated.
    void Restart() {
        TearDown();
        desktop.reset();
    }
};

// The order counts: the append tests expect Belt worn, the first phrase, to be the one selected at
// the start.
const std::vector<std::string> kUser = {"Belt worn", "Guard missing"};

} // namespace

TEST_F(NotesDialogTest, NoticeKeyTablesInBothModes) {
    using R = std::vector<KeyRow>;
    // The switch between the phrase lists, key 2 or button 7, is the one entry that differs
    // between the two rounds: blank and disabled without user phrases, captioned and enabled with
    // them.
    for (bool user : {false, true}) {
        SCOPED_TRACE(user ? "user phrases" : "factory phrases");
        // Instrument keys: list mode, then the text-entry layers of edit mode.
        StartMode(2);
        {
            MyDialogNotices dlg("", "Title", "Sub", user ? kUser : std::vector<std::string>{});
            R list, edit;
            int layers = 0;
            script.At(10, [&] {
                // The keys must be read before F3 is sent, as edit mode sets them up anew.
                list = instrument_keys(kAllKeys);
                Key(plat::VK_F3);
            });
            script.At(20, [&] {
                edit = instrument_keys({KeyPanel::kEsc, KeyPanel::kEnter, KeyPanel::kHome, 0});
                layers = KeyPanel::Global().LayerCount();
                Key(plat::VK_ESCAPE); // back to the list
            });
            // A second Escape, now in list mode, finishes with 1. No question has to be answered,
            // since the text was not changed.
            script.At(30, [&] { Key(plat::VK_ESCAPE); });
            EXPECT_EQ(dlg.DoModal(), 1);
            EXPECT_EQ(list, (R{{0, "Select", 1},
                               {1, "Edit\nText", 1},
                               {2, user ? "User/\nFactory" : "", user ? 1 : 0},
                               {3, "", 0},
                               {4, "Page\nUp", 1},
                               {5, "Page\nDown", 1},
                               {KeyPanel::kEsc, "", 1},
                               {KeyPanel::kUp, "", 1},
                               {KeyPanel::kLeft, "", 0},
                               {KeyPanel::kRight, "", 0},
                               {KeyPanel::kDown, "", 1},
                               {KeyPanel::kEnter, "", 1},
                               {KeyPanel::kTab, "", 0},
                               {KeyPanel::kHome, "", 1}}));
            EXPECT_EQ(layers, 3) << "capitals, small letters and digits";
            ASSERT_EQ(edit.size(), 4u);
            EXPECT_EQ(edit[0].enabled + edit[1].enabled + edit[2].enabled, 3) << "Escape, Enter, Home";
            EXPECT_EQ(edit[3].enabled, 1) << "F2 types";
            // Key 0 must have lost its list caption, which shows that the text-entry layer
            // replaced the list keys.
            EXPECT_NE(edit[3].caption, "Select");
        }
        Restart();

        // Soft buttons: list mode, then page 2 and page 0 of edit mode.
        StartMode(0);
        {
            MyDialogNotices dlg("", "Title", "Sub", user ? kUser : std::vector<std::string>{});
            R list, page2, page0;
            int shownPage = -1;
            script.At(10, [&] {
                list = soft_buttons(kButtons, 0);
                Key(plat::VK_F6);
            });
            script.At(20, [&] {
                shownPage = GetShownPage();
                page2 = soft_buttons({1, 6, 7, 12}, 2);
                page0 = soft_buttons({12}, 0);
                // With soft buttons Escape ends the dialog straight from edit mode with 2, so no
                // third step is needed here.
                Key(plat::VK_ESCAPE);
            });
            EXPECT_EQ(dlg.DoModal(), 2);
            EXPECT_EQ(list, (R{{0, "Page\nUp", 1},
                               {1, "Page\nDown", 1},
                               {5, "Select", 1},
                               {6, "Edit\nText", 1},
                               {7, user ? "User/\nFactory" : "", user ? 1 : 0},
                               {10, "", 0},
                               {11, "", 0},
                               {12, "Save", 1},
                               {13, "", 1},
                               {14, "", 1}}));
            EXPECT_EQ(shownPage, 2);
            EXPECT_EQ(page2, (R{{1, "Delete\nAll", 1}, {6, "Notes\nList", 1}, {7, "New\nLine", 1}, {12, "Save", 1}}));
            EXPECT_EQ(page0, (R{{12, "Save", 1}}));
        }
        Restart();
    }
}

TEST_F(NotesDialogTest, NoticePhrasesAppendAndListsSwitch) {
    struct Case {
        int mode;
        // May end in blanks and a line break: "Seen  \n" loses them, and each appended phrase then
        // starts on a line of its own.
        std::string start;
        bool user;
        std::vector<int> keys; // in list mode
        int result;
        std::string text;
        // The title as it stands just before the last key, so it tells which list was showing at
        // the end.
        std::string listTitle;
    };
    const Case cases[] = {
        // Instrument keys: Enter and F2 append; Home finishes without a question
        // when the text started empty.
        {2, "", false, {plat::VK_RETURN, plat::VK_DOWN, plat::VK_F2, plat::VK_HOME}, 1,
         "Machine is not running\nNew bearing", "Factory Notes list"},
        // Without user phrases F4 does nothing.
        {2, "", false, {plat::VK_F4, plat::VK_RETURN, plat::VK_HOME}, 1, "Machine is not running", "Factory Notes list"},
        {2, "", true, {plat::VK_F4, plat::VK_DOWN, plat::VK_RETURN, plat::VK_F4, plat::VK_RETURN, plat::VK_HOME}, 1,
         "New bearing\nBelt worn", "User Notes list"},
        // Soft buttons: F5 appends, F7 switches, Enter keeps.
        {0, "Seen  \n", true, {plat::VK_F5, plat::VK_F7, plat::VK_F5, plat::VK_RETURN}, 1, "Seen\nBelt worn\nMachine is not running",
         "Factory Notes list"},
        {0, "", false, {plat::VK_F7, plat::VK_F5, plat::VK_RETURN}, 1, "Machine is not running", "Factory Notes list"},
        {0, "Kept", false, {plat::VK_F5, plat::VK_ESCAPE}, 2, "Kept", "Factory Notes list"},
    };
    // Trace of the third row: the user list shows first, F4 switches to the factory list, Down and
    // Enter append New bearing, F4 switches back, Enter appends Belt worn and Home finishes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.start << " " << c.result);
        StartMode(c.mode);
        MyDialogNotices dlg(c.start, "Title", "Sub", c.user ? kUser : std::vector<std::string>{});
        std::string title;
        std::uint32_t at = 10;
        // Keys are sent at 15, 25, 35 and so on. The title is read 5 ahead of the last key, while
        // the dialog is still up.
        for (int k : c.keys) {
            if (k == c.keys.back()) script.At(at, [&] { title = dlg.ListTitle().GetText(); });
            // The key is captured by value because the step runs later, inside DoModal, when the
            // loop variable is gone.
            script.At(at + 5, [this, k] { Key(k); });
            at += 10;
        }
        EXPECT_EQ(dlg.DoModal(), c.result);
        // The text is compared only when the dialog was finished with 1; after a discard the
        // result alone counts.
        if (c.result == 1) {
            EXPECT_EQ(dlg.GetText(), c.text);
        }
        EXPECT_EQ(title, c.listTitle);
        // Without user phrases the list must have stayed on the factory phrases, even in the rows
        // that press F4 or F7.
        EXPECT_FALSE(dlg.IsListMode() && !c.user && dlg.ShowsUserPhrases());
        Restart();
    }
}

TEST_F(NotesDialogTest, NoticeFinishAsksOnlyAboutAChangedText) {
    struct Case {
        std::string start;
        bool type;   // type a character in edit mode
        int answer;  // 0: no question expected
        int result;
        std::string text;
    };
    // Both answers are given to the same change from Old to OldX: Yes finishes with 1,
    // kCustom80000 with 2.
    const Case cases[] = {
        {"Old", false, 0, 1, "Old"},
        {"", true, 0, 1, "X"}, // started empty: never asks
        {"Old", true, msgbits::kYes, 1, "OldX"},
        {"Old", true, msgbits::kCustom80000, 2, "OldX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.answer);
        StartMode(2);
        MyDialogNotices dlg(c.start, "Title", "Sub", false);
        bool asked = false;
        script.At(10, [&] { Key(plat::VK_F3); });
        script.At(20, [&] {
            EXPECT_FALSE(dlg.IsListMode());
            if (c.type) {
                // An empty selection behind the last character makes the typed X go to the end, so
                // Old becomes OldX whatever was selected before.
                dlg.Edit().SetSel(dlg.Edit().Length(), dlg.Edit().Length());
                desktop->InjectChar('X');
            }
            // In this mode Escape only leads back to the list; Home in the next step is what
            // finishes the dialog.
            Key(plat::VK_ESCAPE);
        });
        script.At(30, [&] {
            EXPECT_TRUE(dlg.IsListMode());
            Key(plat::VK_HOME);
        });
        // In rows with answer 0 no box is up, so asked stays false whether or not this step still
        // runs.
        script.At(40, [&] { asked = Answer(c.answer); });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(asked, c.answer != 0);
        if (c.result == 1) {
            EXPECT_EQ(dlg.GetText(), c.text);
        }
        Restart();
    }
}

TEST_F(NotesDialogTest, SoftEditPageClearsTheTextAndAddsLines) {
    StartMode(0);
    MyDialogNotices dlg("First", "Title", "Sub", false);
    std::vector<std::string> texts;
    bool asked = false;
    script.At(10, [&] { Key(plat::VK_F6); });               // edit mode, page 2 shown
    script.At(20, [&] { Key(plat::VK_F7); });               // new line, then page 0
    script.At(30, [&] {
        texts.push_back(dlg.Edit().GetWindowText());
        // Delete All is on page 2, and New Line has switched to page 0, so page 2 must be shown
        // again before Tab can reach it.
        DialogBtnPanel.SetPage(2);
        Key(plat::VK_TAB);                          // "Delete notices?"
    });
    // The question box has a loop of its own in which the script goes on, so this step can answer
    // it.
    script.At(40, [&] { asked = Answer(msgbits::kYes); });
    script.At(50, [&] {
        texts.push_back(dlg.Edit().GetWindowText());
        Key(plat::VK_F6);                                   // back to the list
    });
    script.At(60, [&] {
        EXPECT_TRUE(dlg.IsListMode());
        Key(plat::VK_F5);
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(texts, (std::vector<std::string>{"First\n", ""}));
    // The phrase went into an emptied text, so there is no line break before it and nothing is
    // left of First.
    EXPECT_EQ(dlg.GetText(), "Machine is not running");
}

TEST_F(NotesDialogTest, NoticeUserPhrasesComeFromTheDataDisc) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "notes");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the dialog reads it. The blank line in the middle must not become a row.
    std::ofstream(dir.File("notes/notes.ENG.txt"), std::ios::binary) << "Bearing hot\n\nCover loose\n";
    ::setenv("K2200_DATA_DISC", dir.Path().string().c_str(), 1);
    // The language is a global that later tests share, so it is kept here and put back after the
    // dialog.
    const std::string saved = InstrumentGlobals::Global().language;
    InstrumentGlobals::Global().language = "ENG";
    StartMode(2);
    // With true the dialog loads the user phrases itself instead of being handed a list.
    MyDialogNotices dlg("", "Title", "Sub", true);
    std::vector<std::string> rows;
    std::string title;
    script.At(10, [&] {
        rows = dlg.PhraseList().GetAllTexts();
        title = dlg.ListTitle().GetText();
        Key(plat::VK_HOME);
    });
    // EXPECT lets the test go on after a failure, so the language and the environment variable are
    // put back in that case too.
    EXPECT_EQ(dlg.DoModal(), 1);
    InstrumentGlobals::Global().language = saved;
    ::unsetenv("K2200_DATA_DISC");
    EXPECT_EQ(rows, (std::vector<std::string>{"Bearing hot", "Cover loose"}));
    EXPECT_EQ(title, "User Notes list");
}

TEST_F(NotesDialogTest, NotesKeyTablesInBothModes) {
    using R = std::vector<KeyRow>;
    const std::vector<k2200::Note> none;
    const std::vector<k2200::Note> one = {{{2024, 3, 5, 8, 30, 0}, "Loose"}};
    for (int mode : {0, 2}) {
        for (const auto* notes : {&none, &one}) {
            SCOPED_TRACE(testing::Message() << mode << " " << notes->size());
            StartMode(mode);
            MyDialogNotes dlg("Item", "Place", *notes, 0);
            R keys;
            // An empty list opens the text dialog at once: cancel it first.
            if (notes->empty()) script.At(10, [&] { Key(mode >= 2 ? plat::VK_HOME : plat::VK_ESCAPE); });
            script.At(20, [&] {
                EXPECT_EQ(RunningNotices(), nullptr);
                keys = mode >= 2 ? instrument_keys({0, 1, 2, KeyPanel::kEsc, KeyPanel::kUp, KeyPanel::kDown,
                                                    KeyPanel::kEnter, KeyPanel::kHome})
                                 : soft_buttons({0, 1, 5, 6, 7, 12, 13, 14}, 0);
                Key(plat::VK_ESCAPE);
            });
            const int result = dlg.DoModal();
            // A number, so that it can stand in the enabled column: 1 when there is a note to edit
            // or delete, otherwise 0.
            const int any = notes->empty() ? 0 : 1;
            if (mode >= 2) {
                EXPECT_EQ(result, 1);
                // Without notes the instrument keys for Edit and Delete lose their captions as
                // well; the soft buttons keep theirs and are only disabled.
                EXPECT_EQ(keys, (R{{0, "Add", 1},
                                   {1, any ? "Edit" : "", any},
                                   {2, any ? "Delete" : "", any},
                                   {KeyPanel::kEsc, "", 1},
                                   {KeyPanel::kUp, "", 1},
                                   {KeyPanel::kDown, "", 1},
                                   {KeyPanel::kEnter, "", any},
                                   {KeyPanel::kHome, "", 1}}));
            } else {
                EXPECT_EQ(result, 2) << "Escape always discards with soft buttons";
                EXPECT_EQ(keys, (R{{0, "Page\nUp", 0},
                                   {1, "Page\nDown", 0},
                                   {5, "Add", 1},
                                   {6, "Edit", any},
                                   {7, "Delete", any},
                                   {12, "OK", 1},
                                   {13, "", 1},
                                   {14, "", 1}}));
            }
            // For the empty list this also shows that cancelling the text dialog added no blank
            // note.
            EXPECT_EQ(dlg.Notes(), *notes);
            Restart();
        }
    }
}

TEST_F(NotesDialogTest, NotesAddEditDeleteAndTheSaveQuestion) {
    const std::vector<k2200::Note> two = {{{2024, 3, 5, 8, 30, 0}, "Loose"}, {{2024, 3, 6, 9, 0, 0}, "Hot"}};
    plat::FileTime stamp = 0;
    // The third value is the weekday, as in the Windows SYSTEMTIME, and the 2 after it is the day.
    // The result equals stampTime, which the added note must carry.
    plat::systemtime_to_filetime({2025, 1, 0, 2, 10, 20, 30, 0}, stamp);
    const k2200::DateTime stampTime{2025, 1, 2, 10, 20, 30};

    // Instrument keys: add a note from the first phrase, then Escape keeps it
    // without a question (nothing was deleted).
    StartMode(2);
    {
        MyDialogNotes dlg("Item", "Place", two, stamp);
        std::vector<std::string> rows;
        script.At(10, [&] { Key(plat::VK_F2); });
        script.At(20, [&] {
            EXPECT_NE(RunningNotices(), nullptr);
            Key(plat::VK_RETURN); // append "Machine is not running"
            Key(plat::VK_HOME);   // the text started empty: kept
        });
        script.At(30, [&] {
            rows = dlg.NoteList().GetAllTexts();
            Key(plat::VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), 1);
        ASSERT_EQ(dlg.Notes().size(), 3u);
        EXPECT_EQ(dlg.Notes()[2], (k2200::Note{stampTime, "Machine is not running"}));
        ASSERT_EQ(rows.size(), 3u);
        // The row has something ahead of the note text, on a line before it. Only the part from
        // the break on is checked, so the test does not depend on how that line is written.
        EXPECT_NE(rows[2].find("\nMachine is not running"), std::string::npos) << rows[2];
        // The added note, at index 2, must have become the selected one.
        EXPECT_EQ(dlg.NoteList().GetCurIndex(), 2u);
    }
    Restart();

    // A deletion makes Escape ask; the answer decides, Cancel stays.
    struct Case {
        int answer;
        int result;
    };
    for (const Case& c : {Case{msgbits::kYes, 1}, Case{msgbits::kCustom80000, 2}, Case{msgbits::kCancel, 1}}) {
        SCOPED_TRACE(c.answer);
        StartMode(2);
        MyDialogNotes dlg("Item", "Place", two, stamp);
        bool asked = false;
        // No list here has an index of 99, so the check below fails if the step that reads the
        // selection never ran.
        unsigned current = 99;
        script.At(10, [&] {
            Key(plat::VK_DOWN);
            Key(plat::VK_F4); // deletes the last row: the new last row is selected
        });
        script.At(15, [&] {
            current = dlg.NoteList().GetCurIndex();
            Key(plat::VK_ESCAPE);
        });
        script.At(20, [&] { asked = Answer(c.answer); });
        // After Cancel the dialog still runs; an added note then makes no difference.
        if (c.answer == msgbits::kCancel) script.At(30, [&] { dlg.EndModalLoop(1); });
        // For Cancel the 1 comes from the EndModalLoop call at step 30, not from the answer.
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_TRUE(asked);
        EXPECT_EQ(current, 0u);
        // The deleted note is missing from Notes() after each answer, even with result 2, so the
        // result alone tells whether the deletion counts.
        EXPECT_EQ(dlg.Notes(), (std::vector<k2200::Note>{two[0]}));
        Restart();
    }

    // Soft buttons: a note left empty is not added; editing changes the text.
    StartMode(0);
    {
        MyDialogNotes dlg("Item", "Place", two, stamp);
        script.At(10, [&] { Key(plat::VK_F5); });                 // add
        script.At(20, [&] { Key(plat::VK_RETURN); });     // empty text kept: not added
        script.At(30, [&] { Key(plat::VK_F6); });                 // edit the first note
        script.At(40, [&] {
            MyDialogNotices* notices = RunningNotices();
            // A failing ASSERT leaves only this lambda; the dialogs go on running and the later
            // steps still come.
            ASSERT_NE(notices, nullptr);
            EXPECT_EQ(notices->Edit().GetWindowText(), "Loose");
            Key(plat::VK_F5);                                     // append the first phrase
            Key(plat::VK_RETURN);
        });
        script.At(50, [&] { Key(plat::VK_RETURN); });
        EXPECT_EQ(dlg.DoModal(), 1);
        ASSERT_EQ(dlg.Notes().size(), 2u);
        // Only the text of the edited note is compared; its time is left open.
        EXPECT_EQ(dlg.Notes()[0].text, "Loose\nMachine is not running");
        EXPECT_EQ(dlg.Notes()[1], two[1]);
    }
}
