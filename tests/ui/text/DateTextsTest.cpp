/*
 * Compares the converters for dates, times, durations, stamps and measurement file names with
 * literal expected strings. The date and time texts depend on the process-wide dateFormat setting,
 * so the DateTexts fixture sets it before the calls and puts the old settings back after each
 * test. Most calendar cases use one fixed instant whose non-weekday fields all differ, so two
 * swapped fields cannot go unnoticed. The Durations suite needs no fixture because its spans do
 * not depend on the date format. Tests that change the language, the settings or the clock touch
 * shared state, and each has to undo its change before the next test runs.
 */
#include "ui/text/DateTexts.h"

#include <gtest/gtest.h>

#include "core/texts/CommonSection.h"
#include "tests/ui/text/GlobalsScope.h"
#include "core/params/ParamEnums.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

// 2021-03-07 13:05:09.042 as calendar fields of a file time.
plat::FileTime Sample() {
    // The third field is the day of the week, 0 for Sunday, so the day of the month comes fourth.
    const plat::SystemTime t{2021, 3, 0, 7, 13, 5, 9, 42};
    plat::FileTime ft = 0;
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // function returning FileTime.
    EXPECT_TRUE(plat::systemtime_to_filetime(t, ft));
    return ft;
}

// GoogleTest builds a new fixture for each test, so scope_ copies the settings before the body and
// writes them back in its destructor, also when an ASSERT ends the test early.
class DateTexts : public ::testing::Test {
protected:
    // The value stays in force until the next Format call or the end of the test, so the checks
    // after a call depend on it.
    void Format(int f) { InstrumentGlobals::Global().dateFormat = f; }
    uitest::GlobalsScope scope_;
};

// Format 7 is not a known one and must read like format 0. Format 2 brings the 12-hour clock: hour
// 0 becomes 12 a.m., 12 stays 12 p.m., 23 becomes 11 p.m., and milliseconds stand before the
// suffix.
TEST_F(DateTexts, DatesAndTimesByFormat) {
    struct Case {
        int format;
        const char* date;
        const char* t0;
        const char* t12;
        const char* t23;
        const char* ms;
        const char* fileTime;
    } cases[] = {
        {0, "07.03.2021", "00:05:09", "12:00:00", "23:59:59", "23:59:59.007", "07.03.2021 13:05:09"},
        {1, "2021/03/07", "00:05:09", "12:00:00", "23:59:59", "23:59:59.007", "2021/03/07 13:05:09"},
        {2, "03/07/2021", "12:05:09a.m.", "12:00:00p.m.", "11:59:59p.m.", "11:59:59.007p.m.",
         "03/07/2021 01:05:09p.m."},
        {7, "07.03.2021", "00:05:09", "12:00:00", "23:59:59", "23:59:59.007", "07.03.2021 13:05:09"},
    };
    for (const Case& c : cases) {
        Format(c.format);
        // A two-digit year is taken as 20xx: 21 and 2021 must give the same text.
        EXPECT_EQ(ui::DateToText(21, 3, 7), c.date) << c.format;
        EXPECT_EQ(ui::DateToText(2021, 3, 7), c.date);
        EXPECT_EQ(ui::TimeToText(0, 5, 9), c.t0);
        EXPECT_EQ(ui::TimeToText(12, 0, 0), c.t12);
        EXPECT_EQ(ui::TimeToText(23, 59, 59), c.t23);
        EXPECT_EQ(ui::TimeMsToText(23, 59, 59, 7), c.ms);
        EXPECT_EQ(ui::FileTimeToText(Sample()), c.fileTime);
        EXPECT_EQ(ui::FileTimeToDateText(Sample()), c.date);
    }
    Format(0);
    // Three digits are already a full year: 100 is padded to 0100 and not moved into this century.
    EXPECT_EQ(ui::DateToText(100, 1, 2), "02.01.0100");
    EXPECT_EQ(ui::HourToText(7), "07");
    EXPECT_EQ(ui::HourMinuteToText(7, 3), "07:03");
    EXPECT_EQ(ui::FieldsToDateTimeText({2020, 2, 29, 1, 2, 3}), "29.02.2020 01:02:03");
    Format(2);
    // Format 2 is now active, so even an hour on its own carries the suffix: 0 gives 12a.m. and 13
    // gives 01p.m.
    EXPECT_EQ(ui::HourToText(0), "12a.m.");
    EXPECT_EQ(ui::HourToText(13), "01p.m.");
    EXPECT_EQ(ui::HourMinuteToText(12, 30), "12:30p.m.");
}

