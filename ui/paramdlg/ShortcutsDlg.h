#pragma once
// The screen commands on the numbered shortcut keys, edited on a copy of the
// whole list; one shortcut alone when the user pressed a key without a
// command.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/ModalParamDlg.h"

class ShortcutsDlg : public ModalParamDlg {
public:
    static constexpr int kShortcutRow = 1;

    // shortcuts: the list copied; offered: the commands the current screen
    // offers with their names, in the order of the screen's command list
    // (the choices keep it); onlyRow: -1 for every shortcut, else its position.
    void Load(const std::vector<int32_t>& shortcuts, const std::vector<std::pair<int, std::string>>& offered,
              int onlyRow);
    const std::vector<int32_t>& GetResult() const { return shortcuts_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }

private:
    std::vector<int32_t> shortcuts_;
    std::vector<std::pair<int, std::string>> offered_;
    int onlyRow_ = -1;
};

// The name of a command as a shortcut shows it (one line; "???" outside 0-31).
std::string ShortcutCommandName(int32_t command);

// The screen's shortcut editor: on OK the edited list is handed back into
// table; 1 when accepted.
int RunShortcutsDialog(std::vector<int32_t>& table, const std::vector<std::pair<int, std::string>>& offered,
                       int onlyRow);
