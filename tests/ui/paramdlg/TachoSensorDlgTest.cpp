#include "ui/paramdlg/TachoSensorDlg.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/units/UnitTable.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/EditStates.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/UnitTexts.h"

namespace {

class TachoSensorDlgTest : public listtest::DialogListTest {
protected:
    void TearDown() override {
        ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
        listtest::DialogListTest::TearDown();
    }
    // Runs ApplyText inside the dialog's loop, answering and recording every
    // message box.
    std::vector<std::string> Type(CSensorTachoDlg& dlg, int row, const std::string& text) {
        std::vector<std::string> shown;
        for (std::uint32_t t = 15; t <= 35; t += 10)
            script.At(t, [&] {
                for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
                    if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
                        shown.push_back(box->TitleStatic().GetText() + "|" + box->TextStatic().GetText());
                        box->EndModalLoop(msgbits::kOk);
                        break;
                    }
            });
        script.At(5, [&dlg, row, text] { dlg.ApplyText(text, row); });
        script.At(50, [this] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        return shown;
    }
};

TEST_F(TachoSensorDlgTest, RowsInOrderWithTheirValues) {
    StartMode(0);
    ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitRpm);
    CSensorTachoDlg dlg;
    dlg.SetTacho(k2200::TachoSettings{});
    std::vector<int> ids;
    std::vector<std::string> labels, values;
    script.At(5, [&] {
        for (unsigned i = 0; i < dlg.GetCount(); ++i) {
            ids.push_back(dlg.GetCellId(i));
            labels.push_back(dlg.GetRow(i)->label);
            values.push_back(dlg.GetRow(i)->value);
        }
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(ids, (std::vector<int>{75, 76, 77, 80, 79, 0}));
    EXPECT_EQ(labels[0], "Trig Level [V]");
    EXPECT_EQ(labels[4], "Min Speed [RPM]");
    EXPECT_EQ(values[1], "rising");
    EXPECT_EQ(values[2], "1");
    EXPECT_EQ(values[4], "30") << "0.5 Hz in RPM";
}

struct TypedCase {
    int row;
    const char* text;
    bool rpm;
    const char* message;  // "" for none
    double stored;        // the field afterwards
};

TEST_F(TachoSensorDlgTest, TypedValuesWithTheirLimits) {
    const TypedCase cases[] = {
        {CSensorTachoDlg::kPulses, "-3", false, "", 3},
        {CSensorTachoDlg::kPulses, "2.7", false, "", 2},
        {CSensorTachoDlg::kPulses, "0", false, "Error|Pulses per Rotation: must be greater than 0", 1},
        {CSensorTachoDlg::kPulses, "abc", false, "Error|Pulses per Rotation: must be greater than 0", 1},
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
    StartMode(0);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, c.rpm ? k2200::kUnitRpm : k2200::kUnitHertz);
        CSensorTachoDlg dlg;
        dlg.SetTacho(k2200::TachoSettings{});
        const std::vector<std::string> shown = Type(dlg, c.row, c.text);
        if (*c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(shown.empty());
        const k2200::TachoSettings& t = dlg.tacho;
        const double field = c.row == CSensorTachoDlg::kPulses       ? t.pulsesPerRevolution
                             : c.row == CSensorTachoDlg::kMinSpeed   ? t.lowestSpeed
                             : c.row == CSensorTachoDlg::kMultiplier ? t.speedCoefficient
                                                                     : t.threshold;
        EXPECT_DOUBLE_EQ(field, c.stored);
    }
}

TEST_F(TachoSensorDlgTest, EdgeChoiceAndDifferingEdgesShowBlanks) {
    StartMode(0);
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

} // namespace
