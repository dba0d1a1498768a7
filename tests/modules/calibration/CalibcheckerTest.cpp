/*
 * Tests the check of a text file that holds a calibration date and an expiry date, the file of K
 * and Q constants beside it, and the line fitted through two points. The fixture moves the data
 * directory into a temporary folder, so tests lay out their own files there, and a checker gets
 * its time from a function instead of the system clock. Results are compared as the returned
 * message, the state, the date texts and the captured log. The date format is a process-wide
 * setting, so the fixture sets it before a test and puts the old value back afterwards.
 */
#include "modules/calibration/Calibchecker.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>

#include "core/json/JsonFile.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using calibration::Calibchecker;

namespace {

// A local time from its fields.
plat::FileTime LocalTime(int year, int month, int day, int hour = 0, int minute = 0) {
    return testsupport::Stamp(year, month, day, hour, minute, 0);
}

class CalibcheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        // Only the directory is made, so a test that writes no file meets the missing-file case.
        fs::create_directories(AppPaths::DataDir());
        // Saved before the next line overwrites it; TearDown needs the old value. Format 1 gives
        // year/month/day, the form of most expected texts here.
        savedFormat = InstrumentGlobals::Global().dateFormat;
        InstrumentGlobals::Global().dateFormat = 1;
    }
    void TearDown() override { InstrumentGlobals::Global().dateFormat = savedFormat; }

    std::string Info() const { return AppPaths::DataDir() + "/calibration.txt"; }
    std::string Constants() const { return AppPaths::DataDir() + "/calibration.cfg"; }
    void WriteInfo(const std::string& text) const { testsupport::WriteFile(Info(), text); }
    // A checker whose "now" is the given local time.
    static Calibchecker At(plat::FileTime now) {
        return Calibchecker([now] { return now; });
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    int32_t savedFormat = 0;
};

TEST_F(CalibcheckerTest, MissingFileSaysNothingAndHidesTheDates) {
    Calibchecker checker = At(LocalTime(2025, 1, 1));
    EXPECT_EQ(checker.Check(), "");
    EXPECT_EQ(checker.GetState(), Calibchecker::kMissing);
    EXPECT_EQ(checker.CalibrationDateText(), "");
    EXPECT_EQ(checker.ExpirationDateText(), "");
    EXPECT_TRUE(log.Contains("Calibchecker: path = " + Info()));
    EXPECT_TRUE(log.Contains("Calibchecker: file doesn't exist"));
}

