/*
 * Checks the date and time dialog on three levels: the correction functions alone, the dialog
 * under scripted keys, and the request that finally reaches the system clock. A recording clock is
 * installed for the dialog tests, so what would be set can be read back as text. The time is shown
 * in 12-hour or 24-hour form depending on the date format, while GetTime and the clock request use
 * the 24-hour form. Many checks therefore go through a conversion and back, where midnight and the
 * hours after noon are the delicate cases.
 */
#include "ui/paramdlg/DateTimeDlg.h"

#include <memory>
#include <string>
#include <vector>

#include "system/process/SystemClock.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileTimes.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/widgets/DateFunctions.h"

namespace {

plat::SystemTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return testsupport::Fields(y, mo, d, h, mi, s);
}

std::string Text(const plat::SystemTime& t) { return utils::ClockTimeText(t); }

// FixDateTime gets the typed fields together with the fields before typing. A month outside 1 to
// 12 falls back to the earlier month, while day, hour, minute and second move to the nearest
// allowed value. The year is left as typed.
TEST(DateTimeCorrection, TypedPartsAreKeptWithinTheCalendar) {
    struct Case {
        const char* what;
        plat::SystemTime before, typed;
        bool twelve;
        const char* corrected;
    };
    // Leap years follow the Gregorian rule: 1900 is a century not divisible by 400 and has 28 days
    // in February, 2000 has 29. The fields are unsigned 16-bit numbers, so a typed -1 arrives as
    // 65535.
    const Case cases[] = {
        {"31 April", At(2024, 4, 1), At(2024, 4, 31), false, "2024-04-30 00:00:00"},
        {"29 Feb 2023", At(2023, 2, 1), At(2023, 2, 29), false, "2023-02-28 00:00:00"},
        {"29 Feb 2024", At(2024, 2, 1), At(2024, 2, 29), false, "2024-02-29 00:00:00"},
        {"29 Feb 1900", At(1900, 2, 1), At(1900, 2, 29), false, "1900-02-28 00:00:00"},
        {"29 Feb 2000", At(2000, 2, 1), At(2000, 2, 29), false, "2000-02-29 00:00:00"},
        {"January 31 to February", At(2023, 1, 31), At(2023, 2, 31), false, "2023-02-28 00:00:00"},
        {"month 13", At(2023, 5, 10), At(2023, 13, 10), false, "2023-05-10 00:00:00"},
        {"month 0", At(2023, 5, 10), At(2023, 0, 10), false, "2023-05-10 00:00:00"},
        {"day 0", At(2023, 5, 10), At(2023, 5, 0), false, "2023-05-01 00:00:00"},
        {"hour 24", At(2023, 5, 10), At(2023, 5, 10, 24), false, "2023-05-10 23:00:00"},
        {"hour 0 in 12-hour form", At(2023, 5, 10, 5), At(2023, 5, 10, 0), true, "2023-05-10 01:00:00"},
        {"hour 13 in 12-hour form", At(2023, 5, 10, 5), At(2023, 5, 10, 13), true, "2023-05-10 12:00:00"},
        {"minute and second 60", At(2023, 5, 10), At(2023, 5, 10, 1, 60, 75), false, "2023-05-10 01:59:59"},
        {"month typed as -1", At(2023, 5, 10), At(2023, 65535, 10), false, "2023-05-10 00:00:00"},
        {"year as typed", At(2023, 5, 10), At(65535, 5, 10), false, "65535-05-10 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SystemTime t = c.typed;
        // The last argument is true for the 24-hour form. It decides the hour range: 0 to 23, or 1
        // to 12 where 0 becomes 1 and 13 becomes 12.
        FixDateTime(t, c.before, !c.twelve);
        EXPECT_EQ(Text(t), c.corrected);
    }
}

TEST(DateTimeCorrection, TheTimeOfDayStaysThroughTheTwelveHourForm) {
    for (uint16_t h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        plat::SystemTime t = At(2024, 1, 1, h);
        // Starts at a value that is neither a.m. nor p.m., so Hour24To12 has to fill it. Hour 0
        // becomes 12 a.m. and 15 becomes 3 p.m.; both must return unchanged.
        int pm = -1;
        Hour24To12(t, pm);
        EXPECT_GE(t.hour, 1);
        EXPECT_LE(t.hour, 12);
        Hour12To24(t, pm);
        EXPECT_EQ(t.hour, h);
    }
}

class DateTimeDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        ParamDlgTest::SetUp();
        // The slot is shared by the whole process, so TearDown empties it again and no later test
        // reaches this clock.
        utils::SystemClockSlot().Set(clock);
    }
    void TearDown() override {
        utils::SystemClockSlot().Set(nullptr);
        ParamDlgTest::TearDown();
    }
    // Types text into the row at index.
    void TypeAt(CDateTimeDialog& dlg, unsigned index, const std::string& text) {
        // All six time parts share one row id, so the id given to TypeInto cannot tell Month from
        // Hour. The cell selected at tick 3 tells which part is meant.
        script.At(3, [&dlg, index] { dlg.SelectCell(index, true); });
        TypeInto(dlg, CDateTimeDialog::kTimePart, text);
    }

    uitest::GlobalsScope keep;
    std::shared_ptr<utils::RecordingClock> clock = std::make_shared<utils::RecordingClock>();
    testsupport::AppLogCapture log;
};

