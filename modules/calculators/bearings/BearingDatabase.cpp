/*
 * Loads, saves, installs and searches a bearing database, and builds one from a text table. The
 * binary form is the letters BEAR, a version, a block with the record count and then one block per
 * record. Save and Install both read the candidate file back through Load before it takes the
 * place of the database. Loading and parsing leave the records in the order of
 * compare_bearing_names, which the check in Save depends on. A failing method returns false and
 * leaves a code in error; success does not reset that code, so it means something only after a
 * false.
 */
#include "modules/calculators/bearings/BearingDatabase.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/files/SafeFiles.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "core/text/CodePages.h"
#include "core/text/CsvLineReader.h"
#include "core/text/Format.h"
#include "core/texts/BearingDatabaseErrorSection.h"
#include "core/texts/LocalizationSection.h"
#include "platform/ByteOrder.h"
#include "platform/Encoding.h"
#include "settings/paths/AppPaths.h"

using k2200::BearingRecord;

namespace {

// Characters of one piece of a long table line, its line end included.
constexpr size_t kTableLinePiece = 1022;

// The designation as stored: without blanks, at most 63 UTF-16 units.
std::string stored_bearing_name(const std::string& quoted) {
    std::string name;
    for (char c : quoted)
        if (c != ' ') name += c;
    // The limit counts UTF-16 units and not bytes: "é" counts as one although it takes two bytes
    // in UTF-8. Blanks are gone by then, so "62 05" is measured and stored as "6205".
    std::u16string units = plat::utf8_to_utf16(name);
    if (units.size() <= BearingRecord::kNameUnits) return name;
    units.resize(BearingRecord::kNameUnits);
    return plat::utf16_to_utf8(units);
}

// One table line: type; "name"; eight numbers; flags.
bool parse_bearing_line(std::string& line, BearingRecord& record) {
    k2200::CsvLineReader reader(line.data());
    int type = 0;
    int flags = 0;
    std::string quoted;
    double values[8] = {};
    if (!reader.ReadInt(type) || !reader.ReadQuoted(quoted, BearingDatabase::kTableNameCapacity)) return false;
    for (double& v : values)
        if (!reader.ReadDouble(v)) return false;
    if (!reader.ReadInt(flags)) return false;
    // The record is touched only after all eleven fields have been read, so a broken line leaves
    // the caller's record unchanged.
    record = BearingRecord();
    record.type = uint32_t(type);
    record.name = stored_bearing_name(quoted);
    record.ballCount = values[0];
    record.ballDiameter = values[1];
    record.pitchDiameter = values[2];
    record.contactAngle = values[3];
    record.ftf = values[4];
    record.bsf = values[5];
    record.bpfo = values[6];
    record.bpfi = values[7];
    record.flags = uint32_t(flags);
    return true;
}

bool write_bearing_file(const std::vector<BearingRecord>& records, std::vector<uint8_t>& bytes) {
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    // Eight bytes, the letters and then the version in little-endian order, matching the two
    // four-byte reads in ReadHeader.
    uint8_t header[8];
    std::memcpy(header, "BEAR", 4);
    plat::store_le<uint32_t>(header + 4, BearingDatabase::kVersion);
    if (!out.Write(header, sizeof header)) return false;
    k2200::BlockWriter count;
    // The count has a block of its own ahead of the records; Load opens, reads and closes it in
    // the same way.
    if (!count.Open(out, 8) || !count.WriteU32(uint32_t(records.size())) || !count.Close()) return false;
    for (const BearingRecord& r : records)
        if (!r.Write(out)) return false;
    return true;
}

void remove_quietly(const std::string& path) {
    // The error_code overload reports a failure without throwing, so a leftover file cannot
    // displace the result the caller is about to report.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

// Compares by lower-cased code point and returns -1, 0 or 1: "nu205" equals "NU205", and "620"
// comes before "6205" because a name that is the start of another sorts first. Digits are compared
// as characters, not as numbers, so "6205" comes before "63".
int compare_bearing_names(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = 0;
        char32_t y = 0;
        const size_t n = plat::utf8_decode_char(a, i, x);
        const size_t m = plat::utf8_decode_char(b, j, y);
        // A byte that is no character compares as itself.
        if (n == 0) x = static_cast<unsigned char>(a[i]);
        if (m == 0) y = static_cast<unsigned char>(b[j]);
        // An undecodable byte still advances by one, without which the loop would not end.
        i += n ? n : 1;
        j += m ? m : 1;
        x = plat::to_lower_code_point(x);
        y = plat::to_lower_code_point(y);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Stable, so that a sorted database loads back in the same order: records
// whose names differ only in case would otherwise fail the save's verification.
void BearingDatabase::SortByName() {
    std::stable_sort(records.begin(), records.end(), [](const BearingRecord& a, const BearingRecord& b) {
        return compare_bearing_names(a.name, b.name) < 0;
    });
}

// Appends to records without clearing them, and sorts only once the whole table has been accepted.
// On failure line holds the offending piece and records the accepted ones in table order, which is
// what ConvertBearingDatabase uses to report the broken line.
bool BearingDatabase::ParseText(std::string_view tableBytes, std::string& line) {
    const int32_t codePage = k2200::texts::Localization.CodePage;
    size_t at = 0;
    while (at < tableBytes.size()) {
        // One piece: up to and including the line end, at most 1022 characters;
        // CR LF counts as the one line end that text mode would give.
        std::string piece;
        while (at < tableBytes.size() && piece.size() < kTableLinePiece) {
            char c = tableBytes[at++];
            // A CR without a LF after it stays in the piece as an ordinary character.
            if (c == '\r' && at < tableBytes.size() && tableBytes[at] == '\n') c = tableBytes[at++];
            if (c == '\0') continue;  // text mode would end the wide line there; a NUL is no character
            piece += c;
            if (c == '\n') break;
        }
        if (piece.empty()) continue;
        // If the first conversion fails, the second one fills line, so the parser and the error
        // report work on this piece and not on the previous one.
        if (!k2200::narrow_to_wide(piece, codePage, line)) line = k2200::narrow_to_cstring(piece, codePage);
        BearingRecord record;
        if (!parse_bearing_line(line, record)) {
            error = kBearingDbDamaged;
            return false;
        }
        records.push_back(std::move(record));
    }
    SortByName();
    return true;
}

bool BearingDatabase::ReadHeader(k2200::Stream& stream) {
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4)) {
        error = kBearingDbCannotRead;
        return false;
    }
    if (std::memcmp(bytes, "BEAR", 4) != 0) {
        error = kBearingDbNotBearingFile;
        return false;
    }
    if (!stream.Read(bytes, 4)) {
        error = kBearingDbCannotRead;
        return false;
    }
    // Stored before the comparison, so the version of a refused file can still be read from the
    // object.
    version = plat::load_le<uint32_t>(bytes);
    if (version != kVersion) {
        error = kBearingDbBadVersion;
        return false;
    }
    return true;
}

bool BearingDatabase::Load(const std::string& path) {
    k2200::restore_safe_copy(path);
    k2200::StreamFileBuffered file;
    if (!file.OpenRead(path)) {
        error = kBearingDbCannotOpen;
        return false;
    }
    // Cleared only once the file is open: a failed open keeps the records already held, while a
    // later failure leaves those read up to that point.
    records.clear();
    if (!ReadHeader(file)) return false;
    uint32_t count = 0;
    k2200::BlockReader countBlock;
    if (!countBlock.Open(file) || !countBlock.ReadU32(count) || !countBlock.Close()) {
        error = kBearingDbCannotRead;
        return false;
    }
    // Records are appended as read: the count only checks the end.
    const int64_t size = file.Size();
    bool cutShort = false;
    bool malformed = false;
    while (file.Tell() < size) {
        // A block that ends before the designation holds no bearing: read
        // as a default record it would only multiply the file's size in memory.
        const int64_t start = file.Tell();
        uint8_t length[4];
        // The length is only peeked at: the position is set back because record.Read expects to
        // start at the block's first byte. With fewer than four bytes left the peek is skipped and
        // record.Read runs into the end itself.
        if (size - start >= 4 && (!file.Read(length, 4) || !file.Seek(start) ||
                                  plat::load_le<uint32_t>(length) < kMinRecordBlock)) {
            malformed = true;
            break;
        }
        BearingRecord record;
        if (!record.Read(file)) {
            const k2200::ResultCode why = file.lastResult;
            (why == k2200::RC_END_OF_DATA || why == k2200::RC_SIZE_MISMATCH ? cutShort : malformed) = true;
            break;
        }
        records.push_back(std::move(record));
    }
    // A block cut short by the end of the file ends the records like the end
    // itself; anything else that stops the reading is unreadable.
    if (malformed || (cutShort && records.size() == count) || (!cutShort && file.Tell() != size)) {
        error = kBearingDbCannotRead;
        return false;
    }
    // For a stored count of 10, ten records ending exactly at the end of the file load. Nine
    // records, or nine and a block cut short, arrive here as damaged. Ten followed by a cut block
    // were refused above as unreadable.
    if (records.size() != count) {
        error = kBearingDbDamaged;
        return false;
    }
    SortByName();
    return true;
}

bool BearingDatabase::Save(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!write_bearing_file(records, bytes)) {
        error = kBearingDbCannotWrite;
        return false;
    }
    // The new file is written and verified beside the database, which it
    // replaces only then: a failure leaves the installed one readable.
    const std::string fresh = path + ".new";
    k2200::StreamFileBuffered file;
    if (!file.Create(fresh)) {
        error = kBearingDbCannotOpen;
        return false;
    }
    const bool written = file.Write(bytes.data(), uint32_t(bytes.size()));
    // Close stands first in the condition so that it runs even after a failed write, and the file
    // is closed before it is removed.
    if (!file.Close() || !written) {
        remove_quietly(fresh);
        error = kBearingDbCannotWrite;
        return false;
    }
    BearingDatabase check;
    // Compared position by position against a copy that Load has sorted, so records must already
    // be in SortByName order. Code that appends a record has to sort before saving, or the
    // verification fails.
    bool same = check.Load(fresh) && check.records.size() == records.size();
    for (size_t i = 0; same && i < records.size(); ++i) same = check.records[i] == records[i];
    if (!same) {
        remove_quietly(fresh);
        error = kBearingDbVerificationReading;
        return false;
    }
    const k2200::ResultCode copied = k2200::copy_file_safe(fresh, path, nullptr);
    // The fresh file has served its purpose whether or not the copy succeeded, so it is removed
    // before the result is examined.
    remove_quietly(fresh);
    if (copied != k2200::RC_OK) {
        error = kBearingDbCannotWrite;
        return false;
    }
    return true;
}

