// The belt, gearbox and vibration pages in their host dialog: values typed
// and units picked as a user does, outputs read from the rows' texts against
// the numpy references of tests/data/calculators, refusals with their texts,
// captions after unit changes, and the rows' rectangles at two work-area
// sizes against the grid edges worked by hand.
#include <cmath>
#include <string>

#include "modules/calculators/BeltLayer.h"
#include "modules/calculators/GearLayer.h"
#include "modules/calculators/VibrationsLayer.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "tests/support/ReferenceData.h"
#include "ui/widgets/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

const k2200::Unit kSpeeds[] = {k2200::kRPM, k2200::kHz, k2200::kCPM, k2200::kCPS};
const k2200::Unit kLengths[] = {{2, 5}, {2, 10}, {2, k2200::kNoPrefix}, {3, k2200::kNoPrefix}, {36, k2200::kNoPrefix}};

// The typed form of a reference number.
std::string Typed(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

class MachineryLayersTest : public calctest::CalculatorTest {
protected:
    MachineryLayersTest() : refs("calculators/layer_values.tsv") {}

    // A row's text against a reference (NaN: empty) at the given digits.
    void ExpectShown(const smart::ValueEntry<double>& row, double expected, int digits, const std::string& what) {
        const std::string text = row.number.GetText();
        if (std::isnan(expected)) {
            EXPECT_EQ(text, "") << what;
            return;
        }
        ASSERT_FALSE(text.empty()) << what;
        const double shown = std::strtod(text.c_str(), nullptr);
        const size_t d = static_cast<size_t>(digits - 3);
        const double magnitude = std::fabs(expected);
        const double tolerance = magnitude >= 0.001 && magnitude < 0.1 ? refs["small_tolerance"][d]
                                                                      : magnitude * refs["tolerance"][d];
        EXPECT_NEAR(shown, expected, tolerance) << what << ": " << text;
    }
    testsupport::ReferenceData refs;
};

TEST_F(MachineryLayersTest, BeltOutputsMatchTheReferences) {
    Start(2);
    for (int i = 0; refs.Has("belt_" + std::to_string(i)); ++i) {
        const auto& r = refs["belt_" + std::to_string(i)];
        const std::string name = "belt_" + std::to_string(i);
        BeltLayer page;
        RunSteps(page, {{10, [&] {
                             const bool drivenGiven = r[0] == 1;
                             smart::ValueEntry<double>& input = drivenGiven ? page.drivenSpeed : page.drivingSpeed;
                             smart::ValueEntry<double>& output = drivenGiven ? page.drivingSpeed : page.drivenSpeed;
                             user.PickUnit(input, kSpeeds[int(r[2])]);
                             user.Type(input, Typed(r[1]));
                             user.PickUnit(page.drivingDiameter, kLengths[int(r[5])]);
                             user.Type(page.drivingDiameter, Typed(r[4]));
                             user.PickUnit(page.drivenDiameter, kLengths[int(r[7])]);
                             user.Type(page.drivenDiameter, Typed(r[6]));
                             smart::ValueEntry<double>& given = r[8] == 1 ? page.centresDistance : page.beltLength;
                             user.PickUnit(given, kLengths[int(r[10])]);
                             user.Type(given, Typed(r[9]));
                             // The output's own unit, once it holds a number (a unit picked on an
                             // empty speed row reaches the other empty one).
                             user.PickUnit(output, kSpeeds[int(r[3])]);
                             EXPECT_TRUE(user.messages.empty()) << name;
                             ExpectShown(output, r[11], 3, name + " output speed");
                             if (r[8] == 1) {
                                 EXPECT_TRUE(page.beltLength.Unit() == kLengths[int(r[10])]) << name;
                                 ExpectShown(page.beltLength, r[12], 3, name + " belt length");
                             } else {
                                 EXPECT_EQ(page.centresDistance.number.GetText(), "") << name;
                             }
                             EXPECT_TRUE(page.beltFrequency.Unit() == k2200::kHz);
                             ExpectShown(page.beltFrequency, r[13], 3, name + " belt frequency");
                         }}});
    }
}

TEST_F(MachineryLayersTest, BeltRulesSelectorsAndUnits) {
    Start(2);
    BeltLayer page;
    RunSteps(page, {{10, [&] {
                         EXPECT_EQ(page.drivingDiameter.number.Caption(), "Driving sheave diameter [mm]");
                         user.PickUnit(page.drivingSpeed, k2200::kRPM);
                         user.Type(page.drivingSpeed, "1450");
                         user.Type(page.drivingDiameter, "100");
                         EXPECT_EQ(page.drivenSpeed.number.GetText(), ""); // one diameter: no output
                         user.Type(page.drivenDiameter, "200");
                         EXPECT_EQ(page.drivenSpeed.number.GetText(), "725");
                         // Too short a belt: refused with the two diameters' labels.
                         user.Type(page.beltLength, "250");
                         ASSERT_EQ(user.messages.size(), 1u);
                         EXPECT_EQ(user.messages[0].second,
                                   "Belt length [mm]: must be greater than \"Driving sheave diameter + Driven "
                                   "sheave diameter\"");
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                         user.Type(page.centresDistance, "500");
                         EXPECT_EQ(page.beltLength.number.GetText(), "1476");
                         user.Type(page.beltLength, "2000");
                         EXPECT_EQ(page.centresDistance.number.GetText(), ""); // not computed back
                         // The driven speed entered last becomes the given one.
                         user.Type(page.drivenSpeed, "700");
                         EXPECT_EQ(page.drivingSpeed.number.GetText(), "1400");
                         // Mixed units: the sum rule compares in the belt length row's unit.
                         user.PickUnit(page.beltLength, k2200::Unit(2, k2200::kNoPrefix));
                         EXPECT_EQ(page.beltLength.number.Caption(), "Belt length [m]");
                         user.Type(page.beltLength, "0.25");
                         EXPECT_EQ(user.messages.size(), 2u);
                         user.Type(page.beltLength, "0.31");
                         EXPECT_EQ(user.messages.size(), 2u);
                         // A diameter unit reaches only the empty length rows.
                         user.Type(page.centresDistance, "500");
                         page.centresDistance.Clear();
                         user.PickUnit(page.drivingDiameter, k2200::Unit(3, k2200::kNoPrefix));
                         EXPECT_TRUE(page.centresDistance.Unit() == k2200::Unit(3, k2200::kNoPrefix));
                         EXPECT_TRUE(page.drivenDiameter.Unit() == k2200::Unit(2, 5));
                         EXPECT_TRUE(page.beltLength.Unit() == k2200::Unit(2, k2200::kNoPrefix));
                     }}});
}

TEST_F(MachineryLayersTest, BeltImpossibleGeometryClearsBothLengths) {
    Start(2);
    BeltLayer page;
    RunSteps(page, {{10, [&] {
                         user.Type(page.drivingDiameter, "100");
                         user.Type(page.centresDistance, "500");
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                         user.Type(page.drivenDiameter, "2000"); // refused: above centres - driving
                         EXPECT_EQ(user.messages.size(), 1u);
                         page.drivenDiameter.number.SetText("2000", false); // kept by an earlier unit
                         page.Recalculate();
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                     }}});
}

TEST_F(MachineryLayersTest, GearStagesMatchTheReferencesWithThePrecisionRule) {
    Start(2);
    for (int i = 0; refs.Has("gear_" + std::to_string(i)); ++i) {
        const auto& r = refs["gear_" + std::to_string(i)];
        const std::string name = "gear_" + std::to_string(i);
        GearLayer page;
        RunSteps(page, {{10, [&] {
                             user.PickUnit(page.inputSpeed, kSpeeds[int(r[1])]);
                             user.Type(page.inputSpeed, Typed(r[0]));
                             const int digits = std::max(3, int(r[2]));
                             for (size_t s = 0; s < 4; ++s) {
                                 const double z1 = r[3 + 4 * s], z2 = r[4 + 4 * s];
                                 if (z1 > 0) user.Type(page.firstTeeth[s], Typed(z1));
                                 // The second count's editor opened by itself.
                                 if (z1 > 0 && z2 > 0) user.Type(page.secondTeeth[s], Typed(z2));
                             }
                             user.typed.clear();
                             for (size_t s = 0; s < 4; ++s) {
                                 ExpectShown(page.gearMesh[s], r[5 + 4 * s], 3, name + " mesh " + std::to_string(s));
                                 ExpectShown(page.outputSpeed[s], r[6 + 4 * s], digits,
                                             name + " output " + std::to_string(s));
                                 if (!std::isnan(r[6 + 4 * s])) {
                                     EXPECT_EQ(page.outputSpeed[s].digits, digits) << name;
                                 }
                                 EXPECT_TRUE(page.outputSpeed[s].Unit() == kSpeeds[int(r[1])]) << name;
                             }
                         }}});
    }
}

TEST_F(MachineryLayersTest, GearPromptsClearsAndRefusals) {
    Start(2);
    GearLayer page;
    RunSteps(page, {{10, [&] {
                         user.PickUnit(page.inputSpeed, k2200::kRPM);
                         user.Type(page.inputSpeed, "1500");
                         // The first count opens the second count's editor.
                         user.typed = {std::string("20"), std::string("40")};
                         page.firstTeeth[0].number.Click();
                         EXPECT_EQ(user.editors.back().first, "Stage 1: Number of teeth 2");
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         EXPECT_EQ(page.gearMesh[0].number.GetText(), "500");
                         user.typed = {std::string("15"), std::string("45")};
                         page.firstTeeth[1].number.Click();
                         user.typed = {std::string("2"), std::string("1")};
                         page.firstTeeth[2].number.Click();
                         EXPECT_EQ(page.outputSpeed[2].number.GetText(), "500");
                         // Refused counts.
                         user.Type(page.firstTeeth[3], "0");
                         EXPECT_EQ(user.messages.back().second, "Stage 4: Number of teeth 1: must be greater than 0");
                         // Emptying stage 2 clears stages 2, 3 and 4.
                         page.secondTeeth[1].Clear();
                         page.ComputeFrom(1, false, false);
                         for (size_t s = 1; s < 3; ++s) EXPECT_EQ(page.outputSpeed[s].number.GetText(), "") << s;
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         // A unit change reads the same number in the new unit.
                         user.PickUnit(page.inputSpeed, k2200::kHz);
                         EXPECT_EQ(page.inputSpeed.number.Caption(), "Speed [Hz]");
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         EXPECT_TRUE(page.outputSpeed[0].Unit() == k2200::kHz);
                         EXPECT_EQ(page.gearMesh[0].number.GetText(), "30000");
                     }}});
}

TEST_F(MachineryLayersTest, VibrationRowsMatchTheReferences) {
    Start(2);
    for (int i = 0; refs.Has("vibration_" + std::to_string(i)); ++i) {
        const auto& r = refs["vibration_" + std::to_string(i)];
        const std::string name = "vibration_" + std::to_string(i);
        VibrationsLayer page;
        RunSteps(page, {{10, [&] {
                             if (!std::isnan(r[0])) user.Type(page.hzRow, Typed(r[0]));
                             const size_t source = static_cast<size_t>(r[1]);
                             user.Type(page.amplitudes[source], Typed(r[2]));
                             EXPECT_EQ(page.active, static_cast<int>(source));
                             for (size_t k = 0; k < 14; ++k)
                                 if (k != source) ExpectShown(page.amplitudes[k], r[3 + k], 3, name + " row " + std::to_string(k));
                         }}});
    }
}

TEST_F(MachineryLayersTest, VibrationSpeedsFollowEachOther) {
    Start(2);
    VibrationsLayer page;
    RunSteps(page, {{10, [&] {
                         user.Type(page.rpmRow, "3000");
                         EXPECT_EQ(page.hzRow.number.GetText(), "50");
                         for (const auto& row : page.amplitudes) EXPECT_EQ(row.number.GetText(), "");
                         user.Type(page.amplitudes[3], "10");
                         EXPECT_EQ(page.amplitudes[0].number.GetText(), "0.32");
                         user.Type(page.hzRow, "100"); // re-converts from the row edited last
                         EXPECT_EQ(page.rpmRow.number.GetText(), "6000");
                         EXPECT_EQ(page.amplitudes[0].number.GetText(), "0.641");
                         EXPECT_EQ(page.amplitudes[3].number.GetText(), "10");
                         user.Type(page.hzRow, "0");
                         EXPECT_EQ(user.messages.back().second, "Speed [Hz]: must be greater than 0");
                         EXPECT_EQ(page.amplitudes[0].number.Caption(), "Acceleration [g]");
                         EXPECT_EQ(page.amplitudes[2].number.Caption(), "Acceleration [mm/s\u00B2]");
                     }}});
}

// Each edge = size x percent / 100, halves away from zero.
plat::Rect Cell(const std::vector<double>& cols, const std::vector<double>& rows, int c0, int r0, int c1, int r1,
                int cx, int cy) {
    auto at = [](double p, int size) {
        const double v = size * p / 100;
        return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
    };
    return {at(cols[size_t(c0)], cx), at(rows[size_t(r0)], cy), at(cols[size_t(c1)], cx), at(rows[size_t(r1)], cy)};
}

TEST_F(MachineryLayersTest, RowsSitOnTheirGridCellsAtTwoWorkAreas) {
    // Edges worked by hand from the weights, between 3 % and 97 %.
    const std::vector<double> belt = {3, 26.5, 38.25, 55.875, 79.375, 91.125, 97};
    const std::vector<double> six = {3, 3 + 94.0 * 2 / 9, 3 + 94.0 * 3 / 9, 3 + 94.0 * 5 / 9, 3 + 94.0 * 6 / 9,
                                     3 + 94.0 * 8 / 9, 97};
    const std::vector<double> stage = {3, 3 + 94.0 * 12 / 109, 3 + 94.0 * 24 / 109, 3 + 94.0 * 27 / 109,
                                       3 + 94.0 * 39 / 109, 3 + 94.0 * 49 / 109, 3 + 94.0 * 69 / 109,
                                       3 + 94.0 * 79 / 109, 3 + 94.0 * 99 / 109, 97};
    std::vector<double> rows;
    for (int i = 0; i <= 16; ++i) rows.push_back(97.0 * i / 16);
    for (int mode : {0, 2}) {
        Start(mode);
        const int cx = ScreenMetrics::Global().workArea.Width(), cy = ScreenMetrics::Global().workArea.Height();
        BeltLayer beltPage;
        RunSteps(beltPage, {{10, [&] {
                                 EXPECT_EQ(ChildRect(beltPage.title), Cell(belt, rows, 0, 0, 6, 1, cx, cy)) << mode;
                                 EXPECT_EQ(ChildRect(beltPage.drivenSpeed.number), Cell(belt, rows, 3, 2, 4, 3, cx, cy));
                                 EXPECT_EQ(ChildRect(beltPage.drivenSpeedLabel), Cell(belt, rows, 3, 1, 5, 2, cx, cy));
                                 EXPECT_EQ(ChildRect(beltPage.lengthOr), Cell(belt, rows, 0, 9, 1, 10, cx, cy));
                                 EXPECT_EQ(ChildRect(beltPage.beltFrequency.unit), Cell(belt, rows, 1, 14, 2, 15, cx, cy));
                                 EXPECT_EQ(ChildRect(beltPage.imageBox), Cell(belt, rows, 3, 7, 5, 15, cx, cy));
                             }}});
        GearLayer gearPage;
        RunSteps(gearPage, {{10, [&] {
                                 EXPECT_EQ(ChildRect(gearPage.imageBox), Cell(six, rows, 2, 1, 6, 6, cx, cy)) << mode;
                                 EXPECT_EQ(ChildRect(gearPage.headers[0]), Cell(stage, rows, 1, 7, 4, 8, cx, cy));
                                 EXPECT_EQ(ChildRect(gearPage.secondTeeth[3].number),
                                           Cell(stage, rows, 3, 14, 4, 15, cx, cy));
                                 EXPECT_EQ(ChildRect(gearPage.outputSpeed[1].unit),
                                           Cell(stage, rows, 8, 10, 9, 11, cx, cy));
                                 EXPECT_EQ(ChildRect(gearPage.secondTeeth[0].unit), plat::Rect()); // no cell
                             }}});
        VibrationsLayer vibrationPage;
        RunSteps(vibrationPage, {{10, [&] {
                                      EXPECT_EQ(ChildRect(vibrationPage.hzRow.unit), Cell(six, rows, 1, 4, 2, 5, cx, cy))
                                          << mode;
                                      EXPECT_EQ(ChildRect(vibrationPage.amplitudes[13].number),
                                                Cell(six, rows, 4, 15, 5, 16, cx, cy));
                                      EXPECT_EQ(ChildRect(vibrationPage.amplitudes[4].unit),
                                                Cell(six, rows, 3, 12, 4, 13, cx, cy));
                                      EXPECT_EQ(ChildRect(vibrationPage.headers[4]), Cell(six, rows, 4, 6, 6, 7, cx, cy));
                                  }}});
        TearDown();
        SetUp();
    }
}

} // namespace
