// The calculators' value rows: limit and comparison checkers with their
// texts, typed numbers, reads with unit conversion, shown values, the copy
// between rows, the amplitude conversion and its fallbacks, and the grid
// cursor.
#include "modules/calculators/ValueRows.h"

#include <cmath>
#include <limits>

#include "core/units/Unit.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/PercentGrid.h"

#include <gtest/gtest.h>

namespace {

// Millimetre and metre share the id 2 and differ in the prefix alone; the inch is a unit of its
// own. The tests rely on 1 in = 25.4 mm.
const k2200::Unit kMm{2, 5}, kM{2, k2200::kNoPrefix}, kIn{3, k2200::kNoPrefix};

class ValueRowsTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop({400, 300});
    }
    void TearDown() override {
        // The rows are locals of the test bodies and are gone by the time TearDown runs. The
        // window they were created in goes next, before the base fixture cleans up.
        top.Destroy();
        TopWindowTest::TearDown();
    }
    // An ASSERT in this helper returns from the helper only; the calling test goes on with a row
    // that was not created.
    void Make(smart::ValueEntry<double>& row, const std::string& label, const k2200::Unit& unit) {
        ASSERT_TRUE(row.Create(&top, {0, 0, 80, 20}, {80, 0, 120, 20}, {}, {}, unit, label, nullptr, nullptr));
    }
    // Turns the outcome of a check into text so that accepted and refused values fit in one table
    // column. Only ValueCheckerException counts as a refusal; another exception escapes and fails
    // the test.
    std::string Message(const smart::ValueChecker<double>& c, double v) {
        try {
            c.Check(v);
        } catch (const smart::ValueCheckerException& e) {
            return e.what();
        }
        return "accepted";
    }
    calctest::ScriptedUser user;
};

TEST_F(ValueRowsTest, LimitCheckersNameTheirLimitOrMessage) {
    // Both limits are exclusive, so a value equal to the limit is refused. NaN is refused by both
    // kinds: every ordered comparison with NaN is false, so a checker has to ask whether the value
    // lies inside the limit, not whether it lies outside. A message that is not empty takes the
    // place of the number after "than"; otherwise the limit itself is printed, with small ones
    // shortened (0.0001234 gives 123e-06).
    const struct {
        bool low;
        double limit;
        const char* message;
        double value;
        const char* expected;
    } cases[] = {
        {true, 0, "", 0, "must be greater than 0"},
        {true, 0, "", -1, "must be greater than 0"},
        {true, 0, "", 0.0001, "accepted"},
        {true, 0, "", std::nan(""), "must be greater than 0"},
        {true, 2.5, "", 1, "must be greater than 2.5"},
        {true, 12345, "", 1, "must be greater than 12345"}, // whole numbers are never cut
        {true, 1, "\"Belt\"", 1, "must be greater than \"Belt\""},
        {false, 10, "", 10, "must be less than 10"},
        {false, 10, "", 9.99, "accepted"},
        {false, 0.001234, "", 1, "must be less than 0.001"},
        {false, 0.0001234, "", 1, "must be less than 123e-06"},
        {false, 10, "", std::nan(""), "must be less than 10"},
    };
    for (const auto& c : cases) {
        // The common base lets both kinds of limit run through the same call; the message tells
        // which one was built.
        std::unique_ptr<ValueCheckerLimit<double>> checker;
        if (c.low)
            checker = std::make_unique<ValueCheckerLowLimitExcl<double>>(c.limit, c.message);
        else
            checker = std::make_unique<ValueCheckerHighLimitExcl<double>>(c.limit, c.message);
        EXPECT_EQ(Message(*checker, c.value), c.expected) << c.limit << " " << c.value;
    }
    // With whole numbers an exclusive limit of 0 makes 1 the smallest accepted value.
    ValueCheckerLowLimitExcl<int> whole(0);
    EXPECT_THROW(whole.Check(0), smart::ValueCheckerException);
    EXPECT_NO_THROW(whole.Check(1));
}

