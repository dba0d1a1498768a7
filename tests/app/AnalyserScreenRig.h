#pragma once
// The analyser screen in the program's rig: the folders filled by the
// caller's prepare step, the module opened with a start parameter and its
// parameter dialogs answered by the rig, menu entries chosen with keys, the
// shown list read and walked with the list keys.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/AnalyserPresets.h"
#include "app/screens/BasicMeasListFile.h"
#include "core/cells/BumpTestSettings.h"
#include "graphs/window/GraphWnd.h"
#include "tests/app/AppRig.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace apptest {

struct AnalyserScreenRig {
    static constexpr int kMenu1Key = 0x74;  // F5
    static constexpr int kMenu3Key = 0x76;  // F7

    AnalyserScreenRig(const std::string& settings, const std::function<void()>& prepare) : rig(settings, prepare) {
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter = {}) {
        rig.OpenModule(module, parameter);
        ScreenModulAnalyser* screen = rig.ModuleAs<ScreenModulAnalyser>();
        if (screen) {
            // The parameter dialogs answer OK unchanged unless a test says otherwise.
            screen->Dialogs().measParams = [this](k2200::DataCellTypeParam&, bool viewOnly, bool* perChannel) {
                measParamsAsked.push_back(viewOnly);
                if (perChannel) *perChannel = perChannelAnswer;
                return measParamsAnswer;
            };
            screen->Dialogs().bumpTestParams = [this](k2200::BumpTestSettings& s) {
                s.channelCount = bumpChannels;
                return true;
            };
        }
        return screen;
    }
    // The module on a project that opens on its place: the screen and its
    // graph window (either null when not shown).
    std::pair<ScreenModulAnalyser*, k2200::CGraphWnd*> OpenGraphs(unsigned module, const std::string& project) {
        ScreenModulAnalyser* screen = Open(module, project);
        return {screen, screen ? screen->GraphWindow() : nullptr};
    }
    // Opens the menu with key, moves to the entry with that id and presses
    // Enter; false when the entry is missing or cannot be chosen.
    bool Choose(ScreenModulAnalyser* screen, int id, int key = kMenu1Key) {
        return rig.ChooseMenuEntry(*screen, key, id);
    }
    // The menu entry with that id: shown, and whether it can be chosen.
    std::optional<bool> Entry(ScreenModulAnalyser* screen, int id, int key = kMenu1Key) {
        rig.Key(key);
        std::optional<bool> out;
        if (MyListBox* menu = screen->MenuBox())
            for (unsigned i = 0; i < menu->GetCount(); ++i)
                if (menu->GetCellId(i) == id) out = menu->GetRow(i)->selectable;
        rig.Key(plat::VK_ESCAPE);
        return out;
    }
    static std::vector<std::string> Rows(ScreenModulAnalyser* screen) {
        std::vector<std::string> rows;
        if (MySelectDlg* list = screen->List1())
            for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetCellText(i));
        return rows;
    }
    // Selects the row of that text in the shown list.
    static void Select(ScreenModulAnalyser* screen, const std::string& text) { AppRig::SelectRow(*screen, text); }
    // From the machine list of the plant into the list below a machine row,
    // then (route) below a place row, with Right.
    void Down(ScreenModulAnalyser* screen, const std::string& row) { rig.RowRight(*screen, row); }
    // The captions of the message boxes seen so far.
    std::vector<std::string> BoxCaptions() {
        std::vector<std::string> out;
        for (const SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }

    AppRig rig;
    std::vector<bool> measParamsAsked;
    bool measParamsAnswer = true;
    bool perChannelAnswer = false;
    uint32_t bumpChannels = 2;
};

// The program's list of basic measurements, read from (and saved to) the
// work folder while the scope lasts.
struct PresetsScope {
    PresetsScope() {
        BasicMeasListLoaded = false;
        InstallAnalyserPresets();
    }
    ~PresetsScope() {
        BasicMeasListSlot().Set(nullptr);
        BasicMeasListLoaded = false;
    }
};

} // namespace apptest
