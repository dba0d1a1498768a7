/*
 * Pins down how dated notes travel between memory and disk. Tables of inputs check the functions
 * for time texts and date lines first; then NotesFile and NotesWriter work on real files in a
 * temporary folder. A leading FF FE marks the older line form, other content is treated as JSON,
 * and the notes found are appended to the caller's list. Saving uses a work copy beside the
 * target, so some tests plant neighbours ending in .tmp and .bck to bring about failed and
 * interrupted saves.
 */
#include "core/notes/NotesFile.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Encoding.h"
#include "tests/support/TempDir.h"

namespace {

using k2200::DateTime;
using k2200::Note;
using k2200::NotesFile;
using k2200::NotesWriter;

// The older form: FF FE, then the lines as UTF-16LE with CR LF line ends.
std::string older_form(const std::vector<std::string>& lines) {
    // CR LF goes between lines only, so the last line has no line end. An empty string in the list
    // gives an empty line.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    // The mark holds no zero byte and can be built from a plain literal. The converted part has a
    // zero byte in each ASCII character, so it has to stay a std::string with its own length.
    return std::string("\xFF\xFE") + plat::utf8_to_utf16le_bytes(text);
}

// ---- time texts ----

TEST(NoteTimeText, WritesZeroFilledFields) {
    // Each row is checked in both directions. The year is filled to at least four digits but not
    // cut: 5 becomes 0005, while 12345 keeps its five digits and still reads back.
    const struct {
        DateTime time;
        const char* text;
    } cases[] = {
        {{2023, 11, 5, 8, 3, 9}, "2023-11-05-08-03-09"},
        {{5, 1, 1, 0, 0, 0}, "0005-01-01-00-00-00"},
        {{12345, 12, 31, 23, 59, 59}, "12345-12-31-23-59-59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(k2200::note_time_text(c.time), c.text);
        EXPECT_EQ(k2200::datetime_from_note_text(c.text), c.time) << c.text;
    }
}

TEST(NoteTimeText, ReadingStopsAtTheFirstFieldItCannotRead) {
    // Reading starts from 2000-01-01 00:00:00, and a field that fails leaves itself and the later
    // ones at that default. In 2023-xx-05-08-03-09 the month fails, so day 5 is not taken although
    // it is readable. Letters behind a number do not stop the reading: 8h gives 8.
    const struct {
        const char* text;
        DateTime time;
    } cases[] = {
        {"", {2000, 1, 1, 0, 0, 0}},
        {"garbage", {2000, 1, 1, 0, 0, 0}},
        {"2023-11", {2023, 11, 1, 0, 0, 0}},
        {"2023-xx-05-08-03-09", {2023, 1, 1, 0, 0, 0}},
        {"2023-11-05 08:03:09", {2023, 11, 5, 0, 0, 0}},
        {"2023-11-05-8h-3m-9s", {2023, 11, 5, 8, 3, 9}},
    };
    for (const auto& c : cases) EXPECT_EQ(k2200::datetime_from_note_text(c.text), c.time) << c.text;
}

TEST(NoteDateLine, ThreeFormsInOrder) {
    // The form with a.m. or p.m. needs a conversion: p.m. adds 12 unless the hour is 12, so 03:15
    // becomes 15:15, and a.m. turns 12 into 0. The year 1600 is refused in both slash forms, while
    // the dotted form takes 1500.
    const struct {
        const char* line;
        bool accepted;
        DateTime time;
    } cases[] = {
        {"24.12.2023 10:00:00", true, {2023, 12, 24, 10, 0, 0}},
        {"1.1.1500 00:00:00", true, {1500, 1, 1, 0, 0, 0}},  // no year check in the first form
        {"2023/12/24 15:15:00", true, {2023, 12, 24, 15, 15, 0}},
        {"12/24/2023 03:15:00 p.m.", true, {2023, 12, 24, 15, 15, 0}},
        {"12/24/2023 11:59:59 p.m.", true, {2023, 12, 24, 23, 59, 59}},
        {"12/24/2023 03:15:00 a.m.", true, {2023, 12, 24, 3, 15, 0}},
        // Noon and midnight on the 12-hour clock.
        {"12/24/2023 12:05:00 p.m.", true, {2023, 12, 24, 12, 5, 0}},
        {"12/24/2023 12:05:00 a.m.", true, {2023, 12, 24, 0, 5, 0}},
        // Any other word leaves the hour as written.
        {"12/24/2023 03:15:00 PM", true, {2023, 12, 24, 3, 15, 0}},
        {"12/24/2023 03:15:00", false, {}},  // the word is required
        {"12/24/1600 03:15:00 p.m.", false, {}},
        {"1600/12/24 15:15:00", false, {}},
        {"24.12.2023", false, {}},
        {"Bearing replaced", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        DateTime time;
        EXPECT_EQ(k2200::parse_note_date_line(c.line, time), c.accepted) << c.line;
        // For a refused line only the return value is fixed; what the time holds then is left
        // open.
        if (c.accepted) {
            EXPECT_EQ(time, c.time) << c.line;
        }
    }
}

// ---- loading ----

class NotesFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        testsupport::WriteFile(path_, bytes);
        return path_;
    }

    // Must stay before path_, whose initializer calls dir_.File(): members are initialized in
    // declaration order.
    testsupport::TempDir dir_;
    std::string path_ = dir_.File("notes.json");
};

TEST_F(NotesFileTest, OlderFormStartsANoteAtEachDateLine) {
    // Text before the first date line still becomes a note and gets the default time of 2000. The
    // closing date line has no text after it and yields no note, so four lines give two notes.
    Write(older_form({"Service", "24.12.2023 10:00:00", "Bearing replaced", "24.12.2023 11:00:00"}));
    std::vector<Note> notes;
    NotesFile reader;
    ASSERT_TRUE(reader.Load(path_, notes));
    EXPECT_EQ(reader.GetState(), NotesFile::kNoError);
    EXPECT_EQ(reader.ErrorText(), "no error");
    const std::vector<Note> expected{{{2000, 1, 1, 0, 0, 0}, "Service"},
                                     {{2023, 12, 24, 10, 0, 0}, "Bearing replaced"}};
    EXPECT_EQ(notes, expected);
}

TEST_F(NotesFileTest, OlderFormKeepsLinesAndCharacters) {
    // Lines of one note are joined with a bare \n, without the CR of the file. The empty line
    // right after the second date line is dropped instead of starting the text with a line break.
    Write(older_form({"2023/12/24 15:15:00", "Lager ausgetauscht – Öl ✓", "zweite Zeile",
                      "12/25/2023 12:30:00 a.m.", "", "nach Leerzeile"}));
    std::vector<Note> notes;
    NotesFile reader;
    ASSERT_TRUE(reader.Load(path_, notes));
    const std::vector<Note> expected{{{2023, 12, 24, 15, 15, 0}, "Lager ausgetauscht – Öl ✓\nzweite Zeile"},
                                     {{2023, 12, 25, 0, 30, 0}, "nach Leerzeile"}};
    EXPECT_EQ(notes, expected);
}

TEST_F(NotesFileTest, LoneSurrogatesAreShownAsTheyWillBeSaved) {
    // A text with a lone high and a lone low surrogate, and a proper pair.
    std::string olderText = std::string("\xFF\xFE") + plat::utf8_to_utf16le_bytes("24.12.2023 10:00:00\r\na");
    // The length of 10 is needed because the literal contains zero bytes. In low-byte-first order
    // it holds D800, the letter b, DC00 and the pair D83D DE00. The literal is split before the b
    // because a hex escape would otherwise take that letter as another digit.
    olderText += std::string("\x00\xD8" "b\x00" "\x00\xDC" "\x3D\xD8\x00\xDE", 10);
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"older form", olderText},
        // The parser refuses a lone high surrogate but keeps a lone low one.
        {"JSON escapes", R"({"notes": [{"time": "2023-12-24-10-00-00", "text": "a\udc00b\udc00\ud83d\ude00"}]})"},
    };
    // Each lone surrogate becomes one U+FFFD, while the proper pair becomes the single character
    // U+1F600. Both file forms must give this same text.
    const std::vector<Note> expected{{{2023, 12, 24, 10, 0, 0}, "a\uFFFDb\uFFFD\U0001F600"}};
    for (const auto& file : files) {
        Write(file.bytes);
        std::vector<Note> loaded;
        NotesFile reader;
        ASSERT_TRUE(reader.Load(path_, loaded)) << file.what;
        EXPECT_EQ(loaded, expected) << file.what;
        // The replacement already happened on loading, so saving and loading again must not change
        // the text any further.
        NotesWriter writer;
        ASSERT_TRUE(writer.Save(path_, loaded)) << file.what;
        std::vector<Note> saved;
        ASSERT_TRUE(reader.Load(path_, saved)) << file.what;
        EXPECT_EQ(saved, loaded) << file.what;
    }
}

