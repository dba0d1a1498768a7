#pragma once
// The list that screens and selection dialogs show for picking an entry, with
// the configuration that tells the screen which keys and captions to offer
// while it has the focus; and RunWindowModal, which runs an existing child
// window modally inside its parent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/projects/ProjectManager.h"
#include "ui/lists/ListBox.h"

class MySelectDlg : public MyListBox, public k2200::SelectionList {
public:
    MySelectDlg();
    ~MySelectDlg() override;

    using MyListBox::AddItem;
    // An entry with every other text empty, id 0 (project managers fill it).
    void AddItem(const std::string& text) override;
    void AddItem(const std::string& label, int id, const std::string& prefix = {}, const std::string& unit = {},
                 const std::string& note = {}, const std::string& labelSuffix = {});
    void AddItemWithData(const std::string& label, std::int64_t data, int id = 0, const std::string& prefix = {},
                         const std::string& unit = {}, const std::string& note = {},
                         const std::string& labelSuffix = {});
    // Sorts the caller's texts first (ignoring case) when asked; one entry each.
    void AddItems(std::vector<std::string>& texts, bool sort);

    // ---- key configuration read by the screen framework (1 = on) ----
    const std::string* title = nullptr;
    int leftKeyEnabled = 0;
    int rightKeyEnabled = 0;
    int enterKeyEnabled = 0;
    int escapeKeyEnabled = 0;
    int pageKeysEnabled = 0;
    int findKeyShown = 0;
    int openKeyShown = 0;
    int screenF2Shown = 0;
    int checkKeysShown = 0;
    int customF2Shown = 0;
    int customF5Shown = 0;
    int customF3Shown = 0;
    int customF4Shown = 0;
    // The list's menu key (menu 1, whose entries make, copy and delete the
    // rows): f8Text names it ("Project", "Set"), f8Enabled offers it; soft
    // button 5 in the classic look, instrument key F8 in the large display.
    int f8Enabled = 0;
    int titleInBar = 1;
    int extraKeyShown = 0;
    const std::string* extraKeyText = nullptr;
    Ftion* extraKeyCommand = nullptr;
    const std::string* okCaption = nullptr;
    const std::string* cancelCaption = nullptr;
    const std::string* customF3Text = nullptr;
    const std::string* customF4Text = nullptr;
    const std::string* customF2Text = nullptr;
    const std::string* customF5Text = nullptr;
    const std::string* f8Text = nullptr;
    std::function<void()> action;
    bool hasItemData = false;

private:
    void AddEntry(const std::string& label, std::int64_t data, int id, const std::string& prefix,
                  const std::string& unit, const std::string& note, const std::string& labelSuffix);
};

// Runs the child window's modal loop with its parent's other tab stops
// disabled; everything disabled here is enabled again afterwards and the
// parent keeps its enabled state. Returns the loop's code (-1 without a
// desktop or window).
int RunWindowModal(plat::Window* wnd);