TEST_F(ValueRowsTest, SumAndDifferenceRulesRelaxOnEmptyRows) {
    smart::ValueEntry<double> guarded, a, b;
    Make(guarded, "Belt length", kMm);
    Make(a, "Driving", kMm);
    Make(b, "Driven", kMm);
    // The comparators take pointers to the rows and read them during each check, so the rows must
    // outlive them. Here they are declared after the rows and therefore destroyed first.
    smart::ValueEntryComparatorAdd sum(&guarded, &a, &b);
    smart::ValueEntryComparatorSub diff(&guarded, &a, &b);
    // The sum rule wants a value above a + b, the difference rule one below a - b. With 40 and 10
    // the limits are 50 and 30, so 45 breaks both, 51 only the second and 29 only the first. A
    // single empty row counts as 0 in the sum (30 alone refuses 20 and accepts 31). The difference
    // rule is dropped when the first row is empty, since 0 - 30 would refuse every useful value.
    // Text without a number acts like an empty row.
    const struct {
        const char* a;
        const char* b;
        double value;
        const char* sum;
        const char* diff;
    } cases[] = {
        {"", "", -5, "accepted", "accepted"},
        {"", "30", 20, "must be greater than \"Driving + Driven\"", "accepted"},
        {"", "30", 31, "accepted", "accepted"},
        {"40", "", 39, "must be greater than \"Driving + Driven\"", "accepted"},
        {"40", "", 40, "must be greater than \"Driving + Driven\"", "must be less than \"Driving - Driven\""},
        {"40", "10", 45, "must be greater than \"Driving + Driven\"", "must be less than \"Driving - Driven\""},
        {"40", "10", 51, "accepted", "must be less than \"Driving - Driven\""},
        {"40", "10", 29, "must be greater than \"Driving + Driven\"", "accepted"},
        {"x", "y", 1, "accepted", "accepted"},
    };
    for (const auto& c : cases) {
        // The texts change after the comparators were built, so a limit fixed at construction
        // would give wrong answers here.
        a.number.SetText(c.a, false);
        b.number.SetText(c.b, false);
        EXPECT_EQ(Message(sum, c.value), c.sum) << c.a << "," << c.b << " " << c.value;
        EXPECT_EQ(Message(diff, c.value), c.diff) << c.a << "," << c.b << " " << c.value;
    }
    // The referenced rows are read in the guarded row's unit at check time.
    guarded.SelectUnit(kM);
    a.number.SetText("400", false);
    b.number.SetText("100", false);
    // In metres the rows read 0.4 and 0.1, so the limits are 0.5 for the sum and 0.3 for the
    // difference. Without the conversion they would be 500 and 300, and 0.55 would be refused.
    EXPECT_EQ(Message(sum, 0.45), "must be greater than \"Driving + Driven\"");
    EXPECT_EQ(Message(sum, 0.55), "accepted");
    EXPECT_EQ(Message(diff, 0.29), "accepted");
}

TEST_F(ValueRowsTest, ComparatorKeepsItsCreatorsMessage) {
    smart::ValueEntry<double> ball, pitch;
    Make(ball, "Ball diameter", kMm);
    Make(pitch, "Pitch diameter", kMm);
    // The comparator takes ownership of the checker. The 0.0 is just a starting value: the limit
    // is taken from the other row at check time. While that row is empty the checker is passed
    // over, as 50 would not be below 0.
    smart::ValueEntryComparator below(&ball, &pitch, std::make_unique<ValueCheckerHighLimitExcl<double>>(0.0));
    smart::ValueEntryComparator above(&pitch, &ball,
                                      std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0, "Ball diameter (Bd)"));
    EXPECT_EQ(Message(below, 50), "accepted"); // pitch empty: relaxed
    pitch.number.SetText("38.5", false);
    ball.number.SetText("38.5", false);
    // Equal diameters are refused from both sides because the limits are exclusive. The checker
    // without a message names the current limit, 38.5, while the one with a message keeps its own
    // wording.
    EXPECT_EQ(Message(below, 38.5), "must be less than 38.5");
    EXPECT_EQ(Message(above, 38.5), "must be greater than Ball diameter (Bd)");
    EXPECT_EQ(Message(above, 40), "accepted");
}

