/*
 * Edits a copy of the shortcut list in a modal dialog: RunShortcutsDialog loads it, BuildItems
 * points a row at each shown entry, FillSubmenu offers the commands, and the caller's table is
 * replaced only when DoModal succeeds.
 */
#include "ui/paramdlg/ShortcutsDlg.h"

#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/TypeNames.h"

std::string ShortcutCommandName(int32_t command) { return ui::GlobalMenuItemToLine(command); }

void ShortcutsDlg::Load(const std::vector<int32_t>& shortcuts, const std::vector<std::pair<int, std::string>>& offered,
                        int onlyRow) {
    shortcuts_ = shortcuts;
    offered_ = offered;
    onlyRow_ = onlyRow;
}

void ShortcutsDlg::BuildItems() {
    for (size_t i = 0; i < shortcuts_.size(); ++i) {
        // Rows keep their list position, so onlyRow 4 gives a single row captioned 5.
        if (onlyRow_ != -1 && static_cast<size_t>(onlyRow_) != i) continue;
        // The row is given the element's address, so shortcuts_ must not be resized while rows
        // exist.
        AddFieldRow(*this, std::to_string(i + 1), ShortcutCommandName(shortcuts_[i]), kShortcutRow, &shortcuts_[i],
                    4);
    }
}

void ShortcutsDlg::FillSubmenu(int id) {
    if (!submenu || id != kShortcutRow) return;
    for (const auto& [command, name] : offered_) AddValueChoice(*submenu, name, static_cast<int32_t>(command));
}

int RunShortcutsDialog(std::vector<int32_t>& table, const std::vector<std::pair<int, std::string>>& offered,
                       int onlyRow) {
    ShortcutsDlg dlg;
    dlg.Load(table, offered, onlyRow);
    if (!dlg.DoModal()) return 0;
    table = dlg.GetResult();
    return 1;
}
