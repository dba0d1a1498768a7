/*
 * Checks how bearing tables in text form become a binary database and how that database is loaded,
 * saved, installed and searched. Text goes through ParseText into sorted records; Save writes them
 * beside the target, loads them back for comparison and only then replaces the old file. The
 * helpers build such files byte by byte, so headers and record blocks can be made to disagree and
 * be matched with the error code that Load reports. A reference file from the test data serves as
 * the known good database. The last part covers the shared holder, the error texts, name
 * comparison, locale and the order of equal names.
 */
#include "modules/calculators/bearings/BearingDatabase.h"

#include "core/texts/BearingDatabaseErrorSection.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>

using k2200::BearingRecord;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Eleven fields a line, starting with the type and the quoted name and ending with the flags. The
// rows mix CRLF and LF, decimal comma and decimal point, blanks in names, a Latin-1 byte and a
// field without a number. The literal is split after \xe4 because a hex escape takes in every hex
// digit that follows, and the f of "fig" is one.
const char* const kTable =
    "12;\"6204 2RS\";8;7,938;33,5;0;0;0;0;0;0\r\n"
    "3;\"nj 210\";14;11;70;0;0,42;3,1;5,9;8,1;1\n"
    "5;\"K\xe4" "fig\";9;7.938;38.5;12,5;0;0;0;0;0\n"
    "7;\"6204-Z\";8;7,938;33,5;x;0;0;0;0;0\n";

// A record block as stored, from its fields.
std::string bearing_block(uint32_t type, const std::u16string& name, const double (&values)[8], uint32_t flags) {
    // The body is built first because the block starts with its size.
    std::string body;
    plat::append_le<uint32_t>(body, type);
    // The name length is in bytes, two for each UTF-16 unit.
    plat::append_le<uint32_t>(body, uint32_t(name.size() * 2));
    for (char16_t c : name) plat::append_le<uint16_t>(body, uint16_t(c));
    for (double v : values) plat::append_le<double>(body, v);
    plat::append_le<uint32_t>(body, flags);
    std::string block;
    // The size counts its own four bytes. For the name "B0" the body has 4 + 4 + 4 + 64 + 4 = 80
    // bytes, so 84 is stored.
    plat::append_le<uint32_t>(block, uint32_t(body.size() + 4));
    return block + body;
}

// The count in the header and the number of blocks written are separate parameters, so a file can
// promise more records than it holds. Exactly four characters of the magic are used.
std::string bearing_file(uint32_t version, uint32_t count, int records, const char* magic = "BEAR") {
    std::string bytes(magic, 4);
    plat::append_le<uint32_t>(bytes, version);
    plat::append_le<uint32_t>(bytes, 8);
    plat::append_le<uint32_t>(bytes, count);
    const double values[8] = {9, 7.938, 38.5, 0, 0, 0, 0, 0};
    // The names run from B0 to B9; beyond ten records the character would no longer be a digit.
    for (int i = 0; i < records; ++i) bytes += bearing_block(1, u"B" + std::u16string(1, char16_t('0' + i)), values, 0);
    return bytes;
}

} // namespace

TEST(BearingDatabase, TableConvertsSavesLoadsAndComparesEqual) {
    TempDir dir;
    WriteFile(dir.File("BearTable.csv"), kTable);
    std::string report;
    ASSERT_TRUE(ConvertBearingDatabase(dir.File("BearTable.csv"), dir.File("bdx01.qr7"), report)) << report;
    EXPECT_EQ(report, "Conversion succesful (4 items)\n");

    BearingDatabase db;
    // The table rows come back in the order 4, 1, 3, 2: '-' sorts before '2', and the blanks
    // inside names are gone ("6204 2RS" is now "62042RS"). The Latin-1 letter has become UTF-8.
    ASSERT_TRUE(db.Load(dir.File("bdx01.qr7")));
    EXPECT_EQ(db.version, 2u);
    ASSERT_EQ(db.records.size(), 4u);
    // Sorted by name ignoring case.
    EXPECT_EQ(db.records[0].name, "6204-Z");
    EXPECT_EQ(db.records[1].name, "62042RS");
    EXPECT_EQ(db.records[2].name, "K\u00e4fig");
    EXPECT_EQ(db.records[3].name, "nj210");
    // This is the first row of the table. Exact comparison is right here, as 7,938 must parse to
    // the same double as the literal 7.938 and pass through the file unchanged.
    const BearingRecord& first = db.records[1];
    EXPECT_EQ(first.type, 12u);
    EXPECT_EQ(first.ballCount, 8);
    EXPECT_EQ(first.ballDiameter, 7.938);
    EXPECT_EQ(first.pitchDiameter, 33.5);
    EXPECT_EQ(first.contactAngle, 0);
    EXPECT_EQ(first.bpfi, 0);
    EXPECT_EQ(first.flags, 0u);
    EXPECT_EQ(db.records[3].flags, 1u);
    EXPECT_EQ(db.records[3].ftf, 0.42);
    EXPECT_EQ(db.records[3].bpfi, 8.1);
    EXPECT_EQ(db.records[2].contactAngle, 12.5);
    EXPECT_EQ(db.records[0].contactAngle, 0);  // a field without a number reads 0

    // Parsed directly, the same records.
    BearingDatabase parsed;
    std::string line;
    ASSERT_TRUE(parsed.ParseText(kTable, line));
    ASSERT_EQ(parsed.records.size(), db.records.size());
    // Comparing by index also requires ParseText to sort the records the way Load does.
    for (size_t i = 0; i < db.records.size(); ++i) EXPECT_EQ(parsed.records[i], db.records[i]) << i;
}

