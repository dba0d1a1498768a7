#include "ui/paramdlg/ShortcutsDlg.h"

#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/TypeNames.h"

const std::vector<int32_t>& ShortcutsDlg::AssignableCommands() {
    static const std::vector<int32_t> commands = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                  16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};
    return commands;
}

std::string ShortcutCommandName(int32_t command) { return ui::GlobalMenuItemToLine(command); }

void ShortcutsDlg::Load(const std::vector<int32_t>& shortcuts, const std::vector<std::pair<int, std::string>>& offered,
                        int onlyRow) {
    shortcuts_ = shortcuts;
    offered_ = offered;
    onlyRow_ = onlyRow;
}

void ShortcutsDlg::BuildItems() {
    for (size_t i = 0; i < shortcuts_.size(); ++i) {
        if (onlyRow_ != -1 && static_cast<size_t>(onlyRow_) != i) continue;
        AddFieldRow(*this, std::to_string(i + 1), ShortcutCommandName(shortcuts_[i]), kShortcutRow, &shortcuts_[i],
                    4);
    }
}

void ShortcutsDlg::FillSubmenu(int id) {
    if (!submenu || id != kShortcutRow) return;
    for (const int32_t command : AssignableCommands())
        for (const auto& [offered, name] : offered_)
            if (offered == command) {
                AddValueChoice(*submenu, name, command);
                break;
            }
}

int RunShortcutsDialog(std::vector<int32_t>& table, const std::vector<std::pair<int, std::string>>& offered,
                       int onlyRow) {
    ShortcutsDlg dlg;
    dlg.Load(table, offered, onlyRow);
    if (!dlg.DoModal()) return 0;
    table = dlg.GetResult();
    return 1;
}