TEST_F(ValueRowsTest, TypedNumbersAreCheckedAndRefusedWithTheCaption) {
    smart::ValueEntry<double> row;
    Make(row, "Driving sheave speed", k2200::kRPM);
    // The field owns its checkers and asks them when a number has been typed.
    row.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    EXPECT_EQ(row.number.Caption(), "Driving sheave speed [RPM]");
    user.Type(row, "1.5e3");
    EXPECT_EQ(row.number.GetText(), "1.5e3"); // a double field keeps the typed text
    // Leading blanks and text after the number are accepted and kept in the field; reading uses
    // just the number, 1450.
    user.Type(row, "  1450 rpm");
    EXPECT_EQ(row.number.GetText(), "  1450 rpm");
    // An empty unit asks for the number as it stands, in the row's own unit. Asking for Hz
    // converts it: 1450 / 60 is about 24.17.
    EXPECT_DOUBLE_EQ(row.ReadValue(k2200::Unit(), true), 1450);
    EXPECT_NEAR(row.ReadValue(k2200::kHz, true), 1450.0 / 60, 1e-12);
    // A refused number produces one message, led by the caption with its unit, and the field keeps
    // the text it had before.
    user.Type(row, "0");
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0], std::make_pair(std::string("Error"),
                                               std::string("Driving sheave speed [RPM]: must be greater than 0")));
    EXPECT_EQ(row.number.GetText(), "  1450 rpm");
    EXPECT_EQ(user.editors.back().second, "  1450 rpm"); // the editor starts from the shown text
    // Unit change: the number stays and is read in the new unit.
    row.SelectUnit(k2200::kHz);
    EXPECT_EQ(row.number.Caption(), "Driving sheave speed [Hz]");
    // The text still says 1450 but now counts as Hz, so it reads as 1450 * 60 = 87000 RPM.
    EXPECT_DOUBLE_EQ(row.ReadValue(k2200::kRPM, false), 1450 * 60);

    smart::ValueEntry<int> teeth;
    ASSERT_TRUE(teeth.Create(&top, {}, {}, {}, {}, k2200::Unit(), "Stage 1: Number of teeth 1", nullptr, nullptr));
    teeth.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));
    EXPECT_EQ(teeth.number.Caption(), "Stage 1: Number of teeth 1");
    // Unlike a double field, a whole-number field rewrites what was typed from the parsed value,
    // so the leading zeros vanish.
    user.Type(teeth, "0020");
    EXPECT_EQ(teeth.number.GetText(), "20");
    user.Type(teeth, "-3");
    EXPECT_EQ(user.messages.back().second, "Stage 1: Number of teeth 1: must be greater than 0");
    // None of these gives a usable int: there is no number, it is not finite, or it is beyond the
    // int range like 99999999999. The field must go on showing its last good value.
    for (const char* bad : {"", "abc", "99999999999", "inf", "nan"}) {
        user.Type(teeth, bad);
        EXPECT_EQ(teeth.number.GetText(), "20") << bad;
    }
}

TEST_F(ValueRowsTest, ReadersThrowOnEmptyMalformedAndUnconvertible) {
    smart::ValueEntry<double> row;
    Make(row, "Length", kMm);
    // Blank text, text without a leading number, NaN, infinity and a number too large for a double
    // (1e999) all count as unreadable.
    for (const char* text : {"", "  ", "mm", "nan", "inf", "1e999"}) {
        row.number.SetText(text, false);
        EXPECT_THROW(row.ReadValue(k2200::Unit(), false), std::ios_base::failure) << text;
    }
    row.number.SetText("25.4", false);
    EXPECT_NEAR(row.ReadValue(kIn, false), 1.0, 1e-12);
    // A readable number with an impossible conversion throws runtime_error instead. In the
    // standard library ios_base::failure derives from runtime_error, so a caller that tells the
    // two apart must catch failure first.
    EXPECT_THROW(row.ReadValue(k2200::kHz, false), std::runtime_error);
    // The number is fine as a double but above 2147483647, so the whole-number reader must refuse
    // it.
    row.number.SetText("3999999999", false);
    EXPECT_THROW(row.ReadIntValue(k2200::Unit(), false), std::ios_base::failure);
    // 2540 / 25.4 is exactly 100. Because the result is truncated, a conversion that landed
    // slightly below 100 would give 99 here.
    row.number.SetText("2540", false);
    EXPECT_EQ(row.ReadIntValue(kIn, false), 100);
    row.number.SetText("2539", false);
    EXPECT_EQ(row.ReadIntValue(kIn, false), 99); // truncated toward zero
}

