#include "ui/paramdlg/TachoSensorDlg.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/units/UnitTable.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/EditStates.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/text/UnitTexts.h"

namespace {

class TachoSensorDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void TearDown() override {
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
        paramdlgtest::ParamDlgTest::TearDown();
    }
};

TEST_F(TachoSensorDlgTest, RowsInOrderWithTheirValues) {
    StartDialogs();
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitRpm);
    CSensorTachoDlg dlg;
    dlg.SetTacho(k2200::TachoSettings{});
    paramdlgtest::Rows rows;
    script.At(5, [&] {
        rows = RowsOf(dlg);
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(rows.ids, (std::vector<int>{75, 76, 77, 80, 79, 0}));
    ASSERT_EQ(rows.labels.size(), 6u);
    EXPECT_EQ(rows.labels[0], "Trig Level [V]");
    EXPECT_EQ(rows.labels[4], "Min Speed [RPM]");
    EXPECT_EQ(rows.values[1], "rising");
    EXPECT_EQ(rows.values[2], "1");
    EXPECT_EQ(rows.values[4], "30") << "0.5 Hz in RPM";
}

struct TachoTypedCase {
    int row;
    const char* text;
    bool rpm;
    const char* message;  // "" for none
    double stored;        // the field afterwards
};

TEST_F(TachoSensorDlgTest, TypedValuesWithTheirLimits) {
    const TachoTypedCase cases[] = {
        {CSensorTachoDlg::kPulses, "-3", false, "", 3},
        {CSensorTachoDlg::kPulses, "2.7", false, "Error|Pulses per Rotation: invalid value", 1},
        {CSensorTachoDlg::kPulses, "2e1", false, "", 20},
        {CSensorTachoDlg::kPulses, "0", false, "Error|Pulses per Rotation: must be greater than 0", 1},
        {CSensorTachoDlg::kPulses, "abc", false, "Error|Pulses per Rotation: invalid value", 1},
        {CSensorTachoDlg::kMinSpeed, "0.3", true, "Error|Min Speed [RPM]: must be greater or equal to 0.6", 0.5},
        {CSensorTachoDlg::kMinSpeed, "60", true, "", 1.0},
        {CSensorTachoDlg::kMultiplier, "100000", false, "", 100000},
        {CSensorTachoDlg::kMultiplier, "100001", false, "Error|Speed Multiplier: invalid value", 1},
        {CSensorTachoDlg::kMultiplier, "0", false, "Error|Speed Multiplier: must be greater than 0", 1},
        {CSensorTachoDlg::kMultiplier, "-2", false, "Error|Speed Multiplier: must be greater than 0", 1},
        {CSensorTachoDlg::kTrigLevel, "12", false, "Error|Trig Level [V]: must be less or equal to 10", 10},
        {CSensorTachoDlg::kTrigLevel, "10", false, "", 10},
        {CSensorTachoDlg::kTrigLevel, "0", false, "Error|Trig Level [V]: must be greater than 0", 1},
        {CSensorTachoDlg::kTrigLevel, "-1", false, "Error|Trig Level [V]: must be greater than 0", 1},
    };
    StartDialogs();
    for (const TachoTypedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, c.rpm ? k2200::kUnitRpm : k2200::kUnitHertz);
        CSensorTachoDlg dlg;
        dlg.SetTacho(k2200::TachoSettings{});
        TypeInto(dlg, c.row, c.text);
        if (*c.message)
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(boxes.empty());
        const k2200::TachoSettings& t = dlg.tacho;
        const double field = c.row == CSensorTachoDlg::kPulses       ? t.pulsesPerRevolution
                             : c.row == CSensorTachoDlg::kMinSpeed   ? t.lowestSpeed
                             : c.row == CSensorTachoDlg::kMultiplier ? t.speedCoefficient
                                                                     : t.threshold;
        EXPECT_DOUBLE_EQ(field, c.stored);
    }
}

TEST_F(TachoSensorDlgTest, EdgeChoiceAndDifferingEdgesShowBlanks) {
    StartDialogs();
    CSensorTachoDlg dlg;
    dlg.SetTacho(k2200::TachoSettings{});
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    states.Merge(CSensorTachoDlg::kTrigEdge, false);
    dlg.multiState = &states;
    std::string before, after;
    script.At(5, [&] {
        before = dlg.GetRow(1)->value;
        Key(plat::VK_DOWN);
        Key(plat::VK_RIGHT);
    });
    script.At(20, [&] {
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    script.At(40, [&] {
        after = dlg.GetRow(1)->value;
        Key(plat::VK_LEFT);
    });
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(before, "    ");
    EXPECT_EQ(after, "falling");
    EXPECT_EQ(dlg.tacho.edge, 1);
    EXPECT_TRUE(states.IsChanged(CSensorTachoDlg::kTrigEdge));
}

TEST_F(TachoSensorDlgTest, LargestTriggerLevelComesFromTheInstrumentConditions) {
    StartDialogs();
    float& largest = k2200::params_conditions().maxTriggerLevel;
    const float kept = largest;
    largest = 5.0f;
    CSensorTachoDlg dlg;
    dlg.SetTacho(k2200::TachoSettings{});
    TypeInto(dlg, CSensorTachoDlg::kTrigLevel, "7");
    largest = kept;
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|Trig Level [V]: must be less or equal to 5"});
    EXPECT_EQ(dlg.tacho.threshold, 5.0f);
}

} // namespace