TEST(BearingDatabase, BrokenAndEmptyTables) {
    TempDir dir;
    std::string report;
    // An empty table is no error: it converts to a database with no records, and the report counts
    // 0.
    WriteFile(dir.File("empty.csv"), "");
    ASSERT_TRUE(ConvertBearingDatabase(dir.File("empty.csv"), dir.File("empty.qr7"), report));
    EXPECT_EQ(report, "Conversion succesful (0 items)\n");

    // The third line is empty although good lines surround it, which breaks the whole table. The
    // report counts lines from 1 and quotes the broken one with its own line end, hence the two
    // newlines at the end.
    WriteFile(dir.File("blank.csv"), "1;\"a\";1;1;1;0;0;0;0;0;0\n2;\"b\";1;1;1;0;0;0;0;0;0\n\n4;\"d\";1;1;1;0;0;0;0;0;0\n");
    EXPECT_FALSE(ConvertBearingDatabase(dir.File("blank.csv"), dir.File("blank.qr7"), report));
    EXPECT_EQ(report,
              "Could not read database\nBearing database error (6): Damaged bearing database file\nBroken line 3: \n\n");
    // Parsing fails before anything is written, so no partial database appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("blank.qr7")));

    // Ten fields instead of eleven: the flags are missing.
    WriteFile(dir.File("short.csv"), "1;\"a\";1;1;1;0;0;0;0;0\n");
    EXPECT_FALSE(ConvertBearingDatabase(dir.File("short.csv"), dir.File("short.qr7"), report));
    EXPECT_NE(report.find("Broken line 1: 1;\"a\";1;1;1;0;0;0;0;0\n"), std::string::npos);

    EXPECT_FALSE(ConvertBearingDatabase(dir.File("missing.csv"), dir.File("x.qr7"), report));
    EXPECT_EQ(report, "Could not read database\nBearing database error (1): Bearing database could not be found\n");

    // Save fails: no folder for the database.
    WriteFile(dir.File("one.csv"), "1;\"a\";1;1;1;0;0;0;0;0;0\n");
    // The error code is the same as for a missing source; the first line of the report tells
    // reading from writing.
    EXPECT_FALSE(ConvertBearingDatabase(dir.File("one.csv"), dir.File("none/x.qr7"), report));
    EXPECT_EQ(report, "Could not write database\nBearing database error (1): Bearing database could not be found\n");
}

TEST(BearingDatabase, LongNamesAndLongLines) {
    BearingDatabase db;
    std::string line;
    const std::string name70(70, 'n');
    ASSERT_TRUE(db.ParseText("1;\"" + name70 + "\";1;1;1;0;0;0;0;0;0\n", line));
    // A long name is cut to 63 characters and the record is still accepted.
    EXPECT_EQ(db.records[0].name, std::string(63, 'n'));
    // Above 511 characters between the quotes the line is broken.
    BearingDatabase tooLong;
    EXPECT_FALSE(tooLong.ParseText("1;\"" + std::string(512, 'a') + "\";1;1;1;0;0;0;0;0;0\n", line));
    EXPECT_EQ(tooLong.error, kBearingDbDamaged);
    // A line above 1022 characters is read in pieces: its rest is a broken line.
    BearingDatabase pieces;
    // The record text takes 23 characters, so the first piece of 1022 holds it and 999 blanks and
    // parses as a record. The other 101 blanks and the newline come as a second line, which is
    // broken. The record already read stays in the list although the call returns false.
    EXPECT_FALSE(pieces.ParseText("1;\"a\";1;1;1;0;0;0;0;0;0" + std::string(1100, ' ') + "\n", line));
    EXPECT_EQ(pieces.records.size(), 1u);
    EXPECT_EQ(line, std::string(1100 - (1022 - 23), ' ') + "\n");
}