TEST_F(ValueRowsTest, ShownValuesFollowTheRowsUnitAndPrecision) {
    smart::ValueEntry<double> row;
    Make(row, "Length", kMm);
    // The value comes in the given unit and is shown in the row's unit: 1 in as 25.4 mm, 0.001 m
    // as 1 mm. An empty unit means no conversion. The precision counts significant digits, so
    // 1476.2418 becomes 1476 with four and 1476.24 with six. NaN, infinity and the largest double
    // stand for "no value" and leave the field empty.
    const struct {
        double v;
        k2200::Unit unit;
        int digits;
        const char* text;
    } cases[] = {
        {1.5, k2200::Unit(), 3, "1.5"},
        {1476.2418, k2200::Unit(), 4, "1476"},
        {1476.2418, k2200::Unit(), 6, "1476.24"},
        {1, kIn, 3, "25.4"},
        {0.001, kM, 3, "1"},
        {0.000123456, k2200::Unit(), 3, "123e-06"},
        {std::numeric_limits<double>::max(), k2200::Unit(), 3, ""},
        {std::nan(""), k2200::Unit(), 3, ""},
        {std::numeric_limits<double>::infinity(), k2200::Unit(), 3, ""},
    };
    for (const auto& c : cases) {
        row.SetPrecision(c.digits);
        row.ShowValue(c.v, c.unit);
        EXPECT_EQ(row.number.GetText(), c.text) << c.v;
    }
    // A frequency cannot be shown as a length: the call throws rather than clearing the field.
    EXPECT_THROW(row.ShowValue(1, k2200::kHz), std::runtime_error);
}

TEST_F(ValueRowsTest, WholeNumbersOutsideIntRangeShowNothing) {
    smart::ValueEntry<int> row;
    ASSERT_TRUE(row.Create(&top, {}, {}, {}, {}, k2200::Unit(), "Balls", nullptr, nullptr));
    // The fraction is cut off toward zero before the range matters, so 2147483647.9 still shows
    // the largest int while 2147483648.0 shows nothing. The range has to be tested on the double,
    // because converting an out-of-range double to int is undefined in C++.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {9.7, "9"},
        {-9.7, "-9"},
        {2147483647.9, "2147483647"},
        {-2147483648.9, "-2147483648"},
        {2147483648.0, ""},
        {-2147483649.0, ""},
        {1e300, ""},
        {std::nan(""), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        row.ShowIntValue(c.v, k2200::Unit());
        EXPECT_EQ(row.number.GetText(), c.text) << c.v;
    }
}

TEST_F(ValueRowsTest, ConversionBetweenRowsClearsWhatCannotBeShown) {
    smart::ValueEntry<double> from, to, other;
    Make(from, "From", k2200::Unit(2, 6)); // µm
    Make(to, "To", k2200::Unit(4, k2200::kNoPrefix)); // mil
    Make(other, "Other", k2200::Unit());
    from.SetPrecision(8);
    to.SetPrecision(8);
    from.number.SetText("25.4", false);
    // The source row is in the list too and must be skipped, or it would be converted into itself;
    // its text is checked below.
    smart::ValueEntry<double>* rows[] = {&from, &to, &other};
    // An old number in the target shows that a failed conversion clears the row instead of leaving
    // a stale result.
    other.number.SetText("7", false);
    ConvertEntryToOthers(from, rows, 3);
    EXPECT_EQ(to.number.GetText(), "1");
    EXPECT_EQ(other.number.GetText(), ""); // no unit: the conversion fails
    EXPECT_EQ(from.number.GetText(), "25.4");
    // When the source cannot be read, both rows are emptied.
    from.number.SetText("?", false);
    to.number.SetText("5", false);
    ConvertEntryToEntry(from, to);
    EXPECT_EQ(from.number.GetText(), "");
    EXPECT_EQ(to.number.GetText(), "");
}

