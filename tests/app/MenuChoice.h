#pragma once
// Menu 1 of a screen driven with keys in the rig: its entries as shown, and
// choosing one entry by id; the rows of a selection list.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/screens/Screen.h"
#include "tests/app/AppRig.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace apptest {

struct MenuEntry {
    std::string label;
    bool enabled = false;
    bool operator==(const MenuEntry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
    return out << "{" << e.label << ", " << e.enabled << "}";
}

// Menu 1 opened with F5 and closed again: each entry by id.
inline std::map<int, MenuEntry> Menu1Entries(AppRig& rig, Screen& screen) {
    std::map<int, MenuEntry> out;
    rig.Key(plat::VK_F5);
    if (MyListBox* menu = screen.MenuBox()) {
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            out[menu->GetCellId(i)] = {menu->GetCellText(i), menu->GetRow(i)->selectable};
        rig.Key(plat::VK_ESCAPE);
    }
    return out;
}

// Opens the menu of that key (F5 menu 1, F7 menu 3), moves to the entry with
// that id and presses Enter; false when the entry is missing or cannot be chosen.
inline bool ChooseMenuEntry(AppRig& rig, Screen& screen, int menuKey, int id) {
    rig.Key(menuKey);
    MyListBox* menu = screen.MenuBox();
    if (!menu) return false;
    int at = -1;
    for (unsigned i = 0; i < menu->GetCount(); ++i)
        if (menu->GetCellId(i) == id && menu->GetRow(i)->selectable) at = static_cast<int>(i);
    if (at < 0) {
        rig.Key(plat::VK_ESCAPE);
        return false;
    }
    for (int step = 0; step < 40 && screen.MenuBox() && screen.MenuBox()->GetCurIndex() != unsigned(at); ++step)
        rig.Key(screen.MenuBox()->GetCurIndex() < unsigned(at) ? plat::VK_DOWN : plat::VK_UP);
    rig.Key(plat::VK_RETURN);
    return true;
}

inline bool ChooseMenu1(AppRig& rig, Screen& screen, int id) { return ChooseMenuEntry(rig, screen, plat::VK_F5, id); }

inline std::vector<std::string> ListRows(const MySelectDlg* list) {
    std::vector<std::string> rows;
    if (list)
        for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetCellText(i));
    return rows;
}

} // namespace apptest