bool BearingDatabase::Install(const std::string& source, const std::string& path) {
    {
        // A source that cannot be opened is refused here, before Load runs its restore step on
        // that path. The inner scope ends the stream before Load opens the same file again.
        k2200::StreamFileBuffered file;
        if (!file.OpenRead(source)) {
            error = kBearingDbCannotOpen;
            return false;
        }
    }
    // The whole file is read first: a good header over damaged records must
    // not replace a working database.
    BearingDatabase check;
    if (!check.Load(source)) {
        error = check.error;
        return false;
    }
    // Only the version is taken over from the checked copy. The records of this object stay as
    // they were, so a caller that wants the installed bearings must call Load on path.
    version = check.version;
    if (k2200::copy_file_safe(source, path, nullptr) != k2200::RC_OK) {
        error = kBearingDbCannotWrite;
        return false;
    }
    return true;
}

// A linear search that returns the first match, ignoring case. Names parsed from a table are
// stored without blanks, and name is compared as given, so "62 05" does not find "6205". The
// pointer leads into records and is invalid once the vector changes, as after another Load.
const BearingRecord* BearingDatabase::FindByName(std::string_view name) const {
    for (const BearingRecord& r : records)
        if (compare_bearing_names(r.name, name) == 0) return &r;
    return nullptr;
}

