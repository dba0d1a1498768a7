#pragma once
// The bearing database: standard rolling bearings by designation, kept in the
// binary file "bdx01.qr7" ("BEAR", version 2, a count block, one record block
// per bearing, little-endian) and made from the semicolon-separated text table
// "BearTable.csv". Nothing throws: operations return false and leave one of
// the codes below in `error`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/BearingParams.h"
#include "settings/instrument/BearingDatabaseSource.h"

namespace k2200 {
class Stream;
}

enum BearingDatabaseCode : int {
    kBearingDbOk = 0,
    kBearingDbCannotOpen = 1,
    kBearingDbCannotRead = 2,
    kBearingDbCannotWrite = 3,
    kBearingDbNotBearingFile = 4,
    kBearingDbBadVersion = 5,
    kBearingDbDamaged = 6,
    kBearingDbVerification = 7,
    kBearingDbVerificationReading = 8,
};

struct BearingDatabase {
    static constexpr uint32_t kVersion = 2;
    // Name length limit of the text table (characters between the quotes).
    static constexpr size_t kTableNameCapacity = 512;
    // Length word, type and the name's byte count: the least a record block holds.
    static constexpr uint32_t kMinRecordBlock = 12;

    // Appends one record per line of the table's bytes (8-bit text in the
    // language's code page; CR LF or LF); a line of more than 1022 characters
    // is read in pieces, as further lines. On a broken line: code 6, false,
    // and `line` holds that line. At the end sorts by name; true.
    bool ParseText(std::string_view tableBytes, std::string& line);
    // Writes the file beside the database, reads it back and compares, and
    // only then replaces the database with it: false with code 1, 3 or 8, the
    // database left as it was.
    bool Save(const std::string& path);
    // Replaces the records with the file's: false with code 1, 2, 4, 5 or 6
    // (the records read so far stay).
    bool Load(const std::string& path);
    bool ReadHeader(k2200::Stream& stream);
    // Reads the whole source as Load does, then copies it over the database:
    // false with Load's code, or 3 when the copy fails; the installed
    // database stays readable either way.
    bool Install(const std::string& source, const std::string& path);
    // The first record whose name equals name ignoring case (locale-free).
    const k2200::BearingRecord* FindByName(std::string_view name) const;
    void SortByName();

    std::vector<k2200::BearingRecord> records;
    int error = kBearingDbOk;
    uint32_t version = 0;
};

// Converts the text table into the database file; the report lists the outcome.
bool ConvertBearingDatabase(const std::string& textPath, const std::string& databasePath, std::string& report);
// The translated text of an error code (section "BearingDatabaseError");
// codes outside 0-8 give the text of 0.
std::string BearingDatabaseErrorText(int code);
// The fixed English text of the conversion report.
const char* BearingDatabaseReportText(int code);
// Case-insensitive comparison of two designations, locale-free: < 0, 0, > 0.
int compare_bearing_names(std::string_view a, std::string_view b);

// The program's database holder: loads the installed file on the first
// request and keeps it (with its error code) until the program ends. It is
// what the bearing search dialog reads.
class BearDtbReader : public BearingDatabaseSource {
public:
    explicit BearDtbReader(std::string path) : path_(std::move(path)) {}

    // Never null; the same object on every call.
    BearingDatabase* GetDatabase();

    int ErrorCode() override { return GetDatabase()->error; }
    std::string ErrorText(int code) const override { return BearingDatabaseErrorText(code); }
    std::vector<std::string> Names() override;
    const k2200::BearingRecord* FindByName(std::string_view name) override { return GetDatabase()->FindByName(name); }

private:
    std::string path_;
    std::unique_ptr<BearingDatabase> database_;
};

// Installs a BearDtbReader over the application's database file as the
// program's bearing database.
void InstallBearDtbReader();