TEST_F(DateTimeDlgTest, RowsAndValuesByModeAndFormat) {
    StartDialogs();
    const plat::SystemTime now = At(2024, 3, 7, 0, 5, 9);
    CDateTimeDialog dlg;
    dlg.Load(InstrumentGlobals(), &now);
    paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{12, 12, 12, 12, 12, 12, 0})) << "no date format below mode 2";
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"Year", "Month", "Day", "Hour", "Minute", "Second", "Save"}));
    EXPECT_EQ(rows.values, (std::vector<std::string>{"2024", "03", "07", "00", "05", "09", ""}));

    StartMode(2);
    InstrumentGlobals g;
    g.dateFormat = 2;
    CDateTimeDialog twelve;
    twelve.Load(g, &now);
    rows = RowsAtOpen(twelve);
    // In mode 2 the Date Format row comes first and moves the time parts down by one, so Hour is
    // at index 4 instead of 3. The 12-hour form adds row 13 before Save.
    EXPECT_EQ(rows.ids, (std::vector<int>{11, 12, 12, 12, 12, 12, 12, 13, 0}));
    EXPECT_EQ(rows.labels[0], "Date Format");
    EXPECT_EQ(rows.values[4], "12") << "midnight is 12 a.m.";
    EXPECT_EQ(rows.values[7], "a.m.");
    EXPECT_EQ(ChoicesOf(twelve, 7), (std::vector<std::string>{"a.m.", "p.m."}));
    // The row reads 12, yet the time handed out is hour 0.
    EXPECT_EQ(twelve.GetTime().hour, 0);
}

TEST_F(DateTimeDlgTest, ChangingTheDateFormatKeepsTheTimeOfDay) {
    StartDialogs();
    StartMode(2);
    const plat::SystemTime now = At(2024, 3, 7, 15, 30);
    CDateTimeDialog dlg;
    dlg.Load(InstrumentGlobals(), &now);
    std::vector<std::string> shown;
    // Date Format: first to the 12-hour format (the last choice), then back.
    EXPECT_TRUE(ChooseIn(dlg, 0, 2, [&] { shown = RowsOf(dlg).values; }));
    EXPECT_EQ(shown[4], "03");
    EXPECT_EQ(shown[7], "p.m.");
    EXPECT_EQ(dlg.GetTime().hour, 15);
    EXPECT_EQ(dlg.GetResult().dateFormat, 2);

    InstrumentGlobals g;
    g.dateFormat = 2;
    CDateTimeDialog back;
    back.Load(g, &now);
    EXPECT_TRUE(ChooseIn(back, 0, -2, [&] { shown = RowsOf(back).values; }));
    // Date Format, six time parts and Save make eight rows; the 12-hour form has nine.
    EXPECT_EQ(shown.size(), 8u) << "no a.m./p.m. row in 24-hour form";
    EXPECT_EQ(shown[4], "15");
    EXPECT_EQ(back.GetTime().hour, 15);
}