// The position in kinds is the kind argument, running from seconds with milliseconds at 0 to the
// year at 6. Compared with format 0, format 2 changes just kinds 2 and 3, the two that contain an
// hour.
TEST_F(DateTexts, ShortTexts) {
    struct Case {
        int format;
        const char* kinds[7];
    } cases[] = {
        {0, {"09.042", "05:09", "13:05", "07/13", "07.03", "03.2021", "2021"}},
        {1, {"09.042", "05:09", "13:05", "07/13", "03/07", "2021/03", "2021"}},
        {2, {"09.042", "05:09", "01:05p.m.", "07/01p.m.", "07.03", "03.2021", "2021"}},
    };
    for (const Case& c : cases) {
        Format(c.format);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(ui::FileTimeToShortText(Sample(), k), c.kinds[k]) << c.format << k;
        // 7 and -1 lie just outside the range 0 to 6 on either side.
        EXPECT_EQ(ui::FileTimeToShortText(Sample(), 7), "???");
        EXPECT_EQ(ui::FileTimeToShortText(Sample(), -1), "???");
    }
}

TEST_F(DateTexts, EnumeratedTexts) {
    const int32_t zero = 0, one = 1, two = 2, three = 3;
    EXPECT_EQ(ui::AmPmToText(&one), "p.m.");
    EXPECT_EQ(ui::AmPmToText(&zero), "a.m.");
    EXPECT_EQ(ui::AmPmToText(&three), "a.m.");
    EXPECT_EQ(ui::AmPmToText(nullptr), "???");
    EXPECT_EQ(ui::DateFormatToText(&zero), "dd.mm.yyyy");
    EXPECT_EQ(ui::DateFormatToText(&one), "yyyy/mm/dd");
    EXPECT_EQ(ui::DateFormatToText(&two), "mm/dd/yyyy");
    EXPECT_EQ(ui::DateFormatToText(&three), "???");
    EXPECT_EQ(ui::DateFormatToText(nullptr), "???");
    EXPECT_EQ(ui::TimeUnitToText(&zero), "days");
    EXPECT_EQ(ui::TimeUnitToText(&two), "minutes");
    EXPECT_EQ(ui::TimeUnitToText(&three), "???");
    EXPECT_EQ(ui::TrendTimeAxisToText(&one), "real time");
    EXPECT_EQ(ui::TrendTimeAxisToText(&two), "???");
    EXPECT_EQ(ui::TrendTimeAxisToText(nullptr), "???");
}

TEST(Durations, Spans) {
    // Widening the first factor makes the whole product 64-bit; done afterwards, the cast could
    // come too late to prevent an overflow.
    const int64_t hundredHours = int64_t(100) * 3600 * plat::kTicksPerSecond;
    const int64_t short1 = (int64_t(75) * 1000 + 250) * plat::kTicksPerMs;
    const int64_t seconds = int64_t(9500) * plat::kTicksPerMs;
    const int64_t negative = -int64_t(61) * plat::kTicksPerSecond;
    EXPECT_EQ(ui::TimeSpanToText(&hundredHours), "100:00:00");
    EXPECT_EQ(ui::TimeSpanMsToText(&short1), "00:01:15.250");
    // The short form leaves out leading units that are zero and cuts fractions without rounding:
    // 9500 ms gives 09s, and 75250 ms gives 01m15s. Hours are not folded into days.
    EXPECT_EQ(ui::TimeSpanShortToText(&hundredHours), "100h00m00s");
    EXPECT_EQ(ui::TimeSpanShortToText(&short1), "01m15s");
    EXPECT_EQ(ui::TimeSpanShortToText(&seconds), "09s");
    EXPECT_EQ(ui::TimeSpanShortMsToText(&short1), "01m15.250s");
    EXPECT_EQ(ui::TimeSpanShortMsToText(&seconds), "09.500s");
    EXPECT_EQ(ui::TimeSpanToText(&negative), "00:-1:-1");
    EXPECT_EQ(ui::TimeSpanToText(nullptr), "???");
}