TEST_F(NotesFileTest, JsonElementsWithoutTimeAreSkippedWithoutTextGetMarks) {
    Write(R"({"notes": [
        {"time": "2023-11-05-08-03-09", "text": "first"},
        {"time": "2023-11-06-00-00-00"},
        {"text": "no time"},
        {"time": 5, "text": "time not a text"},
        "not an object",
        {"time": "2023-11-07-01-02-03", "text": 7}
    ]})");
    // The entry put in beforehand shows that Load appends behind existing notes and does not clear
    // the list.
    std::vector<Note> notes{{{1999, 1, 1, 0, 0, 0}, "already there"}};
    NotesFile reader;
    ASSERT_TRUE(reader.Load(path_, notes));
    const std::vector<Note> expected{{{1999, 1, 1, 0, 0, 0}, "already there"},
                                     {{2023, 11, 5, 8, 3, 9}, "first"},
                                     {{2023, 11, 6, 0, 0, 0}, "???"},
                                     {{2023, 11, 7, 1, 2, 3}, "???"}};
    EXPECT_EQ(notes, expected);
}

TEST_F(NotesFileTest, FileWithoutNotesMemberHoldsNoNotes) {
    // A missing list is a success with nothing to add, unlike a "notes" member of the wrong type,
    // which is refused as damaged.
    Write("{}");
    std::vector<Note> notes;
    NotesFile reader;
    EXPECT_TRUE(reader.Load(path_, notes));
    EXPECT_TRUE(notes.empty());
}