TEST_F(CalibcheckerTest, ExpiryIsMidnightOfTheExpirationDay) {
    WriteInfo("2023-05-17\n2024-05-17\n");
    // The limit is the first instant of the expiry day. At 2024-05-17 00:00 the calibration still
    // counts as valid, and one minute later it is out of date.
    struct Case {
        plat::FileTime now;
        std::string message;
        const char* logged;
    } cases[] = {
        {LocalTime(2024, 5, 16, 23, 59), "", "calibration is valid"},
        {LocalTime(2024, 5, 17, 0, 0), "", "calibration is valid"},
        {LocalTime(2024, 5, 17, 0, 1), "Calibration is out of date", "calibration is out of date"},
        {LocalTime(2030, 1, 1), "Calibration is out of date", "calibration is out of date"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Calibchecker checker = At(c.now);
        EXPECT_EQ(checker.Check(), c.message);
        // This state says that both dates were read and exist in the calendar. It stays the same
        // for the expired cases, so it can't be used to ask whether the calibration is still in
        // force.
        EXPECT_EQ(checker.GetState(), Calibchecker::kValidDate);
        EXPECT_TRUE(log.Contains(std::string("Calibchecker: : ") + c.logged));
        // The log shows month and day without leading zeros, unlike the date getters, which pad
        // them to two digits.
        EXPECT_TRUE(log.Contains("Calibchecker: calibration date = 2023-5-17"));
        EXPECT_TRUE(log.Contains("Calibchecker: expiration date = 2024-5-17"));
    }
}

TEST_F(CalibcheckerTest, DatesFollowTheDateFormat) {
    // Text after the day and CR LF line ends must not disturb the parse.
    WriteInfo("2023-05-17 factory, bench 2\r\n2024-05-07\r\n");
    Calibchecker checker = At(LocalTime(2024, 1, 1));
    // The getters run the check themselves the first time.
    EXPECT_EQ(checker.CalibrationDateText(), "2023/05/17");
    EXPECT_EQ(checker.GetState(), Calibchecker::kValidDate);
    EXPECT_EQ(checker.ExpirationDateText(), "2024/05/07");
    // The format is looked up at each call of the getter, so a changed setting shows at once on a
    // checker that has already run.
    InstrumentGlobals::Global().dateFormat = 0;
    EXPECT_EQ(checker.ExpirationDateText(), "07.05.2024");
    InstrumentGlobals::Global().dateFormat = 2;
    EXPECT_EQ(checker.ExpirationDateText(), "05/07/2024");
}

TEST_F(CalibcheckerTest, UnreadableOrImpossibleExpiry) {
    struct Case {
        const char* text;
        std::string message;
        std::string calibrationText, expirationText;
    } cases[] = {
        {"2023-05-17\n", "Error while checkig calibration info:\nbad format", "2023/05/17", "???"},
        {"2023-05-17\n2024-xx-01\n", "Error while checkig calibration info:\nbad format", "2023/05/17", "???"},
        {"May 2023\n2024-05-17\n", "Error while checkig calibration info:\nbad format", "???", "???"},
        {"2023-05-17\n2024-02-30\n", "Error while checkig calibration info:\nUnvalid date", "2023/05/17", "2024/02/30"},
        {"2023-05-17\n2023-02-29\n", "Error while checkig calibration info:\nUnvalid date", "2023/05/17", "2023/02/29"},
        {"2023-05-17\n99999-01-01\n", "Error while checkig calibration info:\nbad format", "2023/05/17", "???"},
        {"", "Error while checkig calibration info:\nbad format", "???", "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteInfo(c.text);
        Calibchecker checker = At(LocalTime(2024, 1, 1));
        EXPECT_EQ(checker.Check(), c.message);
        // Both kinds of failure leave the state at kRunning, so after Check this value stands for
        // a check that did not get through.
        EXPECT_EQ(checker.GetState(), Calibchecker::kRunning);
        EXPECT_EQ(checker.CalibrationDateText(), c.calibrationText);
        EXPECT_EQ(checker.ExpirationDateText(), c.expirationText);
    }
    // The log is not cleared between the cases, so these two lines look at what the whole loop has
    // gathered.
    EXPECT_TRUE(log.Contains("Calibchecker: failed (bad format)"));
    EXPECT_TRUE(log.Contains("Calibchecker: unvalid date"));
}

TEST_F(CalibcheckerTest, LeapDayIsACalendarDate) {
    WriteInfo("2023-05-17\n2024-02-29\n");
    // The clock stands one day before the expiry, so an empty message means that 29 February 2024
    // was accepted as a date.
    EXPECT_EQ(At(LocalTime(2024, 2, 28)).Check(), "");
}

TEST_F(CalibcheckerTest, AFileThatCannotBeReadIsReported) {
    // A directory under the file's name exists but can't be read as text, which brings up the
    // error without touching file permissions.
    fs::create_directories(Info());
    Calibchecker checker = At(LocalTime(2024, 1, 1));
    const std::string message = checker.Check();
    EXPECT_EQ(message.rfind("Error while opening calibration info:\n", 0), 0u) << message;
    // A reason must follow the fixed heading. Its wording is left open.
    EXPECT_GT(message.size(), std::string("Error while opening calibration info:\n").size());
    EXPECT_TRUE(log.Contains("Calibchecker: error while opening calibration info ("));
}

TEST_F(CalibcheckerTest, ParsingStopsAtTheFirstFailure) {
    plat::SystemTime calibration, expiration;
    // The year and the first '-' are taken, then "x5" fails as a month, so neither the day nor the
    // second line is read.
    Calibchecker::ParseDates("2023-x5-17\n2024-05-17\n", calibration, expiration);
    EXPECT_EQ(calibration.year, 2023);
    EXPECT_EQ(calibration.month, 0);
    EXPECT_EQ(calibration.day, 0);
    EXPECT_EQ(expiration.year, 0) << "a failed read leaves every later field 0";
    // Blanks, a plus sign and blanks around '-' are accepted, and the rest of the first line is
    // skipped, digits included.
    Calibchecker::ParseDates("  +2023 - 5 -17 rest-of-line 1-2-3\n2024/05/17\n", calibration, expiration);
    EXPECT_EQ(calibration.year, 2023);
    EXPECT_EQ(calibration.month, 5);
    EXPECT_EQ(calibration.day, 17);
    EXPECT_EQ(expiration.year, 2024);
    EXPECT_EQ(expiration.month, 0) << "no '-' after the year";
}

// ---- the constants file ----

TEST_F(CalibcheckerTest, ConstantsWriteCreatesAndKeepsOtherKeys) {
    namespace cf = calibration::CalibrationFile;
    cf::WriteConstants("ch1", 1.5, -0.25);
    ASSERT_TRUE(fs::exists(Constants())) << "a missing file is created with one key";
    cf::WriteConstants("ch2", 2.0, 3.0);
    // The second write of ch1 must replace its pair and leave ch2 alone.
    cf::WriteConstants("ch1", 4.0, 5.0);
    double k = 0, q = 0;
    cf::ReadConstants("ch1", k, q);
    EXPECT_EQ(k, 4.0);
    EXPECT_EQ(q, 5.0);
    cf::ReadConstants("ch2", k, q);
    EXPECT_EQ(k, 2.0);
    EXPECT_EQ(q, 3.0);
    // k and q still hold 2 and 3 from the read before, so the zeros show that an absent key
    // overwrites both outputs.
    cf::ReadConstants("absent", k, q);
    EXPECT_EQ(k, 0.0);
    EXPECT_EQ(q, 0.0);
}

TEST_F(CalibcheckerTest, DamagedConstantsFileIsMovedAsideNotLost) {
    namespace cf = calibration::CalibrationFile;
    // The text breaks off after a complete entry, so the ch7 values are legible to a person but
    // the document as a whole does not parse.
    const std::string damaged = "{ \"ch7\": { \"K\": 3.5, \"Q\": 1 }, ";
    testsupport::WriteFile(Constants(), damaged);
    double k = 0, q = 0;
    try {
        cf::ReadConstants("ch7", k, q);
        ADD_FAILURE() << "a damaged file is an error for the read";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.GetFirstMessage(), "Error while reading calibration file");
    }
    cf::WriteConstants("ch1", 2.0, 0.5);
    // The damaged bytes must survive unchanged under the new name, while the write gets a new file
    // with its own key.
    EXPECT_EQ(testsupport::ReadFile(Constants() + ".damaged"), damaged);
    cf::ReadConstants("ch1", k, q);
    EXPECT_EQ(k, 2.0);
    EXPECT_EQ(q, 0.5);
    EXPECT_TRUE(log.Contains("moved aside"));
}

TEST_F(CalibcheckerTest, TwoPointLine) {
    calibration::TwoPointLine line;
    EXPECT_FALSE(line.IsComplete());
    line.AddPoint(1.0, 3.0);
    line.AddPoint(3.0, 7.0);
    line.AddPoint(100.0, 100.0);
    EXPECT_EQ(line.GetCount(), 2) << "a third point is ignored";
    EXPECT_TRUE(line.IsComplete());
    // K = (7 - 3) / (3 - 1) = 2 and Q = 3 - 2 * 1 = 1. The point (100, 100) has no part in it.
    EXPECT_EQ(line.Fit(), std::make_pair(2.0, 1.0));
    line.Clear();
    line.AddPoint(2.0, 5.0);
    line.AddPoint(2.0, 9.0);
    // With both x at 2 the slope would divide by zero, so the fit falls back to a flat line
    // through the first y.
    EXPECT_EQ(line.Fit(), std::make_pair(0.0, 5.0)) << "equal inputs: K 0, Q y0";
}

} // namespace