// Units are 0 for milliseconds, 1 seconds, 2 minutes and 3 hours. Parts above the largest unit are
// left out when whole seconds are asked for: 3725 s is 1 h 2 min 5 s, so units 2 to 1 give 02m05s.
// With milliseconds and largest unit 1, the seconds hold the full value, as in 75.250s.
TEST(Durations, SecondsByUnits) {
    struct Case {
        double x;
        int largest, smallest;
        const char* text;
    } cases[] = {
        {75.25, 1, 0, "75.250s"},  {75.25, 0, 0, "75.250s"}, {75.25, 2, 0, "01m15.250s"},
        {3725.5, 3, 0, "01h02m05.500s"}, {75.25, 3, 2, "00h01m"}, {3725, 2, 1, "02m05s"},
        {75, 1, 1, "15s"},         {3725, 3, 1, "01h02m05s"}, {3725, 2, 2, "02m"},
        {7200, 3, 3, "02h"},       {7200, 0, 9, "02h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::SecondsToUnitText(c.x, c.largest, c.smallest), c.text) << c.x << " " << c.largest << c.smallest;
    // Each unit starts exactly at its own length: 59.9 still counts as seconds, 60 is already
    // minutes.
    EXPECT_EQ(ui::DurationUnitOf(0.5), 0);
    EXPECT_EQ(ui::DurationUnitOf(1), 1);
    EXPECT_EQ(ui::DurationUnitOf(59.9), 1);
    EXPECT_EQ(ui::DurationUnitOf(60), 2);
    EXPECT_EQ(ui::DurationUnitOf(3600), 3);
    // Seconds appear only when they are not zero: 3720 gives 01:02, 3725 gives 01:02:05.
    EXPECT_EQ(ui::SecondsToHourMinuteText(3600 + 120), "01:02");
    EXPECT_EQ(ui::SecondsToHourMinuteText(3600 + 125), "01:02:05");
    // Two numbers are hours and minutes, so 1:30 is 3600 + 1800 = 5400 seconds. A fraction of a
    // second is dropped, and unreadable text counts as 0.
    EXPECT_EQ(ui::DurationTextToSeconds("1:30"), 5400u);
    EXPECT_EQ(ui::DurationTextToSeconds("0:0:1.9"), 1u);
    EXPECT_EQ(ui::DurationTextToSeconds("garbage"), 0u);
}

TEST_F(DateTexts, UnitLettersFollowTheLanguage) {
    using k2200::texts::Common;
    // Common is shared by all tests, so the old text is copied and put back below. The check
    // between is an EXPECT, since a failing ASSERT would return before the restore.
    const std::string saved = Common.MinuteShortcut;
    Common.MinuteShortcut = "min";
    EXPECT_EQ(ui::SecondsToUnitText(75, 2, 1), "01min15s");
    Common.MinuteShortcut = saved;
}

TEST_F(DateTexts, Stamps) {
    Format(1);
    EXPECT_EQ(ui::FileTimeToStamp(Sample()), "2021_03_07_13_05_09_042");
    std::string out = "x";
    // Six numbers make one date and time, twelve make two with the second in brackets. Any other
    // count tried here returns false and leaves out as it was.
    ASSERT_TRUE(ui::StampToText(out, "2021_03_07_13_05_09"));
    EXPECT_EQ(out, "2021/03/07 13:05:09");
    ASSERT_TRUE(ui::StampToText(out, "2021_03_07_13_05_09_2021_03_08_00_00_01"));
    EXPECT_EQ(out, "2021/03/07 13:05:09 (2021/03/08 00:00:01)");
    out = "kept";
    EXPECT_FALSE(ui::StampToText(out, ui::FileTimeToStamp(Sample()))); // seven numbers
    EXPECT_FALSE(ui::StampToText(out, "2021_03_07"));
    EXPECT_FALSE(ui::StampToText(out, ""));
    // The count of six is right here, but the last number does not fit in 32 bits.
    EXPECT_FALSE(ui::StampToText(out, "2021_03_07_13_05_99999999999"));
    EXPECT_EQ(out, "kept");
    // as "%d_%d..." reads: blanks before a number, signs, and a tail after the last
    ASSERT_TRUE(ui::StampToText(out, " 2021_ 3_+7_13_05_09.wav"));
    EXPECT_EQ(out, "2021/03/07 13:05:09");
}

TEST_F(DateTexts, LocalStampOnTheInjectedClock) {
    // The source is process-wide and is not covered by the fixture, so it has to be reset before
    // the test ends. The weekday, 5, must not show up in the stamp.
    ui::SetLocalTimeSource([] { return plat::SystemTime{2026, 1, 5, 2, 3, 4, 5, 0}; });
    std::string out;
    ui::FormatLocalTimeStamp(out, "Export");
    EXPECT_EQ(out, "Export_2026_01_02_03_04_05");
    ui::SetLocalTimeSource(nullptr);
    ui::FormatLocalTimeStamp(out, "Export");
    // Without the injected clock the time is unpredictable, so just the start is compared; rfind
    // with position 0 can match only there.
    EXPECT_EQ(out.rfind("Export_", 0), 0u);
}

TEST_F(DateTexts, ALoadedLanguageAndTheDateFormatBetweenCalls) {
    // Keys absent from this text keep their defaults, which is why m for minutes and mm for the
    // month remain in the results below.
    uitest::LanguageScope language(
        "[Common]\nhourShortcut=hod\nsecondShortcut=\u0161\n"
        "[DateFormat]\nDayShortcut=DD\nYearShortcut=RRRR\n"
        "[RunupGlobalsTimeUnits]\ndays=dny\n");
    const int64_t span = (int64_t(3725) * 1000) * plat::kTicksPerMs;
    EXPECT_EQ(ui::TimeSpanShortToText(&span), "01hod02m05\u0161");
    EXPECT_EQ(ui::SecondsToUnitText(3725, 3, 2), "01hod02m");
    const int32_t zero = 0, two = 2;
    EXPECT_EQ(ui::DateFormatToText(&zero), "DD.mm.RRRR");
    EXPECT_EQ(ui::DateFormatToText(&two), "mm/DD/RRRR");
    EXPECT_EQ(ui::TimeUnitToText(&zero), "dny");
    // the setting is read at every call
    Format(0);
    EXPECT_EQ(ui::DateTimeToText(21, 3, 7, 13, 5, 9), "07.03.2021 13:05:09");
    Format(2);
    EXPECT_EQ(ui::DateTimeToText(21, 3, 7, 13, 5, 9), "03/07/2021 01:05:09p.m.");
    Format(1);
    EXPECT_EQ(ui::DateTimeToText(21, 3, 7, 13, 5, 9), "2021/03/07 13:05:09");
}

// The plain name pads the index to at least three digits, so 7 gives 007 and 1234 stays whole,
// while the stamped name writes it unpadded.
TEST_F(DateTexts, MeasurementFileNames) {
    using k2200::DataType;
    struct Case {
        DataType type;
        int index;
        const char* name;
        const char* stamp;
    } cases[] = {
        {DataType::Spec, 7, "spectrum_007", "spectrum_7_2021_03_07_13_05_09_042"},
        {DataType::MinMax, 12, "minmax_012", "minmax_12_2021_03_07_13_05_09_042"},
        {DataType::DemodWideband, 1234, "g-demod overall_1234", "g-demod overall_1234_2021_03_07_13_05_09_042"},
        {DataType::Undef, 0, "_000", "_0_2021_03_07_13_05_09_042"},  // "???": every character goes
    };
    // the date format has no part in file names
    Format(2);
    for (const Case& c : cases) {
        std::string out;
        ui::MeasFileNameToText(out, c.type, c.index);
        EXPECT_EQ(out, c.name);
        ui::FormatMeasFileStamp(c.type, c.index, Sample(), out);
        EXPECT_EQ(out, c.stamp);
    }
    // a translated name may hold any character: the point stays only in the stamp
    uitest::LanguageScope language("[MeasDlg]\nDataTypeSpec=sp.ek|tr<u>m: \"A\\B\"*?/\u00e9");
    std::string out;
    ui::MeasFileNameToText(out, DataType::Spec, 3);
    EXPECT_EQ(out, "spektrum AB\u00e9_003");
    ui::FormatMeasFileStamp(DataType::Spec, 3, Sample(), out);
    EXPECT_EQ(out, "sp.ektrum AB\u00e9_3_2021_03_07_13_05_09_042");
}

} // namespace