TEST(BearingDatabase, LoadErrorCodes) {
    TempDir dir;
    // The header promises ten records: here the last one is absent, and in the next file its final
    // 7 bytes are cut off. Both count as damaged.
    const std::string nine = bearing_file(2, 10, 9);
    std::string cut = bearing_file(2, 10, 10);
    cut.resize(cut.size() - 7);
    std::string badBlock = bearing_file(2, 1, 1);
    // A block size of 2 is impossible because the size includes its own four bytes. The explicit
    // length is needed here and below, as the literals contain zero bytes that would otherwise end
    // the string.
    badBlock += std::string("\x02\x00\x00\x00", 4);
    // Record blocks that end before the designation: no bearing in them.
    std::string shortRecords = bearing_file(2, 3, 0);
    for (int i = 0; i < 3; ++i) shortRecords += std::string("\x04\x00\x00\x00", 4);
    std::string typeOnly = bearing_file(2, 1, 0);
    typeOnly += std::string("\x08\x00\x00\x00\x01\x00\x00\x00", 8);
    // Type and an empty name: the rest keeps its defaults.
    std::string noName = bearing_file(2, 1, 0);
    noName += std::string("\x0c\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12);
    // Records that are absent or cut short give the damaged code, whereas a header that ends
    // early, an impossible block size or two stray bytes after the last record give the
    // cannot-read code. A block that has a type and a name of length zero is enough for a record.
    struct Case {
        std::string bytes;
        int code;
    } cases[] = {
        {shortRecords, kBearingDbCannotRead},
        {typeOnly, kBearingDbCannotRead},
        {noName, kBearingDbOk},
        {nine, kBearingDbDamaged},
        {cut, kBearingDbDamaged},
        {bearing_file(3, 0, 0), kBearingDbBadVersion},
        {bearing_file(2, 0, 0, "BEAT"), kBearingDbNotBearingFile},
        {"BEA", kBearingDbCannotRead},
        {std::string("BEAR\x02\x00", 6), kBearingDbCannotRead},
        {std::string("BEAR\x02\x00\x00\x00", 8), kBearingDbCannotRead},
        {badBlock, kBearingDbCannotRead},
        {bearing_file(2, 2, 2) + "xy", kBearingDbCannotRead},
        {bearing_file(2, 0, 0), kBearingDbOk},
        {bearing_file(2, 3, 3), kBearingDbOk},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = dir.File("case" + std::to_string(i));
        WriteFile(path, cases[i].bytes);
        // A new database for each case keeps the error and records of one file from reaching the
        // next.
        BearingDatabase db;
        EXPECT_EQ(db.Load(path), cases[i].code == kBearingDbOk) << i;
        EXPECT_EQ(db.error, cases[i].code) << i;
    }
    BearingDatabase db;
    EXPECT_FALSE(db.Load(dir.File("missing")));
    EXPECT_EQ(db.error, kBearingDbCannotOpen);
}

TEST(BearingDatabase, GoldenFileWritesBackByteForByte) {
    TempDir dir;
    const std::string golden = ReadFile(testsupport::TestDataPath("calculators/bdx01.qr7"));
    ASSERT_FALSE(golden.empty());
    BearingDatabase db;
    ASSERT_TRUE(db.Load(testsupport::TestDataPath("calculators/bdx01.qr7")));
    ASSERT_EQ(db.records.size(), 5u);
    EXPECT_EQ(db.records[4].name, "\u0141o\u017cysko");
    EXPECT_EQ(db.records[3].flags, 1u);
    ASSERT_TRUE(db.Save(dir.File("copy.qr7")));
    // Byte equality needs every field, the name encoding and the record order to survive loading
    // and saving.
    EXPECT_EQ(ReadFile(dir.File("copy.qr7")), golden);
    // Save writes to a neighbour with the suffix .new, which must not remain after success.
    EXPECT_FALSE(std::filesystem::exists(dir.File("copy.qr7.new")));

    // Names ignoring case, locale-free; a trailing blank finds nothing.
    ASSERT_TRUE(db.FindByName("6204"));
    EXPECT_EQ(db.FindByName("6204")->name, "6204");
    // The search ignores case, but the result carries the name as stored. The lookup of the Polish
    // name shows that letters outside ASCII are folded too.
    EXPECT_EQ(db.FindByName("6204-Z")->name, "6204-z");
    EXPECT_EQ(db.FindByName("nj210")->name, "NJ210");
    EXPECT_EQ(db.FindByName("\u0142O\u017bYSKO")->name, "\u0141o\u017cysko");
    EXPECT_EQ(db.FindByName("6204 "), nullptr);
}

TEST(BearingDatabase, SaveReplacesOnlyAVerifiedFile) {
    TempDir dir;
    const std::string path = dir.File("bdx01.qr7");
    const std::string golden = ReadFile(testsupport::TestDataPath("calculators/bdx01.qr7"));
    WriteFile(path, golden);
    // A name longer than the file holds does not read back equal: refused,
    // and the installed database stays as it was.
    BearingDatabase db;
    BearingRecord r;
    // Seventy characters are more than the 63 that survive, so the copy loaded for verification
    // differs from the record in memory and Save stops before replacing the file.
    r.name = std::string(70, 'x');
    db.records.push_back(r);
    EXPECT_FALSE(db.Save(path));
    EXPECT_EQ(db.error, kBearingDbVerificationReading);
    EXPECT_EQ(ReadFile(path), golden);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(BearingDatabase, InstallReadsTheWholeSourceFirst) {
    TempDir dir;
    const std::string path = dir.File("bdx01.qr7");
    // The target starts as a valid database with one record, so a successful install visibly
    // changes it.
    WriteFile(path, bearing_file(2, 1, 1));
    const std::string golden = testsupport::TestDataPath("calculators/bdx01.qr7");
    BearingDatabase db;
    ASSERT_TRUE(db.Install(golden, path));
    EXPECT_EQ(ReadFile(path), ReadFile(golden));

    // A good header over damaged records is refused with the load's code.
    std::string damaged = bearing_file(2, 3, 3);
    // The header still promises three records, but the last one has lost 20 bytes. A check of the
    // header alone would let this file through.
    damaged.resize(damaged.size() - 20);
    WriteFile(dir.File("damaged.qr7"), damaged);
    EXPECT_FALSE(db.Install(dir.File("damaged.qr7"), path));
    EXPECT_EQ(db.error, kBearingDbDamaged);
    WriteFile(dir.File("v3.qr7"), bearing_file(3, 0, 0));
    EXPECT_FALSE(db.Install(dir.File("v3.qr7"), path));
    EXPECT_EQ(db.error, kBearingDbBadVersion);
    EXPECT_FALSE(db.Install(dir.File("missing.qr7"), path));
    EXPECT_EQ(db.error, kBearingDbCannotOpen);
    // After three refused installs the target must still be the reference database installed
    // first.
    EXPECT_EQ(ReadFile(path), ReadFile(golden));
    // Installing where no database can be written.
    EXPECT_FALSE(db.Install(golden, dir.File("none/bdx01.qr7")));
    EXPECT_EQ(db.error, kBearingDbCannotWrite);
}

TEST(BearingDatabase, HolderLoadsOnceAndServesTheSearchDialog) {
    TempDir dir;
    const std::string path = dir.File("bdx01.qr7");
    WriteFile(path, ReadFile(testsupport::TestDataPath("calculators/bdx01.qr7")));
    auto holder = std::make_shared<BearDtbReader>(path);
    // The shared source takes the holder, and the local pointer keeps it alive as well, so the
    // reference taken below stays valid until the end of the test.
    bearing_database_source().Set(holder);
    BearingDatabaseSource& source = *bearing_database_source().Get();
    EXPECT_EQ(source.ErrorCode(), 0);
    BearingDatabase* first = holder->GetDatabase();
    // With the file gone, a second load would fail. The same pointer coming back shows that the
    // loaded database is kept and handed out again.
    std::filesystem::remove(path);
    EXPECT_EQ(holder->GetDatabase(), first);
    EXPECT_EQ(source.Names(), (std::vector<std::string>{"6204", "6204-z", "7210B", "NJ210", "\u0141o\u017cysko"}));
    ASSERT_TRUE(source.FindByName("7210b"));
    EXPECT_EQ(source.FindByName("7210b")->contactAngle, 40);
    // The source is global to the process, so it is emptied to keep this holder from leaking into
    // later tests.
    bearing_database_source().Set(nullptr);

    // A missing file does not throw: the holder reports the code and offers an empty list of
    // names.
    BearDtbReader missing(dir.File("none.qr7"));
    EXPECT_EQ(missing.ErrorCode(), kBearingDbCannotOpen);
    EXPECT_TRUE(missing.Names().empty());
    EXPECT_EQ(missing.ErrorText(1), "Bearing database could not be found");
}

TEST(BearingDatabase, ErrorTexts) {
    // The codes 0 to 8 have a text of their own, and both functions must agree on it. Numbers
    // outside that range, negative ones included, get the common text for unknown errors.
    for (int code = 0; code <= 8; ++code) EXPECT_EQ(BearingDatabaseErrorText(code), BearingDatabaseReportText(code));
    EXPECT_EQ(BearingDatabaseErrorText(9), "Unknown error in bearing database");
    EXPECT_EQ(BearingDatabaseErrorText(-1), "Unknown error in bearing database");
    EXPECT_STREQ(BearingDatabaseReportText(8), "Verification error (reading)");
    EXPECT_STREQ(BearingDatabaseReportText(42), "Unknown error in bearing database");
    // The result is negative, zero or positive like that of strcmp, with case ignored also for
    // umlauts. A name that is the beginning of another sorts first.
    EXPECT_LT(compare_bearing_names("abc", "ABD"), 0);
    EXPECT_EQ(compare_bearing_names("\u00c4b", "\u00e4B"), 0);
    EXPECT_GT(compare_bearing_names("ab", "A"), 0);
}

TEST(BearingDatabase, TableNumbersIgnoreTheProcessLocale) {
    if (!testsupport::use_decimal_comma_locale(LC_ALL)) GTEST_SKIP() << "no locale with a decimal comma is installed";
    BearingDatabase db;
    std::string line;
    // The line holds both separators on purpose: a parser that follows the locale would stop at
    // one of them and lose the fraction.
    const bool ok = db.ParseText("1;\"a\";8;7,938;33.5;0;0;0;0;0;0\n", line);
    // The locale is reset before the first ASSERT, because a failed ASSERT leaves the test at once
    // and later tests would run with a decimal comma.
    setlocale(LC_ALL, "C");
    ASSERT_TRUE(ok);
    EXPECT_EQ(db.records[0].ballDiameter, 7.938);
    EXPECT_EQ(db.records[0].pitchDiameter, 33.5);
}

TEST(BearingDatabase, EqualNamesSaveAndLoadInTheirOrder) {
    // Many records whose names are equal ignoring case: a save verifies by
    // loading (which sorts again), so their order must survive the sort.
    TempDir dir;
    std::string table;
    // The type carries the row number, while the names alternate between "ab" and "AB" and so all
    // compare equal. The varying flags make neighbouring records differ.
    for (int i = 0; i < 60; ++i)
        table += std::to_string(i) + (i % 2 ? ";\"ab\"" : ";\"AB\"") + ";1;1;1;0;0;0;0;0;" + std::to_string(i % 3) + "\n";
    WriteFile(dir.File("dup.csv"), table);
    std::string report;
    ASSERT_TRUE(ConvertBearingDatabase(dir.File("dup.csv"), dir.File("dup.qr7"), report)) << report;
    BearingDatabase db;
    ASSERT_TRUE(db.Load(dir.File("dup.qr7")));
    ASSERT_EQ(db.records.size(), 60u);
    // Type equal to index means that the order of the table survived parsing, saving and loading.
    // This takes a stable sort; std::sort may reorder equal elements, and the comparison inside
    // Save would then fail.
    for (size_t i = 0; i < db.records.size(); ++i) EXPECT_EQ(db.records[i].type, i) << i;
    ASSERT_TRUE(db.Save(dir.File("again.qr7")));
    EXPECT_EQ(ReadFile(dir.File("again.qr7")), ReadFile(dir.File("dup.qr7")));
}