// Every damaged content fails with its state, appends nothing, keeps what the
// list held and leaves the file as it was.
TEST_F(NotesFileTest, DamagedContentFailsAndChangesNothing) {
    // Truncation needs a valid text to cut, so it comes from the function that produces the saved
    // form. Half of it ends before the closing brackets.
    const std::string saved = k2200::notes_file_text({{{2023, 1, 2, 3, 4, 5}, "saved"}});
    const struct {
        const char* name;
        std::string bytes;
        const char* message;  // the start of the error text; null: any parser message
    } cases[] = {
        {"empty", "", nullptr},
        {"truncated", saved.substr(0, saved.size() / 2), nullptr},
        {"not UTF-8", "{\"notes\": [{\"time\": \"2023-01-02-03-04-05\", \"text\": \"\xE4\"}]}",
         "The file is not UTF-8 text."},
        {"not JSON", "Service\nBearing replaced\n", nullptr},
        {"root not an object", "[1, 2]", "The file holds no notes object."},
        {"notes not a list", "{\"notes\": {\"a\": 1}}", "The member \"notes\" is not a list."},
        {"one byte FF", "\xFF", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        // With a note already in the list, a loader that cleared it first, or appended before the
        // whole content was accepted, would fail the comparison with the copy.
        std::vector<Note> notes{{{1999, 1, 1, 0, 0, 0}, "kept"}};
        const std::vector<Note> before = notes;
        NotesFile reader;
        EXPECT_FALSE(reader.Load(path_, notes));
        EXPECT_EQ(reader.GetState(), NotesFile::kNotNotes);
        EXPECT_FALSE(reader.ErrorText().empty());
        EXPECT_EQ(reader.ErrorText(), reader.Message());
        if (c.message) {
            EXPECT_EQ(reader.ErrorText(), c.message);
        }
        EXPECT_EQ(notes, before);
        EXPECT_EQ(testsupport::ReadFile(path_), c.bytes);
    }
}

TEST_F(NotesFileTest, UnreadableFileGivesTheSystemText) {
    // The expected words come from strerror at run time because they depend on the platform. On
    // POSIX systems a folder can be opened for reading and fails only when it is read, so an error
    // at either step has to end in kReadFailed.
    const struct {
        const char* name;
        std::string path;
        const char* text;
    } cases[] = {
        {"missing", dir_.File("missing.json"), std::strerror(ENOENT)},
        {"folder", dir_.Path().string(), std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Note> notes{{{1999, 1, 1, 0, 0, 0}, "kept"}};
        NotesFile reader;
        EXPECT_FALSE(reader.Load(c.path, notes));
        EXPECT_EQ(reader.GetState(), NotesFile::kReadFailed);
        EXPECT_EQ(reader.ErrorText(), c.text);
        EXPECT_EQ(notes.size(), 1u);
    }
}

// ---- saving ----

TEST_F(NotesFileTest, SavesTheLibraryStyledText) {
    const std::vector<Note> notes{{{2023, 12, 24, 10, 0, 0}, "Service\nLager ä –"},
                                  {{2024, 1, 2, 3, 4, 5}, "second"}};
    NotesWriter writer;
    ASSERT_TRUE(writer.Save(path_, notes));
    EXPECT_EQ(writer.GetState(), NotesWriter::kNoError);
    EXPECT_EQ(writer.ErrorText(), "no error");
    EXPECT_EQ(testsupport::ReadFile(path_),
              "{\n"
              "\t\"notes\" : \n"
              "\t[\n"
              "\t\t{\n"
              "\t\t\t\"text\" : \"Service\\nLager \\u00e4 \\u2013\",\n"
              "\t\t\t\"time\" : \"2023-12-24-10-00-00\"\n"
              "\t\t},\n"
              "\t\t{\n"
              "\t\t\t\"text\" : \"second\",\n"
              "\t\t\t\"time\" : \"2024-01-02-03-04-05\"\n"
              "\t\t}\n"
              "\t]\n"
              "}\n");

    // An empty list replaces the earlier content with an empty array; the file is neither kept as
    // it was nor removed.
    ASSERT_TRUE(writer.Save(path_, {}));
    EXPECT_EQ(testsupport::ReadFile(path_), "{\n\t\"notes\" : []\n}\n");
}

TEST_F(NotesFileTest, WrittenListReadsBackEqual) {
    const std::vector<Note> lists[] = {
        {},
        {{{2023, 12, 24, 10, 0, 0}, "Service"}},
        {{{2023, 12, 24, 10, 0, 0}, "a\nb\n"}, {{2023, 12, 24, 10, 0, 0}, "\"quoted\" \\ ✓"},
         {{2000, 1, 1, 0, 0, 0}, ""}},
    };
    for (const auto& list : lists) {
        NotesWriter writer;
        ASSERT_TRUE(writer.Save(path_, list));
        std::vector<Note> read;
        NotesFile reader;
        ASSERT_TRUE(reader.Load(path_, read));
        EXPECT_EQ(read, list);
    }
}

TEST_F(NotesFileTest, FailedSaveKeepsTheSavedNotes) {
    const std::vector<Note> saved{{{2023, 1, 2, 3, 4, 5}, "saved"}};
    NotesWriter writer;
    ASSERT_TRUE(writer.Save(path_, saved));
    const std::string bytes = testsupport::ReadFile(path_);

    // The work copy cannot be created: a folder holds its name.
    std::filesystem::create_directory(path_ + ".tmp");
    EXPECT_FALSE(writer.Save(path_, {{{2024, 1, 1, 0, 0, 0}, "new"}}));
    EXPECT_EQ(writer.GetState(), NotesWriter::kWriteFailed);
    EXPECT_NE(writer.ErrorText(), "no error");
    EXPECT_EQ(testsupport::ReadFile(path_), bytes);
    // The folder has to go again, or the last save of this test would fail in the same way.
    std::filesystem::remove(path_ + ".tmp");

    std::vector<Note> read;
    NotesFile reader;
    ASSERT_TRUE(reader.Load(path_, read));
    EXPECT_EQ(read, saved);

    // A success after a failure clears the state.
    EXPECT_TRUE(writer.Save(path_, read));
    EXPECT_EQ(writer.GetState(), NotesWriter::kNoError);
}

TEST_F(NotesFileTest, SaveIntoMissingFolderFails) {
    NotesWriter writer;
    EXPECT_FALSE(writer.Save(dir_.File("no/notes.json"), {{{2024, 1, 1, 0, 0, 0}, "new"}}));
    EXPECT_EQ(writer.GetState(), NotesWriter::kWriteFailed);
    EXPECT_EQ(writer.ErrorText(), std::strerror(ENOENT));
    // A failing save must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("no")));
}

TEST_F(NotesFileTest, LoadTakesBackTheNotesOfAnInterruptedSave) {
    const std::vector<Note> saved{{{2023, 1, 2, 3, 4, 5}, "saved"}};
    NotesWriter writer;
    ASSERT_TRUE(writer.Save(path_, saved));
    // Interrupted between moving the old file aside and naming the new one.
    std::filesystem::rename(path_, path_ + ".bck");
    // The work copy is cut off in the middle and must not be taken for the notes. With the target
    // gone, the .bck file holds the last complete list, and Load has to return that one.
    testsupport::WriteFile(path_ + ".tmp", "{\"notes\": [");

    std::vector<Note> read;
    NotesFile reader;
    ASSERT_TRUE(reader.Load(path_, read));
    EXPECT_EQ(read, saved);
    // Taking the notes back also tidies up: neither neighbour may remain after the load.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".bck"));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

} // namespace