TEST_F(ValueRowsTest, AmplitudeConversionFallsBackWithoutAFrequency) {
    smart::ValueEntry<double> hz, velocity, accelG, accelMs2, displacement;
    Make(hz, "Speed", k2200::kHz);
    hz.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    Make(velocity, "Velocity", k2200::Unit(5, 5));
    Make(accelG, "Acceleration", k2200::kG);
    Make(accelMs2, "Acceleration", k2200::Unit(7, k2200::kNoPrefix));
    Make(displacement, "Displacement", k2200::Unit(2, 6));
    velocity.number.SetText("10", false);
    hz.number.SetText("50", false);
    // For a sine the acceleration is the velocity times 2*pi*f and the displacement is the
    // velocity divided by it. At 50 Hz the factor is about 314.16, so 10 mm/s gives 3.14 m/s² and
    // 31.8 µm.
    ConvertAmplitude(velocity, hz, accelMs2);
    EXPECT_EQ(accelMs2.number.GetText(), "3.14");
    ConvertAmplitude(velocity, hz, displacement);
    EXPECT_EQ(displacement.number.GetText(), "31.8");

    // The last column is a running total, since the recorded messages are not cleared between
    // cases: the refused -5 adds one and the later rows add none. Without a usable frequency, g to
    // m/s² still works because it is a mere unit change. The source row has no checker, so the
    // negative amplitude passes and keeps its sign.
    const struct {
        const char* frequency;
        const char* source;
        smart::ValueEntry<double>* from;
        smart::ValueEntry<double>* to;
        const char* expected;
        const char* sourceAfter;
        size_t messages;
    } cases[] = {
        {"", "1", &accelG, &accelMs2, "9.81", "1", 0},      // same quantity converts
        {"", "1", &accelG, &velocity, "", "1", 0},          // another quantity clears
        {"abc", "1", &accelG, &displacement, "", "1", 0},
        {"-5", "1", &accelG, &accelMs2, "9.81", "1", 1},    // refused frequency: shown, then the fallback
        {"50", "zz", &velocity, &accelMs2, "", "", 1},      // unreadable source clears both
        {"50", "-10", &velocity, &accelMs2, "-3.14", "-10", 1},
    };
    for (const auto& c : cases) {
        hz.number.SetText(c.frequency, false);
        c.from->number.SetText(c.source, false);
        // The placeholder text tells a cleared target from one that was not touched.
        c.to->number.SetText("old", false);
        ConvertAmplitude(*c.from, hz, *c.to);
        EXPECT_EQ(c.to->number.GetText(), c.expected) << c.frequency << " " << c.source;
        EXPECT_EQ(c.from->number.GetText(), c.sourceAfter) << c.frequency << " " << c.source;
        EXPECT_EQ(user.messages.size(), c.messages) << c.frequency << " " << c.source;
    }
}

TEST_F(ValueRowsTest, UnitsReachOnlyEmptyRows) {
    smart::ValueEntry<double> a, b, c;
    Make(a, "A", kMm);
    Make(b, "B", kMm);
    Make(c, "C", kMm);
    b.number.SetText("5", false);
    smart::ValueEntry<double>* rows[] = {&a, &b, &c};
    // Row B already holds a number and a unit change would give that number another meaning, so it
    // stays in mm. The caption of a changed row follows its new unit.
    PropagateUnitToEmptyEntries(kIn, rows, 3);
    EXPECT_TRUE(a.Unit() == kIn);
    EXPECT_TRUE(b.Unit() == kMm);
    EXPECT_TRUE(c.Unit() == kIn);
    EXPECT_EQ(a.number.Caption(), "A [in]");
}

TEST_F(ValueRowsTest, BareFieldsOpenTheirEditorOnceWhenAllowed) {
    smart::NumEntry<double> field;
    ASSERT_TRUE(field.Create(&top, {}, {}, ""));
    // Without permission to ask, an unreadable field throws at once and no editor opens.
    EXPECT_THROW(ReadDoubleOrEdit(field, false), std::ios_base::failure);
    EXPECT_TRUE(user.editors.empty());
    user.typed = {std::string("7.9")};
    EXPECT_DOUBLE_EQ(ReadDoubleOrEdit(field, true), 7.9);
    EXPECT_EQ(user.editors.size(), 1u);
    // The field now holds 7.9, so it is read without another editor and truncated to 7. The total
    // of two editors at the end confirms this.
    EXPECT_EQ(ReadIntOrEdit(field, true), 7);
    field.SetText("", false);
    // An answer without text leaves the field empty. The reader then throws instead of opening the
    // editor again.
    user.typed = {std::nullopt};
    EXPECT_THROW(ReadIntOrEdit(field, true), std::ios_base::failure);
    EXPECT_EQ(user.editors.size(), 2u);
}