TEST_F(DateTimeDlgTest, TypedPartsAreCorrectedInTheDialog) {
    StartDialogs();
    const plat::SystemTime now = At(2023, 1, 31, 10, 0, 0);
    CDateTimeDialog dlg;
    dlg.Load(InstrumentGlobals(), &now);
    // These steps build on one another in the same dialog. Month 2 turns day 31 into 28, and the
    // year must become 2024 before day 29 is typed, or 29 would be cut to 28 again.
    TypeAt(dlg, 1, "2");
    EXPECT_EQ(Text(dlg.GetTime()), "2023-02-28 10:00:00");
    TypeAt(dlg, 1, "13");
    EXPECT_EQ(Text(dlg.GetTime()), "2023-02-28 10:00:00");
    TypeAt(dlg, 0, "2024");
    TypeAt(dlg, 2, "29");
    EXPECT_EQ(Text(dlg.GetTime()), "2024-02-29 10:00:00");
    TypeAt(dlg, 3, "abc");
    EXPECT_EQ(Text(dlg.GetTime()), "2024-02-29 10:00:00") << "no number changes nothing";
    EXPECT_EQ(boxes.size(), 1u) << "and is told";
    // A whole number in exponent form is accepted: 1.5e1 is hour 15.
    TypeAt(dlg, 3, "1.5e1");
    EXPECT_EQ(Text(dlg.GetTime()), "2024-02-29 15:00:00");
    EXPECT_TRUE(boxes.empty());

    InstrumentGlobals g;
    g.dateFormat = 2;
    StartMode(2);
    CDateTimeDialog twelve;
    twelve.Load(g, &now);
    TypeAt(twelve, 4, "0");
    EXPECT_EQ(twelve.GetTime().hour, 1) << "12-hour form: 0 a.m. reads as 1";
}

TEST_F(DateTimeDlgTest, TheClockIsSetOnceOnlyOnOkAndFailuresAreLogged) {
    StartDialogs();
    InstrumentGlobals copy;
    Keys(5, {plat::VK_ESCAPE});
    EXPECT_EQ(RunDateTimeDialog(copy), 0);
    EXPECT_TRUE(clock->Requests().empty());

    Keys(5, {plat::VK_LEFT});
    EXPECT_EQ(RunDateTimeDialog(copy), 1);
    ASSERT_EQ(clock->Requests().size(), 1u) << "once, not twice";
    // Tests for a prefix only, because this run is given no fixed time to compare with.
    EXPECT_EQ(clock->Requests()[0].rfind("local ", 0), 0u);

    const plat::SystemTime now = At(2024, 12, 31, 23, 59, 58);
    InstrumentGlobals g;
    g.dateFormat = 2;
    StartMode(2);
    CDateTimeDialog dlg;
    dlg.Load(g, &now);
    // Opens the dialog once so that it has been shown in its 12-hour form before SetTime is
    // called; hour 23 must still go out as 23 and not as 11.
    RowsAtOpen(dlg);
    clock->SetResult(false);
    EXPECT_FALSE(dlg.SetTime());
    EXPECT_EQ(clock->Requests().back(), "local 2024-12-31 23:59:58.000") << "back in 24-hour form";
    EXPECT_TRUE(log.Contains("set time failed with error code"));

    utils::SystemClockSlot().Set(nullptr);
    // Without this the message logged by the failure above would satisfy the next check.
    log.Clear();
    EXPECT_FALSE(dlg.SetTime());
    EXPECT_TRUE(log.Contains("set time failed with error code")) << "no clock installed";
}

} // namespace
