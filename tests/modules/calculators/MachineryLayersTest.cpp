// The bearings, belt, gearbox and vibration pages in their host dialog: values typed
// and units picked as a user does, outputs read from the rows' texts against
// the numpy references of tests/data/calculators, refusals with their texts,
// captions after unit changes, and the rows' rectangles at two work-area
// sizes against the grid edges worked by hand.
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>
#include <string>

#include "modules/calculators/BearingsLayer.h"
#include "modules/calculators/BeltLayer.h"
#include "modules/calculators/GearLayer.h"
#include "modules/calculators/VibrationsLayer.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "tests/support/ReferenceData.h"
#include "ui/text/CaptionTexts.h"
#include "ui/widgets/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

// The reference rows store units as indices into these two tables, so reordering an entry changes
// which unit a case picks.
const k2200::Unit kSpeeds[] = {k2200::kRPM, k2200::kHz, k2200::kCPM, k2200::kCPS};
const k2200::Unit kLengths[] = {{2, 5}, {2, 10}, {2, k2200::kNoPrefix}, {3, k2200::kNoPrefix}, {36, k2200::kNoPrefix}};

// The typed form of a reference number.
std::string Typed(double v) {
    // Ten significant digits without trailing zeros: 1450.0 becomes "1450" and 7.938 stays
    // "7.938". The bearing test also compares a shown ball count with this form.
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// A bearing database of the given records, found by exact designation.
class TwoBearings : public BearingDatabaseSource {
public:
    explicit TwoBearings(std::vector<k2200::BearingRecord> records) : records_(std::move(records)) {}
    int ErrorCode() override { return 0; }
    std::string ErrorText(int) const override { return {}; }
    // Names are returned in record order, and the tests count their Down keys in the bearing
    // search on that order.
    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        for (const auto& r : records_) names.push_back(r.name);
        return names;
    }
    // The result points into records_ and is valid as long as this source lives. An unknown name
    // gives null, and of two equal names the first wins.
    const k2200::BearingRecord* FindByName(std::string_view name) override {
        for (const auto& r : records_)
            if (r.name == name) return &r;
        return nullptr;
    }

private:
    // Filled by the constructor and not changed afterwards, so pointers handed out by FindByName
    // are not moved by a reallocation.
    std::vector<k2200::BearingRecord> records_;
};

// Sets the name and geometry only. The flags and the given factors keep the record's defaults
// until a test fills them in.
k2200::BearingRecord Record(const std::string& name, double balls, double bd, double pd, double fi) {
    k2200::BearingRecord r;
    r.name = name;
    r.ballCount = balls;
    r.ballDiameter = bd;
    r.pitchDiameter = pd;
    r.contactAngle = fi;
    return r;
}

// The tests act through the fixture's user helper: Type and PickUnit enter values, while queued
// entries in typed and picks answer the editors and lists that open by themselves. Messages and
// opened editors are recorded there for checking. Expected numbers come from named reference rows,
// read by column index.
class MachineryLayersTest : public calctest::CalculatorTest {
protected:
    MachineryLayersTest() : refs("calculators/layer_values.tsv") {}

    // A row's text against a reference (NaN: empty) at the given digits.
    void ExpectShown(const smart::ValueEntry<double>& row, double expected, int digits, const std::string& what) {
        // The comparison uses the text the user sees, not a stored value, so rounding and
        // formatting are tested too.
        const std::string text = row.number.GetText();
        if (std::isnan(expected)) {
            EXPECT_EQ(text, "") << what;
            return;
        }
        // An empty text would be read by strtod as 0 and could pass against a small reference, so
        // it is ruled out first.
        ASSERT_FALSE(text.empty()) << what;
        const double shown = std::strtod(text.c_str(), nullptr);
        // The tolerance tables start at three digits: 3 reads entry 0 and 4 reads entry 1. Fewer
        // than three would wrap around in size_t, so callers must pass at least 3.
        const size_t d = static_cast<size_t>(digits - 3);
        const double magnitude = std::fabs(expected);
        // From 0.001 up to but not including 0.1 the tolerance is an absolute amount; elsewhere it
        // scales with the value. A reference of 0.05 therefore uses small_tolerance as it stands,
        // while 50 uses 50 times the relative entry.
        const double tolerance = magnitude >= 0.001 && magnitude < 0.1 ? refs["small_tolerance"][d]
                                                                      : magnitude * refs["tolerance"][d];
        EXPECT_NEAR(shown, expected, tolerance) << what << ": " << text;
    }
    testsupport::ReferenceData refs;

