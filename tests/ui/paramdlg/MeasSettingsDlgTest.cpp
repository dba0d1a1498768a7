#include "ui/paramdlg/MeasSettingsDlg.h"

#include <cfloat>
#include <string>
#include <tuple>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/text/UnitTexts.h"

namespace {

namespace ms = meas_settings;

class MeasSettingsDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void TearDown() override {
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
        paramdlgtest::ParamDlgTest::TearDown();
    }
    paramdlgtest::Rows Shown(const k2200::PlaceOptions& block, uint32_t sources, std::vector<bool>* enabled) {
        CMeasSettingsDialog dlg;
        dlg.Load(block, nullptr, sources, 4);
        paramdlgtest::Rows rows;
        script.At(5, [&] {
            rows = RowsOf(dlg);
            if (enabled)
                for (unsigned i = 0; i < dlg.GetCount(); ++i) enabled->push_back(dlg.IsCellSelectable(i));
            Key(plat::VK_LEFT);
        });
        EXPECT_TRUE(dlg.DoModal());
        last = dlg.Block();
        return rows;
    }
    struct TypedCase {
        int row;
        const char* text;
        const char* message;
    };
    // Types each case's text into a dialog over block, one after the other,
    // checking the message each gives; block ends as the last dialog left it.
    void TypeCases(const std::vector<TypedCase>& cases, k2200::PlaceOptions& block) {
        for (const TypedCase& c : cases) {
            SCOPED_TRACE(c.text);
            CMeasSettingsDialog dlg;
            dlg.Load(block, nullptr, 1, 4);
            TypeInto(dlg, c.row, c.text);
            if (*c.message)
                EXPECT_EQ(boxes, std::vector<std::string>{c.message});
            else
                EXPECT_TRUE(boxes.empty());
            block = dlg.Block();
        }
    }
    k2200::PlaceOptions last;
};

TEST_F(MeasSettingsDlgTest, RowsForOneSourceAndForSeveral) {
    StartDialogs();
    k2200::PlaceOptions block;
    ms::Trig(block) = 3;  // amplitude
    std::vector<bool> enabled;
    paramdlgtest::Rows one = Shown(block, 1, &enabled);
    EXPECT_EQ(one.ids, (std::vector<int>{82, 86, 87, 88, 89, 90, 81, 91, 85, 84, 92, 93, 83, 0}));
    EXPECT_EQ(one.values[6], "amplitude");
    EXPECT_EQ(one.labels[9], "Ampl Trig Level [-]");
    EXPECT_TRUE(enabled[8]) << "amplitude trigger enables the channel";
    EXPECT_FALSE(enabled[10]) << "no amplitude tacho: hysteresis grey";

    paramdlgtest::Rows several = Shown(block, 2, nullptr);
    EXPECT_EQ(several.ids, (std::vector<int>{82, 86, 87, 88, 89, 90, 81, 83, 0}));
    EXPECT_EQ(several.values[6], "freerun");
    EXPECT_EQ(ms::Trig(last), 0) << "saved as freerun";
}

TEST_F(MeasSettingsDlgTest, EnabledRowsFollowTriggerAndRunupMode) {
    StartDialogs();
    struct Case {
        int32_t trig, runup;
        bool speed, time, pretrig;
    };
    const Case cases[] = {
        {0, 0, false, false, false},
        {1, 4, true, true, true},
        {2, 2, true, false, true},
        {4, 3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.trig) + "/" + std::to_string(c.runup));
        k2200::PlaceOptions block;
        ms::Trig(block) = c.trig;
        ms::RunupMode(block) = c.runup;
        std::vector<bool> enabled;
        Shown(block, 2, &enabled);
        ASSERT_EQ(enabled.size(), 9u);
        EXPECT_EQ(enabled[2], c.speed);
        EXPECT_EQ(enabled[3], c.time);
        EXPECT_EQ(enabled[7], c.pretrig);
    }
    k2200::PlaceOptions undefs;
    ms::SetRunupMinSpeed(undefs, 0.0f);
    ms::RunupMaxSpeed(undefs) = FLT_MAX;
    paramdlgtest::Rows rows = Shown(undefs, 1, nullptr);
    EXPECT_EQ(rows.values[4], "undef");
    EXPECT_EQ(rows.values[5], "undef");
}

TEST_F(MeasSettingsDlgTest, TypedValues) {
    StartDialogs();
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitRpm);
    const std::vector<TypedCase> cases = {
        {CMeasSettingsDialog::kPretrig, "150", "Error|Pretrig[%]: must be less or equal to 100"},
        {CMeasSettingsDialog::kPretrig, "-101", "Error|Pretrig[%]: must be greater or equal to -100"},
        {CMeasSettingsDialog::kPretrig, "-20", ""},
        {CMeasSettingsDialog::kSpeedChange, "-5", ""},
        {CMeasSettingsDialog::kTimeChange, "abc", ""},
        {CMeasSettingsDialog::kMinSpeed, "-1", "Error|Runup Minimum Speed [RPM]: must be greater or equal to 0"},
        {CMeasSettingsDialog::kMinSpeed, "120", ""},
        {CMeasSettingsDialog::kHysteresis, "0", "Error|Ampl Tacho Hysteresis: must be greater than 0"},
    };
    k2200::PlaceOptions block;
    TypeCases(cases, block);
    EXPECT_EQ(ms::Pretrig(block), -20);
    EXPECT_FLOAT_EQ(ms::RunupSpeed(block), 5.0f / 60.0f);
    EXPECT_FLOAT_EQ(ms::RunupTime(block), k2200::params_conditions().runupTimeStepMin);
    EXPECT_FLOAT_EQ(ms::RunupMinSpeed(block), 2.0f);
    EXPECT_FLOAT_EQ(ms::AmplTachoHysteresis(block), 1.0f);
}

TEST_F(MeasSettingsDlgTest, LimitsComeFromTheInstrumentConditions) {
    StartDialogs();
    k2200::ParamsConditions& limits = k2200::params_conditions();
    const auto kept = std::make_tuple(limits.pretrigMin, limits.pretrigMax, limits.runupTimeStepMin);
    limits.pretrigMin = -50;
    limits.pretrigMax = 40;
    limits.runupTimeStepMin = 0.5f;
    const std::vector<TypedCase> cases = {
        {CMeasSettingsDialog::kPretrig, "45", "Error|Pretrig[%]: must be less or equal to 40"},
        {CMeasSettingsDialog::kPretrig, "-60", "Error|Pretrig[%]: must be greater or equal to -50"},
        {CMeasSettingsDialog::kTimeChange, "0.2", ""},
    };
    k2200::PlaceOptions block;
    TypeCases(cases, block);
    std::tie(limits.pretrigMin, limits.pretrigMax, limits.runupTimeStepMin) = kept;
    EXPECT_FLOAT_EQ(ms::RunupTime(block), 0.5f);
}

} // namespace
