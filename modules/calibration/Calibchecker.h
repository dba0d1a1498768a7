#pragma once
// The check of the factory calibration's expiry at start-up, the calibration
// constants file and the two-point line fit that produces its constants.
//
// "calibration.txt" in the data folder holds two dates, calibration and
// expiry, one per line ("2023-05-17"); anything after the first date on its
// line is a comment. The check says nothing when the file is missing or the
// calibration is valid, and otherwise returns the text to show the user.
// The calibration has expired once the local time passes 00:00 of the expiry
// day.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Time.h"

namespace Json {
class Value;
}

namespace calibration {

class Calibchecker {
public:
    enum State : int32_t {
        kNotRun = 0,
        kMissing = 1,   // no information file
        kRunning = 2,   // running, or finished without a valid expiry date
        kValidDate = 3, // the expiry was a calendar date
    };

    // The local time now; the default reads the system clock.
    using Clock = std::function<plat::FileTime()>;

    explicit Calibchecker(Clock now = {});

    // The process-wide checker that start-up and the about dialog share.
    static Calibchecker& Global();

    // Runs the check: the message for the user, empty when there is nothing
    // to tell. Never throws.
    std::string Check();

    // The dates as display text; the check runs first if it has not yet.
    // Empty when the file is missing, "???" for a date that was not readable.
    std::string CalibrationDateText();
    std::string ExpirationDateText();

    State GetState() const { return state_; }
    const plat::SystemTime& CalibrationDate() const { return calibrationDate_; }
    const plat::SystemTime& ExpirationDate() const { return expirationDate_; }

    // Both dates from the text of the information file; fields that could not
    // be read are 0, and so is every field after the first failure.
    static void ParseDates(std::string_view text, plat::SystemTime& calibration,
                           plat::SystemTime& expiration);

private:
    std::string DateText(const plat::SystemTime& date);

    Clock now_;
    State state_ = kNotRun;
    plat::SystemTime calibrationDate_{};
    plat::SystemTime expirationDate_{};
};

// The calibration constants file "calibration.cfg" of the data folder: per
// key a gain "K" and an offset "Q".
namespace CalibrationFile {
// Missing file: an empty root. Failures throw utils::UtilsError.
void Load(Json::Value& root);
void Save(const Json::Value& root);
// Missing members read as 0.
void ReadConstants(const std::string& key, double& k, double& q);
// Changes only its own key. A file that cannot be read is moved aside as
// "calibration.cfg.damaged" (its other keys kept there) and a new one begun.
void WriteConstants(const std::string& key, double k, double q);
} // namespace CalibrationFile

// Up to two (input, reference) points and the line through them.
class TwoPointLine {
public:
    void Clear() { count = 0; }
    // A third point is ignored.
    void AddPoint(double x, double y);
    int GetCount() const { return count; }
    bool IsComplete() const { return count == 2; }
    // (K, Q) with y = K x + Q; K is 0 for two equal inputs.
    std::pair<double, double> Fit() const;

    double x0 = 0, x1 = 0;
    double y0 = 0, y1 = 0;
    int count = 0;
};

} // namespace calibration