    // The keys that choose record `index` in the bearing search, from `at` on
    // (the list starts on the current designation, else on the first name).
    // Scheduled before the dialog runs: a step must not add steps.
    void SearchKeys(std::uint32_t at, int index) {
        // at moves on with each Down, so the closing Enter comes 10 after the last one:
        // SearchKeys(20, 1) sends Down at 20 and Enter at 30, and index 0 sends just the Enter.
        for (int i = 0; i < index; ++i, at += 10) script.At(at, [this] { Key(plat::VK_DOWN); });
        script.At(at, [this] { Key(plat::VK_RETURN); });
    }
    // Opens the search from the designation field; race: the rotating race
    // picked afterwards (none: the list is cancelled).
    void ChooseBearing(BearingsLayer& page, const std::optional<std::string>& race) {
        // The race has to be queued before the click. Click returns only when the search has
        // closed, and the keys scheduled by SearchKeys are what close it from inside.
        if (race) user.picks.push_back(*race);
        page.designation.Click();
    }
};

TEST_F(MachineryLayersTest, BeltOutputsMatchTheReferences) {
    Start(2);
    // Cases are numbered from 0 without gaps, since the first missing number ends the loop. Each
    // gets a new page, so no value or unit carries over.
    for (int i = 0; refs.Has("belt_" + std::to_string(i)); ++i) {
        const auto& r = refs["belt_" + std::to_string(i)];
        const std::string name = "belt_" + std::to_string(i);
        BeltLayer page;
        RunSteps(page, {{10, [&] {
                             // Column 0 tells which speed is given, and the other becomes the
                             // output. Columns 1 to 3 hold the given speed, its unit and the
                             // output's unit, 4 to 7 the diameters with their units, 8 to 10 the
                             // given length, and 11 to 13 the expected results.
                             const bool drivenGiven = r[0] == 1;
                             smart::ValueEntry<double>& input = drivenGiven ? page.drivenSpeed : page.drivingSpeed;
                             smart::ValueEntry<double>& output = drivenGiven ? page.drivingSpeed : page.drivenSpeed;
                             // The unit is picked before the number is typed, so the number is
                             // entered in the unit the reference means.
                             user.PickUnit(input, kSpeeds[int(r[2])]);
                             user.Type(input, Typed(r[1]));
                             user.PickUnit(page.drivingDiameter, kLengths[int(r[5])]);
                             user.Type(page.drivingDiameter, Typed(r[4]));
                             user.PickUnit(page.drivenDiameter, kLengths[int(r[7])]);
                             user.Type(page.drivenDiameter, Typed(r[6]));
                             // Column 8 tells whether the centres distance or the belt length is
                             // typed; the row left empty is the one checked below.
                             smart::ValueEntry<double>& given = r[8] == 1 ? page.centresDistance : page.beltLength;
                             user.PickUnit(given, kLengths[int(r[10])]);
                             user.Type(given, Typed(r[9]));
                             // The output's own unit, once it holds a number (a unit picked on an
                             // empty speed row reaches the other empty one).
                             user.PickUnit(output, kSpeeds[int(r[3])]);
                             EXPECT_TRUE(user.messages.empty()) << name;
                             ExpectShown(output, r[11], 3, name + " output speed");
                             if (r[8] == 1) {
                                 // The computed belt length takes the unit picked for the centres
                                 // distance, because its row was still empty at that moment.
                                 EXPECT_TRUE(page.beltLength.Unit() == kLengths[int(r[10])]) << name;
                                 ExpectShown(page.beltLength, r[12], 3, name + " belt length");
                             } else {
                                 // The calculation goes one way: a given belt length does not
                                 // yield a centres distance.
                                 EXPECT_EQ(page.centresDistance.number.GetText(), "") << name;
                             }
                             // The belt frequency stays in Hz whatever units the speeds use.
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
                         // 1450 x 100 / 200 = 725: the larger driven sheave turns slower.
                         EXPECT_EQ(page.drivenSpeed.number.GetText(), "725");
                         // Too short a belt: refused with the two diameters' labels.
                         user.Type(page.beltLength, "250");
                         ASSERT_EQ(user.messages.size(), 1u);
                         EXPECT_EQ(user.messages[0].second,
                                   "Belt length [mm]: must be greater than \"Driving sheave diameter + Driven "
                                   "sheave diameter\"");
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                         user.Type(page.centresDistance, "500");
                         // Twice the centres distance is 1000, half of pi times the diameter sum
                         // about 471.2, and the squared difference over four times the distance 5:
                         // together 1476.2, shown as 1476.
                         EXPECT_EQ(page.beltLength.number.GetText(), "1476");
                         user.Type(page.beltLength, "2000");
                         EXPECT_EQ(page.centresDistance.number.GetText(), ""); // not computed back
                         // The driven speed entered last becomes the given one.
                         user.Type(page.drivenSpeed, "700");
                         // 700 x 200 / 100 = 1400, worked back from the driven side.
                         EXPECT_EQ(page.drivingSpeed.number.GetText(), "1400");
                         // Mixed units: the sum rule compares in the belt length row's unit.
                         user.PickUnit(page.beltLength, k2200::Unit(2, k2200::kNoPrefix));
                         EXPECT_EQ(page.beltLength.number.Caption(), "Belt length [m]");
                         // 0.25 m is 250 mm, below the sum of 300 mm, so a second message appears.
                         // 0.31 m is 310 mm and passes, which leaves the count at two.
                         user.Type(page.beltLength, "0.25");
                         EXPECT_EQ(user.messages.size(), 2u);
                         user.Type(page.beltLength, "0.31");
                         EXPECT_EQ(user.messages.size(), 2u);
                         // A diameter unit reaches only the empty length rows.
                         user.Type(page.centresDistance, "500");
                         // The row is emptied again so that it can take over the unit picked next.
                         // The driven diameter and the belt length hold numbers and keep theirs.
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
                         // One diameter is not enough for a belt length, even with the centres
                         // distance given.
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                         user.Type(page.drivenDiameter, "2000"); // refused: above centres - driving
                         EXPECT_EQ(user.messages.size(), 1u);
                         // Setting the text directly gets past the check that refused 2000 just
                         // above, and Recalculate is then called by hand. Half the diameter
                         // difference is 950, more than the 500 between the centres, so no belt
                         // can be laid and the length must stay empty.
                         page.drivenDiameter.number.SetText("2000", false); // kept by an earlier unit
                         page.Recalculate();
                         EXPECT_EQ(page.beltLength.number.GetText(), "");
                     }}});
}

TEST_F(MachineryLayersTest, GearStagesMatchTheReferencesWithThePrecisionRule) {
    Start(2);
    for (int i = 0; refs.Has("gear_" + std::to_string(i)); ++i) {
        // Column 0 is the input speed, 1 its unit and 2 the precision. Four columns follow per
        // stage: both tooth counts, the gear mesh and the output speed. Stage 1 uses columns 3 to
        // 6 and stage 4 columns 15 to 18.
        const auto& r = refs["gear_" + std::to_string(i)];
        const std::string name = "gear_" + std::to_string(i);
        GearLayer page;
        RunSteps(page, {{10, [&] {
                             user.PickUnit(page.inputSpeed, kSpeeds[int(r[1])]);
                             user.Type(page.inputSpeed, Typed(r[0]));
                             // Output speeds are checked at the precision of the reference row but
                             // at no fewer than three digits; the gear mesh stays at three.
                             const int digits = std::max(3, int(r[2]));
                             for (size_t s = 0; s < 4; ++s) {
                                 const double z1 = r[3 + 4 * s], z2 = r[4 + 4 * s];
                                 // A count that is not above zero stands for a field the user
                                 // leaves empty.
                                 if (z1 > 0) user.Type(page.firstTeeth[s], Typed(z1));
                                 // The second count's editor opened by itself.
                                 if (z1 > 0 && z2 > 0) user.Type(page.secondTeeth[s], Typed(z2));
                             }
                             // Drops any typed answers still queued, so that none can reach an
                             // editor of the next case.
                             user.typed.clear();
                             for (size_t s = 0; s < 4; ++s) {
                                 ExpectShown(page.gearMesh[s], r[5 + 4 * s], 3, name + " mesh " + std::to_string(s));
                                 ExpectShown(page.outputSpeed[s], r[6 + 4 * s], digits,
                                             name + " output " + std::to_string(s));
                                 // An empty output row has no precision to compare, but its unit
                                 // still has to follow the input speed.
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
                         // One click uses both queued answers: 20 for the editor it opens and 40
                         // for the second count's editor, which follows by itself.
                         page.firstTeeth[0].number.Click();
                         EXPECT_EQ(user.editors.back().first, "Stage 1: Number of teeth 2");
                         // 1500 x 20 / 40 = 750 rpm. The mesh is in Hz: 1500 / 60 = 25 turns a
                         // second times 20 teeth gives 500.
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         EXPECT_EQ(page.gearMesh[0].number.GetText(), "500");
                         user.typed = {std::string("15"), std::string("45")};
                         page.firstTeeth[1].number.Click();
                         user.typed = {std::string("2"), std::string("1")};
                         page.firstTeeth[2].number.Click();
                         // Each stage is driven by the one before: 750 x 15 / 45 = 250, then 250 x
                         // 2 / 1 = 500.
                         EXPECT_EQ(page.outputSpeed[2].number.GetText(), "500");
                         // Refused counts.
                         user.Type(page.firstTeeth[3], "0");
                         EXPECT_EQ(user.messages.back().second, "Stage 4: Number of teeth 1: must be greater than 0");
                         // Emptying stage 2 clears stages 2, 3 and 4.
                         page.secondTeeth[1].Clear();
                         // Stages count from 0 here, so 1 recomputes from stage 2 onwards. Stage 1
                         // lies before it and keeps its 750.
                         page.ComputeFrom(1, false, false);
                         for (size_t s = 1; s < 3; ++s) EXPECT_EQ(page.outputSpeed[s].number.GetText(), "") << s;
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         // A unit change reads the same number in the new unit.
                         user.PickUnit(page.inputSpeed, k2200::kHz);
                         EXPECT_EQ(page.inputSpeed.number.Caption(), "Speed [Hz]");
                         EXPECT_EQ(page.outputSpeed[0].number.GetText(), "750");
                         EXPECT_TRUE(page.outputSpeed[0].Unit() == k2200::kHz);
                         // The input is now 1500 turns a second, so the mesh is 1500 x 20 = 30000
                         // Hz, 60 times the earlier 500. The output number does not move because
                         // input and output change unit together.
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
                             // A NaN in column 0 means that no speed is typed. Amplitudes that
                             // cannot be converted without one are NaN in the reference and must
                             // then be empty.
                             if (!std::isnan(r[0])) user.Type(page.hzRow, Typed(r[0]));
                             const size_t source = static_cast<size_t>(r[1]);
                             user.Type(page.amplitudes[source], Typed(r[2]));
                             // The amplitude row typed last becomes the source that the other rows
                             // are converted from.
                             EXPECT_EQ(page.active, static_cast<int>(source));
                             // Columns 3 to 16 hold the fourteen amplitudes in row order. The
                             // source row is skipped because it shows the text that was typed.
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
                         // 3000 / 60 = 50. A speed alone fills the other speed row but no
                         // amplitude.
                         EXPECT_EQ(page.hzRow.number.GetText(), "50");
                         for (const auto& row : page.amplitudes) EXPECT_EQ(row.number.GetText(), "");
                         user.Type(page.amplitudes[3], "10");
                         // A velocity of 10 mm/s at 50 Hz gives 2 x pi x 50 x 10 = 3142 mm/s²,
                         // which is 0.320 g, shown without the trailing zero.
                         EXPECT_EQ(page.amplitudes[0].number.GetText(), "0.32");
                         user.Type(page.hzRow, "100"); // re-converts from the row edited last
                         EXPECT_EQ(page.rpmRow.number.GetText(), "6000");
                         // Twice the frequency doubles the acceleration, 0.3204 to 0.641 g, while
                         // the row typed by the user keeps its 10.
                         EXPECT_EQ(page.amplitudes[0].number.GetText(), "0.641");
                         EXPECT_EQ(page.amplitudes[3].number.GetText(), "10");
                         user.Type(page.hzRow, "0");
                         EXPECT_EQ(user.messages.back().second, "Speed [Hz]: must be greater than 0");
                         EXPECT_EQ(page.amplitudes[0].number.Caption(), "Acceleration [g]");
                         EXPECT_EQ(page.amplitudes[2].number.Caption(), "Acceleration [mm/s\u00B2]");
                     }}});
}

TEST_F(MachineryLayersTest, BearingFrequenciesMatchTheReferences) {
    Start(2);
    for (int i = 0; refs.Has("bearing_" + std::to_string(i)); ++i) {
        const std::string name = "bearing_" + std::to_string(i);
        // Column 0 tells typed geometry from a database bearing, 1 to 4 hold the geometry, 5 tells
        // whether the record brings its own factors and 6 to 9 are those factors. Column 10 is the
        // race, 11 and 12 the speed with its unit, and 13 to 17 the expected outputs.
        const auto& r = refs[name];
        k2200::BearingRecord stored = Record("6205", r[1], r[2], r[3], r[4]);
        if (r[5] == 1) {
            stored.flags = k2200::BearingRecord::kFlagFactorsGiven;
            stored.ftf = r[6];
            stored.bsf = r[7];
            stored.bpfo = r[8];
            stored.bpfi = r[9];
        }
        // The wanted bearing is stored second, so that the search has to move before it chooses.
        bearing_database_source().Set(
            std::make_shared<TwoBearings>(std::vector{Record("6204", 8, 7.9, 33.5, 0), stored}));
        const std::string race = ui::RaceToText(static_cast<int32_t>(r[10]));
        BearingsLayer page;
        // The dialog is built here and not through RunSteps because the keys for the nested search
        // need their own places in the script.
        CalculatorDialog dialog(&page);
        script.At(10, [&] {
            user.PickUnit(page.speed, kSpeeds[int(r[12])]);
            user.Type(page.speed, Typed(r[11]));
            if (r[0] == 0) {
                // The race is queued before the geometry is typed, so the answer is ready when the
                // page asks for it.
                user.picks.push_back(race);
                user.Type(page.balls, Typed(r[1])); // the ball diameter's editor opens and is cancelled
                // The bearing counts as unset until the last geometry value is in: the outputs are
                // still empty after the pitch diameter and appear with the contact angle.
                EXPECT_EQ(page.bearing.GetKind(), k2200::BearingParams::kKindNone) << name;
                user.Type(page.ballDiameter, Typed(r[2]));
                user.Type(page.pitchDiameter, Typed(r[3]));
                EXPECT_EQ(page.bpfo.number.GetText(), "") << name;
                user.Type(page.contactAngle, Typed(r[4]));
                EXPECT_EQ(page.bearing.GetKind(), k2200::BearingParams::kKindGeometry) << name;
            } else {
                // A record with its own factors needs no rotating race, so none is queued, and the
                // race and geometry fields stay empty.
                ChooseBearing(page, r[5] == 1 ? std::nullopt : std::optional(race));
                EXPECT_EQ(page.designation.GetText(), "6205") << name;
                EXPECT_EQ(page.bearing.GetKind(), k2200::BearingParams::kKindDatabase) << name;
                if (r[5] == 1) {
                    EXPECT_FALSE(page.race.HasValue()) << name;
                    EXPECT_EQ(page.balls.number.GetText(), "") << name;
                    EXPECT_EQ(page.pitchDiameter.number.GetText(), "") << name;
                } else {
                    EXPECT_EQ(page.balls.number.GetText(), Typed(r[1])) << name;
                    EXPECT_EQ(page.race.GetText(), race) << name;
                }
            }
            EXPECT_TRUE(user.messages.empty()) << name;
            // The order has to match columns 13 to 17 of the reference row.
            smart::ValueEntry<double>* outputs[] = {&page.bpfo, &page.bpfi, &page.bsf, &page.bsf2, &page.ftf};
            for (size_t k = 0; k < std::size(outputs); ++k) {
                EXPECT_TRUE(outputs[k]->Unit() == k2200::kHz) << name;
                ExpectShown(*outputs[k], r[13 + k], 3, name + " output " + std::to_string(k));
            }
        });
        // Only database cases open the search. With typed geometry these keys would go to the page
        // itself.
        if (r[0] == 1) SearchKeys(20, 1);
        script.At(500, [&] { dialog.EndModalIfRunning(MyDialog::kCancelled); });
        dialog.DoModal();
    }
    // The source is shared beyond this test, so it is reset to keep the two records out of the
    // tests that follow.
    bearing_database_source().Set(nullptr);
}

TEST_F(MachineryLayersTest, BearingRefusalsUnitChangesAndStoredCounts) {
    Start(2);
    // Ball counts a damaged file may hold: too large for an int, and not a number.
    bearing_database_source().Set(std::make_shared<TwoBearings>(std::vector{
        Record("HUGE", 1e12, 7.938, 38.5, 0), Record("NAN", std::nan(""), 7.938, 38.5, 0)}));
    BearingsLayer page;
    CalculatorDialog dialog(&page);
    script.At(10, [&] {
        user.PickUnit(page.speed, k2200::kRPM);
        user.Type(page.speed, "1500");
        // This search is open from 10 until the Enter scheduled at 20 chooses the first record,
        // and the checks below run after that.
        ChooseBearing(page, "inner");
        EXPECT_EQ(page.designation.GetText(), "HUGE");
        EXPECT_EQ(page.balls.number.GetText(), "");
        EXPECT_EQ(page.pitchDiameter.number.GetText(), "38.5");
        // The stored count still computes: only the shown field stays empty.
        ExpectShown(page.bpfo, 1e12 / 2 * (1 - 7.938 / 38.5) * 25, 3, "huge count");
    });
    script.At(100, [&] {
        ChooseBearing(page, "outer");
        EXPECT_EQ(page.designation.GetText(), "NAN");
        // A count that is not a number leaves the field empty just as the oversized one did,
        // instead of being converted to an int.
        EXPECT_EQ(page.balls.number.GetText(), "");
        // A search left with Escape changes nothing.
        page.designation.Click();
        EXPECT_EQ(page.designation.GetText(), "NAN");
    });
    // Together the scheduled keys serve three searches: Enter at 20 takes HUGE, Down at 110 and
    // Enter at 120 move on to NAN, and Escape at 130 leaves the last one.
    SearchKeys(20, 0);
    SearchKeys(110, 1);
    script.At(130, [this] { Key(plat::VK_ESCAPE); });
    script.At(200, [&] {
        // Typed geometry: a ball diameter not below the pitch diameter names
        // the pitch diameter's value, the reverse names the ball-diameter label.
        user.Type(page.balls, "9");
        // Typing a count makes the bearing the user's own, so the database designation is cleared.
        EXPECT_EQ(page.designation.GetText(), "");
        user.messages.clear();
        // Equality is refused as well: 38.5 is exactly the pitch diameter taken over from the
        // record.
        user.Type(page.ballDiameter, "38.5");
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].second, "Ball diameter (Bd): must be less than 38.5");
        user.Type(page.ballDiameter, "7.938");
        // The same limit from the other side, again with equal values.
        user.Type(page.pitchDiameter, "7.938");
        ASSERT_EQ(user.messages.size(), 2u);
        EXPECT_EQ(user.messages[1].second, "Pitch diameter (Pd): must be greater than Ball diameter (Bd)");
        user.Type(page.pitchDiameter, "38.5");
        user.Type(page.contactAngle, "0");
        // With the outer race turning the factor is (1 + 7.938 / 38.5) / 2 = 0.60309, and 0.60309
        // x 25 = 15.08, shown as 15.1.
        EXPECT_EQ(page.ftf.number.GetText(), "15.1"); // outer race, 25 Hz
        // A unit change keeps the number, now read in Hz.
        user.PickUnit(page.speed, k2200::kHz);
        EXPECT_EQ(page.speed.number.GetText(), "1500");
        ExpectShown(page.ftf, 1500 * 0.6030909090909091, 3, "speed in Hz");
        // A cancelled editor of an empty row leaves no bearing and the outputs.
        const std::string before = page.bpfi.number.GetText();
        page.ballDiameter.Clear();
        // The new count makes the page open the editor of the next empty row, the ball diameter.
        // Nothing is queued for it, so it is cancelled and the geometry stays incomplete.
        user.Type(page.balls, "10");
        EXPECT_EQ(user.editors.back().first, page.ballDiameter.number.Caption()); // opened and cancelled
        EXPECT_EQ(page.bearing.GetKind(), k2200::BearingParams::kKindNone);
        EXPECT_EQ(page.bpfi.number.GetText(), before);
    });
    script.At(300, [&] { dialog.EndModalIfRunning(MyDialog::kCancelled); });
    dialog.DoModal();
    bearing_database_source().Set(nullptr);
}

// Each edge = size x percent / 100, halves away from zero.
plat::Rect Cell(const std::vector<double>& cols, const std::vector<double>& rows, int c0, int r0, int c1, int r1,
                int cx, int cy) {
    // The cast cuts towards zero, so half a pixel is added away from zero first: 38.25 % of 1000
    // is 382.5 and becomes 383, and -382.5 becomes -383.
    auto at = [](double p, int size) {
        const double v = size * p / 100;
        return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
    };
    // The indices name grid lines, not cells: columns 3 to 4 and rows 2 to 3 enclose a single
    // cell, and a larger step spans several.
    return {at(cols[size_t(c0)], cx), at(rows[size_t(r0)], cy), at(cols[size_t(c1)], cx), at(rows[size_t(r1)], cy)};
}

TEST_F(MachineryLayersTest, RowsSitOnTheirGridCellsAtTwoWorkAreas) {
    // Edges worked by hand from the weights, between 3 % and 97 %.
    const std::vector<double> belt = {3, 26.5, 38.25, 55.875, 79.375, 91.125, 97};
    // Six columns weighted 2, 1, 2, 1, 2, 1 share the 94 % between the margins, so the running
    // sums over 9 are 2, 3, 5, 6, 8 and 9. The first inner edge lies at 3 + 20.9 = 23.9 %.
    const std::vector<double> six = {3, 3 + 94.0 * 2 / 9, 3 + 94.0 * 3 / 9, 3 + 94.0 * 5 / 9, 3 + 94.0 * 6 / 9,
                                     3 + 94.0 * 8 / 9, 97};
    // Nine columns with weights 12, 12, 3, 12, 10, 20, 10, 20, 10, which add up to 109. The narrow
    // third one separates the two tooth counts.
    const std::vector<double> stage = {3, 3 + 94.0 * 12 / 109, 3 + 94.0 * 24 / 109, 3 + 94.0 * 27 / 109,
                                       3 + 94.0 * 39 / 109, 3 + 94.0 * 49 / 109, 3 + 94.0 * 69 / 109,
                                       3 + 94.0 * 79 / 109, 3 + 94.0 * 99 / 109, 97};
    std::vector<double> rows;
    // Sixteen equal rows need seventeen edges. They start at the very top, unlike the columns, and
    // leave 3 % free at the bottom.
    for (int i = 0; i <= 16; ++i) rows.push_back(97.0 * i / 16);
    for (int mode : {0, 2}) {
        Start(mode);
        // The size is read after Start, because each mode brings its own work area.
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
                                 // This page combines two column grids: the picture follows the
                                 // six columns and the stage table the nine. Stages 2 and 4 sit on
                                 // rows 10 and 14, two rows per stage.
                                 EXPECT_EQ(ChildRect(gearPage.imageBox), Cell(six, rows, 2, 1, 6, 6, cx, cy)) << mode;
                                 EXPECT_EQ(ChildRect(gearPage.headers[0]), Cell(stage, rows, 1, 7, 4, 8, cx, cy));
                                 EXPECT_EQ(ChildRect(gearPage.secondTeeth[3].number),
                                           Cell(stage, rows, 3, 14, 4, 15, cx, cy));
                                 EXPECT_EQ(ChildRect(gearPage.outputSpeed[1].unit),
                                           Cell(stage, rows, 8, 10, 9, 11, cx, cy));
                                 // Tooth counts have no unit to show, so that control is given no
                                 // place and keeps an empty rectangle.
                                 EXPECT_EQ(ChildRect(gearPage.secondTeeth[0].unit), plat::Rect()); // no cell
                             }}});
        BearingsLayer bearingPage;
        RunSteps(bearingPage, {{10, [&] {
                                    EXPECT_EQ(ChildRect(bearingPage.designation), Cell(six, rows, 3, 2, 5, 3, cx, cy))
                                        << mode;
                                    EXPECT_EQ(ChildRect(bearingPage.imageBox), Cell(six, rows, 2, 4, 3, 16, cx, cy));
                                    EXPECT_EQ(ChildRect(bearingPage.race), Cell(six, rows, 0, 7, 1, 8, cx, cy));
                                    EXPECT_EQ(ChildRect(bearingPage.contactAngle.unit),
                                              Cell(six, rows, 1, 15, 2, 16, cx, cy));
                                    EXPECT_EQ(ChildRect(bearingPage.ftf.number), Cell(six, rows, 4, 15, 5, 16, cx, cy));
                                    EXPECT_EQ(ChildRect(bearingPage.outputLabels[0]),
                                              Cell(six, rows, 4, 6, 6, 7, cx, cy));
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
        // The test framework sets the fixture up once per test, so it is rebuilt by hand for the
        // next mode. After the last round this also leaves a set-up fixture for the framework's
        // own TearDown.
        TearDown();
        SetUp();
    }
}

} // namespace
