// Digits typed on a keyboard reach the calculators of the started program
// (the default look, where the MENU item Calculator is offered; here on the
// first shortcut key, F2): the standard and the scientific pads take the
// characters the keys type, with Shift as the keyboard gives them (Shift+8
// "*"), as their own keys; a value row of the belt calculator takes them in
// its editor, opened by a click on the row.
#include <gtest/gtest.h>

#include <string>

#include "modules/calculators/BeltLayer.h"
#include "modules/calculators/CalculatorLayer.h"
#include "modules/calculators/StdCalculatorLayer.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/TextEditDlg.h"

namespace calculatorkeys {

using programtest::StepDriver;

constexpr int kF2 = 0x71, kPeriod = 0xBE, kComma = 0xBC, kMinus = 0xBD, kEquals = 0xBB, kSlash = 0xBF;
// A key pressed while Shift is held.
constexpr int kShift = 0x1000;

// Opens the calculator by its menu id, types the keys and reads what the
// calculator shows: the pad's main line, or the belt's driving-speed row.
std::string typed(int calculator, const std::vector<int>& keys) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("globals", "facelift", 2, cfg);
    WriteProfileInt("SHORTCUTS", "1", 28, cfg);  // Calculator

    std::string shown = "(nothing read)";
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto layer = [&d] { return d.Modal<CalculatorDialog>() ? d.Modal<CalculatorDialog>()->layer : nullptr; };
        std::deque<StepDriver::Step> steps{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.Key(kF2),
            d.Until(
                [&d, calculator] {
                    auto* menu = d.Modal<CalculatorMenuDialog>();
                    return menu && menu->cellBox.SelectCellById(calculator);
                }, "no calculator menu"),
            d.Key(plat::VK_RETURN),
            d.Until([layer] { return layer() != nullptr; }, "no calculator"),
        };
        if (calculator == kBeltFrequencyCalculator) {
            // A click on the row's number opens its editor.
            steps.push_back(d.Do([&d, layer] {
                auto* belt = dynamic_cast<BeltLayer*>(layer());
                if (!belt) return;
                smart::NumEntry<double>& field = belt->drivingSpeed.number;
                const plat::Rect c = field.GetClientRect();
                const plat::Point screen = field.ClientToScreen(plat::Point{c.Width() / 2, c.Height() / 2});
                d.desktop.InjectMouse(plat::WM_LBUTTONDOWN, screen);
                d.desktop.InjectMouse(plat::WM_LBUTTONUP, screen);
            }));
            steps.push_back(d.Until([&d] { return d.Modal<CTextEditDlg>() != nullptr; }, "no editor"));
        }
        for (int vk : keys) {
            if (!(vk & kShift)) {
                steps.push_back(d.Key(vk));
                continue;
            }
            steps.push_back(d.Do([&d] { d.desktop.InjectKey(plat::VK_SHIFT, true); }));
            steps.push_back(d.Key(vk & ~kShift));
            steps.push_back(d.Do([&d] { d.desktop.InjectKey(plat::VK_SHIFT, false); }));
        }
        if (calculator == kBeltFrequencyCalculator) {
            steps.push_back(d.Key(plat::VK_RETURN));
            steps.push_back(d.Until([&d] { return d.Modal<CTextEditDlg>() == nullptr; }, "editor stays"));
        }
        steps.push_back(d.Do([layer, &shown] {
            if (auto* belt = dynamic_cast<BeltLayer*>(layer()))
                shown = belt->drivingSpeed.number.GetText();
            else if (auto* pad = dynamic_cast<StdCalculatorLayer*>(layer()))
                shown = pad->mainLine.GetText();
        }));
        steps.push_back(d.Key(plat::VK_ESCAPE));
        return steps;
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return shown;
}

} // namespace calculatorkeys

using namespace calculatorkeys;

TEST(CalculatorKeysProgram, TypedDigitsReachEachCalculator) {
    struct Case {
        int calculator;
        std::vector<int> keys;
        std::string shown;
    };
    const Case cases[] = {
        {kStandardCalculator, {'1', '2', kPeriod, '5'}, "12.5"},
        {kScientificCalculator, {'3', '0', '7'}, "307"},
        // 7*6-8/2+1,5= with the keyboard's own characters.
        {kStandardCalculator,
         {'7', kShift | '8', '6', kMinus, '8', kSlash, '2', kShift | kEquals, '1', kComma, '5', kEquals},
         "39.5"},
        // (2^3)=
        {kScientificCalculator, {kShift | '9', '2', kShift | '6', '3', kShift | '0', kEquals}, "8"},
        {kBeltFrequencyCalculator, {'1', '4', '5', '0'}, "1450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("calculator " + std::to_string(c.calculator));
        EXPECT_EQ(typed(c.calculator, c.keys), c.shown);
    }
}
