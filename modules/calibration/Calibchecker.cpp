/*
 * Tells whether the calibration is still in date and reads and writes the file of calibration
 * constants. Check parses two dates from the information file, records the outcome in state_ and
 * returns the text to show, which is empty when there is nothing to report. The date texts run
 * Check on first use and afterwards rely on the dates and state it left. CalibrationFile handles
 * the JSON constants separately and reports failures as exceptions, and TwoPointLine computes a
 * slope and an intercept from two points.
 */
#include "modules/calibration/Calibchecker.h"

#include <json/json.h>

#include <filesystem>

#include "core/files/FileSystem.h"
#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/FolderHelpers.h"
#include "system/utils/UtilsError.h"
#include "ui/text/DateTexts.h"

namespace calibration {

namespace {

// The file's dates carry no time zone, so they are compared with local time; when the conversion
// fails, UTC stands in.
plat::FileTime CheckerLocalNow() {
    const plat::FileTime utc = plat::filetime_now();
    plat::FileTime local = utc;
    if (!plat::utc_to_local(utc, local)) return utc;
    return local;
}

// Reads the information file's numbers as a text stream would: white space,
// an optional '+', decimal digits. Once a read fails the reader stays failed
// and every later number reads as 0.
class CalibrationDateReader {
public:
    explicit CalibrationDateReader(std::string_view text) : text_(text) {}

    uint16_t Number() {
        if (failed_) return 0;
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '+') ++pos_;
        uint32_t value = 0;
        size_t digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            // The limit below is tested after each digit, so value is at most 65535 * 10 + 9 here
            // and cannot overflow 32 bits.
            value = value * 10 + static_cast<uint32_t>(text_[pos_] - '0');
            ++pos_;
            // A number too large for its field is not readable.
            if (value > 0xFFFF) return Fail();
            ++digits;
        }
        // Text without a digit fails too, for example "-5" or the end of the file.
        if (digits == 0) return Fail();
        return static_cast<uint16_t>(value);
    }

    // Skips past the next occurrence of the character; the end of the text
    // fails the next read.
    void SkipPast(char c) {
        if (failed_) return;
        const size_t at = text_.find(c, pos_);
        // At the end of the text the next Number finds no digit and fails, so a missing separator
        // needs no check of its own.
        pos_ = at == std::string_view::npos ? text_.size() : at + 1;
    }

    void Date(plat::SystemTime& date) {
        // Clears the time of day as well, so the date stands for midnight at its start.
        date = {};
        date.year = Number();
        SkipPast('-');
        date.month = Number();
        SkipPast('-');
        date.day = Number();
    }

private:
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    uint16_t Fail() {
        failed_ = true;
        return 0;
    }

    std::string_view text_;
    size_t pos_ = 0;
    bool failed_ = false;
};

std::string CalibrationInfoPath() { return k2200::path_join(AppPaths::DataDir(), "calibration.txt"); }
std::string CalibrationConstantsPath() { return k2200::path_join(AppPaths::DataDir(), "calibration.cfg"); }

} // namespace

Calibchecker::Calibchecker(Clock now) : now_(now ? std::move(now) : Clock(CheckerLocalNow)) {}

Calibchecker& Calibchecker::Global() {
    static Calibchecker checker;
    return checker;
}

void Calibchecker::ParseDates(std::string_view text, plat::SystemTime& calibration,
                              plat::SystemTime& expiration) {
    CalibrationDateReader reader(text);
    reader.Date(calibration);
    // Whatever follows the first date on its line is ignored.
    reader.SkipPast('\n');
    reader.Date(expiration);
}

// An empty result means either a valid calibration or no information file; the two differ in
// state_. After a read error, a bad format or an impossible date the state stays kRunning, which
// still counts as having run.
std::string Calibchecker::Check() {
    k2200::Logger& log = k2200::app_log();
    state_ = kRunning;
    const std::string path = CalibrationInfoPath();
    log.Logf(0, "Calibchecker: path = %s", path.c_str());

    std::string text;
    try {
        text = utils::ReadTextFile(path);
    } catch (const utils::UtilsError& error) {
        calibrationDate_ = {};
        expirationDate_ = {};
        if (!k2200::path_exists(path)) {
            state_ = kMissing;
            log.Log(0, "Calibchecker: file doesn't exist");
            return {};
        }
        // The chain ends with the system's text for the failure.
        const std::string reason = error.Messages().empty() ? std::string() : error.Messages().back();
        log.Logf(0, "Calibchecker: error while opening calibration info (%s)", reason.c_str());
        return "Error while opening calibration info:\n" + reason;
    }

    ParseDates(text, calibrationDate_, expirationDate_);
    log.Logf(0, "Calibchecker: calibration date = %d-%d-%d", calibrationDate_.year,
             calibrationDate_.month, calibrationDate_.day);
    log.Logf(0, "Calibchecker: expiration date = %d-%d-%d", expirationDate_.year,
             expirationDate_.month, expirationDate_.day);

    // Testing this one field covers both dates: it is read last, and after any failed number the
    // later ones read as 0.
    if (expirationDate_.day == 0) {
        // The read itself succeeded, so no system error stands behind this.
        log.Log(0, "Calibchecker: failed (bad format)");
        return "Error while checkig calibration info:\nbad format";
    }
    plat::FileTime expiry = 0;
    // Numbers can be readable and still name no day, such as month 13.
    if (!plat::systemtime_to_filetime(expirationDate_, expiry)) {
        log.Log(0, "Calibchecker: unvalid date");
        return "Error while checkig calibration info:\nUnvalid date";
    }
    // Set before the comparison, so an expired calibration also has this state: it says the date
    // is usable, not that it lies ahead.
    state_ = kValidDate;
    // Expiry is the first moment of the expiration day: with 2025-06-01, 31 May 23:59 is valid and
    // 1 June 08:00 is out of date.
    if (now_() > expiry) {
        log.Log(0, "Calibchecker: : calibration is out of date");
        return k2200::texts::Messages.CalibrationOutOfDate;
    }
    log.Log(0, "Calibchecker: : calibration is valid");
    return {};
}