const char* BearingDatabaseReportText(int code) {
    static const char* const kTexts[] = {
        "Unknown error in bearing database", "Bearing database could not be found",
        "Could not read from bearing database", "Could not write to bearing database",
        "Unvalid bearing database file", "Uncompatible bearing database file",
        "Damaged bearing database file", "Verification error", "Verification error (reading)",
    };
    // The code is the index, so the order of the texts must follow the error codes 0 to 8; other
    // values get the first text.
    return kTexts[code >= 0 && code <= 8 ? code : 0];
}

std::string BearingDatabaseErrorText(int code) {
    const auto& s = k2200::texts::BearingDatabaseError;
    // Code c gives the text numbered c + 1, so code 4 gives E5. The array is built anew at each
    // call and takes the section's strings as they are at that moment.
    const std::string* const kTexts[] = {&s.E1, &s.E2, &s.E3, &s.E4, &s.E5, &s.E6, &s.E7, &s.E8, &s.E9};
    return *kTexts[code >= 0 && code <= 8 ? code : 0];
}

// Parses the table, saves the database and loads it again from disk; only the success of all three
// returns true. report is filled in either case, and the item count in it is that of the reloaded
// file.
bool ConvertBearingDatabase(const std::string& textPath, const std::string& databasePath, std::string& report) {
    report.clear();
    BearingDatabase database;
    std::string line;
    int code = kBearingDbOk;
    k2200::StreamFileBuffered file;
    std::string bytes;
    if (!file.OpenRead(textPath)) {
        code = kBearingDbCannotOpen;
    } else {
        const int64_t size = file.Size();
        // A negative size is treated as empty. An empty table is no error: it parses to no records
        // and gives a database of 0 items.
        bytes.resize(size_t(std::max<int64_t>(size, 0)));
        if (!bytes.empty() && !file.Read(bytes.data(), uint32_t(bytes.size()))) code = kBearingDbCannotOpen;
        file.Close();
        if (code == kBearingDbOk && !database.ParseText(bytes, line)) code = kBearingDbDamaged;
    }
    if (code != kBearingDbOk) {
        report = "Could not read database\n";
        report += k2200::format("Bearing database error (%d): %s\n", code, BearingDatabaseReportText(code));
        if (code == kBearingDbDamaged)
            report += k2200::format("Broken line %d: %s\n", int(database.records.size()) + 1, line.c_str());
        return false;
    }
    if (!database.Save(databasePath)) {
        report = "Could not write database\n";
        report += k2200::format("Bearing database error (%d): %s\n", database.error,
                                BearingDatabaseReportText(database.error));
        return false;
    }
    database.records.clear();
    if (!database.Load(databasePath)) {
        report += k2200::format("Bearing database error (%d): %s\n", database.error,
                                BearingDatabaseReportText(database.error));
        return false;
    }
    report = k2200::format("Conversion succesful (%d items)\n", int(database.records.size()));
    return true;
}

BearingDatabase* BearDtbReader::GetDatabase() {
    if (!database_) {
        database_ = std::make_unique<BearingDatabase>();
        // Runs once per reader, on the first call. The result is not passed on; a caller that
        // needs to know can look at the error field of the returned database.
        database_->Load(path_);
    }
    return database_.get();
}

std::vector<std::string> BearDtbReader::Names() {
    std::vector<std::string> names;
    for (const BearingRecord& r : GetDatabase()->records) names.push_back(r.name);
    return names;
}

// The path is fixed at this moment, but the database is loaded only when GetDatabase is first
// called.
void InstallBearDtbReader() { bearing_database_source().Set(std::make_shared<BearDtbReader>(AppPaths::BearingDbFile())); }
