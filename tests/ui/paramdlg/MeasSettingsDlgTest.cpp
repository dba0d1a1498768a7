#include "ui/paramdlg/MeasSettingsDlg.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <string_view>
#include <string>
#include <tuple>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "platform/gui/Edit.h"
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

// A desktop keyboard types letters into a number field: the field keeps out
// what no number holds, and a number beyond a float is refused with the row's
// caption and the bound it passed. Nothing non-finite is ever stored; a text
// left without a number reads as 0 as every row reads one (the steps then
// take their smallest value).
TEST_F(MeasSettingsDlgTest, NonFiniteTextsTypedAtTheKeyboard) {
    StartDialogs();
    k2200::PlaceOptions block;
    ms::Trig(block) = 3;          // amplitude: every row of one source is open
    ms::UseAmplTacho(block) = 1;
    ms::RunupMode(block) = 4;     // time or speed
    ms::RunupSpeed(block) = 2.0f;
    ms::RunupTime(block) = 3.0f;
    ms::SetRunupMinSpeed(block, 5.0f);
    ms::RunupMaxSpeed(block) = 50.0f;
    ms::ThresholdLevel(block) = 0.7f;
    ms::AmplTachoHysteresis(block) = 0.3f;
    ms::Pretrig(block) = 20;
    const k2200::ParamsConditions& limits = k2200::params_conditions();
    struct Field {
        int index;  // row in the list
        bool choices;  // opened through the "user" choice
        const char* caption;
        std::function<float(k2200::PlaceOptions&)> value;
        float noNumber;  // what a text without a number stores (kRefused: none, it is told)
    };
    constexpr float kRefused = -2.0f;
    const Field fields[] = {
        {2, false, "Speed Change[Hz]", [](auto& o) { return ms::RunupSpeed(o); }, limits.runupSpeedStepMin},
        {3, false, "Time Change[s]", [](auto& o) { return ms::RunupTime(o); }, limits.runupTimeStepMin},
        {4, true, "Runup Minimum Speed [Hz]", [](auto& o) { return ms::RunupMinSpeed(o); }, 0.0f},
        {5, true, "Runup Maximum Speed [Hz]", [](auto& o) { return ms::RunupMaxSpeed(o); }, 0.0f},
        {9, false, "Ampl Trig Level [-]", [](auto& o) { return ms::ThresholdLevel(o); }, 0.0f},
        {10, false, "Ampl Tacho Hysteresis [-]", [](auto& o) { return ms::AmplTachoHysteresis(o); }, -1.0f},
        {12, true, "Pretrig[%]", [](auto& o) { return float(ms::Pretrig(o)); }, kRefused},
    };
    struct Typed {
        const char* text;
        const char* kept;  // what the field holds
        int side;          // the bound passed: 1 above, -1 below, 0 none
    };
    const Typed typed[] = {{"nan", "", 0}, {"inf", "", 0}, {"-inf", "-", 0}, {"1e999", "1e999", 1},
                           {"-1e999", "-1e999", -1}, {"1e39", "1e39", 1}};
    for (const Field& f : fields) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(f.caption) + " <- " + t.text);
            CMeasSettingsDialog dlg;
            dlg.Load(block, nullptr, 1, 4);
            boxes.clear();
            std::vector<int> open(size_t(f.index), plat::VK_DOWN);
            open.push_back(plat::VK_RIGHT);
            Keys(5, open);
            std::uint32_t at = 5 + 10 * std::uint32_t(open.size()) + 20;
            if (f.choices) {
                script.At(at, [&] {
                    ModalParamSubmenu* list = dlg.Submenu();
                    if (!list) return;
                    const int user = int(list->GetCount()) - 1, cur = int(list->GetCurIndex());
                    for (int i = cur; i != user; i += user > cur ? 1 : -1) Key(user > cur ? plat::VK_DOWN : plat::VK_UP);
                    Key(plat::VK_RETURN);
                });
                at += 40;
            }
            plat::Edit* field = nullptr;
            std::string opened;  // the row's value, selected, when the editor opens
            script.At(at, [&] {
                for (plat::Window* w : host.Children())
                    for (plat::Window* c : w->Children())
                        if (std::string_view(c->ClassName()) == "Edit") field = static_cast<plat::Edit*>(c);
                if (field && !desktop->GetFocus()) field->SetFocus();
                if (field) opened = field->GetWindowText();
            });
            std::string kept = "<no editor>";
            script.At(at + 10, [&] {
                for (const char* c = t.text; *c; ++c) desktop->InjectChar(static_cast<unsigned char>(*c));
            });
            script.At(at + 30, [&] {
                if (field) kept = field->GetWindowText();
                Key(plat::VK_RETURN);
            });
            AnswerBoxes(at + 50, at + 90);
            script.At(at + 110, [this] { Key(plat::VK_ESCAPE); });
            dlg.DoModal();
            k2200::PlaceOptions after = dlg.Block();
            k2200::PlaceOptions before = block;
            const float stored = f.value(after);
            EXPECT_TRUE(std::isfinite(stored)) << stored;
            if (*t.kept == '\0') {
                // Every character kept out: the value stays as it was.
                EXPECT_EQ(kept, opened);
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(stored, f.value(before)) << "nothing stored";
                continue;
            }
            EXPECT_EQ(kept, t.kept);
            if (t.side != 0) {
                const std::string bound = t.side > 0 ? "340e+36" : "-340e+36";
                const std::string phrase = t.side > 0 ? "must be less or equal to " : "must be greater or equal to ";
                EXPECT_EQ(boxes, std::vector<std::string>{"Error|" + std::string(f.caption) + ": " + phrase + bound});
                EXPECT_EQ(stored, f.value(before)) << "nothing stored";
            } else if (f.noNumber == kRefused) {
                EXPECT_EQ(boxes, std::vector<std::string>{"Error|" + std::string(f.caption) + ": invalid value"});
                EXPECT_EQ(stored, f.value(before)) << "nothing stored";
            } else if (f.noNumber < 0) {
                EXPECT_EQ(boxes, std::vector<std::string>{"Error|Ampl Tacho Hysteresis: must be greater than 0"});
                EXPECT_EQ(stored, f.value(before)) << "nothing stored";
            } else {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(stored, f.noNumber);
            }
        }
    }
}

} // namespace