TEST(PercentGridTest, EdgesFromWeightsAndEvenSpacing) {
    // n weights give n + 1 edges. The weights sum to 8 over a span of 94, so one unit is 11.75:
    // the first edge after 3 is 3 + 2 * 11.75 = 26.5, the next 38.25, and the last lands on 97.
    const auto belt = PercentGrid::FromWeights({2, 1, 1.5, 2, 1, 0.5}, 3, 97);
    const float beltEdges[] = {3, 26.5f, 38.25f, 55.875f, 79.375f, 91.125f, 97};
    ASSERT_EQ(belt.size(), 7u);
    for (size_t i = 0; i < belt.size(); ++i) EXPECT_NEAR(belt[i], beltEdges[i], 1e-4) << i;
    const auto gear = PercentGrid::FromWeights({12, 12, 3, 12, 10, 20, 10, 20, 10}, 3, 97);
    const float gearEdges[] = {3, 13.349f, 23.697f, 26.284f, 36.633f, 45.257f, 62.505f, 71.128f, 88.376f, 97};
    for (size_t i = 0; i < gear.size(); ++i) EXPECT_NEAR(gear[i], gearEdges[i], 1e-3) << i;
    // Sixteen equal cells need seventeen edges, each 97 / 16 = 6.0625 apart.
    const auto rows = PercentGrid::Linspace(16, 0, 97);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_FLOAT_EQ(rows[1], 6.0625f);
    EXPECT_FLOAT_EQ(rows[16], 97);
}

TEST(PercentGridTest, CursorMovesAndWraps) {
    PercentGrid grid(PercentGrid::Linspace(6, 0, 60), PercentGrid::Linspace(6, 0, 60));
    struct Step {
        int setLeft, setRight, setTop, setBottom; // -1: no SetCursor
        int rowLeft, rowRight;                    // -1: NextCell, else NextRow
        float left, top, right, bottom;
    };
    // One grid runs through all the steps, so their order matters. In step 3 SetCursor(4, 6, 0, 1)
    // spans columns 40 to 60, and the next NextCell returns that cell unmoved. Step 4 has no room
    // to the right, so it keeps the width of two columns and wraps to 0 to 20 in the band below.
    // Step 6 sets a band two rows high, and NextRow in step 7 keeps that height: 30 to 50.
    const Step steps[] = {
        {-1, 0, 0, 0, -1, 0, 0, 0, 10, 10},      // a zero cursor starts at cell 0
        {-1, 0, 0, 0, -1, 0, 10, 0, 20, 10},
        {4, 6, 0, 1, -1, 0, 40, 0, 60, 10},       // a fresh cursor returns its own cell
        {-1, 0, 0, 0, -1, 0, 0, 10, 20, 20},      // past the last column: columns 0..2, next band
        {-1, 0, 0, 0, 3, 5, 30, 20, 50, 30},      // next band, chosen columns
        {0, 1, 1, 3, -1, 0, 0, 10, 10, 30},
        {-1, 0, 0, 0, 2, 3, 20, 30, 30, 50},      // bands keep their height
    };
    for (const Step& s : steps) {
        if (s.setLeft >= 0) grid.SetCursor(s.setLeft, s.setRight, s.setTop, s.setBottom);
        const PercentAnchor a = s.rowLeft >= 0 ? grid.NextRow(s.rowLeft, s.rowRight) : grid.NextCell();
        EXPECT_FLOAT_EQ(a.left, s.left);
        EXPECT_FLOAT_EQ(a.top, s.top);
        EXPECT_FLOAT_EQ(a.right, s.right);
        EXPECT_FLOAT_EQ(a.bottom, s.bottom);
        EXPECT_EQ(a.sides, 15);
    }
    // Cells past the edges stay on the outermost edge.
    const PercentAnchor far = grid.Range(5, 3, 9, 9);
    // Six cells have seven edges, the last one at index 6 with the value 60, so index 9 reads 60
    // as well.
    EXPECT_FLOAT_EQ(far.right, 60);
    EXPECT_FLOAT_EQ(far.bottom, 60);
}

} // namespace