std::string Calibchecker::DateText(const plat::SystemTime& date) {
    // The parameter refers to one of the checker's own date members, so the dates Check fills in
    // here are visible below. Passed by value, the first call would format an empty date.
    if (state_ == kNotRun) Check();
    if (state_ == kMissing) return {};
    if (date.day == 0) return "???";
    return ui::DateToText(date.year, date.month, date.day);
}

std::string Calibchecker::CalibrationDateText() { return DateText(calibrationDate_); }
std::string Calibchecker::ExpirationDateText() { return DateText(expirationDate_); }

namespace CalibrationFile {

// Failures leave as exceptions, and WriteConstants depends on that to notice an unreadable file.
void Load(Json::Value& root) {
    const std::string& message = k2200::texts::Messages.ErrReadingCalibrationFile;
    utils::WrapUtilsErrors(message, "Error while reading calibration file", [&] {
        std::string error;
        utils::ThrowOnError(k2200::json_load_file(error, CalibrationConstantsPath(), root, false));
    });
}

void Save(const Json::Value& root) {
    const std::string& message = k2200::texts::Messages.ErrWritingCalibrationFile;
    utils::WrapUtilsErrors(message, "Error while writing calibration file",
                           [&] { utils::ThrowOnError(k2200::json_save_file(CalibrationConstantsPath(), root)); });
}

// no program calls this: the calibration file's constants, which no screen step reads
void ReadConstants(const std::string& key, double& k, double& q) {
    Json::Value root;
    Load(root);
    // Zeros are set only after Load has succeeded: if it throws, the caller's values are
    // unchanged, and if the key is absent, both are 0.
    k = 0.0;
    q = 0.0;
    if (!root.isObject() || !root.isMember(key) || !root[key].isObject()) return;
    const Json::Value& entry = root[key];
    // Indexing a const value yields null for an absent member, so K or Q may be missing on its own
    // and stays 0.
    if (entry["K"].isNumeric()) k = entry["K"].asDouble();
    if (entry["Q"].isNumeric()) q = entry["Q"].asDouble();
}

// no program calls this: the calibration file's constants, which no screen step writes
void WriteConstants(const std::string& key, double k, double q) {
    // The file is loaded first and saved whole, so constants under other keys survive.
    Json::Value root(Json::objectValue);
    bool damaged = false;
    try {
        Load(root);
    } catch (const utils::UtilsErrorUserAbort&) {
        // An abort by the user goes up at once, before the file is moved or written.
        throw;
    } catch (const utils::UtilsError&) {
        damaged = true;
    }
    // A null root counts as empty and is replaced below; another non-object, such as an array,
    // counts as damaged.
    if (!root.isObject()) damaged = !root.isNull();
    if (damaged) {
        // Keep the other keys for a person to recover rather than overwrite them.
        const std::string path = CalibrationConstantsPath();
        std::error_code ec;
        std::filesystem::rename(path, path + ".damaged", ec);
        k2200::app_log().Logf(0, "Calibration constants: unreadable file moved aside as %s.damaged%s",
                              path.c_str(), ec ? " (the move failed)" : "");
        // When the move fails, throwing here keeps Save from overwriting the file still in place.
        if (ec) {
            throw utils::UtilsError(k2200::texts::Messages.ErrWritingCalibrationFile,
                                    "Error while writing calibration file");
        }
    }
    // Members can be set by key only on an object, not on an array or a number.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root[key]["K"] = k;
    root[key]["Q"] = q;
    Save(root);
}

} // namespace CalibrationFile

void TwoPointLine::AddPoint(double x, double y) {
    // Further points are ignored; the first two define the line.
    if (count >= 2) return;
    (count == 0 ? x0 : x1) = x;
    (count == 0 ? y0 : y1) = y;
    ++count;
}

std::pair<double, double> TwoPointLine::Fit() const {
    // Equal x values would divide by zero, so the slope becomes 0 and the intercept y0. Points (1,
    // 3) and (3, 7) give slope 2 and intercept 3 - 2 * 1 = 1.
    const double k = x0 == x1 ? 0.0 : (y1 - y0) / (x1 - x0);
    return {k, y0 - k * x0};
}

} // namespace calibration
