// The waveform animation without a model file in the started program: the
// module opened from the home screen, a project entered, MENU "Settings".
// The "Model" row says that there is no model file, and Enter on it tells
// what is needed and the folder it goes into; with a file there, the row's
// list offers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "app/wavanimation/WavAnimationWnd.h"
#include "core/texts/WavAnimationSection.h"
#include "modules/zev/WavAnimationDialog.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/app/shell/WavAnimationSteps.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace wavanimationnomodel {

using programtest::StepDriver;
using zev::WavAnimationDialog;

struct Seen {
    std::string rowValue;
    std::string boxText;  // the box Enter on the row showed, if one
    std::vector<std::string> choices;  // the row's list, if one
    std::string modelsFolder;
};

// One model file "Pump" in the models folder when withFile.
Seen run(bool withFile) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    // The look whose F5 opens the screen's first menu.
    WriteProfileInt("globals", "facelift", 0, programtest::DefaultWorkFolder(work));
    Seen seen;
    seen.modelsFolder = AppPaths::ModelsDir();
    if (withFile) {
        std::filesystem::create_directories(seen.modelsFolder);
        testsupport::WriteFile(seen.modelsFolder + "/Pump.model",
                               R"({"vertices":[{"id":"a","x":0,"y":0,"z":0},{"id":"b","x":1,"y":0,"z":0}],)"
                               R"("edges":[{"a":"a","b":"b"}],"dirs":[{"id":1,"vert_id":"a","azim":0,"elev":0}]})");
    }
    const std::string shot = withFile ? "wavanimation_model_row_with_a_file" : "wavanimation_model_row_without_a_file";
    auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            auto dialog = [&d] { return d.Modal<WavAnimationDialog>(); };
            std::deque<StepDriver::Step> steps = wavanimationsteps::OpenNewProject(d, "Fan");
            steps.push_back(d.Shot("wavanimation_opened_" + std::string(withFile ? "with" : "without") + "_a_file.png"));
            for (StepDriver::Step s : wavanimationsteps::OpenSettings(d)) steps.push_back(s);
            for (StepDriver::Step s : {
                // The first row is the model's.
                d.Do([&seen, dialog] {
                    WavAnimationDialog& dlg = *dialog();
                    const int at = dlg.FindCellById(WavAnimationDialog::kModelRow);
                    if (at >= 0 && dlg.GetCurCellId() == WavAnimationDialog::kModelRow)
                        if (const MyListBoxCell* row = dlg.GetRow(unsigned(at))) seen.rowValue = row->value;
                }),
                d.Shot(shot + ".png"),
                d.Key(plat::VK_RETURN),
                d.Until(
                    [&d, &seen, dialog] {
                        if (CMsgDlg* box = d.Modal<CMsgDlg>()) {
                            seen.boxText = box->TextStatic().GetWindowText();
                            return true;
                        }
                        if (auto* list = dynamic_cast<ModalParamSubmenu*>(d.desktop.GetFocus())) {
                            for (unsigned i = 0; i < list->GetCount(); ++i) seen.choices.push_back(list->GetCellText(i));
                            return true;
                        }
                        return false;
                    },
                    "Enter on the row showed nothing"),
                d.Shot(shot + "_enter.png"),
                // The box's OK, or Escape out of the list.
                d.Do([&d] {
                    if (CMsgDlg* box = d.Modal<CMsgDlg>()) {
                        for (const auto& [vk, bit] : box->KeyBits())
                            if (bit == msgbits::kOk) return (void)d.Key(vk)();
                    }
                    d.Key(plat::VK_ESCAPE)();
                }),
                d.Until([&d] { return !d.Modal<CMsgDlg>() && !dynamic_cast<ModalParamSubmenu*>(d.desktop.GetFocus()); },
                        "the box or list stays"),
                d.Key(plat::VK_ESCAPE),
                d.Until([dialog] { return dialog() == nullptr; }, "the dialog stays"),
            })
                steps.push_back(s);
            return steps;
        },
        false);
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace wavanimationnomodel

TEST(WavAnimationNoModelProgram, TheModelRowSaysWhatIsMissingAndWhereItGoes) {
    using namespace wavanimationnomodel;
    namespace texts = k2200::texts;
    {
        SCOPED_TRACE("no model file");
        const Seen seen = run(false);
        EXPECT_EQ(seen.rowValue, texts::WavAnimation.NoModelFile);
        EXPECT_TRUE(seen.choices.empty());
        EXPECT_NE(seen.boxText.find(seen.modelsFolder), std::string::npos) << seen.boxText;
        EXPECT_NE(seen.boxText.find(".model"), std::string::npos) << seen.boxText;
    }
    {
        SCOPED_TRACE("a model file in the folder");
        const Seen seen = run(true);
        EXPECT_NE(seen.rowValue, texts::WavAnimation.NoModelFile);
        EXPECT_EQ(seen.choices, std::vector<std::string>{"Pump"});
        EXPECT_EQ(seen.boxText, "");
    }
}
